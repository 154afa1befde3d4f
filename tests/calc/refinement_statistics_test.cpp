// The refinement's figures against noise-free intensities that cctbx made
// from a model with anomalous dispersion, extinction and a twin law
// (tests/data/generated_P4_twin/make_data.py says how).
#include "calc/refinement_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <array>
#include <fstream>
#include <map>
#include <string>

#include "calc/anomalous_scattering.h"
#include "calc/map_request.h"
#include "model/space_group.h"
#include "test_structure.h"

namespace zelka {

namespace {

const std::string Generated = std::string(ZELKA_TEST_DATA) + "/generated_P4_twin/";

// HKLF 4 rows (3I4, 2F8.2) up to the 0 0 0 row.
IntensityObservations ReadRows(const std::string& path) {
  IntensityObservations out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 28) continue;
    const Vec3i h{std::stoi(line.substr(0, 4)), std::stoi(line.substr(4, 4)),
                  std::stoi(line.substr(8, 4))};
    if (h == Vec3i{0, 0, 0}) break;
    out.hkl.push_back(h);
    out.intensity.push_back(std::stod(line.substr(12, 8)));
    out.sigma.push_back(std::stod(line.substr(20, 8)));
  }
  EXPECT_GT(out.hkl.size(), 500u) << path;
  return out;
}

// The instructions the data were made with.
RefinementDetails GeneratedDetails() {
  RefinementDetails d;
  d.wavelength = 0.71073;
  d.scale = 1.1;
  d.extinction = 0.05;
  d.twins.push_back({{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, 0.3});
  d.dispersion = {{"Cu", 0.320, 1.265}, {"S", 0.110, 0.124}, {"O", 0.011, 0.006},
                  {"N", 0.006, 0.003}, {"C", 0.003, 0.002}};
  return d;
}

AtomStructure WithDispersion(AtomStructure s, const RefinementDetails& d) {
  std::vector<std::string> elements;
  for (const StructureSite& site : s.sites) elements.push_back(site.element);
  Result<DispersionTable> table = DispersionFor(elements, d);
  EXPECT_TRUE(table) << table.reason();
  if (table) s.dispersion = *table;
  return s;
}

}  // namespace

TEST(RefinementStatistics, NoiseFreeTwinnedDataAgreeAndLeaveAFlatResidualMap) {
  const AtomStructure bare = LoadTestStructure("generated_P4_twin/model.cif");
  ASSERT_EQ(bare.sites.size(), 7u);
  const IntensityObservations rows = ReadRows(Generated + "data.hkl");
  const RefinementDetails details = GeneratedDetails();
  const AtomStructure structure = WithDispersion(bare, details);

  Result<ModelComparison> c = CompareWithModel(structure, details, rows);
  ASSERT_TRUE(c) << c.reason();
  EXPECT_TRUE(c->scaleFromDetails);
  EXPECT_TRUE(c->extinctionApplied);
  EXPECT_EQ(c->twinComponents, 2);
  Result<RefinementStatistics> st = StatisticsOf(*c, details);
  ASSERT_TRUE(st) << st.reason();
  std::printf("generated P 4 twin: R1 %.5f, R1 gt %.5f (%d of %d), wR2 %.5f\n", st->r1,
              st->r1Gt.value_or(-1), st->nGt, st->n, st->wr2.value_or(-1));
  EXPECT_LT(st->r1, 0.002);
  ASSERT_TRUE(st->r1Gt.has_value());
  EXPECT_LT(*st->r1Gt, 0.002);
  EXPECT_EQ(st->n, static_cast<int>(rows.hkl.size()));
  ASSERT_TRUE(st->wr2.has_value());
  EXPECT_LT(*st->wr2, 0.002);

  // The residual density of these data is flat.
  MapModel m;
  m.crystal.SetCell({7.9f, 7.9f, 6.3f, 90, 90, 90});
  m.crystal.symOps = SpaceGroupOperations("P 4");
  m.reflections = ResidualCoefficients(*c);
  ASSERT_EQ(m.reflections.count(), st->n);
  m.grid.step = 0.2f;
  m.grid.fobsScale = 1;
  const Status made = RequestMap(m, {MapCoefficient::Difference});
  ASSERT_TRUE(made.ok()) << made.reason();
  std::printf("generated P 4 twin: residual density %.4f / %.4f e/A^3\n", m.grid.maxValue,
              m.grid.minValue);
  EXPECT_LT(m.grid.maxValue, 0.05);
  EXPECT_GT(m.grid.minValue, -0.05);
}

