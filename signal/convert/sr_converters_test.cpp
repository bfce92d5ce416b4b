// The converter framework, the bit and PCM converters, the single-stage rate
// converter and the free-input converter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "signal/convert/sexception.h"
#include "signal/convert/sr_bit_converter.h"
#include "signal/convert/sr_free_input_af_converter.h"
#include "signal/convert/sr_pcm_converter.h"
#include "signal/convert/sr_simple_sr_converter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One channel, because SRAFConverter refuses any other number.
SRAudioFormat Pcm(double rate, std::uint16_t bits) {
  return SRAudioFormat(kSrFormatPcm, rate, bits, 1);
}

// Writes each sample low byte first: 0x1234 becomes 34 12, and -1 becomes FF FF.
Bytes Samples16(std::initializer_list<int> samples) {
  Bytes bytes;
  for (int s : samples) {
    bytes.push_back(static_cast<std::uint8_t>(s & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
  }
  return bytes;
}

std::vector<int> ToSamples16(const Bytes& bytes) {
  std::vector<int> samples;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The step through 16 bits restores the sign: bytes 00 80 give 0x8000, which is -32768.
    samples.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8))));
  }
  return samples;
}

// Runs `converter.Convert` on a copy of `input`.
template <typename Converter>
Bytes ConvertCopy(Converter& converter, const Bytes& input) {
  SRJBuffer in(static_cast<std::uint32_t>(input.size()));
  // GetBufferPtr throws 304 on a buffer without memory, so empty input must not reach it; the size
  // test on `out` below has the same reason.
  if (!input.empty()) std::memcpy(in.GetBufferPtr(), input.data(), input.size());
  SRJBuffer out;
  converter.Convert(in, out);
  if (out.GetSizeBytes() == 0) return {};
  return Bytes(out.GetBufferPtr(), out.GetBufferPtr() + out.GetSizeBytes());
}

// Returns the code of the SException thrown by `call`, or 0 when it returns normally; no
// enumerator has the value 0. Exceptions of other types pass through and fail the test.
template <typename Call>
int CodeOf(Call call) {
  try {
    call();
  } catch (const SException& error) {
    return error.GetCode();
  }
  return 0;
}

TEST(SRBitConverterTest, EightToSixteenAndBack) {
  SRBitConverter up(SRBitConverterParams(8, 16));
  // The extremes and the middle of the 8-bit range: (0 - 128) * 256 = -32768, 0, and (255 - 128) *
  // 256 = 32512.
  EXPECT_EQ(ToSamples16(ConvertCopy(up, Bytes{0x00, 0x80, 0xFF})), (std::vector<int>{-32768, 0, 32512}));
  SRBitConverter down(SRBitConverterParams(16, 8));
  // The high bytes 7F, 00, 80 and FF with their top bits inverted give FF, 80, 00 and 7F.
  EXPECT_EQ(ConvertCopy(down, Samples16({0x7FFF, 0x0000, -32768, -1})), (Bytes{0xFF, 0x80, 0x00, 0x7F}));
  Bytes odd = Samples16({0x1234});
  odd.push_back(0x55);
  EXPECT_EQ(ConvertCopy(down, odd).size(), 1u);  // the odd last byte is dropped
  EXPECT_EQ(CodeOf([] { SRBitConverter(SRBitConverterParams(12, 16)); }), 104);
}

TEST(SRAudioFormatTest, FromWaveFormat) {
  struct Case {
    WORD tag;
    DWORD rate;
    WORD bits;
    WORD channels;
    SRAudioFormat expected;
  };
  // The coded tags come with rates and bits that differ from the expected ones, to show that the
  // fixed values win. The last row has a tag without a kind of its own, so its numbers must come
  // through unchanged.
  const Case cases[] = {
      {1, 22050, 8, 1, SRAudioFormat(1, 22050.0, 8, 1)},
      {0x0098, 8000, 16, 1, SRAudioFormat(2, 16000.0, 0, 1)},
      {0x0120, 16000, 16, 1, SRAudioFormat(3, 16000.0, 0, 1)},
      {0x0120, 11025, 16, 1, SRAudioFormat(4, 8000.0, 0, 1)},
      {0x5700, 44100, 8, 2, SRAudioFormat(6, 16000.0, 16, 2)},
      {2, 44100, 4, 2, SRAudioFormat(0, 44100.0, 4, 2)},
  };
  for (const Case& c : cases) {
    WAVEFORMATEX wave{};
    wave.wFormatTag = c.tag;
    wave.nSamplesPerSec = c.rate;
    wave.wBitsPerSample = c.bits;
    wave.nChannels = c.channels;
    SRAudioFormat format;
    WaveFormatToSRAudioFormat(format, wave);
    EXPECT_EQ(format, c.expected) << c.tag << " " << c.rate;
  }
  const SRAudioFormat none;
  EXPECT_EQ(none, SRAudioFormat(0, 0.0, 0, 1));
}

