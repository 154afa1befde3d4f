#include "model/atom_list.h"

#include <cmath>

namespace zelka {

void AppendSite(AtomList& list, const AtomSite& site) { list.sites.push_back(site); }

void RemoveSite(AtomList& list, int index) {
  if (index < 0 || index >= list.count()) return;
  list.sites.erase(list.sites.begin() + index);
}

int SiteMultiplicity(const std::vector<SymOp>& ops, const Vec3f& point) {
  Vec3f q;
  for (int r = 0; r < 3; ++r) {
    q[r] = point[r] - std::trunc(point[r]);
    if (q[r] < 0) q[r] += 1;
  }
  int fixed = 0;
  for (const SymOp& op : ops) {
    const Mat3f& R = op.rotation;
    const Vec3f& t = op.translation;
    bool inPlace = true;
    for (int r = 0; r < 3; ++r) {
      float v = t[r] + R[r][0] * q[0] + R[r][1] * q[1] + R[r][2] * q[2];
      if (v < 0) v += 1;
      if (v >= 1) v -= 1;
      if (std::fabs(v - q[r]) > 0.0002f) {
        inPlace = false;
        break;
      }
    }
    if (inPlace) ++fixed;
  }
  return fixed == 0 ? 0 : static_cast<int>(ops.size()) / fixed;
}

}  // namespace zelka
