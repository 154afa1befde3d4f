// zelka-cli section: renders a section through the map (or, without
// reflections, the atoms and cell alone) as the main window shows it, and
// writes it as PNG.
#include <QGuiApplication>
#include <QBuffer>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "atom_options.h"
#include "calc/map_peaks.h"
#include "canvas/peak_marks.h"
#include "command_output.h"
#include "command_table.h"
#include "calc/grid_map.h"
#include "canvas/section_painter.h"
#include "calc/map_statistics.h"
#include "canvas/section_figure.h"
#include "commands.h"
#include "offscreen_gui.h"
#include "core/view_preparation.h"
#include "figure_options.h"
#include "files/json_writer.h"
#include "map_figures.h"
#include "model/crystal.h"
#include "plane_options.h"
#include "model/rounding.h"
#include "structure_loading.h"
#include "view/number_format.h"
#include "view/density_probe.h"
#include "view/readout.h"
#include "view/section_frame.h"
#include "view/section_view.h"
#include "view/section_plane.h"

namespace zelka {

namespace {

// One --rotate step: the two frame rows it turns and the angle in degrees, handed to RotateFrame
// as they stand.
struct Rotation {
  int rowA, rowB;
  float degrees;
};

// Every section option after parsing. ReadOptions fills it, and Run reads it without changing it.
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
  // Set by --cursor, so that a cursor at 0,0 can be told apart from none.
  bool cursorGiven = false;
  int cursorX = 0, cursorY = 0;
  std::string png;
  FigureCommandOptions figure;
  PlaneRequest plane;
  int peaks = 0;  ///< --peaks N: the highest N maxima marked
  bool json = false;
};

// A refused argument (usage) or a failed step, with the reason printed.
struct SectionError {
  std::string message;
  std::string file;  ///< the file the failure concerns; empty for a usage error
};

// An empty file is what makes RunSection report the error as a usage failure.
SectionError Usage(const std::string& message) { return {message, ""}; }

// Throws instead of returning a status, so the parsers can be chained; RunSection catches the
// error.
float Number(const std::string& option, const std::string& text) {
  float v = 0;
  if (!ReadNumber(text, v)) throw Usage(option + ": '" + text + "' is not a number");
  return v;
}

// A whole number as the dialog reads one: the number truncated.
int Truncated(const std::string& option, const std::string& text, int low, int high) {
  const float v = Number(option, text);
  // The upper test is below high + 1, so a fraction past high is still accepted: --levels 512.7
  // gives 512, while 513 is refused. A NaN fails both tests. The cast truncates toward zero, so
  // -1.7 becomes -1.
  if (!(v >= low && v < high + 1.0f)) {
    throw Usage(option + " " + text + " refused: it must lie from " + std::to_string(low) +
                " to " + std::to_string(high));
  }
  return static_cast<int>(v);
}

// "A,B" or "AxB" into two whole numbers.
void Pair(const std::string& option, const std::string& text, char separator, int& a, int& b) {
  // Splits at the first separator only; "640x480" gives 640 and 480.
  const auto at = text.find(separator);
  if (at == std::string::npos)
    throw Usage(option + ": '" + text + "' is not of the form A" + separator + "B");
  a = Truncated(option, text.substr(0, at), -1000000, 1000000);
  b = Truncated(option, text.substr(at + 1), -1000000, 1000000);
}

Rotation ParseRotation(const std::string& text) {
  // At least three characters, with a colon second, leaves an axis letter and an angle; "z:30"
  // gives {0, 1, 30}.
  if (text.size() < 3 || text[1] != ':')
    throw Usage("--rotate: '" + text + "' is not AXIS:DEG");
  const float degrees = Number("--rotate", text.substr(2));
  switch (text[0]) {
    case 'x':
      return {1, 2, degrees};  // as XrRot
    case 'y':
      return {0, 2, degrees};  // as YlRot
    case 'z':
      return {0, 1, degrees};  // as ZrRot
    default:
      throw Usage("--rotate: the axis must be x, y or z, not '" + text.substr(0, 1) + "'");
  }
}

// Unwraps a Result or throws its reason as a usage error.
template <typename T>
T Checked(Result<T> result) {
  if (!result) throw Usage(result.reason());
  return std::move(*result);
}

// The options are read in order, and the later ones override: --window-look comes after
// --pixel-block, --negative, the sampling and the colour scheme, so it replaces them. The output
// check comes last.
SectionOptions ReadOptions(const ParsedArgs& args) {
  SectionOptions o;
  o.map = Checked(ReadMapOptions(args));
  o.fromAtoms = Checked(ReadAtomMapOptions(args));
  o.figure = Checked(ReadFigureOptions(args));
  o.plane = Checked(ReadPlaneOptions(args));
  o.fourier = args.Has("--fourier");
  o.negative = args.Has("--negative");
  o.atoms = !args.Has("--no-atoms");
  o.cell = !args.Has("--no-cell");
  o.json = args.Has("--json");
  // 0, the default, asks for no peak search.
  o.peaks = static_cast<int>(args.Number("--peaks", 0));
  // The rotations keep the order given and are applied in that order in Run; turns about different
  // axes do not commute.
  for (const std::string& r : args.Texts("--rotate")) o.rotations.push_back(ParseRotation(r));
  // Whole numbers as the dialog reads them: truncated.
  if (args.Has("--move")) o.moveSteps = Truncated("--move", args.Text("--move"), -100000, 100000);
  if (args.Has("--zoom")) {
    o.view.zoom = static_cast<float>(args.Number("--zoom", 1));
    // Written as a negated comparison so that a NaN zoom is refused too.
    if (!(o.view.zoom > 0.001f)) throw Usage("--zoom " + args.Text("--zoom") + " refused: it must be above 0.001");
  }
  if (args.Has("--size")) {
    Pair("--size", args.Text("--size"), 'x', o.width, o.height);
    if (o.width < 1 || o.height < 1 || o.width > 9999 || o.height > 9999)
      throw Usage("--size " + args.Text("--size") + " refused: each side must lie from 1 to 9999 pixels");
  }
  if (args.Has("--pixel-block"))
    o.view.pixelBlock = Truncated("--pixel-block", args.Text("--pixel-block"), 1, 10);
  // Depth and step are not range-checked here; Run warns about them and substitutes values.
  o.view.depth = static_cast<float>(args.Number("--depth", o.view.depth));
  o.view.step = static_cast<float>(args.Number("--step", o.view.step));
  if (args.Has("--levels")) o.view.colorLevels = Truncated("--levels", args.Text("--levels"), 1, 512);
  o.view.scale = args.Number("--scale", o.view.scale);
  if (args.Has("--cursor")) {
    Pair("--cursor", args.Text("--cursor"), ',', o.cursorX, o.cursorY);
    o.cursorGiven = true;
  }
  if (args.Has("--window-look")) {
    // The window's first picture after opening a structure.
    o.figure.sampling = GridSampling::Tricubic;
    o.view.pixelBlock = 1;
    o.figure.figure.contours = ContourSettings{true, ContourUnit::Sigma, 1, 1, false};
    o.figure.figure.atoms.bonds = o.figure.figure.atoms.screenLabels = true;
    o.figure.figure.atoms.scaleBar = true;
    o.figure.colourScheme = ColourScheme::Difference;
    o.negative = true;
    o.plane.molecule = true;
    // Called after the figure fields above have been changed.
    o.figure.Settle();
  }
  o.png = args.Text("--png");
  // Either file will do; --svg arrives through the figure options.
  if (o.png.empty() && o.figure.svg.empty()) throw Usage("--png or --svg is required");
  if (o.png == "-" && o.figure.svg == "-") throw Usage("only one file can go to standard output");
  return o;
}

// The copies of the highest maxima of the map that lie near the plane, as
// the atom overlay places atoms, labelled Q1, Q2, ...
std::vector<AtomMark> PeakMarks(const MapModel& model, const AtomList& atoms, int count,
                                std::vector<MapPeak>& peaks) {
  PeakSearchOptions search;
  search.count = count;
  // Only a Fourier map's peak search is given the atoms; any other map kind is searched with an
  // empty atom list.
  const bool vectors = model.grid.kind != MapKind::Fourier;
  peaks = FindMapPeaks(model, vectors ? AtomList{} : atoms, search).peaks;
  AtomList sites;
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    AtomSite site;
    // Labels count from Q1 in the order FindMapPeaks returns them, the same numbering PrintJson
    // and the text report use.
    site.label = "Q" + std::to_string(i + 1);
    site.x = static_cast<float>(peaks[i].fraction[0]);
    site.y = static_cast<float>(peaks[i].fraction[1]);
    site.z = static_cast<float>(peaks[i].fraction[2]);
    sites.sites.push_back(site);
  }
  // The peaks go through the same overlay as atoms, so only their copies near the plane become
  // marks.
  return AtomOverlay(model, sites);
}

