/*
 * Exercises the LPC_BB driver by three routes: through the compression manager, with a fixture
 * that adds DriverProc for each test; by messages sent straight to DriverProc; and through the
 * codec stream layer with generated speech. The expected bytes come from running CQlLPCCodec on
 * the same input, so the conversion tests pin the driver's block handling and stream state rather
 * than the codec's sound. Streams opened by the fixture belong to it and are closed before the
 * driver is removed. The last test starts the test program again, so that a process that adds no
 * driver converts too.
 */
#include "codecs/QlLpcBbAcm/QlLpcBbAcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "codecs/CQlLPCCodec.h"
#include "codecs/QlAcmDriver.h"
#include "codecs/codec_layer_test_util.h"
#include "codecs/codec_test_util.h"
#include "codecs/lpc_test_util.h"
#include "codecs/speech_test_util.h"
#include "platform/system/win_module.h"

namespace {

using Bytes = std::vector<BYTE>;
using Samples = std::vector<int16_t>;

// One block is 20 ms at 16000 Hz: 320 samples of 2 bytes are 640 bytes of PCM, coded as 243 bytes.
// Many sizes below are multiples of these two, with a few bytes more or less to reach the edges.
constexpr DWORD kPcmBlock = 640;
constexpr DWORD kCodedBlock = 243;

// Derives the dependent fields, so that a changed rate, channel count or depth still gives a
// consistent record: the defaults give a block of 2 bytes and 32000 bytes a second, stereo gives 4
// and 64000. A refusal is then due to the changed property and not to a contradiction in the
// record.
WAVEFORMATEX Pcm(DWORD rate = 16000, WORD channels = 1, WORD bits = 16) {
  const auto block = static_cast<WORD>(channels * bits / 8);
  return {WAVE_FORMAT_PCM, channels, rate, rate * block, block, bits, 0};
}

// The LPC_BB record with its extra word, as the codec layer writes it.
struct CodedFormat {
  // Fifty blocks a second of 243 bytes make the 12150. The last field, 2, counts the extra word,
  // which has to follow the 18-byte WAVEFORMATEX directly: the record is then 20 bytes without
  // padding, and can be compared with memcmp.
  WAVEFORMATEX wfx{WAVE_FORMAT_BRX_LPC_BB, 1, 16000, 12150, 243, 0, 2};
  WORD extra = 0;
};

Bytes AsBytes(const Samples& samples) {
  Bytes bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

// An odd last byte is dropped: the division rounds down, and the copy takes two bytes for each
// sample.
Samples AsSamples(const Bytes& bytes) {
  Samples samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

Samples Tone(std::size_t samples, double hz = 440, double amplitude = 6000) {
  Samples out(samples);
  for (std::size_t i = 0; i < samples; ++i)
    out[i] = static_cast<int16_t>(
        std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * i / 16000) +
                    0.3 * amplitude * std::sin(2 * std::numbers::pi * 3.7 * hz * i / 16000)));
  return out;
}

// The bytes our codec gives for whole frames of `pcm`, run directly.
Bytes CodecEncode(const Samples& pcm) {
  // A new codec for each call starts without history, as a newly opened stream must. Samples past
  // the last whole 320 are left out, and the length is passed as 20 for each frame, its duration
  // in milliseconds.
  CQlLPCCodec codec;
  const auto frames = static_cast<int>(pcm.size() / 320);
  Bytes coded(static_cast<std::size_t>(frames) * kCodedBlock);
  uint32_t level = 0;
  codec.PCMToLPC(pcm.data(), coded.data(), frames * 20, &level);
  return coded;
}

Samples CodecDecode(const Bytes& coded) {
  // Also a codec without history, so the result is the right expectation only for a stream decoded
  // from its first block.
  CQlLPCCodec codec;
  const auto frames = static_cast<int>(coded.size() / kCodedBlock);
  Samples pcm(static_cast<std::size_t>(frames) * 320);
  uint32_t level = 0;
  codec.LPCToPCM(coded.data(), pcm.data(), frames * 20, &level);
  return pcm;
}

// The driver added to the manager by its procedure for each test.
class LpcBbDriver : public testing::Test {
 protected:
  void SetUp() override {
    // With ACM_DRIVERADDF_FUNCTION the procedure's address travels in lParam. If adding fails, the
    // fatal assertion skips the test body, but TearDown still runs, which is why it checks id_
    // first.
    ASSERT_EQ(acmDriverAddA(&id_, nullptr, reinterpret_cast<LPARAM>(&DriverProc), 0, ACM_DRIVERADDF_FUNCTION),
              MMSYSERR_NOERROR);
  }
  void TearDown() override {
    // Streams go first, since they run on the driver that is removed next.
    for (HACMSTREAM has : streams_) acmStreamClose(has, 0);
    if (id_ != nullptr) {
      EXPECT_EQ(acmDriverRemove(id_, 0), MMSYSERR_NOERROR);
    }
  }

