/*
 * Runs the codec mostly through whole encode and decode passes and compares objects with different
 * histories, so that leaked state shows as unequal bytes or samples. EncodeAll and DecodeAll wrap
 * the multi-frame calls and derive the count from the buffer size. Signal quality is measured as a
 * signal-to-noise ratio against the DC-filtered input, shifted by the one-frame delay. Silent
 * frames, resets, partial counts, filter-bank blocks and random frames are checked for exact
 * values or bounds.
 */
#include "codecs/CQlLPCCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "codecs/CodecFrameHelpers.h"
#include "codecs/lpc_test_util.h"
#include "codecs/speech_test_util.h"

namespace {

constexpr int kFrame = CQlLPCCodec::kFrameSamples;
constexpr int kBytes = CQlLPCCodec::kFrameBytes;

using Samples = std::vector<int16_t>;
using Bytes = std::vector<uint8_t>;

// Test material: noise through a resonance near 800 Hz, a 300 Hz tone and a
// DC offset, under an envelope that changes from frame to frame.
Samples Material(int frames, double amplitude = 3000.0, unsigned seed = 7) {
  // A fixed seed repeats the same input on each run; tests that need unlike signals pass different
  // seeds.
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, amplitude / 8);
  Samples out(static_cast<std::size_t>(frames) * kFrame);
  const double r = 0.9, w = 2 * std::numbers::pi * 800 / 16000;
  double y1 = 0, y2 = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / 16000;
    // Two poles of radius 0.9 at 800 Hz give neighbouring samples the correlation that a linear
    // predictor can use.
    const double y = 2 * r * std::cos(w) * y1 - r * r * y2 + noise(random);
    y2 = y1;
    y1 = y;
    const double envelope = 0.6 + 0.4 * std::sin(2 * std::numbers::pi * 1.5 * t);
    // The envelope swings between 0.2 and 1.0. The 300 stays outside it, as a constant offset that
    // the encoder's DC filter removes, so a reference signal has to pass through the same filter.
    const double v = envelope * (y + amplitude * 0.3 * std::sin(2 * std::numbers::pi * 300 * t)) + 300;
    out[i] = int_to_pcm16(static_cast<int32_t>(std::lround(v)));
  }
  return out;
}

Bytes EncodeAll(CQlLPCCodec& codec, const Samples& pcm, uint32_t* level = nullptr) {
  // A remainder shorter than a frame is dropped. The count is 20 per frame, so 100 frames are
  // passed as 2000.
  const int frames = static_cast<int>(pcm.size() / kFrame);
  Bytes coded(static_cast<std::size_t>(frames) * kBytes);
  uint32_t ignored = 0;
  EXPECT_TRUE(codec.PCMToLPC(pcm.data(), coded.data(), frames * 20, level ? level : &ignored));
  return coded;
}

// Decoding continues from whatever state the codec holds, so a test picks a fresh or a used object
// on purpose.
Samples DecodeAll(CQlLPCCodec& codec, const Bytes& coded, uint32_t* level = nullptr) {
  const int frames = static_cast<int>(coded.size() / kBytes);
  Samples pcm(static_cast<std::size_t>(frames) * kFrame);
  uint32_t ignored = 0;
  EXPECT_TRUE(codec.LPCToPCM(coded.data(), pcm.data(), frames * 20, level ? level : &ignored));
  return pcm;
}

using codec_test::LpcDcFiltered;
using codec_test::SnrDb;

TEST(CQlLPCCodec, OutputIsTheDcFilteredInputOneFrameLater) {
  const Samples input = Material(100);
  CQlLPCCodec encoder, decoder;
  const Samples output = DecodeAll(decoder, EncodeAll(encoder, input));
  ASSERT_EQ(output.size(), input.size());
  // The first decoded frame is the silence that primed the encoder, so it must be exactly zero,
  // and the ratio below is taken with a shift of 320 samples.
  EXPECT_TRUE(std::all_of(output.begin(), output.begin() + kFrame, [](int16_t s) { return s == 0; }));
  const double snr = SnrDb(LpcDcFiltered(input), output, kFrame);
  // Measured 8.0 dB: the residual's mantissas are rounded down, and the
  // synthesis filter lifts that bias where the resonance lies.
  EXPECT_GT(snr, 7.5);
  // Without the delay the signals do not line up.
  EXPECT_LT(SnrDb(LpcDcFiltered(input), output, 0), 1.0);
}

