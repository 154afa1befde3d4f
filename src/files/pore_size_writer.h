/// @file
/// @brief The pore-size result file: the distribution table and the porosity.
#pragma once

#include <string>

#include "model/pore_size_table.h"
#include "model/result.h"

namespace zelka {

/// The file's text: a header, 60 rows of diameter and volume share, the
/// porosity; lines ended by CR LF.
std::string PoreSizeTableText(const PoreSizeTable& table);

/// Writes the text to fileName, replacing a file there only when complete.
Status WritePoreSizeTable(const PoreSizeTable& table, const std::string& fileName);

}  // namespace zelka
