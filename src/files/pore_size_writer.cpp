#include "files/pore_size_writer.h"

#include <ostream>

#include "files/c_format.h"
#include "files/safe_file.h"

namespace zelka {

std::string PoreSizeTableText(const PoreSizeTable& table) {
  std::string text = "    D [A]   Volume %\r\n";
  for (int k = 0; k < PoreSizeClasses; ++k) {
    const auto row = static_cast<std::size_t>(k);
    text += FormatC("% 10.5f% 10.5f\r\n", table.diameter[row], table.volumePercent[row]);
  }
  text += FormatC("Porosity: % 6.5f %%\r\n", table.porosity);
  return text;
}

std::string PoreSizeDataText(const PoreSizeData& data) {
  std::string text = "# Zelka pore-size distribution\n";
  for (const std::string& note : data.notes) {
    std::string line = note;
    for (char& c : line)
      if (c == '\n' || c == '\r') c = ' ';
    text += "# " + line + "\n";
  }
  text += FormatC("# seed: %u\n", data.seed);
  text += FormatC("# porosity: %.5f %%\n", data.porosity);
  text += FormatC("# largest sphere diameter: %.4f A\n", data.largestSphere);
  if (data.largestCavity) text += FormatC("# largest cavity diameter: %.4f A\n", *data.largestCavity);
  text += FormatC("# bin width: %.4g A\n", data.binWidth);
  text += "# diameter_from_A\tdiameter_to_A\tvolume_percent\n";
  for (std::size_t k = 0; k < data.volumePercent.size(); ++k) {
    const double from = data.binWidth * static_cast<double>(k);
    text += FormatC("%.4f\t%.4f\t%.5f\n", from, from + data.binWidth, data.volumePercent[k]);
  }
  return text;
}

Status WritePoreSizeTable(const PoreSizeTable& table, const std::string& fileName) {
  const std::string text = PoreSizeTableText(table);
  return SaveFile(fileName, [&text](std::ostream& out) {
    return static_cast<bool>(out.write(text.data(), static_cast<std::streamsize>(text.size())));
  });
}

}  // namespace zelka