TEST(CQlLPCCodec, SpeechSurvivesTheCodec) {
  Samples speech = codec_test::Speech16k();
  ASSERT_GT(speech.size(), 16000u) << "espeak-ng and sox make the speech (scripts/install-deps)";
  // The helpers drop a partial frame, so the reference is cut to the same length.
  speech.resize(speech.size() / kFrame * kFrame);
  CQlLPCCodec encoder, decoder;
  const Samples output = DecodeAll(decoder, EncodeAll(encoder, speech));
  EXPECT_GT(SnrDb(LpcDcFiltered(speech), output, kFrame), 10.0);  // measured 10.6 dB
}

// A frame of 243 zero bytes is silence: it leaves the decoder as it was, so
// the frames after it decode as if it had not been there.
TEST(CQlLPCCodec, ZeroFrameDecodesToZerosAndLeavesTheStateUntouched) {
  CQlLPCCodec encoder;
  const Bytes coded = EncodeAll(encoder, Material(6));
  // Builds frames 0 to 2, a zero frame, then frames 3 to 5: seven in all.
  Bytes with_zero(coded.begin(), coded.begin() + 3 * kBytes);
  with_zero.insert(with_zero.end(), kBytes, 0);
  with_zero.insert(with_zero.end(), coded.begin() + 3 * kBytes, coded.end());

  CQlLPCCodec plain, interrupted;
  const Samples expected = DecodeAll(plain, coded);
  const Samples got = DecodeAll(interrupted, with_zero);
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + 3 * kFrame, expected.begin()));
  EXPECT_TRUE(
      std::all_of(got.begin() + 3 * kFrame, got.begin() + 4 * kFrame, [](int16_t v) { return v == 0; }));
  // Output frames 4 to 6 must equal frames 3 to 5 of the plain run. Had the zero frame passed
  // through the lattice, the filter state would have moved on.
  EXPECT_TRUE(std::equal(got.begin() + 4 * kFrame, got.end(), expected.begin() + 3 * kFrame));

  // The starting values 99 and 77 prove that the call itself writes the zeros and the level.
  Samples pcm(kFrame, 99);
  uint32_t level = 77;
  const Bytes zero(kBytes, 0);
  ASSERT_TRUE(interrupted.DecodeLPCFrame(zero.data(), pcm.data(), &level));
  EXPECT_EQ(level, 0u);
  EXPECT_EQ(pcm, Samples(kFrame, 0));
}

// The first-frame flag survives a silent frame: after a reset, the first
// real frame still starts the synthesis filter from rest.
TEST(CQlLPCCodec, ZeroFrameDoesNotConsumeTheResetOfTheDecoder) {
  CQlLPCCodec encoder;
  const Bytes coded = EncodeAll(encoder, Material(8));
  const Bytes last(coded.end() - kBytes, coded.end());
  CQlLPCCodec fresh;
  const Samples expected = DecodeAll(fresh, last);

  CQlLPCCodec used;
  // Seven frames leave a used filter state and a cleared first-frame flag, so the reset has
  // something to undo.
  DecodeAll(used, Bytes(coded.begin(), coded.end() - kBytes));
  ASSERT_TRUE(used.ResetLPCToPCM());
  Bytes zero_then_last(kBytes, 0);
  zero_then_last.insert(zero_then_last.end(), last.begin(), last.end());
  const Samples got = DecodeAll(used, zero_then_last);
  // If the silent path cleared the flag, the state left by the seven frames would still colour
  // this frame, and it would differ from a fresh decoder's first frame.
  EXPECT_TRUE(std::equal(got.begin() + kFrame, got.end(), expected.begin()));
}

