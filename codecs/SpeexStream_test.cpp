/*
 * Checks the Speex conversion stream at two levels: through the SpeexDriver functions on a stream
 * handle and through the Acm functions of the layer above them. Most conversions are judged
 * against oracles, helpers that call libspeex directly and whose output the stream must match
 * sample for sample or byte for byte. The Stream helper opens a handle, runs each conversion with
 * a header of its own and closes the handle at the end, so codec state carries over from call to
 * call within one Stream. Both sides therefore have to start from a fresh state and see the same
 * blocks in the same order.
 */
#include "codecs/SpeexStream.h"

#include <gtest/gtest.h>
#include <speex/speex.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "codecs/QlAcmDriver.h"
#include "codecs/QlSpeexDriver.h"
#include "codecs/codec_test_util.h"
#include "platform/system/win_module.h"

namespace {

using Bytes = std::vector<BYTE>;

// The block and byte rate are derived from the rate and width, so a record for another rate or
// width stays consistent: 16000 Hz at 16 bits gives block 2 and 32000 bytes per second, at 8 bits
// block 1 and 16000.
WAVEFORMATEX Pcm(DWORD rate = 16000, WORD bits = 16) {
  const auto block = static_cast<WORD>(bits / 8);
  return {WAVE_FORMAT_PCM, 1, rate, rate * block, block, bits, 0};
}

// The byte rate follows from the block: 40 ms blocks come 25 to the second, and 25 * 139 = 3475.
WAVEFORMATEX Speex() {
  return {WAVE_FORMAT_ORVANE_SPEEX, 1, 16000, 3475, 139, 16, 0};
}

// Two sines, at 440 and 1250 Hz, whose sum stays within 9000 either way, so the cast to 16 bits
// cannot overflow. The same count gives the same samples, which lets a test build its input and
// its reference separately.
std::vector<std::int16_t> Tone(int samples) {
  std::vector<std::int16_t> tone(static_cast<std::size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    const double t = i / 16000.0;
    tone[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(
        6000 * std::sin(2 * std::numbers::pi * 440 * t) + 3000 * std::sin(2 * std::numbers::pi * 1250 * t)));
  }
  return tone;
}

Bytes ToBytes(const std::vector<std::int16_t>& samples) {
  Bytes bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

// The inverse of ToBytes; an odd last byte is dropped by the division.
std::vector<std::int16_t> ToSamples(const Bytes& bytes) {
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// libspeex called directly, as the stream is meant to call it.
Bytes OracleEncode(const std::vector<std::int16_t>& pcm) {
  // One encoder state serves the whole input, because each frame is predicted from those before
  // it. The three settings have to equal those of the stream, or the bytes differ; at quality 8 a
  // wideband frame takes 556 bits, so two frames fill 1112 bits, exactly 139 bytes.
  void* state = speex_encoder_init(&speex_wb_mode);
  int quality = 8, complexity = 3, vad = 0;
  speex_encoder_ctl(state, SPEEX_SET_QUALITY, &quality);
  speex_encoder_ctl(state, SPEEX_SET_COMPLEXITY, &complexity);
  speex_encoder_ctl(state, SPEEX_SET_VAD, &vad);
  SpeexBits bits;
  speex_bits_init(&bits);
  Bytes out;
  float frame[320];
  // The condition admits whole blocks only: 1000 samples give one block, and the last 360 are left
  // out just as the stream leaves them.
  for (std::size_t block = 0; (block + 1) * 640 <= pcm.size(); ++block) {
    // Without the reset the bits of earlier blocks would still be in the buffer and be written out
    // again with this one.
    speex_bits_reset(&bits);
    for (std::size_t f = 0; f < 2; ++f) {
      // libspeex takes floats in the 16-bit range, not scaled to one. The frame is filled anew
      // each time since speex_encode may overwrite its input.
      for (std::size_t i = 0; i < 320; ++i) frame[i] = pcm[block * 640 + f * 320 + i];
      speex_encode(state, frame, &bits);
    }
    // Pads to a whole byte. With 1112 bits the block already ends on one, so nothing is added here
    // and the block stays at 139 bytes.
    speex_bits_insert_terminator(&bits);
    char coded[200];
    const int n = speex_bits_write(&bits, coded, sizeof coded);
    out.insert(out.end(), coded, coded + n);
  }
  speex_bits_destroy(&bits);
  speex_encoder_destroy(state);
  return out;
}

// The counterpart of OracleEncode for undamaged input. A frame that libspeex refuses ends its
// block and leaves the output shorter, so damaged input is compared with OracleDecodeLosing
// instead.
std::vector<std::int16_t> OracleDecode(const Bytes& coded) {
  void* state = speex_decoder_init(&speex_wb_mode);
  SpeexBits bits;
  speex_bits_init(&bits);
  std::vector<std::int16_t> out;
  std::int16_t frame[320];
  for (std::size_t at = 0; at + 139 <= coded.size(); at += 139) {
    // Reading a block in replaces what the bit buffer held and puts the position back to the
    // start, so no reset is needed between blocks.
    speex_bits_read_from(&bits, reinterpret_cast<const char*>(coded.data() + at), 139);
    for (int f = 0; f < 2; ++f) {
      if (speex_decode_int(state, &bits, frame) != 0) break;
      out.insert(out.end(), frame, frame + 320);
    }
  }
  speex_bits_destroy(&bits);
  speex_decoder_destroy(state);
  return out;
}

// A stream of the driver unit that closes itself.
struct Stream {
  HACMSTREAM has = nullptr;
  Stream(const WAVEFORMATEX& source, const WAVEFORMATEX& destination) {
    // EXPECT rather than ASSERT, since a fatal assertion returns from its function and cannot be
    // used in a constructor. After a failed open the handle may be null, which the destructor
    // checks before closing.
    EXPECT_EQ(SpeexDriverStreamOpen(&has, &source, &destination), MMSYSERR_NOERROR);
  }
  ~Stream() {
    if (has) SpeexDriverStreamClose(has);
  }
  // One conversion of `source` into `room` bytes; the output is cut to size.
  MMRESULT Convert(const Bytes& source, DWORD room, Bytes& out, DWORD& used, DWORD flags = 0) {
    // The header wants a writable source pointer, so the conversion gets a copy and the caller's
    // bytes stay as they were.
    Bytes in = source;
    out.assign(room, 0);
    ACMSTREAMHEADER header{};
    header.cbStruct = sizeof header;
    header.pbSrc = in.data();
    header.cbSrcLength = static_cast<DWORD>(in.size());
    header.pbDst = out.data();
    header.cbDstLength = room;
    // The header lives for this one call: it is prepared, converted and unprepared in that order,
    // and the unprepare also runs when the conversion is refused. The used lengths are read last,
    // the source length going to `used` and the destination length cutting `out`.
    EXPECT_EQ(SpeexDriverStreamPrepareHeader(has, &header), MMSYSERR_NOERROR);
    const MMRESULT result = SpeexDriverStreamConvert(has, &header, flags);
    EXPECT_EQ(SpeexDriverStreamUnprepareHeader(has, &header), MMSYSERR_NOERROR);
    out.resize(header.cbDstLengthUsed);
    used = header.cbSrcLengthUsed;
    return result;
  }
};

// `encoder` picks the direction of the stream; `flags` says whether `input` counts source or
// destination bytes, and `output` is then the answer for the other side.
struct SizeCase {
  bool encoder;
  DWORD input;
  DWORD flags;
  DWORD output;
};

// Part blocks round up: 1281 PCM bytes count as two blocks, hence 278 coded bytes. In the last row
// 4294967295 / 1280 rounds up to 3355444 blocks, and times 139 that still fits 32 bits.
TEST(SpeexStream, SizesCountWhole40MsBlocks) {
  const SizeCase cases[] = {
      {true, 1281, ACM_STREAMSIZEF_SOURCE, 278},
      {true, 1280, ACM_STREAMSIZEF_SOURCE, 139},
      {true, 0, ACM_STREAMSIZEF_SOURCE, 0},
      {true, 139, ACM_STREAMSIZEF_DESTINATION, 1280},
      {true, 140, ACM_STREAMSIZEF_DESTINATION, 2560},
      {false, 139, ACM_STREAMSIZEF_SOURCE, 1280},
      {false, 1, ACM_STREAMSIZEF_SOURCE, 1280},
      {false, 1281, ACM_STREAMSIZEF_DESTINATION, 278},
      {false, 0xFFFFFFFF, ACM_STREAMSIZEF_DESTINATION, 3355444u * 139},
  };
  for (const SizeCase& c : cases) {
    Stream stream(c.encoder ? Pcm() : Speex(), c.encoder ? Speex() : Pcm());
    // Preset to a value that no row expects, so that the answer 0 for an input of 0 has to be
    // written by the call.
    DWORD output = 12345;
    ASSERT_EQ(SpeexDriverStreamSize(stream.has, c.input, &output, c.flags), MMSYSERR_NOERROR) << c.input;
    EXPECT_EQ(output, c.output) << c.input;
  }
  // An answer that does not fit 32 bits is refused, not wrapped.
  Stream decoder(Speex(), Pcm());
  // 4294967295 bytes round up to 30899046 blocks of 139, and at 1280 bytes each the answer is near
  // 39.5 thousand million, about nine times what a DWORD holds.
  DWORD output = 0;
  EXPECT_EQ(SpeexDriverStreamSize(decoder.has, 0xFFFFFFFF, &output, ACM_STREAMSIZEF_SOURCE),
            ACMERR_NOTPOSSIBLE);
  EXPECT_EQ(SpeexDriverStreamSize(decoder.has, 139, nullptr, 0), MMSYSERR_INVALPARAM);
}

TEST(SpeexStream, EncodesWholeBlocksAsLibspeexDoes) {
  const auto tone = Tone(1000);  // 2000 bytes: one block and a rest
  Stream encoder(Pcm(), Speex());
  Bytes coded;
  DWORD used = 0;
  ASSERT_EQ(encoder.Convert(ToBytes(tone), 4000, coded, used), MMSYSERR_NOERROR);
  // Of the 2000 bytes one block of 1280 is taken; the other 720 are left for the caller to hand in
  // again, as the stream keeps no rest of its own.
  EXPECT_EQ(used, 1280u);
  EXPECT_EQ(coded, OracleEncode(tone));
  EXPECT_EQ(coded.size(), 139u);
  // Without room for a whole coded block nothing is taken.
  ASSERT_EQ(encoder.Convert(ToBytes(tone), 138, coded, used), MMSYSERR_NOERROR);
  EXPECT_EQ(used, 0u);
  EXPECT_TRUE(coded.empty());
}

// Room decides by the frame here, not by the block: 640 bytes hold one of the two frames in the
// 139 bytes.
TEST(SpeexStream, DecodesFramesIntoTheRoomThereIs) {
  const Bytes coded = OracleEncode(Tone(640));
  ASSERT_EQ(coded.size(), 139u);
  Stream decoder(Speex(), Pcm());
  Bytes pcm;
  DWORD used = 0;
  ASSERT_EQ(decoder.Convert(coded, 640, pcm, used), MMSYSERR_NOERROR);
  EXPECT_EQ(pcm.size(), 640u);
  // One frame is 556 bits or 69.5 bytes, and the used length is rounded up to 70.
  EXPECT_EQ(used, 70u);
  // A second stream is opened because the first has already decoded a frame, and its changed state
  // would alter what follows.
  Stream whole(Speex(), Pcm());
  ASSERT_EQ(whole.Convert(coded, 4000, pcm, used), MMSYSERR_NOERROR);
  EXPECT_EQ(pcm.size(), 1280u);
  EXPECT_EQ(used, 139u);
}

// Signal to noise ratio in dB at the delay that fits best. Sample i of the reference is set
// against sample i + lag of the decoded signal, for lags of 0 to 599 samples; the first 1600
// samples (0.1 s) are skipped.
double SnrDb(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& decoded) {
  // The codec delays the signal; compare at the best lag, past the start-up.
  double best = -1e9;
  for (std::size_t lag = 0; lag < 600; ++lag) {
    double signal = 0, noise = 0;
    for (std::size_t i = 1600; i + lag < decoded.size() && i < reference.size(); ++i) {
      const double d = decoded[i + lag] - reference[i];
      signal += static_cast<double>(reference[i]) * reference[i];
      noise += d * d;
    }
    // Guards the division. When no samples overlap, both sums are zero and the result stays at
    // -1e9, which fails a lower bound.
    if (noise > 0) best = std::max(best, 10 * std::log10(signal / noise));
  }
  return best;
}

TEST(SpeexStream, RoundTripInPiecesMatchesLibspeexAndKeepsTheTone) {
  const auto tone = Tone(8000);  // 0.5 s: 12 blocks and a rest
  const Bytes pcm = ToBytes(tone);
  Stream encoder(Pcm(), Speex());
  Bytes coded;
  // Pieces of three blocks and a bit: the rest is handed in again.
  for (std::size_t at = 0; at < pcm.size();) {
    // A piece is at most 3917 bytes, of which three blocks (3840) are taken and 77 are offered
    // again. Four pieces reach byte 15360, and the last 640 bytes make no block.
    const std::size_t length = std::min<std::size_t>(3 * 1280 + 77, pcm.size() - at);
    Bytes out;
    DWORD used = 0;
    ASSERT_EQ(encoder.Convert(
                  Bytes(pcm.begin() + static_cast<long>(at), pcm.begin() + static_cast<long>(at + length)),
                  1000, out, used),
              MMSYSERR_NOERROR);
    coded.insert(coded.end(), out.begin(), out.end());
    // Ends the loop on that rest: with nothing used, `at` would not move and the same bytes would
    // be offered for ever.
    if (used == 0) break;
    at += used;
  }
  // Equality with the oracle, which codes the input in one run, shows that the cuts between calls
  // leave no trace in the codec state.
  ASSERT_EQ(coded, OracleEncode(tone));

  Stream decoder(Speex(), Pcm());
  Bytes decoded;
  for (std::size_t at = 0; at + 139 <= coded.size(); at += 2 * 139) {
    // Two blocks at a time, cut down to whole blocks at the end, so each call must use all it is
    // given. The room of 5120 bytes is twice what two blocks decode to.
    const std::size_t length = std::min<std::size_t>(2 * 139, coded.size() - at) / 139 * 139;
    Bytes out;
    DWORD used = 0;
    ASSERT_EQ(decoder.Convert(Bytes(coded.begin() + static_cast<long>(at),
                                    coded.begin() + static_cast<long>(at + length)),
                              4 * 1280, out, used),
              MMSYSERR_NOERROR);
    EXPECT_EQ(used, length);
    decoded.insert(decoded.end(), out.begin(), out.end());
  }
  const auto samples = ToSamples(decoded);
  ASSERT_EQ(samples, OracleDecode(coded));
  EXPECT_EQ(samples.size(), tone.size() / 640 * 640);  // the rest of a block is not coded
  EXPECT_GT(SnrDb(tone, samples), 12.0);               // about 18 dB at quality 8
}

// Feeds pseudo-random blocks of 1 to 344 bytes, below and above the size of one block. The
// contents are not predictable, so only the limits are checked: success, no more bytes used than
// given, and output in whole frames of 640 bytes.
TEST(SpeexStream, HostileFramesNeverClaimMoreThanGiven) {
  std::uint32_t seed = 12345;
  for (int round = 0; round < 50; ++round) {
    Bytes junk(static_cast<std::size_t>(1 + round * 7));
    for (auto& b : junk) {
      // The seed is fixed and runs on through all rounds, so every run gets the same bytes. The
      // top byte is taken because the low bits of such a generator repeat after short periods.
      seed = seed * 1664525u + 1013904223u;
      b = static_cast<BYTE>(seed >> 24);
    }
    Stream decoder(Speex(), Pcm());
    Bytes pcm;
    DWORD used = 0;
    ASSERT_EQ(decoder.Convert(junk, 8 * 640, pcm, used), MMSYSERR_NOERROR);
    EXPECT_LE(used, junk.size());
    EXPECT_EQ(pcm.size() % 640, 0u);
  }
}

struct OpenCase {
  const char* name;
  WAVEFORMATEX source;
  WAVEFORMATEX destination;
  MMRESULT expected;
};

class SpeexOpen : public testing::TestWithParam<OpenCase> {};

// Doubles the block and the byte rate along with the channels, so the record stays consistent and
// the channel count alone is the ground for refusal.
WAVEFORMATEX Stereo(WAVEFORMATEX format) {
  format.nChannels = 2;
  format.nBlockAlign = static_cast<WORD>(2 * format.nBlockAlign);
  format.nAvgBytesPerSec *= 2;
  return format;
}

TEST_P(SpeexOpen, TakesTheTagsWithSixteenKilohertzMonoPcm) {
  const OpenCase& c = GetParam();
  // Starts as a non-null value that is no real handle: the check below then proves that a refused
  // open sets the handle to null and does not just leave it alone.
  HACMSTREAM has = reinterpret_cast<HACMSTREAM>(8);
  EXPECT_EQ(SpeexDriverStreamOpen(&has, &c.source, &c.destination), c.expected);
  EXPECT_EQ(has != nullptr, c.expected == MMSYSERR_NOERROR);
  if (has) {
    EXPECT_EQ(SpeexDriverStreamClose(has), MMSYSERR_NOERROR);
  }
}

// The order of the two tags chooses the direction. The refused rows with a proper pair of tags
// each change one property of the PCM side; the others pair tags the stream does not convert
// between. The names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Table, SpeexOpen,
    testing::Values(OpenCase{"Encoder", Pcm(), Speex(), MMSYSERR_NOERROR},
                    OpenCase{"EncoderAt8000", Pcm(8000), Speex(), ACMERR_NOTPOSSIBLE},
                    OpenCase{"EightBitEncoder", Pcm(16000, 8), Speex(), ACMERR_NOTPOSSIBLE},
                    OpenCase{"StereoEncoder", Stereo(Pcm()), Speex(), ACMERR_NOTPOSSIBLE},
                    OpenCase{"Decoder", Speex(), Pcm(), MMSYSERR_NOERROR},
                    OpenCase{"DecoderTo8000", Speex(), Pcm(8000), ACMERR_NOTPOSSIBLE},
                    OpenCase{"DecoderTo8Bits", Speex(), Pcm(16000, 8), ACMERR_NOTPOSSIBLE},
                    OpenCase{"PcmToPcm", Pcm(), Pcm(), ACMERR_NOTPOSSIBLE},
                    OpenCase{"SpeexToSpeex", Speex(), Speex(), ACMERR_NOTPOSSIBLE},
                    OpenCase{"GsmToPcm", WAVEFORMATEX{0x31, 1, 8000, 1625, 65, 0, 2}, Pcm(),
                             ACMERR_NOTPOSSIBLE}),
    [](const testing::TestParamInfo<OpenCase>& param) { return std::string(param.param.name); });

TEST(SpeexStream, RefusesBadHandlesHeadersAndRestarts) {
  const WAVEFORMATEX pcm = Pcm(), speex = Speex();
  HACMSTREAM has = nullptr;
  EXPECT_EQ(SpeexDriverStreamOpen(nullptr, &pcm, &speex), MMSYSERR_INVALPARAM);
  EXPECT_EQ(SpeexDriverStreamOpen(&has, &pcm, nullptr), MMSYSERR_INVALPARAM);
  EXPECT_EQ(SpeexDriverStreamOpen(&has, nullptr, &speex), MMSYSERR_INVALPARAM);
  EXPECT_EQ(has, nullptr);

  Stream stream(pcm, speex);
  Bytes in(1280), out(139);
  ACMSTREAMHEADER header{};
  header.cbStruct = sizeof header;
  header.pbSrc = in.data();
  header.cbSrcLength = 1280;
  header.pbDst = out.data();
  header.cbDstLength = 139;
  // The order of the calls matters: the header is complete but not yet prepared, so these two can
  // only fail for that reason. After it is prepared, the start flag and then the null buffer are
  // the sole grounds left.
  EXPECT_EQ(SpeexDriverStreamConvert(stream.has, &header, 0), ACMERR_UNPREPARED);
  EXPECT_EQ(SpeexDriverStreamUnprepareHeader(stream.has, &header), ACMERR_UNPREPARED);
  EXPECT_EQ(SpeexDriverStreamConvert(stream.has, nullptr, 0), MMSYSERR_INVALPARAM);
  ASSERT_EQ(SpeexDriverStreamPrepareHeader(stream.has, &header), MMSYSERR_NOERROR);
  EXPECT_EQ(SpeexDriverStreamConvert(stream.has, &header, ACM_STREAMCONVERTF_START), ACMERR_NOTPOSSIBLE);
  header.pbSrc = nullptr;
  EXPECT_EQ(SpeexDriverStreamConvert(stream.has, &header, 0), MMSYSERR_INVALPARAM);

  // A closed or forged handle is refused, not followed.
  HACMSTREAM closed = nullptr;
  ASSERT_EQ(SpeexDriverStreamOpen(&closed, &pcm, &speex), MMSYSERR_NOERROR);
  ASSERT_EQ(SpeexDriverStreamClose(closed), MMSYSERR_NOERROR);
  DWORD size = 0;
  EXPECT_EQ(SpeexDriverStreamClose(closed), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(SpeexDriverStreamSize(closed, 1280, &size, 0), MMSYSERR_INVALHANDLE);
  // The address of the header is readable memory but no stream. The header's source pointer is
  // still null, so the expected code also shows that the handle is checked ahead of the buffers.
  EXPECT_EQ(SpeexDriverStreamConvert(reinterpret_cast<HACMSTREAM>(&header), &header, 0),
            MMSYSERR_INVALHANDLE);
  EXPECT_EQ(SpeexDriverStreamClose(nullptr), MMSYSERR_INVALHANDLE);
}

// `size` is the destination size told to the call, not the real one, which is a full record in
// each case. `answer` counts only when success is expected.
struct SuggestCase {
  const char* name;
  WAVEFORMATEX source;
  DWORD size;
  MMRESULT expected;
  WAVEFORMATEX answer;
};

class SpeexSuggest : public testing::TestWithParam<SuggestCase> {};

TEST_P(SpeexSuggest, AnswersValidSourcesOnly) {
  const SuggestCase& c = GetParam();
  WAVEFORMATEX answer{};
  ASSERT_EQ(SpeexDriverFormatSuggest(&c.source, &answer, c.size), c.expected);
  // After a refusal the destination is not compared, since the channels and rate may have been
  // written already.
  if (c.expected == MMSYSERR_NOERROR) {
    EXPECT_EQ(std::memcmp(&answer, &c.answer, sizeof answer), 0);
  }
}

// Changes the rate alone and keeps block 139 and 3475 bytes per second. This is the record
// suggested for 8000 Hz PCM, yet as a source it is refused, as the table below shows.
WAVEFORMATEX SpeexAt(DWORD rate) {
  WAVEFORMATEX f = Speex();
  f.nSamplesPerSec = rate;
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpeexSuggest,
    testing::Values(SuggestCase{"PcmGivesSpeex", Pcm(), 18, 0, Speex()},
                    SuggestCase{"PcmAt8000KeepsItsRate", Pcm(8000), 50, 0, SpeexAt(8000)},
                    SuggestCase{"SpeexGivesPcm", Speex(), 18, 0, Pcm()},
                    SuggestCase{"EightBitPcm", Pcm(16000, 8), 18, ACMERR_NOTPOSSIBLE, {}},
                    SuggestCase{"SpeexAt8000", SpeexAt(8000), 18, ACMERR_NOTPOSSIBLE, {}},
                    SuggestCase{
                        "OtherTag", WAVEFORMATEX{0x31, 1, 8000, 1625, 65, 0, 2}, 18, ACMERR_NOTPOSSIBLE, {}},
                    SuggestCase{"DestinationTooSmall", Pcm(), 17, MMSYSERR_INVALPARAM, {}}),
    [](const testing::TestParamInfo<SuggestCase>& param) { return std::string(param.param.name); });

TEST(SpeexThroughTheLayer, SuggestionChoosesTheSpeexEngineAtTheSourceRate) {
  WAVEFORMATEX pcm = Pcm(8000);
  BYTE buffer[64] = {};
  auto* answer = reinterpret_cast<WAVEFORMATEX*>(buffer);
  // Starts as the other engine, so the check for Speex can only pass if the call sets it.
  ECodecType engine = CODEC_TYPE_ACM;
  ASSERT_EQ(AcmFormatWfxSuggest(&pcm, answer, sizeof buffer, &engine), MMSYSERR_NOERROR);
  EXPECT_EQ(engine, CODEC_TYPE_SPEEX);
  EXPECT_EQ(answer->wFormatTag, WAVE_FORMAT_ORVANE_SPEEX);
  EXPECT_EQ(answer->nSamplesPerSec, 8000u);
  CodingInfo info{};
  EXPECT_EQ(AcmMapWaveFormatEx(answer, &info), MMSYSERR_INVALPARAM);
  // The coder runs at 16000 Hz only: the stream does not open on 8000 Hz PCM.
  HACMSTREAM has = nullptr;
  EXPECT_EQ(AcmSyncStreamOpen(&has, &pcm, answer, ACM_STREAMOPENF_NONREALTIME, CODEC_TYPE_SPEEX),
            ACMERR_NOTPOSSIBLE);
  EXPECT_EQ(has, nullptr);
}

// 3200 samples are 6400 bytes, exactly five blocks, so the coded size is 695 bytes and nothing is
// left over on either side.
TEST(SpeexThroughTheLayer, SyncConversionsRunBothWays) {
  const auto tone = Tone(3200);
  Bytes pcm = ToBytes(tone);
  WAVEFORMATEX pcm_format = Pcm(), speex_format = Speex();
  HACMSTREAM encoder = nullptr, decoder = nullptr;
  ASSERT_EQ(AcmSyncStreamOpen(&encoder, &pcm_format, &speex_format, 4, CODEC_TYPE_SPEEX), 0u);
  ASSERT_EQ(AcmSyncStreamOpen(&decoder, &speex_format, &pcm_format, 4, CODEC_TYPE_SPEEX), 0u);
  DWORD coded_size = 0;
  ASSERT_EQ(AcmStreamSize(encoder, static_cast<DWORD>(pcm.size()), &coded_size, 0, CODEC_TYPE_SPEEX), 0u);
  EXPECT_EQ(coded_size, 5 * 139u);
  Bytes coded(coded_size);
  DWORD written = 0;
  ASSERT_EQ(AcmSyncStreamConvert(encoder, pcm.data(), static_cast<DWORD>(pcm.size()), coded.data(),
                                 coded_size, &written, CODEC_TYPE_SPEEX),
            0u);
  EXPECT_EQ(written, 5 * 139u);
  DWORD pcm_size = 0;
  ASSERT_EQ(AcmStreamSize(decoder, written, &pcm_size, 0, CODEC_TYPE_SPEEX), 0u);
  Bytes decoded(pcm_size);
  // `written` goes in as the length of the coded bytes and comes back as the length of the PCM, so
  // the comparison below uses the new value.
  ASSERT_EQ(AcmSyncStreamConvert(decoder, coded.data(), written, decoded.data(), pcm_size, &written,
                                 CODEC_TYPE_SPEEX),
            0u);
  EXPECT_EQ(ToSamples(Bytes(decoded.begin(), decoded.begin() + written)), OracleDecode(coded));
  // A stream that is not open any more is refused through the layer too.
  EXPECT_EQ(AcmStreamClose(encoder, CODEC_TYPE_SPEEX), 0u);
  EXPECT_EQ(AcmSyncStreamConvert(encoder, pcm.data(), 1280, coded.data(), 139, &written, CODEC_TYPE_SPEEX),
            MMSYSERR_INVALHANDLE);
  EXPECT_EQ(AcmStreamClose(decoder, CODEC_TYPE_SPEEX), 0u);
}

// PCM to PCM is refused inside the stream, and the log must then hold both the stream's own lines
// and the error line for the failed open. The capture is set up before the call, and declared
// after the folder so that it is destroyed first.
TEST(SpeexThroughTheLayer, ErrorLinesCarryTheStreamsTexts) {
  codec_test::TempFolder folder;
  codec_test::LogCapture log(folder);
  WAVEFORMATEX pcm = Pcm();
  HACMSTREAM has = nullptr;
  EXPECT_EQ(AcmSyncStreamOpen(&has, &pcm, &pcm, 4, CODEC_TYPE_SPEEX), ACMERR_NOTPOSSIBLE);
  const std::string text = log.Text();
  EXPECT_NE(text.find("ENTRY CSpeexStream::Open()"), std::string::npos) << text;
  EXPECT_NE(text.find("ERROR (512) unsupported conversion format"), std::string::npos) << text;
  EXPECT_NE(text.find("ERROR (512) Error acm stream open"), std::string::npos) << text;
}

TEST(SpeexDriverInitLogging, HandsTheUnitsIniFileToTheLoggingDll) {
  char exe[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, exe, MAX_PATH);
  ASSERT_GT(length, 0u);
  // A path that was cut short is reported with the full buffer length, so a length below MAX_PATH
  // shows that the path is whole.
  ASSERT_LT(length, MAX_PATH);
  const std::filesystem::path ini = std::filesystem::path(exe).parent_path() / "QlSpeexDriver.ini";
  codec_test::TempFolder folder;
  const std::string log = folder.File("unit.log");
  // The temporary stream is closed at the end of the statement, so the file is complete on disk
  // before the logging is set up from it.
  std::ofstream(ini) << "[BRXLOG]\nLoggingEnabled=1\nLogFile=" << log << "\n";
  BrxLogReconfigure();
  // EXPECT and not ASSERT, so that a failure still reaches the line that removes the ini file from
  // beside the program.
  EXPECT_EQ(SpeexDriverInitLogging(), 0u);
  std::filesystem::remove(ini);
  WAVEFORMATEX pcm = Pcm(), answer{};
  SpeexDriverFormatSuggest(&pcm, &answer, sizeof answer);
  BrxLogReconfigure();
  const std::string text = codec_test::ReadText(log);
  EXPECT_NE(text.find("QlSpeexDriver.ini"), std::string::npos) << text;
  EXPECT_NE(text.find("CSpeexStream::FormatSuggest()"), std::string::npos) << text;
}

// libspeex called as the stream is meant to call it on damaged input: block
// by block, the frames at `lost` decoded as lost frames, a frame after a lost
// one read at its fixed place in the block.
std::vector<std::int16_t> OracleDecodeLosing(const Bytes& coded, const std::vector<std::size_t>& lost) {
  void* state = speex_decoder_init(&speex_wb_mode);
  SpeexBits bits;
  speex_bits_init(&bits);
  std::vector<std::int16_t> out;
  std::int16_t frame[320];
  for (std::size_t at = 0, index = 0; at + 139 <= coded.size(); at += 139) {
    speex_bits_read_from(&bits, reinterpret_cast<const char*>(coded.data() + at), 139);
    for (int f = 0; f < 2; ++f, ++index) {
      const bool is_lost = std::find(lost.begin(), lost.end(), index) != lost.end();
      // A lost frame is decoded from a null pointer and reads no bits, so the position would still
      // be at the start of the block and the second frame would be decoded from the first one's
      // bits. Rewinding and advancing by 556 puts it at its own. Since f is 1 here, index - 1
      // cannot wrap.
      if (f == 1 && std::find(lost.begin(), lost.end(), index - 1) != lost.end()) {
        speex_bits_rewind(&bits);
        speex_bits_advance(&bits, 556);
      }
      speex_decode_int(state, is_lost ? nullptr : &bits, frame);
      out.insert(out.end(), frame, frame + 320);
    }
  }
  speex_bits_destroy(&bits);
  speex_decoder_destroy(state);
  return out;
}

// Writes `value` into `count` bits of `bytes` from bit `at` (first bit the
// byte's highest, as libspeex reads them).
void SetBits(Bytes& bytes, std::size_t at, int count, unsigned value) {
  for (int i = 0; i < count; ++i) {
    const std::size_t bit = at + static_cast<std::size_t>(i);
    const auto mask = static_cast<BYTE>(0x80 >> (bit % 8));
    if ((value >> (count - 1 - i)) & 1) {
      bytes[bit / 8] |= mask;
    } else {
      bytes[bit / 8] &= static_cast<BYTE>(~mask);
    }
  }
}

// Reads in the same order as SetBits writes, so the first bit read ends up as the highest of the
// value.
unsigned GetBits(const Bytes& bytes, std::size_t at, int count) {
  unsigned value = 0;
  for (int i = 0; i < count; ++i) {
    const std::size_t bit = at + static_cast<std::size_t>(i);
    value = (value << 1) | ((bytes[bit / 8] >> (7 - bit % 8)) & 1);
  }
  return value;
}

// The field of the frame that is overwritten: its first bit, which marks a wideband layer where
// the narrowband one must come first, the 4-bit narrowband mode after it, or the 3-bit mode of the
// wideband layer.
enum class Damage { kWidebandFirst, kNarrowbandMode, kWidebandMode };

struct DamageCase {
  const char* name;
  std::size_t frame;  // the damaged frame of the stream
  Damage damage;
};

class DamagedFrame : public testing::TestWithParam<DamageCase> {};

// One frame that libspeex refuses costs only that frame: it is concealed,
// the rest of its block and of the buffer decodes as before, the output
// keeps its length and the frame is counted.
TEST_P(DamagedFrame, CostsOnlyItself) {
  const DamageCase& c = GetParam();
  const auto tone = Tone(12 * 640);
  Bytes coded = OracleEncode(tone);
  ASSERT_EQ(coded.size(), 12u * 139);
  // The first bit of the frame: whole blocks of 1112 bits, then 556 more for the second frame of a
  // block. Frame 7 starts at 3 * 1112 + 556 = 3892.
  const std::size_t start = c.frame / 2 * 139 * 8 + c.frame % 2 * 556;
  if (c.damage == Damage::kWidebandFirst) {
    SetBits(coded, start, 1, 1);
  } else if (c.damage == Damage::kNarrowbandMode) {
    SetBits(coded, start + 1, 4, 12);
  } else {
    // The variable goes into the query as the mode number and comes back as the size of that
    // mode's frame in bits, header included. The wideband layer follows at that distance from the
    // start.
    int narrowband_bits = static_cast<int>(GetBits(coded, start + 1, 4));
    speex_mode_query(&speex_nb_mode, SPEEX_SUBMODE_BITS_PER_FRAME, &narrowband_bits);
    const std::size_t wideband = start + static_cast<std::size_t>(narrowband_bits);
    ASSERT_EQ(GetBits(coded, wideband, 1), 1u) << "the frame has a wideband layer";
    SetBits(coded, wideband + 1, 3, 6);  // no such wideband mode
  }
  Stream decoder(Speex(), Pcm());
  Bytes pcm;
  DWORD used = 0;
  ASSERT_EQ(decoder.Convert(coded, 30 * 640, pcm, used), MMSYSERR_NOERROR);
  EXPECT_EQ(used, coded.size());
  ASSERT_EQ(pcm.size(), 24u * 640);
  // The oracle gets the same damaged bytes but is told which frame to treat as lost, so it never
  // reads the damage. Equality covers the concealed frame as well as all those before and after
  // it.
  EXPECT_EQ(ToSamples(pcm), OracleDecodeLosing(coded, {c.frame}));
  // The cast relies on the handle being the address of the stream object.
  EXPECT_EQ(reinterpret_cast<CSpeexStream*>(decoder.has)->frames_corrupt(), 1u);
}

// Frames 6 to 9 lie well inside the 24, and cover both places in a block, so there are good frames
// on either side of the damage. The second frame's start has to be found even when the first was
// refused.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedFrame,
    testing::Values(DamageCase{"WidebandBitFirstInFirstFrame", 6, Damage::kWidebandFirst},
                    DamageCase{"WidebandBitFirstInSecondFrame", 7, Damage::kWidebandFirst},
                    DamageCase{"NoSuchNarrowbandMode", 8, Damage::kNarrowbandMode},
                    DamageCase{"NoSuchWidebandMode", 9, Damage::kWidebandMode}),
    [](const testing::TestParamInfo<DamageCase>& param) { return std::string(param.param.name); });

// Whatever the bytes, libspeex's complaints ("notification: ...",
// "Packet is larger than allocated buffer") stay off the standard error;
// the corrupt frames go to the library's log instead.
TEST(SpeexStream, LibspeexNeverWritesToTheStandardError) {
  codec_test::TempFolder folder;
  codec_test::LogCapture log(folder);
  std::uint32_t seed = 99;
  Bytes junk(300 * 139);  // far more than libspeex's bit buffer in one call
  for (auto& b : junk) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<BYTE>(seed >> 24);
  }
  Bytes damaged = OracleEncode(Tone(4 * 640));
  // Gives each of the eight frames a narrowband mode from 9 to 12, none of which libspeex has. How
  // many random frames are refused is not known beforehand, but these eight are certain, hence the
  // lower bound of 8.
  for (std::size_t frame = 0; frame < 8; ++frame)
    SetBits(damaged, frame / 2 * 1112 + frame % 2 * 556 + 1, 4, 9 + frame % 4);
  junk.insert(junk.end(), damaged.begin(), damaged.end());
  testing::internal::CaptureStderr();
  Stream decoder(Speex(), Pcm());
  Bytes pcm;
  DWORD used = 0;
  // The result is only checked after the capture has ended: an ASSERT that returned earlier would
  // leave the standard error captured for the tests that follow.
  const MMRESULT result = decoder.Convert(junk, 700 * 640, pcm, used);
  const std::string complaints = testing::internal::GetCapturedStderr();
  ASSERT_EQ(result, MMSYSERR_NOERROR);
  EXPECT_EQ(complaints, "");
  // 300 random and 4 damaged blocks make 608 frames; the output has its full length however many
  // were refused.
  EXPECT_EQ(pcm.size(), 608u * 640);
  const DWORD corrupt = reinterpret_cast<CSpeexStream*>(decoder.has)->frames_corrupt();
  EXPECT_GE(corrupt, 8u);
  const std::string text = log.Text();
  EXPECT_NE(text.find("corrupt frame concealed"), std::string::npos);
  EXPECT_NE(text.find("Frames corrupt:  = " + std::to_string(corrupt)), std::string::npos)
      << text.substr(0, 2000);
}

// The bytes of a part block at the end make no frame: there are not enough
// of them for one.
TEST(SpeexStream, APartBlockAtTheEndIsNotDecoded) {
  Bytes coded = OracleEncode(Tone(4 * 640));
  // The 100 bytes left over hold 800 bits, more than the 556 of one frame, but input is taken by
  // whole blocks. So three blocks give six frames, and the rest is neither used nor counted as
  // corrupt.
  coded.resize(3 * 139 + 100);
  Stream decoder(Speex(), Pcm());
  Bytes pcm;
  DWORD used = 0;
  ASSERT_EQ(decoder.Convert(coded, 10 * 640, pcm, used), MMSYSERR_NOERROR);
  EXPECT_EQ(pcm.size(), 6u * 640);
  EXPECT_EQ(used, 3u * 139);
  EXPECT_EQ(reinterpret_cast<CSpeexStream*>(decoder.has)->frames_corrupt(), 0u);
}

}  // namespace