// Throws with the path as the file, so that RunSection names it in the failure.
void Write(const std::string& path, const QByteArray& bytes) {
  const Status written = WriteOutputBytes(path, bytes.toStdString());
  if (!written) throw SectionError{written.reason(), path};
}

// The picture as a figure: contours, shading, legend; PNG at the asked scale
// and SVG.
void WriteFigure(const SectionOptions& o, MapModel& model, const AtomList& atoms, int flags,
                 const std::vector<AtomMark>& marks) {
  // The frame is brought up to date before the figure is built from it.
  UpdateFrame(model);
  const MapStatistics stats = ComputeMapStatistics(GridView(model.grid));
  auto figure = zelka::BuildSectionFigure(model, flags, o.figure.figure, stats,
                                          QSize(o.width, o.height));
  if (!figure) throw SectionError{figure.reason(), o.map.structure};
  figure->peakMarks = marks;
  // Both files or neither: a refused second file must not leave the first written.
  for (const std::string& path : {o.png, o.figure.svg})
    if (!path.empty())
      if (Status writable = CheckOutput(path); !writable) throw SectionError{writable.reason(), path};
  // The PNG is written before the SVG. Both paths were checked above, so a write failure is all
  // that can still stop the second.
  if (!o.png.empty()) {
    const auto png = FigurePngBytes(o.png, *figure, model, atoms, flags, o.figure.imageScale);
    if (!png) throw SectionError{png.reason(), o.png};
    Write(o.png, *png);
  }
  if (!o.figure.svg.empty()) {
    const auto svg = FigureSvgBytes(o.figure.svg, *figure, model, atoms, flags);
    if (!svg) throw SectionError{svg.reason(), o.figure.svg};
    Write(o.figure.svg, *svg);
  }
}

