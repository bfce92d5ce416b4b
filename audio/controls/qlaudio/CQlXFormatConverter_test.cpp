/*
 * Sends formats and driver blocks through the converter and back, and compares what returns.
 * Records are filled with a pattern such as 0xAB or 0xCC where a test must tell a written field
 * from an untouched one. The tests that need a converter build their own, so a custom format set
 * in one does not reach another.
 */
#include "audio/controls/qlaudio/CQlXFormatConverter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Goes through memcpy because cbExtra is a byte array that need not be aligned for a WORD.
WORD ExtraWord(const QlXAudioWAVEFORMATEX& r) {
  WORD w;
  std::memcpy(&w, r.cbExtra, sizeof w);
  return w;
}

// Fields without an argument stay zero, block alignment and sample size among them.
QlXAudioWAVEFORMATEX Record(WORD tag, WORD channels, DWORD rate, DWORD bytes) {
  QlXAudioWAVEFORMATEX r{};
  r.wFormatTag = tag;
  r.nChannels = channels;
  r.nSamplesPerSec = rate;
  r.nAvgBytesPerSec = bytes;
  return r;
}

// Every concrete format is recognised again from its own record.
TEST(CQlXFormatConverter, EveryTableFormatIsRecognisedFromItsRecord) {
  CQlXFormatConverter converter;
  for (int value = 100; value <= 116; ++value) {
    const auto format = static_cast<QlXAudioFormat>(value);
    // Zeroed anew for each value: GetWaveFormat leaves fields outside the row alone, so leftovers
    // of the previous format would be carried along.
    QlXAudioWAVEFORMATEX record{};
    ASSERT_TRUE(converter.GetWaveFormat(format, record)) << value;
    EXPECT_EQ(record.nChannels, 1);
    QlXAudioFormat back{};
    EXPECT_TRUE(CQlXFormatConverter::GetAudioFormat(record, back)) << value;
    EXPECT_EQ(back, format);
  }
  QlXAudioWAVEFORMATEX record{};
  ASSERT_TRUE(converter.GetWaveFormat(qlxQuillonDefault, record));
  QlXAudioFormat back{};
  EXPECT_TRUE(CQlXFormatConverter::GetAudioFormat(record, back));
  EXPECT_EQ(back, qlxCELP) << "the default's row is CELP's, and CELP is the answer";
}

TEST(CQlXFormatConverter, RowsWriteOnlyTheirFields) {
  CQlXFormatConverter converter;
  QlXAudioWAVEFORMATEX record{};
  std::memset(record.cbExtra, 0xAB, sizeof record.cbExtra);
  ASSERT_TRUE(converter.GetWaveFormat(qlxLPCBB, record));
  EXPECT_EQ(record.cbSize, 2);
  EXPECT_EQ(ExtraWord(record), 0xABAB) << "the LPC row writes no extra word";
  // The record is reused without clearing. 505 is 0x01F9, so bytes 0 and 1 change and byte 2 must
  // still hold 0xAB.
  ASSERT_TRUE(converter.GetWaveFormat(qlxIMAADPCM4Bit8kHzMono, record));
  EXPECT_EQ(ExtraWord(record), 505);
  EXPECT_EQ(record.cbExtra[2], 0xAB);
}

TEST(CQlXFormatConverter, FormatsWithoutRow) {
  CQlXFormatConverter converter;
  QlXAudioWAVEFORMATEX record{};
  EXPECT_FALSE(converter.GetWaveFormat(qlxUnspecified, record));
  EXPECT_FALSE(converter.GetWaveFormat(qlxSystemDefault, record));
  EXPECT_FALSE(converter.GetWaveFormat(static_cast<QlXAudioFormat>(117), record));
}

