/*
 * Writes a grid map as a CCP4 map file through gemmi. SpaceGroupForMap finds the space group from
 * a Hermann-Mauguin name, or else from a Hall symbol. WriteCcp4Map fills a gemmi grid and header
 * and writes both in host byte order. WriteCcp4MapFile writes the file through WriteFileSafely.
 */
#include "files/ccp4_map_writer.h"

#include <gemmi/ccp4.hpp>  // for Ccp4, the header layout and statistics
#include <gemmi/symmetry.hpp>

#include <stdexcept>

#include "files/safe_file.h"

namespace zelka {
namespace {

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

const gemmi::SpaceGroup* SpaceGroupForMap(const std::string& hmText, const std::string& hallText) {
  const std::string hm = Trimmed(hmText);
  if (!hm.empty()) {
    if (const gemmi::SpaceGroup* sg = gemmi::find_spacegroup_by_name(hm)) return sg;
  }
  std::string hall = Trimmed(hallText);
  // A leading Hall or HALL is dropped only when text follows it, so "HALL -P 1" becomes "-P 1".
  if (hall.size() > 4 && (hall.compare(0, 4, "Hall") == 0 || hall.compare(0, 4, "HALL") == 0))
    hall = Trimmed(hall.substr(4));
  if (hall.empty()) return nullptr;
  // symops_from_hall throws on a symbol it cannot parse, which yields nullptr just as an unknown
  // group does.
  try {
    return gemmi::find_spacegroup_by_ops(gemmi::symops_from_hall(hall.c_str()));
  } catch (const std::exception&) {
    return nullptr;
  }
}

bool WriteCcp4Map(const Ccp4MapContent& map, std::ostream& out) {
  const PeriodicGrid& g = map.grid;
  if (g.empty()) return false;
  gemmi::Ccp4<float> ccp4;
  // P 1 written out, so that the file lists its one operation.
  ccp4.grid.spacegroup =
      map.spaceGroup != nullptr ? map.spaceGroup : gemmi::find_spacegroup_by_name("P 1");
  ccp4.grid.unit_cell.set(map.cell[0], map.cell[1], map.cell[2], map.cell[3], map.cell[4],
                          map.cell[5]);
  // Without the check of grid factors: the map's grid need not suit the
  // symmetry for the file to describe it.
  ccp4.grid.set_size_without_checking(g.nx, g.ny, g.nz);
  float* data = ccp4.grid.data.data();
  // Copied with x fastest, then y, then z, the order in which gemmi's grid stores its data.
  for (int z = 0; z < g.nz; ++z)
    for (int y = 0; y < g.ny; ++y)
      for (int x = 0; x < g.nx; ++x) *data++ = g.At(x, y, z);
  try {
    // Mode 2, 32-bit floats, with the statistics worked out from the data; a throw is reported as
    // a failed write.
    ccp4.update_ccp4_header(2, true);
  } catch (const std::exception&) {
    return false;
  }
  ccp4.set_header_str(57, "written by Zelka");
  out.write(reinterpret_cast<const char*>(ccp4.ccp4_header.data()),
            static_cast<std::streamsize>(ccp4.ccp4_header.size() * sizeof(std::int32_t)));
  out.write(reinterpret_cast<const char*>(ccp4.grid.data.data()),
            static_cast<std::streamsize>(ccp4.grid.data.size() * sizeof(float)));
  return static_cast<bool>(out);
}

Status WriteCcp4MapFile(const Ccp4MapContent& map, const std::string& path) {
  if (map.grid.empty()) return Failure{path + ": no grid map has been calculated"};
  std::string error;
  const auto write = [&](std::ostream& out) { return WriteCcp4Map(map, out); };
  if (!WriteFileSafely(path, write, &error)) {
    // An empty path gets its own message, since putting it in front of the error would name
    // nothing.
    if (path.empty()) return Failure{"no file name given for the map"};
    // The path goes in front unless the error already names it, so "denied" becomes "map.ccp4:
    // denied".
    if (error.find(path) == std::string::npos) error = path + ": " + error;
    return Failure{error};
  }
  return {};
}

}  // namespace zelka
