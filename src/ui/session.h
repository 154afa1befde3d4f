/// @file
/// @brief The window's working state: the model, the atom list, the view
/// options and the description of the map shown.
#pragma once

#include <optional>

#include "model/atom_list.h"
#include "model/map_model.h"
#include "ui/view_options.h"

/// The coefficients of a grid map, as the grid-map panel offers them.
enum class MapCoefficient { Observed, Calculated, Difference };

/// How the grid map now held was made.
struct MapDescription {
  MapCoefficient coefficient = MapCoefficient::Observed;
  float differenceFactor = 1.0f;  ///< k in Fobs - k Fcalc
  bool patterson = false;
  bool symmetryMinimum = false;  ///< replaced by the symmetry minimum function
  bool imageMinimum = false;     ///< replaced by the image minimum function
  float spacing = 0.15f;         ///< grid spacing in Angstrom
};

/// Owned by the main window; its panels and dialogs get it by reference.
/// A lattice load renews the model in place, so references stay valid.
struct Session {
  MapModel model;
  AtomList atoms;
  ViewOptions options;
  std::optional<MapDescription> map;  ///< empty until a grid map is calculated
};
