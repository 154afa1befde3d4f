/// @file
/// @brief The real structures the benchmarks run on, reached through a few
/// functions so that the benchmarks do not depend on how the model is laid out.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "baseline/baseline_minimum_function.h"
#include "baseline/baseline_pore_size.h"
#include "calc/grid_map.h"
#include "calc/minimum_function.h"
#include "calc/pore_size.h"
#include "calc/map_request.h"
#include "core/structure_loading.h"
#include "model/map_model.h"

/// A structure and reflection pair from tests/data, with the figures the
/// peers need in plain form.
using zelka::MapModel;

struct BenchStructure {
  std::unique_ptr<MapModel> model = std::make_unique<MapModel>();
  std::array<double, 6> cell{};
  std::string spaceGroup;
  std::vector<std::array<int, 3>> hkl;
  std::vector<float> fCalc;
  std::vector<float> phases;  ///< degrees
};

inline bool LoadBenchStructure(const std::string& cif, const std::string& fcf, BenchStructure& s) {
  const std::string dir = std::string(ZELKA_TEST_DATA) + "/";
  zelka::AtomList atoms;
  if (!zelka::LoadStructure({dir + cif, 0, dir + fcf}, *s.model, atoms)) return false;
  const MapModel& m = *s.model;
  const auto& r = m.reflections;
  if (r.hkl.empty() || r.fcalc.size() < r.hkl.size() || r.phases.size() < r.hkl.size()) return false;
  for (int e = 0; e < 6; ++e) s.cell[e] = m.crystal.cell()[e];
  s.spaceGroup = zelka::TrimmedSymbol(m.crystal.spaceGroupHM);
  for (std::size_t k = 0; k < r.hkl.size(); ++k) {
    s.hkl.push_back({r.hkl[k][0], r.hkl[k][1], r.hkl[k][2]});
    s.fCalc.push_back(r.fcalc[k]);
    s.phases.push_back(r.phases[k]);
  }
  return true;
}

/// The Fcalc map (or its Patterson map) at this spacing.
inline bool CalcBenchMap(BenchStructure& s, float spacing, bool patterson, std::string* error) {
  s.model->grid.step = spacing;
  const zelka::Status made = zelka::RequestMap(
      *s.model, {zelka::MapCoefficient::Fcalc,
                 patterson ? zelka::MapKind::Patterson : zelka::MapKind::Fourier, {}, {}});
  if (!made && error) *error = made.reason();
  return made.ok();
}

inline std::array<int, 3> BenchMapSize(const BenchStructure& s) {
  return {s.model->grid.nx, s.model->grid.ny, s.model->grid.nz};
}

inline float BenchMapMax(const BenchStructure& s) { return s.model->grid.maxValue; }

/// The grid map's values, nz sections of nx * ny values with y fastest.
inline std::vector<float> BenchMapValues(const BenchStructure& s) {
  return s.model->grid.values;
}

inline std::vector<baseline::Operation> BenchOperations(const BenchStructure& s) {
  std::vector<baseline::Operation> ops;
  for (const zelka::SymOp& k : s.model->crystal.symOps) {
    baseline::Operation op{};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) op.r[r][c] = k.rotation[r][c];
      op.t[r] = k.translation[r];
    }
    ops.push_back(op);
  }
  return ops;
}

inline baseline::PoreGrid BenchPoreGrid(const BenchStructure& s) {
  baseline::PoreGrid g;
  g.gridNx = s.model->grid.nx;
  g.gridNy = s.model->grid.ny;
  g.gridNz = s.model->grid.nz;
  for (int e = 0; e < 6; ++e) g.cellMetric[e] = s.model->crystal.geometry().metric[e];
  g.values = BenchMapValues(s);
  return g;
}

/// The program's minimum function of a copy of the map, its values returned.
inline std::vector<float> BenchMinimumFunction(const BenchStructure& s, int mode, float x0, float y0,
                                               float z0, double& seconds) {
  MapModel copy = *s.model;
  const auto t0 = std::chrono::steady_clock::now();
  zelka::CalcMinimumFunction(copy.grid, copy.crystal.symOps,
                             mode ? zelka::MinimumFunction::Image : zelka::MinimumFunction::Symmetry,
                             {x0, y0, z0});
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return copy.grid.values;
}

/// The program's pore-size sampling: the histogram and the porosity.
struct BenchPoreResult {
  std::array<double, 60> histogram{};
  double porosity = 0;
  float maxRadiusSq = 0;
  std::int64_t total = 0;
  std::vector<float> radiusSq;
};

inline BenchPoreResult BenchPoreSizes(const BenchStructure& s, float level, int points,
                                      std::uint32_t seed, double& seconds) {
  zelka::PoreSizeInputs inputs;
  inputs.level = level;
  inputs.points = points;
  inputs.seed = seed;
  const auto t0 = std::chrono::steady_clock::now();
  const zelka::Result<zelka::PoreSizeResult> sampled = zelka::SamplePoreSizes(inputs, *s.model);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  BenchPoreResult r;
  if (!sampled) return r;
  const zelka::PoreSizeResult& run = *sampled;
  for (int k = 0; k < 60; ++k) r.histogram[k] = run.histogram[k];
  r.porosity = run.porosity;
  r.maxRadiusSq = run.maxRadiusSq;
  r.total = run.total;
  for (const auto& section : run.radiusSq) r.radiusSq.insert(r.radiusSq.end(), section.begin(), section.end());
  return r;
}
