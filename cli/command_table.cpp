#include "command_table.h"

namespace zelka {

namespace {

using V = OptionValue;

// Which block of which file: the same spelling in every command.
OptionGroup InputOptions(bool reflections) {
  OptionGroup group{"Input", {
      {"--block", V::Whole, "N", "the data block of STRUCTURE to load, counted from 0", "0", 0,
       1e6},
      {"--merge-duplicates", V::None, "", "merge atoms listed twice at one site into the first"},
  }};
  if (reflections) {
    group.options.push_back(
        {"--reflections", V::Input, "FILE",
         "then load only the reflections of FILE's first block; 'auto': the .fcf file of the "
         "same name beside STRUCTURE"});
  }
  return group;
}

// Every command that makes a map takes these.
OptionGroup MapOptions() {
  return {"Map", {
      {"--coef", V::Choice, "fobs|fcalc|diff",
       "the coefficients: Fobs, Fcalc, or the difference Fobs / k - Fcalc; default fobs, or "
       "fcalc when there is no Fobs"},
      {"--k", V::Number, "K",
       "the scale k of Fobs ~ k Fcalc, as info and map print it (the difference map is then "
       "Fobs / k - Fcalc); default the k fitted when the phases come from the atoms, else 1 "
       "(1 also for a refinement's own LIST 4 or 6 listing, already on its absolute scale)",
       ""},
      {"--patterson", V::None, "",
       "the Patterson map of the coefficients, 4 sum |F|^2 cos(2 pi h.u) / V in e^2/A^3"},
      {"--grid", V::Number, "S", "grid spacing in Angstrom", "0.15"},
      {"--from-atoms", V::None, "",
       "Fcalc and phases from the atoms (independent-atom model) instead of a reflection file"},
      {"--resolution", V::Number, "D",
       "d spacing (A) of --from-atoms; default that of the loaded reflections, else 0.8"},
      {"--smf", V::None, "", "the Patterson map, then its symmetry minimum function"},
      {"--imf", V::Text, "X,Y,Z",
       "the Patterson map, then its image minimum function about the fractional position X, Y, Z"},
  }};
}

const char* const MapNote =
    "Reflections with Fobs but no phases take their phases from the atoms, and k and R1 are "
    "printed. Their difference map is the refinement's residual density: Fc without f'' "
    "(a real density, on which Friedel mates agree) and each term weighted by Fc^2 / (Fc^2 + "
    "sigma(F)^2), so that reflections whose sigma(F) is large against Fc count less. With "
    "--smf or --imf the figures are those of the minimum function.";

CommandSpec MakeSymops() {
  return {"symops", "SYMBOL", "list the symmetry operations of a space group",
          "SYMBOL is a Hermann-Mauguin symbol or number (\"P 21/c\", \"14\", \"P n n n:2\"), or "
          "\"Hall\" followed by a Hall symbol (\"Hall -P 2ybc\"), expanded as for a CIF block. "
          "Prints the number of operations, then one operation per line.",
          {},
          ""};
}

CommandSpec MakeInfo() {
  CommandSpec spec{"info", "FILE", "blocks, cell, symmetry, atoms and reflections of a CIF",
                   "Lists the data blocks of FILE, reads block N and prints what it offers and "
                   "what loading all of it would put into the model.",
                   {},
                   ""};
  OptionGroup input = InputOptions(false);
  input.options.push_back(
      {"--reflections", V::Input, "HKL",
       "then load only the reflections of HKL's first block; when they have Fobs but no phases "
       "and there are atoms, print k (Fobs ~ k Fcalc) and R1 (a fraction, all reflections)"});
  spec.groups = {input, {"Output", {{"--json", V::None, "", "the same as one JSON object"}}}};
  return spec;
}

CommandSpec MakeMap() {
  return {"map", "STRUCTURE", "calculate a grid map by FFT and print its figures",
          "Loads STRUCTURE, calculates the grid map and prints grid: NX NY NZ, terms: N, and "
          "min, max, mean and rms (the r.m.s. deviation from the mean) of the map.",
          {InputOptions(true), MapOptions(),
           {"Output", {
               {"--grd", V::Output, "OUT", "write the map as a GRD file (every second grid point)"},
               {"--ccp4", V::Output, "OUT",
                "write the map as a CCP4/MRC file (the full grid, mode 2; P 1 for Patterson maps "
                "and minimum functions)"},
               {"--json", V::None, "", "print the figures as one JSON object"},
               {"--histogram", V::None, "", "also print a histogram of the map values"},
           }}},
          MapNote};
}

CommandSpec MakeSection() {
  return {"section", "STRUCTURE", "draw a section through the map or structure as PNG or SVG",
          "Loads STRUCTURE, prepares the view as the window does after a load (the section "
          "through the cell centre parallel to a and b), calculates the grid map when "
          "reflections are loaded, lays the plane, navigates and writes the picture without the "
          "cursor cross. Then prints the read-out at the cursor and the status line.",
          {InputOptions(true), MapOptions(),
           {"Plane", {
               {"--plane-atoms", V::Text, "A,B,C",
                "the plane through three atoms (the nearest symmetry copies), centred on them; "
                "prints 'plane: A d A' for each"},
               {"--plane-hkl", V::Text, "H,K,L",
                "the lattice plane (H K L), normal H a* + K b* + L c*; each index at most 1000 "
                "in size"},
               {"--through", V::Text, "P",
                "with --plane-hkl: through X,Y,Z or an atom (default the cursor point)"},
               {"--centre", V::Text, "ATOM", "centre the section on ATOM, keeping the orientation"},
               {"--plane-molecule", V::None, "",
                "the plane holding most atoms of the largest molecule (its least-squares plane or "
                "that of one of its rings), centred on them"},
               {"--rotate", V::Text, "AXIS:DEG",
                "turn about the cursor point (AXIS x, y or z); repeatable", "", -1e300, 1e300,
                true},
               {"--move", V::Number, "STEPS",
                "move the plane by STEPS section steps (+ towards the viewer)"},
               {"--cursor", V::Text, "X,Y", "read out at this pixel (default the image centre)"},
           }},
           {"View", {
               {"--fourier", V::None, "", "sum the section over the Fourier terms"},
               {"--zoom", V::Number, "Z", "zoom, above 0.001", "1.0"},
               {"--size", V::Text, "WxH", "image size in pixels, 1 to 9999", "500x500"},
               {"--pixel-block", V::Number, "G", "screen pixels per density sample, 1 to 10", "3"},
               {"--depth", V::Number, "D", "slab depth in Angstrom", "0.0"},
               {"--step", V::Number, "S", "section step in Angstrom", "0.2"},
               {"--levels", V::Number, "L", "colour levels, 1 to 512", "512"},
               {"--scale", V::Number, "K", "density scale", "1.0"},
               {"--negative", V::None, "", "colour the negative part"},
               {"--no-atoms", V::None, "", "leave out the atoms"},
               {"--no-cell", V::None, "", "leave out the cell outline"},
               {"--peaks", V::Whole, "N",
                "mark and label the N highest maxima of the map on the section (as peaks lists "
                "them)", "", 1, 10000},
           }},
           {"Figure", {
               {"--contours", V::Text, "SPEC",
                "contour lines: sigma:STEP or sigma:FIRST,STEP (in multiples of the map's sigma), "
                "abs:STEP or abs:FIRST,STEP (e/A^3); positive solid, negative dashed"},
               {"--zero-contour", V::None, "", "also draw the zero level (dotted)"},
               {"--no-shading", V::None, "", "leave out the colour shading of the density"},
               {"--legend", V::None, "",
                "draw the colour bar and contour key (e/A^3 and sigma); on by default with "
                "--contours"},
               {"--no-legend", V::None, "", "leave the legend out"},
               {"--interpolate", V::None, "", "sample the grid map trilinearly between its points"},
               {"--tricubic", V::None, "", "sample the grid map by tricubic interpolation"},
               {"--bonds", V::None, "",
                "draw bonds between atoms within their covalent radii (plus 0.4 A)"},
               {"--labels", V::None, "",
                "atom labels of one size at any zoom, with a halo, beside the atoms"},
               {"--no-h-labels", V::None, "", "with --labels: leave the hydrogen atoms unlabelled"},
               {"--scale-bar", V::None, "", "a bar of a round length in A, bottom left"},
               {"--colours", V::Choice, "difference|classic",
                "difference (positive green, negative red) or classic", "classic"},
               {"--window-look", V::None, "",
                "the window's first picture: --tricubic --pixel-block 1 --contours sigma:1,1 "
                "--bonds --labels --scale-bar --colours difference --negative --plane-molecule"},
           }},
           {"Output", {
               {"--png", V::Output, "OUT", "the PNG file to write"},
               {"--svg", V::Output, "OUT",
                "the figure as SVG (vectors, the shading as an embedded image)"},
               {"--scale-image", V::Whole, "N", "write the PNG at N times the image size", "1", 1,
                4},
               {"--json", V::None, "", "print the read-out and the plane as one JSON object"},
           }}},
          "--png or --svg (or both) is required."};
}

CommandSpec MakePsd() {
  return {"psd", "STRUCTURE", "pore-size distribution and porosity of the grid map",
          "Calculates the grid map (or, with --spheres, places the atoms' hard spheres on a "
          "grid), samples its empty space with random points, writes the table of pore diameter "
          "against volume percentage and prints the seed and the porosity.",
          {InputOptions(true), MapOptions(),
           {"Pores", {
               {"--level", V::Number, "L",
                "the density level in e/A^3: a grid point whose density's whole part is at "
                "least L is occupied; required for the density, e.g. --level 1"},
               {"--points", V::Whole, "N", "random points", "100000", 0, 2147483647},
               {"--seed", V::Whole, "S", "seed of the random generator, 0 to 4294967295",
                "the clock in seconds", 0, 4294967295.0},
               {"--spheres", V::None, "",
                "occupied: every grid point inside an atom's sphere, not the density; prints the "
                "largest cavity diameter (--grid is then the sphere grid's spacing, default 0.2)"},
               {"--radii", V::Choice, "uff|bondi", "radii of --spheres: UFF sigma / 2 or Bondi",
                "uff"},
               {"--probe", V::Number, "R",
                "added to every radius of --spheres (A; at most the longest cell edge)", "0"},
           }},
           {"Output", {
               {"--out", V::Output, "FILE",
                "write the distribution as a table: '#' lines recording the input, the settings, "
                "the seed, the porosity and the largest sphere (and cavity), then per bin the "
                "diameters from and to (A) and the volume %, tab-separated, LF line ends"},
               {"--bin", V::Number, "W", "bin width of the table's diameters (A), 0.01 to 10",
                "0.25", 0.01, 10},
               {"--json", V::None, "", "print the results as one JSON object"},
               {"--plot", V::Output, "FILE.svg|FILE.png",
                "draw the distribution (volume % against diameter in the table's bins) as SVG or "
                "PNG, by the name's ending"},
           }}},
          "One of --out, --plot and --json is required."};
}

CommandSpec MakePeaks() {
  return {"peaks", "STRUCTURE", "highest maxima and deepest minima of the grid map",
          "Calculates the grid map and lists its highest maxima and deepest minima "
          "(symmetry-unique, at least 0.7 A apart), highest first: fractional coordinates "
          "refined between grid points, height in e/A^3 and in sigma (the r.m.s. deviation of "
          "the map) and the nearest atom with its symmetry copy. A Patterson map or minimum "
          "function lists vectors with their heights in sigma, without atoms. Without "
          "--reflections or --from-atoms, a STRUCTURE.fcf beside STRUCTURE is loaded when there "
          "is one.",
          {InputOptions(true), MapOptions(),
           {"Output", {
               {"--count", V::Whole, "N", "maxima and minima listed, each", "20", 1, 10000},
               {"--json", V::None, "", "the list as one JSON object instead of the table"},
           }}},
          MapNote};
}

CommandSpec MakeConvert() {
  return {"convert", "STRUCTURE", "write the structure as an atom file or a CIF",
          "Loads all groups of a block of the CIF STRUCTURE and writes its atoms with the cell "
          "and space group as an atom file (--atm) or a CIF (--cif), as the window's Save "
          "commands do. An existing OUT is replaced only once the new file is complete.",
          {InputOptions(false),
           {"Output", {
               {"--atm", V::Output, "OUT", "write the atom file"},
               {"--cif", V::Output, "OUT", "write the CIF"},
           }}},
          "One of --atm and --cif is required."};
}

CommandSpec MakePores() {
  return {"pores", "FILE...", "hard-sphere pore analysis (LCD, PLD, volumes, surface)",
          "Analyses the pores of each structure's atoms as hard spheres: largest cavity diameter "
          "(LCD), pore-limiting diameter (PLD), the dimension of the channels the probe passes "
          "through, void fraction, probe-occupiable and accessible fractions and the accessible "
          "surface area. One result per file; a file that fails gets an error and the others go "
          "on (exit status 1).",
          {{"Analysis", {
               {"--radii", V::Text, "uff|bondi|FILE",
                "atomic radii: UFF sigma / 2, Bondi, or a file of lines \"Element radius\" (A)",
                "uff"},
               {"--probe", V::Number, "R", "probe radius in A (1.657 is N2)", "1.657", 0, 50},
               {"--grid", V::Number, "S", "grid spacing in A", "0.2", 0.02, 2},
               {"--bin", V::Number, "W", "bin width of the size distribution, A", "0.25", 0.01,
                10},
           }},
           {"Running", {
               {"--jobs", V::Whole, "N", "structures analysed at once on N cores", "all", 1, 256},
               {"--shard", V::Text, "I/N",
                "only files I, I + N, I + 2N, ... of the list (I from 0): N shards together "
                "cover the list once"},
               {"--quiet", V::None, "", "no progress on standard error"},
           }},
           {"Output", {
               {"--json", V::None, "", "print JSON Lines, one object per file"},
               {"--csv", V::Output, "OUT", "write the results as a table to OUT"},
               {"--resume", V::None, "", "keep OUT's rows and skip the files already in it"},
           }}},
          ""};
}

}  // namespace

const CommandSpec& PoresCommand() {
  static const CommandSpec spec = MakePores();
  return spec;
}

const CommandSpec& SymopsCommand() {
  static const CommandSpec spec = MakeSymops();
  return spec;
}
const CommandSpec& InfoCommand() {
  static const CommandSpec spec = MakeInfo();
  return spec;
}
const CommandSpec& MapCommand() {
  static const CommandSpec spec = MakeMap();
  return spec;
}
const CommandSpec& SectionCommand() {
  static const CommandSpec spec = MakeSection();
  return spec;
}
const CommandSpec& PsdCommand() {
  static const CommandSpec spec = MakePsd();
  return spec;
}
const CommandSpec& PeaksCommand() {
  static const CommandSpec spec = MakePeaks();
  return spec;
}
const CommandSpec& ConvertCommand() {
  static const CommandSpec spec = MakeConvert();
  return spec;
}

const std::vector<const CommandSpec*>& AllCommands() {
  static const std::vector<const CommandSpec*> all{
      &SymopsCommand(), &InfoCommand(),  &MapCommand(),     &SectionCommand(),
      &PsdCommand(),    &PeaksCommand(), &PoresCommand(),   &ConvertCommand()};
  return all;
}

const CommandSpec* FindCommand(std::string_view name) {
  for (const CommandSpec* spec : AllCommands())
    if (spec->name == name) return spec;
  return nullptr;
}

}  // namespace zelka
