/// @file
/// @brief An SVG document drawn as a PNG picture.
#pragma once

#include <QByteArray>
#include <string>

#include "model/result.h"

namespace zelka {

/// The SVG text drawn on white at `scale` times its own size, encoded as PNG.
/// Fails, naming `path` (where the picture goes), for a document Qt cannot
/// read or a picture too large for memory.
Result<QByteArray> SvgPngBytes(const std::string& path, const std::string& svg, double scale);

}  // namespace zelka
