// The system's codecs through the codec stream layer on engine 0, held
// against ffmpeg: what we encode ffmpeg decodes to our samples, what ffmpeg
// encodes we decode to its samples, and DSS files written here decode to
// what ffmpeg makes of the same files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/QlAcmDriver.h"
#include "platform/acm/codec_oracle_test_util.h"
#include "platform/acm/dss_file_test_util.h"
#include "platform/system/scratch_folder_test_util.h"

namespace {

using codec_oracle::Bytes;
using codec_oracle::Samples;

// A format record with the extra bytes its cbSize counts.
struct Format {
  // The record and its extra bytes lie in one piece. The pointers handed out by wfx() and record()
  // point into this vector, so they last only until it is resized, assigned or destroyed.
  Bytes bytes;
  WAVEFORMATEX* wfx() { return reinterpret_cast<WAVEFORMATEX*>(bytes.data()); }
  const WAVEFORMATEX& record() const { return *reinterpret_cast<const WAVEFORMATEX*>(bytes.data()); }
};

Format Make(const WAVEFORMATEX& format, const Bytes& extra = {}) {
  return {codec_oracle::FormatBytes(format, extra)};
}

// Low byte first, as the fields of a format record are stored: 320 is 0x0140 and becomes 40 01.
Bytes Word(WORD value) {
  return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
}

Format Pcm16(DWORD rate) {
  return Make({WAVE_FORMAT_PCM, 1, rate, 2 * rate, 2, 16, 0});
}
// A block of 65 bytes holds 320 samples, the number in the extra word. The byte rate follows from
// it: 8000 * 65 / 320 is 1625, and 11025 * 65 / 320 is 2239 after rounding down.
Format Gsm(DWORD rate) {
  return Make({WAVE_FORMAT_GSM610, 1, rate, rate == 8000 ? 1625u : 2239u, 65, 0, 0}, Word(320));
}
// A block of 256 bytes has a 4-byte header that carries the first sample, and 252 bytes with two
// samples each: 1 + 504 = 505. The byte rate is 8000 * 256 / 505, rounded down to 4055.
Format Ima() {
  return Make({WAVE_FORMAT_IMA_ADPCM, 1, 8000, 4055, 256, 4, 0}, Word(505));
}
Format G711(WORD tag) {
  return Make({tag, 1, 8000, 8000, 1, 8, 0});
}
// The extra part is 32 bytes: two words, the second being the 240 samples of a block, and zeros
// after them. 8000 * 32 / 240 is 1066.7, rounded up to 1067.
Format TrueSpeech() {
  Bytes extra = Word(1);
  const Bytes samples = Word(240);
  extra.insert(extra.end(), samples.begin(), samples.end());
  extra.resize(32, 0);
  return Make({WAVE_FORMAT_DSPGROUP_TRUESPEECH, 1, 8000, 1067, 32, 1, 0}, extra);
}
// A unit of 25 bytes gives 240 samples, so the byte rate is 8000 * 25 / 240 = 833.3, rounded up to
// 834.
Format Truesp() {
  return Make({WAVE_FORMAT_BRX_TRUESP, 1, 8000, 834, 25, 0, 0});
}
// By default a unit of 42 bytes stands for 24 ms of sound (264 samples at 11000 Hz), which makes
// 1750 bytes a second. The other rates and block sizes are used by the cases that must be refused.
Format Dss(DWORD rate = 12000, WORD block = 42) {
  return Make({WAVE_FORMAT_BRX_DSS, 1, rate,
               rate == 16000   ? 3563u
               : rate == 12000 ? 1750u
                               : 1167u,
               block, 0, 0});
}

// An engine-0 stream of the layer that closes itself.
class Stream {
 public:
  // The records are moved into the members first and the stream is opened from those copies, so
  // they live as long as the handle does. A failure is kept in result_ for the test to look at,
  // not reported here, because some tests expect it.
  Stream(Format from, Format to) : from_(std::move(from)), to_(std::move(to)) {
    result_ = AcmSyncStreamOpen(&has_, from_.wfx(), to_.wfx(), ACM_STREAMOPENF_NONREALTIME, CODEC_TYPE_ACM);
  }
  ~Stream() {
    // A stream that was refused has no handle, and there is nothing to close.
    if (has_ != nullptr) {
      EXPECT_EQ(AcmStreamClose(has_, CODEC_TYPE_ACM), MMSYSERR_NOERROR);
    }
  }
  // A copy would close the same handle a second time.
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  MMRESULT open_result() const { return result_; }

