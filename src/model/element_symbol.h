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

/// The type symbol an atom named `text` gets when none is given: its leading
/// characters with codes 65 ("A") to 127, at most MaxTypeSymbol ("Cl5" gives
/// "Cl", "C12A" "C", "O2-" "O"). Empty when the text starts otherwise.
std::string TypeSymbolFromLabel(std::string_view text);

}  // namespace zelka