TEST(SRAFConverterTest, RateIsCheckedBeforeChannels) {
  // The input has both a zero rate and two channels, so getting 101 proves that the rate is tested
  // first.
  SRAFConverterPars pars(SRAudioFormat(1, 0.0, 16, 2), Pcm(8000, 16), 2);
  EXPECT_EQ(CodeOf([&] { SRFreeInputAFConverter converter(pars); }), 101);
  pars.input.rate = -8000;
  EXPECT_EQ(CodeOf([&] { SRFreeInputAFConverter converter(pars); }), 101);
  // With the rate corrected, the two channels are the remaining fault.
  pars.input.rate = 8000;
  EXPECT_EQ(CodeOf([&] { SRFreeInputAFConverter converter(pars); }), 102);
}

TEST(SRPCMConverterTest, RefusesCodedFormats) {
  // Rate and channels are valid here, so the coded kind alone causes the refusal.
  SRPCMConverterParams pars(SRAudioFormat(2, 16000, 0, 1), Pcm(16000, 16), 2);
  EXPECT_EQ(CodeOf([&] { SRPCMConverter converter(pars); }), 103);
}

// Chain units for the stage kinds; 8-bit units count the stage's own bytes.
TEST(SRPCMConverterTest, ChainUnits) {
  struct Case {
    SRAudioFormat in;
    SRAudioFormat out;
    std::uint32_t option;
    std::size_t stages;
    std::int32_t input_unit;
    std::int32_t output_unit;
  };
  // Units follow from the reduced rate ratio times the bytes per sample. 16000 to 8000 is 2:1, so
  // 16-bit samples give 4 bytes in and 2 out. 11025 to 16000 divides by 25 to 441:640, which are
  // also the byte counts at 8 bits. From 8 bits at 8000 to 16 bits at 16000, one byte becomes two
  // samples, or 4 bytes.
  const Case cases[] = {
      {Pcm(16000, 16), Pcm(16000, 16), 2, 0, 1, 1},   {Pcm(16000, 8), Pcm(16000, 16), 2, 1, 1, 2},
      {Pcm(16000, 16), Pcm(16000, 8), 2, 1, 2, 1},    {Pcm(16000, 16), Pcm(8000, 16), 2, 1, 4, 2},
      {Pcm(16000, 8), Pcm(8000, 8), 2, 1, 2, 1},      {Pcm(8000, 8), Pcm(16000, 16), 2, 1, 1, 4},
      {Pcm(11025, 8), Pcm(16000, 8), 2, 1, 441, 640}, {Pcm(16000, 16), Pcm(8000, 16), 1, 1, 4, 2},
      {Pcm(16000, 16), Pcm(8000, 16), 3, 1, 2, 2},  // no rate converter: bytes per sample
  };
  for (const Case& c : cases) {
    SRMultiAFConverter chain(SRAFConverterPars(c.in, c.out, c.option));
    EXPECT_EQ(chain.StageCount(), c.stages);
    EXPECT_EQ(chain.GetInputUnit(), c.input_unit) << c.in.rate << " " << c.in.bits << " -> " << c.out.bits;
    EXPECT_EQ(chain.GetOutputUnit(), c.output_unit) << c.in.rate << " " << c.in.bits << " -> " << c.out.bits;
  }
}

TEST(SRPCMConverterTest, OptionThreeKeepsTheInputRate) {
  // The sizes are equal and option 3 makes no rate stage, so the bytes must come out as they went
  // in despite the output rate of 8000.
  SRPCMConverter converter(SRPCMConverterParams(Pcm(16000, 16), Pcm(8000, 16), 3));
  EXPECT_EQ(converter.RateConverter(), nullptr);
  const Bytes input = Samples16({1, 2, 3, 4});
  EXPECT_EQ(ConvertCopy(converter, input), input);
}

TEST(SRPCMConverterTest, EightBitToEightBitAtTwoRatesSwapsBack) {
  SRPCMConverter converter(SRPCMConverterParams(Pcm(16000, 8), Pcm(8000, 8), 2));
  ASSERT_NE(converter.BitConverter(), nullptr);
  // 0x80 is the zero level of unsigned 8-bit samples; 200 of them at half the rate leave 100.
  const Bytes out = ConvertCopy(converter, Bytes(200, 0x80));  // silence
  EXPECT_EQ(out, Bytes(100, 0x80));
  // The bit converter must stand at 8 to 16 again after the call, or the next conversion would
  // begin in the wrong direction.
  EXPECT_EQ(converter.BitConverter()->InputBits(), 8u);
  EXPECT_EQ(converter.BitConverter()->OutputBits(), 16u);
}

