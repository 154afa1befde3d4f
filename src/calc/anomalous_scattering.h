/// @file
/// @brief The anomalous scattering (f' and f'') of each element of a
/// structure, as the refinement used it or as theory gives it for the
/// wavelength.
#pragma once

#include <complex>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/refinement_details.h"
#include "model/result.h"

namespace zelka {

/// f' + i f'' of each element (canonical symbol, "Cu").
using DispersionTable = std::map<std::string, std::complex<double>>;

/// f' and f'' of an element at a wavelength (Angstrom) by the Cromer-Liberman
/// calculation; zero for H and He. Nothing when the element is unknown or
/// the wavelength is not a positive finite number.
std::optional<std::complex<double>> TheoreticalDispersion(const std::string& element,
                                                          double wavelength);

/// The correction of each of `elements`, taken from the first source that
/// has it: the terms the details list (DISP, or the CIF's dispersion loop;
/// matched by the element their type symbol names), else the theoretical
/// value at the details' wavelength. An element neither source covers gets
/// none (f0 alone). Fails, naming the type, when a listed term is not finite.
Result<DispersionTable> DispersionFor(const std::vector<std::string>& elements,
                                      const RefinementDetails& details);

}  // namespace zelka
