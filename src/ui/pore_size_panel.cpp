#include "ui/pore_size_panel.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "calc/pore_size.h"
#include "ui/file_dialogs.h"
#include "ui/message_boxes.h"
#include "ui/panel_widgets.h"
#include "ui/session.h"
#include "ui/text_conversion.h"
#include "ui/view_host.h"

namespace zelka {

PoreSizePanel::PoreSizePanel(Session& session, ViewHost& host, QDockWidget& dock)
    : QObject(&dock), session_(session), host_(host), dock_(dock) {
  setObjectName(QStringLiteral("poreSizePanel"));
  QWidget* content = dock_.widget();
  heading =
      MakePanelLabel(content, "heading", QStringLiteral("Pore Size Distribution"), 0, 8, 169, true);
  levelLabel = MakePanelLabel(content, "levelLabel", QStringLiteral("Density level"), 6, 40, 92);
  levelEdit = MakePanelEdit(content, "levelEdit", QStringLiteral("0"), 100, 38, 62, 0);
  pointsLabel = MakePanelLabel(content, "pointsLabel", QStringLiteral("Random points"), 6, 72, 92);
  pointsEdit = MakePanelEdit(content, "pointsEdit", QStringLiteral("100000"), 100, 70, 62, 0);
  // Wide enough for the progress caption " Calculation... 100 %".
  calculateButton =
      MakePanelButton(content, "calculateButton", QStringLiteral("Calculate"), 8, 106, 153);
  cancelButton = MakePanelButton(content, "cancelButton", QStringLiteral("Cancel"), 8, 136, 153);

  // Esc undoes the last change of the edit and hides the panel.
  for (QLineEdit* edit : {levelEdit, pointsEdit}) {
    UndoAndHideOnEscape(edit, &dock_);
  }
  connect(calculateButton, &QPushButton::clicked, this,
          [this] { RunHandler([this] { calculate(); }); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
}

void PoreSizePanel::showPanel() {
  host_.floatPanel(&dock_);
  dock_.activateWindow();
  levelEdit->setFocus();
}

void PoreSizePanel::setRunning(bool running) {
  host_.setOptionsEnabled(!running);
  for (QWidget* widget : std::initializer_list<QWidget*>{calculateButton, cancelButton, &dock_})
    widget->setEnabled(!running);
}

void PoreSizePanel::cancel() { dock_.hide(); }

void PoreSizePanel::calculate() {
  setRunning(true);
  // However the run ends (also by a conversion error), the panel and the
  // options dialog come back and the panel is hidden.
  struct Restore {
    PoreSizePanel* self;
    ~Restore() {
      self->setRunning(false);
      self->dock_.hide();
    }
  } restore{this};

  PoreSizeRun run;
  run.level = static_cast<float>(TextToFloat(levelEdit->text()));
  run.points = TruncatedInt(TextToFloat(pointsEdit->text()));

  FileDialogRequest request;
  request.save = true;
  request.title = QStringLiteral("Save PSD to file");
  const QString fileName = RunFileDialog(host_.dialogParent(), request);
  if (fileName.isEmpty()) return;

  // The run blocks the event loop: let the windows repaint (where the file
  // dialog was, and the caption) at each step, while input waits.
  const auto showProgress = [] {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  showProgress();
  const PoreSizeProgress progress = [this, &showProgress](std::string_view caption) {
    calculateButton->setText(
        QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    calculateButton->repaint();
    showProgress();
  };
  const int result = CalcPoreSizes(run, session_.model, progress, fileName.toStdString());
  if (result == -1) {
    ShowMessage(QStringLiteral("Zelka: %1 ").arg(QString::fromStdString(run.message)));
  } else if (result != 1) {
    ShowMessage(QStringLiteral("Zelka: Error Saving PSD file!..."));
  } else if (run.total == 0) {
    ShowMessage(QStringLiteral(
        "Zelka: no empty grid point was reached at this level; the file holds zeros "));
  }
  if (result == 1) emit poreSizesCalculated(run);
}

}  // namespace zelka
