// zelka-cli section: renders a section through the map (or, without
// reflections, the atoms and cell alone) as the main window shows it, and
// writes it as PNG.
#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "atom_options.h"
#include "calc/grid_map.h"
#include "canvas/section_painter.h"
#include "calc/map_statistics.h"
#include "canvas/section_figure.h"
#include "commands.h"
#include "core/view_preparation.h"
#include "figure_options.h"
#include "files/safe_file.h"
#include "model/crystal.h"
#include "plane_options.h"
#include "model/rounding.h"
#include "structure_loading.h"
#include "view/number_format.h"
#include "view/readout.h"
#include "view/section_frame.h"
#include "view/section_view.h"
#include "view/section_plane.h"

namespace zelka {

namespace {

const char* const SectionUsage =
    "Usage: zelka-cli section STRUCTURE [options] --png OUT | --svg OUT\n"
    "  Loads STRUCTURE, prepares the view as the window does after a load (the\n"
    "  section through the cell centre parallel to a and b), calculates the grid\n"
    "  map when reflections are loaded, navigates, and writes the picture without\n"
    "  the cursor cross. Prints the read-out at the cursor and the status line.\n"
    "  Here --block is the pixel block; the data block of STRUCTURE is --data-block N.\n";

const char* const SectionOwnUsage =
    "  --fourier           sum the section over the Fourier terms\n"
    "  --rotate AXIS:DEG   turn about the cursor point (AXIS x, y or z); repeatable\n"
    "  --move STEPS        move the plane by STEPS section steps (+ towards the viewer)\n"
    "  --zoom Z            zoom, above 0.001 (default 1.0)\n"
    "  --size WxH          image size in pixels, 1 to 9999 (default 500x500)\n"
    "  --block G           screen pixels per density sample, 1 to 10 (default 3)\n"
    "  --depth D           slab depth in Angstrom (default 0.0)\n"
    "  --step S            section step in Angstrom (default 0.2)\n"
    "  --levels L          colour levels, 1 to 512 (default 512)\n"
    "  --scale K           density scale (default 1.0)\n"
    "  --negative          colour the negative part\n"
    "  --no-atoms          leave out the atoms\n"
    "  --no-cell           leave out the cell outline\n"
    "  --cursor X,Y        read out at this pixel (default the image centre)\n"
    "  --png OUT           the PNG file to write\n";

struct Rotation {
  int rowA, rowB;
  float degrees;
};

struct SectionOptions {
  MapOptions map;
  AtomMapOptions fromAtoms;
  bool fourier = false;
  std::vector<Rotation> rotations;
  int moveSteps = 0;
  int width = 500, height = 500;
  ViewOptions view{1.0f, 1.0, 0.2f, 0.0f, 3, 512};
  bool negative = false;
  bool atoms = true;
  bool cell = true;
  bool cursorGiven = false;
  int cursorX = 0, cursorY = 0;
  std::string png;
  FigureCommandOptions figure;
  PlaneRequest plane;
};

// A refused argument or a failed step, with the reason printed.
struct SectionError {
  std::string message;
};

void PrintUsage(std::FILE* to) {
  std::fputs(SectionUsage, to);
  // The shared map options, with the data block under its name here.
  std::string shared = MapOptionsUsage;
  const std::string blockLine = "  --block N           block of STRUCTURE";
  const auto at = shared.find(blockLine);
  if (at != std::string::npos) shared.replace(at, blockLine.size(), "  --data-block N      block of STRUCTURE");
  std::fputs(shared.c_str(), to);
  std::fputs(AtomMapOptionsUsage, to);
  std::fputs(SectionOwnUsage, to);
  std::fputs(FigureOptionsUsage, to);
  std::fputs(PlaneOptionsUsage, to);
}

float Number(const std::string& option, const std::string& text) {
  float v = 0;
  if (!ReadNumber(text, v)) {
    throw SectionError{option + ": '" + text + "' is not a number"};
  }
  return v;
}

// A whole number as the dialog reads one: the number truncated.
int Truncated(const std::string& option, const std::string& text, int low, int high) {
  const float v = Number(option, text);
  if (!(v >= low && v < high + 1.0f)) {
    throw SectionError{option + " " + text + " refused: it must lie from " + std::to_string(low) +
                       " to " + std::to_string(high)};
  }
  return static_cast<int>(v);
}

// "A,B" or "AxB" into two whole numbers.
void Pair(const std::string& option, const std::string& text, char separator, int& a, int& b) {
  const auto at = text.find(separator);
  if (at == std::string::npos)
    throw SectionError{option + ": '" + text + "' is not of the form A" + separator + "B"};
  a = Truncated(option, text.substr(0, at), -1000000, 1000000);
  b = Truncated(option, text.substr(at + 1), -1000000, 1000000);
}

Rotation ParseRotation(const std::string& text) {
  if (text.size() < 3 || text[1] != ':')
    throw SectionError{"--rotate: '" + text + "' is not AXIS:DEG"};
  const float degrees = Number("--rotate", text.substr(2));
  switch (text[0]) {
    case 'x':
      return {1, 2, degrees};  // as XrRot
    case 'y':
      return {0, 2, degrees};  // as YlRot
    case 'z':
      return {0, 1, degrees};  // as ZrRot
    default:
      throw SectionError{"--rotate: the axis must be x, y or z, not '" + text.substr(0, 1) + "'"};
  }
}

SectionOptions ParseArgs(const Args& args, bool& help) {
  SectionOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      help = true;
      return o;
    }
    // --block is the pixel block here; the structure's data block is
    // --data-block, which the shared parser knows as --block.
    std::string error;
    if (a == "--data-block") {
      Args renamed(args);
      renamed[i] = "--block";
      const OptionParse parsed = ParseMapOption(renamed, i, o.map, error);
      if (parsed == OptionParse::Bad) throw SectionError{error};
      continue;
    }
    const OptionParse fromAtoms = ParseAtomMapOption(args, i, o.fromAtoms, error);
    if (fromAtoms == OptionParse::Bad) throw SectionError{error};
    if (fromAtoms == OptionParse::Taken) continue;
    const OptionParse parsed =
        a == "--block" ? OptionParse::NotMine : ParseMapOption(args, i, o.map, error);
    if (parsed == OptionParse::Bad) throw SectionError{error};
    if (parsed == OptionParse::Taken) continue;
    const FigureParse figureParsed = ParseFigureOption(args, i, o.figure, error);
    if (figureParsed == FigureParse::Bad) throw SectionError{error};
    if (figureParsed == FigureParse::Taken) continue;
    if (ParsePlaneOption(args, i, o.plane)) continue;
    if (a == "--window-look") {
      // The window's first picture after opening a structure.
      o.figure.sampling = GridSampling::Tricubic;
      o.view.pixelBlock = 1;
      o.figure.figure.contours = ContourSettings{true, ContourUnit::Sigma, 1, 1, false};
      o.figure.figure.atoms.bonds = o.figure.figure.atoms.screenLabels = true;
      o.figure.figure.atoms.scaleBar = true;
      o.figure.colourScheme = ColourScheme::Difference;
      o.negative = true;
      o.plane.molecule = true;
      continue;
    }
    const bool flag =
        a == "--fourier" || a == "--negative" || a == "--no-atoms" || a == "--no-cell";
    if (flag) {
      if (a == "--fourier") o.fourier = true;
      if (a == "--negative") o.negative = true;
      if (a == "--no-atoms") o.atoms = false;
      if (a == "--no-cell") o.cell = false;
      continue;
    }
    if (a.rfind("--", 0) != 0) throw SectionError{"unknown argument '" + a + "'"};
    if (i + 1 >= args.size()) throw SectionError{a + " needs a value"};
    const std::string& v = args[++i];
    if (a == "--rotate") {
      o.rotations.push_back(ParseRotation(v));
    } else if (a == "--move") {
      o.moveSteps = Truncated(a, v, -100000, 100000);
    } else if (a == "--zoom") {
      o.view.zoom = Number(a, v);
      if (!(o.view.zoom > 0.001f))
        throw SectionError{"--zoom " + v + " refused: it must be above 0.001"};
    } else if (a == "--size") {
      Pair(a, v, 'x', o.width, o.height);
      if (o.width < 1 || o.height < 1 || o.width > 9999 || o.height > 9999) {
        throw SectionError{"--size " + v + " refused: each side must lie from 1 to 9999 pixels"};
      }
    } else if (a == "--block") {
      o.view.pixelBlock = Truncated(a, v, 1, 10);
    } else if (a == "--depth") {
      o.view.depth = Number(a, v);
    } else if (a == "--step") {
      o.view.step = Number(a, v);
    } else if (a == "--levels") {
      o.view.colorLevels = Truncated(a, v, 1, 512);
    } else if (a == "--scale") {
      o.view.scale = Number(a, v);
    } else if (a == "--cursor") {
      Pair(a, v, ',', o.cursorX, o.cursorY);
      o.cursorGiven = true;
    } else if (a == "--png") {
      o.png = v;
    } else {
      throw SectionError{"unknown argument '" + a + "'"};
    }
  }
  o.figure.Settle();
  return o;
}

