#include "calc/atom_phasing.h"

#include <cmath>

#include "calc/anomalous_scattering.h"
#include "calc/reflection_indices.h"
#include "calc/structure_factors.h"

namespace zelka {

namespace {

constexpr double DegPerRad = 57.29577951308232;

// k of Fobs ~ k Fcalc: 1 for a refinement's own listing, which is on the
// absolute scale already (R1 as the refinement states it), else fitted.
Result<ScaleFit> ScaleOf(const Reflections& reflections, const std::vector<double>& fo,
                         const std::vector<double>& fc) {
  Result<ScaleFit> fit = FitScale(fo, fc);
  if (!fit || !reflections.onAbsoluteScale) return fit;
  Result<double> r1 = AgreementR1(fo, fc, 1.0);
  if (!r1) return r1.failure();
  fit->k = 1;
  fit->r1 = *r1;
  return fit;
}

Result<AtomStructure> StructureOf(const MapModel& model, const AtomList& atoms) {
  if (atoms.count() == 0) return Failure{"the model has no atoms"};
  return MakeAtomStructure(model.crystal, atoms.sites);
}

// The refinement's comparison made the model's reflections: Fobs on the
// absolute scale, |Fc| and its phase.
Result<ScaleFit> PhaseFromComparison(MapModel& model, const AtomList& atoms) {
  Result<ModelComparison> comparison = CompareIntensitiesWithAtoms(model, atoms);
  if (!comparison) return comparison.failure();
  Result<RefinementStatistics> statistics = StatisticsOf(*comparison, model.refinement);
  if (!statistics) return statistics.failure();
  Reflections coefficients = ResidualCoefficients(*comparison);
  if (coefficients.empty()) return Failure{"no observation has a calculated amplitude of its own"};
  ScaleFit fit;
  fit.k = statistics->scale;
  fit.r1 = statistics->r1;
  fit.used = static_cast<std::size_t>(statistics->n);
  model.reflections = std::move(coefficients);
  model.grid.fobsScale = 1;
  return fit;
}

}  // namespace

Result<AtomStructure> StructureWithDispersion(const MapModel& model, const AtomList& atoms) {
  Result<AtomStructure> structure = StructureOf(model, atoms);
  if (!structure) return structure;
  std::vector<std::string> elements;
  for (const StructureSite& site : structure->sites) elements.push_back(site.element);
  Result<DispersionTable> dispersion = DispersionFor(elements, model.refinement);
  if (!dispersion) return dispersion.failure();
  structure->dispersion = std::move(*dispersion);
  return structure;
}

bool HasIntensitiesToCompare(const MapModel& model, const AtomList& atoms) {
  const bool twinRows = model.refinement.hklf5 && model.intensities.HasComponents();
  return atoms.count() > 0 && (!model.merged.empty() || twinRows);
}

Result<ModelComparison> CompareIntensitiesWithAtoms(const MapModel& model, const AtomList& atoms,
                                                    const CalcProgress& progress) {
  if (!HasIntensitiesToCompare(model, atoms))
    return Failure{"there are no observed intensities or no atoms to compare"};
  Result<AtomStructure> structure = StructureWithDispersion(model, atoms);
  if (!structure) return structure.failure();
  IntensityObservations observations;
  if (model.refinement.hklf5 && model.intensities.HasComponents()) {
    observations.hkl = model.intensities.hkl;
    observations.intensity = model.intensities.intensity;
    observations.sigma = model.intensities.sigma;
    observations.component = model.intensities.component;
  } else {
    observations.hkl = model.merged.hkl;
    observations.intensity = model.merged.intensity;
    observations.sigma = model.merged.sigma;
  }
  return CompareWithModel(*structure, model.refinement, observations, progress);
}

double ResolutionForAtoms(const MapModel& model) {
  if (!model.reflections.empty()) {
    std::array<double, 6> cell;
    for (int i = 0; i < 6; ++i) cell[i] = model.crystal.cell()[i];
    const double d = HighestResolution(cell, model.reflections.hkl);
    if (d > 0) return d;
  }
  return DefaultResolution;
}

Status CalcReflectionsFromAtoms(MapModel& model, const AtomList& atoms, double dMin,
                                const CalcProgress& progress) {
  Result<AtomStructure> structure = StructureOf(model, atoms);
  if (!structure) return structure.failure();
  Result<std::vector<Vec3i>> hkl = UniqueReflections(*structure, dMin * (1 - 1e-9));
  if (!hkl) return hkl.failure();
  Result<std::vector<std::complex<double>>> F = CalcStructureFactors(*structure, *hkl, progress);
  if (!F) return F.failure();
  // Amplitudes are held as read; the map applies the Friedel weights itself.
  std::vector<float> fCalc(hkl->size()), phases(hkl->size());
  for (std::size_t i = 0; i < hkl->size(); ++i) {
    fCalc[i] = static_cast<float>(std::abs((*F)[i]));
    phases[i] = static_cast<float>(std::arg((*F)[i]) * DegPerRad);
  }
  model.reflections.hkl = std::move(*hkl);
  model.reflections.fobs.clear();
  model.reflections.fcalc = std::move(fCalc);
  model.reflections.phases = std::move(phases);
  return {};
}

bool CanPhaseFromAtoms(const MapModel& model, const AtomList& atoms) {
  return model.reflections.HasFobs() && !model.reflections.HasPhases() && atoms.count() > 0;
}

Result<ScaleFit> PhaseFromAtoms(MapModel& model, const AtomList& atoms) {
  if (HasIntensitiesToCompare(model, atoms)) return PhaseFromComparison(model, atoms);
  if (!model.reflections.HasFobs()) return Failure{"the reflections have no Fobs"};
  Result<AtomStructure> structure = StructureWithDispersion(model, atoms);
  if (!structure) return structure.failure();
  const std::vector<Vec3i>& hkl = model.reflections.hkl;
  const std::size_t n = hkl.size();
  Result<std::vector<std::complex<double>>> F = CalcStructureFactors(*structure, hkl);
  if (!F) return F.failure();
  // Amplitudes are held as read; the map applies the Friedel weights itself.
  std::vector<double> fo(n), fc(n);
  for (std::size_t i = 0; i < n; ++i) {
    fo[i] = model.reflections.fobs[i];
    fc[i] = std::abs((*F)[i]);
  }
  Result<ScaleFit> fit = ScaleOf(model.reflections, fo, fc);
  if (!fit) return fit.failure();
  std::vector<float> fCalc(n), phases(n);
  for (std::size_t i = 0; i < n; ++i) {
    fCalc[i] = static_cast<float>(fc[i]);
    phases[i] = static_cast<float>(std::arg((*F)[i]) * DegPerRad);
  }
  model.reflections.fcalc = std::move(fCalc);
  model.reflections.phases = std::move(phases);
  model.grid.fobsScale = static_cast<float>(1 / fit->k);
  return fit;
}

}  // namespace zelka

