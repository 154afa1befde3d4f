/// @file
/// @brief Atomic radii for hard-sphere occupancy: UFF sigma / 2 and Bondi's
/// van der Waals radii.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zelka {

/// Which radius an atom's sphere takes.
enum class RadiusTable {
  UffHalfSigma,  ///< half the Lennard-Jones sigma of the UFF force field (porous-materials codes)
  Bondi,         ///< Bondi's van der Waals radii (1964)
};

struct ElementRadii {
  std::string_view symbol;
  double uffSigma;  ///< Angstrom, as the UFF parameter files list it (x_i 2^(-1/6), 3 decimals)
  double bondi;     ///< Angstrom; 0 where Bondi gives none
};

inline constexpr std::array<ElementRadii, 71> ElementRadiiTable{{
    {"H", 2.571, 1.20},  {"He", 2.104, 1.40}, {"Li", 2.184, 1.82}, {"Be", 2.446, 0},
    {"B", 3.638, 0},     {"C", 3.431, 1.70},  {"N", 3.261, 1.55},  {"O", 3.118, 1.52},
    {"F", 2.997, 1.47},  {"Ne", 2.889, 1.54}, {"Na", 2.658, 2.27}, {"Mg", 2.691, 1.73},
    {"Al", 4.008, 0},    {"Si", 3.826, 2.10}, {"P", 3.695, 1.80},  {"S", 3.595, 1.80},
    {"Cl", 3.516, 1.75}, {"Ar", 3.446, 1.88}, {"K", 3.396, 2.75},  {"Ca", 3.028, 0},
    {"Sc", 2.936, 0},    {"Ti", 2.829, 0},    {"V", 2.801, 0},     {"Cr", 2.693, 0},
    {"Mn", 2.638, 0},    {"Fe", 2.594, 0},    {"Co", 2.559, 0},    {"Ni", 2.525, 1.63},
    {"Cu", 3.114, 1.40}, {"Zn", 2.462, 1.39}, {"Ga", 3.905, 1.87}, {"Ge", 3.813, 0},
    {"As", 3.769, 1.85}, {"Se", 3.746, 1.90}, {"Br", 3.732, 1.85}, {"Kr", 3.689, 2.02},
    {"Rb", 3.665, 0},    {"Sr", 3.244, 0},    {"Y", 2.980, 0},     {"Zr", 2.783, 0},
    {"Nb", 2.820, 0},    {"Mo", 2.719, 0},    {"Tc", 2.671, 0},    {"Ru", 2.640, 0},
    {"Rh", 2.609, 0},    {"Pd", 2.583, 1.63}, {"Ag", 2.805, 1.72}, {"Cd", 2.537, 1.58},
    {"In", 3.976, 1.93}, {"Sn", 3.913, 2.17}, {"Sb", 3.938, 0},    {"Te", 3.982, 2.06},
    {"I", 4.009, 1.98},  {"Xe", 3.924, 2.16}, {"Cs", 4.024, 0},    {"Ba", 3.299, 0},
    {"La", 3.138, 0},    {"Hf", 2.798, 0},    {"Ta", 2.824, 0},    {"W", 2.734, 0},
    {"Re", 2.632, 0},    {"Os", 2.780, 0},    {"Ir", 2.530, 0},    {"Pt", 2.454, 1.72},
    {"Au", 2.934, 1.66}, {"Hg", 2.410, 1.55}, {"Tl", 3.873, 1.96}, {"Pb", 3.828, 2.02},
    {"Bi", 3.893, 0},    {"U", 3.025, 1.86}, {"D", 2.571, 1.20},
}};

/// The radius of an element (canonical symbol, "Si") in the table, or nothing
/// when the table has none for it.
constexpr std::optional<double> AtomicRadius(std::string_view element, RadiusTable table) {
  for (const ElementRadii& e : ElementRadiiTable) {
    if (e.symbol != element) continue;
    const double r = table == RadiusTable::UffHalfSigma ? e.uffSigma / 2 : e.bondi;
    if (r > 0) return r;
    return std::nullopt;
  }
  return std::nullopt;
}

/// "uff" or "bondi", the names the command line and messages use.
constexpr std::string_view RadiusTableName(RadiusTable table) {
  return table == RadiusTable::UffHalfSigma ? "uff" : "bondi";
}

static_assert(AtomicRadius("C", RadiusTable::UffHalfSigma) == 1.7155);
static_assert(AtomicRadius("O", RadiusTable::UffHalfSigma) == 1.559);

}  // namespace zelka