TEST(CQlXFormatConverter, CustomFormatStartsAsCelpAndRefusesIncompleteRecords) {
  CQlXFormatConverter converter;
  QlXAudioWAVEFORMATEX custom{};
  ASSERT_TRUE(converter.GetWaveFormat(qlxCustomAudioFormat, custom));
  EXPECT_EQ(custom.wFormatTag, 0x0120);
  EXPECT_EQ(custom.nSamplesPerSec, 16000u);

  QlXAudioWAVEFORMATEX pcm44 = Record(1, 1, 44100, 88200);
  EXPECT_TRUE(converter.SetCustomFormat(pcm44));
  // Each record lacks one required field: tag, channels, then rate. The accepted pcm44 has no
  // block alignment or sample size, so those are not required.
  for (auto bad : {Record(0, 1, 8000, 1), Record(1, 0, 8000, 1), Record(1, 1, 0, 1)}) {
    EXPECT_FALSE(converter.SetCustomFormat(bad));
  }
  converter.GetCustomFormat(custom);
  EXPECT_EQ(custom.nSamplesPerSec, 44100u) << "a refused record keeps the previous custom format";
}

TEST(CQlXFormatConverter, RecognitionEdgeCases) {
  struct Case {
    QlXAudioWAVEFORMATEX record;
    bool known;
    QlXAudioFormat format;
  };
  // A matching tag is not enough: 0x0120 at 16000 Hz with 3000 bytes per second is unknown, while
  // the same bytes at 8000 Hz give qlxCELP8kHzMono. Tags 0x0098 and 0x5700 are recognised even
  // with a byte rate of 1.
  const Case cases[] = {
      {Record(1, 1, 44100, 88200), false, qlxCustomAudioFormat},
      {Record(1, 2, 16000, 32000), false, qlxCustomAudioFormat},
      {Record(0x0121, 2, 12000, 1750), false, qlxCustomAudioFormat},
      {Record(0x0120, 1, 16000, 3000), false, qlxCustomAudioFormat},
      {Record(0x0120, 1, 8000, 3000), true, qlxCELP8kHzMono},
      {Record(0x0098, 1, 8000, 1), true, qlxLPCBB},
      {Record(0x5700, 1, 8000, 1), true, qlxSpeex},
      {Record(6, 1, 8000, 16000), false, qlxCustomAudioFormat},
      {Record(0x1234, 1, 8000, 8000), false, qlxCustomAudioFormat},
  };
  for (const Case& c : cases) {
    // Starts as a concrete format, so the unknown rows pass only when the call itself writes
    // qlxCustomAudioFormat.
    QlXAudioFormat format = qlxSpeex;
    EXPECT_EQ(CQlXFormatConverter::GetAudioFormat(c.record, format), c.known) << c.record.wFormatTag;
    EXPECT_EQ(format, c.format) << c.record.wFormatTag;
  }
}

TEST(CQlXFormatConverter, WaveSetParmsRoundTripAddsTheExtraWord) {
  struct Case {
    WORD tag;
    WORD cbSize;
    WORD extra;
  };
  // The other fields are the same for all four tags, so the extra word must follow from the tag.
  // Tag 0x0120 gets a word of value 0, tag 1 gets none at all.
  for (const Case c : {Case{17, 2, 505}, Case{49, 2, 320}, Case{0x0120, 2, 0}, Case{1, 0, 0}}) {
    MCI_WAVE_SET_PARMS parms{};
    parms.wFormatTag = c.tag;
    parms.nChannels = 1;
    parms.nSamplesPerSec = 8000;
    parms.nAvgBytesPerSec = 4055;
    parms.nBlockAlign = 256;
    parms.wBitsPerSample = 4;
    QlXAudioWAVEFORMATEX record;
    // Garbage beforehand makes the zeros checked below the work of the conversion.
    std::memset(&record, 0xCC, sizeof record);
    CQlXFormatConverter::WaveSetParmsToWaveFormat(parms, record);
    EXPECT_EQ(record.cbSize, c.cbSize);
    EXPECT_EQ(ExtraWord(record), c.extra);
    EXPECT_EQ(record.cbExtra[99], 0) << "the record is zero-filled first";

    MCI_WAVE_SET_PARMS back{};
    // A marker outside the wave fields; copying the whole block would overwrite it.
    back.dwTimeFormat = 99;
    CQlXFormatConverter::WaveFormatToWaveSetParms(record, back);
    EXPECT_EQ(back.dwTimeFormat, 99u) << "only the six wave fields are copied";
    EXPECT_EQ(back.wFormatTag, c.tag);
    EXPECT_EQ(back.nBlockAlign, 256);
    EXPECT_EQ(back.wBitsPerSample, 4);
    EXPECT_EQ(back.nAvgBytesPerSec, 4055u);
  }
}

}  // namespace
