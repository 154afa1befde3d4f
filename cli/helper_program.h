/// @file
/// @brief The programs zelka-cli hands its drawing to: only they load Qt, so
/// the other commands start without Qt's libraries (some thirty milliseconds a
/// start).
#pragma once

#include <string>
#include <vector>

#include "model/result.h"

namespace zelka {

/// The helper `name` found from this program: beside it (the build tree), else
/// in ZELKA_HELPER_DIR relative to its folder (installed). Never one in the
/// working folder or on PATH.
Result<std::string> HelperProgram(const std::string& name);

/// Runs the helper with `arguments`, writes `input` to its standard input and
/// waits; its messages go to this program's standard error. Fails with the
/// reason when it cannot run or exits other than 0.
Status RunHelper(const std::string& name, const std::vector<std::string>& arguments,
                 const std::string& input);

}  // namespace zelka
