#include "files/radii_file.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "model/element_symbol.h"

namespace zelka {

Result<std::vector<std::pair<std::string, double>>> ReadRadiiFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return FileFailure(path, 0, "cannot open the radii file");
  std::vector<std::pair<std::string, double>> list;
  std::string line;
  long number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string name, value;
    if (!(words >> name) || name[0] == '#' || name[0] == '!') continue;
    if (!(words >> value)) continue;
    const std::string element = ElementSymbol(name, "");
    if (element.empty() || element.size() != name.size())
      return FileFailure(path, number, "'" + name + "' is not an element symbol");
    double r = 0;  // from_chars reads a decimal point whatever the locale
    const auto read = std::from_chars(value.data(), value.data() + value.size(), r);
    if (read.ec != std::errc() || read.ptr != value.data() + value.size() || !std::isfinite(r) ||
        r <= 0 || r > 20)
      return FileFailure(path, number, "the radius of " + name + " must be a number in (0, 20] A, not '" +
                                           value + "'");
    bool seen = false;
    for (const auto& entry : list) seen = seen || entry.first == element;
    if (!seen) list.emplace_back(element, r);
  }
  if (list.empty()) return FileFailure(path, 0, "the radii file lists no radius");
  return list;
}

}  // namespace zelka