namespace zelka {

Result<RefinementStatistics> AgreementOfModel(const MapModel& model, const AtomList& atoms) {
  if (HasIntensitiesToCompare(model, atoms)) {
    Result<ModelComparison> comparison = CompareIntensitiesWithAtoms(model, atoms);
    if (!comparison) return comparison.failure();
    return StatisticsOf(*comparison, model.refinement);
  }
  const Reflections& r = model.reflections;
  ScaleFit fit;
  if (r.HasFobs() && r.HasFcalc()) {
    std::vector<double> fo(r.fobs.begin(), r.fobs.end()), fc(r.fcalc.begin(), r.fcalc.end());
    Result<ScaleFit> fitted = ScaleOf(r, fo, fc);
    if (!fitted) return fitted.failure();
    fit = *fitted;
  } else if (CanPhaseFromAtoms(model, atoms)) {
    MapModel phased = model;
    Result<ScaleFit> fitted = PhaseFromAtoms(phased, atoms);
    if (!fitted) return fitted.failure();
    fit = *fitted;
  } else {
    return Failure{"there are no observed data to compare with the model"};
  }
  RefinementStatistics st;
  st.r1 = fit.r1;
  st.n = static_cast<int>(fit.used);
  st.scale = fit.k;
  return st;
}

}  // namespace zelka
