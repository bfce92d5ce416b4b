/*
 * Tests the flat stream functions through their C interface: result codes, the life of handles,
 * exact output for small inputs, and signal quality across the rate pairs. A small owner struct
 * opens a stream, sizes each destination with AFC_streamDestLength and closes the stream at the
 * end. Larger tests feed generated signals and compare whole outputs, cut against uncut or
 * threaded against single, or measure a tone against the gain computed from the filter
 * coefficients. The last tests run streams on several threads and close one while it is
 * converting.
 */
#include "signal/convert/afc_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <thread>
#include <vector>

#include "signal/convert/afc_result.h"
#include "signal/convert/sr_multi_stage_sr_converter.h"
#include "signal/convert/sr_simple_sr_converter.h"

namespace {

using Bytes = std::vector<BYTE>;

constexpr DWORD kRates[] = {8000, 11025, 12000, 16000, 22050, 32000, 44100, 64000, 88200, 176400};

// Derives the two dependent fields: 16000 Hz, 16 bits and one channel give a block of 2 bytes and
// 32000 bytes a second. The defaults make a format the streams accept at a listed rate; the other
// arguments build the refused ones.
WAVEFORMATEX Wave(DWORD rate, WORD bits, WORD channels = 1, WORD tag = WAVE_FORMAT_PCM) {
  WAVEFORMATEX wave{};
  wave.wFormatTag = tag;
  wave.nChannels = channels;
  wave.nSamplesPerSec = rate;
  wave.wBitsPerSample = bits;
  wave.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  wave.nAvgBytesPerSec = rate * wave.nBlockAlign;
  return wave;
}

// An open stream, closed at the end of the test.
struct Stream {
  Stream(DWORD in_rate, WORD in_bits, DWORD out_rate, WORD out_bits) {
    const WAVEFORMATEX in = Wave(in_rate, in_bits);
    const WAVEFORMATEX out = Wave(out_rate, out_bits);
    // The default member initializers have already run, so the open finds a handle of 0 and not an
    // undefined number.
    result = AFC_streamOpen(&handle, &in, &out);
  }
  // A copy would hold the same handle, and its destructor would close the stream under the
  // original.
  Stream(const Stream&) = delete;
  ~Stream() { AFC_streamClose(&handle); }

  // Converts `input` into a destination of DestLength's size; appends to
  // `output`. Answers the result of the first failing call.
  WORD Convert(const BYTE* input, DWORD size, Bytes& output) {
    DWORD length = 0;
    if (const WORD r = AFC_streamDestLength(&handle, size, &length); r != 0) return r;
    // An empty vector's data() may be null, which would be answered with 2 for a missing pointer.
    // With one byte allocated, a length of 0 is reported as 3, the zero size it is.
    Bytes destination(length == 0 ? 1 : length);
    DWORD used = 0;
    DWORD made = 0;
    const WORD r = AFC_streamConvert(&handle, input, size, &used, destination.data(), length, &made);
    // A failed call leaves `output` as it was; the handle has been cleared by then if the
    // converter itself failed.
    if (r != 0) return r;
    EXPECT_EQ(used, size);
    EXPECT_LE(made, length);
    output.insert(output.end(), destination.begin(), destination.begin() + made);
    return 0;
  }

  WORD Flush(Bytes& output) {
    Bytes destination(1 << 16);
    DWORD made = 0;
    const WORD r =
        AFC_streamFlush(&handle, destination.data(), static_cast<DWORD>(destination.size()), &made);
    // `made` stays 0 when the flush fails, so nothing is appended in that case.
    output.insert(output.end(), destination.begin(), destination.begin() + made);
    return r;
  }

