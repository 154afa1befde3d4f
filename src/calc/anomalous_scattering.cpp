#include "calc/anomalous_scattering.h"

#include <gemmi/elem.hpp>    // for find_element
#include <gemmi/fprime.hpp>  // for cromer_liberman

#include <cmath>

#include "model/element_symbol.h"

namespace zelka {

namespace {

constexpr double PlanckTimesLight = 12398.4197386209;  // eV Angstrom

}  // namespace

std::optional<std::complex<double>> TheoreticalDispersion(const std::string& element,
                                                          double wavelength) {
  if (!std::isfinite(wavelength) || !(wavelength > 0) || wavelength > 100) return std::nullopt;
  const gemmi::El el = gemmi::find_element(element.c_str());
  if (el == gemmi::El::X) return std::nullopt;
  const int z = gemmi::Element(el).atomic_number();
  // Deuterium counts as hydrogen; the calculation covers Li to U.
  if (z < 3) return std::complex<double>(0, 0);
  if (z > 92) return std::nullopt;
  double fpp = 0;
  const double fp = gemmi::cromer_liberman(z, PlanckTimesLight / wavelength, &fpp);
  if (!std::isfinite(fp) || !std::isfinite(fpp)) return std::nullopt;
  return std::complex<double>(fp, fpp);
}

Result<DispersionTable> DispersionFor(const std::vector<std::string>& elements,
                                      const RefinementDetails& details) {
  DispersionTable listed;
  for (const DispersionTerm& term : details.dispersion) {
    if (!std::isfinite(term.fPrime) || !std::isfinite(term.fDoublePrime))
      return Failure{"the dispersion of type " + term.typeSymbol + " is not a finite number"};
    const std::string element = ElementSymbol(term.typeSymbol, "");
    // The first term of an element counts, as the first of a repeated DISP.
    if (!element.empty()) listed.emplace(element, std::complex<double>(term.fPrime, term.fDoublePrime));
  }
  DispersionTable out;
  for (const std::string& element : elements) {
    if (out.count(element)) continue;
    if (const auto it = listed.find(element); it != listed.end()) {
      out.emplace(element, it->second);
    } else if (details.wavelength) {
      if (const auto f = TheoreticalDispersion(element, *details.wavelength)) out.emplace(element, *f);
    }
  }
  return out;
}

}  // namespace zelka
