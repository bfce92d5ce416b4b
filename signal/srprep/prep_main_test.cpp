/*
 * Drives the pre-processing pipeline with synthetic 16 kHz streams (sines, sweeps, silence, noise,
 * stairs of constant levels) and checks which 10 ms frames it marks and what verdict it gives.
 * Small makers build the sample vectors, and the Pipeline wrapper feeds them in order and reads
 * the tone flags back as integers. Tests of final results flush after feeding, since Flush
 * completes the last frames with zeros. The last test checks the counting of values into histogram
 * bins by itself.
 */
#include "signal/srprep/prep_main.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace SRPREP {
namespace {

constexpr double kRate = 16000.0;
constexpr int kHop = 160;

std::vector<float> Silence(int n) {
  return std::vector<float>(static_cast<std::size_t>(n), 0.0f);
}

// A sine whose frequency moves by `sweep` Hz a second.
std::vector<float> Sine(double hz, int n, double amplitude = 8000.0, double sweep = 0.0) {
  std::vector<float> x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = i / kRate;
    x[static_cast<std::size_t>(i)] =
        static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * (hz * t + sweep * t * t / 2.0)));
  }
  return x;
}

void Append(std::vector<float>& to, const std::vector<float>& x) {
  to.insert(to.end(), x.begin(), x.end());
}

struct Pipeline {
  // The analyses are switched on before SetUp, because SetUp places the frames for those that are
  // on at that moment.
  explicit Pipeline(bool tone, bool agc = false) {
    prep.SetToneAnalysis(tone);
    prep.SetAGCAnalysis(agc);
    prep.SetUp(kRate);
  }
  void Feed(const std::vector<float>& x) {
    prep.Feed(prep.SamplesFed(), static_cast<int>(x.size()), x.data());
  }
  std::vector<int> Flags() const {
    std::vector<int> flags;
    for (const auto v : prep.ToneFlags().values) flags.push_back(v);
    return flags;
  }
  int Marked() const {
    int n = 0;
    for (const int f : Flags()) n += f;
    return n;
  }
  SRPrep_Main prep;
};

// A 60 ms tone frame is 960 samples; half of it plus eight hops of 160 gives 480 + 1280 = 1760. A
// 30 ms AGC frame is 480 samples, so half is 240. With both analyses on the longer delay rules.
TEST(PrepMain, LookAheadAtSixteenKilohertz) {
  Pipeline p(true);
  EXPECT_EQ(p.prep.BufferCapacity(), 960);
  EXPECT_EQ(p.prep.GetDelay(), 480 + 8 * 160);
  Pipeline agc(false, true);
  EXPECT_EQ(agc.prep.GetDelay(), 240) << "half an AGC frame: it marks no earlier frames";
  Pipeline both(true, true);
  EXPECT_EQ(both.prep.GetDelay(), 1760);
}

