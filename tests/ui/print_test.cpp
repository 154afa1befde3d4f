// File > Print of the real window: the section's figure printed into a PDF
// (the printer without its dialog), and a printer that cannot start refused
// with its reason.
#include <QAction>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/print_command.h"

using namespace zelka;

class PrintTest : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> form;

 private slots:
  void init() {
    SetMessageHandler([](MessageKind, const QString&) { return false; });
    form = std::make_unique<MainWindow>(
        QStringList{QStringLiteral(ZELKA_TEST_DATA "/ntd106c_P-1/P-1.cif"),
                    QStringLiteral("--plane-atoms"), QStringLiteral("C9,C11,C13")});
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }
  void cleanup() {
    form.reset();
    SetMessageHandler({});
  }

  void printActionUnderFileWithCtrlP() {
    auto* print = form->findChild<QAction*>(QStringLiteral("printAction"));
    QVERIFY(print);
    QCOMPARE(print->shortcut(), QKeySequence(QKeySequence::Print));
    QCOMPARE(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
  }

  void sectionPrintedIntoPdf() {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("section.pdf"));
    const Status printed = PrintSection(printer, form->sectionSnapshot());
    QVERIFY2(printed.ok(), printed.reason().c_str());
    QFile pdf(dir.filePath("section.pdf"));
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
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("missing/section.pdf"));
    const Status printed = PrintSection(printer, form->sectionSnapshot());
    QVERIFY(!printed.ok());
    QVERIFY2(printed.reason().find("missing/section.pdf") != std::string::npos,
             printed.reason().c_str());
  }
};

QTEST_MAIN(PrintTest)
#include "print_test.moc"
