#include "files/line_chart_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zelka {

namespace {

// A round step (1, 2 or 5 times a power of ten) that gives about five ticks.
double TickStep(double span) {
  if (!(span > 0)) return 1;
  const double raw = span / 5;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (raw <= m * power) return m * power;
  return 10 * power;
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", std::fabs(v) < 1e-12 ? 0.0 : v);
  return text;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// The axis from its least to its greatest value, widened to round ticks.
struct Axis {
  double low = 0, high = 1, step = 1;
};

Axis AxisFor(double least, double greatest) {
  Axis axis;
  axis.low = std::min(0.0, least);
  axis.high = std::max(greatest, axis.low);
  if (axis.high - axis.low <= 0) axis.high = axis.low + 1;
  axis.step = TickStep(axis.high - axis.low);
  axis.low = std::floor(axis.low / axis.step) * axis.step;
  axis.high = std::ceil(axis.high / axis.step) * axis.step;
  return axis;
}

}  // namespace

std::string LineChartSvg(const LineChart& chart, int width, int height) {
  std::vector<std::pair<double, double>> points;
  for (std::size_t i = 0; i < chart.x.size() && i < chart.y.size(); ++i)
    if (std::isfinite(chart.x[i]) && std::isfinite(chart.y[i])) points.emplace_back(chart.x[i], chart.y[i]);
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  for (const auto& [x, y] : points) {
    xMin = std::min(xMin, x);
    xMax = std::max(xMax, x);
    yMin = std::min(yMin, y);
    yMax = std::max(yMax, y);
  }
  const Axis ax = AxisFor(xMin, xMax), ay = AxisFor(yMin, yMax);
  const double left = 70, right = width - 20.0, top = 40, bottom = height - 55.0;
  auto px = [&](double x) { return left + (x - ax.low) / (ax.high - ax.low) * (right - left); };
  auto py = [&](double y) { return bottom - (y - ay.low) / (ay.high - ay.low) * (bottom - top); };

  std::string svg;
  char line[512];
  std::snprintf(line, sizeof line,
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"12\">\n"
                "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
                width, height, width, height);
  svg += line;
  svg += "<text x=\"" + Number(width / 2.0) + "\" y=\"22\" text-anchor=\"middle\" font-size=\"14\">" +
         Escaped(chart.title) + "</text>\n";
  // Grid lines and tick labels.
  svg += "<g stroke=\"#dddddd\" stroke-width=\"1\">\n";
  for (double x = ax.low; x <= ax.high + ax.step / 2; x += ax.step)
    svg += "<line x1=\"" + Number(px(x)) + "\" y1=\"" + Number(top) + "\" x2=\"" + Number(px(x)) +
           "\" y2=\"" + Number(bottom) + "\"/>\n";
  for (double y = ay.low; y <= ay.high + ay.step / 2; y += ay.step)
    svg += "<line x1=\"" + Number(left) + "\" y1=\"" + Number(py(y)) + "\" x2=\"" + Number(right) +
           "\" y2=\"" + Number(py(y)) + "\"/>\n";
  svg += "</g>\n<g fill=\"black\">\n";
  for (double x = ax.low; x <= ax.high + ax.step / 2; x += ax.step)
    svg += "<text x=\"" + Number(px(x)) + "\" y=\"" + Number(bottom + 16) +
           "\" text-anchor=\"middle\">" + Number(x) + "</text>\n";
  for (double y = ay.low; y <= ay.high + ay.step / 2; y += ay.step)
    svg += "<text x=\"" + Number(left - 6) + "\" y=\"" + Number(py(y) + 4) +
           "\" text-anchor=\"end\">" + Number(y) + "</text>\n";
  svg += "</g>\n";
  // Axes and their titles.
  svg += "<path d=\"M " + Number(left) + " " + Number(top) + " L " + Number(left) + " " +
         Number(bottom) + " L " + Number(right) + " " + Number(bottom) +
         "\" fill=\"none\" stroke=\"black\" stroke-width=\"1\"/>\n";
  svg += "<text x=\"" + Number((left + right) / 2) + "\" y=\"" + Number(height - 14.0) +
         "\" text-anchor=\"middle\">" + Escaped(chart.xTitle) + "</text>\n";
  svg += "<text transform=\"translate(18 " + Number((top + bottom) / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">" + Escaped(chart.yTitle) + "</text>\n";
  // The series.
  if (!points.empty()) {
    svg += "<polyline fill=\"none\" stroke=\"#2060c0\" stroke-width=\"2\" points=\"";
    for (const auto& [x, y] : points) svg += Number(px(x)) + "," + Number(py(y)) + " ";
    svg += "\"/>\n<g fill=\"#2060c0\">\n";
    for (const auto& [x, y] : points)
      svg += "<circle cx=\"" + Number(px(x)) + "\" cy=\"" + Number(py(y)) + "\" r=\"2.5\"/>\n";
    svg += "</g>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace zelka
