// The command line's hostile option values through the window's own widgets:
// the plane dialog, the peak count, the "Fcalc from model" resolution, the
// hard-sphere probe and radius table, the contour step, and Export Image and
// Save Map As into /proc, a folder and a missing folder. Each is refused with
// its reason (in a message box, or in the plane dialog's own line), and the
// map, the frame, the picture, the atom list and any existing file stay as
// they were.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "calc/map_request.h"
#include "panel_test_support.h"
#include "ui/peak_list_panel.h"
#include "ui/plane_dialog.h"
#include "ui/section_look_box.h"
#include "ui/section_tools.h"
#include "ui/section_view.h"

namespace zelka {

namespace {

const QByteArray OldBytes = "an older file that a refused command must leave as it is\n";

QByteArray Slurp(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates the file and writes OldBytes. A failed open ends only this helper, and the test that
// called it goes on already marked failed.
void WriteOld(const QString& name) {
  QFile file(name);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(OldBytes);
}

}  // namespace

// Each slot gets a fresh PanelWindow from init() and loses it in cleanup(), so no case starts with
// a structure, map or box left by another.
class HostileWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;

  // What a refused command must leave alone.
  struct Snapshot {
    // A copy of every grid value, compared whole afterwards, so a refused command that touched
    // even one point fails the check.
    std::vector<float> values;
    Mat3d axes;
    Vec3f cursorPoint;
    float sectionOffset;
    // Taken with copy() so the snapshot holds its own pixels rather than sharing the view's image.
    QImage picture;
    std::vector<std::string> labels;
    int reflections;
  };
  // The window's plane dialog with "through atoms" chosen and three labels typed.
  std::unique_ptr<PlaneDialog> PlaneDialogThrough(const QString& a, const QString& b,
                                                  const QString& c) {
    // The dialog is built but never shown or exec'd. The tests set its widgets and call accept()
    // on it directly.
    auto dialog = w->Part<SectionTools>()->MakePlaneDialog();
    dialog->throughAtoms->setChecked(true);
    dialog->atom1->setEditText(a);
    dialog->atom2->setEditText(b);
    dialog->atom3->setEditText(c);
    return dialog;
  }
  Snapshot Take() {
    // Lets pending layout and repaint events run, so the snapshot records the settled picture and
    // not one that a queued repaint is about to replace.
    QTest::qWait(10);  // the layout settles
    const MapModel& m = w->model();
    // The braces follow the field order of Snapshot. The labels start empty and are filled by the
    // loop below.
    Snapshot s{m.grid.values, m.frame.axes, m.frame.cursorPoint, m.frame.sectionOffset,
               w->sectionView()->Picture().copy(), {}, m.reflections.count()};
    for (const AtomSite& site : w->atoms().sites) s.labels.push_back(site.label);
    return s;
  }
  void CheckUnchanged(const Snapshot& before) {
    // Delivers any queued event first, so a deferred effect of the refused command is visible
    // before the comparisons run.
    QCoreApplication::processEvents();
    const MapModel& m = w->model();
    QVERIFY(m.grid.values == before.values);
    QCOMPARE(m.frame.axes, before.axes);
    QCOMPARE(m.frame.cursorPoint, before.cursorPoint);
    QCOMPARE(m.frame.sectionOffset, before.sectionOffset);
    // A panel that closed gives its room back to the section: the view (above)
    // is then what must not have changed, not the picture's size.
    const QImage& picture = w->sectionView()->Picture();
    if (picture.size() == before.picture.size()) QVERIFY(picture == before.picture);
    std::vector<std::string> labels;
    for (const AtomSite& site : w->atoms().sites) labels.push_back(site.label);
    QVERIFY(labels == before.labels);
    QCOMPARE(m.reflections.count(), before.reflections);
  }
  // One box, an error or a warning, whose text holds `words`.
  void CheckOneBox(const QString& words) {
    // On failure the message lists the text of every box, so a wrong count shows what was actually
    // said.
    QVERIFY2(w->boxes.size() == 1, qPrintable(w->Texts().join("\n")));
    QVERIFY2(w->boxes[0].text.contains(words), qPrintable(w->boxes[0].text + " / " + words));
    // Emptied so that the next case's count starts from zero and sees only its own box.
    w->boxes.clear();
  }
  QAction* ExportAction(const QString& caption) {
    // Matches the caption exactly. It returns nullptr when no entry has that caption, and the
    // caller checks for that with QVERIFY.
    for (QAction* a : w->menu("exportImageMenu")->actions())
      if (a->text() == caption) return a;
    return nullptr;
  }
  // The P-1 structure with its reflections and a calculated Fcalc map.
  void LoadRingWithMap() {
    // Loads the structure and its reflections, then computes a calculated map at spacing 0.4
    // through the grid panel's own button. It asserts that no box came up and that the grid now
    // holds a map, so each later case starts from a real map.
    w->LoadPair("ntd106c_P-1/P-1.cif", "ntd106c_P-1/P-1.fcf");
    w->gridMap->showPanel();
    w->gridMap->calculatedChoice->setChecked(true);
    TypeInto(w->gridMap->spacingEdit, "0.4");
    QTest::mouseClick(w->gridMap->calculateButton, Qt::LeftButton);
    QVERIFY2(w->boxes.isEmpty(), qPrintable(w->Texts().join("\n")));
    QVERIFY(w->model().grid.HoldsMap());
  }

