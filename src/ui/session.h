/// @file
/// @brief The window's working state: the model, the atom list, the view
/// options and the description of the map shown.
#pragma once

#include <optional>

#include "calc/grid_map.h"
#include "model/atom_list.h"
#include "model/map_model.h"
#include "ui/view_options.h"

namespace zelka {

/// How the grid map now held was made.
struct MapDescription {
  MapRequest request;            ///< coefficient, Fourier or Patterson, spacing, k
  bool symmetryMinimum = false;  ///< replaced by the symmetry minimum function
  bool imageMinimum = false;     ///< replaced by the image minimum function
};

/// Owned by the main window; its panels and dialogs get it by reference.
/// A lattice load renews the model in place, so references stay valid.
struct Session {
  MapModel model;
  AtomList atoms;
  ViewOptions options;
  std::optional<MapDescription> map;  ///< empty until a grid map is calculated
};

}  // namespace zelka
