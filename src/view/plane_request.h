/// @file
/// @brief A plane the user asks for by atom labels, Miller indices or a
/// centre atom, laid into the section frame.
#pragma once

#include <string>
#include <vector>

#include "model/atom_list.h"
#include "model/map_model.h"
namespace zelka {

template <typename T>
class Result;  // model/result.h; not included, so that its Failure stays out of includers

struct PlaneRequest {
  std::vector<std::string> atoms;  ///< three labels, or none
  bool byIndices = false;
  Vec3d hkl{0, 0, 1};
  std::string through;  ///< with byIndices: "X,Y,Z" or an atom label; empty: the cursor point
  std::string centre;   ///< an atom label to centre on, keeping the orientation
  bool molecule = false;  ///< the plane through the molecule (MoleculePlane)
  bool Any() const {
    return !atoms.empty() || byIndices || !through.empty() || !centre.empty() || molecule;
  }
};

/// An atom the plane was laid through, at the copy used.
struct PlaneAtom {
  std::string label;
  Vec3f fraction;
};

/// "X,Y,Z" (three numbers separated by commas) into value; false otherwise.
bool ReadTriple(const std::string& text, Vec3d& value);

/// Turns the view onto the requested plane (the molecule's, atoms, then
/// indices, then the centre), recomputing the frame; the cursor goes to the centre of the
/// atoms or the point, at the image centre. Returns the atoms named at the
/// copies used, or the reason (an unknown label, atoms on a line, 0 0 0).
Result<std::vector<PlaneAtom>> ApplyPlaneRequest(const PlaneRequest& request, MapModel& model,
                                                 const AtomList& atoms);

}  // namespace zelka
