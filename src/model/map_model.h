/// @file
/// @brief MapModel: the one record holding the crystal, its view and its maps.
#pragma once

#include "model/crystal_data.h"
#include "model/display_settings.h"
#include "model/fourier_terms.h"
#include "model/map_grid.h"
#include "model/section_frame.h"

/// The groups appear in this order: derived cell geometry and section frame,
/// Fourier terms, grid map, crystal part, display settings. Fields are reached
/// directly (model.gridNx, model.cell, model.frameAxes).
struct MapModel : CellGeometry, SectionFrame, FourierTerms, MapGrid, CrystalData, DisplaySettings {
  /// Construction values, with the geometry of the default unit cube derived.
  MapModel();
};
