#include "atom_options.h"

#include <cstdio>

#include "calc/atom_phasing.h"

namespace zelka {

const char* const AtomMapOptionsUsage =
    "  --from-atoms        Fcalc and phases from the atoms instead of a reflection file\n"
    "  --resolution D      d spacing (A) of --from-atoms; default that of the loaded\n"
    "                      reflections, else 0.8\n"
    "  (reflections with Fobs but no phases take their phases from the atoms)\n";

OptionParse ParseAtomMapOption(const Args& args, std::size_t& i, AtomMapOptions& options,
                               std::string& error) {
  const std::string& a = args[i];
  if (a == "--from-atoms") {
    options.fromAtoms = true;
    return OptionParse::Taken;
  }
  if (a == "--resolution") {
    if (i + 1 >= args.size()) {
      error = "--resolution needs a value";
      return OptionParse::Bad;
    }
    double d = 0;
    if (!ReadNumber(args[++i], d) || !(d > 0)) {
      error = "--resolution needs a positive number of Angstrom, not '" + args[i] + "'";
      return OptionParse::Bad;
    }
    options.resolution = d;
    return OptionParse::Taken;
  }
  if (a == "--k") options.kGiven = true;
  return OptionParse::NotMine;
}

bool PrepareAtomReflections(const AtomMapOptions& options, MapOptions& map, MapModel& model,
                            const AtomList& atoms, std::string& error, std::string& report) {
  if (options.resolution > 0 && !options.fromAtoms) {
    error = "--resolution needs --from-atoms";
    return false;
  }
  if (options.fromAtoms) {
    const double d = options.resolution > 0 ? options.resolution : zelka::ResolutionForAtoms(model);
    const zelka::Status s = zelka::CalcReflectionsFromAtoms(model, atoms, d);
    if (!s) error = "Fcalc from the atoms: " + s.reason();
    return s.ok();
  }
  if (map.patterson || !zelka::CanPhaseFromAtoms(model, atoms)) return true;
  const zelka::Result<zelka::ScaleFit> fit = zelka::PhaseFromAtoms(model, atoms);
  if (!fit) {
    error = "phases from the atoms: " + fit.reason();
    return false;
  }
  if (!options.kGiven) map.k = model.grid.fobsScale;
  char text[96];
  std::snprintf(text, sizeof text, "k: %.5g\nR1: %.4f\n", fit->k, fit->r1);
  report = text;
  return true;
}

}  // namespace zelka
