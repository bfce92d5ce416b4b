#include "signal/convert/sr_filter_designer.h"

#include <gtest/gtest.h>

#include <cmath>

#include <memory>

#include "signal/convert/sexception.h"

namespace {

SRFilterDesignPars LowPass(double rate, double edge) {
  SRFilterDesignPars spec;
  spec.order = 6;
  spec.rate = rate;
  spec.passband_edge = edge;
  spec.ripple_db = 1.0;
  spec.attenuation_db = 60.0;
  spec.type = 0;
  spec.kind = 2;
  return spec;
}

bool IsIdentity(const SRFilterCoefficients& lists) {
  const std::vector<float> identity{0, 1, 0, 0, 0, 0, 0, 0};
  return lists.a == identity && lists.b == identity;
}

TEST(SRFilterDesignerTest, NewSpecification) {
  const SRFilterDesignPars spec;
  EXPECT_EQ(spec.order, 0u);
  EXPECT_EQ(spec.ripple_db, 1.0);
  EXPECT_EQ(spec.attenuation_db, 1.0);
  EXPECT_EQ(spec.type, 4u);
  EXPECT_EQ(spec.kind, 2u);
}

TEST(SRFilterDesignerTest, StoredSetsByRateAndEdge) {
  struct Case {
    double rate;
    double edge;
    float b0;  // 0: the identity
  };
  const Case cases[] = {
      {16000, 1234, 0.0435695f},   // set 1 for any edge
      {22050, 1, 0.032775f},       // set 2
      {50400, 6300, 0.00455027f},  // set 3
      {64000, 16000, 0.032775f},   // set 2 by its edge
      {64000, 8000, 0.00455027f},  // set 3 by its edge
      {64000, 12000, 0.0f},        // a listed rate, an edge without a set
      {176400, 44100, 0.032775f},
  };
  SRFilterDesigner designer;
  for (const Case& c : cases) {
    SRFilterCoefficients lists;
    designer.DesignFilter(LowPass(c.rate, c.edge), lists);
    ASSERT_EQ(lists.a.size(), 8u);
    ASSERT_EQ(lists.b.size(), 8u);
    if (c.b0 == 0.0f) {
      EXPECT_TRUE(IsIdentity(lists)) << c.rate << " " << c.edge;
    } else {
      EXPECT_EQ(lists.b[1], c.b0) << c.rate << " " << c.edge;
      EXPECT_EQ(lists.a[1], 1.0f);
      EXPECT_EQ(lists.b[1], lists.b[7]);  // symmetric numerator
    }
  }
}

TEST(SRFilterDesignerTest, NoFilterTypeIsTheIdentityAtAnyRate) {
  SRFilterDesignPars spec;
  spec.rate = 12345;
  SRFilterCoefficients lists;
  SRFilterDesigner designer;
  designer.Design(spec, lists);
  EXPECT_TRUE(IsIdentity(lists));
}

TEST(SRFilterDesignerTest, UnknownRateWithoutRunTimeDesignRaises202) {
  SRFilterCoefficients lists;
  try {
    SRFilterDesigner().DesignFilter(LowPass(12345, 1000), lists);
    ADD_FAILURE();
  } catch (const SException& error) {
    EXPECT_EQ(error.GetCode(), 202);
    EXPECT_EQ(error.GetClass(), "CQlSRConDesigner");
    EXPECT_EQ(error.GetFunction(), "DesignFilter");
  }
}

// An order the design refuses falls back to the stored set: 8 entries.
TEST(SRFilterDesignerTest, FailedRunTimeDesignFallsBackToStoredSet) {
  SRFilterDesignPars spec = LowPass(16000, 4000);
  spec.order = 30;
  SRFilterCoefficients lists;
  SRFilterDesigner().Design(spec, lists);
  EXPECT_EQ(lists.a.size(), 8u);
  EXPECT_EQ(lists.b[1], 0.0435695f);
}

TEST(SRFilterDesignerTest, RunTimeDesignGivesOrderPlusTwoEntries) {
  SRFilterCoefficients lists;
  EXPECT_TRUE(SRFilterDesigner().DesignAtRunTime(LowPass(16000, 4000), lists));
  EXPECT_EQ(lists.a.size(), 8u);
  EXPECT_EQ(lists.a[0], 0.0f);
  EXPECT_EQ(lists.a[1], 1.0f);
  EXPECT_NEAR(lists.b[1], 0.032775f, 2e-6);
}

// A design whose float denominator has a pole on or outside the unit circle
// is not used; at this narrow a band the stored set of the rate applies.
TEST(SRFilterDesignerTest, UnstableRunTimeDesignIsNotUsed) {
  SRFilterCoefficients lists;
  SRFilterDesigner designer;
  EXPECT_FALSE(designer.DesignAtRunTime(LowPass(7056000, 5512.5), lists));
  EXPECT_THROW(designer.Design(LowPass(7056000, 5512.5), lists), SException);
}

TEST(SRFilterDesignerTest, StabilityTest) {
  const float stable[] = {1.0f, -0.5f};
  const float on_circle[] = {1.0f, -1.0f};
  const float outside[] = {1.0f, -2.5f, 1.0f};
  EXPECT_TRUE(IsStableDenominator(stable, 2));
  EXPECT_FALSE(IsStableDenominator(on_circle, 2));
  EXPECT_FALSE(IsStableDenominator(outside, 3));
}

// Sets 4 to 11 are the run-time design at their ratio of passband edge to
// filter rate, to the last bit.
TEST(SRFilterDesignerTest, StoredSetsFourToElevenAreTheRunTimeDesign) {
  const std::pair<int, double> set_ratio[] = {{4, 6},  {5, 14}, {6, 16},  {7, 22},
                                              {8, 20}, {9, 32}, {10, 28}, {11, 80}};
  for (const auto& [set, ratio] : set_ratio) {
    SRFilterCoefficients stored;
    ASSERT_TRUE(StoredFilterSet(set, stored));
    SRFilterCoefficients designed;
    SRFilterDesigner().DesignAtRunTime(LowPass(ratio * 1000.0, 1000.0), designed);
    EXPECT_EQ(designed.a, stored.a) << set;
    EXPECT_EQ(designed.b, stored.b) << set;
  }
}

// Every stored set but the narrowest is a stable low-pass; set 11 is refused
// rather than run unstable.
TEST(SRFilterDesignerTest, StoredSetsAreStableOrRefused) {
  for (int set = 1; set <= 11; ++set) {
    SRFilterCoefficients lists;
    ASSERT_TRUE(StoredFilterSet(set, lists));
    EXPECT_EQ(IsStableDenominator(&lists.a[1], 7), set != 11) << set;
  }
  EXPECT_FALSE(StoredFilterSet(12, *std::make_unique<SRFilterCoefficients>()));
  SRFilterCoefficients lists;
  EXPECT_THROW(SRFilterDesigner().DesignFilter(LowPass(441000, 5512.5), lists), SException);
}

}  // namespace
