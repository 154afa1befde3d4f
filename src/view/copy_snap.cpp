/*
 * Scans every copy DrawnAtomCopies returns and keeps the nearest one whose centre lies within the
 * larger of its radius and tolerance; on a tie the earlier copy stays.
 */
#include "view/copy_snap.h"

#include <algorithm>
#include <cmath>

#include "view/atom_overlay.h"

namespace zelka {

std::optional<SnappedCopy> SnapToDrawnCopy(const MapModel& model, const AtomList& sites, float px,
                                           float py, float tolerance) {
  std::optional<SnappedCopy> best;
  for (const AtomCopy& copy : DrawnAtomCopies(model, sites)) {
    const float d = std::hypot(copy.x - px, copy.y - py);
    if (d > std::max(copy.radius, tolerance)) continue;
    if (!best || d < best->pixels) best = SnappedCopy{copy.atomIndex, copy.x, copy.y, d};
  }
  return best;
}

}  // namespace zelka
