/*
 * Collects the refinement figures of a loaded model and renders them as text lines. These are the
 * agreement between the observed data and the atoms or listing, and the figures of the intensity
 * merge.
 */
#include "core/refinement_summary.h"

#include "calc/atom_phasing.h"
#include "core/structure_loading.h"
#include "files/c_format.h"

namespace zelka {

RefinementSummary SummariseRefinement(const MapModel& model, const AtomList& atoms) {
  RefinementSummary summary;
  const bool listing = model.reflections.HasFobs() && model.reflections.HasFcalc();
  const bool fromAtoms = HasIntensitiesToCompare(model, atoms) || CanPhaseFromAtoms(model, atoms);
  // Agreement is computed when atoms can be compared or phased, or when a listing holds both Fobs
  // and Fcalc. A failed computation leaves agreement empty and keeps its reason.
  summary.compared = fromAtoms || listing;
  summary.listing = listing;
  if (summary.compared) {
    Result<RefinementStatistics> made = AgreementOfModel(model, atoms);
    if (made)
      summary.agreement = *made;
    else
      summary.failure = made.reason();
  }
  // Rint and the count of removed absences are reported only when intensities are held.
  if (!model.intensities.empty()) {
    summary.absencesRemoved = model.merged.absencesRemoved;
    summary.rint = model.merged.rint;
  }
  return summary;
}

Result<RefinementSummary> SummariseBlock(const CifReader& reader, const std::string& path,
                                         const std::string& reflections) {
  // A fresh model and atom list keep this summary apart from anything already loaded.
  MapModel model;
  AtomList atoms;
  Result<LoadReport> loaded = LoadBlockWithReflections(reader, path, reflections, false, model, atoms);
  if (!loaded) return loaded.failure();
  return SummariseRefinement(model, atoms);
}

std::vector<std::string> AgreementLines(const RefinementStatistics& f) {
  std::vector<std::string> lines{FormatC("R1: %.4f (%d reflections)", f.r1, f.n)};
  if (f.r1Gt)
    lines.push_back(FormatC("R1 gt: %.4f (%d reflections with I > 2 sigma(I))", *f.r1Gt, f.nGt));
  if (f.wr2) lines.push_back(FormatC("wR2: %.4f", *f.wr2));
  return lines;
}

std::string RintLine(double rint) { return FormatC("Rint: %.4f", rint); }

std::string AbsencesLine(int removed) { return FormatC("systematic absences removed: %d", removed); }

// Agreement lines come first, then Rint, then the absences; with none of them known the result is
// empty.
std::vector<std::string> SummaryLines(const RefinementSummary& summary) {
  std::vector<std::string> lines;
  if (summary.agreement) lines = AgreementLines(*summary.agreement);
  if (summary.rint) lines.push_back(RintLine(*summary.rint));
  if (summary.absencesRemoved) lines.push_back(AbsencesLine(*summary.absencesRemoved));
  return lines;
}

}  // namespace zelka
