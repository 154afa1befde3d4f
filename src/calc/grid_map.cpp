#include "calc/grid_map.h"

#include <fftw3.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>

#include "model/rounding.h"

namespace zelka {

namespace {

constexpr float TwoPi = 6.283185f;
// Far beyond any measured reflection; keeps 2 h and h . X within 32 bits.
constexpr int MaxMillerIndex = 100000;

bool Fail(std::string* error, std::string message) {
  if (error != nullptr) *error = std::move(message);
  return false;
}

bool SameOrFriedel(const Vec3i& u, const Vec3i& v) {
  return (u[0] == v[0] && u[1] == v[1] && u[2] == v[2]) ||
         (u[0] == -v[0] && u[1] == -v[1] && u[2] == -v[2]);
}

// The FFTW buffer and plan, released together however the calculation ends.
class Transform {
 public:
  Transform() = default;
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  ~Transform() {
    if (plan_ != nullptr) fftwf_destroy_plan(plan_);
    if (buffer_ != nullptr) fftwf_free(buffer_);
  }

  // Buffer of nx * ny * nz complex values, planned in place (a fastest) before
  // it is filled, then cleared.
  bool Prepare(int nx, int ny, int nz, std::size_t points) {
    buffer_ = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * points));
    if (buffer_ == nullptr) return false;
    plan_ = fftwf_plan_dft_3d(nz, ny, nx, buffer_, buffer_, FFTW_FORWARD, FFTW_ESTIMATE);
    if (plan_ == nullptr) return false;
    for (std::size_t i = 0; i < points; ++i) buffer_[i][0] = buffer_[i][1] = 0;
    return true;
  }
  fftwf_complex* buffer() { return buffer_; }
  void Execute() { fftwf_execute(plan_); }

 private:
  fftwf_complex* buffer_ = nullptr;
  fftwf_plan plan_ = nullptr;
};

std::string GridText(std::int64_t nx, std::int64_t ny, std::int64_t nz) {
  return std::to_string(nx) + " x " + std::to_string(ny) + " x " + std::to_string(nz);
}

// The amplitude of reflection s for the chosen coefficient.
float Coefficient(const Reflections& reflections, std::size_t s, const MapRequest& request) {
  switch (request.coefficient) {
    case MapCoefficient::Fobs:
      return reflections.fobs[s];
    case MapCoefficient::Fcalc:
      return reflections.fcalc[s];
    case MapCoefficient::Difference:
      break;
  }
  return request.fobsScale * reflections.fobs[s] - reflections.fcalc[s];
}

// Checks everything that can be checked before memory is asked for.
bool CheckInputs(const Crystal& crystal, const Reflections& reflections, const MapRequest& request,
                 std::string* error) {
  if (!crystal.cellIsValid() || !(crystal.volume() > 0)) {
    return Fail(error,
                "The cell is degenerate (a length not positive or angles enclosing no volume); no "
                "map can be made.");
  }
  const bool useFobs = request.coefficient == MapCoefficient::Fobs;
  const bool useFcalc = request.coefficient == MapCoefficient::Fcalc;
  const bool useDifference = request.coefficient == MapCoefficient::Difference;
  const bool patterson = request.kind == MapKind::Patterson;
  const auto count = reflections.hkl.size();
  if (count == 0) return Fail(error, "No reflections are loaded.");
  const bool hasObs = reflections.fobs.size() >= count;
  const bool hasCalc = reflections.fcalc.size() >= count;
  if ((useFobs || useDifference) && !hasObs) return Fail(error, "The reflections have no Fobs.");
  if ((useFcalc || useDifference) && !hasCalc) return Fail(error, "The reflections have no Fcalc.");
  if (!patterson && reflections.phases.size() < count) {
    return Fail(error, "The reflections have no phases; only a Patterson map can be made.");
  }
  // Values no real file holds would overflow the integer index and phase arithmetic.
  const bool usesPhases = reflections.phases.size() >= count;
  for (std::size_t s = 0; s < count; ++s) {
    const Vec3i& h = reflections.hkl[s];
    bool indexOk = true;
    for (int v : h) indexOk = indexOk && v >= -MaxMillerIndex && v <= MaxMillerIndex;
    // The coefficient as used: k Fobs - Fcalc or the Patterson's 2 F^2 can
    // leave the float range although each amplitude is finite.
    float used = Coefficient(reflections, s, request);
    if (patterson) used = 2 * used * used;
    const bool amplitudeOk =
        (!(useFobs || useDifference) || std::isfinite(reflections.fobs[s])) &&
        (!(useFcalc || useDifference) || std::isfinite(reflections.fcalc[s])) &&
        std::isfinite(used);
    const bool phaseOk = !usesPhases || (std::isfinite(reflections.phases[s]) &&
                                         std::fabs(reflections.phases[s]) <= 1e6f);
    if (!indexOk || !amplitudeOk || !phaseOk) {
      return Fail(error, "Reflection " + std::to_string(s + 1) + " (" + std::to_string(h[0]) + " " +
                             std::to_string(h[1]) + " " + std::to_string(h[2]) +
                             ") has an index, amplitude or phase out of range.");
    }
  }
  return true;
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

std::int64_t GridPointsAlongEdge(float edge, float step) {
  // In double precision, as the original float operands promote: 10 A at the
  // float nearest 0.2 gives 24.9999996 and so 48 points, not 50.
  const double quotient = (static_cast<double>(edge) * 0.5) / static_cast<double>(step);
  // Beyond 2^30 the doubled count would leave the range of FFTW's int sizes.
  if (!std::isfinite(quotient) || quotient < 0 || quotient >= 1073741824.0) return -1;
  return 2 * static_cast<std::int64_t>(quotient);
}

bool IsGridStepAcceptable(const CellConstants& cell, float step) {
  return step > 0.01 && step < cell[0] / 4 && step < cell[1] / 4 && step < cell[2] / 4;
}

std::uint64_t GridMapMemoryLimit() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0)
    return std::uint64_t{1} << 32;  // 4 GiB when the system will not say
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 2;
}

