#include "signal/srprep/frame.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace SRPREP {
namespace {

// At a rate of 1 Hz seconds are samples.
struct Recorder {
  CFrame<float>::Analysis record;
  std::vector<std::vector<float>> frames;
  std::vector<int> indices;

  Recorder(double length, double hop) {
    record.length_seconds = length;
    record.hop_seconds = hop;
    record.callback = [this](const CFrame<float>::Analysis& a) {
      frames.emplace_back(a.start, a.start + a.length);
      indices.push_back(a.index);
    };
  }
};

// A scheduler at 1 Hz with the one analysis.
struct OneAnalysis {
  OneAnalysis(double length, double hop) : r(length, hop) {
    frames.Register(r.record);
    frames.SetRate(1.0);
    frames.PlaceFrames();
  }
  Recorder r;
  CFrame<float> frames;
};

std::vector<float> Ramp(int n, float first) {
  std::vector<float> x(static_cast<std::size_t>(n));
  std::iota(x.begin(), x.end(), first);
  return x;
}

TEST(FrameScheduler, FrameKIsCentredOnSampleKTimesTheHop) {
  OneAnalysis one(5, 2);
  CFrame<float>& frames = one.frames;
  Recorder& r = one.r;
  const std::vector<float> x = Ramp(12, 1.0f);  // sample i holds i + 1
  frames.Feed(0, static_cast<int>(x.size()), x.data());
  ASSERT_GE(r.frames.size(), 4u);
  EXPECT_EQ(r.frames[0], (std::vector<float>{0, 0, 1, 2, 3}))
      << "half a frame of zeros before the first sample";
  EXPECT_EQ(r.frames[1], (std::vector<float>{1, 2, 3, 4, 5}));
  EXPECT_EQ(r.frames[3], (std::vector<float>{5, 6, 7, 8, 9}));
  EXPECT_EQ(r.indices.front(), 0);
  EXPECT_EQ(r.indices.back(), static_cast<int>(r.frames.size()) - 1);
}

TEST(FrameScheduler, SampleBySampleGivesTheFramesOfOneBlock) {
  Recorder whole(7, 3), single(7, 3);
  Recorder short_whole(3, 1), short_single(3, 1);
  CFrame<float> a, b;
  a.Register(whole.record);
  a.Register(short_whole.record);
  b.Register(single.record);
  b.Register(short_single.record);
  for (auto* f : {&a, &b}) {
    f->SetRate(1.0);
    f->PlaceFrames();
  }
  const std::vector<float> x = Ramp(40, 1.0f);
  a.Feed(0, 40, x.data());
  for (int i = 0; i < 40; ++i) b.Feed(i, 1, &x[static_cast<std::size_t>(i)]);
  EXPECT_EQ(whole.frames, single.frames);
  EXPECT_EQ(short_whole.frames, short_single.frames);
  // The shorter frames are centred on the same samples as the longer ones.
  ASSERT_GE(short_whole.frames.size(), 7u);
  EXPECT_EQ(short_whole.frames[6], (std::vector<float>{6, 7, 8}));
  EXPECT_EQ(whole.frames[2], (std::vector<float>{4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(a.BufferCapacity(), 7);
}

TEST(FrameScheduler, ARecordRegisteredTwiceRunsOncePerFrame) {
  Recorder r(4, 2);
  CFrame<float> frames;
  frames.Register(r.record);
  frames.Register(r.record);
  frames.SetRate(1.0);
  frames.PlaceFrames();
  const std::vector<float> x = Ramp(20, 1.0f);
  frames.Feed(0, 20, x.data());
  for (std::size_t i = 0; i < r.indices.size(); ++i) EXPECT_EQ(r.indices[i], static_cast<int>(i));
}

TEST(FrameScheduler, FeedsOutOfTurnChangeNothing) {
  OneAnalysis one(4, 2);
  CFrame<float>& frames = one.frames;
  Recorder& r = one.r;
  const std::vector<float> x = Ramp(10, 1.0f);
  frames.Feed(0, 10, x.data());
  const auto seen = r.frames;
  frames.Feed(3, 10, x.data());   // behind the stream
  frames.Feed(11, 10, x.data());  // ahead of it
  frames.Feed(10, 0, x.data());   // nothing
  EXPECT_EQ(frames.SamplesFed(), 10);
  EXPECT_EQ(r.frames, seen);
}

TEST(FrameScheduler, TheTailRunsEveryFrameThatHoldsARealSample) {
  OneAnalysis one(6, 2);
  CFrame<float>& frames = one.frames;
  Recorder& r = one.r;
  const std::vector<float> x = Ramp(9, 1.0f);
  frames.Feed(0, 9, x.data());
  frames.FeedTail();
  EXPECT_EQ(frames.SamplesFed(), 9 + 6);
  // The last sample (9, sample 8) stands in frame 4 (centred on sample 8)
  // and in frame 5's left half.
  ASSERT_GE(r.frames.size(), 6u);
  EXPECT_EQ(r.frames[4], (std::vector<float>{6, 7, 8, 9, 0, 0}));
  EXPECT_EQ(r.frames[5], (std::vector<float>{8, 9, 0, 0, 0, 0}));
}

TEST(FrameScheduler, WithoutAnalysesSamplesAreOnlyCounted) {
  CFrame<float> frames;
  frames.SetRate(16000.0);
  frames.PlaceFrames();
  const std::vector<float> x = Ramp(100, 0.0f);
  frames.Feed(0, 100, x.data());
  frames.FeedTail();
  EXPECT_EQ(frames.SamplesFed(), 100);
}

TEST(FrameScheduler, ARateTooLowForAHopStillMovesOn) {
  Recorder r(0.06, 0.01);
  CFrame<float> frames;
  frames.Register(r.record);
  frames.SetRate(10.0);  // 0.1 samples a hop
  frames.PlaceFrames();
  EXPECT_EQ(r.record.hop, 1);
  EXPECT_EQ(r.record.length, 1);
  const std::vector<float> x = Ramp(5, 1.0f);
  frames.Feed(0, 5, x.data());
  EXPECT_EQ(r.frames.size(), 5u);
}

}  // namespace
}  // namespace SRPREP
