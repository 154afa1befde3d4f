/// @file
/// @brief The figures a crystallographer checks of a refinement, as
/// `zelka-cli info` prints them and the data dialog shows them: R1, R1 for
/// I > 2 sigma(I), wR2, and the merging's Rint and absences.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calc/refinement_statistics.h"
#include "files/cif_reader.h"
#include "model/atom_list.h"
#include "model/map_model.h"
#include "model/result.h"

namespace zelka {

/// What the model's observed data say of the refinement.
struct RefinementSummary {
  /// The model holds observed data and something to compare them with
  /// (intensities and atoms, Fobs and atoms, or a listing with Fobs and Fcalc).
  bool compared = false;
  /// The reflections are a listing with Fobs and Fcalc of its own: a failed
  /// comparison leaves what was read usable.
  bool listing = false;
  /// The agreement figures; empty when not compared or the comparison failed.
  std::optional<RefinementStatistics> agreement;
  /// Why the comparison failed; empty when it did not.
  std::string failure;
  /// The merging of observed intensities; empty without them.
  std::optional<int> absencesRemoved;
  std::optional<double> rint;

  bool empty() const { return !agreement && !absencesRemoved; }
};

/// The agreement of the model's observed data with its atoms or listing
/// (AgreementOfModel) and the figures of the merge already applied to its
/// intensities (ApplyMergedIntensities).
RefinementSummary SummariseRefinement(const MapModel& model, const AtomList& atoms);

/// The summary of the reader's chosen block as loading it would bring it:
/// every group it holds with the refinement texts it embeds, and the
/// reflections of `reflections` when named (LoadBlockWithReflections).
/// Fails, with LoadReflectionsFile's reason, when that file cannot be loaded.
Result<RefinementSummary> SummariseBlock(const CifReader& reader, const std::string& path,
                                         const std::string& reflections);

/// "R1: V (N reflections)", "R1 gt: V (N reflections with I > 2 sigma(I))"
/// when there are such, "wR2: V" when there is a weight for every reflection.
std::vector<std::string> AgreementLines(const RefinementStatistics& figures);
std::string RintLine(double rint);
std::string AbsencesLine(int removed);

/// The agreement lines, then Rint and the absences removed when known.
std::vector<std::string> SummaryLines(const RefinementSummary& summary);

}  // namespace zelka