// The picture as a figure: contours, shading, legend; PNG at the asked scale
// and SVG.
void WriteFigure(const SectionOptions& o, MapModel& model, const AtomList& atoms, int flags) {
  UpdateFrame(model);
  const MapStatistics stats = ComputeMapStatistics(GridView(model.grid));
  auto figure = zelka::BuildSectionFigure(model, flags, o.figure.figure, stats,
                                          QSize(o.width, o.height));
  if (!figure) throw SectionError{figure.reason()};
  // Both files or neither: a refused second file must not leave the first written.
  if (!o.png.empty() && !o.figure.svg.empty()) {
    for (const std::string& path : {o.png, o.figure.svg}) {
      if (Status writable = CheckWritable(path); !writable) throw SectionError{writable.reason()};
    }
  }
  if (!o.png.empty()) {
    const zelka::Status png =
        zelka::WriteFigurePng(o.png, *figure, model, atoms, flags, o.figure.imageScale);
    if (!png) throw SectionError{png.reason()};
  }
  if (!o.figure.svg.empty()) {
    const zelka::Status svg = zelka::WriteFigureSvg(o.figure.svg, *figure, model, atoms, flags);
    if (!svg) throw SectionError{svg.reason()};
  }
}

int Run(const Args& args) {
  bool help = false;
  const SectionOptions o = ParseArgs(args, help);
  if (help) {
    PrintUsage(stdout);
    return 0;
  }
  if (o.map.structure.empty() || (o.png.empty() && o.figure.svg.empty())) {
    PrintUsage(stderr);
    return 1;
  }
  if (o.view.step <= 0) std::fputs("zelka-cli section: step not above 0, 0.1 taken\n", stderr);
  if (o.view.depth < 0) std::fputs("zelka-cli section: negative depth, 0 taken\n", stderr);
  {
    // As the options dialog: a slab of more than 100 layers on each side is refused.
    const float step = o.view.step > 0 ? o.view.step : 0.1f;
    const float depth = o.view.depth >= 0 ? o.view.depth : 0.0f;
    if (DepthLayers(depth, step) > MaxDepthLayers) {
      throw SectionError{
          "--depth: this slab needs more than 100 layers on each side of the plane "
          "at this --step"};
    }
  }
  if (o.cursorGiven &&
      (o.cursorX < 0 || o.cursorY < 0 || o.cursorX >= o.width || o.cursorY >= o.height)) {
    throw SectionError{"--cursor " + std::to_string(o.cursorX) + "," + std::to_string(o.cursorY) +
                       " lies outside the image"};
  }

  MapModel model;
  AtomList atoms;
  if (Status loaded = LoadCommandFiles(o.map, model, atoms); !loaded)
    throw SectionError{loaded.reason()};
  std::string error, fitted;  // k and R1 are the map command's to print
  MapOptions map = o.map;     // takes the fitted k
  if (!PrepareAtomReflections(o.fromAtoms, map, model, atoms, error, fitted))
    throw SectionError{error};

  // As the window prepares the view after a load.
  const PicturePoint centre =
      PrepareSectionView(model, WindowOptions{o.view, 5.0f, o.width, o.height}, o.figure.sampling);
  const int centreX = centre.x, centreY = centre.y;
  model.display.colourScheme = o.figure.colourScheme;
  std::string readout = RefreshView(model, centreX, centreY);

  if (model.reflections.HasUsableReflections()) {
    if (Status made = CalculateMap(model, SettingsOf(map)); !made) throw SectionError{made.reason()};
    SetDensityScale(model, o.view.scale);
    model.display.densityMode = o.fourier ? DensityMode::Fourier : DensityMode::Grid;
  } else if (o.figure.figure.contours.enabled) {
    throw SectionError{"--contours: no reflections loaded, so there is no density to contour"};
  } else if (o.fourier || o.map.mapOptionGiven) {
    std::fputs("zelka-cli section: no reflections loaded, so no density is drawn\n", stderr);
  }

  std::vector<PlaneAtom> planeAtoms;
  if (o.plane.Any()) {
    planeAtoms = ApplyPlaneOptions(o.plane, model, atoms);
    readout = RefreshView(model, centreX, centreY);
  }
  for (const Rotation& r : o.rotations) {
    RotateFrame(model, r.rowA, r.rowB, r.degrees);
    UpdateFrame(model);  // a rotation's repaint keeps the cursor point
  }
  for (int k = 0; k < std::abs(o.moveSteps); ++k) {
    MovePlane(model, o.moveSteps > 0);
    readout = RefreshView(model, centreX, centreY);
  }
  if (o.cursorGiven) {
    // A click: the cursor point moves under the pixel, which becomes the anchor.
    readout = ShowReadout(model, o.cursorX, o.cursorY);
    model.frame.anchorX = static_cast<float>(o.cursorX);
    model.frame.anchorY = static_cast<float>(o.cursorY);
  }
  // Otherwise the read-out is that of the last repaint that was not a
  // rotation, as the window's read-out line keeps it.

  const bool density = model.display.densityMode != DensityMode::None;
  const int flags = DrawFlagsFor({o.atoms, o.cell, density, o.negative});

  // Label fonts need a GUI application; no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "zelka-cli";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  if (o.figure.WantsFigure()) {
    WriteFigure(o, model, atoms, flags);
  } else {
    QImage image(o.width, o.height, QImage::Format_RGB32);
    if (image.isNull())
      throw SectionError{"no memory for an image of " + std::to_string(o.width) + "x" +
                         std::to_string(o.height)};
    DrawSectionView(model, atoms, flags, image, image.rect());
    if (Status written = WriteImagePng(o.png, image); !written) throw SectionError{written.reason()};
  }

  std::printf("%s\n", readout.c_str());
  std::printf("%s\n", StatusLine(model.crystal, model.grid, '.', model.reflections.count(),
                                 CountUniqueReflections(model.crystal, model.reflections))
                          .c_str());
  for (const PlaneAtom& a : planeAtoms) {
    float d = DistanceFromSection(model, a.fraction);
    if (std::fabs(d) < 0.0005f) d = 0;  // no "-0.000"
    std::printf("plane: %s %.3f A\n", a.label.c_str(), d);
  }
  return 0;
}

}  // namespace

int RunSection(const Args& args) {
  try {
    return Run(args);
  } catch (const SectionError& failure) {
    std::fprintf(stderr, "zelka-cli section: %s\n", failure.message.c_str());
    return 1;
  }
}

}  // namespace zelka