  // Keeps the stream for TearDown to close, so a test does not close it itself. A failed open is
  // reported without stopping the test and gives null.
  HACMSTREAM Open(const WAVEFORMATEX& source, const WAVEFORMATEX& destination) {
    HACMSTREAM has = nullptr;
    EXPECT_EQ(acmStreamOpen(&has, nullptr, &source, &destination, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME),
              MMSYSERR_NOERROR);
    if (has != nullptr) streams_.push_back(has);
    return has;
  }

  // One conversion; `out` is resized to what was written, `used` what was taken.
  MMRESULT Convert(HACMSTREAM has, Bytes source, DWORD room, DWORD flags, Bytes& out, DWORD& used) {
    // Filled with 0xEE, so that a byte the driver counts as written but did not write shows up in
    // the comparison.
    out.assign(room, 0xEE);
    ACMSTREAMHEADER header{};
    header.cbStruct = sizeof header;
    header.pbSrc = source.data();
    header.cbSrcLength = static_cast<DWORD>(source.size());
    header.pbDst = out.data();
    header.cbDstLength = room;
    MMRESULT result = acmStreamPrepareHeader(has, &header, 0);
    // On this early return out keeps its full room and used its old value.
    if (result != MMSYSERR_NOERROR) return result;
    result = acmStreamConvert(has, &header, flags);
    // The header points into out, so it is unprepared before the vector is resized. The two used
    // lengths are read after this call and have to survive it.
    acmStreamUnprepareHeader(has, &header, 0);
    out.resize(header.cbDstLengthUsed);
    used = header.cbSrcLengthUsed;
    return result;
  }

