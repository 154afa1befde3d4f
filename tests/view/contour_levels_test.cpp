// Contour level settings: the text forms and the levels they give.
#include "view/contour_levels.h"

#include <gtest/gtest.h>

#include <algorithm>

using zelka::ContourLevelValues;
using zelka::ContourSettings;
using zelka::ContourUnit;
using zelka::ParseContourSpec;

TEST(ContourLevels, ReadsTheTextForms) {
  struct Case {
    const char* text;
    ContourUnit unit;
    float first, step;
  } cases[] = {{"sigma:3", ContourUnit::Sigma, 3, 3},
               {"sigma:2,1.5", ContourUnit::Sigma, 2, 1.5f},
               {"abs:0.5,0.25", ContourUnit::Absolute, 0.5f, 0.25f},
               {"abs:0,0.1", ContourUnit::Absolute, 0, 0.1f},
               {"abs:0.2", ContourUnit::Absolute, 0.2f, 0.2f}};
  for (const Case& c : cases) {
    const auto s = ParseContourSpec(c.text);
    ASSERT_TRUE(s.ok()) << c.text << ": " << s.reason();
    EXPECT_TRUE(s->enabled);
    EXPECT_EQ(s->unit, c.unit) << c.text;
    EXPECT_FLOAT_EQ(s->first, c.first) << c.text;
    EXPECT_FLOAT_EQ(s->step, c.step) << c.text;
    EXPECT_EQ(ParseContourSpec(zelka::ContourSpecText(*s))->step, s->step) << c.text;
  }
  // Written and read again, every float comes back as itself, not rounded to
  // six digits.
  for (const float v : {0.1234567f, 1.0f / 3.0f, 3e-7f, 12345.678f}) {
    ContourSettings s;
    s.enabled = true;
    s.first = v;
    s.step = v * 2;
    const auto back = ParseContourSpec(zelka::ContourSpecText(s));
    ASSERT_TRUE(back.ok()) << zelka::ContourSpecText(s);
    EXPECT_EQ(back->first, s.first) << zelka::ContourSpecText(s);
    EXPECT_EQ(back->step, s.step) << zelka::ContourSpecText(s);
  }
  for (const char* bad : {"", "sigma", "sigma:", "sigma:0", "sigma:-1", "abs:1,0", "abs:-1,1",
                          "abs:1,x", "rms:1", "sigma:nan", "abs:1,2,3"}) {
    const auto s = ParseContourSpec(bad);
    EXPECT_FALSE(s.ok()) << bad;
    EXPECT_NE(s.reason().find(std::string("'") + bad + "'"), std::string::npos) << s.reason();
  }
}

TEST(ContourLevels, SeriesBothWaysWithinTheMapRange) {
  ContourSettings sigma = *ParseContourSpec("sigma:3");
  auto levels = ContourLevelValues(sigma, 0.1f, -0.65f, 1.0f);
  ASSERT_TRUE(levels.ok());
  const std::vector<float> expected{-0.6f, -0.3f, 0.3f, 0.6f, 0.9f};
  ASSERT_EQ(levels->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR((*levels)[i], expected[i], 1e-6f);

  ContourSettings abs = *ParseContourSpec("abs:0,0.5");
  EXPECT_EQ(*ContourLevelValues(abs, 0, -1.2f, 1.0f), (std::vector<float>{-1.0f, -0.5f, 0.5f, 1.0f}));
  abs.zeroLine = true;
  EXPECT_EQ(*ContourLevelValues(abs, 0, -1.2f, 1.0f),
            (std::vector<float>{-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}));
  // Levels below the float range are the zero line, not a pair of lines at
  // +0 and -0 (a fuzzing finding); levels a float cannot tell apart are one.
  ContourSettings tiny = *ParseContourSpec("sigma:1e-27,4.7e28");
  const auto spaced = ContourLevelValues(tiny, 1e-30f, -5, 7);
  ASSERT_TRUE(spaced.ok()) << spaced.reason();
  EXPECT_EQ(std::count(spaced->begin(), spaced->end(), 0.0f), 0);
  EXPECT_TRUE(std::adjacent_find(spaced->begin(), spaced->end()) == spaced->end());
  ContourSettings close = *ParseContourSpec("abs:1e7,0.1");
  const auto merged = ContourLevelValues(close, 0, 0, 1.00000005e7f);
  ASSERT_TRUE(merged.ok());
  EXPECT_TRUE(std::adjacent_find(merged->begin(), merged->end()) == merged->end());
  // No sigma (an empty or flat map): no sigma levels rather than a refusal.
  EXPECT_TRUE(ContourLevelValues(sigma, 0, -1, 1)->empty());
  sigma.enabled = false;
  EXPECT_TRUE(ContourLevelValues(sigma, 0.1f, -1, 1)->empty());
}

TEST(ContourLevels, RefusesAStepThatWouldDrawTooManyLevels) {
  const auto levels = ContourLevelValues(*ParseContourSpec("abs:0.001"), 0, -5, 5);
  ASSERT_FALSE(levels.ok());
  EXPECT_NE(levels.reason().find("more than"), std::string::npos) << levels.reason();
  EXPECT_TRUE(ContourLevelValues(*ParseContourSpec("abs:0.1"), 0, -5, 5).ok());
}
