/*
 * Tests the conversion stream through the driver functions that wrap it in a handle, and then
 * through the codec stream layer with the CELP engine chosen. The expected bytes and samples come
 * mostly from a second, fresh codec run over the same input, so the tests check framing, state and
 * refusals rather than a stored recording. Small builders make the wave formats, the Stream helper
 * opens and closes a handle and runs prepare, convert and unprepare in order, and DirectionCase
 * supplies matching input for encoders and decoders. Tables of cases then cover opening, sizing
 * and format suggestion. Codec state carries over between conversions, so a test that compares
 * with a fresh codec starts from a new stream or asks for a restart.
 */
#include "codecs/CELPStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/CQlCELPCodec.h"
#include "codecs/CQlLPCCodec.h"
#include "codecs/QlAcmDriver.h"
#include "codecs/QlCELPDriver.h"
#include "codecs/allocation_failure_test_util.h"
#include "codecs/celp_test_util.h"
#include "codecs/codec_layer_test_util.h"
#include "codecs/codec_test_util.h"
#include "codecs/speech_test_util.h"
#include "platform/acm/acm_test_util.h"

namespace {

using Bytes = std::vector<BYTE>;
using Samples = std::vector<int16_t>;

// Derives block and byte rate from the other values, so a variant is refused for its channels or
// bits and not for an inconsistent record. The defaults give block 2 and 32000 bytes a second;
// stereo gives block 4 and 64000.
WAVEFORMATEX Pcm(DWORD rate = 16000, WORD channels = 1, WORD bits = 16) {
  const auto block = static_cast<WORD>(channels * bits / 8);
  return {WAVE_FORMAT_PCM, channels, rate, rate * block, block, bits, 0};
}

// The byte rate stays 2400 at any sample rate, since 100 frames a second of 24 bytes do not depend
// on it. Celp(11025) is therefore a well-formed record that differs from a valid one in its rate
// alone.
WAVEFORMATEX Celp(DWORD rate = 16000) {
  return {WAVE_FORMAT_BRX_CELP, 1, rate, 2400, 24, 0, 2};
}

// 100 frames a second of 40 bytes make 4000. The rate is a parameter so that the refusal cases can
// ask for CELPFB at 8000 Hz.
WAVEFORMATEX CelpFb(DWORD rate = 16000) {
  return {WAVE_FORMAT_BRX_CELP, 1, rate, 4000, 40, 0, 2};
}

// Both coded formats share one tag, so the block size is what tells them apart.
bool IsFb(const WAVEFORMATEX& format) {
  return format.nBlockAlign == 40;
}

// Copies the samples in the machine's own byte order, which is also how ToSamples reads them back.
Bytes ToBytes(const Samples& samples) {
  Bytes bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

// An odd last byte is dropped by the division: 5 bytes give 2 samples.
Samples ToSamples(const Bytes& bytes) {
  Samples samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Takes the half-open range from `from` up to but not including `to`; the caller keeps from <= to
// <= size, as nothing is checked here.
Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t to) {
  return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to));
}

// The codec run directly over the whole frames of `pcm`, as a fresh stream
// runs it.
Bytes CodecEncode(const WAVEFORMATEX& coded, const Samples& pcm) {
  // A new codec on each call, so the result does not depend on earlier tests. ResetCodec must come
  // before geometry() is read, because the frame length follows from the rate.
  CQlCELPCodec codec;
  EXPECT_TRUE(codec.ResetCodec(static_cast<int32_t>(coded.nSamplesPerSec)));
  // The division drops a part frame at the end, as the stream does: 1120 samples at 160 a frame
  // are 7 frames, and 1000 samples are 6.
  const auto frames = pcm.size() / static_cast<std::size_t>(codec.geometry().frame);
  Bytes out(frames * coded.nBlockAlign);
  // The codec takes the length in milliseconds, ten for each frame, and not in samples or bytes.
  const int count = static_cast<int>(frames * 10);
  uint32_t level = 0;
  CQlLPCCodec lpc;
  if (IsFb(coded)) {
    EXPECT_TRUE(codec.PCMToCELPFB(pcm.data(), out.data(), count, &level, &lpc));
  } else {
    EXPECT_TRUE(codec.PCMToCELP(pcm.data(), out.data(), count, &level));
  }
  return out;
}

// The counterpart of CodecEncode: whole blocks in, one PCM frame out for each. Bytes beyond the
// last whole block are left out by the division.
Samples CodecDecode(const WAVEFORMATEX& coded, const Bytes& frames_in) {
  CQlCELPCodec codec;
  EXPECT_TRUE(codec.ResetCodec(static_cast<int32_t>(coded.nSamplesPerSec)));
  const auto frames = frames_in.size() / coded.nBlockAlign;
  Samples out(frames * static_cast<std::size_t>(codec.geometry().frame));
  const int count = static_cast<int>(frames * 10);
  uint32_t level = 0;
  if (IsFb(coded)) {
    EXPECT_TRUE(codec.CELPFBToPCM(frames_in.data(), out.data(), count, &level));
  } else {
    EXPECT_TRUE(codec.CELPToPCM(frames_in.data(), out.data(), count, &level));
  }
  return out;
}

