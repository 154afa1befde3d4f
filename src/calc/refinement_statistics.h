/// @file
/// @brief Observed intensities against the model as the refinement compares
/// them: Fc with anomalous dispersion, twin components and extinction on the
/// refinement's scale; R1, R1 for I > 2 sigma(I), wR2; and the coefficients
/// of the residual-density map.
#pragma once

#include <complex>
#include <optional>
#include <vector>

#include "calc/atom_structure.h"
#include "calc/calc_progress.h"
#include "model/refinement_details.h"
#include "model/reflections.h"
#include "model/result.h"
#include "model/vec.h"

namespace zelka {

/// Observed intensities, one per observation. With `component` (twin data
/// given per reflection), rows with a negative component number add their
/// index to the next row with a positive one: the group is one observation
/// whose intensity and sigma are those of its last row.
struct IntensityObservations {
  std::vector<Vec3i> hkl;
  std::vector<double> intensity;  ///< Fo^2
  std::vector<double> sigma;      ///< of Fo^2
  std::vector<int> component;     ///< empty, or the twin component of each row
};

/// The observations with what the model gives for them.
struct ModelComparison {
  std::vector<Vec3i> hkl;       ///< the main component's index of each observation
  std::vector<double> fo2;      ///< observed Fo^2, as given
  std::vector<double> sigma;    ///< of Fo^2
  /// Fc^2 on the scale of fo2: scale^2 times the extinction factor times the
  /// fraction-weighted sum over the twin components.
  std::vector<double> fc2;
  /// Complex Fc (electrons, f' and f'' included, extinction not) of the main
  /// component; 0 when the observation has no main-component index.
  std::vector<std::complex<double>> fcMain;
  /// The same without f'' (the real part of the scattering), whose map is a
  /// real density; empty when no atom has an f''.
  std::vector<std::complex<double>> fcMainWithoutFpp;
  /// fo2 divided by this gives the main component's share of the observation
  /// on the absolute scale without extinction: scale^2 y sum_m k_m Fc_m^2 /
  /// |Fc_main|^2 (0 when there is no main-component Fc).
  std::vector<double> fo2PerMain;
  double scale = 1;                 ///< Fo = scale * Fc
  bool scaleFromDetails = false;    ///< the refinement's scale, not a fitted one
  bool extinctionApplied = false;
  int twinComponents = 1;
};

/// Compares the observations with the structure (whose dispersion table is
/// used as it stands) under the details' scale (Fo^2 = scale^2 Fc^2; a least-
/// squares k on |Fo| when the details have none), extinction (EXTI x: Fc^2
/// times (1 + 0.001 x Fc^2 lambda^3 / sin 2 theta)^(-1/2), which needs the
/// wavelength) and twin components (TWIN matrices with their fractions, the
/// main one taking the rest; a transformed index that is not whole adds
/// nothing; or the per-row components of twin data, fraction k_n for
/// component n). Fails on observations of unequal lengths, values that are
/// not finite, twin fractions outside 0..1 or summing above 1, and
/// reflections whose Fc cannot be computed (the reason of
/// CalcStructureFactors, passed on whole: a Cancel stays a Cancel).
Result<ModelComparison> CompareWithModel(const AtomStructure& structure,
                                         const RefinementDetails& details,
                                         const IntensityObservations& observations,
                                         const CalcProgress& progress = {});

/// The agreement figures a refinement reports.
struct RefinementStatistics {
  double r1 = 0;      ///< sum | |Fo| - |Fc| | / sum |Fo| over all, Fo = sqrt(max(Fo^2, 0))
  int n = 0;
  std::optional<double> r1Gt;  ///< the same over Fo^2 > 2 sigma(Fo^2); none when no such
  int nGt = 0;
  /// sqrt(sum w (Fo^2 - Fc^2)^2 / sum w (Fo^2)^2), w = 1 / (sigma^2 + (a P)^2 + b P),
  /// P = (max(Fo^2, 0) + 2 Fc^2) / 3 with the details' WGHT a, b (else
  /// 0, 0), all on the absolute scale (divided by scale^2); none when a
  /// weight is not positive and finite.
  std::optional<double> wr2;
  double scale = 1;
  bool scaleFromDetails = false;
};

/// R1, R1 gt and wR2 of a comparison; fails when no observed amplitude is
/// above zero.
Result<RefinementStatistics> StatisticsOf(const ModelComparison& comparison,
                                          const RefinementDetails& details);

/// The coefficients of the residual-density map: per observation with a
/// main-component Fc, Fobs the observed amplitude brought to the absolute
/// scale (the refinement's scale, the extinction and the twin partners'
/// share taken out), Fcalc |Fc| and the phase of Fc. The difference map of
/// these with a factor 1 on Fobs is the refinement's residual density, made
/// as the refinement makes its Fourier maps:
/// - with f'' in the model, Fc is taken without it and Fobs scaled by the
///   same ratio, so that the density is real and Friedel mates agree;
/// - each Fobs - Fcalc term is weighted by Fc^2 / (Fc^2 + sigma(F)^2), with
///   sigma(F) = sigma(F^2) / 2 Fobs (weight 0 for Fobs^2 <= 0): reflections
///   whose sigma(F) is large against Fc are weighted down instead of cut off.
Reflections ResidualCoefficients(const ModelComparison& comparison);

}  // namespace zelka
