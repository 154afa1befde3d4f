/// @file
/// @brief The real main window as the program makes it, structures opened the
/// way a user opens them (File > Open and the data choice), the window's parts
/// found by their object names, and the answers to boxes and file dialogs.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/session.h"
#include "ui/atom_panel.h"
#include "ui/block_chooser_panel.h"
#include "ui/data_choice_panel.h"
#include "ui/file_dialogs.h"
#include "ui/grid_map_panel.h"
#include "ui/main_window_factory.h"
#include "ui/message_boxes.h"
#include "ui/plane_dialog.h"
#include "ui/pore_size_panel.h"
#include "ui/section_tools.h"
#include "ui/section_view.h"
#include "ui/view_options_dialog.h"

namespace zelka {

/// Replaces an edit's text by typing, as a user who selects it all and types.
inline void TypeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

inline std::string TestDataPath(const std::string& name) {
  return std::string(ZELKA_TEST_DATA) + "/" + name;
}

/// Takes `step`, which opens a modal dialog of type D, while `answer` fills
/// that dialog in and closes it as the user does. False when no such dialog
/// opened, or when it was still open after `answer` (it is then cancelled).
template <class D>
bool AnswerDialog(const std::function<void()>& step, const std::function<void(D&)>& answer) {
  bool seen = false, closed = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    if (!dialog || seen) return;
    seen = true;
    answer(*dialog);
    closed = !dialog->isVisible();
    if (!closed) dialog->reject();
  });
  poll.start(10);
  step();
  return seen && closed;
}

struct Box {
  MessageKind kind;
  QString text;
};

/// The child of `window` named `name` (any child of type T when `name` is
/// empty); the test stops when there is none.
template <class T>
T* FindPart(const QObject& window, const QString& name = QString()) {
  T* part = window.findChild<T*>(name);
  if (!part) qFatal("the window has no %s named \"%s\"", T::staticMetaObject.className(), qPrintable(name));
  return part;
}

/// The main window and its options dialog as the program makes them. Boxes
/// are recorded (questions answered with `answerYes`); file dialogs answer
/// `fileName` and record the request.
struct PanelWindow {
  std::unique_ptr<QMainWindow> form;
  GridMapPanel* gridMap = nullptr;
  AtomPanel* atomPanel = nullptr;
  PoreSizePanel* psd = nullptr;
  QList<Box> boxes;
  bool answerYes = false;
  QString fileName;
  QList<FileDialogRequest> requests;

  /// `arguments` as the program's command line after its name; the window is
  /// shown unless `show` is false.
  explicit PanelWindow(const QStringList& arguments = {}, bool show = true) {
    SetMessageHandler([this](MessageKind kind, const QString& text) {
      boxes.append({kind, text});
      return answerYes;
    });
    SetFileDialogHandler([this](const FileDialogRequest& request) {
      requests.append(request);
      return fileName;
    });
    form = MakeMainWindow(arguments);
    gridMap = Part<GridMapPanel>();
    atomPanel = Part<AtomPanel>();
    psd = Part<PoreSizePanel>();
    if (show) form->show();
  }
  ~PanelWindow() {
    form.reset();
    SetMessageHandler({});
    SetFileDialogHandler({});
  }

  template <class T>
  T* Part(const QString& name = QString()) const {
    return FindPart<T>(*form, name);
  }
  Session& session() const { return WindowSession(*form); }
  MapModel& model() const { return session().model; }
  AtomList& atoms() const { return session().atoms; }

  SectionView* sectionView() const { return Part<SectionView>(QStringLiteral("sectionView")); }
  QLabel* readout() const { return Part<QLabel>(QStringLiteral("readout")); }
  QString statusText() const { return Part<QLabel>(QStringLiteral("statusText"))->text(); }
  QToolBar* navigationBar() const { return Part<QToolBar>(QStringLiteral("navigationBar")); }
  QDockWidget* dock(const char* name) const { return Part<QDockWidget>(QLatin1String(name)); }
  QAction* action(const char* name) const { return Part<QAction>(QLatin1String(name)); }
  QMenu* menu(const char* name) const { return Part<QMenu>(QLatin1String(name)); }
  DataChoicePanel* dataChoice() const { return Part<DataChoicePanel>(); }
  BlockChooserPanel* blockChooser() const { return Part<BlockChooserPanel>(); }
  ViewOptionsDialog* optionsDialog() const { return Part<ViewOptionsDialog>(); }
  /// True from the reading of a file until its block and data choice end.
  bool choiceOpen() const {
    return dock("blockChooserDock")->isVisible() || dock("dataChoiceDock")->isVisible();
  }
  /// The pixel of the cursor cross.
  QPoint cross() const { return sectionView()->CrossPoint(); }