// A stream of the driver unit that closes itself.
struct Stream {
  HACMSTREAM has = nullptr;
  Stream(const WAVEFORMATEX& source, const WAVEFORMATEX& destination) {
    // EXPECT and not ASSERT, because a fatal assertion returns and cannot be used in a
    // constructor. After a failed open the handle is expected to be null, and the destructor then
    // has nothing to close.
    EXPECT_EQ(CELPDriverStreamOpen(&has, &source, &destination), MMSYSERR_NOERROR);
  }
  ~Stream() {
    if (has) {
      EXPECT_EQ(CELPDriverStreamClose(has), MMSYSERR_NOERROR);
    }
  }
  // A copy would close the same handle a second time.
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // One conversion of `source` into `room` bytes (filled with 0xEE first);
  // the output is cut to what was written.
  MMRESULT Convert(const Bytes& source, DWORD room, Bytes& out, DWORD& used, DWORD flags) {
    // The header needs a writable source pointer, so the conversion works on a copy and the
    // caller's input stays as it was.
    Bytes in = source;
    out.assign(room, 0xEE);
    ACMSTREAMHEADER header = acm_test::Header(in, out);
    // Each conversion prepares and unprepares its own header, because the header and the copied
    // source live just for this call.
    EXPECT_EQ(CELPDriverStreamPrepareHeader(has, &header), MMSYSERR_NOERROR);
    const MMRESULT result = CELPDriverStreamConvert(has, &header, flags);
    // The DONE bit must be set exactly when the conversion succeeds, so this one line checks both
    // outcomes for every test that converts through here.
    EXPECT_EQ((header.fdwStatus & ACMSTREAMHEADER_STATUSF_DONE) != 0, result == MMSYSERR_NOERROR);
    EXPECT_EQ(CELPDriverStreamUnprepareHeader(has, &header), MMSYSERR_NOERROR);
    // After a failure `out` keeps its full length, so that the caller can check that the 0xEE
    // filling is intact. The used source length is handed back in both cases.
    if (result == MMSYSERR_NOERROR) out.resize(header.cbDstLengthUsed);
    used = header.cbSrcLengthUsed;
    return result;
  }
  // A block-aligned conversion with room for all of it.
  Bytes Convert(const Bytes& source, DWORD flags = ACM_STREAMCONVERTF_BLOCKALIGN) {
    // The size query rounds a part PCM frame up, so the room is enough for an encoder's source
    // that ends inside a frame; the final length is cut to what was written. The source must hold
    // at least one sample, or one coded block, since the query refuses less.
    DWORD room = 0;
    EXPECT_EQ(CELPDriverStreamSize(has, static_cast<DWORD>(source.size()), &room, 0), MMSYSERR_NOERROR);
    Bytes out;
    DWORD used = 0;
    EXPECT_EQ(Convert(source, room, out, used, flags), MMSYSERR_NOERROR);
    return out;
  }
};

// A direction of the stream with its test material.
struct DirectionCase {
  const char* name;
  WAVEFORMATEX source;
  WAVEFORMATEX destination;

  // PCM on the source side is what makes a direction an encoder; coded(), unit() and Input() all
  // follow from this.
  bool encodes() const { return source.wFormatTag == WAVE_FORMAT_PCM; }
  const WAVEFORMATEX& coded() const { return encodes() ? destination : source; }
  // Read from the source, which is enough because both sides of a pair in kDirections have the
  // same rate. In unit() a frame is rate / 50 bytes: 320 at 16000 Hz, which is 10 ms of 2-byte
  // samples.
  DWORD rate() const { return source.nSamplesPerSec; }
  // The smallest source the stream takes: a PCM frame or a coded block.
  DWORD unit() const { return encodes() ? rate() / 50 : coded().nBlockAlign; }
  // `frames` frames of a voiced signal, and `tail` bytes more. A decoder's
  // frames come from the middle of a coded stream: the first frame coded
  // after a reset would reset the decoder too.
  Bytes Input(int frames, unsigned seed, std::size_t tail = 0) const {
    // Here a frame is counted in samples, 160 at 16000 Hz, half the number that unit() gives in
    // bytes.
    const std::size_t frame = rate() / 100;
    // Three frames more than asked for, so that the resize below cuts the signal and does not pad
    // it with zeros, even for a decoder, which needs two extra frames. For 6 frames at 16000 Hz
    // this is 1440 samples, cut to 960 or 1280.
    Samples pcm = celp_test::VoicedSignal(static_cast<int>(rate()), (frames + 3) / 100.0, seed);
    if (encodes()) {
      pcm.resize(static_cast<std::size_t>(frames) * frame);
      return WithTail(ToBytes(pcm), tail);
    }
    pcm.resize(static_cast<std::size_t>(frames + 2) * frame);
    const Bytes coded_frames = CodecEncode(coded(), pcm);
    // Skips the first two coded blocks. For 2 frames of CELP, 4 blocks or 96 bytes are coded and
    // bytes 48 to 95 are kept, so the decoder starts inside a running stream.
    return WithTail(Slice(coded_frames, 2u * coded().nBlockAlign, coded_frames.size()), tail);
  }
  static Bytes WithTail(Bytes input, std::size_t tail) {
    // The tail is a fixed pattern (11, 48, 85 and so on), so runs repeat exactly; it stays shorter
    // than a unit in these tests and should not reach the output.
    for (std::size_t i = 0; i < tail; ++i) input.push_back(static_cast<BYTE>(37 * i + 11));
    return input;
  }
};

// The three encoders and the three decoders that the stream can open. The names become parts of
// test names, so they must be unique and made of letters, digits or underscores.
const DirectionCase kDirections[] = {
    {"Encode16k", Pcm(16000), Celp(16000)}, {"Encode8k", Pcm(8000), Celp(8000)},
    {"EncodeFb", Pcm(16000), CelpFb()},     {"Decode16k", Celp(16000), Pcm(16000)},
    {"Decode8k", Celp(8000), Pcm(8000)},    {"DecodeFb", CelpFb(), Pcm(16000)},
};

std::string DirectionName(const testing::TestParamInfo<DirectionCase>& param) {
  return param.param.name;
}

class CelpStreamDirection : public testing::TestWithParam<DirectionCase> {};

TEST_P(CelpStreamDirection, ConvertsWhatTheCodecConverts) {
  const DirectionCase& c = GetParam();
  const Bytes input = c.Input(6, 1);
  Stream stream(c.source, c.destination);
  const Bytes out = stream.Convert(input);
  // Encoders are compared as bytes and decoders as samples, each against a codec that starts from
  // reset just as the new stream does.
  if (c.encodes()) {
    EXPECT_EQ(out, CodecEncode(c.destination, ToSamples(input)));
  } else {
    EXPECT_EQ(ToSamples(out), CodecDecode(c.source, input));
  }
}