TEST(CQlLPCCodec, SpareByteHasNoEffectOnDecoding) {
  CQlLPCCodec encoder;
  Bytes coded = EncodeAll(encoder, Material(5));
  Bytes marked = coded;
  for (std::size_t f = 0; f < marked.size() / kBytes; ++f)
    marked[f * kBytes + 242] = static_cast<uint8_t>(0x5A + f);
  marked.insert(marked.begin() + 2 * kBytes, kBytes, 0);
  // If byte 242 counted in the silence test, this frame would run through the synthesis filter
  // instead of giving plain zeros.
  marked[2 * kBytes + 242] = 0xFF;  // a silent frame with a marked spare byte
  coded.insert(coded.begin() + 2 * kBytes, kBytes, 0);
  CQlLPCCodec a, b;
  EXPECT_EQ(DecodeAll(a, coded), DecodeAll(b, marked));
}

TEST(CQlLPCCodec, OnlyWholeFramesAreCoded) {
  const Samples input = Material(2);
  CQlLPCCodec codec;
  // 0xAA marks the bytes that no call has written.
  Bytes coded(2 * kBytes, 0xAA);
  uint32_t level = 55;
  // 19 / 20 is no frame, so the level becomes 0 and the buffer stays as it was.
  ASSERT_TRUE(codec.PCMToLPC(input.data(), coded.data(), 19, &level));
  EXPECT_EQ(level, 0u);
  EXPECT_EQ(coded, Bytes(2 * kBytes, 0xAA));

  // 39 / 20 is one frame, so the level is that of the first frame alone, not a mean over two.
  ASSERT_TRUE(codec.PCMToLPC(input.data(), coded.data(), 39, &level));
  uint32_t frame_level = 0;
  pcm_level(input.data(), kFrame, &frame_level);
  EXPECT_EQ(level, frame_level);
  EXPECT_TRUE(std::all_of(coded.begin() + kBytes, coded.end(), [](uint8_t b) { return b == 0xAA; }));
  EXPECT_FALSE(std::all_of(coded.begin(), coded.begin() + kBytes, [](uint8_t b) { return b == 0xAA; }));

  Samples pcm(2 * kFrame, 1234);
  ASSERT_TRUE(codec.LPCToPCM(coded.data(), pcm.data(), 19, &level));
  EXPECT_EQ(level, 0u);
  EXPECT_EQ(pcm, Samples(2 * kFrame, 1234));
  // Decoding rounds the count down in the same way: the first 320 samples are written and the rest
  // keep 1234.
  ASSERT_TRUE(codec.LPCToPCM(coded.data(), pcm.data(), 39, &level));
  EXPECT_TRUE(std::all_of(pcm.begin() + kFrame, pcm.end(), [](int16_t v) { return v == 1234; }));
}

TEST(CQlLPCCodec, MultiFrameLevelIsTheIntegerMeanOfTheFrameLevels) {
  Samples input(3 * kFrame);
  std::fill(input.begin(), input.begin() + kFrame, int16_t{2048});                // level 10
  std::fill(input.begin() + kFrame, input.begin() + 2 * kFrame, int16_t{-4300});  // level 20
  std::fill(input.begin() + 2 * kFrame, input.end(), int16_t{0});                 // level 0
  CQlLPCCodec codec;
  uint32_t level = 0;
  EncodeAll(codec, input, &level);
  // (10 + 20 + 0) / 3 = 10. Reporting the last frame alone would give 0, and leaving the silent
  // frame out of the mean would give 15.
  EXPECT_EQ(level, 10u);
}

