/*
 * Exercises the acm calls through their public functions alone, from opening a stream to adding
 * and removing a driver. Small builders make wave formats and sample bytes; a test opens a stream,
 * converts through ConvertOnce or by hand with a header, and compares result codes, byte counts
 * and samples. Driver tests register InvertingDriver, a plain function steered and observed
 * through file-level variables that the fixture resets. An added driver stays registered for the
 * whole process, so each of those tests must leave it removed, or leave its id in the fixture for
 * TearDown.
 */
#include "platform/acm/win_acm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/acm/acm_driver.h"
#include "platform/acm/acm_test_util.h"
#include "platform/acm/testdata/inverted_coding.h"

namespace {

// Derives the block and byte rate so the record is consistent: 44100 Hz, 16 bits and 2 channels
// give a block of 4 and 176400 bytes per second. Tests that need an inconsistent record must alter
// a field afterwards.
WAVEFORMATEX Pcm(DWORD rate, WORD bits = 16, WORD channels = 1) {
  const auto block = static_cast<WORD>(channels * bits / 8);
  return {WAVE_FORMAT_PCM, channels, rate, rate * block, block, bits, 0};
}

// The numbers besides the tag are fixed filler, with 0 bits per sample and no extra bytes, so the
// tag is what sets one coded format apart from another here.
WAVEFORMATEX Coded(WORD tag) {
  return {tag, 1, 8000, 1000, 10, 0, 0};
}

// `samples` counts frames: every channel gets the same value, so 2 channels double the bytes. The
// peak of 12000 stays well inside 16 bits, leaving room for a rate converter to overshoot without
// clipping.
std::vector<BYTE> Tone16(int samples, DWORD rate, double hz, int channels = 1) {
  std::vector<BYTE> bytes;
  for (int i = 0; i < samples; ++i) {
    const auto v =
        static_cast<std::int16_t>(std::lround(12000.0 * std::sin(2 * std::numbers::pi * hz * i / rate)));
    for (int c = 0; c < channels; ++c) {
      // Low byte first. Going through the unsigned type makes negative values split cleanly: -2
      // becomes 0xFFFE and is stored as FE FF.
      bytes.push_back(static_cast<BYTE>(static_cast<std::uint16_t>(v) & 0xFF));
      bytes.push_back(static_cast<BYTE>(static_cast<std::uint16_t>(v) >> 8));
    }
  }
  return bytes;
}

// Reverses the byte order Tone16 writes. `index` counts samples, not bytes, and is not checked: 2
// * index + 1 must lie inside the vector.
std::int16_t Sample16(const std::vector<BYTE>& bytes, std::size_t index) {
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8)));
}

using acm_test::ConvertOnce;
using acm_test::Header;
using acm_test::StreamCloser;

struct OpenCase {
  const char* name;
  WAVEFORMATEX source;
  WAVEFORMATEX destination;
  DWORD flags;
  MMRESULT expected;
};

class AcmOpen : public testing::TestWithParam<OpenCase> {};

TEST_P(AcmOpen, AnswersAsTheFormatsAllow) {
  const OpenCase& c = GetParam();
  // Starts as a non-null value so that the check below proves acmStreamOpen itself writes null,
  // both on a refusal and on a successful query.
  HACMSTREAM has = reinterpret_cast<HACMSTREAM>(1);
  EXPECT_EQ(acmStreamOpen(&has, nullptr, &c.source, &c.destination, nullptr, 0, 0, c.flags), c.expected);
  // A query can succeed without yielding a handle, so success alone does not mean there is
  // something to close.
  const bool opened = c.expected == MMSYSERR_NOERROR && !(c.flags & ACM_STREAMOPENF_QUERY);
  EXPECT_EQ(has != nullptr, opened);
  if (has) {
    EXPECT_EQ(acmStreamClose(has, 0), MMSYSERR_NOERROR);
  }
}

