/// @file
/// @brief The window's working state: the model, the atom list, the view
/// options and the description of the map shown.
#pragma once

#include <optional>

#include "calc/map_request.h"
#include "ui/section_look.h"
#include "model/atom_list.h"
#include "model/map_model.h"
#include "view/section_view.h"
#include "ui/view_options.h"

namespace zelka {

/// Owned by the main window; its panels and dialogs get it by reference.
/// A lattice load renews the model in place, so references stay valid.
struct Session {
  MapModel model;
  AtomList atoms;
  WindowOptions options;
  SectionLook look;              ///< contours, shading, legend, sampling, Keep Fourier
  std::optional<MapChoice> map;  ///< how the map held was made; empty until one is
  int uniqueReflections = 0;     ///< of the reflections loaded, after merging equivalents
  AtomFigures figures;           ///< R1 and the largest cavity, shown in the status line
};

}  // namespace zelka