TEST(PrepMain, ASteadyToneIsMarkedFromItsNinthFrameBack) {
  Pipeline p(true);
  std::vector<float> x = Silence(8000);
  Append(x, Sine(1000.0, 3200));  // 200 ms
  Append(x, Silence(8000));
  // Frame by frame, the flags appear nine at a time: the frame in which the
  // line has lasted nine frames marks itself and the eight before.
  int first_marked_at = -1;
  std::vector<int> before;
  // One hop a call, so that the loop stops at the first call that marks anything and sees the
  // flags just as that frame left them.
  for (std::size_t i = 0; i < x.size(); i += kHop) {
    const std::vector<float> hop(x.begin() + static_cast<long>(i), x.begin() + static_cast<long>(i) + kHop);
    before = p.Flags();
    p.Feed(hop);
    if (p.Marked() > 0) {
      first_marked_at = static_cast<int>(p.Flags().size()) - 1;
      break;
    }
  }
  ASSERT_GE(first_marked_at, 8);
  const std::vector<int> flags = p.Flags();
  for (int f = 0; f < static_cast<int>(flags.size()); ++f) {
    EXPECT_EQ(flags[static_cast<std::size_t>(f)], f > first_marked_at - 9 ? 1 : 0) << "frame " << f;
  }
  // The first frame marked holds the tone's beginning in its 60 ms.
  const int first = first_marked_at - 8;
  // Frame f is centred on sample f * 160 and reaches 480 to each side, so these two checks put the
  // tone's first sample, 8000, between the frame's ends.
  EXPECT_GE(first * kHop + 480, 8000);
  EXPECT_LE(first * kHop - 480, 8000);

  p.Feed(std::vector<float>(x.begin() + static_cast<long>(p.prep.SamplesFed()), x.end()));
  p.prep.Flush();
  const std::vector<int> all = p.Flags();
  // Every frame that lies wholly inside the tone is marked, none that lies in
  // the silence well away from it.
  for (int f = 0; f < static_cast<int>(all.size()); ++f) {
    const int centre = f * kHop;
    if (centre - 480 >= 8000 && centre + 480 <= 11200) {
      EXPECT_EQ(all[static_cast<std::size_t>(f)], 1) << f;
    }
    // Frames that only touch the tone may go either way; after its end ten more hops (1600
    // samples) are left open.
    if (centre + 480 < 8000 || centre - 480 > 11200 + 1600) {
      EXPECT_EQ(all[static_cast<std::size_t>(f)], 0) << f;
    }
  }
  const auto& mark = p.prep.DebugSeries(0).values;
  const auto& frequency = p.prep.DebugSeries(1).values;
  ASSERT_EQ(mark.size(), all.size());
  for (std::size_t f = 0; f < all.size(); ++f) {
    // Debug series 0 repeats the mark as 200 or 0, and series 1 holds the line's frequency in Hz
    // where the mark is set.
    EXPECT_EQ(mark[f], all[f] ? 200.0f : 0.0f);
    if (all[f]) {
      EXPECT_NEAR(frequency[f], 1000.0, 2.0);
    }
  }
  EXPECT_DOUBLE_EQ(p.prep.DebugSeries(0).step, 0.01);
  for (int i = 2; i < SRPrep_Main::kDebugSeries; ++i) EXPECT_TRUE(p.prep.DebugSeries(i).values.empty());
}

// Uniform noise of the amplitude added to x.
void AddNoise(std::vector<float>& x, float amplitude, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-amplitude, amplitude);
  for (auto& v : x) v += value(random);
}

TEST(PrepMain, LinesBelowTwoHundredHertzAreNeverMarked) {
  // Nor are their side lobes, which reach above 200 Hz and are as steady as
  // the line itself.
  for (const double hz : {150.0, 100.0, 190.0}) {
    // Both a low and a higher noise floor, since the weaker noise leaves more of the side lobes
    // standing clear of it.
    for (const float noise : {2.0f, 30.0f}) {
      Pipeline p(true);
      std::vector<float> x = Sine(hz, 16000);
      AddNoise(x, noise, 5);
      p.Feed(x);
      p.prep.Flush();
      EXPECT_EQ(p.Marked(), 0) << hz << " Hz, noise " << noise;
      // Zero marks mean something only if frames were analysed at all.
      EXPECT_FALSE(p.Flags().empty());
    }
  }
}

TEST(PrepMain, AWeakToneBesideAStrongLowLineIsATone) {
  Pipeline p(true);
  std::vector<float> x = Sine(150.0, 16000);
  const std::vector<float> tone = Sine(1000.0, 16000, 100.0);  // 38 dB below
  for (std::size_t i = 0; i < x.size(); ++i) x[i] += tone[i];
  AddNoise(x, 2.0f, 9);
  p.Feed(x);
  p.prep.Flush();
  EXPECT_GT(p.Marked(), 90);
  EXPECT_NEAR(p.prep.DebugSeries(1).values[50], 1000.0, 2.0);
}

