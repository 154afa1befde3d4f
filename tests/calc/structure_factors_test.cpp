// Structure factors, unique indices and the scale fit against sums written
// here in Cartesian form and against the files' own calculated values.
#include "calc/cell_metric.h"
#include "calc/structure_factors.h"

#include <gemmi/it92.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "calc/reflection_indices.h"
#include "calc/scale_fit.h"
#include "files/cif_loading.h"
#include "test_structure.h"
#include "model/element_symbol.h"

namespace zelka {

namespace {

using zelka::AtomStructure;
using Cplx = std::complex<double>;

// Root of the test data with a trailing slash, so each case's relative path can be appended
// directly.
const std::string Data = std::string(ZELKA_TEST_DATA) + "/";
constexpr double Pi = 3.14159265358979323846;

// Indices, calculated amplitudes and phases are parallel by position, so index r of each vector
// describes one reflection.
struct FileReflections {
  std::vector<Vec3i> hkl;
  std::vector<double> fCalc, phase;  // as read: amplitude, degrees
};

// On a file that cannot be read, this records a non-fatal failure and returns empty vectors, which
// is why the callers assert that hkl is not empty.
FileReflections ReadCalculated(const std::string& path) {
  auto reader = ReadCifFile(Data + path);
  EXPECT_TRUE(reader) << path;
  FileReflections out;
  if (!reader) return out;
  reader->ReadBlock();
  out.hkl = reader->reflectionHkl;
  out.fCalc.assign(reader->fCalc.begin(), reader->fCalc.end());
  out.phase.assign(reader->phases.begin(), reader->phases.end());
  return out;
}

using M3 = std::array<std::array<double, 3>, 3>;
// The value-initialised c starts at zero, which the += accumulation relies on.
M3 Mul(const M3& a, const M3& b) {
  M3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}
M3 T(const M3& a) {
  M3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = a[j][i];
  return c;
}

// The independent sum: every distinct image of a site once, Cartesian
// reciprocal vectors and Cartesian displacement tensors.
std::vector<Cplx> CartesianSum(const AtomStructure& s, const std::vector<Vec3i>& hkl) {
  // A is used as the fractional-to-Cartesian map; the derivation of A^-T below depends on G* =
  // A^-1 A^-T holding for it.
  const M3 A = zelka::OrthogonalisationMatrix(s.cell);
  const M3 B = zelka::ReciprocalMetric(s.cell);
  // A^-T: Cartesian reciprocal vectors h_c = A^-T h. From G* = A^-1 A^-T the
  // product with A gives A^-T = A G*.
  const M3 AinvT = Mul(A, B);
  // The transpose of A^-T is A^-1, needed to carry each fractional rotation into the Cartesian
  // frame as A R A^-1.
  const M3 Ainv = T(AinvT);
  double rl[3];
  // The square roots of the diagonal of G* are the reciprocal axis lengths, which scale the file's
  // U_ij before they are carried into Cartesian form.
  for (int e = 0; e < 3; ++e) rl[e] = std::sqrt(B[e][e]);
  std::vector<Cplx> F(hkl.size());
  for (const auto& site : s.sites) {
    const gemmi::El el = gemmi::find_element(site.element.c_str());
    const auto& coef = gemmi::IT92<double>::get(el);
    M3 Uc{};
    if (site.anisotropic) {
      const auto& u = site.uAniso;
      // The six stored components are unpacked as U11, U22, U33, U12, U13, U23 into a symmetric
      // matrix.
      M3 U{{{u[0], u[3], u[4]}, {u[3], u[1], u[5]}, {u[4], u[5], u[2]}}};
      M3 NU{};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) NU[i][j] = rl[i] * U[i][j] * rl[j];
      Uc = Mul(Mul(A, NU), T(A));
    } else {
      // An isotropic U is uIso times the identity, which Rc Uc Rc^T leaves unchanged, so q reduces
      // to uIso |h_c|^2.
      for (int i = 0; i < 3; ++i) Uc[i][i] = site.uIso;
    }
    std::vector<std::pair<Vec3d, M3>> images;
    for (const auto& op : s.operations) {
      Vec3d x;
      // The site is mapped by the operation, then each coordinate is wrapped into [0, 1) by
      // subtracting its floor (-0.25 becomes 0.75), so images from different operations can be
      // compared.
      for (int e = 0; e < 3; ++e) {
        x[e] = op.translation[e];
        for (int k = 0; k < 3; ++k) x[e] += op.rotation[e][k] * site.position[k];
        x[e] -= std::floor(x[e]);
      }
      bool seen = false;
      for (const auto& im : images) {
        // Coordinates such as 0.3333 meet their images within a few 1e-4.
        double d = 0;
        // The per-axis distance is taken modulo whole lattice steps: 0.9998 against 0.0001 gives v
        // = 0.9997, which rounds to 1, leaving 0.0003, so the two count as one image.
        for (int e = 0; e < 3; ++e) {
          const double v = x[e] - im.first[e];
          d = std::max(d, std::fabs(v - std::round(v)));
        }
        // The loop does not break: seen stays true once any earlier image has matched.
        seen = seen || d < 1e-3;
      }
      if (seen) continue;
      // The displacement tensor of each image is rotated with it as Rc Uc Rc^T, where Rc is the
      // operation's rotation in the Cartesian frame.
      const M3 Rc = Mul(Mul(A, op.rotation), Ainv);
      images.push_back({x, Mul(Mul(Rc, Uc), T(Rc))});
    }
    for (std::size_t r = 0; r < hkl.size(); ++r) {
      const Vec3i& h = hkl[r];
      double hc[3] = {0, 0, 0};
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) hc[i] += AinvT[i][k] * h[k];
      // |h_c|^2 is 1/d^2, so this is (sin theta / lambda)^2 = 1/(4 d^2); for example, d = 1
      // Angstrom gives 0.25.
      const double stol2 = (hc[0] * hc[0] + hc[1] * hc[1] + hc[2] * hc[2]) / 4;
      // The form factor depends only on the element and the resolution, so it is computed once per
      // reflection and shared by every image of the site.
      const double f = coef.calculate_sf(stol2) * site.occupancy;
      for (const auto& [x, U] : images) {
        // q = h_c^T U h_c feeds exp(-2 pi^2 q); with uIso = 0.01 and d = 1, q = 0.01 and the
        // factor is about 0.82.
        double q = 0;
        for (int i = 0; i < 3; ++i)
          for (int k = 0; k < 3; ++k) q += hc[i] * U[i][k] * hc[k];
        // Because h is integer, the floor wrap shifts this argument by whole multiples of 2 pi and
        // leaves the phase unchanged.
        const double arg = 2 * Pi * (h[0] * x[0] + h[1] * x[1] + h[2] * x[2]);
        F[r] += f * std::exp(-2 * Pi * Pi * q) * Cplx(std::cos(arg), std::sin(arg));
      }
    }
  }
  return F;
}

