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

Status WritePoreSizeTable(const PoreSizeTable& table, const std::string& fileName) {
  const std::string text = PoreSizeTableText(table);
  return SaveFile(fileName, [&text](std::ostream& out) {
    return static_cast<bool>(out.write(text.data(), static_cast<std::streamsize>(text.size())));
  });
}

}  // namespace zelka
