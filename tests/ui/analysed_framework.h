/// @file
/// @brief PoreBlazer's BHP framework opened in the window (whole, by the
/// data choice) and analysed in its Pores dock with the dock's defaults.
#pragma once

#include <QPushButton>
#include <QTest>
#include <memory>

#include "panel_test_support.h"
#include "ui/pore_analysis_panel.h"

namespace zelka {

inline const QString AnalysedFramework =
    QStringLiteral(ZELKA_TEST_DATA "/poreblazer/BHP/BPH_P1.cif");

/// The window with the framework shown and its pore analysis done; `panel`
/// is the Pores dock. The reader's note (the atoms carry no U) is dropped.
inline void OpenAnalysedFramework(std::unique_ptr<PanelWindow>& w, PoreAnalysisPanel*& panel) {
  w = std::make_unique<PanelWindow>(QStringList{AnalysedFramework});
  QVERIFY(QTest::qWaitForWindowExposed(w->form.get()));
  QTest::mouseClick(w->dataChoice()->loadButton, Qt::LeftButton);
  w->boxes.clear();
  panel = w->Part<PoreAnalysisPanel>(QStringLiteral("poreAnalysisDock"));
  QVERIFY(w->trigger("poreAnalysisAction"));
  QVERIFY(panel->isVisible());
  QCOMPARE(panel->probeEdit->text(), QString("1.657"));  // N2
  QTest::mouseClick(panel->analyseButton, Qt::LeftButton);
  QVERIFY2(w->boxes.isEmpty(), qPrintable(w->Texts().join('\n')));
  QVERIFY(panel->result() && *panel->result());
}

}  // namespace zelka
