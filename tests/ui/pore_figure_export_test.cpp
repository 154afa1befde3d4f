// The pore shading and the LCD/PLD marks in File > Export Image as the window
// shows them (PoreBlazer's BHP framework, P1, the section laid through the
// largest cavity), and the pore result forgotten with an atom edit.
#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <memory>

#include "analysed_framework.h"
#include "panel_test_support.h"
#include "ui/plane_dialog.h"
#include "ui/pore_analysis_panel.h"
#include "view/atom_overlay.h"
#include "view/pore_space_sampling.h"
#include "view/section_plane.h"

using namespace zelka;

namespace {


// The channels' tint over the white of a section without density: the
// source-over blend of ChannelShade at its opacity, worked out here.
QRgb TintOverWhite() {
  auto mix = [](int c) { return (c * ChannelShadeAlpha + 255 * (255 - ChannelShadeAlpha) + 127) / 255; };
  return qRgb(mix(qRed(ChannelShade)), mix(qGreen(ChannelShade)), mix(qBlue(ChannelShade)));
}

bool Near(QRgb a, QRgb b, int tolerance = 2) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

int CountNear(const QImage& image, QRgb colour, int tolerance = 2) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += Near(image.pixel(x, y), colour, tolerance);
  return n;
}

// 2x2 blocks holding both the tint and plain white: a tint enlarged from the
// screen's pixels has none; one sampled at the export's pixels has its edges
// through the blocks.
int SplitBlocks(const QImage& image) {
  const QRgb tint = TintOverWhite(), white = qRgb(255, 255, 255);
  int n = 0;
  for (int y = 0; y + 1 < image.height(); y += 2)
    for (int x = 0; x + 1 < image.width(); x += 2) {
      bool tinted = false, plain = false;
      for (int k = 0; k < 4; ++k) {
        const QRgb p = image.pixel(x + k % 2, y + k / 2);
        tinted |= p == tint;
        plain |= (p & 0xFFFFFF) == (white & 0xFFFFFF);
      }
      n += tinted && plain;
    }
  return n;
}

QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class PoreFigureExportTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;
  PoreAnalysisPanel* panel = nullptr;
  QTemporaryDir dir;

  const PoreAnalysis& Analysis() const { return **panel->result(); }

  QString Export(const char* action, const QString& name) {
    w->fileName = dir.filePath(name);
    QFile::remove(w->fileName);
    w->boxes.clear();
    if (!w->trigger(action)) return {};
    return QFile::exists(w->fileName) && w->boxes.isEmpty() ? w->fileName : QString();
  }

  // A copy of the largest cavity cut by the section, centred well inside the picture.
  SphereCut CavityCut() const {
    const QRect inside = w->sectionView()->Picture().rect().adjusted(30, 30, -30, -30);
    for (const SphereCut& cut : SphereCutsOnSection(w->model(), Analysis().lcdFraction, Analysis().lcd))
      if (inside.contains(QPoint(qRound(cut.x), qRound(cut.y)))) return cut;
    return {};
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    OpenAnalysedFramework(w, panel);
    QVERIFY(!QTest::currentTestFailed());
    QTest::mousePress(w->Part<QToolButton>(QStringLiteral("homeButton")), Qt::LeftButton);
    QVERIFY(w->LayPlaneByIndices(0, 0, 1, Analysis().lcdFraction));
    QVERIFY(panel->shadeCheck->isChecked());
  }
  void cleanupTestCase() { w.reset(); }

  void pngCarriesTheShadingWhereTheWindowShowsIt() {
    const QImage screen = w->sectionView()->Picture().copy();
    const SphereCut cut = CavityCut();
    QVERIFY2(cut.radius > 8, "the section does not cut the largest cavity");
    // Inside the cavity, off the cursor cross through its centre and off the
    // label: channel. At an atom's centre: framework, untinted.
    const QPoint inCavity(qRound(cut.x - cut.radius / 4), qRound(cut.y + cut.radius / 4));
    const QRgb tint = TintOverWhite();
    QVERIFY(Near(screen.pixel(inCavity), tint));
    QPoint inAtom(-1, -1);
    for (const AtomCopy& c : DrawnAtomCopies(w->model(), w->atoms())) {
      const QPoint p(static_cast<int>(c.x + 0.5f), static_cast<int>(c.y + 0.5f));
      if (c.radius >= 4 && screen.rect().adjusted(20, 20, -20, -20).contains(p) &&
          std::hypot(p.x() - cut.x, p.y() - cut.y) > cut.radius + 20) {
        inAtom = p;
        break;
      }
    }
    QVERIFY(inAtom.x() >= 0);
    QVERIFY(!Near(screen.pixel(inAtom), tint, 20));

    for (const int scale : {1, 2}) {
      const QString name = Export(scale == 1 ? "exportPng1xAction" : "exportPng2xAction",
                                  QStringLiteral("shaded%1x.png").arg(scale));
      QVERIFY2(!name.isEmpty(), qPrintable(w->Texts().join('\n')));
      const QImage png(name);
      QCOMPARE(png.size(), screen.size() * scale);
      for (int k = 0; k < scale * scale; ++k) {
        const QPoint at = inCavity * scale + QPoint(k % scale, k / scale);
        QVERIFY2(Near(png.pixel(at), screen.pixel(inCavity)), qPrintable(QString::number(png.pixel(at), 16)));
        QVERIFY(!Near(png.pixel(inAtom * scale + QPoint(k % scale, k / scale)), tint, 20));
      }
      // The tint in about as much of the picture as on screen; the marks in
      // their own colour.
      const double shareScreen = double(CountNear(screen, tint)) / (screen.width() * screen.height());
      const double sharePng = double(CountNear(png, tint)) / (png.width() * png.height());
      QVERIFY2(sharePng > 0.05 && std::fabs(sharePng - shareScreen) < 0.02 * shareScreen + 0.002,
               qPrintable(QStringLiteral("%1 %2").arg(shareScreen).arg(sharePng)));
      QVERIFY(CountNear(png, CavityMark, 0) > 30 * scale);
      // At 2x the tint's edges fall between the screen's pixels.
      if (scale == 2) QVERIFY2(SplitBlocks(png) > 50, qPrintable(QString::number(SplitBlocks(png))));
    }

    // The dock closed: the window shows no shading, and neither does the export.
    panel->close();
    const QString plain = Export("exportPng1xAction", QStringLiteral("plain.png"));
    QVERIFY(!plain.isEmpty());
    const QImage png(plain);
    QCOMPARE(CountNear(png, tint), 0);
    QCOMPARE(CountNear(png, CavityMark, 0), 0);
    QVERIFY(Near(png.pixel(inCavity), qRgb(255, 255, 255)));
    panel->showPanel();
  }

  void svgHoldsTheShadingLayerAndTheLabelledMarks() {
    static const QRegularExpression image(QStringLiteral("<image\\b"));
    const auto label = [](const char* text) {
      return QRegularExpression(QStringLiteral("<text\\b[^>]*>\\s*%1\\s*</text>").arg(text));
    };
    const QString shaded = ReadText(Export("exportSvgAction", QStringLiteral("shaded.svg")));
    QVERIFY(shaded.contains(label("LCD")));
    panel->shadeCheck->setChecked(false);
    const QString plain = ReadText(Export("exportSvgAction", QStringLiteral("plain.svg")));
    panel->shadeCheck->setChecked(true);
    QVERIFY(!plain.isEmpty());
    QVERIFY(!plain.contains(label("LCD")));
    QCOMPARE(shaded.count(image), plain.count(image) + 1);

    // The pore-limiting point is marked where the plane passes through it.
    QVERIFY(w->LayPlaneByIndices(0, 0, 1, Analysis().pldFraction));
    const QString limiting = ReadText(Export("exportSvgAction", QStringLiteral("limiting.svg")));
    QVERIFY(limiting.contains(label("PLD")));
    QVERIFY(w->LayPlaneByIndices(0, 0, 1, Analysis().lcdFraction));
  }

  void anAtomEditForgetsTheResult() {
    const auto shadingShown = [&] {
      return CountNear(w->sectionView()->Picture(), TintOverWhite()) > 0;
    };
    const auto resultShown = [&] {
      return panel->result() != nullptr && panel->table->rowCount() > 0 &&
             w->form->findChild<QWidget*>(QStringLiteral("poreDistributionChart")) != nullptr;
    };
    QVERIFY(resultShown() && shadingShown());
    const int before = w->atoms().count();
    w->atomPanel->showAtom(0);
    QTest::mouseClick(w->atomPanel->deleteButton, Qt::LeftButton);
    QCOMPARE(w->atoms().count(), before - 1);
    QVERIFY(!resultShown());
    QVERIFY(panel->summary->text().contains("gone"));
    QVERIFY(!shadingShown());
    QVERIFY(!panel->exportButton->isEnabled());

    QTest::mouseClick(panel->analyseButton, Qt::LeftButton);
    QVERIFY(resultShown() && shadingShown());
    // Undo brings the atoms analysed first back, but the result is of the others.
    QVERIFY(w->trigger("undoAction"));
    QCOMPARE(w->atoms().count(), before);
    QVERIFY(!resultShown() && !shadingShown());
    QTest::mouseClick(panel->analyseButton, Qt::LeftButton);
    QVERIFY(resultShown() && shadingShown());
    QVERIFY(w->trigger("redoAction"));
    QVERIFY(!resultShown() && !shadingShown());
  }
};

QTEST_MAIN(PoreFigureExportTest)
#include "pore_figure_export_test.moc"
