/// @file
/// @brief Structure factors of the independent-atom model: X-ray form factors
/// (International Tables 1992), occupancy, isotropic or anisotropic U, symmetry.
#pragma once

#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "calc/atom_structure.h"
#include "calc/calc_progress.h"
#include "model/result.h"
#include "model/vec.h"

namespace zelka {

/// F(hkl) in electrons for each index, by direct summation over the sites and
/// all operations; a site on a special position counts once (its images are
/// divided by the order of its site symmetry). Each site scatters with
/// f0 + f' + i f'' (the structure's dispersion of its element), so with f''
/// F(h) and F(-h) differ in amplitude and each is computed for itself. Fails, naming the site, when an
/// element has no form factor, and is cancelled when `progress` asks it to
/// stop (checked before each site).
Result<std::vector<std::complex<double>>> CalcStructureFactors(const AtomStructure& structure,
                                                               const std::vector<Vec3i>& hkl,
                                                               const CalcProgress& progress = {});

/// sin(theta)/lambda squared of an index, from the reciprocal metric.
double StolSquared(const Mat3d& reciprocalMetric, const Vec3i& hkl);

/// The form factor of an element at sin(theta)/lambda squared; nothing when
/// the table has no entry.
std::optional<double> FormFactor(const std::string& element, double stolSquared);

}  // namespace zelka
