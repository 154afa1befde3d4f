/*
 * Builds the one-line cursor read-out from a density probe: ProbeAtPixel supplies fraction,
 * distance and value, and ReadoutText lays them out as bracketed fields.
 */
#include "view/readout.h"

#include "view/density_probe.h"
#include "view/number_format.h"

namespace zelka {

std::string ReadoutText(const Vec3f& fraction, float distance, float value, char separator) {
  // Each field is seven characters wide, with the given decimals and decimal separator.
  auto field = [separator](const char* name, float v, int digits) {
    return std::string("  [ ") + name + " : " + FormatFixed(v, 7, digits, separator) + " ]";
  };
  return field("X", fraction[0], 5) + field("Y", fraction[1], 5) + field("Z", fraction[2], 5) +
         field("Distance", distance, 3) + field("Value", value, 3);
}

std::string ShowReadout(MapModel& model, int px, int py, char separator) {
  const ProbeResult probe = ProbeAtPixel(model, px, py);
  return ReadoutText(probe.fraction, probe.distance, probe.value, separator);
}

}  // namespace zelka
