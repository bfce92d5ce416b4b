/*
 * Checks the IIR design from outside, mostly by evaluating the frequency response of the returned
 * coefficients and comparing it in dB with what the request asked for. Further tests compare two
 * designs with the stored sets of SRFilterDesigner, go through the refused parameters, and check
 * the elliptic functions through known values, identities and round trips. Two helpers carry most
 * of the work: one designs a default elliptic low-pass, the other computes a response.
 */
#include "signal/convert/iir_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "signal/convert/sr_filter_designer.h"

namespace {

struct Design {
  std::vector<float> b;
  std::vector<float> a;
};

// Leaves kind, type, ripple and stopband at the request's defaults: an elliptic low-pass with 1 dB
// ripple and 60 dB attenuation. The check is an EXPECT because an ASSERT cannot be used in a
// function that returns a value.
Design EllipticLowPass(double rate, double edge, int order = 6) {
  Design d{std::vector<float>(static_cast<std::size_t>(order) + 1),
           std::vector<float>(static_cast<std::size_t>(order) + 1)};
  sr::IirDesignRequest request;
  request.order = order;
  request.rate = rate;
  request.edge = edge;
  EXPECT_EQ(sr::DesignIir(d.b, d.a, request), 0);
  return d;
}

// Evaluates both polynomials by Horner's scheme in double precision, so the result shows the
// rounding of the float coefficients and little of its own. The frequency is a fraction of the
// rate: 0 is DC and 0.5 is Nyquist.
double ResponseDb(const float* b, const float* a, std::size_t count, double cycles_per_sample) {
  const std::complex<double> z_inv = std::polar(1.0, -2.0 * std::numbers::pi * cycles_per_sample);
  std::complex<double> num = 0.0;
  std::complex<double> den = 0.0;
  for (std::size_t i = count; i-- > 0;) {
    num = num * z_inv + static_cast<double>(b[i]);
    den = den * z_inv + static_cast<double>(a[i]);
  }
  return 20.0 * std::log10(std::abs(num / den));
}

// The stored sets 2 and 3 of the designer, as the converters' design gives
// them at their ratios of passband edge to filter rate (1/4 and 1/8).
TEST(IirDesignTest, EllipticLowPassAgreesWithStoredSets) {
  struct Case {
    double ratio;
    double edge_for_set;  // a filter rate and edge that select the set
    double rate_for_set;
  };
  // Only the ratio of edge to rate matters to the design, so 12000 Hz at 48000 Hz can be compared
  // with a set selected by 8000 Hz at 32000 Hz.
  for (const Case& c : {Case{0.25, 8000, 32000}, Case{0.125, 4000, 32000}}) {
    const Design designed = EllipticLowPass(48000, 48000 * c.ratio);
    SRFilterDesignPars spec;
    spec.type = 0;
    spec.rate = c.rate_for_set;
    spec.passband_edge = c.edge_for_set;
    SRFilterCoefficients stored;
    SRFilterDesigner().DesignFilter(spec, stored);
    EXPECT_EQ(designed.a[0], 1.0f);
    // The stored arrays count from 1, hence the shift by one. Order 6 has 7 coefficients.
    for (std::size_t i = 0; i < 7; ++i) {
      // The tolerance grows with coefficients above 1: a stored value of 3 allows 1.2e-4. The
      // numerator is held to a fixed bound instead.
      const double tolerance = 4e-5 * std::max(1.0, std::fabs(static_cast<double>(stored.a[i + 1])));
      EXPECT_NEAR(designed.a[i], stored.a[i + 1], tolerance) << c.ratio << " a" << i;
      EXPECT_NEAR(designed.b[i], stored.b[i + 1], 5e-6) << c.ratio << " b" << i;
    }
    // Over the passband both responses agree to 0.025 dB (the stored six
    // digits alone move the response by 0.005 dB, more near the steep edge).
    for (double f = 0.0; f <= c.ratio; f += c.ratio / 50) {
      EXPECT_NEAR(ResponseDb(designed.b.data(), designed.a.data(), 7, f),
                  ResponseDb(&stored.b[1], &stored.a[1], 7, f), 2.5e-2)
          << f;
    }
  }
}

// Ripple 1 dB: even order gives -1 dB at DC and at the edge, 0 dB at the
// ripple peaks; past the stopband edge the attenuation is 60 dB.
TEST(IirDesignTest, EllipticResponseMeetsItsSpecification) {
  // (With float coefficients narrower bands drift: 1/22 is 0.08 dB and 1/32
  // half a dB off at DC, and 1/80 is no longer stable.)
  for (double ratio : {1.0 / 4, 1.0 / 6, 1.0 / 8, 1.0 / 14}) {
    const Design d = EllipticLowPass(1.0, ratio);
    EXPECT_NEAR(ResponseDb(d.b.data(), d.a.data(), 7, 0.0), -1.0, 2e-2) << ratio;
    EXPECT_NEAR(ResponseDb(d.b.data(), d.a.data(), 7, ratio), -1.0, 2e-2) << ratio;
    double peak = -100.0;
    // The ripple peaks lie between DC and the edge at places the test does not compute, so it
    // scans in fine steps and keeps the highest value.
    for (double f = 0.0; f <= ratio; f += ratio / 400)
      peak = std::max(peak, ResponseDb(d.b.data(), d.a.data(), 7, f));
    EXPECT_NEAR(peak, 0.0, 2e-2) << ratio;
    double stop = -1000.0;
    // Starts beyond the transition band. For order 6, 1 dB and 60 dB the prototype's stopband
    // begins at about 1 / 0.744 = 1.34 times the passband edge, and warping only widens a ratio of
    // 1.5.
    for (double f = 1.5 * ratio; f <= 0.5; f += 0.001)
      stop = std::max(stop, ResponseDb(d.b.data(), d.a.data(), 7, f));
    EXPECT_LT(stop, -59.9) << ratio;
    EXPECT_TRUE(IsStableDenominator(d.a.data(), 7)) << ratio;
  }
}

TEST(IirDesignTest, OddOrderAndOtherKindsHaveUnitDcGain) {
  struct Case {
    int kind;
    int order;
    double dc_db;
  };
  // Only an even order with ripple starts below 0 dB, as the order 4 Chebyshev case does. The
  // Butterworth case is even too, but that kind ignores the ripple.
  for (const Case& c : {Case{3, 5, 0.0}, Case{1, 4, 0.0}, Case{2, 3, 0.0}, Case{2, 4, -1.0}}) {
    std::vector<float> b(static_cast<std::size_t>(c.order) + 1);
    std::vector<float> a(b.size());
    sr::IirDesignRequest request;
    request.kind = c.kind;
    request.order = c.order;
    request.rate = 1.0;
    request.edge = 0.1;
    ASSERT_EQ(sr::DesignIir(b, a, request), 0);
    EXPECT_NEAR(ResponseDb(b.data(), a.data(), b.size(), 0.0), c.dc_db, 1e-3) << c.kind << " " << c.order;
    EXPECT_TRUE(IsStableDenominator(a.data(), a.size()));
  }
}

TEST(IirDesignTest, HighPassPassesNyquistAndStopsDc) {
  std::vector<float> b(7);
  std::vector<float> a(7);
  sr::IirDesignRequest request;
  request.type = 3;
  request.order = 6;
  request.rate = 1.0;
  request.edge = 0.3;
  ASSERT_EQ(sr::DesignIir(b, a, request), 0);
  // Nyquist is the reference of a high-pass, and the even order with the default 1 dB ripple puts
  // it at -1 dB. DC corresponds to infinite prototype frequency, where an even-order elliptic
  // response levels off at its attenuation, here 60 dB.
  EXPECT_NEAR(ResponseDb(b.data(), a.data(), 7, 0.5), -1.0, 1e-3);
  EXPECT_LT(ResponseDb(b.data(), a.data(), 7, 0.0), -59.9);
}

// Band types: 2n + 1 coefficients; the centre (band-pass) or DC and Nyquist
// (band-stop) at 1 / scale, the far side of the band in the stopband.
TEST(IirDesignTest, BandPassAndBandStop) {
  struct Case {
    int kind;
    int type;
    int order;
    double pass_db;  // at the reference
    double probe;    // a frequency that must be stopped
  };
  // The pass levels follow the order and the kind: the elliptic order 3 is odd and gives 0 dB, the
  // Chebyshev order 4 is even and gives -1 dB, and Butterworth gives 0 dB.
  for (const Case& c : {Case{3, 2, 3, 0.0, 0.02}, Case{2, 2, 4, -1.0, 0.45}, Case{1, 4, 4, 0.0, 0.1414}}) {
    std::vector<float> b(static_cast<std::size_t>(2 * c.order + 1));
    std::vector<float> a(b.size());
    sr::IirDesignRequest request;
    request.kind = c.kind;
    request.type = c.type;
    request.order = c.order;
    request.rate = 1.0;
    request.edge = 0.2;  // given high edge first: the design orders them
    request.second_edge = 0.1;
    ASSERT_EQ(sr::DesignIir(b, a, request), 0) << c.kind << " " << c.type;
    EXPECT_TRUE(IsStableDenominator(a.data(), a.size()));
    // The centre is the geometric mean of the warped edges, mapped back to a frequency:
    // sqrt(0.3249 * 0.7265) = 0.486, which gives about 0.144. The plain mean of 0.15 would miss
    // the reference point.
    const double centre =
        std::atan(std::sqrt(std::tan(std::numbers::pi * 0.1) * std::tan(std::numbers::pi * 0.2))) /
        std::numbers::pi;
    if (c.type == 2) {
      EXPECT_NEAR(ResponseDb(b.data(), a.data(), b.size(), centre), c.pass_db, 1e-3);
      EXPECT_LT(ResponseDb(b.data(), a.data(), b.size(), c.probe), -40.0);
    } else {
      EXPECT_NEAR(ResponseDb(b.data(), a.data(), b.size(), 0.0), c.pass_db, 1e-3);
      EXPECT_NEAR(ResponseDb(b.data(), a.data(), b.size(), 0.5), c.pass_db, 1e-3);
      EXPECT_LT(ResponseDb(b.data(), a.data(), b.size(), centre), -60.0);
    }
  }
}

TEST(IirDesignTest, RefusedParameters) {
  struct Case {
    const char* what;
    sr::IirDesignRequest request;
    int result;
  };
  // Starts from a request that would be accepted, so a refusal comes from what the case changes.
  auto with = [](auto change) {
    sr::IirDesignRequest request;
    request.order = 6;
    request.rate = 16000;
    request.edge = 4000;
    change(request);
    return request;
  };
  // An unknown kind or type answers 0 like a finished design, so the result alone cannot tell the
  // two apart. Order 25 fails because 2 * 25 + 2 = 52 exceeds 50.
  const Case cases[] = {
      {"kind 4", with([](auto& r) { r.kind = 4; }), 0},
      {"type 5", with([](auto& r) { r.type = 5; }), 0},
      {"kind 0", with([](auto& r) { r.kind = 0; }), 0},
      {"order 0", with([](auto& r) { r.order = 0; }), 1},
      {"order 25", with([](auto& r) { r.order = 25; }), 1},
      {"ripple 0", with([](auto& r) { r.ripple_db = 0.0; }), 1},
      {"rate 0", with([](auto& r) { r.rate = 0.0; }), 1},
      {"edge at half the rate", with([](auto& r) { r.edge = 8000; }), 1},
      {"edge 0", with([](auto& r) { r.edge = 0; }), 1},
      {"stopband edge below the passband", with([](auto& r) { r.stopband = 3000; }), 1},
      {"band-pass without a second edge", with([](auto& r) { r.type = 2; }), 1},
      {"band-stop, order 13 (4n + 2 = 54)", with([](auto& r) {
         r.type = 4;
         r.order = 13;
         r.second_edge = 6000;
       }),
       1},
  };
  for (const Case& c : cases) {
    // 26 entries are just enough for a low-pass of order 25, so that case is refused for its order
    // and not for short lists.
    std::vector<float> b(26, 0.0f);
    std::vector<float> a(26, 0.0f);
    EXPECT_EQ(sr::DesignIir(b, a, c.request), c.result) << c.what;
    // A finished design puts 1 in a[0], so a remaining 0 shows that nothing was written.
    EXPECT_EQ(a[0], 0.0f) << c.what << ": nothing written";
  }
  // One list can serve as both outputs because the call is refused before it writes. The sizes are
  // one short of what is needed: 6 against 7 here, 12 against 13 below.
  std::vector<float> short_list(6);
  EXPECT_EQ(sr::DesignIir(short_list, short_list, with([](auto&) {})), 1) << "lists shorter than order + 1";
  std::vector<float> twelve(12);
  EXPECT_EQ(sr::DesignIir(twelve, twelve, with([](auto& r) {
                            r.type = 2;
                            r.second_edge = 6000;
                          })),
            1)
      << "band lists shorter than 2 x order + 1";
}

TEST(IirDesignTest, StopbandEdgeGivenInHertz) {
  std::vector<float> b(7);
  std::vector<float> a(7);
  sr::IirDesignRequest request;
  request.order = 6;
  request.rate = 16000;
  request.edge = 4000;
  // A positive stopband is an edge in Hz, and the attenuation follows from it. The warped edges
  // are 1 and 1.497, a wider gap than the 1.34 that 60 dB needs at this order, so the bound of -40
  // dB is a loose one.
  request.stopband = 5000;
  ASSERT_EQ(sr::DesignIir(b, a, request), 0);
  double stop = -1000.0;
  for (double f = 5000; f <= 8000; f += 10)
    stop = std::max(stop, ResponseDb(b.data(), a.data(), 7, f / 16000));
  EXPECT_LT(stop, -40.0);
}

TEST(IirDesignTest, EllipticFunctions) {
  // The argument is 1 minus the parameter, so 1.0 asks for K(0) = pi/2. For 0.5 both readings
  // agree.
  EXPECT_NEAR(sr::EllipticK(1.0), std::numbers::pi / 2, 1e-15);  // parameter 0
  EXPECT_NEAR(sr::EllipticK(0.5), 1.8540746773013719, 1e-14);
  const sr::Jacobi j = sr::JacobiFunctions(0.7, 0.3);
  EXPECT_NEAR(j.sn * j.sn + j.cn * j.cn, 1.0, 1e-14);
  EXPECT_NEAR(j.dn * j.dn + 0.3 * j.sn * j.sn, 1.0, 1e-14);
  // F is the inverse of the amplitude, so feeding back phi must return the original u of 0.7.
  EXPECT_NEAR(sr::EllipticF(j.phi, 0.3), 0.7, 1e-13);
  // q = exp(-pi K'/K) is the nome of k: k = 0.5 round trip.
  const double m = 0.25;
  // The argument m gives K' and 1 - m gives K, as EllipticK takes the complement. The nome comes
  // to about 0.018.
  const double q = std::exp(-std::numbers::pi * sr::EllipticK(m) / sr::EllipticK(1.0 - m));
  EXPECT_NEAR(sr::ModulusFromNome(q), 0.5, 1e-14);
}

TEST(IirDesignTest, MathErrorsAreReportedOnStandardOutput) {
  ::testing::internal::CaptureStdout();
  // The error code is one value for the whole process, so each check reads it straight after the
  // call that set it.
  EXPECT_EQ(sr::EllipticK(-1.0), 0.0);
  EXPECT_EQ(sr::LastMathError(), 1);
  EXPECT_EQ(sr::EllipticK(0.0), 1.5e38);
  EXPECT_EQ(sr::LastMathError(), 2);
  // Code 9 has no text of its own and must print as "unknown".
  sr::ReportMathError("x", 9);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "\nellpk domain error\n\nellpk singularity error\n\nx unknown error\n");
}

}  // namespace
