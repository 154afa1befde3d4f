/// @file
/// @brief The real main window with its options dialog and panel contents,
/// structures loaded from the test data, and the answers to boxes and dialogs.
#pragma once

#include <QDockWidget>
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
#include "ui/options_dialog.h"
#include "ui/panel_contents.h"
#include "ui/psd_panel.h"
#include "ui/window_link.h"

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

/// Form1 and Form2 as the program makes them. Boxes are recorded (questions
/// answered with `answerYes`); file dialogs answer `fileName` and record the
/// request.
struct PanelWindow {
  std::unique_ptr<TForm1> form;
  GridMapPanel* gridMap = nullptr;
  AtomPanel* atomPanel = nullptr;
  PsdPanel* psd = nullptr;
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
    form = std::make_unique<TForm1>();
    form->Form2 = new TForm2(MakeWindowLink(*form), form.get());
    // The window installs them itself once it knows of them.
    if (!form->Panel6->findChild<GridMapPanel*>()) InstallPanelContents(*form);
    gridMap = form->Panel6->findChild<GridMapPanel*>();
    atomPanel = form->Panel3->findChild<AtomPanel*>();
    psd = form->PSDdialog->findChild<PsdPanel*>();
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
    QVERIFY2(reader, name.c_str());
    reader->currentBlock = 0;
    reader->ReadBlock();
    LoadChosenData(*reader, form->Model(), form->Atoms(), lattice, symmetry, atoms, reflections);
    if (lattice) form->PrepareSectionView(nullptr);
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
