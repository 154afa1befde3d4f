/*
 * Turns the parsed arguments of the section command into figure settings. Each flag sets its own
 * field of FigureCommandOptions. Settle then works out the legend from the contours, unless
 * --legend or --no-legend already decided it. Settle must run after the contours are read, because
 * it looks at contours.enabled.
 */
#include "figure_options.h"

zelka::Result<FigureCommandOptions> ReadFigureOptions(const zelka::ParsedArgs& args) {
  FigureCommandOptions o;
  if (args.Has("--contours")) {
    auto spec = zelka::ParseContourSpec(args.Text("--contours"));
    if (!spec) return zelka::Failure{"--" + spec.reason()};
    o.figure.contours = *spec;
  }
  o.figure.contours.zeroLine = args.Has("--zero-contour");
  if (args.Has("--no-shading")) o.figure.shading = false;
  if (args.Has("--legend")) o.legendChoice = 1;
  if (args.Has("--no-legend")) o.legendChoice = 0;
  // Both flags have already been applied above, so without this check --no-legend would win just
  // because it comes later.
  if (args.Has("--legend") && args.Has("--no-legend"))
    return zelka::Failure{"--legend and --no-legend exclude each other"};
  if (args.Has("--interpolate")) o.sampling = zelka::GridSampling::Trilinear;
  // When both are given, --tricubic overrides --interpolate because it is applied second.
  if (args.Has("--tricubic")) o.sampling = zelka::GridSampling::Tricubic;
  o.figure.atoms.bonds = args.Has("--bonds");
  o.figure.atoms.screenLabels = args.Has("--labels");
  if (args.Has("--no-h-labels")) o.figure.atoms.hydrogenLabels = false;
  o.figure.atoms.scaleBar = args.Has("--scale-bar");
  if (args.Has("--colours"))
    o.colourScheme = args.Text("--colours") == "difference" ? zelka::ColourScheme::Difference
                                                            : zelka::ColourScheme::Classic;
  o.svg = args.Text("--svg");
  o.scaleGiven = args.Has("--scale-image");
  o.imageScale = static_cast<int>(args.Number("--scale-image", 1));
  o.Settle();
  return o;
}

void FigureCommandOptions::Settle() {
  // A choice of -1 (neither flag) makes the legend follow contours.enabled; 1 forces it on and 0
  // forces it off.
  figure.legend = legendChoice < 0 ? figure.contours.enabled : legendChoice == 1;
}