TEST(PrepMain, SilenceAndNoiseAreNotTone) {
  Pipeline silence(true);
  silence.Feed(Silence(16000));
  silence.prep.Flush();
  EXPECT_EQ(silence.Marked(), 0);

  Pipeline noise(true);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(-8000.0f, 8000.0f);
  std::vector<float> x(16000);
  for (auto& v : x) v = value(random);
  noise.Feed(x);
  noise.prep.Flush();
  EXPECT_EQ(noise.Marked(), 0);
}

TEST(PrepMain, ALineThatDriftsTooFastRestartsItsCount) {
  // 0.3 Hz a frame stays within the 0.55 Hz tolerance; 2 Hz a frame leaves
  // even the relaxed 1.65 Hz.
  Pipeline slow(true), fast(true);
  slow.Feed(Sine(1000.0, 16000, 8000.0, 30.0));
  fast.Feed(Sine(1000.0, 16000, 8000.0, 200.0));
  slow.prep.Flush();
  fast.prep.Flush();
  EXPECT_GT(slow.Marked(), 80);
  EXPECT_EQ(fast.Marked(), 0);
}

TEST(PrepMain, SamplesOutOfTurnChangeNothing) {
  Pipeline p(true);
  const std::vector<float> tone = Sine(1000.0, 8000);
  p.Feed(tone);
  const std::vector<int> flags = p.Flags();
  // Position 100 overlaps what is already in. The block would reach to 8100, yet not even its new
  // part is taken. The next call leaves a gap of one sample and is refused as well.
  p.prep.Feed(100, static_cast<int>(tone.size()), tone.data());
  p.prep.Feed(p.prep.SamplesFed() + 1, static_cast<int>(tone.size()), tone.data());
  EXPECT_EQ(p.prep.SamplesFed(), 8000);
  EXPECT_EQ(p.Flags(), flags);
}

TEST(PrepMain, AStreamAfterTheFlushStartsAfresh) {
  Pipeline p(true);
  p.Feed(Sine(1000.0, 8000));
  p.prep.Flush();
  const std::vector<int> first = p.Flags();
  ASSERT_GT(p.Marked(), 0);
  p.prep.Flush();
  EXPECT_EQ(p.Flags(), first) << "a second flush of the same stream changes nothing";

  // The wrapper passes SamplesFed(), and a flushed stream takes position 0 only, so these samples
  // must not alter the flags.
  p.Feed(Silence(8000));  // position 0 again: ignored, the stream is at its end
  EXPECT_EQ(p.Flags(), first);
  const std::vector<float> silence = Silence(8000);
  p.prep.Feed(0, 8000, silence.data());
  p.prep.Flush();
  EXPECT_EQ(p.Marked(), 0);
  // Equal lengths give equal frame counts; flags left over from the first stream would make this
  // one longer.
  EXPECT_EQ(p.Flags().size(), first.size());
}

// A constant level that steps up by one histogram bin (about 65.6) every
// `ms` milliseconds, from `level`.
std::vector<float> Creeping(float level, int steps, int ms, float step = 66.0f) {
  std::vector<float> x;
  for (int s = 0; s < steps; ++s) {
    // At 16 samples a millisecond, Creeping(1000, 6, 50) gives six stretches of 800 samples at
    // 1000, 1066 and so on up to 1330.
    const std::vector<float> part(static_cast<std::size_t>(ms * 16), level + step * static_cast<float>(s));
    Append(x, part);
  }
  return x;
}