 private slots:
  void init() { w = std::make_unique<PanelWindow>(); }
  void cleanup() { w.reset(); }

  void planeDialogKeepsTheReasonAndTheView() {
    LoadRingWithMap();
    struct Case {
      const char* choice;  // "atoms", "hkl" or "centre"
      QStringList fields;  // three labels, h k l and through, or the centre label
      const char* says;
    } cases[] = {
        {"atoms", {"C9", "C11", "Zz1"}, "no atom labelled 'Zz1'"},
        {"atoms", {"C9", "C9", "C9"}, "coincide"},
        {"atoms", {"C9", "C11", ""}, "name three atoms"},
        {"hkl", {"0", "0", "0", ""}, "0 0 0 give no plane"},
        {"hkl", {"1e300", "0", "0", ""}, "lie beyond 1000"},
        {"hkl", {"1", "k", "0", ""}, "are not three numbers"},
        {"hkl", {"nan", "0", "1", ""}, "are not three numbers"},
        {"hkl", {"1", "0", "0", "Zz1"}, "neither X,Y,Z nor an atom label"},
        {"centre", {"Zz1"}, "no atom labelled 'Zz1'"},
        {"centre", {""}, "name the atom to centre on"},
    };
    // Each case takes its own snapshot, so a case that changed something fails here instead of in
    // the case after it.
    for (const Case& c : cases) {
      const Snapshot before = Take();
      const QString choice = QString::fromLatin1(c.choice);
      // For "atoms" the helper fills the three labels. The other choices start from a fresh dialog
      // and switch its radio button below.
      auto dialog = choice == "atoms" ? PlaneDialogThrough(c.fields[0], c.fields[1], c.fields[2])
                                      : w->Part<SectionTools>()->MakePlaneDialog();
      if (choice == "hkl") {
        dialog->byIndices->setChecked(true);
        dialog->hEdit->setText(c.fields[0]);
        dialog->kEdit->setText(c.fields[1]);
        dialog->lEdit->setText(c.fields[2]);
        dialog->throughEdit->setText(c.fields[3]);
      } else if (choice == "centre") {
        dialog->centreOnAtom->setChecked(true);
        dialog->centreAtom->setEditText(c.fields[0]);
      }
      // A refusal leaves result() other than Accepted and puts the reason in the dialog's message
      // line. It shows no box, which the check on boxes below confirms.
      dialog->accept();
      QVERIFY2(dialog->result() != QDialog::Accepted, c.says);
      QVERIFY2(dialog->message->text().contains(c.says), qPrintable(dialog->message->text()));
      QVERIFY(w->boxes.isEmpty());
      CheckUnchanged(before);
    }
    // A plane that can be laid closes the dialog and turns the view.
    const Snapshot before = Take();
    // These three labels are accepted. The dialog must close with an empty message and the frame's
    // axes must change, so the refusals above are not a dialog that refuses everything.
    auto dialog = PlaneDialogThrough("C9", "C11", "C13");
    dialog->accept();
    QCOMPARE(dialog->result(), static_cast<int>(QDialog::Accepted));
    QVERIFY(dialog->message->text().isEmpty());
    QVERIFY(w->model().frame.axes != before.axes);
  }