  DWORD handle = 0;
  WORD result = 0;
};

// Deterministic noise with a tone in it, as 8- or 16-bit samples.
Bytes TestSignal(DWORD rate, WORD bits, double seconds) {
  // The fixed seed and the wrapping 32-bit arithmetic give the same bytes on each run, so two
  // streams can be fed identical input.
  const auto samples = static_cast<std::size_t>(rate * seconds);
  Bytes bytes;
  std::uint32_t seed = 12345;
  for (std::size_t i = 0; i < samples; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The upper 16 bits scaled to -0.5 up to just under 0.5. Times 6000 that adds at most 3000 to
    // the tone's 8000, so the sum stays within 11000 and fits 16 bits.
    const double noise = static_cast<double>(seed >> 16) / 65536.0 - 0.5;
    const double v =
        8000.0 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / rate) + 6000.0 * noise;
    const auto s = static_cast<std::int16_t>(v);
    if (bits == 8) {
      // 8-bit PCM is unsigned with its middle at 128: a sample of -256 becomes -1 + 128 = 127.
      bytes.push_back(static_cast<BYTE>((s >> 8) + 128));
    } else {
      // Low byte first: 10000 is 0x2710 and is stored as 0x10, 0x27.
      bytes.push_back(static_cast<BYTE>(s & 0xFF));
      bytes.push_back(static_cast<BYTE>((s >> 8) & 0xFF));
    }
  }
  return bytes;
}

std::vector<double> Samples16(const Bytes& bytes) {
  std::vector<double> samples;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Going through the unsigned type and then the signed one restores the sign: 0xFF, 0xFF is
    // 65535 and becomes -1. An odd last byte is ignored.
    samples.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8))));
  }
  return samples;
}

