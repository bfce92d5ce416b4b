#include "signal/srprep/lpc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace SRPREP {
namespace {

// x[n] = a1 x[n-1] + a2 x[n-2] + white noise, after a settling run.
std::vector<float> Ar2Frame(double a1, double a2, int n, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, 1000.0);
  std::vector<float> x(static_cast<std::size_t>(n));
  double x1 = 0.0;
  double x2 = 0.0;
  for (int i = -500; i < n; ++i) {
    const double value = a1 * x1 + a2 * x2 + noise(random);
    x2 = x1;
    x1 = value;
    if (i >= 0) x[static_cast<std::size_t>(i)] = static_cast<float>(value);
  }
  return x;
}

constexpr int kFrame = 4000;
constexpr double kA1 = 1.3;
constexpr double kA2 = -0.6;

class LpcMethodTest : public ::testing::TestWithParam<int> {};

TEST_P(LpcMethodTest, RecoversTheCoefficientsOfAnAr2Process) {
  const auto x = Ar2Frame(kA1, kA2, kFrame, 7);
  CLpc lpc;
  ASSERT_TRUE(lpc.SetUp(4, kFrame, GetParam()));
  ASSERT_TRUE(lpc.Analyse(x.data()));
  const auto& a = lpc.Coefficients();
  EXPECT_NEAR(a[1], kA1, 0.05);
  EXPECT_NEAR(a[2], kA2, 0.05);
  EXPECT_NEAR(a[3], 0.0, 0.05);
  EXPECT_NEAR(a[4], 0.0, 0.05);
  // The error energy is about the noise's: frame length times its variance.
  EXPECT_NEAR(a[0] / (kFrame * 1000.0 * 1000.0), 1.0, 0.1);
  // The last reflection coefficient of an AR(2) process is its a2.
  EXPECT_NEAR(lpc.Reflection()[1], kA2, 0.05);
}

TEST_P(LpcMethodTest, CepstrumIsThatOfThePredictorsPoles) {
  const auto x = Ar2Frame(kA1, kA2, kFrame, 11);
  CLpc lpc;
  ASSERT_TRUE(lpc.SetUp(2, kFrame, GetParam()));
  std::vector<float> c(12);
  ASSERT_TRUE(lpc.Cepstrum(c.data(), 12, x.data()));
  const auto& a = lpc.Coefficients();
  // 1 / (1 - a1 z^-1 - a2 z^-2) with poles r, s has the cepstrum (r^n + s^n) / n.
  const std::complex<double> root = std::sqrt(std::complex<double>(a[1] * a[1] + 4.0 * a[2], 0.0));
  const auto r = (static_cast<double>(a[1]) + root) / 2.0;
  const auto s = (static_cast<double>(a[1]) - root) / 2.0;
  EXPECT_NEAR(c[0], std::log(a[0]), 1e-5);
  for (int n = 1; n < 12; ++n) {
    EXPECT_NEAR(c[static_cast<std::size_t>(n)],
                ((std::pow(r, n) + std::pow(s, n)) / static_cast<double>(n)).real(), 1e-5)
        << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Methods, LpcMethodTest, ::testing::Values(CLpc::kAutocorrelation, CLpc::kBurg),
                         [](const ::testing::TestParamInfo<int>& row) {
                           return std::string(row.param == CLpc::kBurg ? "Burg" : "Autocorrelation");
                         });

TEST(LpcTest, SilentFrameIsRefusedWithoutNumbersThatAreNot) {
  const std::vector<float> silence(64, 0.0f);
  for (const int method : {CLpc::kAutocorrelation, CLpc::kBurg}) {
    CLpc lpc;
    ASSERT_TRUE(lpc.SetUp(3, 64, method));
    EXPECT_FALSE(lpc.Analyse(silence.data())) << method;
    for (const float a : lpc.Coefficients()) EXPECT_EQ(a, 0.0f) << method;
  }
}

TEST(LpcTest, CepstrumBeyondItsLimitsIsClippedAndReported) {
  // Three slow sines: six poles close to 1, so the first predictor
  // coefficient (the sum of the poles) approaches 6, beyond the limit of 4.
  std::vector<float> x(2000);
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double t = static_cast<double>(i);
    x[i] = static_cast<float>(std::sin(0.03 * t) + std::sin(0.05 * t + 1.0) + std::sin(0.08 * t + 2.0));
  }
  CLpc lpc;
  ASSERT_TRUE(lpc.SetUp(6, 2000, CLpc::kBurg));
  std::vector<float> c(8);
  EXPECT_FALSE(lpc.Cepstrum(c.data(), 8, x.data()));
  EXPECT_GT(lpc.Coefficients()[1], 4.0f);
  EXPECT_EQ(c[1], 4.0f);
  for (std::size_t n = 1; n < c.size(); ++n) {
    EXPECT_LE(c[n], 4.0f) << n;
    EXPECT_GE(c[n], -4.0f) << n;
  }
}

TEST(LpcTest, RefusesBadSetUpAndUseBeforeIt) {
  CLpc lpc;
  float out[4] = {};
  const float frame[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_FALSE(lpc.Analyse(frame));
  EXPECT_FALSE(lpc.Cepstrum(out, 4, frame));
  EXPECT_FALSE(lpc.SetUp(0, 8, CLpc::kAutocorrelation));
  EXPECT_FALSE(lpc.SetUp(2, 0, CLpc::kAutocorrelation));
  EXPECT_FALSE(lpc.SetUp(2, 8, 2));
  ASSERT_TRUE(lpc.SetUp(2, 8, CLpc::kAutocorrelation));
  EXPECT_FALSE(lpc.Analyse(nullptr));
  EXPECT_TRUE(lpc.Cepstrum(out, 1, frame)) << "a single coefficient has nothing to limit";
}

}  // namespace
}  // namespace SRPREP
