/// @file
/// @brief The pore-size distribution of a finished run as a plot.
#pragma once

#include <QString>

#include "calc/pore_size.h"

class QLineSeries;
class QWidget;

namespace zelka {


/// "Porosity 12.34 %, largest sphere on a grid point 5.67 A" for a finished run.
QString PoreSizeSummary(const PoreSizeResult& run);

/// A chart view of `series`, volume % against a diameter in A titled
/// `xTitle`: x from 0 to `xMax`, y from 0 to a tenth above `top` (the
/// series' largest value; 0 gives 0 ... 1). The view takes the series.
QWidget* MakeVolumeChartView(QLineSeries* series, const QString& title, const QString& xTitle,
                             double xMax, double top, QWidget* parent);

/// A chart view of volume % against sphere diameter (A) for the run's
/// classes, titled with PoreSizeSummary.
QWidget* MakePoreSizeChart(const PoreSizeResult& run, QWidget* parent = nullptr);

}  // namespace zelka