  HACMDRIVERID id_ = nullptr;
  std::vector<HACMSTREAM> streams_;
};

TEST(QlLpcBbAcmModule, LoadsByItsWindowsNameAndExportsDriverProc) {
  HMODULE module = LoadLibraryA("QlLpcBbAcm.dll");
  ASSERT_NE(module, nullptr);
  // The test is linked to DriverProc as well, so the address found by name has to equal the linked
  // one: a second copy of the module would differ.
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, "DriverProc")),
            reinterpret_cast<void*>(&DriverProc));
  // The codec inside stays private to the module.
  EXPECT_EQ(GetProcAddress(module, "_ZN11CQlLPCCodecC1Ev"), nullptr);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(LpcBbDriver, OpensOnlyTheTwoDirectionsItServes) {
  const CodedFormat coded;
  const WAVEFORMATEX pcm = Pcm();
  EXPECT_NE(Open(pcm, coded.wfx), nullptr);
  EXPECT_NE(Open(coded.wfx, pcm), nullptr);
  // A query opens nothing, so it needs no place for a handle and leaves nothing to close.
  EXPECT_EQ(acmStreamOpen(nullptr, nullptr, &coded.wfx, &pcm, nullptr, 0, 0, ACM_STREAMOPENF_QUERY),
            MMSYSERR_NOERROR);

  struct Refused {
    const char* name;
    WAVEFORMATEX source, destination;
  };
  WAVEFORMATEX long_block = coded.wfx;
  long_block.nBlockAlign = 1028;
  long_block.nAvgBytesPerSec = 102800;
  WAVEFORMATEX stereo_coded = coded.wfx;
  stereo_coded.nChannels = 2;
  WAVEFORMATEX odd_rate = coded.wfx;
  odd_rate.nSamplesPerSec = 8000;
  // Each pair departs from a served one in one respect, on either side; the last one has the coded
  // format on both.
  const Refused refused[] = {
      {"PCM at 8000 Hz", Pcm(8000), coded.wfx}, {"PCM at 11025 Hz", coded.wfx, Pcm(11025)},
      {"stereo PCM", Pcm(16000, 2), coded.wfx}, {"8-bit PCM", coded.wfx, Pcm(16000, 1, 8)},
      {"1028-byte blocks", Pcm(), long_block},  {"stereo LPC_BB", stereo_coded, Pcm()},
      {"LPC_BB at 8000 Hz", odd_rate, Pcm()},   {"LPC_BB to LPC_BB", coded.wfx, coded.wfx},
  };
  for (const Refused& pair : refused) {
    // Starts null and has to stay null: a refused open must not hand out a handle.
    HACMSTREAM has = nullptr;
    EXPECT_EQ(acmStreamOpen(&has, nullptr, &pair.source, &pair.destination, nullptr, 0, 0, 0),
              ACMERR_NOTPOSSIBLE)
        << pair.name;
    EXPECT_EQ(has, nullptr) << pair.name;
  }
}

// One question to acmStreamSize. With the SOURCE flag, input is the source length and expected the
// destination room it needs; with DESTINATION it is the other way round.
struct SizeCase {
  const char* name;
  bool encode;
  DWORD flags;
  DWORD input;
  DWORD expected;  // 0: ACMERR_NOTPOSSIBLE
};

class LpcBbDriverSize : public LpcBbDriver, public testing::WithParamInterface<SizeCase> {};

TEST_P(LpcBbDriverSize, AnswersInWholeBlocks) {
  const SizeCase& c = GetParam();
  const CodedFormat coded;
  const HACMSTREAM has = c.encode ? Open(Pcm(), coded.wfx) : Open(coded.wfx, Pcm());
  ASSERT_NE(has, nullptr);
  // A value that no case expects, so an answer that was never written cannot pass for a result.
  DWORD output = 12345;
  const MMRESULT result = acmStreamSize(has, c.input, &output, c.flags);
  if (c.expected == 0) {
    EXPECT_EQ(result, ACMERR_NOTPOSSIBLE);
  } else {
    ASSERT_EQ(result, MMSYSERR_NOERROR);
    EXPECT_EQ(output, c.expected);
  }
}

// A part block counts whole only when PCM is the given source, because its tail can be coded with
// padding: 641 bytes are 2 blocks, 486 coded bytes. The other questions round down: 500 coded
// bytes hold 2 blocks, 1280 bytes of PCM, and 1300 bytes of PCM room take 486 coded ones. No whole
// block is a refusal, not a size of 0. The largest PCM length rounds up to 6710887 blocks and
// still fits 32 bits once coded; as coded input the same length would need more PCM than 32 bits
// can count.
INSTANTIATE_TEST_SUITE_P(
    Cases, LpcBbDriverSize,
    testing::Values(SizeCase{"EncodeOneBlock", true, ACM_STREAMSIZEF_SOURCE, 640, 243},
                    SizeCase{"EncodePartBlockCountsWhole", true, ACM_STREAMSIZEF_SOURCE, 641, 486},
                    SizeCase{"EncodeOneByte", true, ACM_STREAMSIZEF_SOURCE, 1, 243},
                    SizeCase{"EncodeLargest", true, ACM_STREAMSIZEF_SOURCE, 0xFFFFFFFF, 6710887u * 243},
                    SizeCase{"EncodeForDestination", true, ACM_STREAMSIZEF_DESTINATION, 500, 1280},
                    SizeCase{"EncodeForTooSmallDestination", true, ACM_STREAMSIZEF_DESTINATION, 242, 0},
                    SizeCase{"DecodeTwoBlocks", false, ACM_STREAMSIZEF_SOURCE, 500, 1280},
                    SizeCase{"DecodePartBlock", false, ACM_STREAMSIZEF_SOURCE, 242, 0},
                    SizeCase{"DecodeBeyond32Bits", false, ACM_STREAMSIZEF_SOURCE, 0xFFFFFFFF, 0},
                    SizeCase{"DecodeForDestination", false, ACM_STREAMSIZEF_DESTINATION, 1300, 486},
                    SizeCase{"DecodeForTooSmallDestination", false, ACM_STREAMSIZEF_DESTINATION, 639, 0}),
    [](const testing::TestParamInfo<SizeCase>& param) { return std::string(param.param.name); });