  // One conversion of all of `source` into the room the layer sizes for it.
  Bytes Convert(const Bytes& source) {
    // Flags of 0 ask for the destination size that fits a given source length.
    DWORD room = 0;
    EXPECT_EQ(AcmStreamSize(has_, static_cast<DWORD>(source.size()), &room, 0, CODEC_TYPE_ACM), 0u);
    // The layer takes a pointer to writable source bytes, so it gets a copy and the caller's bytes
    // stay as they are.
    Bytes in = source, out(room);
    DWORD written = 0;
    EXPECT_EQ(AcmSyncStreamConvert(has_, in.data(), static_cast<DWORD>(in.size()), out.data(), room, &written,
                                   CODEC_TYPE_ACM),
              0u);
    // The size asked for above is room, not a result; the bytes actually written decide the
    // length.
    out.resize(written);
    return out;
  }

  // One conversion a unit, as the DSS conversion runs: each unit gives
  // exactly `unit_out` bytes.
  Bytes ConvertUnits(const std::vector<Bytes>& units, DWORD unit_out) {
    Bytes all;
    for (const Bytes& unit : units) {
      // 768 bytes is the largest unit the tests decode: a DSS unit at 16000 Hz gives 2 * 264 *
      // 16000 / 11000 = 768.
      Bytes in = unit, out(768);
      DWORD written = 0;
      EXPECT_EQ(AcmSyncStreamConvert(has_, in.data(), static_cast<DWORD>(in.size()), out.data(),
                                     static_cast<DWORD>(out.size()), &written, CODEC_TYPE_ACM),
                0u);
      EXPECT_EQ(written, unit_out);
      all.insert(all.end(), out.begin(), out.begin() + written);
    }
    return all;
  }

