/*
 * Keeps the window's Settings record in a QSettings store between sessions. A process-wide
 * optional file name picks the store: unset gives no store, empty gives the application's default
 * QSettings, and any other name gives an INI file. ReadSettings lays stored values over a record
 * that already holds values, keeping each one whose stored form is missing, not a number, or
 * outside its range. WriteSettings writes every field under the same keys. Paths pass through
 * QFile's encode and decode, so the std::string paths hold the local 8-bit form.
 */
#include "ui/settings_store.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <cmath>
#include <optional>

#include "core/settings.h"
#include "view/contour_levels.h"
#include "view/section_view.h"

namespace zelka {

namespace {

// Each reader takes a stored value only when it is a number in range, so that
// an edited or damaged file cannot bring in what the options dialog refuses.
void ReadFloat(QSettings& store, const char* key, float& value, float low, float high) {
  bool ok = false;
  const float read = store.value(QLatin1String(key)).toFloat(&ok);
  // A stored zoom of "0" lies below 0.001 and leaves the zoom as it was; text that is not a number
  // sets ok to false and is ignored too.
  if (ok && std::isfinite(read) && read >= low && read <= high) value = read;
}

void ReadDouble(QSettings& store, const char* key, double& value, double low, double high) {
  bool ok = false;
  const double read = store.value(QLatin1String(key)).toDouble(&ok);
  if (ok && std::isfinite(read) && read >= low && read <= high) value = read;
}

void ReadInt(QSettings& store, const char* key, int& value, int low, int high) {
  bool ok = false;
  const int read = store.value(QLatin1String(key)).toInt(&ok);
  if (ok && read >= low && read <= high) value = read;
}

// An enumeration kept as its number; `last` is its highest value.
template <class Enum>
void ReadEnum(QSettings& store, const char* key, Enum& value, Enum last) {
  // Starting from the current value means a refused read leaves the enum unchanged; e.g. a stored
  // sampling above Tricubic's number keeps the old sampling. Every number from 0 to `last` is
  // taken as a value.
  int read = static_cast<int>(value);
  ReadInt(store, key, read, 0, static_cast<int>(last));
  value = static_cast<Enum>(read);
}

void ReadBool(QSettings& store, const char* key, bool& value) {
  // Any stored value is accepted here; only a missing key keeps the old flag.
  if (store.contains(QLatin1String(key))) value = store.value(QLatin1String(key)).toBool();
}

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString ShownPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

std::optional<QString>& SettingsFile() {
  // A function-local static, empty until SetSettingsFile runs and again after ForgetSettingsFile.
  static std::optional<QString> file;
  return file;
}

}  // namespace

void SetSettingsFile(const QString& iniFile) { SettingsFile() = iniFile; }
void ForgetSettingsFile() { SettingsFile().reset(); }

std::unique_ptr<QSettings> OpenSettingsStore() {
  const std::optional<QString>& file = SettingsFile();
  if (!file) return nullptr;
  // A default-constructed QSettings uses the application's organization and application names.
  if (file->isEmpty()) return std::make_unique<QSettings>();
  return std::make_unique<QSettings>(*file, QSettings::IniFormat);
}

bool ReadSettings(QSettings& store, Settings& settings) {
  // Checked before anything is read, and on the zoom key alone.
  const bool held = store.contains(QStringLiteral("view/zoom"));
  ViewOptions& view = settings.options.view;
  ReadFloat(store, "view/zoom", view.zoom, 0.001f, 1e6f);
  ReadDouble(store, "view/scale", view.scale, -1e30, 1e30);
  ReadFloat(store, "view/step", view.step, 1e-4f, 1e4f);
  ReadFloat(store, "view/depth", view.depth, 0, 1e4f);
  // Checked only after both step and depth are read, since the layer count depends on both. A
  // depth within its own range can still give too many layers with a small step, and is then reset
  // to 0.
  if (DepthLayers(view.depth, view.step) > MaxDepthLayers) view.depth = 0;
  ReadInt(store, "view/pixelBlock", view.pixelBlock, 1, 10);
  ReadInt(store, "view/colorLevels", view.colorLevels, 1, 512);
  ReadFloat(store, "view/rotationAngle", settings.options.rotationAngle, -360, 360);
  ReadInt(store, "view/imageWidth", settings.options.imageWidth, 1, MaxImageSide);
  ReadInt(store, "view/imageHeight", settings.options.imageHeight, 1, MaxImageSide);

  SectionLook& look = settings.look;
  ReadBool(store, "figure/shading", look.figure.shading);
  ReadBool(store, "figure/legend", look.figure.legend);
  // A valid spec replaces the whole ContourSettings, but enabled and zeroLine keep their old
  // values because their own keys, read just below, carry them. An empty or unparsable spec leaves
  // the contours as they were.
  const QString contours = store.value(QStringLiteral("figure/contours")).toString();
  if (!contours.isEmpty()) {
    if (const Result<ContourSettings> read = ParseContourSpec(contours.toStdString()); read) {
      const bool enabled = look.figure.contours.enabled;
      const bool zeroLine = look.figure.contours.zeroLine;
      look.figure.contours = *read;
      look.figure.contours.enabled = enabled;
      look.figure.contours.zeroLine = zeroLine;
    }
  }
  ReadBool(store, "figure/contoursOn", look.figure.contours.enabled);
  ReadBool(store, "figure/zeroLine", look.figure.contours.zeroLine);
  ReadEnum(store, "figure/sampling", look.sampling, GridSampling::Tricubic);
  ReadBool(store, "figure/keepFourier", look.keepFourier);
  ReadBool(store, "figure/bonds", look.figure.atoms.bonds);
  ReadBool(store, "figure/labels", look.figure.atoms.screenLabels);
  ReadBool(store, "figure/hydrogenLabels", look.figure.atoms.hydrogenLabels);
  ReadBool(store, "figure/scaleBar", look.figure.atoms.scaleBar);
  ReadEnum(store, "figure/colours", look.colours, ColourScheme::Difference);
  ReadBool(store, "figure/moleculePlaneFirst", look.moleculePlaneFirst);

  const QString last = store.value(QStringLiteral("files/last")).toString();
  // An empty stored name keeps the lastFile already in the record.
  if (!last.isEmpty()) settings.lastFile = LocalPath(last);
  const QStringList recent = store.value(QStringLiteral("files/recent")).toStringList();
  // A non-empty stored list replaces the recent files entirely. Empty entries are skipped and
  // entries past MaxRecentFiles are dropped.
  if (!recent.isEmpty()) {
    settings.recentFiles.clear();
    for (const QString& path : recent) {
      if (path.isEmpty() || settings.recentFiles.size() >= static_cast<std::size_t>(MaxRecentFiles))
        continue;
      settings.recentFiles.push_back(LocalPath(path));
    }
  }
  return held;
}

void WriteSettings(QSettings& store, const Settings& settings) {
  const ViewOptions& view = settings.options.view;
  store.setValue(QStringLiteral("view/zoom"), view.zoom);
  store.setValue(QStringLiteral("view/scale"), view.scale);
  store.setValue(QStringLiteral("view/step"), view.step);
  store.setValue(QStringLiteral("view/depth"), view.depth);
  store.setValue(QStringLiteral("view/pixelBlock"), view.pixelBlock);
  store.setValue(QStringLiteral("view/colorLevels"), view.colorLevels);
  store.setValue(QStringLiteral("view/rotationAngle"), settings.options.rotationAngle);
  store.setValue(QStringLiteral("view/imageWidth"), settings.options.imageWidth);
  store.setValue(QStringLiteral("view/imageHeight"), settings.options.imageHeight);

  const SectionLook& look = settings.look;
  store.setValue(QStringLiteral("figure/shading"), look.figure.shading);
  store.setValue(QStringLiteral("figure/legend"), look.figure.legend);
  // The contour spec text and the separate enabled and zeroLine keys are all written, matching the
  // way ReadSettings restores them.
  store.setValue(QStringLiteral("figure/contours"),
                 QString::fromStdString(ContourSpecText(look.figure.contours)));
  store.setValue(QStringLiteral("figure/contoursOn"), look.figure.contours.enabled);
  store.setValue(QStringLiteral("figure/zeroLine"), look.figure.contours.zeroLine);
  // Enums are stored as their numbers, which ReadEnum checks against the highest value.
  store.setValue(QStringLiteral("figure/sampling"), static_cast<int>(look.sampling));
  store.setValue(QStringLiteral("figure/keepFourier"), look.keepFourier);
  store.setValue(QStringLiteral("figure/bonds"), look.figure.atoms.bonds);
  store.setValue(QStringLiteral("figure/labels"), look.figure.atoms.screenLabels);
  store.setValue(QStringLiteral("figure/hydrogenLabels"), look.figure.atoms.hydrogenLabels);
  store.setValue(QStringLiteral("figure/scaleBar"), look.figure.atoms.scaleBar);
  store.setValue(QStringLiteral("figure/colours"), static_cast<int>(look.colours));
  store.setValue(QStringLiteral("figure/moleculePlaneFirst"), look.moleculePlaneFirst);

  // An empty lastFile is written as an empty string, which ReadSettings then skips.
  store.setValue(QStringLiteral("files/last"), ShownPath(settings.lastFile));
  QStringList recent;
  for (const std::string& path : settings.recentFiles) recent << ShownPath(path);
  store.setValue(QStringLiteral("files/recent"), recent);
}

}  // namespace zelka