// One stream serves the whole table, so the cases also show that a refused argument does not harm
// it. The three successful calls come last, in the order convert, size, flush.
TEST(AfcStreamTest, ResultCodesOfTheFlatFunctions) {
  Stream stream(16000, 16, 8000, 16);
  ASSERT_EQ(stream.result, 0);
  const WAVEFORMATEX good = Wave(16000, 16);
  const WAVEFORMATEX stereo = Wave(16000, 16, 2);
  const WAVEFORMATEX bits24 = Wave(16000, 24);
  const WAVEFORMATEX tag2 = Wave(16000, 16, 1, 2);
  const WAVEFORMATEX rate48k = Wave(48000, 16);
  BYTE source[8] = {};
  BYTE destination[8] = {};
  DWORD used = 0;
  DWORD made = 0;
  DWORD length = 0;
  DWORD none = 0;
  // A number that no live stream has. It is refused before the step that clears handles, so it
  // keeps its value and can serve more than one case.
  DWORD forged = 0x7777;
  // Any value but 0 will do: a failure while building a converter would set it to 0, while a
  // refused format must not touch it.
  DWORD kept = 99;
  // A reference, so the lambdas pass the stream's own variable and the loop sees if a call clears
  // it.
  DWORD& h = stream.handle;
  struct Case {
    const char* what;
    std::function<WORD()> call;
    WORD expected;
  };
  const Case cases[] = {
      {"open: no handle address", [&] { return AFC_streamOpen(nullptr, &good, &good); }, 2},
      {"open: no source", [&] { return AFC_streamOpen(&kept, nullptr, &good); }, 2},
      {"open: no destination", [&] { return AFC_streamOpen(&kept, &good, nullptr); }, 2},
      {"open: stereo source", [&] { return AFC_streamOpen(&kept, &stereo, &good); }, 102},
      {"open: 24-bit source", [&] { return AFC_streamOpen(&kept, &bits24, &good); }, 102},
      {"open: tag 2 source", [&] { return AFC_streamOpen(&kept, &tag2, &good); }, 102},
      {"open: 48000 Hz source", [&] { return AFC_streamOpen(&kept, &rate48k, &good); }, 102},
      {"open: stereo destination", [&] { return AFC_streamOpen(&kept, &good, &stereo); }, 102},
      {"open: 48000 Hz destination", [&] { return AFC_streamOpen(&kept, &good, &rate48k); }, 102},
      {"convert: no handle address",
       [&] { return AFC_streamConvert(nullptr, source, 8, &used, destination, 8, &made); }, 2},
      {"convert: handle 0", [&] { return AFC_streamConvert(&none, source, 8, &used, destination, 8, &made); },
       2},
      {"convert: forged handle",
       [&] { return AFC_streamConvert(&forged, source, 8, &used, destination, 8, &made); }, 2},
      {"convert: no source", [&] { return AFC_streamConvert(&h, nullptr, 8, &used, destination, 8, &made); },
       2},
      {"convert: source size 0",
       [&] { return AFC_streamConvert(&h, source, 0, &used, destination, 8, &made); }, 3},
      {"convert: no destination", [&] { return AFC_streamConvert(&h, source, 8, &used, nullptr, 8, &made); },
       2},
      {"convert: destination size 0",
       [&] { return AFC_streamConvert(&h, source, 8, &used, destination, 0, &made); }, 3},
      {"convert: no bytes-used address",
       [&] { return AFC_streamConvert(&h, source, 8, nullptr, destination, 8, &made); }, 2},
      {"convert: no bytes-made address",
       [&] { return AFC_streamConvert(&h, source, 8, &used, destination, 8, nullptr); }, 2},
      {"size: handle 0", [&] { return AFC_streamDestLength(&none, 8, &length); }, 2},
      {"size: forged handle", [&] { return AFC_streamDestLength(&forged, 8, &length); }, 2},
      {"size: source size 0", [&] { return AFC_streamDestLength(&h, 0, &length); }, 3},
      {"size: no result address", [&] { return AFC_streamDestLength(&h, 8, nullptr); }, 2},
      {"flush: handle 0", [&] { return AFC_streamFlush(&none, destination, 8, &made); }, 2},
      {"flush: no destination", [&] { return AFC_streamFlush(&h, nullptr, 8, &made); }, 2},
      {"flush: destination size 0", [&] { return AFC_streamFlush(&h, destination, 0, &made); }, 3},
      {"flush: no bytes-made address", [&] { return AFC_streamFlush(&h, destination, 8, nullptr); }, 2},
      {"close: no handle address", [&] { return AFC_streamClose(nullptr); }, 0},
      {"close: handle 0", [&] { return AFC_streamClose(&none); }, 0},
      {"convert: fine", [&] { return AFC_streamConvert(&h, source, 8, &used, destination, 8, &made); }, 0},
      {"size: fine", [&] { return AFC_streamDestLength(&h, 8, &length); }, 0},
      {"flush: fine", [&] { return AFC_streamFlush(&h, destination, 8, &made); }, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), c.expected) << c.what;
    EXPECT_NE(h, 0u) << c.what << ": the stream stays usable";
  }
  EXPECT_EQ(kept, 99u) << "a refused format leaves the handle alone";
  // Set by the successful size call: 8 bytes at 16000 Hz are 4 samples, which become 2 samples, or
  // 4 bytes, at 8000 Hz.
  EXPECT_EQ(length, 4u);
}

// Covers the three ways out of Guarded: a foreign exception gives 1, an SException its own code,
// and a plain return passes through unchanged.
TEST(AfcStreamTest, ChokePointTurnsOtherExceptionsIntoOne) {
  EXPECT_EQ(afc::Guarded([]() -> WORD { throw std::runtime_error("x"); }), 1);
  EXPECT_EQ(afc::Guarded([]() -> WORD { ThrowSException(kSrNoDesignedFilter, "C", "F"); }), 202);
  EXPECT_EQ(afc::Guarded([]() -> WORD { return 7; }), 7);
}

TEST(AfcStreamTest, TooSmallDestinationEndsTheStream) {
  Stream stream(16000, 16, 8000, 16);
  BYTE source[16] = {};
  BYTE destination[4];
  DWORD used = 0;
  DWORD made = 0;
  // 16 bytes are 8 samples and need 4 samples, or 8 bytes, at half the rate; only 4 bytes are
  // offered.
  EXPECT_EQ(AFC_streamConvert(&stream.handle, source, 16, &used, destination, 4, &made), 303);
  EXPECT_EQ(stream.handle, 0u);
  // The handle is 0 by now, so the answer is 2 for a missing handle and not 303 again.
  EXPECT_EQ(AFC_streamConvert(&stream.handle, source, 16, &used, destination, 4, &made), 2);
}

