/// @file
/// @brief The plane options of zelka-cli section: --plane-atoms, --plane-hkl
/// with --through, --centre.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "commands.h"
#include "model/atom_list.h"
#include "model/map_model.h"

extern const char* const PlaneOptionsUsage;

struct PlaneRequest {
  std::vector<std::string> atoms;  ///< --plane-atoms A,B,C
  bool byIndices = false;          ///< --plane-hkl given
  Vec3d hkl{0, 0, 1};
  std::string through;  ///< --through X,Y,Z or an atom label; empty: the cursor point
  std::string centre;   ///< --centre ATOM
  bool Any() const { return !atoms.empty() || byIndices || !through.empty() || !centre.empty(); }
};

/// Takes args[i] when it is a plane option, with its value (i then points at
/// the value). False when the option is not one of them; throws
/// std::runtime_error for a missing or unreadable value.
bool ParsePlaneOption(const Args& args, std::size_t& i, PlaneRequest& request);

/// An atom the plane was laid through, at the copy used.
struct PlaneAtom {
  std::string label;
  Vec3f fraction;
};

/// Turns the prepared view onto the requested plane (atoms, then indices, then
/// the centre), recomputing the frame. Returns the atoms named by
/// --plane-atoms at the copies used. Throws std::runtime_error naming an
/// unknown label or a plane that cannot be laid.
std::vector<PlaneAtom> ApplyPlaneRequest(const PlaneRequest& request, MapModel& model,
                                         const AtomList& atoms);