TEST(CQlLPCCodec, DigitalSilenceCodesZeroCoefficientsAndQuietBlocks) {
  CQlLPCCodec codec;
  const Bytes coded = EncodeAll(codec, Samples(2 * kFrame, 0));
  for (int f = 0; f < 2; ++f) {
    const uint8_t* frame = coded.data() + f * kBytes;
    // The first 12 bytes hold the ten coefficients: 4 * 12 + 6 * 8 = 96 bits.
    EXPECT_TRUE(std::all_of(frame, frame + 12, [](uint8_t b) { return b == 0; }));
    // Nibbles F, then twenty 0, sixteen times, six nibbles a word.
    for (int n = 0; n < 336; ++n) {
      // Nibble 21, the head of the second block, lies in word 4 + 3 = 7 at place 3, which is bits
      // 8 to 11.
      const int word = 4 + n / 6, place = n % 6;
      const uint32_t value = frame[3 * word] | frame[3 * word + 1] << 8 | frame[3 * word + 2] << 16;
      EXPECT_EQ((value >> (20 - 4 * place)) & 0xF, n % 21 == 0 ? 0xFu : 0u)
          << "frame " << f << " nibble " << n;
    }
    // Window A has 31 values: 30 relative bands, then the mean level at byte 210. The 128s and the
    // F nibbles also keep coded silence apart from the all-zero frame that the decoder skips.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(frame[180 + i], 128) << i;
    EXPECT_EQ(frame[210], 0);
  }
}

TEST(CQlLPCCodec, ResetRestartsTheEncoderFromSilence) {
  // The first signal has three times the amplitude, so leftovers in the DC filter, the frame
  // buffers or the lattice would alter the bytes coded after the reset.
  const Samples first = Material(7, 9000, 1), second = Material(5, 3000, 2);
  CQlLPCCodec fresh, reused;
  EncodeAll(reused, first);
  ASSERT_TRUE(reused.ResetPCMToLPC());
  EXPECT_EQ(EncodeAll(reused, second), EncodeAll(fresh, second));
}

// After a reset nothing of the frames before it reaches a later analysis:
// the filter-bank bytes of CELPFB frames start from silence again.
TEST(CQlLPCCodec, ResetClearsBothFrameBuffersForTheFilterBank) {
  const Samples loud = Material(4, 12000, 3);
  std::vector<float> block(160);
  for (int i = 0; i < 160; ++i) block[i] = static_cast<float>(loud[i]);
  CQlLPCCodec fresh, reused;
  EncodeAll(reused, loud);
  ASSERT_TRUE(reused.ResetEncoder());
  // Call 0 is the critical one: its window reads samples 160 to 319 of the previous frame before
  // any call has refilled them. Call 1 takes the second half, and call 2 the path that copies half
  // a frame down.
  for (int call = 0; call < 3; ++call) {
    uint8_t a[16], b[16];
    fresh.AnalyseFB(block.data(), a, 160);
    reused.AnalyseFB(block.data(), b, 160);
    EXPECT_TRUE(std::equal(a, a + 16, b)) << "call " << call;
  }
}

// AnalyseFB's call k analyses the 400 samples that the LPC_BB frame's
// windows cover: window A of a coded frame is call 2c - 1, window B call 2c.
TEST(CQlLPCCodec, FilterBankAnalysisAgreesWithTheFramesWindows) {
  const Samples input = Material(6);
  CQlLPCCodec encoder, analyser;
  const Bytes coded = EncodeAll(encoder, input);
  for (int call = 0; call < 12; ++call) {
    float block[160];
    std::copy(input.begin() + call * 160, input.begin() + (call + 1) * 160, block);
    uint8_t out[16];
    analyser.AnalyseFB(block, out, 160);
    // Calls count from 0 here: call 3 belongs to frame 1 and its window B, which starts at byte
    // 211 of that frame.
    const uint8_t* frame = coded.data() + (call / 2) * kBytes;
    const int window = call % 2 == 0 ? 180 : 211;
    // AnalyseFB keeps every second value, so byte j meets value 2j, and byte 15 meets value 30,
    // the mean level.
    for (int j = 0; j < 16; ++j) EXPECT_EQ(out[j], frame[window + 2 * j]) << "call " << call << " byte " << j;
  }
}