// One 16-bit channel needs a block of 2; a block of 3 contradicts the other fields while the rate
// and bits remain acceptable on their own.
WAVEFORMATEX BadBlock() {
  WAVEFORMATEX f = Pcm(16000);
  f.nBlockAlign = 3;
  return f;
}

// The refusing rows pair one unacceptable property with otherwise plain formats, so a failure
// points at its cause. The 24-bit format has a consistent block of 3 and is still refused. Row
// names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, AcmOpen,
    testing::Values(OpenCase{"SameFormat", Pcm(16000), Pcm(16000), 0, MMSYSERR_NOERROR},
                    OpenCase{"BitsAndRate", Pcm(16000), Pcm(8000, 8), ACM_STREAMOPENF_NONREALTIME,
                             MMSYSERR_NOERROR},
                    OpenCase{"StereoToMono", Pcm(44100, 16, 2), Pcm(22050), 0, MMSYSERR_NOERROR},
                    OpenCase{"QueryOnly", Pcm(11025, 8), Pcm(48000), ACM_STREAMOPENF_QUERY, MMSYSERR_NOERROR},
                    OpenCase{"OddRate", Pcm(7000), Pcm(8000), 0, ACMERR_NOTPOSSIBLE},
                    OpenCase{"TwentyFourBits", Pcm(16000, 24), Pcm(16000), 0, ACMERR_NOTPOSSIBLE},
                    OpenCase{"InconsistentBlock", BadBlock(), Pcm(16000), 0, ACMERR_NOTPOSSIBLE},
                    OpenCase{"CodedWithoutDriver", Pcm(16000), Coded(0x5700), 0, ACMERR_NOTPOSSIBLE},
                    OpenCase{"Async", Pcm(16000), Pcm(8000), ACM_STREAMOPENF_ASYNC, MMSYSERR_NOTSUPPORTED},
                    OpenCase{"UnknownFlag", Pcm(16000), Pcm(8000), 0x100, MMSYSERR_INVALFLAG}),
    [](const testing::TestParamInfo<OpenCase>& param) { return std::string(param.param.name); });