TEST_F(LpcBbDriver, EncodesWhatTheCodecCodes) {
  const Samples pcm = Tone(320 * 6);
  const HACMSTREAM has = Open(Pcm(), CodedFormat().wfx);
  Bytes out;
  DWORD used = 0;
  // Six blocks with room for exactly six: nothing is left over on either side, and the bytes have
  // to equal the codec's own.
  ASSERT_EQ(Convert(has, AsBytes(pcm), 6 * kCodedBlock, ACM_STREAMCONVERTF_BLOCKALIGN, out, used),
            MMSYSERR_NOERROR);
  EXPECT_EQ(used, 6 * kPcmBlock);
  EXPECT_EQ(out, CodecEncode(pcm));
}

TEST_F(LpcBbDriver, PiecesOfWholeBlocksContinueTheStream) {
  const Samples pcm = Tone(320 * 7);
  const Bytes source = AsBytes(pcm);
  const HACMSTREAM has = Open(Pcm(), CodedFormat().wfx);
  Bytes all, out;
  DWORD used = 0;
  // Seven blocks are 4480 bytes. A call offers up to 1000 and has 640 taken, and the next one
  // begins at the first byte not taken. Joined, the output has to equal one uninterrupted run, so
  // the codec's history must carry over from call to call.
  for (std::size_t at = 0; at < source.size(); at += used) {
    // 1000 bytes a call: the part block stays with the caller.
    const Bytes piece(source.begin() + at, source.begin() + std::min(source.size(), at + 1000));
    ASSERT_EQ(Convert(has, piece, 1000, ACM_STREAMCONVERTF_BLOCKALIGN, out, used), MMSYSERR_NOERROR);
    EXPECT_EQ(used, piece.size() < kPcmBlock ? 0u : kPcmBlock);
    all.insert(all.end(), out.begin(), out.end());
    // A call that takes nothing would otherwise repeat forever.
    if (used == 0) break;
  }
  EXPECT_EQ(all, CodecEncode(pcm));
}

TEST_F(LpcBbDriver, LastPartBlockIsCodedPaddedWithSilenceWithoutBlockAlign) {
  // Two blocks and 100 samples are 1480 bytes, and the odd byte makes 1481. The driver counts all
  // of them as used and codes three blocks; the third is the 100 samples followed by 220 zeros,
  // which the resize below builds for the expected bytes.
  Samples pcm = Tone(320 * 2 + 100);
  const HACMSTREAM has = Open(Pcm(), CodedFormat().wfx);
  Bytes source = AsBytes(pcm);
  source.push_back(0x7F);  // half a sample: not coded
  Bytes out;
  DWORD used = 0;
  ASSERT_EQ(Convert(has, source, 3 * kCodedBlock, ACM_STREAMCONVERTF_END, out, used), MMSYSERR_NOERROR);
  EXPECT_EQ(used, source.size());
  pcm.resize(320 * 3, 0);
  EXPECT_EQ(out, CodecEncode(pcm));

  // Without room for the padded block only the whole blocks are coded.
  ASSERT_EQ(Convert(has, source, 2 * kCodedBlock + 242, ACM_STREAMCONVERTF_START, out, used),
            MMSYSERR_NOERROR);
  // The room of 728 bytes is one short of three blocks. The last 201 source bytes are not counted,
  // so the caller can offer them again.
  EXPECT_EQ(used, 2 * kPcmBlock);
  EXPECT_EQ(out.size(), 2 * kCodedBlock);
}

