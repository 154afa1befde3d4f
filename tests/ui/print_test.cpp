// File > Print of the real window: the section's figure printed into a PDF
// (the print dialog answered with "Print to File (PDF)"), and a printer that
// cannot start refused with its reason.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "panel_test_support.h"

using namespace zelka;

class PrintTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PanelWindow> w;

  // File > Print..., with the print dialog answered as a user who picks
  // printing to the PDF file `path` and presses Print; false when no print
  // dialog came.
  bool PrintTo(const QString& path) {
    auto answered = std::make_shared<bool>(false);
    QTimer::singleShot(0, [answered, path] {
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      // The file printer is the last entry of the printer list, after any
      // printers the system has.
      auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
      auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
      if (!printers || !file) {
        dialog->reject();
        return;
      }
      printers->setCurrentIndex(printers->count() - 1);
      file->setText(path);
      *answered = true;
      dialog->accept();
    });
    return w->trigger("printAction") && *answered;
  }

 private slots:
  void init() {
    w = std::make_unique<PanelWindow>(
        QStringList{QStringLiteral(ZELKA_TEST_DATA "/ntd106c_P-1/P-1.cif"),
                    QStringLiteral("--plane-atoms"), QStringLiteral("C9,C11,C13")});
    QVERIFY(QTest::qWaitForWindowExposed(w->form.get()));
    w->boxes.clear();
  }
  void cleanup() { w.reset(); }

  void printActionUnderFileWithCtrlP() {
    QAction* print = w->action("printAction");
    QVERIFY(w->menu("fileMenu")->actions().contains(print));
    QCOMPARE(print->shortcut(), QKeySequence(QKeySequence::Print));
    QCOMPARE(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
  }

  void sectionPrintedIntoPdf() {
    QTemporaryDir dir;
    const QString path = dir.filePath("section.pdf");
    QVERIFY2(PrintTo(path), "no print dialog to answer");
    QVERIFY2(w->boxes.isEmpty(), qPrintable(w->Texts().join('\n')));
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    // One page with the contoured map, atoms and labels drawn as vectors:
    // far more than an empty page.
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 1);
    QVERIFY2(bytes.size() > 20000, QByteArray::number(bytes.size()));
  }

  void printerThatCannotStartIsRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/section.pdf");
    QVERIFY2(PrintTo(path), "no print dialog to answer");
    QVERIFY(!QFile::exists(path));
    // The error box names the file that could not be written.
    QCOMPARE(w->boxes.size(), 1);
    QCOMPARE(w->boxes[0].kind, MessageKind::Error);
    QVERIFY2(w->boxes[0].text.contains("missing/section.pdf"), qPrintable(w->boxes[0].text));
  }
};

QTEST_MAIN(PrintTest)
#include "print_test.moc"
