/*
 * Checks the moving average against hand-worked values and a direct, slow computation of the same
 * windows, and also its delay, its sum width and its refusal of bad lengths. Averager wires the
 * filter to a collecting sink, and Run feeds one whole input and ends it, so calling Run twice on
 * one Averager also tests the reset between inputs.
 */
#include "signal/quality/sr_moving_average_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "signal/quality/sr_sample_sink_for_tests.h"

namespace {

using Samples = std::vector<std::int16_t>;

// The filter owns the sink; the raw pointer kept beside it is valid only as long as the filter
// lives.
struct Averager {
  explicit Averager(std::int32_t length) {
    SRDefParamsEntry entry;
    // The parameter class demands two values, though only the first, the length, matters to these
    // tests.
    entry.values = {static_cast<double>(length), 0};
    auto sink_owned = std::make_unique<SRSampleSink>();
    sink = sink_owned.get();
    filter = std::make_unique<SRMovingAverageFilter>(SRMovingAFPars(entry), std::move(sink_owned));
  }
  Samples Run(const Samples& input) {
    for (std::int16_t s : input) filter->InputSample16(s);
    filter->EndOfInput();
    return sink->Take();
  }
  std::unique_ptr<SRMovingAverageFilter> filter;
  SRSampleSink* sink = nullptr;
};

// Output k is the truncated mean of the inputs k + L/2 - L + 1 to k + L/2,
// positions before the start standing for the first input and positions past
// the end for the last.
Samples DirectAverage(const Samples& x, std::int32_t length) {
  Samples y;
  const auto n = static_cast<std::int64_t>(x.size());
  for (std::int64_t k = 0; k < n; ++k) {
    std::int64_t sum = 0;
    // For length 16, output 0 covers positions -7 to 8; the clamp maps the seven negative ones to
    // the first sample.
    for (std::int64_t j = k + length / 2 - length + 1; j <= k + length / 2; ++j) {
      sum += x[static_cast<std::size_t>(std::clamp<std::int64_t>(j, 0, n - 1))];
    }
    y.push_back(static_cast<std::int16_t>(sum / length));
  }
  return y;
}

// A repeatable pseudo-random signal: the state wraps at 32 bits and its upper half becomes the
// sample, so both signs and large values occur.
Samples Signal(std::size_t n, std::uint32_t seed) {
  Samples s;
  std::uint32_t state = seed;
  for (std::size_t i = 0; i < n; ++i) {
    state = state * 1664525U + 1013904223U;
    s.push_back(static_cast<std::int16_t>(state >> 16));
  }
  return s;
}

TEST(MovingAverageFilter, FirstAndLastSamplesStandInBeyondTheEnds) {
  Averager averager(3);
  // The ends are (3 + 3 + 6) / 3 = 4 and (9 + 12 + 12) / 3 = 11.
  EXPECT_EQ(averager.Run({3, 6, 9, 12}), (Samples{4, 6, 9, 11}));
}

TEST(MovingAverageFilter, MatchesTheDirectWindowedMean) {
  struct Case {
    std::int32_t length;
    std::size_t samples;
  };
  // Windows odd and even, inputs longer and shorter than the window and than
  // half of it.
  const Case cases[] = {{1, 50}, {2, 50}, {3, 4}, {5, 400}, {16, 1000},  {16, 15},  {16, 9},
                        {16, 8}, {16, 3}, {7, 2}, {7, 1},   {160, 2000}, {161, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "L=" << c.length << " n=" << c.samples);
    // The seed mixes length and size, so every case gets a different signal.
    const Samples input = Signal(c.samples, static_cast<std::uint32_t>(c.length * 131 + c.samples));
    Averager averager(c.length);
    EXPECT_EQ(averager.Run(input), DirectAverage(input, c.length));
    // Nothing is carried into the next input.
    const Samples next = Signal(c.samples, 99);
    EXPECT_EQ(averager.Run(next), DirectAverage(next, c.length));
  }
}

// Half of a window of 1 is 0, so each output appears within the call that brings its input.
TEST(MovingAverageFilter, LengthOnePassesEverySampleAtOnce) {
  Averager averager(1);
  for (std::int16_t s : {-32768, 5, 32767}) {
    averager.filter->InputSample16(s);
    ASSERT_FALSE(averager.sink->samples.empty());
    EXPECT_EQ(averager.sink->samples.back(), s);
  }
  EXPECT_EQ(averager.filter->GetDelay(0), 0);
}

TEST(MovingAverageFilter, DelayIsTheHeldSamplesInBytes) {
  Averager averager(160);
  for (int i = 0; i < 50; ++i) averager.filter->InputSample16(1);
  // Output starts only after 80 further samples, so all 50 inputs are still held, at 2 bytes each.
  // In steady state 80 are held, which gives the 160 below.
  EXPECT_EQ(averager.filter->GetDelay(0), 100);
  EXPECT_EQ(averager.filter->GetDelay(6), 106);
  for (int i = 50; i < 1000; ++i) averager.filter->InputSample16(1);
  EXPECT_EQ(averager.filter->GetDelay(0), 160);
  averager.filter->EndOfInput();
  EXPECT_EQ(averager.filter->GetDelay(0), 0);
  EXPECT_EQ(averager.sink->samples.size(), 1000U);
}

// A window longer than 65536 loud samples overflows a 32-bit sum.
TEST(MovingAverageFilter, LongWindowOfFullScaleSamplesKeepsItsLevel) {
  // 70000 * 32767 is 2293690000, above the 32-bit limit of 2147483647. The input is two windows
  // long, so the start, the running sum and the flush are all exercised.
  Averager averager(70000);
  const Samples input(140000, 32767);
  const Samples output = averager.Run(input);
  ASSERT_EQ(output.size(), input.size());
  EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](std::int16_t s) { return s == 32767; }));
  const Samples low = averager.Run(Samples(140000, -32768));
  EXPECT_TRUE(std::all_of(low.begin(), low.end(), [](std::int16_t s) { return s == -32768; }));
}

TEST(MovingAverageFilter, WindowOfNoSamplesIsRefused) {
  for (std::int32_t length : {0, -1, -32768}) {
    SRDefParamsEntry entry;
    entry.values = {static_cast<double>(length), 0};
    EXPECT_THROW(SRMovingAverageFilter(SRMovingAFPars(entry), nullptr), std::invalid_argument) << length;
  }
}

}  // namespace
