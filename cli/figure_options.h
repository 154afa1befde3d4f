/// @file
/// @brief The options of `zelka-cli section` that make a figure beyond the
/// plain picture: contours, shading, legend, smooth sampling, SVG and scale.
#pragma once

#include <string>

#include "canvas/section_figure_builder.h"
#include "option_table.h"
#include "view/grid_sampling.h"

struct FigureCommandOptions {
  zelka::FigureOptions figure;
  zelka::GridSampling sampling = zelka::GridSampling::Nearest;
  zelka::ColourScheme colourScheme = zelka::ColourScheme::Classic;
  std::string svg;       ///< the SVG file to write, if any
  int imageScale = 1;    ///< the PNG at this many times the picture size
  bool scaleGiven = false;
  int legendChoice = -1;  ///< --legend 1, --no-legend 0, neither -1

  /// Settles what depends on several options: the legend follows the contours
  /// unless asked for or refused.
  void Settle();

  /// Anything beyond the plain picture was asked for: the PNG is then painted
  /// as a figure (the plain picture stays exactly as it always was).
  bool WantsFigure() const {
    return figure.contours.enabled || !figure.shading || legendChoice == 1 || !svg.empty() ||
           imageScale != 1 || figure.atoms.Any();
  }
};

/// The figure options of a section command's arguments (settled); a failure
/// is a usage error naming the option.
zelka::Result<FigureCommandOptions> ReadFigureOptions(const zelka::ParsedArgs& args);
