#include "files/cif_loading.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "files/cif_tag_spelling.h"
#include "model/cell_geometry.h"

namespace {

struct HklHash {
  std::size_t operator()(const Vec3i& v) const {
    std::size_t h = static_cast<std::uint32_t>(v[0]);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(v[1]);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(v[2]);
    return h ^ (h >> 29);
  }
};

template <typename T>
void Release(std::vector<T>& values) {
  std::vector<T>().swap(values);
}

}  // namespace

std::unique_ptr<CifReader> ReadCifFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return nullptr;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size == 0) return nullptr;
  // Positions are 32-bit signed offsets into the text.
  if (size >= static_cast<std::uintmax_t>(INT_MAX) - 1) return nullptr;
  std::ifstream file(path, std::ios::binary);
  if (!file) return nullptr;
  auto reader = std::make_unique<CifReader>(static_cast<std::uint32_t>(size + 1));
  file.read(reader->text.data(), static_cast<std::streamsize>(size));
  if (static_cast<std::uintmax_t>(file.gcount()) != size) return nullptr;
  reader->text[size] = '\0';
  // Tabs become blanks before the blocks are found, so that a "data_" after a
  // tab starts a block and no block name carries a tab.
  std::replace(reader->text.begin(), reader->text.begin() + static_cast<std::ptrdiff_t>(size), '\t',
               ' ');
  RespellDottedTags(reader->text.data(), static_cast<std::size_t>(size));
  if (reader->ScanBlocks() == 0) return nullptr;
  return reader;
}

void ReleaseModel(MapModel& model) {
  Release(model.gridSections);
  model.hasMapGrid = 0;
  model.reflectionCount = 0;
  Release(model.reflectionHkl);
  Release(model.fObs);
  Release(model.fCalc);
  Release(model.phases);
}

void DiscardReader(std::unique_ptr<CifReader>& reader) { reader.reset(); }

std::vector<float> FriedelWeights(const std::vector<Vec3i>& hkl) {
  std::unordered_set<Vec3i, HklHash> listed(hkl.begin(), hkl.end());
  std::vector<float> weights(hkl.size(), 2.0f);
  for (std::size_t i = 0; i < hkl.size(); ++i) {
    const Vec3i& v = hkl[i];
    // Negating INT_MIN would overflow; such an index has no listed mate.
    if (v[0] == INT_MIN || v[1] == INT_MIN || v[2] == INT_MIN) continue;
    if ((v[0] == 0 && v[1] == 0 && v[2] == 0) || listed.count(Vec3i{-v[0], -v[1], -v[2]}))
      weights[i] = 1.0f;
  }
  return weights;
}

void ApplyCifData(MapModel& model, AtomList& atoms, const CifReader& reader, bool lattice,
                  bool symmetry, bool atomsGroup, bool reflections) {
  model.dataName = reader.BlockName(reader.currentBlock);
  if (lattice) model.cell = reader.cell;
  if (symmetry) {
    const int count = std::clamp(reader.symCount, 0, MaxSymOps);
    if (count >= 1) {
      model.symCount = count;
      std::copy_n(reader.symRotations.begin(), count, model.symRotations.begin());
      std::copy_n(reader.symTranslations.begin(), count, model.symTranslations.begin());
    }
    model.spaceGroupHM = reader.hmText;
    model.spaceGroupHall = BlankSymbolField();
    std::copy_n(reader.hallText.begin() + 5, 15, model.spaceGroupHall.begin());
    model.hasHMSymbol = reader.hasHMTag;
  }
  if (atomsGroup) {
    atoms = AtomList(reader.atomCount);
    std::copy_n(reader.atoms.begin(),
                std::min<std::size_t>(reader.atoms.size(), atoms.sites.size()),
                atoms.sites.begin());
    for (AtomSite& site : atoms.sites)
      if (site.multiplicity == 0)
        site.multiplicity = SiteMultiplicity(model, {site.x, site.y, site.z});
  }
  if (reflections) {
    Release(model.reflectionHkl);
    Release(model.fObs);
    Release(model.fCalc);
    Release(model.phases);
    model.reflectionCount = reader.reflectionCount;
    model.reflectionHkl = reader.reflectionHkl;
    // Amplitudes as read: the Friedel weight depends on the equivalents,
    // which the map finds when it merges them under the symmetry it is made with.
    if (reader.fObs.size() == reader.reflectionHkl.size()) model.fObs = reader.fObs;
    if (reader.fCalc.size() == reader.reflectionHkl.size()) model.fCalc = reader.fCalc;
    model.phases = reader.phases;
  }
}

void LoadChosenData(const CifReader& reader, MapModel& model, AtomList& atoms, bool lattice,
                    bool symmetry, bool atomsGroup, bool reflections) {
  if (lattice) {
    ReleaseModel(model);
    model = MapModel{};
  }
  ApplyCifData(model, atoms, reader, lattice, symmetry, atomsGroup, reflections);
  if (lattice) DeriveCellGeometry(model);
}