TEST(SRSimpleSRConverterTest, HalfRateUnitsAndImpulse) {
  // 16000 to 8000 takes two 16-bit samples for each one written, hence units of 4 and 2 bytes.
  SRSimpleSRConverter converter(SRSamplingRateConverterPars(16000, 8000, 16));
  EXPECT_EQ(converter.FilterRate(), 16000.0);
  EXPECT_EQ(converter.Interpolation(), 1u);
  EXPECT_EQ(converter.Decimation(), 2u);
  EXPECT_EQ(converter.GetInputUnit(), 4);
  EXPECT_EQ(converter.GetOutputUnit(), 2);
  // The first output comes from the first input sample: b0 x 10000, b0 the
  // designed 0.0327737.
  const std::vector<int> out = ToSamples16(ConvertCopy(converter, Samples16({10000, 0, 0, 0})));
  ASSERT_EQ(out.size(), 2u);
  // 0.0327737 x 10000 = 327.737, which rounds to 328.
  EXPECT_EQ(out[0], 328);
  // The same input can give the same output again only if Reset clears the filter state left by
  // the first run.
  converter.Reset();
  EXPECT_EQ(ToSamples16(ConvertCopy(converter, Samples16({10000, 0, 0, 0}))), out);
}

TEST(SRSimpleSRConverterTest, DoubleRateWritesEveryStepWithGainTwo) {
  SRSimpleSRConverter converter(SRSamplingRateConverterPars(8000, 16000, 16));
  EXPECT_EQ(converter.Interpolation(), 2u);
  EXPECT_EQ(converter.Decimation(), 1u);
  const std::vector<int> out = ToSamples16(ConvertCopy(converter, Samples16({10000, 0})));
  ASSERT_EQ(out.size(), 4u);
  // The expected value is taken from the converter's own coefficients, so this checks the gain of
  // 2 and the choice of coefficient, not the filter design.
  EXPECT_EQ(out[0], SRRoundToSample(2.0 * 10000.0 * static_cast<double>(converter.Coefficients().b[1])));
}

// After sound, silence decays the state to exactly 0 and never through
// subnormal numbers, which would make silence cost more than sound.
TEST(SRSimpleSRConverterTest, SilenceDecaysTheStateToZeroWithoutSubnormals) {
  // One pair lowers the rate and the other raises it, so both directions are covered.
  for (const auto& [in, out] : {std::pair{16000.0, 8000.0}, std::pair{11025.0, 22050.0}}) {
    SRSimpleSRConverter converter(SRSamplingRateConverterPars(in, out, 16));
    // Loud samples of alternating sign fill the state before the silence starts.
    ConvertCopy(converter, Samples16({30000, -30000, 30000, -30000}));
    bool reached_zero = false;
    // Each block is 200 zero samples, so the state has at most 40000 samples in which to reach
    // zero.
    for (int block = 0; block < 200 && !reached_zero; ++block) {
      ConvertCopy(converter, Bytes(400, 0));
      // Assumed true for each block and cleared by any state value that is not exactly 0; the loop
      // ends after the first block that leaves them all at 0.
      reached_zero = true;
      for (double s : converter.State()) {
        EXPECT_NE(std::fpclassify(s), FP_SUBNORMAL);
        if (s != 0.0) reached_zero = false;
      }
    }
    EXPECT_TRUE(reached_zero) << in << " -> " << out;
  }
}

TEST(SRSimpleSRConverterTest, RoundingAndClipping) {
  // The range is symmetric: -32767.6 would round to -32768 but is held at -32767. Halves round
  // away from zero, so 2.5 gives 3 and -2.5 gives -3.
  const std::pair<double, int> table[] = {
      {32767.0, 32767}, {32767.2, 32767}, {-32767.6, -32767}, {-40000.0, -32767},
      {2.5, 3},         {-2.5, -3},       {2.4999, 2},        {-0.4, 0},
  };
  for (const auto& [v, expected] : table) EXPECT_EQ(SRRoundToSample(v), expected) << v;
}

TEST(SRSimpleSRConverterTest, EightBitRatesAreForTheBaseOnly) {
  // Sizes of 8 and 12 bits are both refused as formats, with 102; a rate of 0 gives 101 instead.
  EXPECT_EQ(CodeOf([] { SRSimpleSRConverter(SRSamplingRateConverterPars(16000, 8000, 8)); }), 102);
  EXPECT_EQ(CodeOf([] { SRSimpleSRConverter(SRSamplingRateConverterPars(16000, 8000, 12)); }), 102);
  EXPECT_EQ(CodeOf([] { SRSimpleSRConverter(SRSamplingRateConverterPars(0, 8000, 16)); }), 101);
}

