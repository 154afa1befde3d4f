#include "calc/grid_map.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>
#include <utility>

#include "calc/grid_size.h"
#include "calc/grid_transform.h"
#include "calc/map_statistics.h"
#include "calc/reflection_merge.h"
#include "model/rounding.h"

namespace zelka {

namespace {

constexpr float TwoPi = 6.283185f;
// Far beyond any measured reflection; keeps 2 h and h . X within 32 bits.
constexpr int MaxMillerIndex = 100000;

bool SameOrFriedel(const Vec3i& u, const Vec3i& v) {
  return (u[0] == v[0] && u[1] == v[1] && u[2] == v[2]) ||
         (u[0] == -v[0] && u[1] == -v[1] && u[2] == -v[2]);
}

// The operations whose rotations differ, in their order (the first kept as
// the identity): an operation repeating an earlier rotation gives an index the
// earlier one gave, so the equivalents, their order and their shifts stay the
// same while a centred group's list shrinks to its point group's.
std::vector<SymOp> DistinctRotations(const std::vector<SymOp>& ops) {
  std::vector<SymOp> out;
  for (const SymOp& op : ops) {
    bool seen = false;
    for (const SymOp& kept : out) seen = seen || kept.rotation == op.rotation;
    if (!seen) out.push_back(op);
  }
  return out;
}

// Lowers low and raises high to the values' extremes; false when a value is
// not finite. Lanes of 16 let the compiler vectorise the pass.
__attribute__((target_clones("avx2", "default"), optimize("O3"))) bool ScanExtremes(
    const float* values, std::size_t n, float& low, float& high) {
  constexpr std::size_t Lanes = 16;
  float lo[Lanes], hi[Lanes], magnitude[Lanes];
  for (std::size_t j = 0; j < Lanes; ++j) {
    lo[j] = low;
    hi[j] = high;
    magnitude[j] = 0;
  }
  std::size_t i = 0;
  for (; i + Lanes <= n; i += Lanes) {
    for (std::size_t j = 0; j < Lanes; ++j) {
      const float v = values[i + j];
      lo[j] = v < lo[j] ? v : lo[j];
      hi[j] = v > hi[j] ? v : hi[j];
      // NaN makes the comparison false and so the flag 1 (as infinity).
      const float a = std::fabs(v);
      magnitude[j] = a <= std::numeric_limits<float>::max() ? magnitude[j] : 1.0f;
    }
  }
  bool finite = true;
  for (std::size_t j = 0; j < Lanes; ++j) {
    low = lo[j] < low ? lo[j] : low;
    high = hi[j] > high ? hi[j] : high;
    finite = finite && magnitude[j] == 0;
  }
  for (; i < n; ++i) {
    const float v = values[i];
    finite = finite && std::isfinite(v);
    low = v < low ? v : low;
    high = v > high ? v : high;
  }
  return finite;
}

std::string GridText(std::int64_t nx, std::int64_t ny, std::int64_t nz) {
  return std::to_string(nx) + " x " + std::to_string(ny) + " x " + std::to_string(nz);
}

// The amplitude of reflection s for the chosen coefficient.
float Coefficient(const std::vector<float>& fobs, const std::vector<float>& fcalc,
                  const std::vector<float>& differenceWeight, std::size_t s,
                  const MapRequest& request) {
  switch (request.coefficient) {
    case MapCoefficient::Fobs:
      return fobs[s];
    case MapCoefficient::Fcalc:
      return fcalc[s];
    case MapCoefficient::Difference:
      break;
  }
  const float weight = s < differenceWeight.size() ? differenceWeight[s] : 1.0f;
  return weight * (request.fobsScale * fobs[s] - fcalc[s]);
}

float Coefficient(const Reflections& reflections, std::size_t s, const MapRequest& request) {
  return Coefficient(reflections.fobs, reflections.fcalc, reflections.differenceWeight, s, request);
}

// Checks everything that can be checked before memory is asked for.
Status CheckInputs(const Crystal& crystal, const Reflections& reflections,
                   const MapRequest& request) {
  if (!crystal.cellIsValid() || !(crystal.volume() > 0)) {
    return Failure{
        "The cell is degenerate (a length not positive or angles enclosing no volume); no "
        "map can be made."};
  }
  const bool useFobs = request.coefficient == MapCoefficient::Fobs;
  const bool useFcalc = request.coefficient == MapCoefficient::Fcalc;
  const bool useDifference = request.coefficient == MapCoefficient::Difference;
  const bool patterson = request.kind == MapKind::Patterson;
  const auto count = reflections.hkl.size();
  if (count == 0) return Failure{"No reflections are loaded."};
  const bool hasObs = reflections.fobs.size() >= count;
  const bool hasCalc = reflections.fcalc.size() >= count;
  if ((useFobs || useDifference) && !hasObs) return Failure{"The reflections have no Fobs."};
  if ((useFcalc || useDifference) && !hasCalc) return Failure{"The reflections have no Fcalc."};
  if (!patterson && reflections.phases.size() < count) {
    return Failure{"The reflections have no phases; only a Patterson map can be made."};
  }
  // Values no real file holds would overflow the integer index and phase arithmetic.
  const bool usesPhases = reflections.phases.size() >= count;
  for (std::size_t s = 0; s < count; ++s) {
    const Vec3i& h = reflections.hkl[s];
    bool indexOk = true;
    for (int v : h) indexOk = indexOk && v >= -MaxMillerIndex && v <= MaxMillerIndex;
    // The coefficient as used: w (k Fobs - Fcalc) or the Patterson's 4 w F^2
    // (w up to 2) can leave the float range although each amplitude is finite.
    float used = 2 * Coefficient(reflections, s, request);
    if (patterson) used = 2 * used * used;
    const bool amplitudeOk =
        (!(useFobs || useDifference) || std::isfinite(reflections.fobs[s])) &&
        (!(useFcalc || useDifference) || std::isfinite(reflections.fcalc[s])) &&
        std::isfinite(used);
    const bool phaseOk = !usesPhases || (std::isfinite(reflections.phases[s]) &&
                                         std::fabs(reflections.phases[s]) <= 1e6f);
    if (!indexOk || !amplitudeOk || !phaseOk) {
      return Failure{"Reflection " + std::to_string(s + 1) + " (" + std::to_string(h[0]) + " " +
                     std::to_string(h[1]) + " " + std::to_string(h[2]) +
                     ") has an index, amplitude or phase out of range."};
    }
  }
  return {};
}

bool StrictlyInsideGrid(const Vec3i& h, int nx, int ny, int nz) {
  return std::abs(2 * h[0]) < nx && std::abs(2 * h[1]) < ny && std::abs(2 * h[2]) < nz;
}

// The terms without the reflections that have an equivalent on or beyond the
// grid's Nyquist limit (terms [classEnd[i-1], classEnd[i]) are one
// reflection's): leaving out only the equivalents beyond it, as the transform
// does, would break the map's symmetry, and so would the equivalents on the
// limit, where h and -h fall on one element. Nothing when every term lies
// inside.
std::optional<FourierTerms> TermsWithinGrid(const FourierTerms& terms,
                                            const std::vector<std::size_t>& classEnd, int nx,
                                            int ny, int nz) {
  bool allInside = true;
  for (const Vec3i& h : terms.hkl) allInside = allInside && StrictlyInsideGrid(h, nx, ny, nz);
  if (allInside) return std::nullopt;
  FourierTerms kept;
  std::size_t begin = 0;
  for (const std::size_t end : classEnd) {
    bool inside = true;
    for (std::size_t t = begin; t < end; ++t)
      inside = inside && StrictlyInsideGrid(terms.hkl[t], nx, ny, nz);
    for (std::size_t t = begin; inside && t < end; ++t) {
      kept.hkl.push_back(terms.hkl[t]);
      kept.amplitude.push_back(terms.amplitude[t]);
      kept.phase.push_back(terms.phase[t]);
    }
    begin = end;
  }
  return kept;
}

}  // namespace

int ExpandReflectionInto(const std::vector<SymOp>& ops, const Vec3i& hkl,
                         std::vector<ReflectionEquivalent>& out) {
  out.clear();
  out.push_back({hkl, 0.0f});
  for (std::size_t k = 1; k < ops.size(); ++k) {
    const Mat3f& R = ops[k].rotation;
    const Vec3f& t = ops[k].translation;
    Vec3i h2;
    for (int e = 0; e < 3; ++e) {
      h2[e] = static_cast<int>(hkl[0] * R[0][e] + hkl[1] * R[1][e] + hkl[2] * R[2][e]);
    }
    float shift = hkl[0] * t[0] + hkl[1] * t[1] + hkl[2] * t[2];
    shift = shift - std::trunc(shift);
    bool duplicate = false;
    for (const auto& seen : out) {
      if (SameOrFriedel(seen.hkl, h2)) {
        duplicate = true;
        break;
      }
    }
    if (!duplicate) out.push_back({h2, shift});
  }
  return static_cast<int>(out.size());
}

std::vector<ReflectionEquivalent> ExpandReflection(const std::vector<SymOp>& ops,
                                                   const Vec3i& hkl) {
  std::vector<ReflectionEquivalent> out;
  ExpandReflectionInto(ops, hkl, out);
  return out;
}

int CountUniqueReflections(const Crystal& crystal, const Reflections& reflections) {
  return UniqueReflectionCount(crystal.symOps, reflections.hkl);
}

std::int64_t GridPointsAlongEdge(float edge, float step) {
  const double quotient = static_cast<double>(edge) / static_cast<double>(step);
  // Beyond 2^30 the count would leave the range of FFTW's int sizes.
  if (!std::isfinite(quotient) || quotient < 0 || quotient >= 1073741824.0) return -1;
  if (quotient < 2) return 0;
  // A step a float rounding above the quotient's whole number (10 A at the
  // float nearest 0.2 gives 49.9999993) takes that number, not one more.
  return static_cast<std::int64_t>(std::ceil(quotient * (1 - 1e-6)));
}

bool IsGridStepAcceptable(const CellConstants& cell, float step) {
  return step > 0.01 && step < cell[0] / 4 && step < cell[1] / 4 && step < cell[2] / 4;
}

std::uint64_t GridMapBytes(std::int64_t nx, std::int64_t ny, std::int64_t nz) {
  const auto points =
      static_cast<std::uint64_t>(nx) * static_cast<std::uint64_t>(ny) * static_cast<std::uint64_t>(nz);
  return points * sizeof(float) + GridTransformBytes(nx, ny, nz);
}

std::uint64_t GridMapMemoryLimit() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0)
    return std::uint64_t{1} << 32;  // 4 GiB when the system will not say
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 2;
}