// The residual map's terms obey Friedel's law although f'' makes |Fc(h)| and
// |Fc(-h)| differ: Fc is taken without f'' and Fobs scaled alike, so that the
// density is real.
TEST(RefinementStatistics, ResidualTermsOfFriedelMatesAgree) {
  const RefinementDetails details = GeneratedDetails();
  const AtomStructure structure =
      WithDispersion(LoadTestStructure("generated_P4_twin/model.cif"), details);
  Result<ModelComparison> c =
      CompareWithModel(structure, details, ReadRows(Generated + "data.hkl"));
  ASSERT_TRUE(c) << c.reason();
  const Reflections terms = ResidualCoefficients(*c);
  std::map<std::array<int, 3>, std::size_t> at;
  for (std::size_t i = 0; i < terms.hkl.size(); ++i)
    at[{terms.hkl[i][0], terms.hkl[i][1], terms.hkl[i][2]}] = i;
  int pairs = 0, anomalous = 0;
  for (const auto& [h, i] : at) {
    const auto mate = at.find({-h[0], -h[1], -h[2]});
    if (mate == at.end() || mate->second < i) continue;
    const std::size_t j = mate->second;
    ++pairs;
    // The model's own |Fc| of the two differ by f''.
    if (std::fabs(std::abs(c->fcMain[i]) - std::abs(c->fcMain[j])) > 0.01 * std::abs(c->fcMain[i]))
      ++anomalous;
    EXPECT_NEAR(terms.fcalc[i], terms.fcalc[j], 1e-4 * (1 + terms.fcalc[i]));
    EXPECT_NEAR(std::remainder(terms.phases[i] + terms.phases[j], 360.0), 0.0, 1e-3);
    EXPECT_NEAR(terms.fobs[i], terms.fobs[j], 0.01 * (1 + terms.fobs[i]));
  }
  EXPECT_GT(pairs, 200);
  EXPECT_GT(anomalous, 20);
}

// The same data given as twin data with a component number per row (the
// twin partner's index on a row of negative component before the row it
// adds to) agree as well as under the twin law.
TEST(RefinementStatistics, PerRowTwinComponentsAgreeWithTheTwinLaw) {
  const IntensityObservations rows = ReadRows(Generated + "data.hkl");
  IntensityObservations perRow;
  for (std::size_t r = 0; r < rows.hkl.size(); ++r) {
    const Vec3i& h = rows.hkl[r];
    perRow.hkl.push_back({h[1], h[0], -h[2]});
    perRow.hkl.push_back(h);
    perRow.component.push_back(-2);
    perRow.component.push_back(1);
    for (int twice = 0; twice < 2; ++twice) {
      perRow.intensity.push_back(rows.intensity[r]);
      perRow.sigma.push_back(rows.sigma[r]);
    }
  }
  RefinementDetails details = GeneratedDetails();
  const AtomStructure structure =
      WithDispersion(LoadTestStructure("generated_P4_twin/model.cif"), details);
  details.hklf5 = true;
  details.twins[0].matrix = {};  // the rows name the partners
  Result<ModelComparison> c = CompareWithModel(structure, details, perRow);
  ASSERT_TRUE(c) << c.reason();
  ASSERT_EQ(c->fo2.size(), rows.hkl.size());
  EXPECT_EQ(c->hkl[5], rows.hkl[5]);
  Result<RefinementStatistics> st = StatisticsOf(*c, details);
  ASSERT_TRUE(st) << st.reason();
  EXPECT_LT(st->r1, 0.002);
}

// Each part of the model matters: without it the same data disagree.
TEST(RefinementStatistics, EachEffectLeftOutSpoilsTheAgreement) {
  const IntensityObservations rows = ReadRows(Generated + "data.hkl");
  const AtomStructure bare = LoadTestStructure("generated_P4_twin/model.cif");
  struct Case {
    const char* leftOut;
    bool dispersion, extinction, twin, scale;
    double atLeast;  // R1 at least this
    double atMost;
  };
  for (const Case& c : {Case{"nothing, with a fitted scale", true, true, true, false, 0, 0.002},
                        Case{"dispersion", false, true, true, true, 0.01, 1},
                        Case{"extinction", true, false, true, true, 0.01, 1},
                        Case{"twin", true, true, false, true, 0.05, 1}}) {
    SCOPED_TRACE(c.leftOut);
    RefinementDetails d = GeneratedDetails();
    if (!c.extinction) d.extinction.reset();
    if (!c.twin) d.twins.clear();
    if (!c.scale) d.scale.reset();
    const AtomStructure s = c.dispersion ? WithDispersion(bare, d) : bare;
    Result<ModelComparison> cmp = CompareWithModel(s, d, rows);
    ASSERT_TRUE(cmp) << cmp.reason();
    Result<RefinementStatistics> st = StatisticsOf(*cmp, d);
    ASSERT_TRUE(st) << st.reason();
    std::printf("without %s: R1 %.5f, scale %.5f\n", c.leftOut, st->r1, st->scale);
    EXPECT_GE(st->r1, c.atLeast);
    EXPECT_LE(st->r1, c.atMost);
    if (!c.scale) {
      EXPECT_FALSE(st->scaleFromDetails);
      EXPECT_NEAR(st->scale, 1.1, 0.005);
    }
  }
}

