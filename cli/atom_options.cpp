#include "atom_options.h"

#include "calc/atom_phasing.h"

namespace zelka {

Result<AtomMapOptions> ReadAtomMapOptions(const ParsedArgs& args) {
  AtomMapOptions options;
  options.fromAtoms = args.Has("--from-atoms");
  if (args.Has("--resolution")) {
    const double d = args.Number("--resolution", 0);
    if (!(d > 0))
      return Failure{"--resolution needs a positive number of Angstrom, not '" +
                     args.Text("--resolution") + "'"};
    if (!options.fromAtoms) return Failure{"--resolution needs --from-atoms"};
    options.resolution = d;
  }
  return options;
}

Result<std::optional<ScaleFit>> PrepareAtomReflections(const AtomMapOptions& options,
                                                        const MapOptions& map, MapModel& model,
                                                        const AtomList& atoms) {
  if (options.fromAtoms) {
    const double d = options.resolution > 0 ? options.resolution : ResolutionForAtoms(model);
    const Status s = CalcReflectionsFromAtoms(model, atoms, d);
    if (!s) return Failure{"Fcalc from the atoms: " + s.reason()};
    return std::optional<ScaleFit>{};
  }
  if (map.patterson || !CanPhaseFromAtoms(model, atoms)) return std::optional<ScaleFit>{};
  const Result<ScaleFit> fit = PhaseFromAtoms(model, atoms);
  if (!fit) return Failure{"phases from the atoms: " + fit.reason()};
  return std::optional<ScaleFit>{*fit};
}

}  // namespace zelka