TEST(AfcStreamTest, ClosedAndForgedHandlesAreNeverFollowed) {
  Stream stream(8000, 8, 16000, 16);
  // Keeps the number so it can be tried after the close, when the table no longer has it.
  DWORD copy = stream.handle;
  EXPECT_EQ(AFC_streamClose(&stream.handle), 0);
  EXPECT_EQ(stream.handle, copy) << "close leaves the variable to the caller";
  DWORD length = 0;
  EXPECT_EQ(AFC_streamDestLength(&copy, 10, &length), 2);
  stream.handle = 0;
}

TEST(AfcStreamTest, DestLengthThatDoesNotFitIn32BitsFails) {
  Stream stream(8000, 16, 176400, 16);
  DWORD length = 0;
  // About 4.29e9 bytes times 22.05 is some 9.5e10, far over the 32-bit limit of 4294967295. The
  // failure ends the stream as a failed convert does.
  EXPECT_EQ(AFC_streamDestLength(&stream.handle, 0xFFFFFFFFu, &length), 303);
  EXPECT_EQ(stream.handle, 0u);
}

TEST(AfcStreamTest, ImpulseThroughSixteenToEightThousand) {
  Stream stream(16000, 16, 8000, 16);
  const BYTE impulse[8] = {0x10, 0x27, 0, 0, 0, 0, 0, 0};  // 10000, 0, 0, 0
  Bytes output;
  ASSERT_EQ(stream.Convert(impulse, 8, output), 0);
  ASSERT_EQ(output.size(), 4u);
  // The first output is the filter's immediate response to the impulse: 328 of 10000, a factor of
  // about 0.033. A change in the filter design or the rounding shows up here.
  EXPECT_EQ(Samples16(output)[0], 328.0);
}

// The long block comes first, so anything left from it in a working buffer would appear as 0x5A
// bytes or as extra length after the short one. Three bytes are also one and a half samples: at
// equal formats nothing is held back to complete a sample.
TEST(AfcStreamTest, IdentityStreamCopiesEachBlockWithoutStaleBytes) {
  Stream stream(22050, 16, 22050, 16);
  const Bytes large(100, 0x5A);
  const Bytes small = {1, 2, 3};
  Bytes output;
  ASSERT_EQ(stream.Convert(large.data(), 100, output), 0);
  output.clear();
  ASSERT_EQ(stream.Convert(small.data(), 3, output), 0);
  EXPECT_EQ(output, small);
}

// From 11025 to 16000 Hz the smallest whole step is 441 samples in for 640 out. A single sample is
// therefore held, and the flush pads it to a full unit: 640 samples of 2 bytes are the 1280 bytes
// expected.
TEST(AfcStreamTest, ShortFirstInputComesOutWithTheFlush) {
  Stream stream(11025, 16, 16000, 16);
  const Bytes input = {0x10, 0x27};
  DWORD used = 0;
  // Starts at a value other than 0 to prove that the call writes the count even when it makes no
  // output.
  DWORD made = 99;
  BYTE destination[4096];
  ASSERT_EQ(AFC_streamConvert(&stream.handle, input.data(), 2, &used, destination, sizeof destination, &made),
            0);
  EXPECT_EQ(used, 2u);
  EXPECT_EQ(made, 0u);
  Bytes flushed;
  ASSERT_EQ(stream.Flush(flushed), 0);
  EXPECT_EQ(flushed.size(), 1280u);
  flushed.clear();
  // The first flush emptied the stream but did not close it, so a second one succeeds with no
  // output.
  ASSERT_EQ(stream.Flush(flushed), 0);
  EXPECT_TRUE(flushed.empty());
}

