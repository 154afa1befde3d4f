/*
 * Turns the section command's plane options into a PlaneRequest: --plane-atoms must split at
 * commas into exactly three labels, --plane-hkl must read as a triple and sets byIndices, and the
 * rest are copied as given.
 */
#include "plane_options.h"

#include "model/result.h"
#include <string>

namespace zelka {

Result<PlaneRequest> ReadPlaneOptions(const ParsedArgs& args) {
  PlaneRequest request;
  if (args.Has("--plane-atoms")) {
    const std::string v = args.Text("--plane-atoms");
    std::size_t from = 0;
    while (true) {
      const std::size_t at = v.find(',', from);
      // Pieces are kept even when empty, so "A,,C" counts as three labels.
      request.atoms.push_back(v.substr(from, at == std::string::npos ? std::string::npos : at - from));
      if (at == std::string::npos) break;
      from = at + 1;
    }
    if (request.atoms.size() != 3) return Failure{"--plane-atoms needs three labels A,B,C, not '" + v + "'"};
  }
  if (args.Has("--plane-hkl")) {
    const std::string v = args.Text("--plane-hkl");
    if (!ReadTriple(v, request.hkl)) return Failure{"--plane-hkl needs H,K,L, not '" + v + "'"};
    request.byIndices = true;
  }
  request.molecule = args.Has("--plane-molecule");
  request.through = args.Text("--through");
  request.centre = args.Text("--centre");
  return request;
}

}  // namespace zelka