TEST(CQlLPCCodec, AlternatingFilterBankUsersGiveWhatEachGivesAlone) {
  const Samples one = Material(4, 3000, 11), two = Material(4, 8000, 12);
  auto run = [](CQlLPCCodec& codec, const Samples& input, int call) {
    float block[160];
    std::copy(input.begin() + call * 160, input.begin() + (call + 1) * 160, block);
    std::vector<uint8_t> out(16);
    codec.AnalyseFB(block, out.data(), 160);
    return out;
  };
  // Two objects take turns and two run alone on the same inputs; state shared between objects
  // would break the equalities.
  CQlLPCCodec alone_one, alone_two, mixed_one, mixed_two;
  for (int call = 0; call < 8; ++call) {
    const auto a = run(mixed_one, one, call);
    const auto b = run(mixed_two, two, call);
    EXPECT_EQ(a, run(alone_one, one, call)) << call;
    EXPECT_EQ(b, run(alone_two, two, call)) << call;
    // The two signals must give different bytes, or the checks above could not reveal a mix-up.
    EXPECT_NE(a, b) << call;
  }
}

TEST(CQlLPCCodec, FilterBankRefusesOtherBlockSizes) {
  const Samples input = Material(2);
  float block[320];
  std::copy(input.begin(), input.begin() + 320, block);
  CQlLPCCodec plain, probed;
  uint8_t out[16];
  std::fill(out, out + 16, 0xAA);
  probed.AnalyseFB(block, out, 80);
  EXPECT_TRUE(std::all_of(out, out + 16, [](uint8_t b) { return b == 0; }));
  // Had a refused block used up the first-frame flag, flipped the half selector or moved the DC
  // filter, probed would disagree with plain in the loop below.
  probed.AnalyseFB(block, out, 320);
  for (int call = 0; call < 2; ++call) {
    uint8_t a[16], b[16];
    plain.AnalyseFB(block + 160 * call, a, 160);
    probed.AnalyseFB(block + 160 * call, b, 160);
    EXPECT_TRUE(std::equal(a, a + 16, b)) << call;
  }
}

// Full-scale noise makes residual peaks of 32768 and more: those blocks
// saturate instead of falling silent.
TEST(CQlLPCCodec, LoudResidualSaturatesInsteadOfFallingSilent) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> full(-32768, 32767);
  Samples input(20 * kFrame);
  for (auto& v : input) v = static_cast<int16_t>(full(random));
  CQlLPCCodec encoder, decoder;
  const Samples output = DecodeAll(decoder, EncodeAll(encoder, input));
  const auto reference = LpcDcFiltered(input);
  int silent_blocks = 0;
  // Blocks have 20 samples, like the residual blocks. The first 16 are skipped because they form
  // the silent priming frame.
  for (std::size_t b = 16; b < output.size() / 20; ++b)
    silent_blocks += std::all_of(output.begin() + 20 * b, output.begin() + 20 * (b + 1),
                                 [](int16_t v) { return std::abs(v) < 100; });
  EXPECT_EQ(silent_blocks, 0);
  EXPECT_GT(SnrDb(reference, output, kFrame), 5.0);  // measured 8.6 dB
}