Result<CalculatedMap> CalculateGridMap(const Crystal& crystal, const Reflections& reflections,
                                       const MapRequest& request, const CalcProgress& progress) {
  if (Status checked = CheckInputs(crystal, reflections, request); !checked)
    return checked.failure();
  const bool patterson = request.kind == MapKind::Patterson;
  const CellConstants& cell = crystal.cell();

  // 1. Grid size, checked against memory before anything is allocated.
  const GridSize size = SymmetricGridSize(cell, crystal.symOps, request.step);
  const std::int64_t nx = size[0], ny = size[1], nz = size[2];
  if (nx <= 0 || ny <= 0 || nz <= 0) {
    return Failure{"A grid spacing of " + std::to_string(request.step) + " A gives no grid (" +
                   GridText(nx, ny, nz) + " points) in this cell."};
  }
  const double pointsEstimate =
      static_cast<double>(nx) * static_cast<double>(ny) * static_cast<double>(nz);
  const std::uint64_t limit = GridMapMemoryLimit();
  const double bytes = static_cast<double>(GridMapBytes(nx, ny, nz));
  if (bytes > static_cast<double>(limit) ||
      pointsEstimate > std::numeric_limits<int>::max()) {
    char text[400];
    std::snprintf(
        text, sizeof text,
        "The grid of %s = %.0f points needs %.0f bytes, more than the %llu bytes a map may take; "
        "choose a coarser grid spacing.",
        GridText(nx, ny, nz).c_str(), pointsEstimate, bytes,
        static_cast<unsigned long long>(limit));
    return Failure{text};
  }
  const int Nx = static_cast<int>(nx), Ny = static_cast<int>(ny), Nz = static_cast<int>(nz);

  try {
    // 2.-5. Fourier terms.
    CalculatedMap result;
    FourierTerms& terms = result.terms;
    const float volume = crystal.volume();
    // Equivalents listed separately would land on the same coefficient one
    // after the other; merged first, each class counts once.
    const std::vector<SymOp> ops = DistinctRotations(crystal.symOps);
    const MergedReflections merged =
        MergeEquivalents(ops, reflections.hkl, reflections.fobs, reflections.fcalc,
                         reflections.phases, reflections.differenceWeight);
    std::vector<ReflectionEquivalent> equivalents;
    std::size_t termCount = 0;
    for (const Vec3i& hkl : merged.hkl) {
      termCount += static_cast<std::size_t>(ExpandReflectionInto(ops, hkl, equivalents));
    }
    if (termCount > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
      return Failure{"Too many symmetry-expanded terms (" + std::to_string(termCount) + ")."};
    }
    terms.hkl.resize(termCount);
    terms.amplitude.resize(termCount);
    terms.phase.resize(termCount);
    terms.phaseIndex.resize(termCount);
    const bool hasPhases = !merged.phases.empty();
    std::vector<std::size_t> classEnd;  // one past each reflection's last equivalent
    classEnd.reserve(merged.hkl.size());
    std::size_t t = 0;
    for (std::size_t s = 0; s < merged.hkl.size(); ++s) {
      ExpandReflectionInto(ops, merged.hkl[s], equivalents);
      const float w = merged.friedelWeight[s];
      const float amplitude =
          Coefficient(merged.fobs, merged.fcalc, merged.differenceWeight, s, request);
      classEnd.push_back(t + equivalents.size());
      for (const auto& eq : equivalents) {
        float phi = hasPhases ? merged.phases[s] / DegreesPerRadian : 0.0f;
        float shift = eq.shift;
        // A listed pair of mates places both terms, an unpaired reflection
        // one term of double weight: w F for a Fourier map, 4 w F^2 for a
        // Patterson map, so that both count alike.
        float F = w * amplitude;
        if (patterson) {
          phi = 0;
          shift = 0;
          F = 4 * w * amplitude * amplitude;
        }
        terms.hkl[t] = eq.hkl;
        terms.amplitude[t] = F / volume;
        terms.phase[t] = TwoPi * shift - phi;
        const float D = (shift - phi / TwoPi) * 1024;
        terms.phaseIndex[t] = RoundHalfAway(D);
        ++t;
      }
    }

    // 6.-8. The Fourier sum at every grid point, transformed in the map's own buffer.
    GridMap& grid = result.grid;
    const std::optional<FourierTerms> trimmed = TermsWithinGrid(terms, classEnd, Nx, Ny, Nz);
    const FourierTerms& summed = trimmed ? *trimmed : terms;
    const GridTransformStatus status =
        SumTermsOnGrid(summed.hkl.data(), summed.amplitude.data(), summed.phase.data(),
                       summed.hkl.size(), Nx, Ny, Nz, grid.values, progress);
    if (status == GridTransformStatus::Cancelled) return Cancellation();
    if (status != GridTransformStatus::Done) {
      return Failure{"FFTW could not provide a buffer and plan for the grid of " +
                     GridText(nx, ny, nz) + " points (" +
                     std::to_string(GridMapBytes(nx, ny, nz)) + " bytes)."};
    }
    grid.nx = Nx;
    grid.ny = Ny;
    grid.nz = Nz;

    // 9. The extremes, and whether every value is finite.
    float gridMin = 1000000.0f, gridMax = -1000000.0f;
    const bool finite = ScanExtremes(grid.values.data(), grid.values.size(), gridMin, gridMax);

    // Sums of large terms can overflow even when every term is finite; a map
    // of infinities and NaN would show extremes that are not the map's.
    if (!finite) {
      return Failure{
          "The map has values out of range of 32-bit floats (amplitudes too large for this cell); "
          "no map was made."};
    }

    // 10.-11. The map as a whole.
    grid.step = request.step;
    grid.fobsScale = request.fobsScale;
    grid.minValue = gridMin;
    grid.maxValue = gridMax;
    if (gridMax != 0 || gridMin != 0) {
      const float m =
          std::fabs(gridMax) > std::fabs(gridMin) ? std::fabs(gridMax) : std::fabs(gridMin);
      grid.scale = 512 / m;
    } else {
      grid.scale = 0;
    }
    grid.calculated = true;
    grid.kind = patterson ? MapKind::Patterson : MapKind::Fourier;
    grid.coefficient = request.coefficient;
    grid.weightedDifference = request.coefficient == MapCoefficient::Difference && !patterson &&
                              !reflections.differenceWeight.empty();
    grid.statistics = ComputeMapStatistics(grid);
    return result;
  } catch (const std::bad_alloc&) {
    return Failure{"Out of memory while calculating the grid of " + GridText(nx, ny, nz) +
                   " points (" + std::to_string(GridMapBytes(nx, ny, nz)) + " bytes)."};
  }
}

}  // namespace zelka
