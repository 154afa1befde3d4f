// Structure factors of 10^4 reflections from 10^3 atoms: the own summation
// (phase tables per atom image) against gemmi's small-structure calculator,
// measured in the same run; and the hard-sphere pore run of a 26 A framework.
#include <benchmark/benchmark.h>
#include <gemmi/it92.hpp>
#include <gemmi/sfcalc.hpp>
#include <gemmi/small.hpp>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include "calc/hard_sphere_pores.h"
#include "calc/pore_size.h"
#include "calc/reflection_indices.h"
#include "calc/sphere_grid_map.h"
#include "calc/structure_factors.h"
#include "files/cif_loading.h"

namespace zelka {

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// 1000 atoms (C, N, O; half anisotropic) in a P 21/c cell of 3000 A^3 and
/// its first 10^4 unique reflections.
struct Workload {
  zelka::AtomStructure structure;
  std::vector<Vec3i> hkl;
};

const Workload& SharedWorkload() {
  static Workload w = [] {
    Workload w;
    w.structure.cell = {14.0, 15.0, 15.5, 90, 101.5, 90};
    const double ops[4][4] = {{1, 1, 0, 0}, {-1, 1, 0.5, 0.5}, {-1, -1, 0, 0}, {1, -1, 0.5, 0.5}};
    for (const auto& o : ops) {
      zelka::SymmetryOperation op{};
      op.rotation = {{{o[0], 0, 0}, {0, o[1], 0}, {0, 0, o[0]}}};
      op.translation = {0, o[2], o[3]};
      w.structure.operations.push_back(op);
    }
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    const char* elements[3] = {"C", "N", "O"};
    for (int i = 0; i < 1000; ++i) {
      zelka::StructureSite s;
      s.label = "A" + std::to_string(i);
      s.element = elements[i % 3];
      s.position = {unit(random), unit(random), unit(random)};
      s.uIso = 0.02 + 0.03 * unit(random);
      s.anisotropic = i % 2 == 0;
      s.uAniso = {s.uIso, s.uIso * 1.2, s.uIso * 0.8, 0.002, -0.001, 0.003};
      w.structure.sites.push_back(s);
    }
    auto all = zelka::UniqueReflections(w.structure, 0.65);
    if (!all || all->size() < 10000) {
      std::fprintf(stderr, "workload: %s\n", all ? "too few reflections" : all.reason().c_str());
      std::abort();
    }
    w.hkl.assign(all->begin(), all->begin() + 10000);
    return w;
  }();
  return w;
}

gemmi::SmallStructure AsGemmi(const zelka::AtomStructure& s) {
  gemmi::SmallStructure small;
  small.cell.set(s.cell[0], s.cell[1], s.cell[2], s.cell[3], s.cell[4], s.cell[5]);
  for (std::size_t i = 1; i < s.operations.size(); ++i) {
    const auto& op = s.operations[i];
    gemmi::Transform t;
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 3; ++k) t.mat[r][k] = op.rotation[r][k];
      t.vec.at(r) = op.translation[r];
    }
    small.cell.images.push_back(gemmi::FTransform(t));
  }
  for (const auto& site : s.sites) {
    gemmi::SmallStructure::Site g;
    g.label = site.label;
    g.element = gemmi::Element(site.element);
    g.fract = gemmi::Fractional(site.position[0], site.position[1], site.position[2]);
    g.occ = site.occupancy;
    g.u_iso = site.uIso;
    if (site.anisotropic) {
      const auto& u = site.uAniso;
      g.aniso = {u[0], u[1], u[2], u[3], u[4], u[5]};
    }
    small.sites.push_back(g);
  }
  return small;
}

void BM_OwnSummation(benchmark::State& state) {
  const Workload& w = SharedWorkload();
  for (auto _ : state) benchmark::DoNotOptimize(zelka::CalcStructureFactors(w.structure, w.hkl));
}
BENCHMARK(BM_OwnSummation)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GemmiSmallStructure(benchmark::State& state) {
  const Workload& w = SharedWorkload();
  const gemmi::SmallStructure small = AsGemmi(w.structure);
  gemmi::StructureFactorCalculator<gemmi::IT92<double>> calc(small.cell);
  for (auto _ : state) {
    std::vector<std::complex<double>> out;
    out.reserve(w.hkl.size());
    for (const Vec3i& h : w.hkl)
      out.push_back(calc.calculate_sf_from_small_structure(small, {{h[0], h[1], h[2]}}));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_GemmiSmallStructure)->Unit(benchmark::kMillisecond)->Iterations(1);

// Both in one run on processor time, with their agreement.
void BM_StructureFactorRatio(benchmark::State& state) {
  const Workload& w = SharedWorkload();
  const gemmi::SmallStructure small = AsGemmi(w.structure);
  gemmi::StructureFactorCalculator<gemmi::IT92<double>> calc(small.cell);
  for (auto _ : state) {
    double t0 = CpuSeconds();
    auto own = zelka::CalcStructureFactors(w.structure, w.hkl);
    const double ownSeconds = CpuSeconds() - t0;
    t0 = CpuSeconds();
    std::vector<std::complex<double>> peer;
    for (const Vec3i& h : w.hkl)
      peer.push_back(calc.calculate_sf_from_small_structure(small, {{h[0], h[1], h[2]}}));
    const double peerSeconds = CpuSeconds() - t0;
    double diff = 0, sum = 0;
    for (std::size_t i = 0; i < peer.size(); ++i) {
      diff += std::abs((*own)[i] - peer[i]);
      sum += std::abs(peer[i]);
    }
    std::printf("10^4 reflections x 10^3 atoms (P 21/c): own %.3f s, gemmi %.3f s, gemmi/own %.1f, "
                "sum|dF|/sum|F| %.1e\n",
                ownSeconds, peerSeconds, peerSeconds / ownSeconds, diff / sum);
  }
}
BENCHMARK(BM_StructureFactorRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

// A bare framework CIF to its pore-size distribution: spheres on a 0.2 A grid,
// the largest empty sphere, and 10^5 random points of the pore-size run.
void BM_HardSpherePoreSizes(benchmark::State& state) {
  MapModel model;
  AtomList atoms;
  auto reader = ReadCifFile(std::string(ZELKA_TEST_DATA) + "/porous/IRMOF-1.cif");
  reader->ReadBlock();
  LoadChosenData(*reader, model, atoms, DataGroups::Structure());
  auto s = zelka::MakeAtomStructure(model.crystal, atoms.sites);
  if (!s) {
    state.SkipWithError(s.reason().c_str());
    return;
  }
  for (auto _ : state) {
    const double t0 = CpuSeconds();
    auto pores = zelka::CalcHardSpherePores(*s, zelka::SphereOptions{});
    const double t1 = CpuSeconds();
    if (!pores) {
      state.SkipWithError(pores.reason().c_str());
      return;
    }
    zelka::StoreSphereGridAsMap(pores->grid, model.grid);
    zelka::PoreSizeInputs inputs;
    inputs.level = zelka::SphereOccupiedLevel;
    inputs.points = 100000;
    inputs.seed = 1;
    benchmark::DoNotOptimize(SamplePoreSizes(inputs, model).ok());
    const double t2 = CpuSeconds();
    std::printf("IRMOF-1 (%d x %d x %d points): spheres and largest cavity %.2f s (%.2f A), "
                "10^5-point distribution %.2f s\n",
                pores->grid.n[0], pores->grid.n[1], pores->grid.n[2], t1 - t0,
                2 * pores->largestRadius, t2 - t1);
  }
}
BENCHMARK(BM_HardSpherePoreSizes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace zelka