TEST(PrepMain, ALevelCreepingUpSetsTheAgcFlag) {
  Pipeline p(false, true);
  p.Feed(Creeping(1000.0f, 6, 50));
  // Six levels make five moves up, more than the two that are tolerated. The flag is up before
  // Flush already.
  EXPECT_TRUE(p.prep.AGCFlag());
  p.prep.Flush();
  EXPECT_FLOAT_EQ(p.prep.AGCVerdict(), 1.0f);
  // The frames in which it had moved up three times and more are marked.
  int marked = 0;
  // 4800 samples fill only about 30 frames; beyond them the flag reads false, so running to 40
  // does no harm.
  for (int f = 0; f < 40; ++f) marked += p.prep.AGCFrameFlag(f) ? 1 : 0;
  EXPECT_GT(marked, 0);
  EXPECT_FALSE(p.prep.AGCFrameFlag(0));
  EXPECT_EQ(p.prep.DebugSeries(0).values.size(), p.prep.DebugSeries(1).values.size());
  EXPECT_GT(p.prep.DebugSeries(0).values.back(), 0.0f) << "the tracks' stays";
}

TEST(PrepMain, ALevelThatMovesOnlyTwiceIsNoAgc) {
  Pipeline p(false, true);
  // Three levels make two moves, the largest number that still counts as no gain control.
  p.Feed(Creeping(1000.0f, 3, 50));
  p.prep.Flush();
  EXPECT_FALSE(p.prep.AGCFlag());
  EXPECT_FLOAT_EQ(p.prep.AGCVerdict(), 0.0f);
}

TEST(PrepMain, SilenceConstantLevelsAndSpeechLikeNoiseAreNoAgc) {
  Pipeline silence(false, true), constant(false, true), falling(false, true), noise(false, true);
  silence.Feed(Silence(16000));
  constant.Feed(std::vector<float>(16000, 1234.0f));
  falling.Feed(Creeping(5000.0f, 10, 50, -66.0f));
  std::mt19937 random(3);
  std::normal_distribution<float> value(0.0f, 3000.0f);
  std::vector<float> x(16000);
  for (auto& v : x) v = value(random);
  noise.Feed(x);
  for (auto* p : {&silence, &constant, &falling, &noise}) {
    p->prep.Flush();
    EXPECT_FALSE(p->prep.AGCFlag());
    EXPECT_FLOAT_EQ(p->prep.AGCVerdict(), 0.0f);
  }
}

TEST(PrepMain, TheAgcVerdictNeedsTheAgcAnalysis) {
  Pipeline p(true, false);
  p.Feed(Creeping(1000.0f, 6, 50));
  p.prep.Flush();
  EXPECT_FALSE(p.prep.AGCFlag());
  EXPECT_FLOAT_EQ(p.prep.Finish(), 0.0f);
}

TEST(CountHistogram, RoundsToTheNearestBinAndOptionallyClampsOrFolds) {
  CountHistogram h;
  h.SetUp(0.0, 9.0, 10);
  // With a range of 0 to 9 in 10 bins the index is the rounded value: 0.5 goes to bin 1 and 4.49
  // to bin 4, while -1, -0.6 (to -1) and 9.6 (to 10) fall outside and are dropped.
  const float values[] = {-1.0f, 0.4f, 0.5f, 4.49f, 9.0f, 9.6f, -0.6f};
  h.Add(values, 7);
  EXPECT_EQ(h.own, (std::vector<int>{1, 1, 0, 0, 1, 0, 0, 0, 0, 1}));

  int outside[10] = {};
  CountHistogram edges;
  edges.SetUp(0.0, 9.0, 10, outside);
  edges.edges = true;
  edges.Add(values, 7);
  EXPECT_EQ(outside[0], 3) << "-1, 0.4 and -0.6";
  EXPECT_EQ(outside[9], 2) << "9 and 9.6";
  EXPECT_TRUE(edges.own.empty()) << "counts into the caller's bins";

  CountHistogram folded;
  folded.SetUp(0.0, 9.0, 10);
  folded.absolute = true;
  folded.Add(values, 7);
  EXPECT_EQ(folded.own[1], 3) << "-1, 0.5 and -0.6 as 1, 0.5 and 0.6";
}

}  // namespace
}  // namespace SRPREP
