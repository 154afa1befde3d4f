// libFuzzer target: the reflection path of a map. A fixed small structure
// (the first byte picks P 1 21/c 1 or F m -3 m) and the rest of the input as
// its reflection file are loaded as the window and the command line load them;
// the equivalents are then merged with their Friedel weights and, for a short
// list, a map on a coarse grid is made from them.
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "calc/grid_map.h"
#include "calc/reflection_merge.h"
#include "files/cif_loading.h"
#include "core/structure_loading.h"

using namespace zelka;

namespace {

constexpr const char* Monoclinic = R"(data_mono
_cell_length_a 5.1
_cell_length_b 6.2
_cell_length_c 7.3
_cell_angle_alpha 90
_cell_angle_beta 101.5
_cell_angle_gamma 90
_space_group_name_H-M_alt 'P 1 21/c 1'
loop_
_space_group_symop_operation_xyz
'x, y, z'
'-x, y+1/2, -z+1/2'
'-x, -y, -z'
'x, -y+1/2, z+1/2'
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
_atom_site_U_iso_or_equiv
S1 S 0.1 0.2 0.3 0.02
O1 O 0.35 0.1 0.05 0.03
)";

constexpr const char* Cubic = R"(data_Cu
_cell_length_a 3.615
_cell_length_b 3.615
_cell_length_c 3.615
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 90
_space_group_name_H-M_alt Fm-3m
loop_
_atom_site_label
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
Cu 0 0 0
)";

// A map is made only from lists this short: its terms grow with the
// operations, and the grid of 8 points along each edge stays cheap.
constexpr int MaxMapReflections = 64;

std::string WriteTemp(const std::string& name, const char* data, std::size_t size) {
  const std::string path = "/dev/shm/zelka_refl_fuzz_" + std::to_string(getpid()) + "_" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return {};
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool cubic = (data[0] & 1) != 0;
  static const std::string monoPath = WriteTemp("mono.cif", Monoclinic, std::strlen(Monoclinic));
  static const std::string cubicPath = WriteTemp("cubic.cif", Cubic, std::strlen(Cubic));
  const std::string fcf =
      WriteTemp("list.fcf", reinterpret_cast<const char*>(data) + 1, size - 1);
  if (fcf.empty() || monoPath.empty() || cubicPath.empty()) return 0;

  MapModel model;
  AtomList atoms;
  const Status loaded = LoadStructure({cubic ? cubicPath : monoPath, 0, fcf}, model, atoms);
  if (!loaded) {
    if (loaded.reason().empty()) __builtin_trap();
    return 0;
  }
  const Reflections& list = model.reflections;
  const Crystal& crystal = model.crystal;
  if (crystal.operationCount() != (cubic ? 192 : 4)) __builtin_trap();

  const MergedReflections merged =
      MergeEquivalents(crystal.symOps, list.hkl, list.fobs, list.fcalc, list.phases);
  if (merged.count() > list.count() || (list.count() > 0 && merged.count() < 1)) __builtin_trap();
  if (list.count() <= MaxMapReflections &&
      merged.count() != UniqueReflectionCount(crystal.symOps, list.hkl))
    __builtin_trap();
  if (merged.friedelWeight.size() != merged.hkl.size()) __builtin_trap();
  // Both groups hold the inversion: every class holds its own Friedel mates,
  // so each counts twice but the class of 0 0 0.
  for (int c = 0; c < merged.count(); ++c) {
    const Vec3i& h = merged.hkl[c];
    const float expected = h[0] == 0 && h[1] == 0 && h[2] == 0 ? 1.0f : 2.0f;
    if (merged.friedelWeight[c] != expected) __builtin_trap();
  }
  if (list.HasFobs()) {
    if (merged.fobs.size() != merged.hkl.size()) __builtin_trap();
    for (float f : merged.fobs)
      if (!(f >= 0)) __builtin_trap();  // a root of a mean of squares
  }
  // Without symmetry a reflection counts once when its mate is listed too.
  const std::vector<float> weights = FriedelWeights(list.hkl);
  if (weights.size() != list.hkl.size()) __builtin_trap();
  const std::set<Vec3i> listed(list.hkl.begin(), list.hkl.end());
  for (std::size_t i = 0; i < weights.size(); ++i) {
    const Vec3i& h = list.hkl[i];
    const bool zero = h[0] == 0 && h[1] == 0 && h[2] == 0;
    const bool negatable = h[0] != INT_MIN && h[1] != INT_MIN && h[2] != INT_MIN;
    const bool mate = negatable && listed.count(Vec3i{-h[0], -h[1], -h[2]}) > 0;
    if (weights[i] != (zero || mate ? 1.0f : 2.0f)) __builtin_trap();
  }

  if (list.count() <= MaxMapReflections && list.HasUsableReflections()) {
    MapRequest request;
    request.coefficient = list.HasFobs() ? MapCoefficient::Fobs : MapCoefficient::Fcalc;
    request.kind = list.HasPhases() ? MapKind::Fourier : MapKind::Patterson;
    request.step = crystal.cell()[0] / 8.0f;
    request.fobsScale = 1;
    const auto map = CalculateGridMap(crystal, list, request);
    if (map) {
      const GridMap& grid = map->grid;
      for (float v : grid.values)
        if (!std::isfinite(v)) __builtin_trap();
    } else if (map.reason().empty()) {
      __builtin_trap();
    }
  }
  return 0;
}
