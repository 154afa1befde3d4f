/// @file
/// @brief Whether a grid spacing the user typed can be used, and why not.
#pragma once

#include "model/crystal.h"
#include "model/result.h"

namespace zelka {

/// Ok when the spacing passes the panel's rule (IsGridStepAcceptable);
/// otherwise the reason, with the grid it would give in points and the bytes
/// it would need, and the range of spacings the cell allows.
Status CheckGridStep(const CellConstants& cell, float step);

}  // namespace zelka
