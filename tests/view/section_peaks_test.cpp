// On a real refined structure the Fcalc density of the section peaks where
// the atom overlay draws the atoms, from the grid map and by Fourier summation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/grid_map.h"
#include "calc/map_request.h"
#include "core/structure_loading.h"
#include "view/atom_overlay.h"
#include "view/density_probe.h"
#include "view/section_frame.h"
#include "view/section_image.h"

namespace zelka {

namespace {

TEST(SectionPeaks, FcalcPeaksSitOnTheAtomCircles) {
  const std::string dir = std::string(ZELKA_TEST_DATA) + "/ntd106c_P-1/";
  MapModel model;
  AtomList atoms;
  ASSERT_TRUE(LoadStructure({dir + "P-1.cif", 0, dir + "P-1.fcf"}, model, atoms).ok());
  ASSERT_TRUE(RequestMap(model, {MapCoefficient::Fcalc}).ok());

  FitFrameToImage(model, 240, 240);
  ResetFrame(model);
  model.display.pixelBlock = 1;
  // The plane of the Home orientation through O1, which the cursor sits on.
  const AtomSite& o1 = atoms.sites.at(0);
  ASSERT_EQ(o1.label, "O1");
  model.frame.cursorPoint = {o1.x, o1.y, o1.z};
  UpdateFrame(model);

  const float fullRadius = 0.45f / model.frame.angstromPerPixel;
  for (DensityMode mode : {DensityMode::Grid, DensityMode::Fourier}) {
    model.display.densityMode = mode;
    const std::vector<float> samples = SectionSamples(model);
    const int bw = ReducedWidth(model.display), bh = ReducedHeight(model.display);
    int checked = 0;
    for (const AtomMark& mark : AtomOverlay(model, atoms)) {
      const int cx = (mark.left + mark.right) / 2, cy = (mark.top + mark.bottom) / 2;
      const bool hydrogen = atoms.sites[mark.atomIndex].typeSymbol == "H";
      if (hydrogen || (mark.right - mark.left) / 2.0f < fullRadius) continue;
      const int reach = static_cast<int>(0.8f / model.frame.angstromPerPixel);
      if (cx - reach < 0 || cy - reach < 0 || cx + reach >= bw || cy + reach >= bh) continue;
      // The highest sample within 0.8 A lies within 0.3 A of the circle's centre.
      int bestX = cx, bestY = cy;
      for (int y = cy - reach; y <= cy + reach; ++y) {
        for (int x = cx - reach; x <= cx + reach; ++x) {
          if (samples[y * bw + x] > samples[bestY * bw + bestX]) bestX = x, bestY = y;
        }
      }
      const float offset =
          std::hypot(float(bestX - cx), float(bestY - cy)) * model.frame.angstromPerPixel;
      EXPECT_LT(offset, 0.3f) << mark.label << " mode " << static_cast<int>(mode);
      EXPECT_GT(samples[cy * bw + cx], 0.25f * model.grid.maxValue)
          << mark.label << " mode " << static_cast<int>(mode);
      ++checked;
    }
    EXPECT_GE(checked, 3) << "mode " << static_cast<int>(mode);
  }
}

}  // namespace

}  // namespace zelka