// A caller hands on what the stream did not take. A source shorter than the
// stream's unit is not handed over at all: an encoder cannot size it, and a
// decoder takes it for the torn end of a stream.
TEST_P(CelpStreamDirection, AConversionSplitAtAnyByteEqualsTheWhole) {
  const DirectionCase& c = GetParam();
  // Three whole units and a tail of just over half a unit. At 16000 Hz an encoder gets 960 + 161 =
  // 1121 bytes, so the source ends inside a frame and also inside a sample.
  const Bytes input = c.Input(3, 2, c.unit() / 2 + 1);
  Stream whole_stream(c.source, c.destination);
  const Bytes whole = whole_stream.Convert(input);
  // Both ends are included: a split at 0 or at the full size leaves one empty piece, which the
  // length check below skips.
  for (std::size_t split = 0; split <= input.size(); ++split) {
    Stream stream(c.source, c.destination);
    Bytes out, piece;
    std::size_t at = 0;
    for (const std::size_t end : {split, input.size()}) {
      // A skipped piece is not lost, since `at` stays where it is and the next piece starts there.
      // With an encoder at 16000 Hz and a split at 100, the first piece is skipped and the second
      // runs from 0; with a split at 500 the first takes 320 bytes and the second starts at 320. A
      // decoder would use up a short piece without output, and its bytes would be missing from the
      // next block.
      if (end < at + c.unit()) continue;
      DWORD used = 0;
      ASSERT_EQ(stream.Convert(Slice(input, at, end), 0xFFFF, piece, used, ACM_STREAMCONVERTF_BLOCKALIGN),
                MMSYSERR_NOERROR)
          << split;
      // Must hold before `at` moves on; a larger count would put the start of the next slice
      // beyond its end.
      ASSERT_LE(used, end - at);
      at += used;
      out.insert(out.end(), piece.begin(), piece.end());
    }
    ASSERT_EQ(out, whole) << "split at byte " << split;
  }
}

TEST_P(CelpStreamDirection, StartReproducesTheFirstOutput) {
  const DirectionCase& c = GetParam();
  const Bytes first_input = c.Input(4, 3), other_input = c.Input(4, 4);
  Stream stream(c.source, c.destination);
  const Bytes first = stream.Convert(first_input);
  // The same input again, now from the state the first pass left behind. If this gave the same
  // bytes, the START check below would prove nothing.
  const Bytes continued = stream.Convert(first_input);
  EXPECT_NE(continued, first) << "the state carries over between conversions";
  // Moves the state further away with other material; its output does not matter, though the
  // helper still checks that the conversion succeeds.
  stream.Convert(other_input);
  EXPECT_EQ(stream.Convert(first_input, ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_START), first);
}

TEST_P(CelpStreamDirection, ADestinationOneByteShortIsRefusedAndLeftUntouched) {
  const DirectionCase& c = GetParam();
  const Bytes input = c.Input(2, 5);
  Stream stream(c.source, c.destination);
  DWORD room = 0;
  ASSERT_EQ(CELPDriverStreamSize(stream.has, static_cast<DWORD>(input.size()), &room, 0), MMSYSERR_NOERROR);
  Bytes out;
  DWORD used = 0;
  // One byte below the exact need, for example 47 bytes for two CELP blocks. The stream must
  // refuse the whole call and not write the blocks that would fit.
  EXPECT_EQ(stream.Convert(input, room - 1, out, used, ACM_STREAMCONVERTF_BLOCKALIGN), ACMERR_NOTPOSSIBLE);
  EXPECT_EQ(out, Bytes(room - 1, 0xEE));
  EXPECT_EQ(used, 0u);
  // Nothing was coded: the stream goes on as if the call had not been made.
  EXPECT_EQ(stream.Convert(input), Stream(c.source, c.destination).Convert(input));
}

INSTANTIATE_TEST_SUITE_P(Directions, CelpStreamDirection, testing::ValuesIn(kDirections), DirectionName);

struct OpenCase {
  const char* name;
  WAVEFORMATEX source;
  WAVEFORMATEX destination;
  MMRESULT expected;
};

class CelpStreamOpen : public testing::TestWithParam<OpenCase> {};

TEST_P(CelpStreamOpen, AcceptsOnlyWhatTheCodecsServe) {
  const OpenCase& c = GetParam();
  // A handle that is not null to begin with, so a refusal passes only if the open itself writes
  // null. The value is never used as a stream unless the open replaced it.
  HACMSTREAM has = reinterpret_cast<HACMSTREAM>(8);
  EXPECT_EQ(CELPDriverStreamOpen(&has, &c.source, &c.destination), c.expected);
  EXPECT_EQ(has != nullptr, c.expected == MMSYSERR_NOERROR);
  if (has) {
    EXPECT_EQ(CELPDriverStreamClose(has), MMSYSERR_NOERROR);
  }
}

// Changes the block alone and leaves the byte rate, so the record differs from a valid one in a
// single field. The format comes in by value, so the caller's copy is not touched.
WAVEFORMATEX WithBlock(WAVEFORMATEX format, WORD block) {
  format.nBlockAlign = block;
  return format;
}

WAVEFORMATEX WithChannels(WAVEFORMATEX format, WORD channels) {
  format.nChannels = channels;
  return format;
}

