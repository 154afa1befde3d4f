/// @file
/// @brief The real main window with its options dialog and panel contents,
/// structures loaded from the test data, and the answers to boxes and dialogs.
#pragma once

#include <QDockWidget>
#include <QToolBar>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>

#include "files/cif_loading.h"
#include "ui/atom_panel.h"
#include "ui/file_dialogs.h"
#include "ui/grid_map_panel.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/pore_size_panel.h"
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

struct Box {
  MessageKind kind;
  QString text;
};

/// The main window and its options dialog as the program makes them. Boxes are recorded (questions
/// answered with `answerYes`); file dialogs answer `fileName` and record the
/// request.
struct PanelWindow {
  std::unique_ptr<MainWindow> form;
  GridMapPanel* gridMap = nullptr;
  AtomPanel* atomPanel = nullptr;
  PoreSizePanel* psd = nullptr;
  QList<Box> boxes;
  bool answerYes = false;
  QString fileName;
  QList<FileDialogRequest> requests;

  PanelWindow() {
    SetMessageHandler([this](MessageKind kind, const QString& text) {
      boxes.append({kind, text});
      return answerYes;
    });
    SetFileDialogHandler([this](const FileDialogRequest& request) {
      requests.append(request);
      return fileName;
    });
    form = std::make_unique<MainWindow>();
    gridMap = form->gridMapPanel;
    atomPanel = form->atomPanel;
    psd = form->poreSizePanel;
    form->show();
  }
  ~PanelWindow() {
    form.reset();
    SetMessageHandler({});
    SetFileDialogHandler({});
  }

  /// Loads the chosen groups of a file's first block as the data-choice panel
  /// would; a lattice load prepares the view.
  void Load(const std::string& name, bool lattice, bool symmetry, bool atoms, bool reflections) {
    auto reader = ReadCifFile(TestDataPath(name));
    QVERIFY2(reader, reader.reason().c_str());
    reader->currentBlock = 0;
    reader->ReadBlock();
    form->loadData(*reader, {lattice, symmetry, atoms, reflections});
    if (lattice) form->prepareSectionView();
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
