/// @file
/// @brief A line chart (one series of points against a value axis) written as
/// an SVG document, for plots the command line draws without a toolkit.
#pragma once

#include <string>
#include <vector>

namespace zelka {

struct LineChart {
  std::string title;
  std::string xTitle;
  std::string yTitle;
  std::vector<double> x;  ///< ascending
  std::vector<double> y;  ///< one per x
};

/// The chart as a standalone SVG document of width x height pixels: the title
/// above, both axes from 0 (or the least value below 0) with round ticks and
/// their titles, light grid lines, and the points joined by a line and marked.
/// Values that are not finite are left out.
std::string LineChartSvg(const LineChart& chart, int width = 640, int height = 420);

}  // namespace zelka