// The accepted rows are the six pairs of kDirections. In the rows with mismatched rates each side
// is valid by itself, so the refusal must come from comparing them; in the 11025 Hz rows the rates
// agree and the rate itself is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, CelpStreamOpen,
    testing::Values(OpenCase{"Encoder16k", Pcm(16000), Celp(16000), MMSYSERR_NOERROR},
                    OpenCase{"Encoder8k", Pcm(8000), Celp(8000), MMSYSERR_NOERROR},
                    OpenCase{"EncoderFb", Pcm(16000), CelpFb(), MMSYSERR_NOERROR},
                    OpenCase{"Decoder16k", Celp(16000), Pcm(16000), MMSYSERR_NOERROR},
                    OpenCase{"Decoder8k", Celp(8000), Pcm(8000), MMSYSERR_NOERROR},
                    OpenCase{"DecoderFb", CelpFb(), Pcm(16000), MMSYSERR_NOERROR},
                    OpenCase{"EncoderAt11025", Pcm(11025), Celp(11025), ACMERR_NOTPOSSIBLE},
                    OpenCase{"DecoderAt11025", Celp(11025), Pcm(11025), ACMERR_NOTPOSSIBLE},
                    OpenCase{"MismatchedRates", Pcm(16000), Celp(8000), ACMERR_NOTPOSSIBLE},
                    OpenCase{"DecoderMismatchedRates", Celp(8000), Pcm(16000), ACMERR_NOTPOSSIBLE},
                    OpenCase{"FbAt8000", Pcm(8000), CelpFb(8000), ACMERR_NOTPOSSIBLE},
                    OpenCase{"FbDecoderAt8000", CelpFb(8000), Pcm(8000), ACMERR_NOTPOSSIBLE},
                    OpenCase{"StereoPcm", Pcm(16000, 2), Celp(16000), ACMERR_NOTPOSSIBLE},
                    OpenCase{"DecoderToStereo", Celp(16000), Pcm(16000, 2), ACMERR_NOTPOSSIBLE},
                    OpenCase{"EightBitPcm", Pcm(16000, 1, 8), Celp(16000), ACMERR_NOTPOSSIBLE},
                    OpenCase{"DecoderToEightBit", Celp(8000), Pcm(8000, 1, 8), ACMERR_NOTPOSSIBLE},
                    OpenCase{"StereoCelp", WithChannels(Celp(), 2), Pcm(), ACMERR_NOTPOSSIBLE},
                    OpenCase{"OddBlock", Pcm(), WithBlock(Celp(), 30), ACMERR_NOTPOSSIBLE},
                    OpenCase{"PcmToPcm", Pcm(), Pcm(), ACMERR_NOTPOSSIBLE},
                    OpenCase{"CelpToCelp", Celp(), Celp(), ACMERR_NOTPOSSIBLE},
                    OpenCase{"GsmToPcm", WAVEFORMATEX{0x31, 1, 8000, 1625, 65, 0, 2}, Pcm(8000),
                             ACMERR_NOTPOSSIBLE}),
    [](const testing::TestParamInfo<OpenCase>& param) { return std::string(param.param.name); });

struct SizeCase {
  const char* name;
  WAVEFORMATEX source;
  WAVEFORMATEX destination;
  DWORD flags;
  DWORD input;
  DWORD expected;  // 0: ACMERR_NOTPOSSIBLE
};

class CelpStreamSize : public testing::TestWithParam<SizeCase> {};

// The frame count times the frame size can pass 32 bits. Decoding 4294967295 bytes is 178956970
// blocks, or 57266230400 PCM bytes, which must be refused and not wrapped. The largest answer that
// fits is 13421772 blocks, giving 4294967040 bytes; one block more would give 4294967360.
TEST_P(CelpStreamSize, CountsFramesIn64Bits) {
  const SizeCase& c = GetParam();
  Stream stream(c.source, c.destination);
  // A value that no row expects, so the zero after a refusal must have been written by the call.
  DWORD output = 12345;
  const MMRESULT result = CELPDriverStreamSize(stream.has, c.input, &output, c.flags);
  if (c.expected == 0) {
    EXPECT_EQ(result, ACMERR_NOTPOSSIBLE);
    EXPECT_EQ(output, 0u);
  } else {
    ASSERT_EQ(result, MMSYSERR_NOERROR);
    EXPECT_EQ(output, c.expected);
  }
}

constexpr DWORD kSource = ACM_STREAMSIZEF_SOURCE;
constexpr DWORD kDestination = ACM_STREAMSIZEF_DESTINATION;

// Rounding depends on the question. For a PCM source, 1000 bytes are 3.125 frames and count as 4,
// giving 96 bytes, because a caller must have room for the last part. For a destination, 50 bytes
// hold 2 whole blocks and ask for 640 PCM bytes, because a part block cannot be filled. Half a
// sample is no sample, so 1 byte is refused while 2 bytes count as a frame.
INSTANTIATE_TEST_SUITE_P(
    Table, CelpStreamSize,
    testing::Values(SizeCase{"EncodePartFrameCountsWhole", Pcm(), Celp(), kSource, 1000, 96},
                    SizeCase{"EncodeForDestination", Pcm(), Celp(), kDestination, 96, 1280},
                    SizeCase{"EncodeForPartBlockOfDestination", Pcm(), Celp(), kDestination, 50, 640},
                    SizeCase{"EncodeOneSample", Pcm(), Celp(), kSource, 2, 24},
                    SizeCase{"EncodeHalfASample", Pcm(), Celp(), kSource, 1, 0},
                    SizeCase{"EncodeNothing", Pcm(), Celp(), kSource, 0, 0},
                    SizeCase{"EncodeForTooSmallDestination", Pcm(), Celp(), kDestination, 23, 0},
                    SizeCase{"Encode8k", Pcm(8000), Celp(8000), kSource, 1000, 168},
                    SizeCase{"EncodeFb", Pcm(), CelpFb(), kSource, 640, 80},
                    SizeCase{"EncodeLargest", Pcm(), Celp(), kSource, 0xFFFFFFFF, 13421773u * 24},
                    SizeCase{"EncodeForLargestDestination", Pcm(), Celp(), kDestination, 0xFFFFFFFF, 0},
                    SizeCase{"DecodeTwoBlocks", Celp(), Pcm(), kSource, 50, 640},
                    SizeCase{"DecodePartBlock", Celp(), Pcm(), kSource, 23, 0},
                    SizeCase{"Decode8k", Celp(8000), Pcm(8000), kSource, 48, 320},
                    SizeCase{"DecodeFb", CelpFb(), Pcm(), kSource, 80, 640},
                    SizeCase{"DecodeForDestination", Celp(), Pcm(), kDestination, 700, 48},
                    SizeCase{"DecodeLargestBeyond32Bits", Celp(), Pcm(), kSource, 0xFFFFFFFF, 0},
                    SizeCase{"Decode8kLargestBeyond32Bits", Celp(8000), Pcm(8000), kSource, 0xFFFFFFFF, 0},
                    SizeCase{"DecodeLargestFitting", Celp(), Pcm(), kSource, 13421772u * 24,
                             13421772u * 320}),
    [](const testing::TestParamInfo<SizeCase>& param) { return std::string(param.param.name); });

