#include "figure_options.h"

const char* const FigureOptionsUsage =
    "  --contours SPEC     contour lines: sigma:STEP or sigma:FIRST,STEP (in multiples\n"
    "                      of the map's sigma), abs:STEP or abs:FIRST,STEP (e/A^3);\n"
    "                      positive solid, negative dashed\n"
    "  --zero-contour      also draw the zero level (dotted)\n"
    "  --no-shading        leave out the colour shading of the density\n"
    "  --legend            draw the colour bar and contour key (e/A^3 and sigma);\n"
    "                      on by default with --contours\n"
    "  --no-legend         leave the legend out\n"
    "  --interpolate       sample the grid map trilinearly between its points\n"
    "  --tricubic          sample the grid map by tricubic interpolation\n"
    "  --svg OUT           also (or only) write the figure as SVG\n"
    "  --scale-image N     write the PNG at N times the image size (1, 2, 3 or 4)\n"
    "  --bonds             draw bonds between atoms within their covalent radii\n"
    "                      (plus 0.4 A)\n"
    "  --labels            atom labels of one size at any zoom, with a halo, beside\n"
    "                      the atoms\n"
    "  --no-h-labels       with --labels: leave the hydrogen atoms unlabelled\n"
    "  --scale-bar         a bar of a round length in A, bottom left\n"
    "  --colours SCHEME    difference (positive green, negative red) or classic\n"
    "  --window-look       the window's first picture: --tricubic --block 1\n"
    "                      --contours sigma:1,1 --bonds --labels --scale-bar\n"
    "                      --colours difference --plane-molecule\n";

FigureParse ParseFigureOption(const std::vector<std::string>& args, std::size_t& i,
                              FigureCommandOptions& o, std::string& error) {
  const std::string& a = args[i];
  if (a == "--zero-contour") {
    o.figure.contours.zeroLine = true;
    return FigureParse::Taken;
  }
  if (a == "--no-shading") {
    o.figure.shading = false;
    return FigureParse::Taken;
  }
  if (a == "--legend" || a == "--no-legend") {
    o.legendChoice = a == "--legend" ? 1 : 0;
    return FigureParse::Taken;
  }
  if (a == "--bonds") {
    o.figure.atoms.bonds = true;
    return FigureParse::Taken;
  }
  if (a == "--labels") {
    o.figure.atoms.screenLabels = true;
    return FigureParse::Taken;
  }
  if (a == "--no-h-labels") {
    o.figure.atoms.hydrogenLabels = false;
    return FigureParse::Taken;
  }
  if (a == "--scale-bar") {
    o.figure.atoms.scaleBar = true;
    return FigureParse::Taken;
  }
  if (a == "--interpolate" || a == "--tricubic") {
    o.sampling = a == "--tricubic" ? zelka::GridSampling::Tricubic : zelka::GridSampling::Trilinear;
    return FigureParse::Taken;
  }
  if (a != "--contours" && a != "--svg" && a != "--scale-image" && a != "--colours")
    return FigureParse::NotMine;
  if (i + 1 >= args.size()) {
    error = a + " needs a value";
    return FigureParse::Bad;
  }
  const std::string& v = args[++i];
  if (a == "--contours") {
    const bool zero = o.figure.contours.zeroLine;
    auto spec = zelka::ParseContourSpec(v);
    if (!spec) {
      error = "--" + spec.reason();
      return FigureParse::Bad;
    }
    o.figure.contours = *spec;
    o.figure.contours.zeroLine = zero;
  } else if (a == "--colours") {
    if (v != "difference" && v != "classic") {
      error = "--colours " + v + " refused: it must be difference or classic";
      return FigureParse::Bad;
    }
    o.colourScheme = v == "difference" ? zelka::ColourScheme::Difference : zelka::ColourScheme::Classic;
  } else if (a == "--svg") {
    if (v.empty()) {
      error = "--svg needs a file name";
      return FigureParse::Bad;
    }
    o.svg = v;
  } else {
    if (v != "1" && v != "2" && v != "3" && v != "4") {
      error = "--scale-image " + v + " refused: it must be 1, 2, 3 or 4";
      return FigureParse::Bad;
    }
    o.imageScale = v[0] - '0';
    o.scaleGiven = true;
  }
  return FigureParse::Taken;
}

void FigureCommandOptions::Settle() {
  figure.legend = legendChoice < 0 ? figure.contours.enabled : legendChoice == 1;
}
