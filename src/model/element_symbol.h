/// @file
/// @brief The chemical element of an atom site from its type symbol or label.
#pragma once

#include <string>
#include <string_view>

namespace zelka {

/// The element's canonical symbol ("Si", "O", "D") read from the leading
/// letters of the type symbol ("Si4+", "O2-", "CU"), or of the label when the
/// type symbol names none ("Cu1", "C12A"); two letters are tried before one.
/// Empty when neither names an element.
std::string ElementSymbol(std::string_view typeSymbol, std::string_view label);

}  // namespace zelka
