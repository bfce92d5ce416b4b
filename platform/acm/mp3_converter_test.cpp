/*
 * Drives the MP3 decoder through the acmStream calls and holds its PCM against ffmpeg's decoding,
 * or against its own output from a different way of feeding. Decode is the shared pump: it hands
 * in pieces, advances by what the stream reports as used, and gathers samples until the source is
 * spent and a call gives nothing. The tests that need an MP3 encode one with ffmpeg and are
 * skipped without that tool; the refusal cases only build format records. Decode passes END at the
 * tail but no START, which matters where one stream is used twice.
 */
#include "platform/acm/mp3_converter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/acm/acm_test_util.h"
#include "platform/acm/mp3_test_util.h"
#include "platform/acm/win_acm.h"
#include "platform/system/scratch_folder_test_util.h"

namespace {

MPEGLAYER3WAVEFORMAT Mp3Format(DWORD rate, WORD channels, DWORD kbits) {
  MPEGLAYER3WAVEFORMAT f{};
  f.wfx = {WAVE_FORMAT_MPEGLAYER3, channels, rate, kbits * 125, 1, 0, MPEGLAYER3_WFX_EXTRA_BYTES};
  f.wID = MPEGLAYER3_ID_MPEG;
  f.fdwFlags = MPEGLAYER3_FLAG_PADDING_ISO;
  // Whole bytes in one frame: bytes per second times samples per frame over the rate. Rates up to
  // 24000 have 576 samples in a frame instead of 1152, hence the halving. 32 kbit/s at 22050 Hz
  // gives 4000 * 1152 / 22050 = 208, halved to 104.
  f.nBlockSize = static_cast<WORD>(kbits * 125 * 1152 / rate / (rate < 24001 ? 2 : 1));
  f.nFramesPerBlock = 1;
  f.nCodecDelay = 1393;
  return f;
}

WAVEFORMATEX Pcm16(DWORD rate, WORD channels) {
  const auto block = static_cast<WORD>(channels * 2);
  return {WAVE_FORMAT_PCM, channels, rate, rate * block, block, 16, 0};
}

using Stream = acm_test::StreamCloser;

// Decodes `mp3` in source pieces of `piece` bytes into destinations of
// `room` bytes, handing unused source in again, and ends the stream.
mp3_test::Samples Decode(HACMSTREAM has, const std::vector<BYTE>& mp3, std::size_t piece, DWORD room) {
  mp3_test::Samples out;
  std::vector<BYTE> dst(room);
  std::size_t at = 0;
  for (int guard = 0; guard < 1000000; ++guard) {
    // END goes with the piece that reaches the end of the file, and again with each later call
    // until the held samples are out.
    const bool last = at + piece >= mp3.size();
    std::vector<BYTE> src(mp3.begin() + static_cast<long>(at),
                          mp3.begin() + static_cast<long>(std::min(mp3.size(), at + piece)));
    if (src.empty()) src.push_back(0);  // a buffer even for no bytes: the manager refuses none
    ACMSTREAMHEADER h{};
    h.cbStruct = sizeof h;
    h.pbSrc = src.data();
    h.cbSrcLength = at < mp3.size() ? static_cast<DWORD>(src.size()) : 0;
    h.pbDst = dst.data();
    h.cbDstLength = room;
    EXPECT_EQ(acmStreamPrepareHeader(has, &h, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(acmStreamConvert(has, &h, last ? ACM_STREAMCONVERTF_END : 0), MMSYSERR_NOERROR);
    EXPECT_EQ(acmStreamUnprepareHeader(has, &h, 0), MMSYSERR_NOERROR);
    EXPECT_LE(h.cbSrcLengthUsed, h.cbSrcLength);
    // Unused source is handed in again because the next piece starts here and not at a fixed
    // multiple of `piece`.
    at += h.cbSrcLengthUsed;
    // Samples are put together low byte first. An odd last byte would be dropped, so a converter
    // that split a sample between two calls would show up as a wrong result.
    for (DWORD i = 0; i + 1 < h.cbDstLengthUsed; i += 2)
      out.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(dst[i] | (dst[i + 1] << 8))));
    // Both conditions are needed: the source can be used up while decoded samples still wait for
    // room. A stream that neither takes source nor gives samples ends at the guard instead of
    // hanging the test.
    if (at >= mp3.size() && h.cbDstLengthUsed == 0) return out;
  }
  ADD_FAILURE() << "the decoder never finished";
  return out;
}

// One row of the decoding table. `kbits` feeds both the encoder's -b:a option and the format
// record, `options` follows -b:a on the ffmpeg command line, and `name` becomes the test's suffix,
// so it must be unique and made of letters, digits or underscores.
struct DecodeCase {
  const char* name;
  DWORD rate;
  WORD channels;
  WORD out_channels;
  DWORD kbits;
  const char* options;
};

class Mp3Decode : public testing::TestWithParam<DecodeCase> {
 protected:
  platform::testing::ScratchFolder folder_;
};

// The manager's decoder against ffmpeg decoding the same file; fed in
// awkward pieces, so that frames are cut between calls and decoded samples
// wait for room.
TEST_P(Mp3Decode, AgreesWithTheReferenceDecoder) {
  if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const DecodeCase& c = GetParam();
  const std::string path = folder_ / "tone.mp3";
  ASSERT_TRUE(mp3_test::MakeMp3(path, c.rate, c.channels, 0.6,
                                std::string("-b:a ") + std::to_string(c.kbits) + "k " + c.options));
  const auto mp3 = mp3_test::ReadAll(path);
  const auto reference = mp3_test::DecodeWithFfmpeg(path, c.out_channels);
  ASSERT_FALSE(reference.empty());

  const MPEGLAYER3WAVEFORMAT src = Mp3Format(c.rate, c.channels, c.kbits);
  const WAVEFORMATEX dst = Pcm16(c.rate, c.out_channels);
  Stream stream;
  ASSERT_EQ(acmStreamOpen(&stream.has, nullptr, &src.wfx, &dst, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME),
            MMSYSERR_NOERROR);
  // A room of 1000 bytes per channel is 500 sample frames, less than the 576 or 1152 that one MP3
  // frame decodes to, so samples must be held over between calls.
  const auto decoded = Decode(stream.has, mp3, 333, 1000 * c.out_channels);

  const long frame = c.rate >= 32000 ? 1152 : 576;
  // The lengths may differ by up to one MP3 frame, counted in interleaved values: 2304 for stereo
  // at 48000 Hz.
  EXPECT_NEAR(static_cast<double>(decoded.size()), static_cast<double>(reference.size()),
              static_cast<double>(frame * c.out_channels));
  // A maximum lag of 0 means no search for the best alignment: output shifted against the
  // reference is compared as it stands. The test signal peaks near 12000, so an error of 40 is
  // about a third of a percent of it.
  const auto agreement = mp3_test::Compare(decoded, reference, c.out_channels, 0);
  EXPECT_GT(agreement.correlation, 0.999);
  EXPECT_LT(agreement.rms_error, 40.0);
}

// The rows cover both frame lengths, mixing down, and stereo kept as it is. -write_xing 0 leaves
// out the encoder's information frame, which holds no audio and could shift the two decodings
// against each other.
INSTANTIATE_TEST_SUITE_P(Table, Mp3Decode,
                         testing::Values(DecodeCase{"Mono44100", 44100, 1, 1, 64, "-write_xing 0"},
                                         DecodeCase{"StereoMixedToMono", 44100, 2, 1, 128, "-write_xing 0"},
                                         DecodeCase{"StereoKept", 48000, 2, 2, 96, "-write_xing 0"},
                                         DecodeCase{"LowRate22050", 22050, 1, 1, 32, "-write_xing 0"},
                                         DecodeCase{"Mpeg25At8000", 8000, 1, 1, 16, "-write_xing 0"},
                                         DecodeCase{"VariableRate", 32000, 1, 1, 64, "-q:a 2 -write_xing 0"}),
                         [](const testing::TestParamInfo<DecodeCase>& param) {
                           return std::string(param.param.name);
                         });

// Gives each test a fresh stream and a short mono file at 22050 Hz: 0.4 s is 8820 samples, a
// little over 15 frames of 576. A skip or a failed ASSERT in SetUp keeps the test body from
// running.
class Mp3Stream : public testing::Test {
 protected:
  void SetUp() override {
    if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const std::string path = folder_ / "tone.mp3";
    ASSERT_TRUE(mp3_test::MakeMp3(path, 22050, 1, 0.4, "-b:a 32k -write_xing 0"));
    mp3_ = mp3_test::ReadAll(path);
    const MPEGLAYER3WAVEFORMAT src = Mp3Format(22050, 1, 32);
    const WAVEFORMATEX dst = Pcm16(22050, 1);
    ASSERT_EQ(acmStreamOpen(&stream_.has, nullptr, &src.wfx, &dst, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  }

  platform::testing::ScratchFolder folder_;
  std::vector<BYTE> mp3_;
  Stream stream_;
};

// How the source is cut must not change a single sample.
TEST_F(Mp3Stream, CuttingTheSourceChangesNoSample) {
  // One call takes the whole file, with room for 524288 samples, so nothing has to be carried or
  // held. This is the yardstick for the cut run.
  const auto whole = Decode(stream_.has, mp3_, mp3_.size(), 1 << 20);
  ASSERT_GT(whole.size(), 576u * 10);
  // Decode gives no START, so the second run gets its own stream; on the first one it would begin
  // with whatever decoder state the first run left.
  Stream other;
  const MPEGLAYER3WAVEFORMAT src = Mp3Format(22050, 1, 32);
  const WAVEFORMATEX dst = Pcm16(22050, 1);
  ASSERT_EQ(acmStreamOpen(&other.has, nullptr, &src.wfx, &dst, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  // The harshest cut: one source byte per call, and 3 bytes of room, which hold one whole sample
  // and half of another.
  EXPECT_EQ(Decode(other.has, mp3_, 1, 3), whole);
}

TEST_F(Mp3Stream, SizeLeavesRoomForWhatOneConversionGives) {
  std::vector<BYTE> src(mp3_.begin(), mp3_.begin() + 1000);
  DWORD room = 0;
  ASSERT_EQ(acmStreamSize(stream_.has, static_cast<DWORD>(src.size()), &room, ACM_STREAMSIZEF_SOURCE),
            MMSYSERR_NOERROR);
  std::vector<BYTE> dst(room);
  ACMSTREAMHEADER h{};
  h.cbStruct = sizeof h;
  h.pbSrc = src.data();
  h.cbSrcLength = static_cast<DWORD>(src.size());
  h.pbDst = dst.data();
  h.cbDstLength = room;
  ASSERT_EQ(acmStreamPrepareHeader(stream_.has, &h, 0), MMSYSERR_NOERROR);
  // Without END, a frame cut by the 1000th byte is carried, and its bytes still count as used.
  // That is why the check below can ask for the full length.
  ASSERT_EQ(acmStreamConvert(stream_.has, &h, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(acmStreamUnprepareHeader(stream_.has, &h, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(h.cbSrcLengthUsed, src.size()) << "the whole source fits the answered room";
  EXPECT_GT(h.cbDstLengthUsed, 0u);

  DWORD back = 0;
  // Four mono frames of 16-bit samples, 4608 bytes, must map back to some source bytes; 100 bytes
  // are 50 samples and hold no whole frame.
  ASSERT_EQ(acmStreamSize(stream_.has, 576 * 2 * 4, &back, ACM_STREAMSIZEF_DESTINATION), MMSYSERR_NOERROR);
  EXPECT_GT(back, 0u);
  EXPECT_EQ(acmStreamSize(stream_.has, 100, &back, ACM_STREAMSIZEF_DESTINATION), ACMERR_NOTPOSSIBLE)
      << "less than one frame of samples";
}

// A new start forgets a frame cut by the previous call and what it held.
TEST_F(Mp3Stream, StartForgetsWhatWasCarried) {
  const auto whole = Decode(stream_.has, mp3_, mp3_.size(), 1 << 20);
  std::vector<BYTE> half(mp3_.begin(), mp3_.begin() + 150);
  // Eight bytes take four samples, so a decoded frame of 576 would leave most of its samples held
  // when the next conversion starts.
  std::vector<BYTE> dst(8);
  ACMSTREAMHEADER h{};
  h.cbStruct = sizeof h;
  h.pbSrc = half.data();
  h.cbSrcLength = static_cast<DWORD>(half.size());
  h.pbDst = dst.data();
  h.cbDstLength = static_cast<DWORD>(dst.size());
  ASSERT_EQ(acmStreamPrepareHeader(stream_.has, &h, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(acmStreamConvert(stream_.has, &h, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(acmStreamUnprepareHeader(stream_.has, &h, 0), MMSYSERR_NOERROR);
  // The next conversion starts anew: the same samples as the first time.
  std::vector<BYTE> all = mp3_;
  std::vector<BYTE> out(1 << 20);
  ACMSTREAMHEADER g{};
  g.cbStruct = sizeof g;
  g.pbSrc = all.data();
  g.cbSrcLength = static_cast<DWORD>(all.size());
  g.pbDst = out.data();
  g.cbDstLength = static_cast<DWORD>(out.size());
  ASSERT_EQ(acmStreamPrepareHeader(stream_.has, &g, 0), MMSYSERR_NOERROR);
  // START must clear the carried bytes and held samples before this source is read; END lets the
  // whole file come out in this single call.
  ASSERT_EQ(acmStreamConvert(stream_.has, &g, ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_END),
            MMSYSERR_NOERROR);
  ASSERT_EQ(acmStreamUnprepareHeader(stream_.has, &g, 0), MMSYSERR_NOERROR);
  // Must hold before the memcmp, which would otherwise read past the end of `whole`. Comparing raw
  // bytes relies on a little-endian host, as Decode built its samples low byte first.
  ASSERT_EQ(g.cbDstLengthUsed, whole.size() * 2);
  EXPECT_EQ(std::memcmp(out.data(), whole.data(), g.cbDstLengthUsed), 0);
}

// Damaged and foreign bytes: skipped or refused by the decoder, never read
// or written out of bounds, and the output stays within one frame per frame
// header that could be in the input.
TEST_F(Mp3Stream, DamagedInputIsSurvived) {
  // A fixed seed makes the noise and the damage the same on each run.
  std::mt19937 random(7);
  std::vector<std::vector<BYTE>> inputs;
  // Every position looks like the start of a frame header, since all sync bits are set, but the
  // rate fields hold reserved values.
  inputs.emplace_back(4096, BYTE{0xFF});
  std::vector<BYTE> noise(4096);
  for (auto& b : noise) b = static_cast<BYTE>(random());
  inputs.push_back(noise);
  std::vector<BYTE> flipped = mp3_;
  // The mask runs from 1 to 255 and is never 0, so each step really changes the byte it picks.
  for (int i = 0; i < 200; ++i) flipped[random() % flipped.size()] ^= static_cast<BYTE>(1 + random() % 255);
  inputs.push_back(flipped);
  std::vector<BYTE> cut(mp3_.begin(), mp3_.begin() + static_cast<long>(mp3_.size() / 2 + 17));
  inputs.push_back(cut);
  for (const auto& input : inputs) {
    const auto decoded = Decode(stream_.has, input, 257, 700);
    // A frame header takes 4 bytes, so n bytes can hold at most n / 4 headers, with one more
    // allowed for rounding. For 4096 bytes that is 1025 * 576 = 590400 samples. All inputs share
    // one stream, so each also starts after the damage of the one before.
    EXPECT_LE(decoded.size(), (input.size() / 4 + 1) * 576);
  }
}

struct RefusedCase {
  const char* name;
  MPEGLAYER3WAVEFORMAT source;
  WAVEFORMATEX destination;
};

// Works on its own copy. An `extra` of 0 makes the record announce no bytes after the basic
// WAVEFORMATEX, although the MP3 fields are still there.
MPEGLAYER3WAVEFORMAT Changed(MPEGLAYER3WAVEFORMAT f, WORD id, WORD extra) {
  f.wID = id;
  f.wfx.cbSize = extra;
  return f;
}

class Mp3Refused : public testing::TestWithParam<RefusedCase> {};

// The handle must stay null as well, so a refused open leaves nothing to close.
TEST_P(Mp3Refused, IsNotPossible) {
  const RefusedCase& c = GetParam();
  HACMSTREAM has = nullptr;
  EXPECT_EQ(acmStreamOpen(&has, nullptr, &c.source.wfx, &c.destination, nullptr, 0, 0, 0),
            ACMERR_NOTPOSSIBLE);
  EXPECT_EQ(has, nullptr);
}

// Each row departs in one respect from mono 64 kbit/s at 44100 Hz to 16-bit mono PCM, the pair
// that the Mono44100 row above opens. The 8-bit record is consistent in itself, so its sample
// width is what gets refused.
INSTANTIATE_TEST_SUITE_P(
    Table, Mp3Refused,
    testing::Values(
        RefusedCase{"OtherRate", Mp3Format(44100, 1, 64), Pcm16(22050, 1)},
        RefusedCase{"EightBits", Mp3Format(44100, 1, 64), {WAVE_FORMAT_PCM, 1, 44100, 44100, 1, 8, 0}},
        RefusedCase{"MonoToStereo", Mp3Format(44100, 1, 64), Pcm16(44100, 2)},
        RefusedCase{"NoMpegRate", Mp3Format(44000, 1, 64), Pcm16(44000, 1)},
        RefusedCase{"ShortRecord", Changed(Mp3Format(44100, 1, 64), MPEGLAYER3_ID_MPEG, 0), Pcm16(44100, 1)},
        RefusedCase{"UnknownId", Changed(Mp3Format(44100, 1, 64), MPEGLAYER3_ID_UNKNOWN, 12),
                    Pcm16(44100, 1)},
        // A destination record without the extra bytes it would announce.
        RefusedCase{"ToMp3", Mp3Format(44100, 1, 64),
                    Changed(Mp3Format(44100, 1, 64), MPEGLAYER3_ID_MPEG, 0).wfx}),
    [](const testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

}  // namespace
