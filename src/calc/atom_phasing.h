/// @file
/// @brief Reflections, Fcalc and phases from the model's atoms: maps of a bare
/// structure, and phases for observed data that has none.
#pragma once

#include "calc/calc_progress.h"
#include "calc/refinement_statistics.h"
#include "calc/scale_fit.h"
#include "model/atom_list.h"
#include "model/map_model.h"
#include "model/result.h"

namespace zelka {

/// The resolution for Fcalc from the atoms: that of the loaded reflections,
/// else DefaultResolution.
double ResolutionForAtoms(const MapModel& model);

/// Replaces the model's reflections by the unique reflections to dMin with
/// Fcalc and phases from the atoms; Fobs is dropped. The model is unchanged
/// when it fails (no atoms, an element without form factor, a bad dMin), and
/// when `progress` cancels it (a cancelled result).
Status CalcReflectionsFromAtoms(MapModel& model, const AtomList& atoms, double dMin,
                                const CalcProgress& progress = {});

/// True when the loaded reflections have Fobs but no phases and there are
/// atoms to phase them with.
bool CanPhaseFromAtoms(const MapModel& model, const AtomList& atoms);

/// The structure of the atoms with the anomalous dispersion of its elements
/// from the model's refinement details (listed terms, else those of the
/// wavelength).
Result<AtomStructure> StructureWithDispersion(const MapModel& model, const AtomList& atoms);

/// True when the model holds observed intensities (merged, or rows of twin
/// data with their components) and there are atoms to compare them with.
bool HasIntensitiesToCompare(const MapModel& model, const AtomList& atoms);

/// The model's observed intensities compared with the atoms as the
/// refinement compares them (see CompareWithModel): the merged intensities,
/// or the rows of twin data when they carry components.
Result<ModelComparison> CompareIntensitiesWithAtoms(const MapModel& model, const AtomList& atoms,
                                                    const CalcProgress& progress = {});

/// The agreement figures of the model's observed data: with observed
/// intensities, the refinement's comparison (R1, R1 gt, wR2); else for
/// reflections with Fobs and Fcalc (a phased listing) R1 at the fitted k of
/// those columns; else for Fobs without phases R1 at the fitted k of Fcalc
/// from the atoms (PhaseFromAtoms on a copy). Fails, with the reason, when
/// the model holds no observed data or they cannot be compared.
Result<RefinementStatistics> AgreementOfModel(const MapModel& model, const AtomList& atoms);

/// For loaded reflections with Fobs: Fcalc (with anomalous dispersion) and
/// phases of the loaded indices from the atoms (replacing any Fcalc read), k
/// and R1 fitted over all of them, and fobsScale set to 1 / k so that the
/// difference map fobsScale Fobs - Fcalc puts Fobs on the scale of Fcalc.
/// When the model holds observed intensities (HasIntensitiesToCompare), the
/// reflections become instead the residual-density coefficients of the
/// refinement's comparison (ResidualCoefficients: Fobs on the absolute
/// scale) with fobsScale 1, and k and R1 are the comparison's scale and R1.
/// The model is unchanged on failure.
Result<ScaleFit> PhaseFromAtoms(MapModel& model, const AtomList& atoms);

}  // namespace zelka
