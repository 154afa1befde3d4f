#include "ui/print_command.h"

#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QString>
#include <algorithm>

#include "canvas/pore_figure.h"
#include "canvas/section_figure.h"
#include "ui/fourier_section_run.h"
#include "ui/message_boxes.h"
#include "view/section_frame.h"

namespace zelka {

Status PrintSection(QPrinter& printer, const SectionSnapshot& section) {
  const std::string device = printer.outputFileName().isEmpty()
                                 ? printer.printerName().toStdString()
                                 : QFile::encodeName(printer.outputFileName()).toStdString();
  Result<SectionFigure> figure = SnapshotFigure(section, device);
  if (!figure) return figure.failure();
  QPainter painter;
  if (!painter.begin(&printer))
    return Failure{device + ": the printer could not be started (is the file or printer writable?)"};
  // The figure in its own pixels, scaled onto the page with its shape kept
  // and centred there.
  const QRect page = painter.viewport();
  const QSize size = figure->size;
  const QSize fitted = size.scaled(page.size(), Qt::KeepAspectRatio);
  // The pores' tints sampled again for the page's pixels, up to four per
  // picture pixel, now that the page is known.
  const int scale = std::clamp((fitted.width() + size.width() - 1) / size.width(), 1, 4);
  if (section.pores && scale > 1)
    figure->pores = BuildPoreFigure(*section.model, *section.pores, size, scale);
  painter.setViewport(page.x() + (page.width() - fitted.width()) / 2,
                      page.y() + (page.height() - fitted.height()) / 2, fitted.width(),
                      fitted.height());
  painter.setWindow(0, 0, size.width(), size.height());
  PaintSectionFigure(painter, *figure, *section.model, *section.atoms, section.flags);
  if (!painter.end()) return Failure{device + ": the page could not be finished"};
  return {};
}

void RunPrint(QWidget* parent, const SectionSnapshot& section) {
  if (section.model == nullptr) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Print Section"));
  if (dialog.exec() != QDialog::Accepted) return;
  // A Fourier section is summed beside the window, as for the screen and
  // the export; its Cancel prints nothing.
  MapModel& model = *section.model;
  if (model.display.densityMode == DensityMode::Fourier) {
    UpdateFrame(model);
    if (!SumFourierSectionInBackground(parent, model)) return;
  }
  const Status printed = PrintSection(printer, section);
  model.fourierSamples.clear();
  if (!printed) ShowErrorBox(QString::fromStdString(printed.reason()));
}

}  // namespace zelka