TEST(CelpStream, ASourceBelowOneBlockIsUsedUpWithoutOutput) {
  Stream stream(Celp(), Pcm());
  Bytes out;
  DWORD used = 0;
  ASSERT_EQ(stream.Convert(Bytes(23, 0x5A), 1000, out, used, ACM_STREAMCONVERTF_BLOCKALIGN),
            MMSYSERR_NOERROR);
  // One byte short of a block, yet reported as used, so a caller that goes on until its source is
  // consumed comes to an end.
  EXPECT_EQ(used, 23u);
  EXPECT_TRUE(out.empty());
}

TEST(CelpStream, DecodingTakesWholeBlocksOnly) {
  const DirectionCase decoder{"", Celp(), Pcm()};
  const Bytes input = decoder.Input(2, 6, 2);
  ASSERT_EQ(input.size(), 50u);
  Stream stream(Celp(), Pcm());
  Bytes out;
  DWORD used = 0;
  ASSERT_EQ(stream.Convert(input, 640, out, used, ACM_STREAMCONVERTF_BLOCKALIGN), MMSYSERR_NOERROR);
  // With at least one block present, the 2 bytes beyond it are not counted as used and stay with
  // the caller, unlike the lone short source in the test above.
  EXPECT_EQ(used, 48u);
  EXPECT_EQ(out.size(), 640u);
}

// Without BLOCKALIGN the sizes count a part frame at the end; the stream
// codes the whole frames, takes no more than them, and reads nothing past
// the source (the source buffer is exactly as long as it says).
TEST(CelpStream, ADrainWithoutBlockAlignCodesNoPartFrame) {
  const Bytes pcm = ToBytes(celp_test::VoicedSignal(16000, 0.0625, 7));
  ASSERT_EQ(pcm.size(), 2000u);
  Stream stream(Pcm(), Celp());
  // 1000 bytes are three frames of 320 and 40 bytes over. The output has room for four blocks, the
  // number the size query gives for this source.
  Bytes source = Slice(pcm, 0, 1000), out(96, 0xEE);
  ACMSTREAMHEADER header = acm_test::Header(source, out);
  ASSERT_EQ(CELPDriverStreamPrepareHeader(stream.has, &header), MMSYSERR_NOERROR);
  ASSERT_EQ(CELPDriverStreamConvert(stream.has, &header, ACM_STREAMCONVERTF_END), MMSYSERR_NOERROR);
  EXPECT_EQ(header.cbSrcLengthUsed, 960u);
  EXPECT_EQ(header.cbDstLengthUsed, 72u);
  EXPECT_EQ(Slice(out, 0, 72), Stream(Pcm(), Celp()).Convert(Slice(pcm, 0, 960)));
  // The fourth block was allowed for but not coded, so its space must still hold the filling.
  EXPECT_EQ(Slice(out, 72, 96), Bytes(24, 0xEE));

  // Less than a frame: nothing to code, and that is no failure.
  header.cbSrcLength = 100;
  // The header is still prepared and is used again with a shorter source. The used lengths must go
  // from 960 and 72 down to 0 and not keep the earlier values.
  ASSERT_EQ(CELPDriverStreamConvert(stream.has, &header, ACM_STREAMCONVERTF_END), MMSYSERR_NOERROR);
  EXPECT_EQ(header.cbSrcLengthUsed, 0u);
  EXPECT_EQ(header.cbDstLengthUsed, 0u);
}

TEST(CelpStream, CelpFbFramesBeginWithTheCelpFrameOfTheSameInput) {
  const Bytes pcm = ToBytes(celp_test::VoicedSignal(16000, 0.08, 8));
  Stream celp(Pcm(), Celp()), fb(Pcm(), CelpFb());
  const Bytes plain = celp.Convert(pcm), filter_bank = fb.Convert(pcm);
  ASSERT_EQ(plain.size(), 8u * 24);
  ASSERT_EQ(filter_bank.size(), 8u * 40);
  // One analyser takes the frames in order, as the encoder's own does, so anything it carries from
  // frame to frame matches.
  CQlLPCCodec analyser;
  const Samples samples = ToSamples(pcm);
  for (std::size_t f = 0; f < 8; ++f) {
    // The block is 24 CELP bytes followed by 16 filter-bank bytes. For frame 1, bytes 40 to 63
    // must equal bytes 24 to 47 of the plain stream, and bytes 64 to 79 must equal the analysis of
    // samples 160 to 319.
    EXPECT_EQ(Slice(filter_bank, 40 * f, 40 * f + 24), Slice(plain, 24 * f, 24 * f + 24)) << f;
    // The samples become floats without scaling, so they keep their 16-bit range.
    std::vector<float> block(samples.begin() + static_cast<long>(160 * f),
                             samples.begin() + static_cast<long>(160 * f + 160));
    Bytes bands(16);
    analyser.AnalyseFB(block.data(), bands.data(), 160);
    EXPECT_EQ(Slice(filter_bank, 40 * f + 24, 40 * f + 40), bands) << f;
  }
}

TEST(CelpStream, TwoAlternatingCelpFbEncodersGiveWhatEachGivesAlone) {
  const Bytes one = ToBytes(celp_test::VoicedSignal(16000, 0.1, 9));
  const Bytes two = ToBytes(celp_test::VoicedSignal(16000, 0.1, 10));
  Stream alone_one(Pcm(), CelpFb()), alone_two(Pcm(), CelpFb());
  const Bytes expected_one = alone_one.Convert(one), expected_two = alone_two.Convert(two);
  Stream mixed_one(Pcm(), CelpFb()), mixed_two(Pcm(), CelpFb());
  Bytes got_one, got_two;
  // Two frames at a time from each input in turn: 3200 bytes in five steps of 640, with nothing
  // left over. State shared between the encoders would be disturbed by the other one's frames and
  // show up in the comparison.
  for (std::size_t at = 0; at < one.size(); at += 640) {
    const Bytes a = mixed_one.Convert(Slice(one, at, at + 640));
    const Bytes b = mixed_two.Convert(Slice(two, at, at + 640));
    got_one.insert(got_one.end(), a.begin(), a.end());
    got_two.insert(got_two.end(), b.begin(), b.end());
  }
  EXPECT_EQ(got_one, expected_one);
  EXPECT_EQ(got_two, expected_two);
  // Guards the test itself: with equal outputs, encoders that mixed up their state could still
  // pass.
  EXPECT_NE(got_one, got_two);
}

