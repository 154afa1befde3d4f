#include "command_map.h"

namespace zelka {

Result<std::optional<ScaleFit>> MakeCommandMap(const MapOptions& map, const AtomMapOptions& fromAtoms,
                                               MapModel& model, AtomList& atoms) {
  if (Status loaded = LoadCommandFiles(map, model, atoms); !loaded) return loaded.failure();
  Result<std::optional<ScaleFit>> fit = PrepareAtomReflections(fromAtoms, map, model, atoms);
  if (!fit) return fit;
  if (Status made = CalculateMap(model, SettingsOf(map, *fit, &model), map.minimum, map.imageCentre);
      !made)
    return made.failure();
  return fit;
}

}  // namespace zelka
