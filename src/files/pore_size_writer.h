/// @file
/// @brief The pore-size result file: the distribution table and the porosity.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/pore_size_table.h"
#include "model/result.h"

namespace zelka {

/// The file's text: a header, 60 rows of diameter and volume share, the
/// porosity; lines ended by CR LF.
std::string PoreSizeTableText(const PoreSizeTable& table);

/// A run as a data table: its record and the distribution in fixed bins.
struct PoreSizeData {
  std::vector<std::string> notes;  ///< "input: FILE", "settings: ...": one comment line each
  std::uint32_t seed = 0;
  double porosity = 0;               ///< percent of all grid points
  double largestSphere = 0;          ///< diameter of the largest sphere found, A
  std::optional<double> largestCavity;  ///< hard spheres: the largest cavity, A
  double binWidth = 0.25;            ///< A
  std::vector<double> volumePercent;  ///< per bin [k w, (k + 1) w)
};

/// The table as numpy.loadtxt and a spreadsheet read it: LF line ends, the
/// record in lines starting with '#', then one row per bin of three
/// tab-separated numbers: diameter from, diameter to (A), volume %.
std::string PoreSizeDataText(const PoreSizeData& data);

/// Writes the text to fileName, replacing a file there only when complete.
Status WritePoreSizeTable(const PoreSizeTable& table, const std::string& fileName);

}  // namespace zelka
