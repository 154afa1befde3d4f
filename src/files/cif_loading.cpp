#include "files/cif_loading.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "model/space_group.h"

namespace zelka {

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
  if (error || size < static_cast<std::uintmax_t>(MinCifFileLength)) return nullptr;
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
  if (reader->ScanBlocks() == 0) return nullptr;
  return reader;
}

void ReleaseModel(MapModel& model) {
  model.grid.Release();
  model.reflections.Release();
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
  Crystal& crystal = model.crystal;
  crystal.dataName = reader.BlockName(reader.currentBlock);
  if (lattice) crystal.SetCell(reader.cell);
  if (symmetry) {
    const int count = std::clamp(reader.symCount, 0, MaxSymOps);
    if (count >= 1)
      crystal.symOps = OperationList(reader.symRotations, reader.symTranslations, count);
    crystal.spaceGroupHM = reader.hmText;
    crystal.spaceGroupHall = BlankSymbolField();
    std::copy_n(reader.hallText.begin() + 5, 15, crystal.spaceGroupHall.begin());
    crystal.hasHMSymbol = reader.hasHMTag != 0;
  }
  if (atomsGroup) {
    atoms = AtomList(reader.atomCount);
    std::copy_n(reader.atoms.begin(),
                std::min<std::size_t>(reader.atoms.size(), atoms.sites.size()),
                atoms.sites.begin());
    for (AtomSite& site : atoms.sites)
      if (site.multiplicity == 0)
        site.multiplicity = SiteMultiplicity(crystal.symOps, {site.x, site.y, site.z});
  }
  if (reflections) {
    Reflections& list = model.reflections;
    list.Release();
    list.hkl = reader.reflectionHkl;
    list.hkl.resize(static_cast<std::size_t>(std::max(reader.reflectionCount, 0)));
    const std::vector<float> weights = FriedelWeights(list.hkl);
    auto weighted = [&](const std::vector<float>& from, std::vector<float>& to) {
      if (from.size() != weights.size()) return;
      to.resize(from.size());
      for (std::size_t i = 0; i < from.size(); ++i) to[i] = weights[i] * from[i];
    };
    weighted(reader.fObs, list.fobs);
    weighted(reader.fCalc, list.fcalc);
    list.phases = reader.phases;
  }
}

void LoadChosenData(const CifReader& reader, MapModel& model, AtomList& atoms, bool lattice,
                    bool symmetry, bool atomsGroup, bool reflections) {
  if (lattice) {
    ReleaseModel(model);
    model = MapModel{};
  }
  ApplyCifData(model, atoms, reader, lattice, symmetry, atomsGroup, reflections);
}

}  // namespace zelka