Result<CalculatedMap> CalculateGridMap(const Crystal& crystal, const Reflections& reflections,
                                       const MapRequest& request) {
  std::string error;
  if (!CheckInputs(crystal, reflections, request, &error)) return Failure{error};
  const bool patterson = request.kind == MapKind::Patterson;
  const CellConstants& cell = crystal.cell();

  // 1. Grid size, checked against memory before anything is allocated.
  const std::int64_t nx = GridPointsAlongEdge(cell[0], request.step);
  const std::int64_t ny = GridPointsAlongEdge(cell[1], request.step);
  const std::int64_t nz = GridPointsAlongEdge(cell[2], request.step);
  if (nx <= 0 || ny <= 0 || nz <= 0) {
    return Failure{"A grid spacing of " + std::to_string(request.step) + " A gives no grid (" +
                   GridText(nx, ny, nz) + " points) in this cell."};
  }
  const double pointsEstimate =
      static_cast<double>(nx) * static_cast<double>(ny) * static_cast<double>(nz);
  const std::uint64_t limit = GridMapMemoryLimit();
  if (pointsEstimate * 12 > static_cast<double>(limit) ||
      pointsEstimate > std::numeric_limits<int>::max()) {
    char text[400];
    std::snprintf(
        text, sizeof text,
        "The grid of %s = %.0f points needs %.0f bytes, more than the %llu bytes a map may take; "
        "choose a coarser grid spacing.",
        GridText(nx, ny, nz).c_str(), pointsEstimate, pointsEstimate * 12,
        static_cast<unsigned long long>(limit));
    return Failure{text};
  }
  const int Nx = static_cast<int>(nx), Ny = static_cast<int>(ny), Nz = static_cast<int>(nz);
  const auto points = static_cast<std::size_t>(pointsEstimate);

  try {
    // 2.-5. Fourier terms.
    CalculatedMap result;
    FourierTerms& terms = result.terms;
    const float volume = crystal.volume();
    std::vector<ReflectionEquivalent> equivalents;
    std::size_t termCount = 0;
    for (const Vec3i& hkl : reflections.hkl) {
      termCount += static_cast<std::size_t>(ExpandReflectionInto(crystal.symOps, hkl, equivalents));
    }
    if (termCount > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
      return Failure{"Too many symmetry-expanded terms (" + std::to_string(termCount) + ")."};
    }
    terms.hkl.resize(termCount);
    terms.amplitude.resize(termCount);
    terms.phase.resize(termCount);
    terms.phaseIndex.resize(termCount);
    const bool hasPhases = reflections.HasPhases();
    std::size_t t = 0;
    for (std::size_t s = 0; s < reflections.hkl.size(); ++s) {
      ExpandReflectionInto(crystal.symOps, reflections.hkl[s], equivalents);
      const float amplitude = Coefficient(reflections, s, request);
      for (const auto& eq : equivalents) {
        float phi = hasPhases ? reflections.phases[s] / DegreesPerRadian : 0.0f;
        float shift = eq.shift;
        float F = amplitude;
        if (patterson) {
          phi = 0;
          shift = 0;
          F = 2 * F * F;
        }
        terms.hkl[t] = eq.hkl;
        terms.amplitude[t] = F / volume;
        terms.phase[t] = TwoPi * shift - phi;
        const float D = (shift - phi / TwoPi) * 1024;
        terms.phaseIndex[t] = RoundHalfAway(D);
        ++t;
      }
    }

    // 6. Transform array, planned before it is filled.
    Transform transform;
    if (!transform.Prepare(Nx, Ny, Nz, points)) {
      return Failure{"FFTW could not provide a buffer and plan for the grid of " +
                     GridText(nx, ny, nz) + " points (" + std::to_string(points * 8) + " bytes)."};
    }
    GridMap& grid = result.grid;
    grid.Resize(Nx, Ny, Nz);

    // 7. Placement: a term is assigned to its element; a later term on the
    // same element replaces an earlier one.
    fftwf_complex* buffer = transform.buffer();
    for (std::size_t i = 0; i < termCount; ++i) {
      const int h = terms.hkl[i][0], k = terms.hkl[i][1], l = terms.hkl[i][2];
      if (std::abs(2 * h) > Nx || std::abs(2 * k) > Ny || std::abs(2 * l) > Nz) continue;
      const std::size_t x = static_cast<std::size_t>((h + Nx) % Nx);
      const std::size_t y = static_cast<std::size_t>((k + Ny) % Ny);
      const std::size_t z = static_cast<std::size_t>((l + Nz) % Nz);
      const std::size_t element =
          x + static_cast<std::size_t>(Nx) * (y + static_cast<std::size_t>(Ny) * z);
      const double amp = terms.amplitude[i];
      const double phase = terms.phase[i];
      buffer[element][0] = static_cast<float>(amp * std::cos(phase));
      buffer[element][1] = static_cast<float>(-amp * std::sin(phase));
    }

    // 8. Unnormalised forward transform: the real part is the Fourier sum.
    transform.Execute();

    // 9. The real parts become the map. The extremes do not depend on the
    // order of the visit, so the buffer is read in memory order.
    float gridMin = 1000000.0f, gridMax = -1000000.0f;
    bool finite = true;
    for (int z = 0; z < Nz; ++z) {
      float* section = grid.Section(z);
      const fftwf_complex* plane = buffer + static_cast<std::size_t>(z) * Nx * Ny;
      for (int y = 0; y < Ny; ++y) {
        for (int x = 0; x < Nx; ++x) {
          const float value = plane[static_cast<std::size_t>(y) * Nx + x][0];
          section[static_cast<std::size_t>(x) * Ny + y] = value;
          finite = finite && std::isfinite(value);
          if (value < gridMin) gridMin = value;
          if (value > gridMax) gridMax = value;
        }
      }
    }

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
    return result;
  } catch (const std::bad_alloc&) {
    return Failure{"Out of memory while calculating the grid of " + GridText(nx, ny, nz) +
                   " points (" + std::to_string(points * 12) + " bytes)."};
  }
}

int CalcMapGrid(MapModel& model, bool useFobs, bool useFcalc, bool useDifference, bool patterson,
                std::string* error) {
  if (!model.crystal.cellIsValid() || !(model.crystal.volume() > 0)) {
    // The cell is checked first, as CheckInputs does.
    std::string message;
    CheckInputs(model.crystal, model.reflections, MapRequest{}, &message);
    return Fail(error, message);
  }
  if (int(useFobs) + int(useFcalc) + int(useDifference) != 1) {
    return Fail(error, "Choose exactly one coefficient: Fobs, Fcalc or the difference.");
  }
  MapRequest request;
  request.coefficient = useFobs    ? MapCoefficient::Fobs
                        : useFcalc ? MapCoefficient::Fcalc
                                   : MapCoefficient::Difference;
  request.kind = patterson ? MapKind::Patterson : MapKind::Fourier;
  request.step = model.grid.step;
  request.fobsScale = model.grid.fobsScale;
  Result<CalculatedMap> made = CalculateGridMap(model.crystal, model.reflections, request);
  if (!made) return Fail(error, made.reason());
  model.grid = std::move(made->grid);
  model.terms = std::move(made->terms);
  model.display.densityScale = model.grid.scale;
  return 1;
}

}  // namespace zelka
