#include "view/plane_request.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "calc/model_crystal.h"
#include "calc/molecule_plane.h"
#include "calc/plane_geometry.h"
#include "view/section_plane.h"

namespace zelka {

namespace {

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = text.find(',', from);
    parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return parts;
}

// One number with blanks around it. from_chars, not strtod: the window runs in
// the user's locale, where strtod would stop at the point of "0.5".
bool ReadNumber(std::string_view text, double& value) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return false;
  }
  const char* end = text.data() + text.size();
  const auto read = std::from_chars(text.data(), end, value);
  return read.ec == std::errc() && read.ptr == end && std::isfinite(value);
}

Vec3f ToFloat(const Vec3d& v) {
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

}  // namespace

bool ReadTriple(const std::string& text, Vec3d& value) {
  const std::vector<std::string> parts = SplitCommas(text);
  if (parts.size() != 3) return false;
  Vec3d v;
  for (int i = 0; i < 3; ++i) {
    if (!ReadNumber(parts[i], v[i])) return false;
  }
  value = v;
  return true;
}

Result<std::vector<PlaneAtom>> ApplyPlaneRequest(const PlaneRequest& request, MapModel& model,
                                                 const AtomList& atoms) {
  if (!request.through.empty() && !request.byIndices) {
    return Failure{"a point to pass through goes with Miller indices"};
  }
  if (!request.atoms.empty() && request.byIndices) {
    return Failure{"a plane through atoms and one by indices exclude each other"};
  }
  if (request.molecule && (!request.atoms.empty() || request.byIndices)) {
    return Failure{"the molecule's plane excludes a plane through atoms or by indices"};
  }
  if (!request.atoms.empty() && request.atoms.size() != 3) {
    return Failure{"a plane through atoms needs three labels"};
  }
  if (!model.crystal.cellIsValid()) return Failure{"no usable cell is loaded"};
  Vec3d sites[3];
  auto position = [&](const std::string& label, Vec3d& p) {
    const int i = FindSite(atoms, label);
    if (i < 0) return false;
    p = {atoms.sites[i].x, atoms.sites[i].y, atoms.sites[i].z};
    return true;
  };
  for (std::size_t k = 0; k < request.atoms.size(); ++k) {
    if (!position(request.atoms[k], sites[k])) {
      return Failure{"no atom labelled '" + request.atoms[k] + "' in the structure"};
    }
  }
  Vec3d centre{};
  if (!request.centre.empty() && !position(request.centre, centre)) {
    return Failure{"no atom labelled '" + request.centre + "' in the structure"};
  }
  const Vec3f& cursor = model.frame.cursorPoint;
  Vec3d through{cursor[0], cursor[1], cursor[2]};
  if (!request.through.empty() && !ReadTriple(request.through, through) &&
      !position(request.through, through)) {
    return Failure{"'" + request.through + "' is neither X,Y,Z nor an atom label"};
  }

  const Lattice lattice = LatticeOf(model);
  std::vector<PlaneAtom> placed;
  if (request.molecule) {
    const auto plane = MoleculePlane(lattice, SymOpsOf(model), atoms);
    if (!plane.ok()) return Failure{plane.reason()};
    ShowPlane(model, *plane);
  }
  if (!request.atoms.empty()) {
    const auto plane =
        PlaneThroughSites(lattice, SymOpsOf(model), {sites[0], sites[1], sites[2]});
    if (!plane.ok()) return plane.failure();
    ShowPlane(model, *plane);
    for (int k = 0; k < 3; ++k) placed.push_back({request.atoms[k], ToFloat(plane->atoms[k])});
  }
  if (request.byIndices) {
    const Vec3d x{model.frame.axes[0][0], model.frame.axes[0][1], model.frame.axes[0][2]};
    const auto plane = PlaneFromIndices(lattice, request.hkl, through, x);
    if (!plane.ok()) return plane.failure();
    ShowPlane(model, *plane);
  }
  if (!request.centre.empty()) CentreSectionOn(model, ToFloat(centre));
  return placed;
}

}  // namespace zelka
