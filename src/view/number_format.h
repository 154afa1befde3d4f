/// @file
/// @brief The two number formats shown to the user: fixed and general.
#pragma once

#include <string>

#include "files/c_format.h"  // FormatFloat, with the other locale-free texts

namespace zelka {

/// Fixed-point with `digits` decimals, rounded half away from zero and to at
/// most `precision` significant digits (later decimals read 0, as the toolkit
/// writes them: 1234.56789 with precision 7 and 5 decimals is "1234.56800");
/// when more than `precision` digits would stand before the separator, the
/// general scientific form with `precision` significant digits ("1.234568E10").
std::string FormatFixed(double value, int precision, int digits, char separator = '.');

/// The value FormatFixed shows, as a number: rounded in the same way, so that
/// it equals the shown text read back (the general form included).
double FixedValue(double value, int precision, int digits);

/// Shortest form with up to 15 significant digits: 5 gives "5", one half
/// "0.5", 0.1 as a float "0.100000001490116"; below 1e-5 or from 1e15 on,
/// scientific ("1E-6", "1.5E20").
std::string FormatGeneral(double value, char separator = '.');


}  // namespace zelka
