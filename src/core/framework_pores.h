/// @file
/// @brief The pore analysis of a framework's atoms (calc/pore_analysis) as
/// the window and `zelka-cli pores` run and report it: one JSON line or CSV
/// row per structure, in the same fields for both.
#pragma once

#include <string>

#include "calc/calc_progress.h"
#include "calc/pore_analysis.h"
#include "model/atom_list.h"
#include "model/map_model.h"
#include "model/result.h"

namespace zelka {

/// The analysis of the atoms in the model's crystal (every operation
/// applied). Fails with the reason (no atoms, an element without radius,
/// a cell edge under 1 A, a grid too fine); cancelled when `progress` asks.
Result<PoreAnalysis> AnalyseFrameworkPores(const MapModel& model, const AtomList& atoms,
                                           const PoreAnalysisOptions& options,
                                           const CalcProgress* progress = nullptr);

/// The heading of the CSV table, with its line end.
extern const char* const PoreAnalysisCsvHeading;

/// One structure's result as a JSON object on one line (without line end):
/// file, lcd, pld, dimension, channel_dimension, void_fraction,
/// probe_occupiable_fraction, accessible_fraction, surface_area_A2,
/// surface_area_m2_per_g, surface_area_m2_per_cm3, lcd_position,
/// pld_position, pockets, psd_bin, psd, seconds; or file and error.
std::string PoreAnalysisJsonLine(const std::string& file, const Result<PoreAnalysis>& analysis,
                                 double seconds);

/// The same as a row of the CSV table, with its line end.
std::string PoreAnalysisCsvLine(const std::string& file, const Result<PoreAnalysis>& analysis,
                                double seconds);

/// Writes one structure's result to `path`: the JSON line for a name ending
/// in .json (any case), else the CSV table with its heading; a file there is
/// replaced only when complete.
Status SavePoreAnalysis(const std::string& path, const std::string& file,
                        const Result<PoreAnalysis>& analysis, double seconds);

/// A text of a field for CSV: quoted when it holds a comma, quote or line end.
std::string CsvField(const std::string& text);

}  // namespace zelka