  void planeThroughAtomsOnALine() {
    w->Load("awkward/line_and_Pr_P1.cif", true, true, true, false);
    const Snapshot before = Take();
    auto dialog = PlaneDialogThrough("C1", "C2", "C3");
    dialog->accept();
    QVERIFY(dialog->result() != QDialog::Accepted);
    // Three atoms on one line give no plane, and the dialog must say so in its own line.
    QVERIFY2(dialog->message->text().contains("lie on a line"), qPrintable(dialog->message->text()));
    CheckUnchanged(before);
  }

  void peakCountStaysInItsRange() {
    LoadRingWithMap();
    PeakListPanel* panel = w->Part<SectionTools>()->peakList;
    QSpinBox* count = panel->countBox;
    // With a minimum of at least 1, the texts "0" and "-3" cannot be kept as typed.
    QVERIFY(count->minimum() >= 1);
    // Each text replaces the selected 5 and Enter commits it. Whether the box rejects the text or
    // clamps it, the value must stay within minimum ... maximum.
    for (const char* typed : {"0", "-3", "1e12", "abc", "99999999999"}) {
      count->setValue(5);
      count->setFocus();
      count->selectAll();
      QTest::keyClicks(count, typed);
      QTest::keyClick(count, Qt::Key_Enter);
      QVERIFY2(count->value() >= count->minimum() && count->value() <= count->maximum(), typed);
    }
    const Snapshot before = Take();
    // A search with the count left by the last typed text must run without a box and change
    // neither the map nor the view.
    QTest::mouseClick(panel->findButton, Qt::LeftButton);
    QVERIFY(w->boxes.isEmpty());
    QVERIFY(panel->table->rowCount() <= 2 * count->maximum());
    CheckUnchanged(before);
  }

  void fromModelResolutionsAreRefused() {
    LoadRingWithMap();
    GridMapPanel* panel = w->gridMap;
    // For "abc" and "nan", the box is expected to quote the text as typed.
    const struct {
      const char* typed;
      const char* says;
    } cases[] = {
        {"0", "the resolution must be a positive number"},
        {"-0.8", "the resolution must be a positive number"},
        {"abc", "abc"},
        {"nan", "nan"},
        // Far too many reflections: refused with the figure, not attempted.
        {"0.01", "gives about"},
    };
    for (const auto& c : cases) {
      w->gridMap->showPanel();  // the dock takes its room first
      const Snapshot before = Take();
      panel->fromModelChoice->setChecked(true);
      TypeInto(panel->resolutionEdit, c.typed);
      QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
      CheckOneBox(c.says);
      CheckUnchanged(before);
      // After a refusal the Calculate button and the navigation bar are enabled again, so the
      // window is not left locked.
      QVERIFY(panel->calculateButton->isEnabled() && w->navigationBar()->isEnabled());
    }
  }

  void probeRadiiAndRadiusTablesAreRefused() {
    QTemporaryDir dir;
    // The name the file-dialog seam answers. It is pointed at a file already holding OldBytes, so
    // any write by a refused calculation shows in Slurp or in the file count.
    w->fileName = dir.filePath("psd.txt");
    WriteOld(w->fileName);
    PoreSizePanel* panel = w->psd;
    const struct {
      const char* structure;
      const char* probe;
      int table;  // 0 uff, 1 bondi
      const char* says;
    } cases[] = {
        {"porous/BPH_P1.cif", "-1", 0, "must lie in 0 ... 100 A"},
        {"porous/BPH_P1.cif", "60", 0, "is larger than the cell"},
        {"porous/BPH_P1.cif", "1e6", 0, "must lie in 0 ... 100 A"},
        {"porous/BPH_P1.cif", "abc", 0, "abc"},
        {"porous/BPH_P1.cif", "0", 1, "the bondi table has no radius for Be"},
        {"awkward/line_and_Pr_P1.cif", "0", 0, "the uff table has no radius for Pr"},
    };
    for (const auto& c : cases) {
      // Each case loads its structure again, so the table and probe of one case meet a freshly
      // loaded structure.
      w->Load(c.structure, true, true, true, false);
      w->psd->showPanel();  // the dock takes its room first
      const Snapshot before = Take();
      panel->spheresChoice->setChecked(true);
      panel->radiiBox->setCurrentIndex(c.table);
      TypeInto(panel->probeEdit, c.probe);
      panel->pointsEdit->setText("200");
      QTest::mouseClick(panel->calculateButton, Qt::LeftButton);
      CheckOneBox(c.says);
      CheckUnchanged(before);
      QCOMPARE(Slurp(w->fileName), OldBytes);
      // The folder still holds exactly one file, the old one, so no side file was left behind.
      QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
      // No cavity figure may be recorded by a refused calculation.
      QVERIFY(!w->session().figures.largestCavity);
    }
    // The table offers the two radius tables and no other.
    QCOMPARE(panel->radiiBox->count(), 2);
  }