TEST_F(LpcBbDriver, DestinationRoomLimitsTheBlocksAndStartRestarts) {
  const Samples pcm = Tone(320 * 4, 300);
  const HACMSTREAM has = Open(Pcm(), CodedFormat().wfx);
  Bytes first, again;
  DWORD used = 0;
  // 586 bytes of room hold two blocks, and the source beyond them is not counted as used. The
  // first call on a stream needs no START flag.
  ASSERT_EQ(Convert(has, AsBytes(pcm), 2 * kCodedBlock + 100, 0, first, used), MMSYSERR_NOERROR);
  EXPECT_EQ(used, 2 * kPcmBlock);
  EXPECT_EQ(first.size(), 2 * kCodedBlock);
  // START puts the codec back to its first state, so the same samples give the same bytes although
  // two blocks went before.
  ASSERT_EQ(Convert(has, AsBytes(pcm), 2 * kCodedBlock, ACM_STREAMCONVERTF_START, again, used),
            MMSYSERR_NOERROR);
  EXPECT_EQ(again, first);
  ASSERT_EQ(Convert(has, AsBytes(pcm), kCodedBlock, 0, again, used), MMSYSERR_NOERROR);
  EXPECT_NE(again, Bytes(first.begin(), first.begin() + kCodedBlock));  // continued, not restarted
}

TEST_F(LpcBbDriver, DecodesWhatTheCodecDecodesAndLeavesPartBlocks) {
  const Bytes coded = CodecEncode(Tone(320 * 5, 700));
  const HACMSTREAM has = Open(CodedFormat().wfx, Pcm());
  Bytes source = coded;
  source.insert(source.end(), 100, 0x33);  // a torn last block
  Bytes out;
  DWORD used = 0;
  // There is room for six blocks, but the source holds five and 100 bytes. A torn coded block is
  // not padded as PCM would be: it stays with the caller, and used stops at 1215.
  ASSERT_EQ(Convert(has, source, 6 * kPcmBlock, 0, out, used), MMSYSERR_NOERROR);
  EXPECT_EQ(used, coded.size());
  EXPECT_EQ(AsSamples(out), CodecDecode(coded));

  // 639 bytes are one short of a third block of PCM. START is needed because the expected samples
  // come from a decoder without history.
  ASSERT_EQ(Convert(has, coded, 2 * kPcmBlock + 639, ACM_STREAMCONVERTF_START, out, used), MMSYSERR_NOERROR);
  EXPECT_EQ(used, 2 * kCodedBlock);
  EXPECT_EQ(AsSamples(out), CodecDecode(Bytes(coded.begin(), coded.begin() + 2 * kCodedBlock)));
}

