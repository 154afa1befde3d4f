/// @file
/// @brief How the section is drawn beyond the nine view options: contours,
/// shading, legend, bonds, labels, scale bar, colours, sampling of the grid
/// map, the first section of a structure, and keeping the Fourier section.
#pragma once

#include "model/display_options.h"
#include "model/periodic_grid.h"
#include "view/figure_options.h"

namespace zelka {

/// The figure a fresh installation shows: contours every sigma from 1 sigma
/// with their legend, bonds, labels of a constant size beside the atoms and a
/// scale bar.
inline FigureOptions DefaultFigure() {
  FigureOptions figure;
  figure.contours = ContourSettings{true, ContourUnit::Sigma, 1, 1, false};
  figure.legend = true;
  figure.atoms.bonds = figure.atoms.screenLabels = figure.atoms.scaleBar = true;
  return figure;
}

struct SectionLook {
  FigureOptions figure = DefaultFigure();
  /// Smooth: a section sampled at every pixel follows the map's curvature.
  GridSampling sampling = GridSampling::Tricubic;
  /// Positive green and negative red, as difference maps are read in the
  /// field; Classic is the program's original scheme.
  ColourScheme colours = ColourScheme::Difference;
  /// The first section of a structure lies in the plane of its largest
  /// molecule, centred on it; otherwise it passes through the cell centre
  /// parallel to a and b.
  bool moleculePlaneFirst = true;
  /// The Fourier section, once asked for, stays on through moves and
  /// rotations instead of falling back to the grid map at the next repaint.
  bool keepFourier = false;
};

}  // namespace zelka