// The float copy that the filter bank reads is allocated by the coder; when
// that fails inside a conversion, the stream answers 512, and its encoder
// starts afresh with the next one.
TEST(CelpStream, AnExceptionInsideTheCoderBecomes512) {
  const Bytes pcm = ToBytes(celp_test::VoicedSignal(16000, 0.04, 11));
  Stream stream(Pcm(), CelpFb());
  // Moves the encoder away from its reset state; otherwise the last check could not tell a fresh
  // start from a stream that was simply left alone.
  stream.Convert(pcm);
  Bytes in = pcm, out(4 * 40, 0xEE);
  ACMSTREAMHEADER header = acm_test::Header(in, out);
  ASSERT_EQ(CELPDriverStreamPrepareHeader(stream.has, &header), MMSYSERR_NOERROR);
  MMRESULT result = MMSYSERR_NOERROR;
  {
    // The failure is limited to the conversion. The buffers and the header are made before it, and
    // the result is checked after it, because the vectors and the test framework allocate memory
    // too.
    codec_test::FailingAllocations failing;
    result = CELPDriverStreamConvert(stream.has, &header, ACM_STREAMCONVERTF_BLOCKALIGN);
  }
  EXPECT_EQ(result, ACMERR_NOTPOSSIBLE);
  EXPECT_EQ(header.fdwStatus & ACMSTREAMHEADER_STATUSF_DONE, 0u);
  EXPECT_EQ(header.cbSrcLengthUsed, 0u);
  EXPECT_EQ(header.cbDstLengthUsed, 0u);
  // Equality with a new stream shows that the failed conversion made the encoder start again,
  // although START was not passed.
  EXPECT_EQ(stream.Convert(pcm), Stream(Pcm(), CelpFb()).Convert(pcm));
}