  /// A menu about to open, as when the user clicks its title: its items'
  /// enabled states are renewed.
  void aboutToShow(const char* menuName) const {
    QMetaObject::invokeMethod(menu(menuName), "aboutToShow");
  }
  /// Triggers the action as its menu item does: the menu is opened first;
  /// false (and nothing triggered) when the item is disabled.
  bool trigger(const char* actionName) const {
    QAction* item = action(actionName);
    for (QMenu* owner : form->findChildren<QMenu*>())
      if (owner->actions().contains(item)) QMetaObject::invokeMethod(owner, "aboutToShow");
    if (!item->isEnabled()) return false;
    item->trigger();
    return true;
  }
  /// Writes `text` into the status line, so that a test sees whether it was
  /// written again (every repaint renews it).
  void markStatus(const QString& text) const { Part<QLabel>(QStringLiteral("statusText"))->setText(text); }
  /// Calculate > Grid Map with `choice` (one of the panel's coefficient
  /// buttons) and, when given, the grid spacing typed; true when it was calculated.
  bool CalculateMap(QRadioButton* choice, const QString& spacing = QString()) const {
    gridMap->showPanel();
    choice->setChecked(true);
    if (!spacing.isEmpty()) TypeInto(gridMap->spacingEdit, spacing);
    QTest::mouseClick(gridMap->calculateButton, Qt::LeftButton);
    return model().grid.calculated;
  }
  /// Key P, the plane dialog filled in by `fill`, and OK: true when the
  /// dialog took the plane and closed (else its refusal is printed).
  bool LayPlane(const std::function<void(PlaneDialog&)>& fill) const {
    QString refusal;
    const bool laid = AnswerDialog<PlaneDialog>([&] { key(Qt::Key_P); }, [&](PlaneDialog& dialog) {
      fill(dialog);
      QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                        Qt::LeftButton);
      refusal = dialog.message->text();
    });
    if (!refusal.isEmpty()) qWarning("the plane dialog refused: %s", qPrintable(refusal));
    return laid;
  }
  /// The plane (h k l) through the fractional point `through`, by the plane dialog.
  bool LayPlaneByIndices(int h, int k, int l, const Vec3d& through) const {
    return LayPlane([&](PlaneDialog& dialog) {
      dialog.byIndices->setChecked(true);
      TypeInto(dialog.hEdit, QString::number(h));
      TypeInto(dialog.kEdit, QString::number(k));
      TypeInto(dialog.lEdit, QString::number(l));
      TypeInto(dialog.throughEdit, QStringLiteral("%1,%2,%3").arg(through[0], 0, 'f', 6)
                                       .arg(through[1], 0, 'f', 6).arg(through[2], 0, 'f', 6));
    });
  }
  /// A key typed on the section view.
  void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
    QTest::keyClick(sectionView(), static_cast<Qt::Key>(key), modifiers);
  }

  /// File > Open with the file dialog answering `path`; true when a block or
  /// data choice (or, for a .res or .hkl, the load itself) followed. The
  /// dialog's request is not kept in `requests`.
  bool Open(const QString& path) {
    const QString answer = std::exchange(fileName, path);
    const QString before = statusText();
    const qsizetype asked = requests.size();
    form->activateWindow();
    action("openCifAction")->trigger();
    fileName = answer;
    requests.resize(asked);
    return choiceOpen() || statusText() != before;
  }
  /// Opens a test file and loads the chosen groups of its first block through
  /// the data choice, as the user who unticks the others; a lattice load
  /// prepares the view. The boxes telling what the reader assumed are not
  /// kept, and a grid-map panel the load offers is closed again, so that a
  /// test starts from the window as before.
  void Load(const std::string& name, bool lattice, bool symmetry, bool atoms, bool reflections) {
    const qsizetype told = boxes.size();
    const bool panelShown = dock("gridMapDock")->isVisible();
    Open(QString::fromStdString(TestDataPath(name)));
    if (dock("blockChooserDock")->isVisible()) QTest::mouseClick(blockChooser()->acceptButton, Qt::LeftButton);
    // An .hkl (or .res) is loaded whole, without a data choice.
    if (dock("dataChoiceDock")->isVisible()) {
      DataChoicePanel* choice = dataChoice();
      const auto tick = [](QCheckBox* box, bool on) {
        if (box->isEnabled()) box->setChecked(on);
      };
      tick(choice->latticeBox, lattice);
      tick(choice->symmetryBox, symmetry);
      tick(choice->atomsBox, atoms);
      tick(choice->reflectionsBox, reflections);
      tick(choice->partnerBox, false);
      QTest::mouseClick(choice->loadButton, Qt::LeftButton);
    }
    boxes.resize(told);
    if (!panelShown) dock("gridMapDock")->close();
    QCoreApplication::processEvents();
  }
  /// A structure with its reflection file.
  void LoadPair(const std::string& structure, const std::string& reflections) {
    Load(structure, true, true, true, false);
    Load(reflections, false, false, false, true);
  }

  QStringList Texts() const {
    QStringList texts;
    for (const Box& box : boxes) texts << box.text;
    return texts;
  }
};

}  // namespace zelka
