#include "plane_options.h"

#include <stdexcept>

#include "calc/model_crystal.h"
#include "calc/plane_geometry.h"
#include "structure_loading.h"
#include "view/section_plane.h"

const char* const PlaneOptionsUsage =
    "  --plane-atoms A,B,C the plane through three atoms (the nearest symmetry\n"
    "                      copies), centred on them; prints 'plane: A d A' for each\n"
    "  --plane-hkl H,K,L   the lattice plane (H K L), normal H a* + K b* + L c*\n"
    "  --through P         with --plane-hkl: through X,Y,Z or an atom (default the\n"
    "                      cursor point)\n"
    "  --centre ATOM       centre the section on ATOM, keeping the orientation\n";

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

bool ReadTriple(const std::string& text, Vec3d& value) {
  const std::vector<std::string> parts = SplitCommas(text);
  if (parts.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!ReadNumber(parts[i], value[i])) return false;
  }
  return true;
}

Vec3d SitePosition(const AtomList& atoms, const std::string& label) {
  const int i = zelka::FindSite(atoms, label);
  if (i < 0) throw std::runtime_error("no atom labelled '" + label + "' in the structure");
  const AtomSite& s = atoms.sites[i];
  return {s.x, s.y, s.z};
}

Vec3f ToFloat(const Vec3d& v) {
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

}  // namespace

bool ParsePlaneOption(const Args& args, std::size_t& i, PlaneRequest& request) {
  const std::string& a = args[i];
  if (a != "--plane-atoms" && a != "--plane-hkl" && a != "--through" && a != "--centre") return false;
  if (i + 1 >= args.size()) throw std::runtime_error(a + " needs a value");
  const std::string& v = args[++i];
  if (a == "--plane-atoms") {
    request.atoms = SplitCommas(v);
    if (request.atoms.size() != 3) {
      throw std::runtime_error("--plane-atoms needs three labels A,B,C, not '" + v + "'");
    }
  } else if (a == "--plane-hkl") {
    if (!ReadTriple(v, request.hkl)) throw std::runtime_error("--plane-hkl needs H,K,L, not '" + v + "'");
    request.byIndices = true;
  } else if (a == "--through") {
    request.through = v;
  } else {
    request.centre = v;
  }
  return true;
}

std::vector<PlaneAtom> ApplyPlaneRequest(const PlaneRequest& request, MapModel& model,
                                         const AtomList& atoms) {
  if (!request.through.empty() && !request.byIndices) {
    throw std::runtime_error("--through goes with --plane-hkl");
  }
  if (!request.atoms.empty() && request.byIndices) {
    throw std::runtime_error("--plane-atoms and --plane-hkl exclude each other");
  }
  const zelka::Lattice lattice = zelka::LatticeOf(model);
  std::vector<PlaneAtom> placed;
  if (!request.atoms.empty()) {
    std::array<Vec3d, 3> sites;
    for (int k = 0; k < 3; ++k) sites[k] = SitePosition(atoms, request.atoms[k]);
    const auto plane = zelka::PlaneThroughSites(lattice, zelka::SymOpsOf(model), sites);
    if (!plane.ok()) throw std::runtime_error("--plane-atoms: " + plane.reason());
    ShowPlane(model, *plane);
    for (int k = 0; k < 3; ++k) placed.push_back({request.atoms[k], ToFloat(plane->atoms[k])});
  }
  if (request.byIndices) {
    Vec3d through{model.cursorPoint[0], model.cursorPoint[1], model.cursorPoint[2]};
    if (!request.through.empty() && !ReadTriple(request.through, through)) {
      through = SitePosition(atoms, request.through);
    }
    const Vec3d x{model.frameAxes[0][0], model.frameAxes[0][1], model.frameAxes[0][2]};
    const auto plane = zelka::PlaneFromIndices(lattice, request.hkl, through, x);
    if (!plane.ok()) throw std::runtime_error("--plane-hkl: " + plane.reason());
    ShowPlane(model, *plane);
  }
  if (!request.centre.empty()) CentreSectionOn(model, ToFloat(SitePosition(atoms, request.centre)));
  return placed;
}