// Prints a single JSON object: the file, the cursor read-out, the plane's centre and corners, the
// map statistics (or null), the distances of the plane atoms, and the peaks.
void PrintJson(std::FILE* to, const SectionOptions& o, MapModel& model, const ProbeResult& probe,
               int px, int py, const std::vector<std::pair<std::string, float>>& planeAtoms,
               const std::vector<MapPeak>& peaks) {
  JsonWriter json;
  json.BeginObject().Field("file", o.map.structure).Key("readout").BeginObject();
  json.Key("pixel").BeginArray().Integer(px).Integer(py).EndArray();
  json.Key("fraction").BeginArray();
  for (float v : probe.fraction) json.Number(v);
  json.EndArray().Field("distance", probe.distance);
  const bool density = model.display.densityMode != DensityMode::None;
  // Without drawn density, the value is null rather than a number nobody saw.
  json.Field("value", density ? std::optional<float>(probe.value) : std::nullopt).EndObject();
  // The plane: the picture's centre and corners in fractional coordinates.
  auto fraction = [&model](int x, int y) {
    // Maps a pixel to fractional coordinates through the frame's current toFraction transform.
    return FrameToFraction(model.frame.toFraction, FramePointAtPixel(model, x, y));
  };
  auto vector = [&json](const Vec3f& v) {
    json.BeginArray();
    for (float c : v) json.Number(c);
    json.EndArray();
  };
  json.Key("plane").BeginObject().Key("centre");
  // The centre is the integer middle pixel, e.g. 250,250 for a 500x500 picture.
  vector(fraction(o.width / 2, o.height / 2));
  json.Key("corners").BeginArray();
  // The corners run clockwise in pixel coordinates from the top left: (0,0), (w-1,0), (w-1,h-1),
  // (0,h-1).
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{o.width - 1, 0},
                             std::pair{o.width - 1, o.height - 1}, std::pair{0, o.height - 1}})
    vector(fraction(x, y));
  json.EndArray()
      .Field("angstrom_per_pixel", model.frame.angstromPerPixel)
      .Field("width", o.width)
      .Field("height", o.height)
      .EndObject();
  json.Key("map");
  // With no map in the grid, "map" is null rather than an object of meaningless statistics.
  if (model.grid.HoldsMap()) {
    json.BeginObject()
        .Field("map", MapKindName(model.grid))
        .Field("units", MapUnits(model.grid))
        .Field("min", model.grid.statistics.min)
        .Field("max", model.grid.statistics.max)
        .Field("rms", model.grid.statistics.rms)
        .EndObject();
  } else {
    json.Null();
  }
  json.Key("plane_atoms").BeginArray();
  for (const auto& [label, d] : planeAtoms)
    json.BeginObject().Field("label", label).Field("distance", d).EndObject();
  json.EndArray().Key("peaks").BeginArray();
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    json.BeginObject()
        .Field("label", "Q" + std::to_string(i + 1))
        .Field("x", peaks[i].fraction[0])
        .Field("y", peaks[i].fraction[1])
        .Field("z", peaks[i].fraction[2])
        .Field("height", peaks[i].height)
        .Field("sigma", peaks[i].sigma)
        .EndObject();
  }
  json.EndArray().EndObject();
  std::fprintf(to, "%s\n", json.Text().c_str());
}