// Computes the sum of | |a| - b | divided by the sum of b; a = {1, 3} against b = {2, 2} gives 2 /
// 4 = 0.5.
double AmplitudeR(const std::vector<Cplx>& a, const std::vector<double>& b) {
  double diff = 0, sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    diff += std::fabs(std::abs(a[i]) - b[i]);
    sum += b[i];
  }
  return diff / sum;
}

// Returns the shorter way round the circle, in [0, 180]; 350 against 10 gives min(340, 20) = 20.
double PhaseDifference(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360 - d);
}

// Paths are relative to Data: a structure and the calculated reflections that belong to it.
struct PairCase {
  const char* structure;
  const char* reflections;
};

class RealStructureFactors : public ::testing::TestWithParam<PairCase> {};

// Anisotropic atoms, special positions, B instead of U, riding hydrogens.
TEST_P(RealStructureFactors, AgreeWithCartesianSumAndWithTheFile) {
  const AtomStructure s = LoadTestStructure(GetParam().structure);
  const FileReflections file = ReadCalculated(GetParam().reflections);
  ASSERT_FALSE(file.hkl.empty());
  ASSERT_EQ(file.fCalc.size(), file.hkl.size());
  auto F = zelka::CalcStructureFactors(s, file.hkl);
  ASSERT_TRUE(F) << F.reason();

  // Passing these amplitudes as b makes the R below measure the library result against the
  // independent sum.
  const std::vector<Cplx> independent = CartesianSum(s, file.hkl);
  std::vector<double> amplitudes;
  double largest = 0;
  for (const Cplx& c : independent) {
    amplitudes.push_back(std::abs(c));
    largest = std::max(largest, std::abs(c));
  }
  // Coordinates given to 4 digits (0.3333 for 1/3) leave the images of a
  // special position a few 1e-4 apart: the two ways of counting it once
  // differ by that much, every other fault by far more.
  EXPECT_LT(AmplitudeR(*F, amplitudes), 1e-3);
  // The bound is tied to the largest amplitude, so weak reflections are held to the same absolute
  // tolerance as strong ones.
  for (std::size_t r = 0; r < independent.size(); ++r)
    EXPECT_LT(std::abs((*F)[r] - independent[r]), 1e-3 * largest) << r;

  // Against the file: R on amplitudes and the phases of the stronger half.
  const double R = AmplitudeR(*F, file.fCalc);
  std::printf("%s: R(amplitudes) against the file %.5f\n", GetParam().structure, R);
  EXPECT_LT(R, 0.005);
  // nth_element only partly orders the copy: the element at size/2 is in place, which for an even
  // count is the upper of the two middle values.
  std::vector<double> sorted = file.fCalc;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const double median = sorted[sorted.size() / 2];
  double worst = 0;
  for (std::size_t r = 0; r < file.hkl.size(); ++r) {
    if (file.fCalc[r] < median) continue;
    // std::arg gives radians in (-pi, pi]; PhaseDifference folds the result against the file's
    // degrees whatever range those use.
    const double phase = std::arg((*F)[r]) * 180 / Pi;
    worst = std::max(worst, PhaseDifference(phase, file.phase[r]));
  }
  std::printf("%s: largest phase difference, stronger half %.4f deg\n", GetParam().structure,
              worst);
  EXPECT_LT(worst, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, RealStructureFactors,
    ::testing::Values(PairCase{"cod2013551_P-3m1/structure.cif", "cod2013551_P-3m1/calculated.fcf"},
                      PairCase{"cod2004924_P21c/structure.cif", "cod2004924_P21c/calculated.fcf"},
                      PairCase{"ntd106c_P-1/P-1.cif", "ntd106c_P-1/P-1.fcf"}));

// An acentric structure: phases take every value, not only 0 and 180.
TEST(StructureFactors, AcentricPhasesAgreeWithCartesianSum) {
  const AtomStructure s = LoadTestStructure("cu3182_P212121/cu3182sup1.cif");
  auto hkl = zelka::UniqueReflections(s, 1.0);
  ASSERT_TRUE(hkl) << hkl.reason();
  auto F = zelka::CalcStructureFactors(s, *hkl);
  ASSERT_TRUE(F) << F.reason();
  const std::vector<Cplx> independent = CartesianSum(s, *hkl);
  double largest = 0;
  for (const Cplx& c : independent) largest = std::max(largest, std::abs(c));
  // Counts strong reflections whose phase lies at least 5 degrees from any multiple of 90: 47
  // degrees leaves a remainder of -43 and counts, 88 leaves -2 and does not. Requiring more than
  // 50 keeps the phase check from passing on an empty set.
  int general = 0;
  for (std::size_t r = 0; r < hkl->size(); ++r) {
    EXPECT_LT(std::abs((*F)[r] - independent[r]), 1e-9 * largest) << r;
    const double phase = std::arg(independent[r]) * 180 / Pi;
    if (std::abs(independent[r]) > 0.1 * largest &&
        std::fabs(std::remainder(phase, 90.0)) > 5) {
      ++general;
      EXPECT_LT(PhaseDifference(std::arg((*F)[r]) * 180 / Pi, phase), 1e-6);
    }
  }
  EXPECT_GT(general, 50);
}

TEST(StructureFactors, UnknownElementIsNamed) {
  AtomStructure s = LoadTestStructure("cod2013551_P-3m1/structure.cif");
  ASSERT_FALSE(s.sites.empty());
  // The lookup does not know this symbol, so the run must fail, and the reason must name the site
  // by its label.
  s.sites[0].element = "Xx";
  auto F = zelka::CalcStructureFactors(s, {{1, 0, 0}});
  ASSERT_FALSE(F);
  EXPECT_NE(F.reason().find(s.sites[0].label), std::string::npos) << F.reason();
}

// A Cancel part-way stops at the next site: the progress reports the share
// of the sites done, and the second report's cancel ends the run.
TEST(StructureFactors, CancelPartWayStopsAtTheNextSite) {
  const AtomStructure s = LoadTestStructure("cu3182_P212121/cu3182sup1.cif");
  ASSERT_GT(s.sites.size(), 10u);
  auto hkl = zelka::UniqueReflections(s, 1.0);
  ASSERT_TRUE(hkl) << hkl.reason();
  std::atomic<bool> cancel{false};
  std::vector<double> shares;
  zelka::CalcProgress progress;
  progress.cancel = &cancel;
  // The report receives the share of sites finished: 0 before the first site and 1/n after it.
  // Setting cancel on the second call must stop the run before a third report.
  progress.report = [&](double share) {
    shares.push_back(share);
    if (shares.size() == 2) cancel = true;
  };
  auto F = zelka::CalcStructureFactors(s, *hkl, progress);
  ASSERT_FALSE(F);
  EXPECT_TRUE(F.cancelled());
  ASSERT_EQ(shares.size(), 2u);  // no site after the cancel
  EXPECT_EQ(shares[0], 0.0);
  EXPECT_NEAR(shares[1], 1.0 / s.sites.size(), 1e-12);
  // Not cancelled, the same progress sees every site and the same figures.
  cancel = false;
  shares.clear();
  progress.report = [&](double share) { shares.push_back(share); };
  auto whole = zelka::CalcStructureFactors(s, *hkl, progress);
  ASSERT_TRUE(whole) << whole.reason();
  EXPECT_EQ(shares.size(), s.sites.size());
  const auto plain = zelka::CalcStructureFactors(s, *hkl);
  ASSERT_TRUE(plain);
  EXPECT_EQ(*whole, *plain);
}

// The files list every unique reflection without systematic absences: the
// generated list must hold exactly one equivalent of each, and no more.
class UniqueIndices : public ::testing::TestWithParam<PairCase> {};

TEST_P(UniqueIndices, MatchTheCalculatedFile) {
  const AtomStructure s = LoadTestStructure(GetParam().structure);
  const FileReflections file = ReadCalculated(GetParam().reflections);
  ASSERT_FALSE(file.hkl.empty());
  // dMin comes from the file's own indices. Shrinking it by one part in 1e-9 keeps the reflection
  // at exactly dMin from falling out through rounding.
  const double dMin = zelka::HighestResolution(s.cell, file.hkl);
  auto list = zelka::UniqueReflections(s, dMin * (1 - 1e-9));
  ASSERT_TRUE(list) << list.reason();
  EXPECT_EQ(list->size(), file.hkl.size());
  const std::set<Vec3i> generated(list->begin(), list->end());
  for (const Vec3i& h : file.hkl) {
    std::set<Vec3i> equivalents;
    // The equivalents of h are h R for each operation plus their Friedel mates. lround absorbs the
    // rotations being stored as doubles, and the set drops repeats so that one generated index is
    // not counted twice.
    for (const auto& op : s.operations) {
      Vec3i e;
      for (int c = 0; c < 3; ++c)
        e[c] = static_cast<int>(std::lround(h[0] * op.rotation[0][c] + h[1] * op.rotation[1][c] +
                                            h[2] * op.rotation[2][c]));
      equivalents.insert(e);
      equivalents.insert({-e[0], -e[1], -e[2]});
    }
    int found = 0;
    for (const Vec3i& e : equivalents) found += static_cast<int>(generated.count(e));
    // A count of zero means the reflection is missing; two means two of its equivalents were both
    // generated.
    EXPECT_EQ(found, 1) << h[0] << " " << h[1] << " " << h[2];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, UniqueIndices,
    ::testing::Values(PairCase{"cod2013551_P-3m1/structure.cif", "cod2013551_P-3m1/calculated.fcf"},
                      PairCase{"cod2004924_P21c/structure.cif", "cod2004924_P21c/calculated.fcf"},
                      PairCase{"porous/MFI_SI.cif", "porous/MFI_SI.calculated.fcf"},
                      PairCase{"porous/IRMOF-1.cif", "porous/IRMOF-1.calculated.fcf"}));

TEST(UniqueIndices, RefuseUnusableResolution) {
  const AtomStructure s = LoadTestStructure("cod2013551_P-3m1/structure.cif");
  // Zero, negative and NaN limits are each refused.
  for (double d : {0.0, -1.0, std::nan("")}) EXPECT_FALSE(zelka::UniqueReflections(s, d)) << d;
  // The third argument caps the list size, and 0.01 Angstrom asks for more reflections than that
  // cap.
  EXPECT_FALSE(zelka::UniqueReflections(s, 0.01, 1000));  // far too many
}

// The .hkl of a published structure: h k l Fc^2 Fo^2 sigma(Fo^2) flag.
struct ObservedRow {
  Vec3i hkl;
  double fc2, fo2, sigma;
};

// Rows are read only after the line naming _refln_observed_status. A line yields a row only if all
// seven fields parse, so blank and trailing text lines are skipped, and a missing file yields no
// rows.
std::vector<ObservedRow> ReadShelxHkl(const std::string& path) {
  std::ifstream in(Data + path);
  std::string line;
  bool inLoop = false;
  std::vector<ObservedRow> rows;
  while (std::getline(in, line)) {
    if (line.find("_refln_observed_status") != std::string::npos) {
      inLoop = true;
      continue;
    }
    if (!inLoop) continue;
    std::istringstream fields(line);
    ObservedRow r;
    std::string flag;
    if (fields >> r.hkl[0] >> r.hkl[1] >> r.hkl[2] >> r.fc2 >> r.fo2 >> r.sigma >> flag)
      rows.push_back(r);
  }
  return rows;
}

// k and R1 of the model's own Fc against the measured intensities, on the
// reflections above 2 sigma(I) (the subset of _refine_ls_R_factor_gt 0.0453)
// and on all of them.
TEST(ScaleFit, PublishedStructureAndItsIntensities) {
  const AtomStructure s = LoadTestStructure("cu3182_P212121/cu3182sup1.cif");
  const auto rows = ReadShelxHkl("cu3182_P212121/cu3182Isup2.hkl");
  // The file must give exactly this many rows, so the R1 figures compare like with like.
  ASSERT_EQ(rows.size(), 867u);
  std::vector<Vec3i> hkl;
  std::vector<double> fo, fcFile;
  std::vector<bool> strong;
  for (const auto& r : rows) {
    hkl.push_back(r.hkl);
    // A negative measured Fo^2 becomes Fo = 0 instead of the NaN that sqrt would return.
    fo.push_back(r.fo2 > 0 ? std::sqrt(r.fo2) : 0);
    fcFile.push_back(std::sqrt(r.fc2));
    // The 2 sigma cut defines the subset that the published R1 of 0.0453 refers to.
    strong.push_back(r.fo2 > 2 * r.sigma);
  }
  auto F = zelka::CalcStructureFactors(s, hkl);
  ASSERT_TRUE(F) << F.reason();
  std::vector<double> fc;
  for (const Cplx& c : *F) fc.push_back(std::abs(c));

  // Three fits are made: the strong subset, everything, and the file's own Fc as a reference for k
  // and R1 on all reflections.
  auto gt = zelka::FitScale(fo, fc, strong);
  auto all = zelka::FitScale(fo, fc);
  auto fileAll = zelka::FitScale(fo, fcFile);
  ASSERT_TRUE(gt && all && fileAll);
  std::printf("k %.4f  R1(gt, %zu refl) %.4f  R1(all) %.4f  file's Fc: R1(all) %.4f\n", all->k,
              gt->used, gt->r1, all->r1, fileAll->r1);
  EXPECT_NEAR(gt->r1, 0.0453, 0.005);
  EXPECT_NEAR(all->r1, fileAll->r1, 0.005);
  EXPECT_NEAR(all->k, fileAll->k, 0.01 * fileAll->k);
}

TEST(ScaleFit, ExactScaleAndRefusals) {
  // Fo is exactly 2 Fc, so the fitted scale must be exactly 2 with zero residual.
  auto fit = zelka::FitScale({2, 4, 6}, {1, 2, 3});
  ASSERT_TRUE(fit);
  EXPECT_DOUBLE_EQ(fit->k, 2);
  EXPECT_DOUBLE_EQ(fit->r1, 0);
  auto r1 = zelka::AgreementR1({2, 4}, {1, 1}, 2);  // |2-2| + |4-2| over 6
  ASSERT_TRUE(r1);
  EXPECT_DOUBLE_EQ(*r1, 2.0 / 6);
  // Each of these is refused: mismatched lengths, all-zero Fc, a NaN, and all-zero Fo.
  EXPECT_FALSE(zelka::FitScale({1, 2}, {1}));
  EXPECT_FALSE(zelka::FitScale({1, 2}, {0, 0}));
  EXPECT_FALSE(zelka::FitScale({1, std::nan("")}, {1, 1}));
  EXPECT_FALSE(zelka::FitScale({0, 0}, {1, 1}));
}

TEST(ElementSymbol, FromTypeSymbolOrLabel) {
  struct Case {
    const char* type;
    const char* label;
    const char* element;
  };
  // A charge suffix is dropped, the case is normalised, and the label's leading letters are used
  // when the type is empty or "?". Labels with no element prefix give an empty symbol.
  for (const Case& c : {Case{"Si4+", "", "Si"}, Case{"O2-", "O1", "O"}, Case{"CU", "", "Cu"},
                        Case{"", "Cu1", "Cu"}, Case{"", "C12A", "C"}, Case{"", "H1", "H"},
                        Case{"?", "N3", "N"}, Case{"", "1X", ""}, Case{"", "Q1", ""}})
    EXPECT_EQ(zelka::ElementSymbol(c.type, c.label), c.element) << c.type << " " << c.label;
}

}  // namespace

}  // namespace zelka