// The tag is fixed in the requests for LPC_BB: other drivers may offer their
// own codings for a PCM source.
TEST_F(LpcBbDriver, SuggestsTheOtherSideOfEachFormat) {
  CodedFormat answer;
  // Both are set wrong, so the driver has to write cbSize and the extra word itself for the
  // comparison of all 20 bytes to hold.
  answer.wfx.cbSize = 0;
  answer.extra = 0xCCCC;
  const WAVEFORMATEX pcm = Pcm();
  ASSERT_EQ(acmFormatSuggest(nullptr, &pcm, &answer.wfx, sizeof answer, ACM_FORMATSUGGESTF_WFORMATTAG),
            MMSYSERR_NOERROR);
  const CodedFormat expected;
  EXPECT_EQ(std::memcmp(&answer, &expected, sizeof answer), 0);

  WAVEFORMATEX back{};
  ASSERT_EQ(acmFormatSuggest(nullptr, &expected.wfx, &back, sizeof back, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(std::memcmp(&back, &pcm, sizeof back), 0);

  // Fixed fields it cannot meet, and no room for the extra word.
  CodedFormat fixed;
  // A flag marks a destination field as fixed by the caller. The driver may not correct it to
  // 16000, so it has to refuse.
  fixed.wfx.nSamplesPerSec = 8000;
  EXPECT_EQ(acmFormatSuggest(nullptr, &pcm, &fixed.wfx, sizeof fixed,
                             ACM_FORMATSUGGESTF_WFORMATTAG | ACM_FORMATSUGGESTF_NSAMPLESPERSEC),
            ACMERR_NOTPOSSIBLE);
  WAVEFORMATEX stereo = Pcm(16000, 2);
  EXPECT_EQ(acmFormatSuggest(nullptr, &expected.wfx, &stereo, sizeof stereo, ACM_FORMATSUGGESTF_NCHANNELS),
            ACMERR_NOTPOSSIBLE);
  // Copying the WAVEFORMATEX part alone leaves 18 bytes of room where the record needs 20.
  WAVEFORMATEX small = expected.wfx;
  EXPECT_EQ(acmFormatSuggest(nullptr, &pcm, &small, sizeof small, ACM_FORMATSUGGESTF_WFORMATTAG),
            ACMERR_NOTPOSSIBLE);
  WAVEFORMATEX pcm_fixed = Pcm(8000);
  ASSERT_EQ(acmFormatSuggest(nullptr, &pcm, &pcm_fixed, sizeof pcm_fixed,
                             ACM_FORMATSUGGESTF_WFORMATTAG | ACM_FORMATSUGGESTF_NSAMPLESPERSEC),
            MMSYSERR_NOERROR);
  EXPECT_EQ(pcm_fixed.nSamplesPerSec, 8000u);  // the manager's own PCM answer
}

TEST_F(LpcBbDriver, CodecLayerChoosesTheManagerForAnLpcBbSource) {
  CodedFormat source;
  WAVEFORMATEX destination{};
  // Starts as another engine, so that CODEC_TYPE_ACM below proves the call set it.
  ECodecType engine = CODEC_TYPE_SPEEX;
  ASSERT_EQ(AcmFormatWfxSuggest(&source.wfx, &destination, sizeof destination, &engine), MMSYSERR_NOERROR);
  EXPECT_EQ(engine, CODEC_TYPE_ACM);
  const WAVEFORMATEX pcm = Pcm();
  EXPECT_EQ(std::memcmp(&destination, &pcm, sizeof pcm), 0);
}

TEST_F(LpcBbDriver, DescribesItsFormatTags) {
  // Callers can size a format buffer by this metric, so it has to cover the 20-byte LPC_BB record.
  DWORD largest = 0;
  ASSERT_EQ(acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &largest), MMSYSERR_NOERROR);
  EXPECT_GE(largest, 20u);

  ACMFORMATTAGDETAILSA details{};
  details.cbStruct = sizeof details;
  // The messages go straight to DriverProc, so these are the driver's own indexes: 0 is PCM, 1 is
  // LPC_BB and 2 is the first past the end.
  details.dwFormatTagIndex = 1;
  ASSERT_EQ(DriverProc(1, id_, ACMDM_FORMATTAG_DETAILS, reinterpret_cast<LPARAM>(&details),
                       ACM_FORMATTAGDETAILSF_INDEX),
            MMSYSERR_NOERROR);
  EXPECT_EQ(details.dwFormatTag, WAVE_FORMAT_BRX_LPC_BB);
  EXPECT_EQ(details.cbFormatSize, 20u);
  EXPECT_EQ(details.cStandardFormats, 1u);
  EXPECT_STREQ(details.szFormatTag, "LPC_BB");

  // Asked by tag now, with the index still 1 from before, so the driver has to overwrite it with
  // 0. The PCM size of 16 is the record without its cbSize field.
  details.dwFormatTag = WAVE_FORMAT_PCM;
  ASSERT_EQ(DriverProc(1, id_, ACMDM_FORMATTAG_DETAILS, reinterpret_cast<LPARAM>(&details),
                       ACM_FORMATTAGDETAILSF_FORMATTAG),
            MMSYSERR_NOERROR);
  EXPECT_EQ(details.dwFormatTagIndex, 0u);
  EXPECT_EQ(details.cbFormatSize, 16u);

  details.dwFormatTagIndex = 2;
  EXPECT_EQ(DriverProc(1, id_, ACMDM_FORMATTAG_DETAILS, reinterpret_cast<LPARAM>(&details),
                       ACM_FORMATTAGDETAILSF_INDEX),
            ACMERR_NOTPOSSIBLE);
  details.dwFormatTag = 0x0031;
  EXPECT_EQ(DriverProc(1, id_, ACMDM_FORMATTAG_DETAILS, reinterpret_cast<LPARAM>(&details),
                       ACM_FORMATTAGDETAILSF_FORMATTAG),
            ACMERR_NOTPOSSIBLE);
  // The index is still 2, which alone would give ACMERR_NOTPOSSIBLE: the record's size has to be
  // checked before its contents.
  details.cbStruct = 8;
  EXPECT_EQ(DriverProc(1, id_, ACMDM_FORMATTAG_DETAILS, reinterpret_cast<LPARAM>(&details),
                       ACM_FORMATTAGDETAILSF_INDEX),
            MMSYSERR_INVALPARAM);
}

TEST(QlLpcBbAcmProc, RefusesMissingRecordsAndUnknownMessages) {
  EXPECT_EQ(DriverProc(0, nullptr, DRV_LOAD, 0, 0), 1);
  EXPECT_NE(DriverProc(0, nullptr, DRV_OPEN, 0, 0), 0);
  EXPECT_EQ(DriverProc(1, nullptr, ACMDM_STREAM_OPEN, 0, 0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(DriverProc(1, nullptr, ACMDM_FORMAT_SUGGEST, 0, 0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(DriverProc(1, nullptr, ACMDM_FORMATTAG_DETAILS, 0, ACM_FORMATTAGDETAILSF_INDEX),
            MMSYSERR_INVALPARAM);
  // An instance that was never opened has a dwDriver of 0, which the driver has to take as no
  // stream.
  ACMDRVSTREAMINSTANCE closed{};
  closed.cbStruct = sizeof closed;
  ACMDRVSTREAMSIZE size{sizeof size, 0, 640, 0};
  EXPECT_EQ(DriverProc(1, nullptr, ACMDM_STREAM_SIZE, reinterpret_cast<LPARAM>(&closed),
                       reinterpret_cast<LPARAM>(&size)),
            MMSYSERR_INVALPARAM);
  EXPECT_EQ(DriverProc(1, nullptr, DRV_USER + 7, 0, 0), MMSYSERR_NOTSUPPORTED);

  // An opened stream refuses a header without buffers behind its lengths.
  WAVEFORMATEX pcm = Pcm();
  CodedFormat coded;
  // Stands in for the record the manager would pass: the formats go in, and the driver keeps its
  // stream in it between messages.
  ACMDRVSTREAMINSTANCE instance{};
  instance.cbStruct = sizeof instance;
  instance.pwfxSrc = &pcm;
  instance.pwfxDst = &coded.wfx;
  ASSERT_EQ(DriverProc(1, nullptr, ACMDM_STREAM_OPEN, reinterpret_cast<LPARAM>(&instance), 0),
            MMSYSERR_NOERROR);
  ACMDRVSTREAMHEADER header{};
  header.cbStruct = sizeof header;
  header.cbSrcLength = 640;
  header.cbDstLength = 243;
  EXPECT_EQ(DriverProc(1, nullptr, ACMDM_STREAM_CONVERT, reinterpret_cast<LPARAM>(&instance),
                       reinterpret_cast<LPARAM>(&header)),
            MMSYSERR_INVALPARAM);
  // The same size question as above, now on a live stream, so the refusal is about the flag and
  // not the stream.
  size.fdwSize = 7;
  EXPECT_EQ(DriverProc(1, nullptr, ACMDM_STREAM_SIZE, reinterpret_cast<LPARAM>(&instance),
                       reinterpret_cast<LPARAM>(&size)),
            MMSYSERR_INVALFLAG);
  EXPECT_EQ(DriverProc(1, nullptr, ACMDM_STREAM_CLOSE, reinterpret_cast<LPARAM>(&instance), 0),
            MMSYSERR_NOERROR);
  // Cleared by the close, so a later message on this instance is refused like the unopened one
  // above.
  EXPECT_EQ(instance.dwDriver, 0u);
}

// Speech from PCM to LPC_BB and back through the codec stream layer's flat
// functions on the manager (engine 0), in buffers of 100 ms and a drain.
void SpeechThroughTheCodecLayer() {
  const Samples& speech = codec_test::Speech16k();
  ASSERT_GT(speech.size(), 16000u) << "espeak-ng and sox make the speech (scripts/install-deps)";
  CodedFormat coded;
  WAVEFORMATEX pcm = Pcm();
  codec_test::LayerRoundTrip trip;
  constexpr DWORD kBuffer = 3200;  // five blocks
  codec_test::RoundTripThroughTheLayer(CODEC_TYPE_ACM, &pcm, &coded.wfx, speech, kBuffer, trip);
  // A fatal assertion inside the helper leaves only the helper; without this line the checks would
  // go on with a half-filled trip.
  if (testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(trip.room, 5 * kCodedBlock);
  // Rounds the PCM up to whole blocks, since the drain codes the last part block as a full one.
  EXPECT_EQ(trip.coded.size(), (speech.size() * 2 + kPcmBlock - 1) / kPcmBlock * kCodedBlock);
  // Counted in samples: the decoded sound may be at most 320 samples, one block, shorter than the
  // speech.
  ASSERT_GE(trip.decoded.size(), speech.size() + 320 - 640);
  // All of the speech comes back one block late, the drained tail included.
  EXPECT_GT(codec_test::SnrDb(codec_test::LpcDcFiltered(speech), trip.decoded, 320),
            10.0);  // measured 10.6 dB
}

TEST_F(LpcBbDriver, SpeechThroughTheCodecLayer) {
  SpeechThroughTheCodecLayer();
}

// Set by the command below for the child process. Without it the child would start a child of its
// own, and so on.
constexpr char kFreshProcess[] = "QL_LPCBB_FRESH_PROCESS";

// A fresh process on a fresh machine: the manager loads the installed LPC_BB
// driver at its first use, and the process adds nothing. The test runs
// itself again as that process.
TEST(LpcBbInstalled, AFreshProcessConvertsThroughTheManagerWithoutAddingTheDriver) {
  if (std::getenv(kFreshProcess) != nullptr) {
    SpeechThroughTheCodecLayer();
    return;
  }
  char exe[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, exe, MAX_PATH);
  ASSERT_GT(length, 0u);
  // A path that does not fit gives the full buffer size as its length, so MAX_PATH here means it
  // was cut.
  ASSERT_LT(length, MAX_PATH);
  // Has to outlive the child, whose registry is kept inside it.
  const codec_test::TempFolder folder;
  // Assignments ahead of a shell command reach only that command. The filter picks this one test
  // in the child, and a result of 0 means that it passed.
  const std::string command = std::string(kFreshProcess) + "=1 QL_REGISTRY_DIR='" + folder.File("registry") +
                              "' '" + exe + "' --gtest_filter=LpcBbInstalled.* --gtest_brief=1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
