#include "calc/cell_spheres.h"
#include "calc/cell_metric.h"

#include <cmath>

namespace zelka {

std::optional<double> SphereRadii::Of(const std::string& element) const {
  if (listed.empty()) return AtomicRadius(element, table);
  for (const auto& [symbol, radius] : listed)
    if (symbol == element) return radius;
  return std::nullopt;
}

std::string SphereRadii::Name() const {
  return listed.empty() ? std::string(RadiusTableName(table)) : listName;
}

Result<std::vector<CellSphere>> ExpandCellSpheres(const AtomStructure& s, const SphereRadii& radii) {
  const Mat3d M = OrthogonalisationMatrix(s.cell);
  std::vector<CellSphere> spheres;
  for (const StructureSite& site : s.sites) {
    const std::optional<double> r = radii.Of(site.element);
    if (!r)
      return Failure{"atom " + site.label + ": " +
                     (radii.listed.empty() ? "the " + radii.Name() + " table has"
                                           : "the radii " + radii.Name() + " have") +
                     " no radius for " + site.element};
    const std::size_t first = spheres.size();
    for (const SymmetryOperation& op : s.operations) {
      Vec3d x;
      for (int e = 0; e < 3; ++e) {
        x[e] = op.translation[e];
        for (int k = 0; k < 3; ++k) x[e] += op.rotation[e][k] * site.position[k];
        x[e] -= std::floor(x[e]);
        if (x[e] >= 1) x[e] = 0;  // -1e-17 wraps to 1.0 in floating point
      }
      bool seen = false;
      for (std::size_t b = first; b < spheres.size() && !seen; ++b) {
        Vec3d d, c{};
        for (int e = 0; e < 3; ++e) {
          d[e] = x[e] - spheres[b].fraction[e];
          d[e] -= std::round(d[e]);
        }
        for (int i = 0; i < 3; ++i)
          for (int k = 0; k < 3; ++k) c[i] += M[i][k] * d[k];
        seen = c[0] * c[0] + c[1] * c[1] + c[2] * c[2] < 1e-4;
      }
      if (!seen) spheres.push_back({x, *r, site.element});
    }
  }
  return spheres;
}

}  // namespace zelka