// Frames from a hostile source: unstable-looking coefficients (k = -1 and
// 1 - 2^-11 everywhere) and loud residuals keep the lattice finite and within
// the 16-bit range, and decoded samples never go below -32767.
TEST(CQlLPCCodec, CorruptFramesCannotDriveTheLatticeOutOfRange) {
  std::mt19937 random(9);
  std::uniform_int_distribution<int> byte(0, 255);
  CQlLPCCodec decoder, floats;
  int lowest = 0, highest = 0;
  for (int f = 0; f < 400; ++f) {
    Bytes frame(kBytes);
    for (auto& b : frame) b = static_cast<uint8_t>(byte(random));
    // Three frames in four get fixed coefficients with a random residual; the fourth stays random
    // throughout.
    const int pattern = f % 4;
    if (pattern < 3) {
      // k codes all -1 (0x800 / 0x80) or all nearly +1 (0x7FF / 0x7F), or alternating.
      const uint32_t twelve = pattern == 0 ? 0x800 : (pattern == 1 ? 0x7FF : 0x801);
      // In the third pattern 0x801 and 0x81 put every coefficient one step above -1, at -2047 /
      // 2048 and -127 / 128.
      const uint32_t eight = pattern == 0 ? 0x80 : (pattern == 1 ? 0x7F : 0x81);
      // Words 0 and 1 hold two 12-bit fields each, words 2 and 3 three 8-bit fields each, so one
      // value serves both words of a pair.
      const uint32_t w0 = twelve << 12 | twelve, w2 = eight << 16 | eight << 8 | eight;
      for (int w : {0, 1})
        frame[3 * w] = w0 & 0xFF, frame[3 * w + 1] = (w0 >> 8) & 0xFF, frame[3 * w + 2] = w0 >> 16;
      for (int w : {2, 3})
        frame[3 * w] = w2 & 0xFF, frame[3 * w + 1] = (w2 >> 8) & 0xFF, frame[3 * w + 2] = w2 >> 16;
    }
    Samples pcm(kFrame);
    uint32_t level = 0;
    ASSERT_TRUE(decoder.DecodeLPCFrame(frame.data(), pcm.data(), &level));
    ASSERT_LE(level, 100u);
    lowest = std::min<int>(lowest, *std::min_element(pcm.begin(), pcm.end()));
    highest = std::max<int>(highest, *std::max_element(pcm.begin(), pcm.end()));
    float out[kFrame];
    // The second decoder keeps its own filter history and exposes the lattice output before the
    // conversion to 16 bits.
    floats.DecodeFloatFrame(frame.data(), out);
    for (float v : out) {
      ASSERT_TRUE(std::isfinite(v)) << "frame " << f;
      ASSERT_LE(std::fabs(v), 32767.0f) << "frame " << f;
    }
  }
  // Exact equality shows that both limits were really reached, so the test did exercise the
  // clamping, and that -32768 never came out.
  EXPECT_EQ(lowest, -32767);
  EXPECT_EQ(highest, 32767);
}

TEST(CQlLPCCodec, FloatFramesCodeLikePcmFrames) {
  const Samples input = Material(3);
  CQlLPCCodec from_pcm, from_float;
  const Bytes expected = EncodeAll(from_pcm, input);
  Bytes got(expected.size());
  for (int f = 0; f < 3; ++f) {
    float block[kFrame];
    std::copy(input.begin() + f * kFrame, input.begin() + (f + 1) * kFrame, block);
    // The bytes must match exactly, because EncodeFrame codes its samples by widening them to
    // float and calling this same method.
    from_float.EncodeFloatFrame(block, got.data() + f * kBytes);
  }
  EXPECT_EQ(got, expected);

  CQlLPCCodec to_pcm, to_float;
  const Samples pcm = DecodeAll(to_pcm, expected);
  for (int f = 0; f < 3; ++f) {
    float out[kFrame];
    // The cast below truncates toward zero like the PCM path, and it is well defined because the
    // lattice keeps the samples in range.
    to_float.DecodeFloatFrame(expected.data() + f * kBytes, out);
    for (int i = 0; i < kFrame; ++i)
      EXPECT_EQ(pcm[f * kFrame + i], static_cast<int16_t>(out[i])) << f << " " << i;
  }
}

TEST(CQlLPCCodec, WorksThroughItsBase) {
  // Destruction through this pointer relies on the virtual destructor of the base.
  std::unique_ptr<CQlCodecBase> codec = std::make_unique<CQlLPCCodec>();
  const Samples input = Material(2);
  Bytes coded(2 * kBytes);
  uint32_t level = 0;
  EXPECT_TRUE(codec->ResetEncoder());
  EXPECT_TRUE(codec->Encode(input.data(), coded.data(), 40, &level));
  EXPECT_TRUE(codec->EncodeFrame(input.data(), coded.data(), &level));
  Samples pcm(2 * kFrame);
  EXPECT_TRUE(codec->ResetDecoder());
  EXPECT_TRUE(codec->Decode(coded.data(), pcm.data(), 40, &level));
  EXPECT_TRUE(codec->DecodeFrame(coded.data(), pcm.data(), &level));
  // 50 frames a second carry 63 filter-bank bytes and 180 others each: 3150 + 9000 = 12150.
  EXPECT_EQ(CQlLPCCodec::GetFBBytesPerSecond() + CQlLPCCodec::GetCodedBytesPerSecond(), 12150u);
  EXPECT_EQ(CQlLPCCodec::GetPCMBytesPerSecond(), 32000u);
}

}  // namespace