  void contourStepsAreRefused() {
    LoadRingWithMap();
    ViewOptionsDialog* dialog = w->optionsDialog();
    // Zero, negative, non-numeric and infinite steps must all be refused.
    for (const char* step : {"0", "-1", "-0.5", "abc", "inf"}) {
      const Snapshot before = Take();
      // The look in force before Apply. The refused step must leave both the enabled flag and the
      // step as they were.
      const SectionLook look = w->session().settings.look;
      dialog->showDialog();
      dialog->lookBox->contoursCheck->setChecked(true);
      dialog->lookBox->stepEdit->setText(step);
      QTest::mouseClick(dialog->applyButton, Qt::LeftButton);
      // The box quotes the step exactly as typed, inside the "Contours:" prefix.
      CheckOneBox(QString("Contours: the step '%1'").arg(step));
      QCOMPARE(w->session().settings.look.figure.contours.enabled, look.figure.contours.enabled);
      QCOMPARE(w->session().settings.look.figure.contours.step, look.figure.contours.step);
      CheckUnchanged(before);
    }
  }

  void exportAndSaveMapIntoUnwritablePlaces() {
    LoadRingWithMap();
    QTemporaryDir dir;
    const QString folder = dir.filePath("folder");
    // Makes "folder" an existing directory, so that target is a folder and not a missing path.
    QVERIFY(QDir().mkpath(folder));
    const QString kept = folder + "/kept.png";
    WriteOld(kept);
    // The parent "missing" is never created, so a file inside it cannot be written.
    const QString missing = dir.filePath("missing") + "/section.out";
    // Runs the File menu's own enabling, so the export menu and Save Map As are judged as the user
    // would find them.
    w->aboutToShow("fileMenu");
    QVERIFY(w->menu("exportImageMenu")->isEnabled() && w->action("saveMapAsAction")->isEnabled());
    QAction* commands[] = {ExportAction("PNG (1x)"), ExportAction("PNG (4x)"), ExportAction("SVG"),
                           w->action("saveMapAsAction")};
    for (QAction* command : commands) {
      QVERIFY(command);
      // Three unwritable targets: a name under /proc, an existing directory, and a file in an
      // absent directory.
      for (const QString& bad : {QString("/proc/zelka.out"), folder, missing}) {
        const Snapshot before = Take();
        w->fileName = bad;
        // Cleared so that each trigger must ask for exactly one save dialog.
        w->requests.clear();
        command->trigger();
        QCOMPARE(w->requests.size(), 1);
        QVERIFY(w->requests[0].save);
        // The box names the path that was refused.
        CheckOneBox(bad);
        QCOMPARE(Slurp(kept), OldBytes);
        CheckUnchanged(before);
      }
    }
    // After all twelve attempts (four commands, three targets), only kept.png is in the folder,
    // and neither the missing folder nor the /proc file exists.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QVERIFY(!QFile::exists(dir.filePath("missing")));
    QVERIFY(!QFile::exists("/proc/zelka.out"));
  }
};

}  // namespace zelka

QTEST_MAIN(zelka::HostileWindowTest)
#include "hostile_window_test.moc"