TEST(RefinementStatistics, WeightsFollowTheInstructions) {
  // Two observations, worked by hand: Fo^2 10 and 40, Fc^2 (scale 1) 9 and 36
  // with P = (10 + 18) / 3 and (40 + 72) / 3.
  ModelComparison c;
  c.fo2 = {10, 40};
  c.sigma = {1, 2};
  c.fc2 = {9, 36};
  RefinementDetails d;
  d.weight = std::array<double, 2>{0.1, 0.5};
  Result<RefinementStatistics> st = StatisticsOf(c, d);
  ASSERT_TRUE(st) << st.reason();
  const double p1 = 28.0 / 3, p2 = 112.0 / 3;
  const double w1 = 1 / (1 + 0.01 * p1 * p1 + 0.5 * p1), w2 = 1 / (4 + 0.01 * p2 * p2 + 0.5 * p2);
  EXPECT_NEAR(*st->wr2, std::sqrt((w1 * 1 + w2 * 16) / (w1 * 100 + w2 * 1600)), 1e-12);
  EXPECT_NEAR(st->r1, (std::sqrt(10.0) - 3 + std::sqrt(40.0) - 6) / (std::sqrt(10.0) + std::sqrt(40.0)),
              1e-12);
  EXPECT_EQ(st->nGt, 2);
  // A negative Fo^2 counts as Fo = 0 and is not above 2 sigma.
  c.fo2[0] = -3;
  st = StatisticsOf(c, d);
  ASSERT_TRUE(st);
  EXPECT_EQ(st->nGt, 1);
  EXPECT_NEAR(st->r1, (3 + std::sqrt(40.0) - 6) / std::sqrt(40.0), 1e-12);
}

TEST(RefinementStatistics, UnusableInputsAreRefused) {
  const AtomStructure s = LoadTestStructure("generated_P4_twin/model.cif");
  IntensityObservations rows;
  rows.hkl = {{1, 0, 0}, {0, 1, 1}};
  rows.intensity = {5, 6};
  rows.sigma = {1, 1};
  struct Case {
    const char* what;
    RefinementDetails details;
    std::vector<int> component;
    const char* reason;
  };
  RefinementDetails outside;
  outside.twins.push_back({{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1.4});
  RefinementDetails tooMuch;
  tooMuch.twins.push_back({{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 0.6});
  tooMuch.twins.push_back({{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 0.6});
  for (const Case& c : {Case{"fraction above 1", outside, {}, "outside 0..1"},
                        Case{"fractions above 1 together", tooMuch, {}, "more than 1"},
                        Case{"a partner row without its observation", {}, {1, -2}, "end with rows"},
                        Case{"component 3 without a fraction", {}, {-3, 1}, "no fraction"},
                        Case{"component 0", {}, {0, 1}, "component 0"}}) {
    SCOPED_TRACE(c.what);
    IntensityObservations r = rows;
    r.component = c.component;
    Result<ModelComparison> cmp = CompareWithModel(s, c.details, r);
    ASSERT_FALSE(cmp);
    EXPECT_NE(cmp.reason().find(c.reason), std::string::npos) << cmp.reason();
  }
  IntensityObservations uneven = rows;
  uneven.sigma.pop_back();
  EXPECT_FALSE(CompareWithModel(s, {}, uneven));
  IntensityObservations notNumber = rows;
  notNumber.intensity[1] = NAN;
  EXPECT_FALSE(CompareWithModel(s, {}, notNumber));
}

TEST(AnomalousScattering, TheoreticalValuesAndTheirSources) {
  // Cromer-Liberman at Mo K-alpha and Cu K-alpha against International
  // Tables C 4.2.6.8: Cu 0.320 / 1.265 (Mo), -1.965 / 0.589 (Cu K-alpha).
  struct Case {
    const char* element;
    double wavelength, fPrime, fDoublePrime;
  };
  for (const Case& c : {Case{"Cu", 0.71073, 0.320, 1.265}, Case{"Cu", 1.54184, -1.965, 0.589},
                        Case{"Cl", 0.71073, 0.148, 0.159}, Case{"Cs", 0.71073, -0.368, 2.119}}) {
    SCOPED_TRACE(std::string(c.element) + " " + std::to_string(c.wavelength));
    const auto f = TheoreticalDispersion(c.element, c.wavelength);
    ASSERT_TRUE(f.has_value());
    EXPECT_NEAR(f->real(), c.fPrime, 0.06);
    EXPECT_NEAR(f->imag(), c.fDoublePrime, 0.03);
  }
  EXPECT_EQ(*TheoreticalDispersion("H", 0.71073), std::complex<double>(0, 0));
  EXPECT_FALSE(TheoreticalDispersion("Cu", 0).has_value());
  EXPECT_FALSE(TheoreticalDispersion("Cu", NAN).has_value());

  // Listed terms come first, by the element their type names; the rest from
  // the wavelength; without a wavelength nothing.
  RefinementDetails d;
  d.dispersion = {{"Cu2+", 0.5, 1.5}};
  d.wavelength = 0.71073;
  Result<DispersionTable> t = DispersionFor({"Cu", "O", "Cu"}, d);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->at("Cu"), std::complex<double>(0.5, 1.5));
  EXPECT_NEAR(t->at("O").imag(), 0.006, 0.003);
  d.wavelength.reset();
  t = DispersionFor({"Cu", "O"}, d);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->count("O"), 0u);
  d.dispersion[0].fPrime = NAN;
  EXPECT_FALSE(DispersionFor({"Cu"}, d));
}

}  // namespace zelka
