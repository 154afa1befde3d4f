/// @file
/// @brief The working state of one structure: the model, the atom list, the
/// settings in force and the description of the map shown.
#pragma once

#include <optional>

#include "calc/map_request.h"
#include "core/settings.h"
#include "model/atom_edit_history.h"
#include "model/atom_list.h"
#include "model/map_model.h"
#include "view/section_view.h"

namespace zelka {

/// Owned by the window (or a command); the panels and dialogs get it by
/// reference and hand it values. A lattice load renews the model in place, so
/// references stay valid.
struct Session {
  MapModel model;
  AtomList atoms;
  AtomEditHistory history;  ///< the atom edits that can be undone; knows what was saved
  Settings settings;
  std::optional<MapChoice> map;  ///< how the map held was made; empty until one is
  int uniqueReflections = 0;     ///< of the reflections loaded, after merging equivalents
  AtomFigures figures;           ///< R1 and the largest cavity, shown in the status line
};

}  // namespace zelka
