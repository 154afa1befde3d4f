#include "ui/export_commands.h"

#include <QFile>
#include <QString>
#include <vector>

#include "canvas/pore_figure.h"
#include "canvas/section_figure.h"
#include "canvas/section_figure_builder.h"
#include "core/saving.h"
#include "ui/file_dialogs.h"
#include "ui/fourier_section_run.h"
#include "ui/message_boxes.h"
#include "view/section_frame.h"

namespace zelka {
namespace {

int Scale(ImageFormat format) {
  switch (format) {
    case ImageFormat::Png2x:
      return 2;
    case ImageFormat::Png4x:
      return 4;
    case ImageFormat::Png1x:
    case ImageFormat::Svg:
      break;
  }
  return 1;
}

}  // namespace

Result<SectionFigure> SnapshotFigure(const SectionSnapshot& section, const std::string& output,
                                     int scale) {
  if (section.model == nullptr || section.atoms == nullptr || section.size.isEmpty())
    return Failure{output + ": there is no section to export"};
  UpdateFrame(*section.model);
  Result<SectionFigure> figure = BuildSectionFigure(*section.model, section.flags,
                                                    section.look.figure, section.stats, section.size);
  if (!figure) return figure;
  figure->peakMarks = section.peakMarks;
  if (section.pores)
    figure->pores = BuildPoreFigure(*section.model, *section.pores, section.size, scale);
  return figure;
}

zelka::Status ExportSectionImage(const SectionSnapshot& section, const std::string& path,
                                 ImageFormat format) {
  // SVG takes the tints as an image at the picture's own size, under its vectors.
  auto figure = SnapshotFigure(section, path, Scale(format));
  if (!figure) return figure.failure();
  MapModel& model = *section.model;
  if (format == ImageFormat::Svg)
    return zelka::WriteFigureSvg(path, *figure, model, *section.atoms, section.flags);
  return zelka::WriteFigurePng(path, *figure, model, *section.atoms, section.flags, Scale(format));
}

void RunExportImage(QWidget* parent, const SectionSnapshot& section, ImageFormat format) {
  FileDialogRequest request;
  request.save = true;
  const bool svg = format == ImageFormat::Svg;
  request.title = svg ? QStringLiteral("Export Image as SVG")
                      : QStringLiteral("Export Image as PNG (%1x)").arg(Scale(format));
  request.defaultExtension = svg ? QStringLiteral("svg") : QStringLiteral("png");
  request.fileName = svg ? QStringLiteral("*.svg") : QStringLiteral("*.png");
  request.filter = svg ? QStringLiteral("SVG drawings (*.svg)") : QStringLiteral("PNG images (*.png)");
  const QString name = RunFileDialog(parent, request);
  if (name.isEmpty() || section.model == nullptr) return;
  // A Fourier section is summed beside the window, as for the screen; its
  // Cancel writes nothing.
  MapModel& model = *section.model;
  if (model.display.densityMode == zelka::DensityMode::Fourier) {
    UpdateFrame(model);
    if (!zelka::SumFourierSectionInBackground(parent, model)) return;
  }
  const zelka::Status written = ExportSectionImage(section, name.toStdString(), format);
  model.fourierSamples.clear();
  if (!written) ShowErrorBox(QString::fromStdString(written.reason()));
}

void RunSaveMapAs(QWidget* parent, const MapModel& model) {
  FileDialogRequest request;
  request.save = true;
  request.title = QStringLiteral("Save Map As");
  request.defaultExtension = QStringLiteral("ccp4");
  request.fileName = QStringLiteral("*.ccp4");
  // One filter: the dialog seam takes a single one. The extension chooses.
  request.filter = QStringLiteral(
      "CCP4 map at full resolution or GRD map at half resolution (*.ccp4 *.map *.mrc *.grd)");
  const QString name = RunFileDialog(parent, request);
  if (name.isEmpty()) return;
  const std::string path = QFile::encodeName(name).toStdString();
  const zelka::Status saved = SaveMap(model, path, MapFormatOfName(path));
  if (!saved) ShowErrorBox(QString::fromStdString(saved.reason()));
}

}  // namespace zelka