// The output does not depend on how the input is cut into buffers.
TEST(AfcStreamTest, SplitInvariance) {
  struct Pair {
    DWORD in_rate;
    WORD in_bits;
    DWORD out_rate;
    WORD out_bits;
  };
  // The pairs mix raised and lowered rates with 8- and 16-bit samples on either side; the last
  // keeps the rate and changes only the sample size.
  const Pair pairs[] = {
      {11025, 16, 16000, 16}, {16000, 16, 11025, 16}, {176400, 16, 8000, 16}, {16000, 8, 8000, 8},
      {22050, 8, 16000, 16},  {11025, 16, 8000, 8},   {44100, 8, 44100, 16},
  };
  for (const Pair& p : pairs) {
    // The highest rate gets 2 seconds in place of 10, still 352800 samples or 705600 bytes.
    const Bytes input = TestSignal(p.in_rate, p.in_bits, p.in_rate > 50000 ? 2.0 : 10.0);
    Stream whole(p.in_rate, p.in_bits, p.out_rate, p.out_bits);
    Stream split(p.in_rate, p.in_bits, p.out_rate, p.out_bits);
    Bytes one_call;
    ASSERT_EQ(whole.Convert(input.data(), static_cast<DWORD>(input.size()), one_call), 0);
    ASSERT_EQ(whole.Flush(one_call), 0);
    Bytes chunked;
    // Seeded from the pair, so the cuts differ between pairs but repeat from run to run.
    std::uint32_t seed = p.in_rate + p.out_bits;
    for (std::size_t offset = 0; offset < input.size();) {
      seed = seed * 1103515245u + 12345u;
      // Sizes run from 1 to 3000 bytes, clipped to what is left. Odd sizes cut 16-bit samples in
      // half, so the converter has to carry single bytes between calls too.
      const std::size_t size = std::min<std::size_t>(1 + (seed >> 8) % 3000, input.size() - offset);
      ASSERT_EQ(split.Convert(input.data() + offset, static_cast<DWORD>(size), chunked), 0);
      offset += size;
    }
    // Both streams need the flush: input short of a full unit is still held and would be missing
    // from the output.
    ASSERT_EQ(split.Flush(chunked), 0);
    EXPECT_EQ(chunked.size(), one_call.size()) << p.in_rate << "/" << p.in_bits << " -> " << p.out_rate;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the byte vectors.
    EXPECT_TRUE(chunked == one_call) << p.in_rate << "/" << p.in_bits << " -> " << p.out_rate;
  }
}

// For every pair of rates and sample sizes and a run of awkward sizes, the
// size AFC_streamDestLength gives is enough, with whatever is carried.
TEST(AfcStreamTest, DestLengthSufficesForEveryPairAndSize) {
  // 3200 samples are 6400 bytes, more than the 2210 bytes the eight sizes add up to, so the offset
  // stays inside the input. The same bytes serve for 8-bit input, as only sizes matter here.
  const Bytes input = TestSignal(16000, 16, 0.2);
  for (DWORD in_rate : kRates) {
    for (DWORD out_rate : kRates) {
      for (WORD in_bits : {8, 16}) {
        for (WORD out_bits : {8, 16}) {
          // Made outside the size loop, so what one size leaves behind is carried into the next.
          Stream stream(in_rate, in_bits, out_rate, out_bits);
          ASSERT_EQ(stream.result, 0);
          std::size_t offset = 0;
          // The sizes include single bytes, odd counts and values around 441 samples; 883 is one
          // byte over the 882 that 441 16-bit samples take. Even for one byte the computed size
          // must not be 0, because the convert call would refuse that with 3.
          for (DWORD size : {1u, 1u, 2u, 3u, 439u, 440u, 441u, 883u}) {
            Bytes output;
            ASSERT_EQ(stream.Convert(input.data() + offset, size, output), 0)
                << in_rate << "/" << in_bits << " -> " << out_rate << "/" << out_bits << " size " << size;
            offset += size;
          }
        }
      }
    }
  }
}