 private:
  Format from_;
  Format to_;
  HACMSTREAM has_ = nullptr;
  MMRESULT result_ = 0;
};

using codec_oracle::PseudoRandom;

// One codec that works in both directions. unit_samples is the number of samples in one block of
// the coded format, 1 for the G.711 laws, and rate is that of the PCM side.
struct CodecCase {
  const char* name;
  Format coded;
  DWORD rate;
  int unit_samples;
  const char* ffmpeg_encoder;  // output options of ffmpeg's encoding
};

// Works for the case types here because they all have a name member. The names become part of the
// test names, so they may hold only letters, digits and underscores and must differ within a
// suite.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

class BothWays : public testing::TestWithParam<CodecCase> {
 protected:
  platform::testing::ScratchFolder folder_;
};

// The signal is encoded once and the coded bytes are decoded twice, by the layer and, wrapped in a
// WAV file, by ffmpeg. The loose comparison is with the signal, the strict one between the two
// decoders.
TEST_P(BothWays, WhatWeEncodeFfmpegDecodesToOurSamples) {
  if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const CodecCase& c = GetParam();
  const Samples signal = mp3_test::TestSignal(c.rate, 1, 1.0);
  // The division drops a part unit: 8000 samples of IMA ADPCM are 15 units of 505 with 425 samples
  // left over.
  const std::size_t units = signal.size() / static_cast<std::size_t>(c.unit_samples);
  Stream encoder(Pcm16(c.rate), c.coded);
  ASSERT_EQ(encoder.open_result(), 0u);
  const Bytes coded = encoder.Convert(codec_oracle::ToBytes(signal));
  ASSERT_EQ(coded.size(), units * c.coded.record().nBlockAlign);  // a part unit at the end is not coded

  Stream decoder(c.coded, Pcm16(c.rate));
  ASSERT_EQ(decoder.open_result(), 0u);
  const Samples ours = codec_oracle::ToSamples(decoder.Convert(coded));
  ASSERT_EQ(ours.size(), units * static_cast<std::size_t>(c.unit_samples));
  // These codecs lose detail, so the result can only resemble the input; a correlation is asked
  // for, not equal samples.
  EXPECT_GT(mp3_test::Compare(ours, signal, 1, 2).correlation, 0.9);

  const std::string wav = folder_ / "ours.wav";
  mp3_test::WriteAll(wav, codec_oracle::CodedWav(c.coded.bytes, coded));
  const Samples theirs = codec_oracle::Decode(wav);
  ASSERT_EQ(theirs.size(), ours.size());
  // Two decoders may round differently, so one step of a 16-bit sample is allowed.
  EXPECT_LE(codec_oracle::LargestDifference(ours, theirs), 1);
}

// The opposite direction: ffmpeg writes the file, its data chunk is decoded by the layer, and
// ffmpeg's own decoding of the same file is the reference.
TEST_P(BothWays, WhatFfmpegEncodesWeDecodeToItsSamples) {
  if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const CodecCase& c = GetParam();
  const std::string wav = folder_ / "theirs.wav";
  const Bytes file =
      codec_oracle::Encode(wav, mp3_test::TestSignal(c.rate, 1, 1.0), c.rate, c.ffmpeg_encoder);
  ASSERT_FALSE(file.empty());
  // ffmpeg's own record of the format opens the stream.
  Format theirs_format{codec_oracle::Chunk(file, "fmt ")};
  // The size has to be checked before record() reads the bytes as a WAVEFORMATEX.
  ASSERT_GE(theirs_format.bytes.size(), sizeof(WAVEFORMATEX));
  ASSERT_EQ(theirs_format.record().wFormatTag, c.coded.record().wFormatTag);
  const Bytes data = codec_oracle::Chunk(file, "data");
  Stream decoder(theirs_format, Pcm16(c.rate));
  ASSERT_EQ(decoder.open_result(), 0u);
  const Samples ours = codec_oracle::ToSamples(decoder.Convert(data));
  const Samples theirs = codec_oracle::Decode(wav);
  // Two empty results would agree in size and in content, so emptiness is ruled out first.
  ASSERT_FALSE(ours.empty());
  ASSERT_EQ(ours.size(), theirs.size());
  EXPECT_LE(codec_oracle::LargestDifference(ours, theirs), 1);
}

// The encoder options have to lead to the same format as the record in the row, hence the block
// size of 256 for IMA ADPCM. ffmpeg refuses GSM at rates other than 8000 Hz unless unofficial
// variants are allowed.
INSTANTIATE_TEST_SUITE_P(
    Codecs, BothWays,
    testing::Values(CodecCase{"Gsm610At8000", Gsm(8000), 8000, 320, "-c:a libgsm_ms"},
                    CodecCase{"Gsm610At11025", Gsm(11025), 11025, 320, "-c:a libgsm_ms -strict unofficial"},
                    CodecCase{"ImaAdpcm", Ima(), 8000, 505, "-c:a adpcm_ima_wav -block_size 256"},
                    CodecCase{"ALaw", G711(WAVE_FORMAT_ALAW), 8000, 1, "-c:a pcm_alaw"},
                    CodecCase{"MuLaw", G711(WAVE_FORMAT_MULAW), 8000, 1, "-c:a pcm_mulaw"}),
    CaseName<CodecCase>);

class DecodeOnly : public testing::Test {
 protected:
  platform::testing::ScratchFolder folder_;
};

// No encoder exists here: any 32-byte block is a TrueSpeech block.
TEST_F(DecodeOnly, TrueSpeechBlocksDecodeToFfmpegsSamples) {
  if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  // 40 blocks of 32 bytes, which decode to 40 * 240 = 9600 samples.
  const Bytes coded = PseudoRandom(40 * 32, 7);
  const std::string wav = folder_ / "truespeech.wav";
  mp3_test::WriteAll(wav, codec_oracle::CodedWav(TrueSpeech().bytes, coded));
  Stream decoder(TrueSpeech(), Pcm16(8000));
  ASSERT_EQ(decoder.open_result(), 0u);
  const Samples ours = codec_oracle::ToSamples(decoder.Convert(coded));
  ASSERT_EQ(ours.size(), 40u * 240);
  const Samples theirs = codec_oracle::Decode(wav);
  ASSERT_EQ(theirs.size(), ours.size());
  EXPECT_LE(codec_oracle::LargestDifference(ours, theirs), 1);
}

// G.723.1 frames from ffmpeg's encoder, with 4-byte comfort-noise frames
// in the middle, written into a DSS file of compression id 3 as a recorder
// would: ffmpeg's reading of that file agrees with our decoding of the
// units a DSS reader hands over, which settles their byte order.
TEST_F(DecodeOnly, TruespUnitsDecodeAsFfmpegReadsTheirDssFile) {
  if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string tco = folder_ / "frames.tco";
  const Bytes raw =
      codec_oracle::Encode(tco, mp3_test::TestSignal(8000, 1, 1.2), 8000, "-c:a g723_1 -b:a 6300 -f g723_1");
  // A 6.3 kbit/s frame is 24 bytes and covers 240 samples. The loop below cuts the stream at this
  // fixed length, which is right only if it holds no shorter frames.
  ASSERT_EQ(raw.size() % 24, 0u);
  ASSERT_GE(raw.size() / 24, 40u);
  std::vector<Bytes> frames;  // codec order
  std::vector<Bytes> units;
  for (std::size_t i = 0; i < raw.size() / 24; ++i) {
    Bytes frame(raw.begin() + static_cast<long>(24 * i), raw.begin() + static_cast<long>(24 * i + 24));
    // The two low bits of the first byte tell the frame's kind: 0 for this 24-byte frame, 2 for
    // the 4-byte comfort-noise frame put in below.
    ASSERT_EQ(frame[0] & 3, 0) << "a 6.3 kbit/s frame";
    if (i >= 15 && i < 25) {
      frame = PseudoRandom(4, static_cast<std::uint32_t>(i));
      // The upper six bits stay random and only the kind is set: 0xB7 becomes 0xB4 and then 0xB6.
      frame[0] = static_cast<std::uint8_t>((frame[0] & 0xFC) | 2);  // comfort noise
    }
    // After the swap the codec's first byte is the second one, so the kind bits are looked for in
    // frame[1]. Both frame lengths, 24 and 4, are even, so no byte is left without a partner.
    dss_test::SwapPairs(frame.data(), frame.size());
    EXPECT_EQ(frame[1] & 2, i >= 15 && i < 25 ? 2 : 0) << "the frame-kind bit in the unit's second byte";
    units.push_back(dss_test::Unit(frame, 25, true));
    // The frame is moved away only after the unit has been made from it.
    frames.push_back(std::move(frame));
  }
  const std::string dss = folder_ / "lp.dss";
  mp3_test::WriteAll(dss, dss_test::BuildFile(frames, 3, 2));

  Stream decoder(Truesp(), Pcm16(8000));
  ASSERT_EQ(decoder.open_result(), 0u);
  // A unit decodes to 240 samples of 2 bytes, 480 bytes, for the comfort-noise frames as well.
  const Samples ours = codec_oracle::ToSamples(decoder.ConvertUnits(units, 480));
  const Samples theirs = codec_oracle::Decode(dss);
  // ffmpeg may give more samples than the units do, but not fewer, or part of our output would
  // have nothing to be compared with.
  ASSERT_GE(theirs.size(), ours.size());
  EXPECT_LE(codec_oracle::LargestDifference(ours, theirs), 1);
  // The comfort-noise frames are heard, not silent.
  double energy = 0;
  // The sum runs over samples 3840 to 5999, the frames 16 to 24, and so leaves out the first
  // comfort-noise frame, number 15. Squares cannot cancel each other, so one sample other than 0
  // is enough.
  for (std::size_t i = 16 * 240; i < 25 * 240; ++i) energy += static_cast<double>(ours[i]) * ours[i];
  EXPECT_GT(energy, 0.0);
}

struct DssCase {
  const char* name;
  DWORD rate;
};

class DssStandardPlay : public testing::TestWithParam<DssCase> {
 protected:
  platform::testing::ScratchFolder folder_;
};

// The frame's index goes into the second argument, so the frames differ from one another, and two
// calls give the same frames at the same places.
std::vector<Bytes> DssFrames(std::size_t count) {
  std::vector<Bytes> frames;
  for (std::size_t i = 0; i < count; ++i)
    frames.push_back(PseudoRandom(41, static_cast<std::uint32_t>(100 + i)));
  return frames;
}

// Units from a DSS file written here decode to what ffmpeg reads from the
// file (its decoder gives 264 samples at 11000 Hz a frame) resampled to the
// stream's rate; every unit gives exactly a unit's samples from the first
// on, the resampler's delay is the zeros the stream begins with.
TEST_P(DssStandardPlay, UnitsDecodeToFfmpegsSamplesOfTheFileResampled) {
  if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const DWORD rate = GetParam().rate;
  const std::vector<Bytes> frames = DssFrames(40);  // 40 frames cross three block borders
  const std::string dss = folder_ / "sp.dss";
  mp3_test::WriteAll(dss, dss_test::BuildFile(frames, 0, 0));
  std::vector<Bytes> units;
  for (const Bytes& frame : frames) units.push_back(dss_test::Unit(frame, 42, false));

  Stream decoder(Dss(), Pcm16(rate));
  ASSERT_EQ(decoder.open_result(), 0u);
  // A frame lasts 264 / 11000 s, or 24 ms. In bytes of 16-bit sound that is 768 at 16000 Hz, 576
  // at 12000 Hz and 384 at 8000 Hz; multiplying before dividing keeps these exact.
  const DWORD unit_out = 2 * 264 * rate / 11000;
  const Samples ours = codec_oracle::ToSamples(decoder.ConvertUnits(units, unit_out));
  ASSERT_EQ(ours.size(), units.size() * unit_out / 2);

  // asetrate only declares the decoded samples to be at 11000 Hz, without changing them; aresample
  // then converts them to the stream's rate.
  const Samples theirs =
      codec_oracle::Decode(dss, "", "-af asetrate=11000,aresample=" + std::to_string(rate));
  ASSERT_FALSE(theirs.empty());
  // The delay is the filter's half length at most; the stream begins with it.
  std::size_t delay = 0;
  // Larger than any difference of two 16-bit samples, which is at most 65535, so the first lag
  // replaces it.
  int best = 1 << 20;
  // The lag is not known beforehand, so 64 of them are tried. The comparison below is strict,
  // which keeps the smallest lag among equally good ones.
  for (std::size_t lag = 0; lag < 64; ++lag) {
    const int difference = codec_oracle::LargestDifference(ours, theirs, lag);
    if (difference < best) {
      best = difference;
      delay = lag;
    }
  }
  EXPECT_LE(best, 1) << "delay " << delay;
  // What comes before the matching part has to be silence, not stray samples of the filter.
  EXPECT_EQ(Samples(ours.begin(), ours.begin() + static_cast<long>(delay)), Samples(delay, 0));
  // With the delay added, ffmpeg's samples reach to the end of ours, so the tail of our output was
  // not left out of the comparison.
  ASSERT_GE(theirs.size() + delay, ours.size());
}

INSTANTIATE_TEST_SUITE_P(Rates, DssStandardPlay,
                         testing::Values(DssCase{"At16000", 16000}, DssCase{"At12000", 12000},
                                         DssCase{"At8000", 8000}),
                         CaseName<DssCase>);

// Compression id 1: a 41-byte frame (bit 7 of its first byte set) decodes
// as the same frame of id 0; a compressed 9-byte frame decodes as silence.
TEST(DssCompressed, FullFramesDecodeAsIdZeroAndCompressedOnesAsSilence) {
  std::vector<Bytes> plain, marked, compressed;
  for (Bytes frame : DssFrames(12)) {
    // The frames are random, so bit 7 may be either way. It is set before both units are made, so
    // that the two streams get the same frame and differ only in how the unit is marked.
    frame[0] |= 0x80;
    plain.push_back(dss_test::Unit(frame, 42, false));
    marked.push_back(dss_test::Unit(frame, 42, true));
    Bytes small(frame.begin(), frame.begin() + 9);
    // The cleared bit is what marks a frame as compressed.
    small[0] &= 0x7F;
    compressed.push_back(dss_test::Unit(small, 42, true));
  }
  // Three streams, because a decoder carries state from one unit to the next and the runs must not
  // influence each other.
  Stream id0(Dss(), Pcm16(12000)), id1(Dss(), Pcm16(12000)), silent(Dss(), Pcm16(12000));
  const Bytes decoded = id0.ConvertUnits(plain, 576);
  EXPECT_EQ(id1.ConvertUnits(marked, 576), decoded);
  // If the full frames decoded to silence too, the comparison with silence below would prove
  // nothing.
  EXPECT_NE(decoded, Bytes(decoded.size(), 0));
  EXPECT_EQ(silent.ConvertUnits(compressed, 576), Bytes(decoded.size(), 0));
}

// A pair of formats for which opening a stream has to fail.
struct RefusedCase {
  const char* name;
  Format from;
  Format to;
};

class NotPossible : public testing::TestWithParam<RefusedCase> {};

TEST_P(NotPossible, WithoutACodecHere) {
  Stream stream(GetParam().from, GetParam().to);
  EXPECT_EQ(stream.open_result(), ACMERR_NOTPOSSIBLE);
}

Format Sycom() {
  return Make({WAVE_FORMAT_SYCOM7396, 1, 8000, 1200, 18, 0, 0});
}
// At 3 bits a sample, 48 bytes hold 128 samples, the number in the extra word; 8000 * 48 / 128
// gives 3000 bytes a second.
Format Oki() {
  return Make({WAVE_FORMAT_DIALOGIC_OKI_ADPCM, 1, 8000, 3000, 48, 3, 0}, Word(128));
}
// Only the channel count is changed, on a copy, so the case differs from an accepted format in
// that one field.
Format Stereo(Format format) {
  format.wfx()->nChannels = 2;
  return format;
}

// Several rows are one step away from a pair that opens in the tests above: the direction turned
// round, another rate, a second channel. For 11025 Hz a DSS unit would be 529.2 bytes, which is
// not a whole number.
INSTANTIATE_TEST_SUITE_P(Table, NotPossible,
                         testing::Values(RefusedCase{"DssEncoding", Pcm16(12000), Dss()},
                                         RefusedCase{"DssLongPlay", Dss(8000), Pcm16(8000)},
                                         RefusedCase{"DssAt16000", Dss(16000, 57), Pcm16(16000)},
                                         RefusedCase{"TruespEncoding", Pcm16(8000), Truesp()},
                                         RefusedCase{"TrueSpeechEncoding", Pcm16(8000), TrueSpeech()},
                                         RefusedCase{"Sycom7396", Sycom(), Pcm16(8000)},
                                         RefusedCase{"OkiAdpcmDecoding", Oki(), Pcm16(8000)},
                                         RefusedCase{"OkiAdpcmEncoding", Pcm16(8000), Oki()},
                                         RefusedCase{"GsmToAnotherRate", Gsm(8000), Pcm16(16000)},
                                         RefusedCase{"StereoGsm", Stereo(Gsm(8000)), Pcm16(8000)},
                                         RefusedCase{"DssTo11025", Dss(), Pcm16(11025)},
                                         RefusedCase{"ImaAt11025",
                                                     Make({WAVE_FORMAT_IMA_ADPCM, 1, 11025, 5588, 256, 4, 0},
                                                          Word(505)),
                                                     Pcm16(11025)}),
                         CaseName<RefusedCase>);

struct SuggestCase {
  const char* name;
  Format source;
  DWORD rate;
  WORD channels;
};

class Suggest : public testing::TestWithParam<SuggestCase> {};

// Every source the manager decodes gets 16-bit PCM at its rate and
// channels, and the suggested pair opens.
TEST_P(Suggest, DecodedSourcesGetSixteenBitPcm) {
  // A copy, because the test's parameter is const and wfx() gives a writable pointer.
  SuggestCase c = GetParam();
  DWORD largest = 0;
  ASSERT_EQ(AcmMetricsWfxSize(&largest), 0u);
  // The filling of 0xEE makes a field the call leaves unwritten show up in the comparison below.
  Bytes answer(largest, 0xEE);
  // Starts as a different engine, so that the expected value can only come from the call.
  ECodecType engine = CODEC_TYPE_SPEEX;
  ASSERT_EQ(AcmFormatWfxSuggest(c.source.wfx(), reinterpret_cast<WAVEFORMATEX*>(answer.data()),
                                static_cast<DWORD>(answer.size()), &engine),
            0u);
  EXPECT_EQ(engine, CODEC_TYPE_ACM);
  const auto block = static_cast<WORD>(2 * c.channels);
  // For the stereo MP3 source at 44100 Hz the block is 4 bytes and the byte rate 176400.
  const WAVEFORMATEX expected{WAVE_FORMAT_PCM, c.channels, c.rate, c.rate * block, block, 16, 0};
  EXPECT_EQ(std::memcmp(answer.data(), &expected, sizeof expected), 0);
  HACMSTREAM has = nullptr;
  // Equal bytes are not enough: the suggested format is passed on as it came, to show that a
  // stream accepts it.
  ASSERT_EQ(AcmSyncStreamOpen(&has, c.source.wfx(), reinterpret_cast<WAVEFORMATEX*>(answer.data()), 4,
                              CODEC_TYPE_ACM),
            0u);
  EXPECT_EQ(AcmStreamClose(has, CODEC_TYPE_ACM), 0u);
}

Format Mp3(DWORD rate, WORD channels) {
  MPEGLAYER3WAVEFORMAT f{};
  f.wfx = {WAVE_FORMAT_MPEGLAYER3, channels, rate, 8000, 1, 0, MPEGLAYER3_WFX_EXTRA_BYTES};
  f.wID = MPEGLAYER3_ID_MPEG;
  f.nBlockSize = 209;
  f.nFramesPerBlock = 1;
  Format format;
  format.bytes.resize(sizeof f);
  std::memcpy(format.bytes.data(), &f, sizeof f);
  return format;
}

INSTANTIATE_TEST_SUITE_P(Sources, Suggest,
                         testing::Values(SuggestCase{"Gsm610", Gsm(11025), 11025, 1},
                                         SuggestCase{"ImaAdpcm", Ima(), 8000, 1},
                                         SuggestCase{"ALaw", G711(WAVE_FORMAT_ALAW), 8000, 1},
                                         SuggestCase{"MuLaw", G711(WAVE_FORMAT_MULAW), 8000, 1},
                                         SuggestCase{"TrueSpeech", TrueSpeech(), 8000, 1},
                                         SuggestCase{"Truesp", Truesp(), 8000, 1},
                                         SuggestCase{"Dss", Dss(), 12000, 1},
                                         SuggestCase{"Mp3Mono", Mp3(22050, 1), 22050, 1},
                                         SuggestCase{"Mp3Stereo", Mp3(44100, 2), 44100, 2}),
                         CaseName<SuggestCase>);

// Callers size their buffers by this answer, as the Suggest tests do. The longest record used here
// is TrueSpeech with 18 + 32 = 50 bytes; the MP3 record has 18 + 12 = 30.
TEST(Metrics, TheLargestFormatHoldsEveryRecordACodecTakes) {
  DWORD largest = 0;
  ASSERT_EQ(AcmMetricsWfxSize(&largest), 0u);
  EXPECT_GE(largest, TrueSpeech().bytes.size());
  EXPECT_GE(largest, Mp3(8000, 1).bytes.size());
}

}  // namespace
