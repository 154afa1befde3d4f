#include "ui/pore_size_chart.h"

#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <cmath>

namespace zelka {

QString PoreSizeSummary(const PoreSizeResult& run) {
  // The sphere centred on a grid point; the largest cavity of the status line
  // is refined between the grid points and so a little larger.
  return QStringLiteral("Porosity %1 %, largest sphere on a grid point %2 A")
      .arg(run.porosity, 0, 'f', 2)
      .arg(run.LargestSphereDiameter(), 0, 'f', 2);
}

QWidget* MakeVolumeChartView(QLineSeries* series, const QString& title, const QString& xTitle,
                             double xMax, double top, QWidget* parent) {
  auto* chart = new QChart;
  chart->addSeries(series);
  chart->setTitle(title);
  chart->legend()->hide();
  auto* x = new QValueAxis;
  x->setTitleText(xTitle);
  x->setRange(0, xMax);
  auto* y = new QValueAxis;
  y->setTitleText(QStringLiteral("Volume %"));
  y->setRange(0, top > 0 ? top * 1.1 : 1);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
  auto* view = new QChartView(chart, parent);
  view->setRenderHint(QPainter::Antialiasing);
  return view;
}

QWidget* MakePoreSizeChart(const PoreSizeResult& run, QWidget* parent) {
  // The classes of the result file: diameter radius * k * 0.04 for k up to
  // 50, where the largest sphere ends.
  const double radius = std::sqrt(static_cast<double>(run.maxRadiusSq));
  auto* series = new QLineSeries;
  series->setName(QStringLiteral("Volume %"));
  double top = 0;
  for (int k = 0; k <= 50; ++k) {
    const double share = run.total > 0 ? 100.0 * run.histogram[static_cast<std::size_t>(k)] /
                                             static_cast<double>(run.total)
                                       : 0.0;
    series->append(radius * k * 0.04, share);
    top = std::max(top, share);
  }
  QWidget* view = MakeVolumeChartView(series, PoreSizeSummary(run), QStringLiteral("Diameter (A)"),
                                      std::max(2 * radius, 0.1), top, parent);
  view->setObjectName(QStringLiteral("PoreSizeChart"));
  view->setMinimumSize(420, 300);
  return view;
}

}  // namespace zelka