// |H| of one stage's filter at `frequency`.
double StageGain(const SRSimpleSRConverter& stage, double frequency) {
  // Evaluates the quotient of the two polynomials b and a on the unit circle. The angle is
  // relative to the rate the filter itself runs at, which FilterRate gives, not to the stream's
  // input or output rate.
  const auto& c = stage.Coefficients();
  const std::complex<double> z_inv =
      std::polar(1.0, -2.0 * std::numbers::pi * frequency / stage.FilterRate());
  std::complex<double> num = 0.0;
  std::complex<double> den = 0.0;
  // Horner's scheme from the highest coefficient down. The loop ends at index 1, the constant
  // term; index 0 is not used. With a size of 4 it visits 3, 2, 1. `b` is read with the same
  // indices, so it must be at least as long as `a`.
  for (std::size_t i = c.a.size(); i-- > 1;) {
    num = num * z_inv + static_cast<double>(c.b[i]);
    den = den * z_inv + static_cast<double>(c.a[i]);
  }
  return std::abs(num / den);
}

// A 1 kHz tone at -10 dBFS through every pair: its gain is the product of
// the stage responses at 1 kHz, and all else is at least 40 dB below it.
TEST(AfcStreamTest, ToneThroughEveryPair) {
  constexpr double kTone = 1000.0;
  // -10 dB is a factor of 0.316, so the peak is about 10362 and leaves room below 16-bit full
  // scale.
  const double amplitude = 32767.0 * std::pow(10.0, -10.0 / 20.0);
  for (DWORD in_rate : kRates) {
    std::vector<BYTE> input;
    // At 8000 Hz this is 1333 samples, long enough to leave a usable stretch once the first 50 ms
    // are dropped.
    const std::size_t count = in_rate / 6;  // 167 ms
    for (std::size_t i = 0; i < count; ++i) {
      const auto s = static_cast<std::int16_t>(
          std::lround(amplitude * std::sin(2 * std::numbers::pi * kTone * static_cast<double>(i) / in_rate)));
      input.push_back(static_cast<BYTE>(s & 0xFF));
      input.push_back(static_cast<BYTE>((s >> 8) & 0xFF));
    }
    for (DWORD out_rate : kRates) {
      double expected_gain = 1.0;
      // Equal rates have no stages, so the expected gain stays 1.
      if (in_rate != out_rate) {
        SRMultiStageSRConverter plan(SRSamplingRateConverterPars(in_rate, out_rate, 16));
        for (std::size_t i = 0; i < plan.StageCount(); ++i) {
          // The cast to a reference throws if a stage is of another type, so the test fails
          // instead of computing a wrong gain.
          expected_gain *= StageGain(dynamic_cast<const SRSimpleSRConverter&>(plan.Stage(i)), kTone);
        }
      }
      Stream stream(in_rate, 16, out_rate, 16);
      Bytes output;
      // There is no flush: the padding it adds would put a break in the tone and count as noise
      // below.
      ASSERT_EQ(stream.Convert(input.data(), static_cast<DWORD>(input.size()), output), 0);
      const std::vector<double> y = Samples16(output);
      // Least squares fit of a sin + b cos after 50 ms of settling.
      const std::size_t start = out_rate / 20;
      // Sums for the normal equations of the fit: products of the sine and cosine with themselves,
      // with each other and with the output.
      double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
      std::vector<std::pair<double, double>> basis;
      for (std::size_t n = start; n < y.size(); ++n) {
        // Time is counted at the output rate, so the tone must come out at 1 kHz again; a wrong
        // ratio would shift it and spoil the fit.
        const double phase = 2 * std::numbers::pi * kTone * static_cast<double>(n) / out_rate;
        const double s = std::sin(phase);
        const double c = std::cos(phase);
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += y[n] * s;
        yc += y[n] * c;
      }
      // Solves the two equations by Cramer's rule. `sc` is kept because the sine and cosine are
      // not exactly orthogonal over a stretch that need not hold whole periods.
      const double det = ss * cc - sc * sc;
      const double a = (ys * cc - yc * sc) / det;
      const double b = (yc * ss - ys * sc) / det;
      double tone_power = 0;
      double rest_power = 0;
      for (std::size_t n = start; n < y.size(); ++n) {
        const double phase = 2 * std::numbers::pi * kTone * static_cast<double>(n) / out_rate;
        const double fit = a * std::sin(phase) + b * std::cos(phase);
        tone_power += fit * fit;
        // What the fit does not explain counts against the converter, be it noise, distortion or
        // images of the tone.
        rest_power += (y[n] - fit) * (y[n] - fit);
      }
      // The filters delay the tone, which moves its energy between a and b; the root of the sum of
      // their squares does not depend on that.
      const double gain_db = 20 * std::log10(std::hypot(a, b) / amplitude);
      // 0.05 dB allows a deviation of about 0.6 percent in amplitude.
      EXPECT_NEAR(gain_db, 20 * std::log10(expected_gain), 0.05) << in_rate << " -> " << out_rate;
      // 40 dB means the tone carries at least 10000 times the power of the rest.
      EXPECT_GE(10 * std::log10(tone_power / rest_power), 40.0) << in_rate << " -> " << out_rate;
    }
  }
}

