#include "model/map_model.h"

#include "model/cell_geometry.h"

MapModel::MapModel() { DeriveCellGeometry(*this); }