// Replays what the window does: load the files, prepare the view, calculate the map, apply the
// plane request, then rotations, moves and the cursor click, then draw and print the read-out. The
// order matters because each repaint sets the read-out distance, while rotations leave it
// unchanged. Failures are thrown as SectionError.
int Run(const ParsedArgs& args) {
  const SectionOptions o = ReadOptions(args);
  // These lines only warn; the slab check below uses the same substitutes, 0.1 for the step and 0
  // for the depth.
  if (o.view.step <= 0) std::fputs("zelka-cli section: step not above 0, 0.1 taken\n", stderr);
  if (o.view.depth < 0) std::fputs("zelka-cli section: negative depth, 0 taken\n", stderr);
  {
    // As the options dialog: a slab of more than 100 layers on each side is refused.
    const float step = o.view.step > 0 ? o.view.step : 0.1f;
    const float depth = o.view.depth >= 0 ? o.view.depth : 0.0f;
    if (DepthLayers(depth, step) > MaxDepthLayers) {
      throw Usage("--depth: this slab needs more than 100 layers on each side of the plane "
                  "at this --step");
    }
  }
  // The cursor must be a pixel of the image: 0 to width-1 and 0 to height-1.
  if (o.cursorGiven &&
      (o.cursorX < 0 || o.cursorY < 0 || o.cursorX >= o.width || o.cursorY >= o.height)) {
    throw Usage("--cursor " + std::to_string(o.cursorX) + "," + std::to_string(o.cursorY) +
                " lies outside the image");
  }
  std::FILE* report = ReportStream(args, SectionCommand());
  const std::string& structure = o.map.structure;

  MapModel model;
  AtomList atoms;
  if (Status loaded = LoadCommandFiles(o.map, model, atoms); !loaded)
    throw SectionError{loaded.reason(), structure};
  // The fit returned here is passed on to SettingsOf when the map is calculated.
  const auto fit = PrepareAtomReflections(o.fromAtoms, o.map, model, atoms);
  if (!fit) throw SectionError{fit.reason(), structure};

  // As the window prepares the view after a load.
  const PicturePoint centre =
      PrepareSectionView(model, WindowOptions{o.view, 5.0f, o.width, o.height}, o.figure.sampling);
  const int centreX = centre.x, centreY = centre.y;
  model.display.colourScheme = o.figure.colourScheme;
  // Each repaint that is not a rotation probes the cursor pixel and the frame
  // follows (RefreshView); its distance is the read-out's.
  auto repaint = [&model](int x, int y) {
    const ProbeResult probe = ProbeAtPixel(model, x, y);
    UpdateFrame(model);
    return probe;
  };
  // The first repaint happens before the map exists, as in the window, so its probe sees no
  // density.
  ProbeResult last = repaint(centreX, centreY);

  // A map is calculated only from usable reflections. Without them, contours and peaks are
  // refused, while --fourier or map options only earn a warning.
  if (model.reflections.HasUsableReflections()) {
    if (Status made = CalculateMap(model, SettingsOf(o.map, *fit, &model), o.map.minimum,
                                   o.map.imageCentre);
        !made)
      throw SectionError{made.reason(), structure};
    SetDensityScale(model, o.view.scale);
    model.display.densityMode = o.fourier ? DensityMode::Fourier : DensityMode::Grid;
  } else if (o.figure.figure.contours.enabled) {
    throw SectionError{"--contours: no reflections loaded, so there is no density to contour",
                       structure};
  } else if (o.peaks > 0) {
    throw SectionError{"--peaks: no reflections loaded, so there is no map to find peaks in",
                       structure};
  } else if (o.fourier || o.map.mapOptionGiven) {
    std::fputs("zelka-cli section: no reflections loaded, so no density is drawn\n", stderr);
  }

  std::vector<PlaneAtom> planeAtoms;
  if (o.plane.Any()) {
    auto placed = ApplyPlaneRequest(o.plane, model, atoms);
    if (!placed) throw SectionError{placed.reason(), structure};
    planeAtoms = *placed;
    // Placing the plane is a repaint, so the distance in the read-out is taken from here.
    last = repaint(centreX, centreY);
  }
  for (const Rotation& r : o.rotations) {
    // Each rotation only updates the frame, so `last` keeps the distance from the previous
    // repaint.
    RotateFrame(model, r.rowA, r.rowB, r.degrees);
    UpdateFrame(model);  // a rotation's repaint keeps the cursor point
  }
  // The sign picks the direction, one step per unit: --move -3 calls MovePlane(model, false) three
  // times, each followed by a repaint.
  for (int k = 0; k < std::abs(o.moveSteps); ++k) {
    MovePlane(model, o.moveSteps > 0);
    last = repaint(centreX, centreY);
  }
  int cursorX = centreX, cursorY = centreY;
  if (o.cursorGiven) {
    // A click: the cursor point moves under the pixel, which becomes the anchor.
    last = ProbeAtPixel(model, o.cursorX, o.cursorY);
    // The clicked pixel becomes the frame's anchor, as a click in the window makes it.
    model.frame.anchorX = static_cast<float>(o.cursorX);
    model.frame.anchorY = static_cast<float>(o.cursorY);
    cursorX = o.cursorX;
    cursorY = o.cursorY;
  }

  // Read after the map step, because the density mode is set only when a map was made.
  const bool density = model.display.densityMode != DensityMode::None;
  const int flags = DrawFlagsFor({o.atoms, o.cell, density, o.negative});
  std::vector<MapPeak> peaks;
  // PeakMarks also fills `peaks`, which the JSON and text reports list.
  const std::vector<AtomMark> marks =
      o.peaks > 0 ? PeakMarks(model, atoms, o.peaks, peaks) : std::vector<AtomMark>{};

  // Label fonts need a GUI application; no display is needed.
  const std::unique_ptr<QGuiApplication> app = StartOffscreenGui("zelka-cli");
  // Peak marks are drawn only by the figure path, so asking for peaks forces a figure even without
  // figure options.
  if (o.figure.WantsFigure() || !marks.empty()) {
    WriteFigure(o, model, atoms, flags, marks);
  } else {
    QImage image(o.width, o.height, QImage::Format_RGB32);
    // A null image means Qt could not allocate the pixels for that size.
    if (image.isNull())
      throw SectionError{"no memory for an image of " + std::to_string(o.width) + "x" +
                             std::to_string(o.height),
                         o.png};
    DrawSectionView(model, atoms, flags, image, image.rect());
    const Result<QByteArray> bytes = ImagePngBytes(o.png, image);
    if (!bytes) throw SectionError{bytes.reason(), o.png};
    Write(o.png, *bytes);
  }

  // The read-out of the finished view: the point under the cursor with the
  // map in place; the distance is that of the last repaint or click.
  const ProbeResult now = ProbeAtPixel(model, cursorX, cursorY);
  // The position and value come from the finished view; the distance is kept from the last repaint
  // or click.
  const ProbeResult readout{now.fraction, now.value, last.distance};
  std::vector<std::pair<std::string, float>> distances;
  for (const PlaneAtom& a : planeAtoms) {
    float d = DistanceFromSection(model, a.fraction);
    // 0.0005 is half the last printed decimal, so -0.0004 would otherwise print as -0.000.
    if (std::fabs(d) < 0.0005f) d = 0;  // no "-0.000"
    distances.emplace_back(a.label, d);
  }
  // The JSON branch returns here, so none of the text lines below are printed.
  if (o.json) {
    PrintJson(report, o, model, readout, cursorX, cursorY, distances, peaks);
    return ExitSuccess;
  }
  std::fprintf(report, "%s\n", ReadoutText(readout.fraction, readout.distance, readout.value).c_str());
  std::fprintf(report, "%s\n",
               StatusLine(model.crystal, model.grid, '.', model.reflections.count(),
                          CountUniqueReflections(model.crystal, model.reflections))
                   .c_str());
  for (const auto& [label, d] : distances) std::fprintf(report, "plane: %s %.3f A\n", label.c_str(), d);
  // Peak positions get five decimals and heights three, in the same Q order as the marks.
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    std::fprintf(report, "peak: Q%zu %.5f %.5f %.5f %.3f\n", i + 1, peaks[i].fraction[0],
                 peaks[i].fraction[1], peaks[i].fraction[2], peaks[i].height);
  }
  return ExitSuccess;
}

}  // namespace

// The command's entry point: turns every thrown SectionError into a usage failure when it names no
// file, and into a run failure naming the file otherwise. Other exceptions are not caught here.
int RunSection(const ParsedArgs& args) {
  try {
    return Run(args);
  } catch (const SectionError& failure) {
    if (failure.file.empty()) return UsageFailure("section", failure.message);
    return RunFailure("section", failure.file, failure.message);
  }
}

}  // namespace zelka
