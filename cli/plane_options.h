/// @file
/// @brief The plane options of zelka-cli section: --plane-atoms, --plane-hkl
/// with --through, --centre.
#pragma once

#include <cstddef>

#include "commands.h"
#include "view/plane_request.h"

namespace zelka {

extern const char* const PlaneOptionsUsage;

/// Takes args[i] when it is a plane option, with its value (i then points at
/// the value). False when the option is not one of them; throws
/// std::runtime_error for a missing or unreadable value.
bool ParsePlaneOption(const Args& args, std::size_t& i, PlaneRequest& request);

/// ApplyPlaneRequest, throwing std::runtime_error with its reason.
std::vector<PlaneAtom> ApplyPlaneOptions(const PlaneRequest& request, MapModel& model,
                                         const AtomList& atoms);

}  // namespace zelka
