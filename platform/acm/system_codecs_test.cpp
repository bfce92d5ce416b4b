// The manager's own codecs below the codec layer: the whole-unit streams,
// the DSS units' packets, the frame-exact resampling and the suggestions.
#include "platform/acm/system_codecs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/acm/acm_test_util.h"
#include "platform/acm/dss_units.h"
#include "platform/acm/frame_resampler.h"
#include "platform/acm/win_acm.h"
#include "platform/system/wave_format_tags.h"

namespace {

using Bytes = std::vector<BYTE>;
using platform::acm::kDssSpUnitBytes;
using platform::acm::kTruespFrameBytes;
using platform::acm::kTruespUnitBytes;

// A format record followed by its extra bytes.
struct Format {
  WAVEFORMATEX wfx;
  WORD extra[16];
};
// The coded records are passed as a pointer to wfx, and the extra word is read straight behind it,
// so padding between the two members would put the word in the wrong place.
static_assert(offsetof(Format, extra) == sizeof(WAVEFORMATEX));

// The 1000 bytes a second is a filler that the check of coded formats does not look at. An
// extra_word of 0 sets cbSize to 0, so the record then announces no word at all.
Format Coded(WORD tag, DWORD rate, WORD block, WORD bits, WORD extra_word = 0) {
  Format f{{tag, 1, rate, 1000, block, bits, static_cast<WORD>(extra_word ? 2 : 0)}, {extra_word}};
  return f;
}

// Block size and byte rate are derived, because a PCM record whose fields disagree is refused:
// 8000 Hz mono gives 2 and 16000.
WAVEFORMATEX Pcm16(DWORD rate, WORD channels = 1) {
  const auto block = static_cast<WORD>(2 * channels);
  return {WAVE_FORMAT_PCM, channels, rate, rate * block, block, 16, 0};
}

using Stream = acm_test::StreamCloser;

// One conversion; `used` receives the source bytes taken.
MMRESULT Convert(HACMSTREAM has, Bytes source, DWORD room, Bytes& out, DWORD& used, DWORD flags = 0) {
  // The source came in by value, so a test can pass the same buffer to several conversions.
  return acm_test::ConvertOnce(has, std::move(source), out, room, flags, &used);
}

// Each sample takes two bytes, low byte first, so 1000 samples make 2000 bytes. The peak of 9000
// stays well inside 16 bits.
Bytes Tone(int samples, DWORD rate) {
  Bytes bytes;
  for (int i = 0; i < samples; ++i) {
    const auto v = static_cast<std::uint16_t>(
        static_cast<std::int16_t>(std::lround(9000.0 * std::sin(2 * std::numbers::pi * 440.0 * i / rate))));
    bytes.push_back(static_cast<BYTE>(v & 0xFF));
    bytes.push_back(static_cast<BYTE>(v >> 8));
  }
  return bytes;
}

// Whole 65-byte blocks of 320 samples only: the rest of the source is left
// for the caller, and a destination short of a block takes none.
TEST(SystemCodecStream, ConvertsWholeUnitsOnly) {
  const Format gsm = Coded(WAVE_FORMAT_GSM610, 8000, 65, 0, 320);
  const WAVEFORMATEX pcm = Pcm16(8000);
  Stream encoder;
  ASSERT_EQ(acmStreamOpen(&encoder.has, nullptr, &pcm, &gsm.wfx, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  Bytes out;
  DWORD used = 0;
  // The 2000 bytes of tone hold three units of 640 and 80 bytes over. Even with
  // ACM_STREAMCONVERTF_END the remainder is not padded out to a fourth block.
  ASSERT_EQ(Convert(encoder.has, Tone(1000, 8000), 1000, out, used, ACM_STREAMCONVERTF_END),
            MMSYSERR_NOERROR);
  EXPECT_EQ(used, 3u * 640);
  EXPECT_EQ(out.size(), 3u * 65);
  // With room for one byte less than a block the call still succeeds; only the zero counts tell
  // the caller that nothing moved.
  ASSERT_EQ(Convert(encoder.has, Tone(1000, 8000), 64, out, used), MMSYSERR_NOERROR);
  EXPECT_EQ(used, 0u);
  EXPECT_TRUE(out.empty());

  Stream decoder;
  ASSERT_EQ(acmStreamOpen(&decoder.has, nullptr, &gsm.wfx, &pcm, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  // Two blocks and 30 bytes over. The fill is arbitrary, since only the lengths are checked.
  Bytes coded(2 * 65 + 30, 0x55);
  ASSERT_EQ(Convert(decoder.has, coded, 4000, out, used), MMSYSERR_NOERROR);
  EXPECT_EQ(used, 130u);
  EXPECT_EQ(out.size(), 1280u);
  // One byte short of two decoded units of 640, so a single block is taken although the source
  // holds two.
  ASSERT_EQ(Convert(decoder.has, coded, 1279, out, used), MMSYSERR_NOERROR);
  EXPECT_EQ(used, 65u);
  EXPECT_EQ(out.size(), 640u);
}

// The two directions round differently: a source length rounds up to whole units, so 66 bytes
// count as two blocks, while a destination length rounds down to the units that fit.
TEST(SystemCodecStream, SizesCountUnits) {
  const Format gsm = Coded(WAVE_FORMAT_GSM610, 8000, 65, 0, 320);
  const WAVEFORMATEX pcm = Pcm16(8000);
  Stream decoder;
  ASSERT_EQ(acmStreamOpen(&decoder.has, nullptr, &gsm.wfx, &pcm, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  DWORD size = 0;
  ASSERT_EQ(acmStreamSize(decoder.has, 66, &size, ACM_STREAMSIZEF_SOURCE), MMSYSERR_NOERROR);
  EXPECT_EQ(size, 2u * 640);  // a part unit counts whole
  ASSERT_EQ(acmStreamSize(decoder.has, 1279, &size, ACM_STREAMSIZEF_DESTINATION), MMSYSERR_NOERROR);
  EXPECT_EQ(size, 65u);  // only the units that fit
  EXPECT_EQ(acmStreamSize(decoder.has, 639, &size, ACM_STREAMSIZEF_DESTINATION), ACMERR_NOTPOSSIBLE);
  // About 66 million blocks at 640 bytes each come to some 42 billion bytes, more than a DWORD
  // holds, so the answer is a refusal and not a wrapped number.
  EXPECT_EQ(acmStreamSize(decoder.has, 0xFFFFFFFF, &size, ACM_STREAMSIZEF_SOURCE), ACMERR_NOTPOSSIBLE);

  const Format dss = Coded(WAVE_FORMAT_BRX_DSS, 12000, 42, 0);
  const WAVEFORMATEX pcm16k = Pcm16(16000);
  Stream dss_decoder;
  ASSERT_EQ(acmStreamOpen(&dss_decoder.has, nullptr, &dss.wfx, &pcm16k, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  // The size counts samples after resampling: 384 at 16000 Hz make 768 bytes, where the 264
  // samples of the codec's own rate would make 528.
  ASSERT_EQ(acmStreamSize(dss_decoder.has, 42, &size, ACM_STREAMSIZEF_SOURCE), MMSYSERR_NOERROR);
  EXPECT_EQ(size, 768u);
}

// With ACM_STREAMCONVERTF_START the decoder forgets its state: the same
// blocks give the same samples again.
TEST(SystemCodecStream, StartForgetsTheCodecsState) {
  const Format ima = Coded(WAVE_FORMAT_IMA_ADPCM, 8000, 256, 4, 505);
  const WAVEFORMATEX pcm = Pcm16(8000);
  Stream encoder, decoder;
  ASSERT_EQ(acmStreamOpen(&encoder.has, nullptr, &pcm, &ima.wfx, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(acmStreamOpen(&decoder.has, nullptr, &ima.wfx, &pcm, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  Bytes coded, first, again;
  DWORD used = 0;
  // 1010 samples fill exactly two blocks of 505, which the 512 bytes of room just hold.
  ASSERT_EQ(Convert(encoder.has, Tone(2 * 505, 8000), 512, coded, used), MMSYSERR_NOERROR);
  ASSERT_EQ(coded.size(), 512u);
  ASSERT_EQ(Convert(decoder.has, coded, 4 * 1010, first, used), MMSYSERR_NOERROR);
  // This runs on the decoder that has just finished the first pass, so any state left from it
  // would show as a difference.
  ASSERT_EQ(Convert(decoder.has, coded, 4 * 1010, again, used, ACM_STREAMCONVERTF_START), MMSYSERR_NOERROR);
  EXPECT_EQ(first.size(), 2020u);
  EXPECT_EQ(again, first);
}

TEST(DssUnits, TruespFramesArePairSwappedAndSizedByTheirKind) {
  BYTE unit[kTruespUnitBytes] = {};
  // Neighbouring bytes all differ, so a pair left unswapped would be noticed.
  for (std::size_t i = 0; i < 24; ++i) unit[i] = static_cast<BYTE>(0x10 + i);
  BYTE packet[kTruespFrameBytes] = {};
  for (const auto& [kind, length] : {std::pair{0, 24}, {1, 20}, {2, 4}, {3, 1}}) {
    // The low two bits of the second byte carry the kind. After the swap this byte leads the
    // packet.
    unit[1] = static_cast<BYTE>(0x10 | kind);
    EXPECT_EQ(platform::acm::TruespPacket(unit, packet), static_cast<std::size_t>(length)) << kind;
    EXPECT_EQ(packet[0], unit[1]);
    EXPECT_EQ(packet[1], unit[0]);
    // Checked for the short kinds too: all 24 bytes are swapped into the packet, and only the
    // returned length depends on the kind.
    EXPECT_EQ(packet[23], unit[22]);
  }
}

TEST(DssUnits, StandardPlayFramesGoOutInDiskOrder) {
  BYTE unit[kDssSpUnitBytes];
  // Starting at 0x80 sets bit 7 of the first byte and gives the last one 0xA9, so the unit begins
  // without the marker value 1. That last byte would land in packet[40] if the swap simply ran on
  // to the end.
  for (std::size_t i = 0; i < kDssSpUnitBytes; ++i) unit[i] = static_cast<BYTE>(0x80 + i);
  BYTE packet[kDssSpUnitBytes] = {};
  ASSERT_EQ(platform::acm::DssSpPacket(unit, packet), kDssSpUnitBytes);
  EXPECT_EQ(packet[0], unit[1]);
  EXPECT_EQ(packet[1], unit[0]);
  EXPECT_EQ(packet[41], unit[40]);
  EXPECT_EQ(packet[40], 0);  // the byte after the frame (the id 1 marker)
  // Id 1: a marked unit is a full frame when bit 7 of its first byte is set.
  unit[41] = 1;
  EXPECT_EQ(platform::acm::DssSpPacket(unit, packet), kDssSpUnitBytes);
  EXPECT_EQ(packet[40], 0);
  // 0x7F clears bit 7 while the marker is still set, and the length of 0 then says that there is
  // no frame to decode.
  unit[0] = 0x7F;
  EXPECT_EQ(platform::acm::DssSpPacket(unit, packet), 0u);
}

// unit_out follows from the rate: a unit of 264 samples at 11000 Hz lasts 24 ms, which is 384
// samples at 16000 Hz.
struct RateCase {
  int rate;
  int unit_out;
};

class ResamplerRates : public testing::TestWithParam<RateCase> {};

// Every unit gives exactly its samples; the zeros that open the stream are
// the filter's delay, after which a tone comes out at the new rate.
TEST_P(ResamplerRates, EveryUnitGivesItsSamplesFromTheFirstOn) {
  const auto [rate, unit_out] = GetParam();
  platform::acm::FrameResampler resampler(11000, rate, 264, unit_out);
  std::vector<std::int16_t> in(264), out(static_cast<std::size_t>(unit_out)), all;
  for (int unit = 0; unit < 30; ++unit) {
    // The phase runs on across units, so a jump at a unit's edge could only come from the
    // resampler. A cosine starts at its peak, which makes the end of the opening zeros easy to
    // find; a sine would itself begin with 0.
    for (int i = 0; i < 264; ++i)
      in[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(
          std::lround(10000.0 * std::cos(2 * std::numbers::pi * 300.0 * (unit * 264 + i) / 11000.0)));
    resampler.Process(in.data(), out.data());
    all.insert(all.end(), out.begin(), out.end());
  }
  // The first sample that is not zero is taken as the place where the input begins, and the ideal
  // tone below is shifted by that count.
  std::size_t delay = 0;
  while (all[delay] == 0) ++delay;
  ASSERT_GT(delay, 0u);
  ASSERT_LT(delay, 40u);
  double error = 0, power = 0;
  // Both ends are left out so that the filter's start does not weigh on the result. The root of
  // error over power is the error relative to the tone, with a bound of 5 percent.
  for (std::size_t i = 200; i < all.size() - 100; ++i) {
    const double ideal = 10000.0 * std::cos(2 * std::numbers::pi * 300.0 *
                                            (static_cast<double>(i) - static_cast<double>(delay)) / rate);
    error += (all[i] - ideal) * (all[i] - ideal);
    power += ideal * ideal;
  }
  EXPECT_LT(std::sqrt(error / power), 0.05);

  // After a reset the same input gives the same output.
  resampler.Reset();
  // Silence is the strictest input here: anything left of the tone in the filter's history would
  // come out as samples other than zero.
  for (std::size_t i = 0; i < 264; ++i) in[i] = 0;
  resampler.Process(in.data(), out.data());
  EXPECT_EQ(out, std::vector<std::int16_t>(static_cast<std::size_t>(unit_out), 0));
}

INSTANTIATE_TEST_SUITE_P(Rates, ResamplerRates,
                         testing::Values(RateCase{16000, 384}, RateCase{12000, 288}, RateCase{8000, 192}),
                         [](const testing::TestParamInfo<RateCase>& param) {
                           // Yields names such as To16000; GoogleTest wants parameter names of
                           // letters, digits and underscores.
                           return "To" + std::to_string(param.param.rate);
                         });

TEST(FrameResampler, RefusesARatioThatIsNotWholePerUnit) {
  // 264 * 16000 / 11025 is about 383.1, so no whole number of output samples matches a unit, and
  // 384 is refused.
  EXPECT_THROW(platform::acm::FrameResampler(11025, 16000, 264, 384), std::runtime_error);
}

// Suggestions within the fixed fields: a DSS source may be asked for any
// of its three PCM rates, no other; a coded destination tag is refused.
TEST(SystemCodecSuggest, KeepsTheFixedFields) {
  const Format dss = Coded(WAVE_FORMAT_BRX_DSS, 12000, 42, 0);
  // The record is input and output at once: the flagged field is read from it, and on success the
  // whole record is replaced.
  WAVEFORMATEX answer = Pcm16(16000);
  ASSERT_EQ(acmFormatSuggest(nullptr, &dss.wfx, &answer, sizeof answer, ACM_FORMATSUGGESTF_NSAMPLESPERSEC),
            MMSYSERR_NOERROR);
  const WAVEFORMATEX expected = Pcm16(16000);
  // Comparing the bytes covers the derived block size and byte rate as well as the rate that was
  // asked for.
  EXPECT_EQ(std::memcmp(&answer, &expected, sizeof answer), 0);
  answer.nSamplesPerSec = 11025;
  EXPECT_EQ(acmFormatSuggest(nullptr, &dss.wfx, &answer, sizeof answer, ACM_FORMATSUGGESTF_NSAMPLESPERSEC),
            ACMERR_NOTPOSSIBLE);
  // Two channels are fixed here, while the system codecs decode to mono only.
  answer = Pcm16(8000, 2);
  EXPECT_EQ(acmFormatSuggest(nullptr, &dss.wfx, &answer, sizeof answer, ACM_FORMATSUGGESTF_NCHANNELS),
            ACMERR_NOTPOSSIBLE);
  const Format gsm = Coded(WAVE_FORMAT_GSM610, 8000, 65, 0, 320);
  answer.wFormatTag = WAVE_FORMAT_GSM610;
  EXPECT_EQ(acmFormatSuggest(nullptr, &gsm.wfx, &answer, sizeof answer, ACM_FORMATSUGGESTF_WFORMATTAG),
            ACMERR_NOTPOSSIBLE);
  answer.wFormatTag = WAVE_FORMAT_PCM;
  // Only the width is flagged as fixed, so the 2 channels still in the record from above play no
  // part. 8 bits are refused because these codecs give 16-bit PCM.
  answer.wBitsPerSample = 8;
  EXPECT_EQ(acmFormatSuggest(nullptr, &gsm.wfx, &answer, sizeof answer, ACM_FORMATSUGGESTF_WBITSPERSAMPLE),
            ACMERR_NOTPOSSIBLE);
}

// The name becomes part of the test's name, so it must keep to the characters GoogleTest allows
// there.
struct FormatCase {
  const char* name;
  Format coded;
  bool accepted;
};

class CodedFormats : public testing::TestWithParam<FormatCase> {};

// The coded record is checked field by field; the extra word, where the
// record has one, must be the format's samples per block.
TEST_P(CodedFormats, AreCheckedFieldByField) {
  const FormatCase& c = GetParam();
  // PCM takes the rate of the coded record, so a refusal cannot stem from two rates that differ:
  // GsmAt16000 fails because 16000 is not a GSM rate of the table.
  const WAVEFORMATEX pcm = Pcm16(c.coded.wfx.nSamplesPerSec);
  // A query needs no place for a handle, hence the null first argument.
  EXPECT_EQ(acmStreamOpen(nullptr, nullptr, &c.coded.wfx, &pcm, nullptr, 0, 0, ACM_STREAMOPENF_QUERY),
            c.accepted ? MMSYSERR_NOERROR : ACMERR_NOTPOSSIBLE);
}

// The word is zeroed along with cbSize, so the case passes only if cbSize decides: a check that
// read the word anyway would find 0 instead of 320.
Format WithoutExtra(Format f) {
  f.wfx.cbSize = 0;
  f.extra[0] = 0;
  return f;
}

// Each refused case departs from its codec's table row in a single field, so it points to one
// check. TrueSpeech passes with 1 bit because its row leaves the width unchecked.
INSTANTIATE_TEST_SUITE_P(
    Table, CodedFormats,
    testing::Values(FormatCase{"Gsm", Coded(WAVE_FORMAT_GSM610, 8000, 65, 0, 320), true},
                    FormatCase{"GsmWithoutExtra", WithoutExtra(Coded(WAVE_FORMAT_GSM610, 8000, 65, 0, 320)),
                               true},
                    FormatCase{"GsmOtherSamplesPerBlock", Coded(WAVE_FORMAT_GSM610, 8000, 65, 0, 160), false},
                    FormatCase{"GsmOtherBlock", Coded(WAVE_FORMAT_GSM610, 8000, 64, 0, 320), false},
                    FormatCase{"GsmAt16000", Coded(WAVE_FORMAT_GSM610, 16000, 65, 0, 320), false},
                    FormatCase{"ImaThreeBits", Coded(WAVE_FORMAT_IMA_ADPCM, 8000, 256, 3, 505), false},
                    FormatCase{"ALawSixteenBits", Coded(WAVE_FORMAT_ALAW, 8000, 1, 16), false},
                    FormatCase{"MuLaw", Coded(WAVE_FORMAT_MULAW, 8000, 1, 8), true},
                    FormatCase{"TrueSpeech", Coded(WAVE_FORMAT_DSPGROUP_TRUESPEECH, 8000, 32, 1), true},
                    FormatCase{"Truesp", Coded(WAVE_FORMAT_BRX_TRUESP, 8000, 25, 0), true},
                    FormatCase{"TruespAt16000", Coded(WAVE_FORMAT_BRX_TRUESP, 16000, 25, 0), false},
                    FormatCase{"DssBlock57", Coded(WAVE_FORMAT_BRX_DSS, 12000, 57, 0), false}),
    [](const testing::TestParamInfo<FormatCase>& param) { return std::string(param.param.name); });

// Callers keep their records packed, at any address: the fields are read
// without a reference to one that is not aligned.
TEST(SystemCodecStream, RecordsAtOddAddressesAreRead) {
  // The array is aligned to 8, so the leading byte puts the first record at an odd address. The
  // second follows directly and, as a record has an even size, is at an odd address too.
  alignas(8) BYTE buffer[1 + 2 * sizeof(WAVEFORMATEX)] = {};
  const WAVEFORMATEX dss{WAVE_FORMAT_BRX_DSS, 1, 12000, 1750, 42, 0, 0};
  const WAVEFORMATEX pcm = Pcm16(16000);
  std::memcpy(buffer + 1, &dss, sizeof dss);
  std::memcpy(buffer + 1 + sizeof dss, &pcm, sizeof pcm);
  const auto* source = reinterpret_cast<const WAVEFORMATEX*>(buffer + 1);
  // source + 1 is the PCM record, copied right behind the coded one.
  EXPECT_EQ(acmStreamOpen(nullptr, nullptr, source, source + 1, nullptr, 0, 0, ACM_STREAMOPENF_QUERY),
            MMSYSERR_NOERROR);
}

}  // namespace
