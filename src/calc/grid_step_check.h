/// @file
/// @brief Whether a grid spacing the user typed can be used, and why not.
#pragma once

#include "model/crystal.h"
#include "model/result.h"

namespace zelka {

/// Ok when the spacing passes the panel's rule (IsGridStepAcceptable);
/// otherwise the reason (finer than the 0.01 A limit, or too coarse for the
/// cell) and the range of spacings the cell allows.
Status CheckGridStep(const CellConstants& cell, float step);

}  // namespace zelka