TEST(AcmStream, RefusesNullArgumentsAndForeignObjects) {
  const WAVEFORMATEX pcm = Pcm(16000);
  HACMSTREAM has = nullptr;
  EXPECT_EQ(acmStreamOpen(nullptr, nullptr, &pcm, &pcm, nullptr, 0, 0, 0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(acmStreamOpen(&has, nullptr, nullptr, &pcm, nullptr, 0, 0, 0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(acmStreamOpen(&has, nullptr, &pcm, nullptr, nullptr, 0, 0, 0), MMSYSERR_INVALPARAM);
  // The filter's content is irrelevant: a non-null pointer is enough to be refused.
  int filter = 0;
  EXPECT_EQ(acmStreamOpen(&has, nullptr, &pcm, &pcm, &filter, 0, 0, 0), MMSYSERR_NOTSUPPORTED);
  const auto forged = reinterpret_cast<HACMSTREAM>(0x1234);
  DWORD out = 0;
  EXPECT_EQ(acmStreamClose(forged, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(acmStreamSize(forged, 100, &out, 0), MMSYSERR_INVALHANDLE);
  // The header is null too, so this also fixes the order of checks: the handle is judged before
  // the header.
  EXPECT_EQ(acmStreamConvert(forged, nullptr, 0), MMSYSERR_INVALHANDLE);
}

// Walks one header through its whole life in order: unprepared, prepared, converted, unprepared,
// stream closed. Refused calls in between must leave the state as it was, because the later steps
// rely on it.
TEST(AcmStream, HeaderLifeIsEnforced) {
  const WAVEFORMATEX pcm = Pcm(16000);
  StreamCloser stream;
  ASSERT_EQ(acmStreamOpen(&stream.has, nullptr, &pcm, &pcm, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  std::vector<BYTE> source(64, 1), destination(64);
  ACMSTREAMHEADER header = Header(source, destination);
  EXPECT_EQ(acmStreamConvert(stream.has, &header, 0), ACMERR_UNPREPARED);
  EXPECT_EQ(acmStreamUnprepareHeader(stream.has, &header, 0), ACMERR_UNPREPARED);
  // The bad variants are copies, so `header` itself is still untouched and unprepared when the
  // valid preparation follows.
  ACMSTREAMHEADER small = header;
  small.cbStruct = 84;
  EXPECT_EQ(acmStreamPrepareHeader(stream.has, &small, 0), MMSYSERR_INVALPARAM);
  ACMSTREAMHEADER no_buffer = header;
  no_buffer.pbSrc = nullptr;
  EXPECT_EQ(acmStreamPrepareHeader(stream.has, &no_buffer, 0), MMSYSERR_INVALPARAM);

  ASSERT_EQ(acmStreamPrepareHeader(stream.has, &header, 0), MMSYSERR_NOERROR);
  EXPECT_TRUE(header.fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED);
  EXPECT_EQ(acmStreamPrepareHeader(stream.has, &header, 0), ACMERR_BUSY);
  EXPECT_EQ(acmStreamClose(stream.has, 0), ACMERR_BUSY);
  header.cbSrcLength = 128;  // longer than prepared
  EXPECT_EQ(acmStreamConvert(stream.has, &header, 0), MMSYSERR_INVALPARAM);
  header.cbSrcLength = 32;  // shorter is allowed for the conversion
  EXPECT_EQ(acmStreamConvert(stream.has, &header, 0), MMSYSERR_NOERROR);
  EXPECT_TRUE(header.fdwStatus & ACMSTREAMHEADER_STATUSF_DONE);
  EXPECT_EQ(header.cbSrcLengthUsed, 32u);
  // The length is still 32 from the conversion but 64 was prepared, so unpreparing is refused. The
  // header stays prepared, and restoring 64 lets the next call succeed.
  EXPECT_EQ(acmStreamUnprepareHeader(stream.has, &header, 0), MMSYSERR_INVALPARAM);
  header.cbSrcLength = 64;
  EXPECT_EQ(acmStreamUnprepareHeader(stream.has, &header, 0), MMSYSERR_NOERROR);
  EXPECT_FALSE(header.fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED);
  EXPECT_EQ(acmStreamClose(stream.has, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(acmStreamClose(stream.has, 0), MMSYSERR_INVALHANDLE);
  // The handle was closed by hand and is stale, so the holder must not keep it.
  stream.has = nullptr;
}

struct SizeCase {
  WAVEFORMATEX source;
  WAVEFORMATEX destination;
  DWORD input;
  DWORD flags;
  MMRESULT expected;
  DWORD output;
};

TEST(AcmStream, SizesFollowTheFormats) {
  // Only whole frames count. 1001 bytes of 16-bit mono are 500 frames, and 500 * 4 gives 2000. A
  // single byte holds no frame, hence ACMERR_NOTPOSSIBLE. For 16000 to 8000 Hz, 3200 bytes are
  // 1600 frames, exactly 800 out or 1600 bytes; the expected 1604 allows two more frames.
  const SizeCase cases[] = {
      {Pcm(16000), Pcm(16000, 8), 1000, ACM_STREAMSIZEF_SOURCE, MMSYSERR_NOERROR, 500},
      {Pcm(16000), Pcm(16000, 16, 2), 1001, ACM_STREAMSIZEF_SOURCE, MMSYSERR_NOERROR, 2000},
      {Pcm(16000), Pcm(16000, 8), 500, ACM_STREAMSIZEF_DESTINATION, MMSYSERR_NOERROR, 1000},
      {Pcm(16000), Pcm(8000), 3200, ACM_STREAMSIZEF_SOURCE, MMSYSERR_NOERROR, 1604},
      {Pcm(16000), Pcm(16000), 1, ACM_STREAMSIZEF_SOURCE, ACMERR_NOTPOSSIBLE, 0},
      {Pcm(16000), Pcm(16000), 0, ACM_STREAMSIZEF_SOURCE, MMSYSERR_INVALPARAM, 0},
      {Pcm(16000), Pcm(16000), 10, 0x2, MMSYSERR_INVALFLAG, 0},
  };
  for (const SizeCase& c : cases) {
    StreamCloser stream;
    ASSERT_EQ(acmStreamOpen(&stream.has, nullptr, &c.source, &c.destination, nullptr, 0, 0, 0),
              MMSYSERR_NOERROR);
    // Set to 0 so the refusing rows can check that no length was handed out.
    DWORD output = 0;
    EXPECT_EQ(acmStreamSize(stream.has, c.input, &output, c.flags), c.expected) << c.input;
    EXPECT_EQ(output, c.output) << c.input;
  }
  StreamCloser stream;
  const WAVEFORMATEX pcm = Pcm(16000);
  ASSERT_EQ(acmStreamOpen(&stream.has, nullptr, &pcm, &pcm, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(acmStreamSize(stream.has, 100, nullptr, 0), MMSYSERR_INVALPARAM);
}

TEST(AcmPcm, ConvertsBitsAndChannels) {
  StreamCloser to8;
  const WAVEFORMATEX stereo16 = Pcm(8000, 16, 2), mono8 = Pcm(8000, 8), mono16 = Pcm(8000);
  ASSERT_EQ(acmStreamOpen(&to8.has, nullptr, &stereo16, &mono8, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  // Frames (L, R): (32767, 32767), (-32768, -32768), (1000, -1000), (0x4000, 0x2000)
  std::vector<BYTE> out;
  // The 17th byte, 0x55, begins a frame that never completes, so it must not show up in the
  // output.
  ASSERT_EQ(ConvertOnce(to8.has,
                        {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80, 0x00, 0x80, 0xE8, 0x03, 0x18, 0xFC, 0x00, 0x40,
                         0x00, 0x20, 0x55},
                        out, 16, 0),
            MMSYSERR_NOERROR);
  // Channels are averaged, then the high byte is moved to the unsigned 8-bit range: 1000 and -1000
  // give 0, stored as 0x80; 0x4000 and 0x2000 give 0x3000, stored as 0x80 + 0x30. The extremes
  // reach 0xFF and 0x00 without wrapping.
  EXPECT_EQ(out, (std::vector<BYTE>{0xFF, 0x00, 0x80, 0x80 + 0x30}));

  StreamCloser to16;
  ASSERT_EQ(acmStreamOpen(&to16.has, nullptr, &mono8, &stereo16, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(ConvertOnce(to16.has, {0x80, 0xFF, 0x00}, out, 12, 0), MMSYSERR_NOERROR);
  // 8-bit silence is 0x80, so it becomes 0. 0xFF is 127 above it and becomes 0x7F00, 0x00 becomes
  // 0x8000, and each value is repeated for both channels.
  EXPECT_EQ(out, (std::vector<BYTE>{0, 0, 0, 0, 0x00, 0x7F, 0x00, 0x7F, 0x00, 0x80, 0x00, 0x80}));

  // A destination too small takes whole frames only, and says so.
  StreamCloser same;
  ASSERT_EQ(acmStreamOpen(&same.has, nullptr, &mono16, &mono16, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  DWORD used = 0;
  ASSERT_EQ(ConvertOnce(same.has, std::vector<BYTE>(10, 7), out, 5, 0, &used), MMSYSERR_NOERROR);
  // Five bytes of room hold two 2-byte frames. The source count stops at 4 as well, so a caller
  // can offer the remaining 6 bytes again.
  EXPECT_EQ(out.size(), 4u);
  EXPECT_EQ(used, 4u);
}

// `skip` samples are left out at both ends, where a converter lacks neighbours on one side. `rate`
// is that of the converted samples, not of the source.
double SineError(const std::vector<BYTE>& pcm, DWORD rate, double hz, std::size_t skip) {
  // Best delay of a whole output sample aside, the converted tone stays on
  // the ideal sine; answers the rms error relative to the tone's rms.
  double best = 1e9;
  for (int delay = -2; delay <= 2; ++delay) {
    double error = 0, power = 0;
    // Adding `skip` on the left avoids an unsigned underflow that subtracting it from a short
    // buffer's length would cause.
    for (std::size_t i = skip; i + skip < pcm.size() / 2; ++i) {
      const double ideal =
          12000.0 * std::sin(2 * std::numbers::pi * hz * (static_cast<double>(i) + delay) / rate);
      const double d = Sample16(pcm, i) - ideal;
      error += d * d;
      power += ideal * ideal;
    }
    // With no samples left to compare, 0 / 0 is NaN, std::min keeps `best`, and the answer stays
    // at 1e9, so output that is too short fails the caller's limit instead of passing.
    best = std::min(best, std::sqrt(error / power));
  }
  return best;
}

struct RateCase {
  DWORD from;
  DWORD to;
};

class AcmRate : public testing::TestWithParam<RateCase> {};

TEST_P(AcmRate, KeepsAToneAndCarriesFramesAcrossCalls) {
  const auto [from, to] = GetParam();
  const WAVEFORMATEX source = Pcm(from), destination = Pcm(to);
  // The division is whole: 11025 Hz gives 1102 frames, slightly under 100 ms.
  const auto tone = Tone16(static_cast<int>(from / 10), from, 440.0);  // 100 ms

  StreamCloser whole;
  ASSERT_EQ(acmStreamOpen(&whole.has, nullptr, &source, &destination, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  DWORD room = 0;
  // The conversion gets exactly the room acmStreamSize answers, so too small an estimate would
  // show up as missing frames below.
  ASSERT_EQ(acmStreamSize(whole.has, static_cast<DWORD>(tone.size()), &room, 0), MMSYSERR_NOERROR);
  std::vector<BYTE> one_piece;
  ASSERT_EQ(ConvertOnce(whole.has, tone, one_piece, room, ACM_STREAMCONVERTF_END), MMSYSERR_NOERROR);
  // The exact count need not be whole: 1600 frames from 16000 to 11025 Hz make 1102.5, so a
  // difference of up to one frame is accepted.
  EXPECT_NEAR(static_cast<double>(one_piece.size() / 2), static_cast<double>(tone.size() / 2) * to / from,
              1.0);
  EXPECT_LT(SineError(one_piece, to, 440.0, 4), 0.02);

  // The same input in odd pieces, each ending mid-frame, gives the same output.
  StreamCloser pieces;
  ASSERT_EQ(acmStreamOpen(&pieces.has, nullptr, &source, &destination, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  std::vector<BYTE> joined;
  std::size_t offset = 0;
  while (offset < tone.size()) {
    // 333 bytes are 166 frames and one byte. The call takes 332, so the odd byte is offered again
    // at the start of the next piece.
    const std::size_t length = std::min<std::size_t>(333, tone.size() - offset);
    std::vector<BYTE> piece(tone.begin() + static_cast<long>(offset),
                            tone.begin() + static_cast<long>(offset + length));
    // Only the final piece carries the END flag; giving it earlier would mark the input as
    // finished in the middle of the tone.
    const bool last = offset + length == tone.size();
    std::vector<BYTE> out;
    DWORD used = 0;
    ASSERT_EQ(ConvertOnce(pieces.has, piece, out, 4096, last ? ACM_STREAMCONVERTF_END : 0, &used),
              MMSYSERR_NOERROR);
    EXPECT_EQ(used, length / 2 * 2);
    joined.insert(joined.end(), out.begin(), out.end());
    // Moves on by what was really taken. Should a call take nothing, the whole piece is skipped so
    // that the loop still ends and the comparison below reports the failure.
    offset += used == 0 ? length : used;
  }
  EXPECT_EQ(joined, one_piece);
}

INSTANTIATE_TEST_SUITE_P(Rates, AcmRate,
                         testing::Values(RateCase{16000, 8000}, RateCase{8000, 16000}, RateCase{16000, 11025},
                                         RateCase{11025, 44100}),
                         [](const testing::TestParamInfo<RateCase>& row) {
                           return "From" + std::to_string(row.param.from) + "To" +
                                  std::to_string(row.param.to);
                         });

TEST(AcmSuggest, PcmSuggestsPcmWithinTheFixedFields) {
  const WAVEFORMATEX source = Pcm(22050, 16, 2);
  WAVEFORMATEX answer{};
  ASSERT_EQ(acmFormatSuggest(nullptr, &source, &answer, sizeof answer, 0), MMSYSERR_NOERROR);
  // A byte comparison works because the record has no padding: its 18 bytes plus 12 extra make the
  // 30 asserted for MPEGLAYER3WAVEFORMAT.
  EXPECT_EQ(std::memcmp(&answer, &source, sizeof answer), 0);

  // The answer record is also input. Rate and channels are fixed by the flags and kept; the 8 bits
  // are not, so the source's 16 replace them, and block and byte rate must be recomputed to match.
  answer = Pcm(8000, 8, 1);
  ASSERT_EQ(acmFormatSuggest(nullptr, &source, &answer, sizeof answer,
                             ACM_FORMATSUGGESTF_NSAMPLESPERSEC | ACM_FORMATSUGGESTF_NCHANNELS),
            MMSYSERR_NOERROR);
  const WAVEFORMATEX expected = Pcm(8000, 16, 1);
  EXPECT_EQ(std::memcmp(&answer, &expected, sizeof answer), 0);

  answer.wFormatTag = 0x0031;
  EXPECT_EQ(acmFormatSuggest(nullptr, &source, &answer, sizeof answer, ACM_FORMATSUGGESTF_WFORMATTAG),
            ACMERR_NOTPOSSIBLE);
  const WAVEFORMATEX coded = Coded(0x0031);
  EXPECT_EQ(acmFormatSuggest(nullptr, &coded, &answer, sizeof answer, 0), ACMERR_NOTPOSSIBLE);
  // 16 bytes cannot hold the 18-byte record, so the call must refuse rather than write past the
  // given size.
  EXPECT_EQ(acmFormatSuggest(nullptr, &source, &answer, 16, 0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(acmFormatSuggest(nullptr, nullptr, &answer, sizeof answer, 0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(acmFormatSuggest(nullptr, &source, &answer, sizeof answer, 1), MMSYSERR_INVALFLAG);
}

// A driver that turns PCM into a made-up coding of inverted bytes and back.
constexpr WORD kInvertedTag = 0x7777;
// Messages in order of arrival, including those the driver refuses. The state lives at file level
// because the driver is a plain function pointer and cannot carry captures.
std::vector<UINT> g_messages;
// Returned for DRV_OPEN; 0 makes the driver refuse to be added.
LRESULT g_open_answer = 1;
bool g_claims_too_much = false;
// Makes the driver try to remove itself from inside its own stream-open message, with the result
// kept in g_remove_answer.
bool g_remove_during_open = false;
MMRESULT g_remove_answer = MMSYSERR_NOERROR;

LRESULT InvertingDriver(DWORD_PTR, HACMDRIVERID id, UINT message, LPARAM first, LPARAM second) {
  g_messages.push_back(message);
  switch (message) {
    case DRV_OPEN:
      return g_open_answer;
    case ACMDM_FORMATTAG_DETAILS:
      // 200 is larger than the manager's own format records, so the metric changes visibly once
      // this driver is added.
      reinterpret_cast<ACMFORMATTAGDETAILSA*>(first)->cbFormatSize = 200;
      return MMSYSERR_NOERROR;
    case ACMDM_STREAM_OPEN: {
      // Calls back into the manager while it is still waiting for this driver's answer, so the
      // manager must cope with re-entry here.
      if (g_remove_during_open) g_remove_answer = acmDriverRemove(id, 0);
      return acm_test::InvertedConverts(*reinterpret_cast<ACMDRVSTREAMINSTANCE*>(first), kInvertedTag)
                 ? MMSYSERR_NOERROR
                 : ACMERR_NOTPOSSIBLE;
    }
    // Opening passes the stream instance in the first parameter; for sizing and converting, the
    // record to work on is in the second.
    case ACMDM_STREAM_SIZE:
      acm_test::InvertedSize(*reinterpret_cast<ACMDRVSTREAMSIZE*>(second));
      return MMSYSERR_NOERROR;
    case ACMDM_STREAM_CONVERT: {
      auto* header = reinterpret_cast<ACMDRVSTREAMHEADER*>(second);
      acm_test::InvertedConvert(*header);
      // Overstates the input by one byte after a correct conversion, while still answering
      // success, so only the manager's own check can notice.
      if (g_claims_too_much) header->cbSrcLengthUsed = header->cbSrcLength + 1;
      return MMSYSERR_NOERROR;
    }
    case ACMDM_STREAM_CLOSE:
    case DRV_LOAD:
    case DRV_ENABLE:
    case DRV_CLOSE:
    case DRV_DISABLE:
    case DRV_FREE:
      return MMSYSERR_NOERROR;
    default:
      return MMSYSERR_NOTSUPPORTED;
  }
}

class AcmDriver : public testing::Test {
 protected:
  void SetUp() override {
    g_messages.clear();
    g_open_answer = 1;
    g_claims_too_much = false;
    g_remove_during_open = false;
  }
  // Locals of the test body, stream holders included, are destroyed before this runs. A test that
  // removes the driver itself sets id_ to null so that it is not removed twice.
  void TearDown() override {
    if (id_) acmDriverRemove(id_, 0);
  }
  MMRESULT Add() {
    return acmDriverAddA(&id_, nullptr, reinterpret_cast<LPARAM>(&InvertingDriver), 0,
                         ACM_DRIVERADDF_FUNCTION);
  }
  HACMDRIVERID id_ = nullptr;
};

TEST_F(AcmDriver, AddedDriverConvertsWhatThePcmConverterCannot) {
  const WAVEFORMATEX pcm = Pcm(8000), coded = Coded(kInvertedTag);
  HACMSTREAM has = nullptr;
  // Establishes that nothing else takes this pair, so the later success must come from the added
  // driver.
  ASSERT_EQ(acmStreamOpen(&has, nullptr, &pcm, &coded, nullptr, 0, 0, 0), ACMERR_NOTPOSSIBLE);
  DWORD largest = 0;
  ASSERT_EQ(acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &largest), MMSYSERR_NOERROR);
  EXPECT_GE(largest, sizeof(MPEGLAYER3WAVEFORMAT));  // the manager's own formats
  EXPECT_LT(largest, 200u);

  ASSERT_EQ(Add(), MMSYSERR_NOERROR);
  ASSERT_EQ(acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &largest), MMSYSERR_NOERROR);
  EXPECT_EQ(largest, 200u);
  StreamCloser stream;
  ASSERT_EQ(acmStreamOpen(&stream.has, nullptr, &pcm, &coded, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  std::vector<BYTE> out;
  ASSERT_EQ(ConvertOnce(stream.has, {1, 2, 3}, out, 8, 0), MMSYSERR_NOERROR);
  // Each byte is its complement, 1 becoming 0xFE, which shows the data really passed through the
  // driver.
  EXPECT_EQ(out, (std::vector<BYTE>{0xFE, 0xFD, 0xFC}));
  // The refused removal must leave the driver registered and the id valid, since the same id is
  // removed successfully after the stream is closed.
  EXPECT_EQ(acmDriverRemove(id_, 0), ACMERR_BUSY);
  ASSERT_EQ(acmStreamClose(stream.has, 0), MMSYSERR_NOERROR);
  stream.has = nullptr;
  ASSERT_EQ(acmDriverRemove(id_, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(acmDriverRemove(id_, 0), MMSYSERR_INVALHANDLE);
  id_ = nullptr;
  EXPECT_EQ(g_messages.front(), DRV_LOAD);
  EXPECT_EQ(g_messages.back(), DRV_FREE);
}

TEST_F(AcmDriver, DriverClaimingMoreThanItWasGivenIsAnError) {
  ASSERT_EQ(Add(), MMSYSERR_NOERROR);
  g_claims_too_much = true;
  const WAVEFORMATEX pcm = Pcm(8000), coded = Coded(kInvertedTag);
  StreamCloser stream;
  ASSERT_EQ(acmStreamOpen(&stream.has, nullptr, &coded, &pcm, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  std::vector<BYTE> out;
  // The driver claims 4 of 3 bytes and reports success; the manager must turn that into an error
  // and hand out no output.
  EXPECT_EQ(ConvertOnce(stream.has, {1, 2, 3}, out, 8, 0), MMSYSERR_ERROR);
  EXPECT_TRUE(out.empty());
}

// A stream being opened holds its driver: the driver cannot go away under it.
TEST_F(AcmDriver, DriverCannotBeRemovedWhileAStreamOpensOnIt) {
  ASSERT_EQ(Add(), MMSYSERR_NOERROR);
  g_remove_during_open = true;
  const WAVEFORMATEX pcm = Pcm(8000), coded = Coded(kInvertedTag);
  StreamCloser stream;
  ASSERT_EQ(acmStreamOpen(&stream.has, nullptr, &pcm, &coded, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(g_remove_answer, ACMERR_BUSY);
  // Reset so that the second ACMERR_BUSY can only come from the query, which also asks the driver
  // although no stream results.
  g_remove_answer = MMSYSERR_NOERROR;
  EXPECT_EQ(acmStreamOpen(nullptr, nullptr, &pcm, &coded, nullptr, 0, 0, ACM_STREAMOPENF_QUERY),
            MMSYSERR_NOERROR);
  EXPECT_EQ(g_remove_answer, ACMERR_BUSY);
}

TEST_F(AcmDriver, RefusedOpenOrBadArgumentsAddNothing) {
  DWORD installed = 99;
  // The count before is kept for comparison because drivers installed on the machine are counted
  // too, so it need not be 0.
  ASSERT_EQ(acmMetrics(nullptr, ACM_METRIC_COUNT_DRIVERS, &installed), MMSYSERR_NOERROR);
  g_open_answer = 0;
  EXPECT_EQ(Add(), MMSYSERR_ERROR);
  // A refused driver must not leave an id behind, or TearDown would try to remove it.
  EXPECT_EQ(id_, nullptr);
  EXPECT_EQ(
      acmDriverAddA(nullptr, nullptr, reinterpret_cast<LPARAM>(&InvertingDriver), 0, ACM_DRIVERADDF_FUNCTION),
      MMSYSERR_INVALPARAM);
  EXPECT_EQ(acmDriverAddA(&id_, nullptr, 0, 0, ACM_DRIVERADDF_FUNCTION), MMSYSERR_INVALPARAM);
  // The procedure is valid here, so the refusal is due to the kind of addition alone.
  EXPECT_EQ(acmDriverAddA(&id_, nullptr, reinterpret_cast<LPARAM>(&InvertingDriver), 0, ACM_DRIVERADDF_NAME),
            MMSYSERR_NOTSUPPORTED);
  DWORD count = 99;
  ASSERT_EQ(acmMetrics(nullptr, ACM_METRIC_COUNT_DRIVERS, &count), MMSYSERR_NOERROR);
  EXPECT_EQ(count, installed);
  EXPECT_EQ(acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, nullptr), MMSYSERR_INVALPARAM);
  EXPECT_EQ(acmMetrics(nullptr, 2, &count), MMSYSERR_NOTSUPPORTED);
}

}  // namespace
