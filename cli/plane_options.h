/// @file
/// @brief The plane options of zelka-cli section: --plane-atoms, --plane-hkl
/// with --through, --centre, --plane-molecule.
#pragma once

#include <cstddef>

#include "commands.h"
#include "option_table.h"
#include "view/plane_request.h"

namespace zelka {

/// The plane options of a section command's arguments: --plane-atoms,
/// --plane-hkl with --through, --centre, --plane-molecule. A failure is a usage error naming
/// the option.
Result<PlaneRequest> ReadPlaneOptions(const ParsedArgs& args);

}  // namespace zelka
