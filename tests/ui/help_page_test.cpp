// F1 on the real window: the help page lists every command that has a key
// with that key, the navigation keys, the mouse and every panel.
#include <QAction>
#include <QDialog>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <memory>

#include "panel_test_support.h"

using namespace zelka;

class HelpPageTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;

  QString PageText() {
    auto* page = w->form->findChild<QDialog*>(QStringLiteral("helpPage"));
    if (!page || !page->isVisible()) return {};
    return page->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"))->toPlainText();
  }

 private slots:
  void init() {
    w = std::make_unique<PanelWindow>(
        QStringList{QStringLiteral(ZELKA_TEST_DATA "/ntd106c_P-1/P-1.cif"),
                    QStringLiteral("--plane-atoms"), QStringLiteral("C9,C11,C13")});
    QVERIFY(QTest::qWaitForWindowExposed(w->form.get()));
    w->form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->form.get()));
  }
  void cleanup() { w.reset(); }

  void f1OpensThePageWithEveryKeyedCommand() {
    QTest::keyClick(w->form.get(), Qt::Key_F1);
    const QString text = PageText();
    QVERIFY2(!text.isEmpty(), "F1 shows no help page");
    QVERIFY(text.contains("Zelka " ZELKA_VERSION));
    // The tables read as text give each cell a line: the command, then its key.
    const QStringList lines = text.split('\n');
    int keyed = 0;
    for (const QAction* action : w->form->findChildren<QAction*>()) {
      if (action->shortcut().isEmpty()) continue;
      ++keyed;
      const QString caption = action->text().remove('&').simplified();
      const QString key = action->shortcut().toString(QKeySequence::NativeText);
      bool found = false;
      for (int i = 0; i + 1 < lines.size(); ++i) {
        const QString command = lines[i].simplified();
        found = found || ((command == caption || command.endsWith("> " + caption)) &&
                          lines[i + 1].contains(key));
      }
      QVERIFY2(found, qPrintable(caption + " with " + key + " is not on the help page"));
    }
    QVERIFY(keyed >= 10);  // the window's keyed commands were found at all
    for (const char* command : {"Undo", "Print...", "Measure", "Plane...", "Peaks", "PSD"})
      QVERIFY2(text.contains(command), command);
    // The buttons' keys and the keys and mouse actions of the section.
    for (const QToolButton* button : w->form->findChildren<QToolButton*>()) {
      static const QRegularExpression key(QStringLiteral("\\(([^()]+)\\)$"));
      const QRegularExpressionMatch match = key.match(button->toolTip());
      if (match.hasMatch()) QVERIFY2(text.contains(match.captured(1)), qPrintable(button->toolTip()));
    }
    for (const char* word : {"Space", "1 ... 9", "Double-click", "Right click", "Wheel",
                             "Zoom box", "grid spacing", "pixel block"})
      QVERIFY2(text.contains(word), word);
    // Every panel by its title.
    for (const QDockWidget* dock : w->form->findChildren<QDockWidget*>())
      QVERIFY2(text.contains(dock->windowTitle()), qPrintable(dock->windowTitle()));
  }

  void everyOptionHasATipWithItsUnit() {
    QList<QWidget*> places = {w->form->findChild<QWidget*>(QStringLiteral("viewOptionsDialog"))};
    for (QDockWidget* dock : w->form->findChildren<QDockWidget*>()) places << dock;
    int fields = 0;
    for (QWidget* place : places) {
      QVERIFY(place);
      for (QWidget* field : place->findChildren<QWidget*>()) {
        const bool number = qobject_cast<QLineEdit*>(field) || qobject_cast<QAbstractSpinBox*>(field);
        const bool choice = qobject_cast<QComboBox*>(field) || qobject_cast<QCheckBox*>(field) ||
                            qobject_cast<QRadioButton*>(field);
        // The spin box's own line edit is covered by the box.
        if (!(number || choice) || qobject_cast<QAbstractSpinBox*>(field->parentWidget())) continue;
        ++fields;
        const QString tip = field->toolTip();
        QVERIFY2(!tip.isEmpty(), qPrintable(place->objectName() + "/" + field->objectName()));
        // Numbers name their unit in brackets at the end.
        if (number && field->objectName() != "nameEdit" && field->objectName() != "elementEdit")
          QVERIFY2(tip.endsWith(']') && tip.contains('['),
                   qPrintable(field->objectName() + ": " + tip));
      }
    }
    QVERIFY(fields > 30);
    // One word per concept: the pixel block and the grid spacing.
    QVERIFY(w->form->findChild<QWidget*>(QStringLiteral("pixelBlockEdit"))->toolTip().startsWith("Pixel block"));
    for (QLabel* label : w->form->findChildren<QLabel*>()) {
      QVERIFY2(label->text() != "Grid" && !label->text().startsWith("Grid ["), qPrintable(label->text()));
    }
  }

  void pageFollowsTheWindow() {
    // A command added later is on the page the next time it opens.
    auto* extra = new QAction(QStringLiteral("Extra Command"), w->form.get());
    extra->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_J));
    w->form->addAction(extra);
    w->action("helpAction")->trigger();
    QVERIFY(PageText().contains("Extra Command"));
    QVERIFY(PageText().contains(extra->shortcut().toString(QKeySequence::NativeText)));
  }
};

QTEST_MAIN(HelpPageTest)
#include "help_page_test.moc"
