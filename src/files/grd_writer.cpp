#include "files/grd_writer.h"

#include "files/c_format.h"
#include "files/safe_file.h"

namespace zelka {

namespace {}  // namespace

bool WriteGrd(const GridMap& grid, const CellConstants& cell, std::ostream& out) {
  if (!grid.HoldsMap()) return false;
  // Every second point along each axis: exactly the halved dimensions.
  const int nx = grid.nx / 2, ny = grid.ny / 2, nz = grid.nz / 2;
  out << "Grid MAP \r\n";
  PrintC(out, "% 10.5f % 10.5f % 10.5f % 10.5f % 10.5f % 10.5f\r\n", cell[0], cell[1], cell[2],
         cell[3], cell[4], cell[5]);
  PrintC(out, "% 4d % 4d % 4d\r\n", nx, ny, nz);
  for (int ix = 0; ix < nx; ++ix) {
    for (int iy = 0; iy < ny; ++iy) {
      for (int iz = 0; iz < nz; ++iz) PrintC(out, "% .5g\r\n", grid.At(2 * ix, 2 * iy, 2 * iz));
      if (!out) return false;
    }
  }
  return static_cast<bool>(out);
}

Status WriteGrdFile(const GridMap& grid, const CellConstants& cell, const std::string& fileName) {
  if (!grid.HoldsMap()) return Failure{NamingPath(fileName, "no grid map has been calculated")};
  return SaveFile(fileName, [&](std::ostream& out) { return WriteGrd(grid, cell, out); });
}

}  // namespace zelka
