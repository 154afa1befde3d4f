#include "files/grd_writer.h"

#include "files/c_format.h"
#include "files/safe_file.h"

namespace {

/// The grid holds every section it claims, each of gridNx * gridNy values.
bool HasCompleteGrid(const MapModel& model) {
  if (!model.hasMapGrid || model.gridNx <= 0 || model.gridNy <= 0 || model.gridNz <= 0)
    return false;
  if (model.gridSections.size() < static_cast<std::size_t>(model.gridNz)) return false;
  const std::size_t sectionSize =
      static_cast<std::size_t>(model.gridNx) * static_cast<std::size_t>(model.gridNy);
  for (int z = 0; z < model.gridNz; ++z)
    if (model.gridSections[static_cast<std::size_t>(z)].size() < sectionSize) return false;
  return true;
}

}  // namespace

bool WriteGrd(const MapModel& model, std::ostream& out) {
  if (!HasCompleteGrid(model)) return false;
  const std::array<float, 6>& cell = model.cell;
  // Every second point along each axis: exactly the halved dimensions.
  const int nx = model.gridNx / 2, ny = model.gridNy / 2, nz = model.gridNz / 2;
  out << "Grid MAP \r\n";
  PrintC(out, "% 10.5f % 10.5f % 10.5f % 10.5f % 10.5f % 10.5f\r\n", cell[0], cell[1], cell[2],
         cell[3], cell[4], cell[5]);
  PrintC(out, "% 4d % 4d % 4d\r\n", nx, ny, nz);
  for (int ix = 0; ix < nx; ++ix) {
    for (int iy = 0; iy < ny; ++iy) {
      for (int iz = 0; iz < nz; ++iz)
        PrintC(out, "% .5g\r\n", model.GridValue(2 * ix, 2 * iy, 2 * iz));
      if (!out) return false;
    }
  }
  return static_cast<bool>(out);
}

int WriteGrdFile(const MapModel& model, const std::string& fileName, std::string* error) {
  if (!HasCompleteGrid(model)) {
    if (error != nullptr) *error = "no grid map has been calculated";
    return 0;
  }
  const auto write = [&](std::ostream& out) { return WriteGrd(model, out); };
  return WriteFileSafely(fileName, write, error) ? 1 : 0;
}
