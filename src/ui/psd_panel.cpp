/*
 * Builds the pore-size panel's widgets inside the PSDdialog dock and carries its handlers. The
 * "PSD" menu action floats and shows the panel. "Calculate" reads the level and point count, asks
 * for a file to save to, and runs CalcPoreSizes on the window's thread, writing its progress
 * captions onto the Calculate button. SetRunning disables the buttons, the dock and any options
 * dialog for the length of a run, and a scope guard undoes this and hides the panel on every way
 * out. An event filter on both edits makes Esc undo the last edit and hide the panel.
 */
#include "ui/psd_panel.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "calc/pore_size.h"
#include "ui/file_dialogs.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/options_dialog.h"
#include "ui/section_tools.h"
#include "ui/panel_widgets.h"
#include "ui/text_conversion.h"

namespace zelka {

// The dock is both the QObject parent and the panel being filled, so this handler object is
// destroyed together with the dock.
PsdPanel::PsdPanel(TForm1& form) : QObject(form.PSDdialog), form_(form), panel_(form.PSDdialog) {
  setObjectName(QStringLiteral("PsdPanel"));
  QWidget* content = panel_->widget();
  PSDhead =
      MakePanelLabel(content, "PSDhead", QStringLiteral("Pore Size Distribution"), 0, 8, 169, true);
  Label5 = MakePanelLabel(content, "Label5", QStringLiteral("Level (e/A^3)"), 6, 40, 92);
  PSDlevel = MakePanelEdit(content, "PSDlevel", QStringLiteral("0"), 100, 38, 62, 0);
  Label6 = MakePanelLabel(content, "Label6", QStringLiteral("Random points"), 6, 72, 92);
  PSDpoints = MakePanelEdit(content, "PSDpoints", QStringLiteral("100000"), 100, 70, 62, 0);
  // Wide enough for the progress caption " Calculation... 100 %".
  PSDrun = MakePanelButton(content, "PSDrun", QStringLiteral("Calculate"), 8, 106, 153);
  PSDcancel = MakePanelButton(content, "PSDcancel", QStringLiteral("Cancel"), 8, 136, 153);

  // Both edits pass their events through eventFilter first, so Esc is seen here before the edit
  // handles it.
  PSDlevel->installEventFilter(this);
  PSDpoints->installEventFilter(this);
  // Both buttons reach the same handler, which tells them apart by the button passed in as the
  // sender.
  connect(PSDrun, &QPushButton::clicked, this,
          [this] { RunHandler([this] { PSDrunClick(PSDrun); }); });
  connect(PSDcancel, &QPushButton::clicked, this,
          [this] { RunHandler([this] { PSDrunClick(PSDcancel); }); });
  connect(form.PSD1, &QAction::triggered, this, [this] { PoreSize1Click(); });
}

void PsdPanel::PoreSize1Click() {
  form_.FloatPanel(panel_);
  panel_->activateWindow();
  PSDlevel->setFocus();
}

void PsdPanel::SetRunning(bool running) {
  // Form2 may be null; an options dialog is disabled only if one exists.
  if (TForm2* options = form_.Form2) options->setEnabled(!running);
  for (QWidget* widget : std::initializer_list<QWidget*>{PSDrun, PSDcancel, panel_})
    widget->setEnabled(!running);
}

void PsdPanel::PSDrunClick(QObject* sender) {
  if (sender == PSDcancel) {
    panel_->hide();
    return;
  }
  SetRunning(true);
  // However the run ends (also by a conversion error), the panel and the
  // options dialog come back and the panel is hidden.
  struct Restore {
    PsdPanel* self;
    // The guard is declared before the edits are parsed, so a failed parse and an early return
    // after the file dialog also restore and hide the panel.
    ~Restore() {
      self->SetRunning(false);
      self->panel_->hide();
    }
  } restore{this};

  PoreSizeRun run;
  // Both numbers are read before the file dialog, so a text that is not a number raises before any
  // file is asked for. The point count goes through the float parser and then TruncatedInt.
  run.level = static_cast<float>(TextToFloat(PSDlevel->text()));
  run.points = TruncatedInt(TextToFloat(PSDpoints->text()));

  FileDialogRequest request;
  request.save = true;
  request.title = QStringLiteral("Save PSD to file");
  const QString fileName = RunFileDialog(&form_, request);
  // An empty name ends the handler without a run; the guard still enables the widgets again and
  // hides the panel.
  if (fileName.isEmpty()) return;

  // The run blocks the event loop: let the windows repaint (where the file
  // dialog was, and the caption) at each step, while input waits.
  const auto showProgress = [] {
    // ExcludeUserInputEvents keeps clicks and keys queued, so Calculate cannot be pressed again
    // and the edits cannot change while a run is in progress.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  showProgress();
  const PoreSizeProgress progress = [this, &showProgress](std::string_view caption) {
    // The string_view need not end in a null character, so its data and size are passed together.
    // repaint() paints at once rather than scheduling a paint.
    PSDrun->setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    PSDrun->repaint();
    showProgress();
  };
  // A result of -1 carries its reason in run.message, and 1 means the file was written. Any other
  // value is reported as a failure to save.
  const int result = CalcPoreSizes(run, form_.Model(), progress, fileName.toStdString());
  if (result == -1) {
    ShowMessage(QStringLiteral("Zelka: %1 ").arg(QString::fromStdString(run.message)));
  } else if (result != 1) {
    ShowMessage(QStringLiteral("Zelka: Error Saving PSD file!..."));
  } else if (run.total == 0) {
    ShowMessage(QStringLiteral(
        "Zelka: no empty grid point was reached at this level; the file holds zeros "));
  }
  // Only a run that returned 1 is handed to the section tools, and only when they exist.
  if (result == 1 && form_.Tools) form_.Tools->ShowPoreSizes(run);
}

bool PsdPanel::eventFilter(QObject* watched, QEvent* event) {
  // PSDlevelKeyPress: Esc undoes the last change of the edit and hides the panel.
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // Only the two line edits install this filter, so the cast holds. Returning true consumes the
    // Esc key so the edit does not handle it as well.
    static_cast<QLineEdit*>(watched)->undo();
    panel_->hide();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace zelka
