#include "files/cif_loading.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "files/input_bytes.h"
#include "model/space_group.h"
#include "model/symop_text.h"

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

zelka::Result<CifReader> ReadCifFile(const std::string& path) {
  Result<std::string> bytes = ReadInputBytes(path, MaxCifTextLength);
  if (!bytes) return Failure{bytes.reason()};
  CifReader reader(*bytes, path);
  if (reader.blockCount == 0)
    return FileFailure(InputName(path), 0, "no data block (a CIF starts a block with data_NAME)");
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

void ApplyCifData(MapModel& model, AtomList& atoms, const CifReader& reader,
                  const DataGroups& groups) {
  Crystal& crystal = model.crystal;
  crystal.dataName = reader.BlockName(reader.currentBlock);
  if (groups.lattice) crystal.SetCell(reader.cell);
  if (groups.symmetry) {
    const int count = std::clamp(reader.symCount, 0, MaxSymOps);
    if (count >= 1)
      crystal.symOps = OperationList(reader.symRotations, reader.symTranslations, count);
    crystal.spaceGroupHM = reader.hmText;
    crystal.spaceGroupHall = reader.hallSymbol;
    crystal.hasHMSymbol = reader.hasHMTag != 0;
  }
  if (groups.atoms) {
    atoms = AtomList(reader.atomCount);
    std::copy_n(reader.atoms.begin(),
                std::min<std::size_t>(reader.atoms.size(), atoms.sites.size()),
                atoms.sites.begin());
    for (AtomSite& site : atoms.sites)
      if (site.multiplicity == 0)
        site.multiplicity = SiteMultiplicity(crystal.symOps, {site.x, site.y, site.z});
  }
  if (groups.reflections) {
    Reflections& list = model.reflections;
    list.Release();
    // Reflections from a CIF loop replace intensities read before.
    model.intensities = ObservedIntensities{};
    model.merged = MergedIntensities{};
    list.hkl = reader.reflectionHkl;
    list.hkl.resize(static_cast<std::size_t>(std::max(reader.reflectionCount, 0)));
    // Amplitudes as read: the Friedel weight depends on the equivalents,
    // which the map finds when it merges them under the symmetry it is made with.
    if (reader.fObs.size() == list.hkl.size()) list.fobs = reader.fObs;
    if (reader.fCalc.size() == list.hkl.size()) list.fcalc = reader.fCalc;
    list.phases = reader.phases;
    list.onAbsoluteScale = reader.listingOnAbsoluteScale && list.HasFobs() && list.HasFcalc();
  }
}

DataGroups GroupsIn(const CifReader& reader) {
  return {reader.hasCell != 0, reader.hasSymmetry != 0, reader.hasAtoms != 0,
          reader.hasReflections != 0};
}

LoadReport LoadChosenData(const CifReader& reader, MapModel& model, AtomList& atoms,
                          DataGroups groups) {
  if (groups.lattice) {
    ReleaseModel(model);
    model = MapModel{};
  }
  ApplyCifData(model, atoms, reader, groups);
  LoadReport report;
  report.warnings = reader.warnings;
  if (!groups.atoms) return report;
  report.duplicates = FindDuplicateSites(model.crystal, atoms);
  const std::string file = reader.fileName.empty() ? "CIF text" : reader.fileName;
  constexpr std::size_t Named = 20;
  for (std::size_t k = 0; k < report.duplicates.size() && k < Named; ++k) {
    const DuplicateSite& d = report.duplicates[k];
    const SymOp& op = model.crystal.symOps[static_cast<std::size_t>(d.operation)];
    char distance[32];
    std::snprintf(distance, sizeof distance, "%.3f", static_cast<double>(d.distance));
    const std::size_t row = static_cast<std::size_t>(d.repeated);
    const int line = row < reader.atomLines.size() ? reader.atomLines[row] : 0;
    report.warnings.push_back(
        FileFailure(file, line,
                    "atom " + atoms.sites[row].label + " is at the site of " +
                        atoms.sites[static_cast<std::size_t>(d.kept)].label + " (" + distance +
                        " A from its image by " + FormatSymopTriplet(op.rotation, op.translation) +
                        "): the same atom listed twice?")
            .reason);
  }
  if (report.duplicates.size() > Named)
    report.warnings.push_back(file + ": " + std::to_string(report.duplicates.size() - Named) +
                              " more atoms at sites listed before them");
  return report;
}

int MergeReportedDuplicates(AtomList& atoms, LoadReport& report) {
  const int removed = MergeDuplicateSites(atoms, report.duplicates);
  report.duplicates.clear();
  if (removed > 0)
    report.warnings.push_back(std::to_string(removed) + " atom" + (removed == 1 ? "" : "s") +
                              " listed twice merged into the atom listed first");
  return removed;
}

}  // namespace zelka