TEST(CelpStream, RefusesBadHandlesAndHeaders) {
  const WAVEFORMATEX pcm = Pcm(), celp = Celp();
  HACMSTREAM has = reinterpret_cast<HACMSTREAM>(8);
  EXPECT_EQ(CELPDriverStreamOpen(nullptr, &pcm, &celp), MMSYSERR_INVALPARAM);
  EXPECT_EQ(CELPDriverStreamOpen(&has, &pcm, nullptr), MMSYSERR_INVALPARAM);
  EXPECT_EQ(CELPDriverStreamOpen(&has, nullptr, &celp), MMSYSERR_INVALPARAM);
  EXPECT_EQ(has, nullptr);

  Stream stream(pcm, celp);
  // Exactly one frame and one block, so none of the refusals below can be put down to the sizes.
  Bytes in(320), out(24);
  ACMSTREAMHEADER header = acm_test::Header(in, out);
  EXPECT_EQ(CELPDriverStreamConvert(stream.has, &header, 0), ACMERR_UNPREPARED);
  EXPECT_EQ(CELPDriverStreamUnprepareHeader(stream.has, &header), ACMERR_UNPREPARED);
  EXPECT_EQ(CELPDriverStreamConvert(stream.has, nullptr, 0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(CELPDriverStreamPrepareHeader(stream.has, nullptr), MMSYSERR_INVALPARAM);
  ASSERT_EQ(CELPDriverStreamPrepareHeader(stream.has, &header), MMSYSERR_NOERROR);
  // Cleared after preparing, so the null buffer is the one thing wrong with the header and the
  // answer is 11 and not 514.
  header.pbDst = nullptr;
  EXPECT_EQ(CELPDriverStreamConvert(stream.has, &header, 0), MMSYSERR_INVALPARAM);
  DWORD size = 0;
  EXPECT_EQ(CELPDriverStreamSize(stream.has, 320, nullptr, 0), MMSYSERR_INVALPARAM);

  // A closed or forged handle is refused, not followed.
  HACMSTREAM closed = nullptr;
  ASSERT_EQ(CELPDriverStreamOpen(&closed, &pcm, &celp), MMSYSERR_NOERROR);
  ASSERT_EQ(CELPDriverStreamClose(closed), MMSYSERR_NOERROR);
  // Closing takes the handle by value, so the variable still holds the old value. The driver has
  // to recognise that it no longer names a stream.
  EXPECT_EQ(CELPDriverStreamClose(closed), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(CELPDriverStreamSize(closed, 320, &size, 0), MMSYSERR_INVALHANDLE);
  // The address of a header is readable memory but no stream, so the handle must be checked before
  // anything is read through it.
  EXPECT_EQ(CELPDriverStreamConvert(reinterpret_cast<HACMSTREAM>(&header), &header, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(CELPDriverStreamClose(nullptr), MMSYSERR_INVALHANDLE);
}

struct SuggestCase {
  const char* name;
  WAVEFORMATEX source;
  // The size claimed for the destination; the record passed is a full one even where this says 17.
  DWORD size;
  MMRESULT expected;
  WAVEFORMATEX answer;
};

class CelpStreamSuggest : public testing::TestWithParam<SuggestCase> {};

TEST_P(CelpStreamSuggest, AnswersValidSourcesOnly) {
  const SuggestCase& c = GetParam();
  WAVEFORMATEX answer{};
  ASSERT_EQ(CELPDriverFormatSuggest(&c.source, &answer, c.size), c.expected);
  if (c.expected == MMSYSERR_NOERROR) {
    // Compares the whole record, so the byte rate, block and extra size count as much as the tag
    // and the rate.
    EXPECT_EQ(std::memcmp(&answer, &c.answer, sizeof answer), 0);
  }
}

// Celp would leave 2400 bytes a second here, but the suggestion for 11025 Hz carries 3307, and the
// comparison covers that field.
WAVEFORMATEX CelpAt11025() {
  WAVEFORMATEX f = Celp(11025);
  f.nAvgBytesPerSec = 3307;
  return f;
}

// A suggestion is wider than an open: PCM at 11025 Hz gets an answer although the table above
// refuses to open that pair. Both coded formats lead back to PCM at their own rate, while PCM
// leads to plain CELP. The last row claims 17 bytes, one below the smallest size accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, CelpStreamSuggest,
    testing::Values(SuggestCase{"PcmGivesCelp", Pcm(), 18, 0, Celp()},
                    SuggestCase{"Pcm8kGivesCelp8k", Pcm(8000), 18, 0, Celp(8000)},
                    SuggestCase{"Pcm11025GivesWhatOpenRefuses", Pcm(11025), 18, 0, CelpAt11025()},
                    SuggestCase{"CelpGivesPcm", Celp(), 18, 0, Pcm()},
                    SuggestCase{"Celp8kGivesPcm8k", Celp(8000), 18, 0, Pcm(8000)},
                    SuggestCase{"CelpFbGivesPcm", CelpFb(), 18, 0, Pcm()},
                    SuggestCase{"CelpAt11025", Celp(11025), 18, ACMERR_NOTPOSSIBLE, {}},
                    SuggestCase{"CelpWithoutExtraSize",
                                WAVEFORMATEX{0x120, 1, 16000, 2400, 24, 0, 0},
                                18,
                                ACMERR_NOTPOSSIBLE,
                                {}},
                    SuggestCase{"EightBitPcm", Pcm(16000, 1, 8), 18, ACMERR_NOTPOSSIBLE, {}},
                    SuggestCase{
                        "OtherTag", WAVEFORMATEX{0x31, 1, 8000, 1625, 65, 0, 2}, 18, ACMERR_NOTPOSSIBLE, {}},
                    SuggestCase{"DestinationTooSmall", Pcm(), 17, MMSYSERR_INVALPARAM, {}}),
    [](const testing::TestParamInfo<SuggestCase>& param) { return std::string(param.param.name); });

TEST(CelpStream, TheFormatChecksTakeTheRecordsAsTheyAre) {
  const WAVEFORMATEX pcm11025 = Pcm(11025), suggested = CelpAt11025();
  EXPECT_TRUE(CCELPStream::PCMIsValidFormat(&pcm11025));
  EXPECT_FALSE(CCELPStream::CELPIsValidFormat(&suggested));
  // Each record has fields that are valid in some other format: 4000 bytes in blocks of 40 belong
  // to 16000 Hz, and 4000 bytes do not go with blocks of 24. Rate, byte rate and block must
  // therefore be checked as a set.
  const WAVEFORMATEX fb_at_8k = CelpFb(8000), odd_bytes = WAVEFORMATEX{0x120, 1, 16000, 4000, 24, 0, 2};
  EXPECT_FALSE(CCELPStream::CELPIsValidFormat(&fb_at_8k));
  EXPECT_FALSE(CCELPStream::CELPIsValidFormat(&odd_bytes));
  WAVEFORMATEX answer{};
  EXPECT_EQ(CELPDriverFormatSuggest(nullptr, &answer, 18), MMSYSERR_INVALPARAM);
  EXPECT_EQ(CELPDriverFormatSuggest(&pcm11025, nullptr, 18), MMSYSERR_INVALPARAM);
}

TEST(CelpStream, RefusalsWriteTheirErrorLines) {
  // The folder is declared before the capture that uses it, so it is destroyed after it.
  codec_test::TempFolder folder;
  codec_test::LogCapture log(folder);
  WAVEFORMATEX pcm = Pcm(11025), celp = Celp(11025);
  HACMSTREAM has = nullptr;
  // Opened through the layer, so that one refused call passes through the driver function and the
  // stream and leaves the lines of both. The searches below check that each line is there, not the
  // order of the lines.
  EXPECT_EQ(AcmSyncStreamOpen(&has, &pcm, &celp, ACM_STREAMOPENF_NONREALTIME, CODEC_TYPE_CELP),
            ACMERR_NOTPOSSIBLE);
  const std::string text = log.Text();
  EXPECT_NE(text.find("ENTRY CELPDriverStreamOpen()"), std::string::npos) << text;
  EXPECT_NE(text.find("ENTRY CCELPStream::Open()"), std::string::npos) << text;
  EXPECT_NE(text.find("ERROR (512) unsupported conversion format"), std::string::npos) << text;
  EXPECT_NE(text.find("ERROR (512) Error acm stream open"), std::string::npos) << text;
}

// Engine 2 of the codec stream layer.

TEST(CelpThroughTheLayer, SuggestionChoosesTheCelpEngineForACelpSource) {
  for (WAVEFORMATEX source : {Celp(16000), Celp(8000), CelpFb()}) {
    // Larger than the record and zeroed, with its full size passed on, so the destination size
    // cannot be the cause of a refusal.
    BYTE buffer[64] = {};
    auto* answer = reinterpret_cast<WAVEFORMATEX*>(buffer);
    // Starts as the other engine, so the check passes only if the suggestion writes its choice.
    ECodecType engine = CODEC_TYPE_ACM;
    ASSERT_EQ(AcmFormatWfxSuggest(&source, answer, sizeof buffer, &engine), MMSYSERR_NOERROR);
    EXPECT_EQ(engine, CODEC_TYPE_CELP);
    const WAVEFORMATEX pcm = Pcm(source.nSamplesPerSec);
    EXPECT_EQ(std::memcmp(answer, &pcm, sizeof pcm), 0);
  }
}

TEST(CelpThroughTheLayer, SizesConvertsDrainsAndCloses) {
  const Bytes pcm = ToBytes(celp_test::VoicedSignal(16000, 0.1, 12));
  WAVEFORMATEX pcm_format = Pcm(), celp_format = Celp();
  HACMSTREAM has = nullptr;
  ASSERT_EQ(AcmSyncStreamOpen(&has, &pcm_format, &celp_format, ACM_STREAMOPENF_NONREALTIME, CODEC_TYPE_CELP),
            MMSYSERR_NOERROR);
  DWORD size = 0;
  ASSERT_EQ(AcmStreamSize(has, 1000, &size, ACM_STREAMSIZEF_SOURCE, CODEC_TYPE_CELP), MMSYSERR_NOERROR);
  EXPECT_EQ(size, 96u);
  ASSERT_EQ(AcmStreamSize(has, 96, &size, ACM_STREAMSIZEF_DESTINATION, CODEC_TYPE_CELP), MMSYSERR_NOERROR);
  EXPECT_EQ(size, 1280u);
  // Four whole frames, so the 96 bytes of room passed below are an exact fit; the buffer itself is
  // larger.
  Bytes source = Slice(pcm, 0, 1280), out(200, 0xEE);
  DWORD written = 0;
  ASSERT_EQ(AcmSyncStreamConvert(has, source.data(), 1280, out.data(), 96, &written, CODEC_TYPE_CELP),
            MMSYSERR_NOERROR);
  EXPECT_EQ(written, 96u);
  // Saved now, because the drain writes its output into the same buffer.
  Bytes coded = Slice(out, 0, 96);
  // The rest drained: 1000 bytes give three whole frames.
  Bytes rest = Slice(pcm, 1280, 2280);
  AcmAudioBufferInfo from{}, to{};
  from.pbData = rest.data();
  to.pbData = out.data();
  ASSERT_EQ(AcmGetPendingData(has, &from, 1000, 1000, &to, 96, CODEC_TYPE_CELP), MMSYSERR_NOERROR);
  EXPECT_EQ(to.dwBytesWritten, 72u);
  EXPECT_EQ(to.dwBytesWrittenToo, 72u);
  coded.insert(coded.end(), out.begin(), out.begin() + 72);
  // 1280 bytes and the 960 used of the rest make 2240 bytes, or 7 frames, and 96 + 72 = 168 bytes
  // are 7 blocks. One codec run over them gives the same bytes, so the drain went on from the
  // state of the first conversion.
  EXPECT_EQ(coded, CodecEncode(Celp(), ToSamples(Slice(pcm, 0, 2240))));
  // Too little room through the layer: 512, and the header is unprepared again.
  EXPECT_EQ(AcmSyncStreamConvert(has, source.data(), 1280, out.data(), 95, &written, CODEC_TYPE_CELP),
            ACMERR_NOTPOSSIBLE);
  ASSERT_EQ(AcmStreamClose(has, CODEC_TYPE_CELP), MMSYSERR_NOERROR);
  EXPECT_EQ(AcmSyncStreamConvert(has, source.data(), 1280, out.data(), 96, &written, CODEC_TYPE_CELP),
            MMSYSERR_INVALHANDLE);
}

struct SpeechCase {
  const char* name;
  WAVEFORMATEX coded;
  // Handed to the SNR measurement together with the output. As a count of samples, 220 at 16000 Hz
  // and 110 at 8000 Hz are the same 13.75 ms.
  int delay;
  double floor_db;  // segmental SNR, dB
};

class CelpSpeechThroughTheLayer : public testing::TestWithParam<SpeechCase> {};

// Encoded in 100 ms buffers with a drain of the rest, decoded in one
// conversion sized by the layer; the same bytes and samples as the codec's
// own loop, and so the codec's SNR.
TEST_P(CelpSpeechThroughTheLayer, RoundTripKeepsTheSegmentalSnrAboveItsFloor) {
  const SpeechCase& c = GetParam();
  const DWORD rate = c.coded.nSamplesPerSec;
  const Samples& speech = rate == 16000 ? codec_test::Speech16k() : codec_test::Speech8k();
  // More than three seconds of speech are required; a missing or very short recording stops the
  // test here with a hint at what makes it.
  ASSERT_GT(speech.size(), rate * 3) << "espeak-ng and sox make the speech (scripts/install-deps)";
  WAVEFORMATEX pcm = Pcm(rate), coded_format = c.coded;
  codec_test::LayerRoundTrip trip;
  // The buffer size is in bytes: rate / 5 is 3200 at 16000 Hz, which is 1600 samples or ten
  // frames.
  codec_test::RoundTripThroughTheLayer(CODEC_TYPE_CELP, &pcm, &coded_format, speech, rate / 5,
                                       trip);  // 100 ms
  // A fatal assertion inside the helper returns from the helper alone, so the test has to stop
  // itself before it uses a half-filled result.
  if (HasFatalFailure()) return;
  EXPECT_EQ(trip.room, 10u * c.coded.nBlockAlign);
  // Fatal, because the decoded samples are compared with a decode of these same bytes and would
  // say little if the bytes were wrong.
  ASSERT_EQ(trip.coded, CodecEncode(c.coded, speech));
  const Samples& output = trip.decoded;
  EXPECT_EQ(output, CodecDecode(c.coded, trip.coded));
  // The segment length is rate / 100 samples, one codec frame.
  const double snr = celp_test::SegmentalSnr(speech, output, c.delay, static_cast<int>(rate / 100));
  // Puts the measured value into the test report, so that a slow loss of quality can be seen while
  // the floor is still met.
  RecordProperty("segmental_snr_db", std::to_string(snr));
  EXPECT_GE(snr, c.floor_db);
}

// CELPFB has the delay and floor of CELP at 16000 Hz; its blocks begin with the same CELP frame,
// as an earlier test checks.
INSTANTIATE_TEST_SUITE_P(Formats, CelpSpeechThroughTheLayer,
                         testing::Values(SpeechCase{"Celp16k", Celp(16000), 220, 7.5},
                                         SpeechCase{"Celp8k", Celp(8000), 110, 7.3},
                                         SpeechCase{"CelpFb", CelpFb(), 220, 7.5}),
                         [](const testing::TestParamInfo<SpeechCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
