/*
 * Runs the pore analysis on a model's atoms and turns one structure's result, or its failure, into
 * a JSON line or a CSV table for saving. AnalyseFrameworkPores builds the atom structure from the
 * crystal and sites before analysing. The two line writers carry the same figures, and the JSON
 * one adds channel dimension, positions, pockets and the size distribution. SavePoreAnalysis picks
 * the writer from the file name and writes through SaveFile.
 */
#include "core/framework_pores.h"

#include "calc/atom_structure.h"
#include "files/c_format.h"
#include "files/json_text.h"
#include "files/safe_file.h"

#include <algorithm>
#include <cctype>
#include <ostream>

namespace zelka {

Result<PoreAnalysis> AnalyseFrameworkPores(const MapModel& model, const AtomList& atoms,
                                           const PoreAnalysisOptions& options,
                                           const CalcProgress* progress) {
  // A failure to build the structure is passed on with its reason before any analysis starts.
  Result<AtomStructure> structure = MakeAtomStructure(model.crystal, atoms.sites);
  if (!structure) return structure.failure();
  return AnalysePores(*structure, options, progress);
}

const char* const PoreAnalysisCsvHeading =
    "file,lcd,pld,dimension,void_fraction,probe_occupiable_fraction,accessible_fraction,"
    "surface_area_A2,surface_area_m2_per_g,surface_area_m2_per_cm3,seconds,error\n";

// Text without comma, quote, CR or LF is returned as it is. Otherwise it is wrapped in quotes with
// each inner quote doubled, so a"b,c becomes "a""b,c".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string PoreAnalysisJsonLine(const std::string& file, const Result<PoreAnalysis>& analysis,
                                 double seconds) {
  // A failed analysis gives only the file and the reason, both escaped by JsonString.
  if (!analysis)
    return "{\"file\":" + JsonString(file) + ",\"error\":" + JsonString(analysis.reason()) + "}";
  const PoreAnalysis& a = *analysis;
  std::string s = "{\"file\":" + JsonString(file);
  s += FormatC(",\"lcd\":%.3f,\"pld\":%.3f,\"dimension\":%d,\"void_fraction\":%.4f", a.lcd, a.pld,
               a.dimension, a.voidFraction);
  s += FormatC(",\"channel_dimension\":%d", a.channelDimension);
  s += FormatC(",\"probe_occupiable_fraction\":%.4f,\"accessible_fraction\":%.4f",
               a.probeOccupiableFraction, a.accessibleFraction);
  s += FormatC(",\"surface_area_A2\":%.2f,\"surface_area_m2_per_g\":%.2f,\"surface_area_m2_per_cm3\":%.2f",
               a.surfaceArea, a.surfaceAreaPerGram, a.surfaceAreaPerVolume);
  s += FormatC(",\"lcd_position\":[%.4f,%.4f,%.4f],\"pld_position\":[%.4f,%.4f,%.4f]", a.lcdFraction[0],
               a.lcdFraction[1], a.lcdFraction[2], a.pldFraction[0], a.pldFraction[1],
               a.pldFraction[2]);
  s += ",\"pockets\":[";
  // Each pocket after the first gets a leading comma, so the array stays valid JSON with any
  // count, including none.
  for (std::size_t k = 0; k < a.pockets.size(); ++k)
    s += FormatC("%s{\"volume_A3\":%.2f,\"diameter\":%.3f,\"position\":[%.4f,%.4f,%.4f]}", k ? "," : "",
                 a.pockets[k].volume, a.pockets[k].diameter, a.pockets[k].fraction[0],
                 a.pockets[k].fraction[1], a.pockets[k].fraction[2]);
  s += FormatC("],\"psd_bin\":%.4g,\"psd\":[", a.binWidth);
  for (std::size_t k = 0; k < a.sizeDistribution.size(); ++k)
    s += FormatC("%s%.5f", k ? "," : "", a.sizeDistribution[k]);
  s += FormatC("],\"seconds\":%.2f}", seconds);
  return s;
}

std::string PoreAnalysisCsvLine(const std::string& file, const Result<PoreAnalysis>& analysis,
                                double seconds) {
  // The eleven commas leave the nine figures and seconds empty and put the reason under error, the
  // twelfth heading. A successful row fills those columns instead and ends with a comma, leaving
  // error empty.
  if (!analysis) return CsvField(file) + ",,,,,,,,,,," + CsvField(analysis.reason()) + "\n";
  const PoreAnalysis& a = *analysis;
  return CsvField(file) +
         FormatC(",%.3f,%.3f,%d,%.4f,%.4f,%.4f,%.2f,%.2f,%.2f,%.2f,\n", a.lcd, a.pld, a.dimension,
                 a.voidFraction, a.probeOccupiableFraction, a.accessibleFraction, a.surfaceArea,
                 a.surfaceAreaPerGram, a.surfaceAreaPerVolume, seconds);
}

Status SavePoreAnalysis(const std::string& path, const std::string& file,
                        const Result<PoreAnalysis>& analysis, double seconds) {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The extension test runs on a lowered copy, so result.JSON also gives JSON; a name shorter than
  // five characters never does.
  const bool json = lower.size() >= 5 && lower.compare(lower.size() - 5, 5, ".json") == 0;
  const std::string text = json ? PoreAnalysisJsonLine(file, analysis, seconds) + "\n"
                                : PoreAnalysisCsvHeading + PoreAnalysisCsvLine(file, analysis, seconds);
  // The whole text is built before the file is opened, and the stream's state after the write
  // decides success.
  return SaveFile(path, [&](std::ostream& out) { return static_cast<bool>(out << text); });
}

}  // namespace zelka