TEST(SRSimpleSRConverterTest, PartialUnitIsPaddedWithItsLastByte) {
  // Two converters are needed because each keeps filter state; a second run on the same one would
  // start from what the first left behind.
  SRSimpleSRConverter padded(SRSamplingRateConverterPars(16000, 8000, 16));
  SRSimpleSRConverter whole(SRSamplingRateConverterPars(16000, 8000, 16));
  const Bytes two = {0x10, 0x27};  // 10000
  // Two bytes are half of the 4-byte unit; padding repeats the high byte 0x27, so the second
  // sample is 0x2727 = 10023, not 10000 or 0.
  EXPECT_EQ(ConvertCopy(padded, two), ConvertCopy(whole, Bytes{0x10, 0x27, 0x27, 0x27}));
}

// Holds two converters with equal parameters: one gets the input in pieces, the other gives the
// result expected for the same bytes in one call. GoogleTest builds a new fixture for each test,
// so no carried bytes or filter state pass between tests.
class FreeInputTest : public ::testing::Test {
 protected:
  // 16000 -> 8000 Hz: units of 4 and 2 bytes.
  SRFreeInputAFConverter converter_{SRAFConverterPars(Pcm(16000, 16), Pcm(8000, 16), 2)};
  SRFreeInputAFConverter reference_{SRAFConverterPars(Pcm(16000, 16), Pcm(8000, 16), 2)};
};

TEST_F(FreeInputTest, CarriesWhatDoesNotMakeAUnit) {
  const Bytes input = {1, 2, 3, 4, 5, 6, 7, 8};
  // Of 5 bytes, 4 make a unit and 1 is carried; with the next 3 it completes a second unit.
  EXPECT_EQ(ConvertCopy(converter_, Bytes(input.begin(), input.begin() + 5)).size(), 2u);
  EXPECT_EQ(ConvertCopy(converter_, Bytes(input.begin() + 5, input.end())).size(), 2u);
  EXPECT_EQ(ConvertCopy(reference_, input).size(), 4u);
  SRJBuffer out;
  // Both units are complete, so nothing is left over to flush.
  converter_.Flush(out);
  EXPECT_EQ(out.GetSizeBytes(), 0u);
}

TEST_F(FreeInputTest, ShortInputComesOutWithTheNextCall) {
  // Two bytes are less than a unit, so they are held back and the output is empty.
  EXPECT_TRUE(ConvertCopy(converter_, Bytes{0x10, 0x27}).empty());
  // The held bytes must come before the new ones, which the reference confirms by taking all four
  // together.
  EXPECT_EQ(ConvertCopy(converter_, Bytes{0, 0}), ConvertCopy(reference_, Bytes{0x10, 0x27, 0, 0}));
}

TEST_F(FreeInputTest, FlushPadsWithTheLastByte) {
  EXPECT_TRUE(ConvertCopy(converter_, Bytes{0x10, 0x27}).empty());
  SRJBuffer out;
  // Flush has to turn the two held bytes into one whole unit, so the reference gets them already
  // padded.
  converter_.Flush(out);
  EXPECT_EQ(Bytes(out.GetBufferPtr(), out.GetBufferPtr() + out.GetSizeBytes()),
            ConvertCopy(reference_, Bytes{0x10, 0x27, 0x27, 0x27}));
  // At most one partial unit can be waiting, so the largest flush is one output unit of 2 bytes.
  EXPECT_EQ(converter_.GetMaxFlushSize(), 2u);
}

TEST_F(FreeInputTest, SizesAndReset) {
  // Sizes round up to whole units: 5 input bytes count as two units, or 4 output bytes, and 3
  // output bytes need two units, or 8 input bytes.
  EXPECT_EQ(converter_.GetOutputSize(5), 4u);
  EXPECT_EQ(converter_.GetInputSize(3), 8u);
  const Bytes impulse = Samples16({10000, 0, 0, 0});
  const Bytes first = ConvertCopy(converter_, impulse);
  converter_.Reset();
  EXPECT_EQ(ConvertCopy(converter_, impulse), first);
}

TEST_F(FreeInputTest, TooSmallOuterOutputIsRefusedBeforeWriting) {
  const Bytes input(8, 0x11);
  SRJBuffer in;
  // SetBuffer takes a pointer to non-const bytes, hence the cast.
  in.SetBuffer(const_cast<std::uint8_t*>(input.data()), 8);
  // Eight input bytes are two units and need 4 output bytes, one more than this target has. The
  // 0xAA fill shows whether anything was written before the refusal.
  std::uint8_t target[3] = {0xAA, 0xAA, 0xAA};
  SRJBuffer out;
  out.SetBuffer(target, 3);
  EXPECT_EQ(CodeOf([&] { converter_.Convert(in, out); }), 303);
  EXPECT_EQ(target[0], 0xAA);
}

}  // namespace
