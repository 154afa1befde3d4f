#include "plane_options.h"

#include <stdexcept>

#include "model/result.h"
#include <string>

namespace zelka {

const char* const PlaneOptionsUsage =
    "  --plane-atoms A,B,C the plane through three atoms (the nearest symmetry\n"
    "                      copies), centred on them; prints 'plane: A d A' for each\n"
    "  --plane-hkl H,K,L   the lattice plane (H K L), normal H a* + K b* + L c*;\n"
    "                      each index at most 1000 in size\n"
    "  --through P         with --plane-hkl: through X,Y,Z or an atom (default the\n"
    "                      cursor point)\n"
    "  --centre ATOM       centre the section on ATOM, keeping the orientation\n"
    "  --plane-molecule    the plane holding most atoms of the largest molecule\n"
    "                      (its least-squares plane or that of one of its rings),\n"
    "                      centred on them\n";

bool ParsePlaneOption(const Args& args, std::size_t& i, PlaneRequest& request) {
  const std::string& a = args[i];
  if (a == "--plane-molecule") {
    request.molecule = true;
    return true;
  }
  if (a != "--plane-atoms" && a != "--plane-hkl" && a != "--through" && a != "--centre") return false;
  if (i + 1 >= args.size()) throw std::runtime_error(a + " needs a value");
  const std::string& v = args[++i];
  if (a == "--plane-atoms") {
    request.atoms.clear();
    std::size_t from = 0;
    while (true) {
      const std::size_t at = v.find(',', from);
      request.atoms.push_back(v.substr(from, at == std::string::npos ? std::string::npos : at - from));
      if (at == std::string::npos) break;
      from = at + 1;
    }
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

std::vector<PlaneAtom> ApplyPlaneOptions(const PlaneRequest& request, MapModel& model,
                                         const AtomList& atoms) {
  auto placed = ApplyPlaneRequest(request, model, atoms);
  if (!placed.ok()) throw std::runtime_error(placed.reason());
  return *placed;
}

}  // namespace zelka