// Streams opened and run on several threads at once give the same bytes as
// one stream alone: the design keeps no shared working state.
TEST(AfcStreamTest, StreamsBuiltOnSeveralThreadsAtOnce) {
  const Bytes input = TestSignal(11025, 16, 0.2);
  Bytes alone;
  {
    // The scope closes this stream before the threads start, so the reference output comes from a
    // stream that ran alone.
    Stream stream(11025, 16, 16000, 16);
    ASSERT_EQ(stream.Convert(input.data(), static_cast<DWORD>(input.size()), alone), 0);
  }
  // Sized before the threads start: each thread holds a reference to its own element, which a
  // growing vector would invalidate.
  std::vector<Bytes> outputs(4);
  std::vector<std::thread> threads;
  for (Bytes& output : outputs) {
    threads.emplace_back([&input, &output] {
      for (int round = 0; round < 3; ++round) {
        // Each round begins anew, so the bytes compared at the end are those of the last round.
        output.clear();
        Stream stream(11025, 16, 16000, 16);
        // A failure is reported by an empty output, which cannot equal the reference, so the
        // thread needs no assertions of its own.
        if (stream.Convert(input.data(), static_cast<DWORD>(input.size()), output) != 0) output.clear();
      }
    });
  }
  // The outputs may be read only once their writers have ended.
  for (auto& thread : threads) thread.join();
  for (const Bytes& output : outputs) EXPECT_TRUE(output == alone);
}

// A close that races a convert on the same stream never frees the converter
// under the running call: the call finishes, later calls get 2.
TEST(AfcStreamTest, CloseRacingConvert) {
  Stream stream(44100, 16, 11025, 16);
  const Bytes input = TestSignal(44100, 16, 0.05);
  std::atomic<bool> started{false};
  std::atomic<int> last_result{0};
  // Copied before the worker starts, so the two threads do not share the variable: the worker uses
  // a copy of its own, and a failed call there would clear only that copy.
  DWORD handle = stream.handle;
  std::thread worker([&] {
    // As large as the input, which is ample: the output rate is a quarter of the input rate.
    std::vector<BYTE> destination(input.size());
    DWORD used = 0;
    DWORD made = 0;
    DWORD local = handle;
    // The bound ends the worker even if no call is refused; the last result would then be 0 and
    // the check below fails.
    for (int i = 0; i < 100000; ++i) {
      const WORD r = AFC_streamConvert(&local, input.data(), static_cast<DWORD>(input.size()), &used,
                                       destination.data(), static_cast<DWORD>(destination.size()), &made);
      // Set after the first call has returned, so the close comes while the worker is in its loop
      // and not before it began.
      started = true;
      last_result = r;
      if (r != 0) return;
    }
  });
  while (!started) std::this_thread::yield();
  EXPECT_EQ(AFC_streamClose(&stream.handle), 0);
  worker.join();
  // The call that was running at the close still finished with 0; the next one no longer found the
  // handle and got 2, which ended the loop. Reading it after the join gives the final value.
  EXPECT_EQ(last_result.load(), 2);
  // Already closed above, so the destructor is left with nothing to close.
  stream.handle = 0;
}

}  // namespace
