/*
 * Builds raw headers byte by byte in memory and checks what the mapping, file and INI functions
 * make of them. One baseline, DictationRaw, feeds nearly every test: a test copies it, changes a
 * few bytes and compares results either against fixed values or against the same baseline with the
 * expected bytes patched in. Record tests pass from raw bytes to TKR2HeaderStruct and back, while
 * file tests first put those bytes into a DSS or WAV file in a scratch folder. Buffers and records
 * start out filled with a marker byte, so a byte wrongly written or wrongly left alone shows up.
 * Changing an offset or value in the baseline therefore means changing the expectations of several
 * tests with it.
 */
#include "snxapi/tkr2_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/mmio/win_mmio.h"
#include "snxapi/snx_result.h"
#include "snxapi/snx_test_util.h"
#include "snxapi/wav_file.h"
#include "snxapi/wav_test_util.h"

namespace {

using namespace snx_test;

// Stores the low byte first whatever the host's byte order. The vector must already reach `at +
// 1`, as the index is not checked and nothing grows.
void Set16(Bytes& b, size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Low byte first as well: 0x01020304 stored at 28 leaves 04 03 02 01 in bytes 28 to 31.
void Set32(Bytes& b, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Copies the characters without a terminator or padding, so bytes behind a short text keep their
// former fill. A caller that needs a clean 30-byte field passes the zeros as part of the string.
void SetText(Bytes& b, size_t at, const std::string& text) {
  std::copy(text.begin(), text.end(), b.begin() + static_cast<long>(at));
}

// A dictation header: header 1 and a valid header 2, every field distinct.
Bytes DictationRaw() {
  // Header 2 starts as 0xFF throughout, so bytes not set below stay 0xFF and reveal any write
  // outside the mapped fields.
  Bytes raw = Concat({DssHeader1(2), Bytes(512, 0xFF)});
  // Sixteen characters fill the field to its last byte, leaving no room for a terminator; readers
  // must go by length.
  SetText(raw, 12, "TEXT-16-CHARS-OK");
  Set32(raw, 28, 0x01020304);
  // This word maps to bHasMoreHeaders 1; 0xFFFD is the value that marks a header 1 standing alone.
  Set16(raw, 32, 0xFFFE);
  Set16(raw, 36, 0x00F4);  // bit 3 clear
  // Five fields of six digits in a row, bytes 38 to 67: start 091231 at 235958, revision 100101 at
  // 120000, length 003015, that is 30 minutes 15 seconds.
  SetText(raw, 38, "091231235958100101120000003015");
  // Byte 68 has no field in the record, so this value must survive a write back; the priority is
  // the byte after it.
  raw[68] = 0x55;
  raw[69] = 7;
  Set16(raw, 512, 1);
  Set16(raw, 514, 0xBEEF);
  SetText(raw, 516, "DATA8BYT");
  SetText(raw, 524, "RO4B");
  Set16(raw, 528, 3);
  // 1 h 2 min 3 s in milliseconds, deliberately unlike the 00:30:15 at 62, so that a result tells
  // which of the two lengths it was taken from.
  Set32(raw, 530, 3723000);
  SetText(raw, 534, "101102103000");
  // Slot i begins at 546 + 30 * i: the author (2) at 606, the work type (10) at 846. The last slot
  // ends at 876, where the extra texts begin.
  for (int i = 0; i < 11; ++i) {
    std::string text = "text " + std::to_string(i);
    text.resize(30, '\0');
    SetText(raw, 546 + 30 * i, text);
  }
  raw[546 + 60] = static_cast<std::uint8_t>(0x81);  // the author starts with OEM u-umlaut
  SetText(raw, 876, std::string("extra one") + std::string(21, '\0'));
  SetText(raw, 906, std::string("extra two") + std::string(21, '\0'));
  // The two positions lie near the end of header 2 and have no field in the record; the INI writer
  // gets them from the raw bytes, 1016 as DictPos and 1020 as TransPos.
  Set32(raw, 1016, 2000);
  Set32(raw, 1020, 1000);
  return raw;
}

// The 0xCC fill makes bytes that the mapping leaves alone distinguishable from bytes it sets to
// zero. dwSize must be set before mapping, because the function reads it to choose the record's
// layout.
TKR2HeaderStruct LongRecord() {
  TKR2HeaderStruct r;
  std::memset(&r, 0xCC, sizeof r);
  r.dwSize = TKR2_HEADER_STRUCT_SIZE;
  return r;
}

// Gives a byte view of the record, so that a test can compare several adjacent fields at once or
// look at padding.
const BYTE* At(const TKR2HeaderStruct& r, size_t offset) {
  return reinterpret_cast<const BYTE*>(&r) + offset;
}

// The kind depends on the length passed as well as on the bytes, so each case carries its own
// length, which may be smaller than its raw header.
TEST(Tkr2HeaderTest, KindOfRawHeaders) {
  struct Case {
    const char* what;
    Bytes raw;
    DWORD length;
    DWORD kind;
  };
  Bytes instruction = DssHeader1(1);
  // Without this mark a lone header 1 would not count as an instruction, as the 512-byte dictation
  // case shows.
  Set16(instruction, 32, 0xFFFD);
  Bytes not_dss = instruction;
  // The mark "dss" occupies bytes 1 to 3, behind the header count in byte 0; this spoils its
  // middle letter.
  not_dss[2] = 'x';
  Bytes other_kind = DssHeader1(1, 2);
  Bytes dictation = DictationRaw();
  Bytes header2_invalid = dictation;
  Set16(header2_invalid, 512, 0);
  // A partial header 2 counts as absent. At 712 bytes the instruction stays one because header 1
  // says it is alone, while the dictation at 1000 bytes announces a second header that is not
  // fully there and falls to TKR2_KIND_OTHER_DSS.
  const Case cases[] = {
      {"instruction file", instruction, 512, TKR2_KIND_INSTRUCTION},
      {"shorter than a header", instruction, 511, TKR2_KIND_NO_DSS_HEADER},
      {"no dss mark", not_dss, 512, TKR2_KIND_NO_DSS_HEADER},
      {"header kind other than 3", other_kind, 512, TKR2_KIND_OTHER_DSS},
      {"512 bytes, more headers announced", dictation, 512, TKR2_KIND_OTHER_DSS},
      {"cut header 2 of an instruction", Concat({instruction, Bytes(200, 0)}), 712, TKR2_KIND_INSTRUCTION},
      {"cut header 2 of a dictation", dictation, 1000, TKR2_KIND_OTHER_DSS},
      {"dictation file", dictation, 1024, TKR2_KIND_DICTATION},
      {"dictation file with header 3", Concat({dictation, Bytes(512, 0)}), 1536, TKR2_KIND_DICTATION},
      {"header 2 not valid", header2_invalid, 1024, TKR2_KIND_OTHER_DSS},
  };
  for (const Case& c : cases) {
    // 99 is no valid kind, so a call that returned 0 without storing a result would fail the
    // comparison.
    DWORD kind = 99;
    EXPECT_EQ(GetTKR2FileKind(c.raw.data(), c.length, &kind), SNX_OK) << c.what;
    EXPECT_EQ(kind, c.kind) << c.what;
  }
  DWORD kind = 0;
  EXPECT_EQ(GetTKR2FileKind(instruction.data(), 512, nullptr), SNX_ERR_INVALID_POINTER);
  EXPECT_EQ(GetTKR2FileKind(nullptr, 512, &kind), SNX_ERR_INVALID_POINTER);
  // A null buffer is accepted when the length is below 512, since there is no header to look at.
  EXPECT_EQ(GetTKR2FileKind(nullptr, 0, &kind), SNX_OK);
  EXPECT_EQ(kind, TKR2_KIND_NO_DSS_HEADER);
}

TEST(Tkr2HeaderTest, RawDictationHeaderMapsFieldByField) {
  const Bytes raw = DictationRaw();
  TKR2HeaderStruct r = LongRecord();
  ASSERT_EQ(MapTKR2HeaderDataToTKR2HeaderStruct(raw.data(), 1024, &r), SNX_OK);
  EXPECT_EQ(r.dwSize, TKR2_HEADER_STRUCT_SIZE);
  EXPECT_EQ(r.dwHeaderKind, 3u);
  EXPECT_EQ(std::string(r.szText, 16), "TEXT-16-CHARS-OK");
  EXPECT_EQ(r.dwNumber, 0x01020304u);
  EXPECT_EQ(r.bHasMoreHeaders, 1);
  EXPECT_EQ(r.bFlag, 1);
  // Record offsets 30 to 59 hold the same five six-digit fields in the same order as raw bytes 38
  // to 67, so one comparison covers them.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(At(r, 30)), 30), "091231235958100101120000003015");
  EXPECT_EQ(r.byPriority, 7);
  EXPECT_EQ(r.byReserved, 0xCC) << "the padding byte is not the record's";
  EXPECT_EQ(r.wHeader2Valid, 1);
  EXPECT_EQ(r.wNumber2, 0xBEEF);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.abyData), 8), "DATA8BYT");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.abyReadOnlyData), 4), "RO4B");
  EXPECT_EQ(r.wCompressionId, 3);
  EXPECT_EQ(r.dwLengthMs, 3723000u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(At(r, 84)), 12), "101102103000");
  for (int i = 0; i < 11; ++i) {
    // The author's first byte was replaced in the baseline and is checked on its own below.
    if (i == TKR2_TEXT_AUTHOR) continue;
    EXPECT_STREQ(r.aszTexts[i], ("text " + std::to_string(i)).c_str()) << i;
  }
  // OEM code page 850 to the ANSI code page: u-umlaut 0x81 becomes 0xFC.
  EXPECT_EQ(static_cast<BYTE>(r.aszTexts[TKR2_TEXT_AUTHOR][0]), 0xFC);
  // "text 2" with its first letter overwritten: the remaining characters pass through the code
  // page conversion unchanged.
  EXPECT_STREQ(r.aszTexts[TKR2_TEXT_AUTHOR] + 1, "ext 2");
  EXPECT_STREQ(r.szExtraText1, "extra one");
  EXPECT_STREQ(r.szExtraText2, "extra two");
}

TEST(Tkr2HeaderTest, FlagsAndHeaderCountBits) {
  struct Case {
    std::uint16_t at32;
    std::uint16_t at36;
    BYTE more_headers;
    BYTE flag;
  };
  // For the word at 36, bit 3 counts inverted: 0x0008 gives bFlag 0, while 0xFFF7, with every
  // other bit set, gives 1.
  const Case cases[] = {{0xFFFD, 0x0000, 0, 1}, {0xFFFE, 0x0008, 1, 0}, {0x0000, 0xFFF7, 1, 1}};
  for (const Case& c : cases) {
    Bytes raw = DssHeader1(1);
    Set16(raw, 32, c.at32);
    Set16(raw, 36, c.at36);
    TKR2HeaderStruct r = LongRecord();
    ASSERT_EQ(MapTKR2HeaderDataToTKR2HeaderStruct(raw.data(), 512, &r), SNX_OK);
    EXPECT_EQ(r.bHasMoreHeaders, c.more_headers) << std::hex << c.at32;
    EXPECT_EQ(r.bFlag, c.flag) << std::hex << c.at36;
  }
}

TEST(Tkr2HeaderTest, WithoutValidHeader2TheSecondPartIsZero) {
  Bytes raw = DictationRaw();
  Set16(raw, 512, 0);
  for (const DWORD size : {TKR2_HEADER_STRUCT_SIZE, TKR2_HEADER_STRUCT_SIZE_SHORT}) {
    TKR2HeaderStruct r = LongRecord();
    r.dwSize = size;
    ASSERT_EQ(MapTKR2HeaderDataToTKR2HeaderStruct(raw.data(), 1024, &r), SNX_OK);
    EXPECT_EQ(r.dwNumber, 0x01020304u) << "header 1 is still read";
    // 62 is wHeader2Valid, the first field taken from header 2. The ends are where the texts stop,
    // 486 or 426, not the record sizes 488 and 428, which include two bytes of trailing padding.
    const size_t end = size == TKR2_HEADER_STRUCT_SIZE ? 486 : 426;
    for (size_t i = 62; i < end; ++i) ASSERT_EQ(*At(r, i), 0) << i;
    // Bytes beyond a short record belong to the caller.
    for (size_t i = end; i < 486; ++i) ASSERT_EQ(*At(r, i), 0xCC) << i;
  }
}

TEST(Tkr2HeaderTest, ErasedExtraTextsBecomeEmptyAndTheShortRecordEndsBeforeThem) {
  Bytes raw = DictationRaw();
  // Covers both 30-byte extra texts, 876 to 935. Only when the two together are still 0xFF are
  // they treated as never written.
  std::fill_n(raw.begin() + 876, 60, 0xFF);
  TKR2HeaderStruct r = LongRecord();
  ASSERT_EQ(MapTKR2HeaderDataToTKR2HeaderStruct(raw.data(), 1024, &r), SNX_OK);
  for (size_t i = 426; i < 486; ++i) ASSERT_EQ(*At(r, i), 0) << i;

  // One of them written: both are taken as they are.
  raw[906] = 'x';
  r = LongRecord();
  ASSERT_EQ(MapTKR2HeaderDataToTKR2HeaderStruct(raw.data(), 1024, &r), SNX_OK);
  EXPECT_EQ(r.szExtraText2[0], 'x');
  EXPECT_EQ(static_cast<BYTE>(r.szExtraText1[0]), 0xA0) << "0xFF of code page 850 in the ANSI code page";

  r = LongRecord();
  r.dwSize = TKR2_HEADER_STRUCT_SIZE_SHORT;
  ASSERT_EQ(MapTKR2HeaderDataToTKR2HeaderStruct(DictationRaw().data(), 1024, &r), SNX_OK);
  // Starts at 428, the size the caller declared: the function must not write past it even though
  // the memory behind it exists here.
  for (size_t i = 428; i < 488; ++i) ASSERT_EQ(*At(r, i), 0xCC) << i;
}

TEST(Tkr2HeaderTest, MappingRefusesWhatIsNoHeader) {
  Bytes raw = DictationRaw();
  TKR2HeaderStruct r = LongRecord();
  EXPECT_EQ(MapTKR2HeaderDataToTKR2HeaderStruct(raw.data(), 511, &r), SNX_ERR_ACCESS_DENIED);
  // The mark is compared with case, so "dsS" is refused.
  raw[3] = 'S';
  EXPECT_EQ(MapTKR2HeaderDataToTKR2HeaderStruct(raw.data(), 1024, &r), SNX_ERR_ACCESS_DENIED);
  r.dwSize = 400;
  // The raw header is intact here, so the refusal can come only from the size 400.
  EXPECT_EQ(MapTKR2HeaderDataToTKR2HeaderStruct(DictationRaw().data(), 1024, &r), SNX_ERR_INVALID_PARAMETER);
  EXPECT_EQ(MapTKR2HeaderStructToTKR2HeaderData(raw.data(), 1024, &r), SNX_ERR_INVALID_PARAMETER);
  r.dwSize = TKR2_HEADER_STRUCT_SIZE;
  // The same 511 bytes give a different code in each direction: 38 when reading the raw header, 25
  // when storing into it.
  EXPECT_EQ(MapTKR2HeaderStructToTKR2HeaderData(raw.data(), 511, &r), SNX_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(MapTKR2HeaderDataToTKR2HeaderStruct(nullptr, 1024, &r), SNX_ERR_INVALID_POINTER);
  EXPECT_EQ(MapTKR2HeaderStructToTKR2HeaderData(raw.data(), 1024, nullptr), SNX_ERR_INVALID_POINTER);
}

TEST(Tkr2HeaderTest, RecordWrittenBackChangesOnlyItsFields) {
  const Bytes original = DictationRaw();
  TKR2HeaderStruct r = LongRecord();
  ASSERT_EQ(MapTKR2HeaderDataToTKR2HeaderStruct(original.data(), 1024, &r), SNX_OK);
  // Unchanged record: the raw bytes come back as they were, but for the
  // author's umlaut going through both code pages.
  Bytes raw = original;
  // The author's first byte goes from 0x81 to 0xFC on reading and must return to 0x81 here; bytes
  // without a field, such as 0x55 at 68, must stay as well.
  ASSERT_EQ(MapTKR2HeaderStructToTKR2HeaderData(raw.data(), 1024, &r), SNX_OK);
  EXPECT_EQ(raw, original);

  std::memcpy(r.szDownloadDate, "261231", 6);
  std::memcpy(r.szDownloadTime, "134500", 6);
  r.bHasMoreHeaders = 0;
  r.bFlag = 0;
  r.dwLengthMs = 0x11223344;
  // Changed on purpose, with no counterpart in `expected`: bytes 524 to 527 must keep "RO4B".
  std::memset(r.abyReadOnlyData, 'Z', 4);
  // Clears the old text first, otherwise the tail of "extra two" would follow "changed" in the
  // field.
  std::memset(r.szExtraText2, 0, 30);
  std::memcpy(r.szExtraText2, "changed", 7);
  ASSERT_EQ(MapTKR2HeaderStructToTKR2HeaderData(raw.data(), 1024, &r), SNX_OK);
  Bytes expected = original;
  SetText(expected, 534, "261231134500");
  Set16(expected, 32, 0xFFFD);
  Set16(expected, 36, 0x00F8);  // bit 3 set, bit 2 cleared
  Set32(expected, 530, 0x11223344);
  SetText(expected, 906, std::string("changed") + std::string(23, '\0'));
  EXPECT_EQ(raw, expected);

  // A raw header of header 1 alone: nothing at 512 and beyond is touched.
  Bytes short_raw = original;
  // Would turn up at byte 512 if header 2 were stored despite the length of 512. The buffer really
  // holds 1024 bytes, so the bytes beyond can be compared.
  r.wHeader2Valid = 9;
  ASSERT_EQ(MapTKR2HeaderStructToTKR2HeaderData(short_raw.data(), 512, &r), SNX_OK);
  EXPECT_TRUE(std::equal(original.begin() + 512, original.end(), short_raw.begin() + 512));
}

TEST(Tkr2HeaderTest, FlagWordKeepsItsOtherBits) {
  struct Case {
    BYTE flag;
    std::uint16_t before;
    std::uint16_t after;
  };
  // Only bFlag 1 clears bit 3 and leaves the rest, bit 2 included. The other values tried, 0 and
  // 2, set bit 3 and clear bit 2: 0xF0F4 becomes 0xF0F8. Bits outside these two keep their value.
  const Case cases[] = {{1, 0xFFFF, 0xFFF7}, {0, 0x0004, 0x0008}, {2, 0xF0F4, 0xF0F8}, {1, 0x0000, 0x0000}};
  for (const Case& c : cases) {
    Bytes raw = DssHeader1(1);
    Set16(raw, 36, c.before);
    TKR2HeaderStruct r{};
    r.dwSize = TKR2_HEADER_STRUCT_SIZE_SHORT;
    r.bFlag = c.flag;
    ASSERT_EQ(MapTKR2HeaderStructToTKR2HeaderData(raw.data(), 512, &r), SNX_OK);
    EXPECT_EQ(Le16(raw, 36), c.after) << static_cast<int>(c.flag) << " " << std::hex << c.before;
  }
}

// Builds the container files for the tests below. GoogleTest makes a new fixture object for each
// test, so files written through one object's folder member are not shared by way of the fixture.
class Tkr2FileTest : public ::testing::Test {
 protected:
  // A DSS file with `count` headers (the second a valid dictation header) and
  // one data block.
  std::string DssFile(const std::string& name, std::uint8_t count) {
    Bytes headers = DictationRaw();
    // Byte 0 is the number of headers the file announces; the reader relies on it, so it must
    // agree with the size set next.
    headers[0] = count;
    // One header cuts the baseline to 512 bytes, three append 512 bytes of 0x33 as header 3. A
    // count of 0 still leaves one header in place.
    headers.resize(512 * std::max<std::uint8_t>(count, 1), 0x33);
    block_ = DssBlock(0, 1, 0, RandomBytes(41, 7));
    const std::string path = dir_.File(name);
    WriteAll(path, Concat({headers, block_}));
    return path;
  }

  std::string WavFile(const std::string& name, const Bytes& comment) {
    std::vector<Bytes> chunks = {Fmt(1, 1, 8000, 16), Chunk("data", Samples16(4000, 3))};
    // An empty comment leaves out the whole LIST chunk rather than writing an empty one. The list
    // stands behind the sound data.
    if (!comment.empty()) chunks.push_back(List({Chunk("ICMT", comment)}));
    const std::string path = dir_.File(name);
    WriteAll(path, Riff("WAVE", chunks));
    return path;
  }

  ScratchFolder dir_;
  Bytes block_;
};

TEST_F(Tkr2FileTest, DssFileGivesTheHeadersItHasAndTheBufferHolds) {
  struct Case {
    std::uint8_t count;
    DWORD buffer;
    DWORD length;
  };
  // The expected length is the smaller of 512 * count and the buffer: three headers into 1024
  // bytes give 1024, one header into 1536 gives 512.
  const Case cases[] = {{1, 1536, 512}, {2, 1024, 1024}, {2, 512, 512}, {3, 1536, 1536}, {3, 1024, 1024}};
  for (const Case& c : cases) {
    // The mixed-case extension also checks that DSS is recognised in any case.
    const std::string path = DssFile("h" + std::to_string(c.count) + ".DsS", c.count);
    const Bytes file = ReadAll(path);
    // Larger than any length passed, so that the bytes behind the declared length exist and can be
    // checked for the 0xEE fill.
    Bytes buffer(2048, 0xEE);
    DWORD length = c.buffer;
    ASSERT_EQ(ReadTKR2HeaderDataToMemory(path.c_str(), buffer.data(), &length), SNX_OK) << path;
    EXPECT_EQ(length, c.length) << int{c.count} << " " << c.buffer;
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + c.length, buffer.begin()));
    for (DWORD i = c.length; i < c.buffer; ++i) ASSERT_EQ(buffer[i], 0) << "zeroed up to the given length";
    EXPECT_EQ(buffer[c.buffer], 0xEE) << "nothing beyond the given length";
  }
}

TEST_F(Tkr2FileTest, DssReadFailures) {
  Bytes buffer(1536);
  DWORD length = 1024;
  EXPECT_EQ(ReadTKR2HeaderDataToMemory(dir_.File("missing.dss").c_str(), buffer.data(), &length),
            SNX_ERR_OPEN_FILE);
  const std::string path = DssFile("a.dss", 2);
  length = 300;
  EXPECT_EQ(ReadTKR2HeaderDataToMemory(path.c_str(), buffer.data(), &length), SNX_ERR_BUFFER_TOO_SMALL);
  // Three headers announced, two present.
  Bytes cut = ReadAll(path);
  cut[0] = 3;
  cut.resize(1024);
  WriteAll(dir_.File("cut.dss"), cut);
  // The buffer has room for the three announced headers, so the reader goes for the third and
  // fails; with 1024 it would have no need of it.
  length = 1536;
  EXPECT_EQ(ReadTKR2HeaderDataToMemory(dir_.File("cut.dss").c_str(), buffer.data(), &length),
            SNX_ERR_OPEN_FILE);
  EXPECT_EQ(ReadTKR2HeaderDataToMemory(nullptr, buffer.data(), &length), SNX_ERR_FILE_NAME);
  EXPECT_EQ(ReadTKR2HeaderDataToMemory(path.c_str(), nullptr, &length), SNX_ERR_INVALID_POINTER);
}

TEST_F(Tkr2FileTest, WavCommentIsTheRawHeader) {
  struct Case {
    const char* what;
    Bytes comment;
    DWORD buffer;
    DWORD code;
    DWORD length;
  };
  const Bytes dictation = DictationRaw();
  const Bytes instruction = Bytes(dictation.begin(), dictation.begin() + 512);
  // A comment that does not fit is not cut to the buffer: 1024 bytes into 1000 give length 0 with
  // a zeroed buffer, and the result is still 0. Callers must look at the length, not just at the
  // code.
  const Case cases[] = {
      {"a dictation header", dictation, 1536, SNX_OK, 1024},
      {"header 1 alone", instruction, 1024, SNX_OK, 512},
      {"a short comment", Text("'Brennic_TKR','x'"), 1024, SNX_OK, 0},
      {"no comment", {}, 1024, SNX_OK, 0},
      {"a comment larger than the buffer", dictation, 1000, SNX_OK, 0},
  };
  for (const Case& c : cases) {
    const std::string path = WavFile("c.wav", c.comment);
    Bytes buffer(c.buffer, 0xEE);
    DWORD length = c.buffer;
    EXPECT_EQ(ReadTKR2HeaderDataToMemory(path.c_str(), buffer.data(), &length), c.code) << c.what;
    EXPECT_EQ(length, c.length) << c.what;
    if (c.length > 0) {
      EXPECT_TRUE(std::equal(c.comment.begin(), c.comment.end(), buffer.begin())) << c.what;
    } else {
      EXPECT_EQ(buffer, Bytes(c.buffer, 0)) << c.what;
    }
  }
  // A header 1 alone in a comment stays an instruction file though the
  // buffer had room for two headers.
  Bytes buffer(1024);
  DWORD length = 1024;
  Bytes marked = instruction;
  // The baseline's header 1 announces further headers, so it has to be marked as the only one
  // before it can count as an instruction.
  Set16(marked, 32, 0xFFFD);
  WriteAll(dir_.File("j.wav"),
           Riff("WAVE", {Fmt(1, 1, 8000, 16), Chunk("data", Bytes(8)), List({Chunk("ICMT", marked)})}));
  length = 1024;
  ASSERT_EQ(ReadTKR2HeaderDataToMemory(dir_.File("j.wav").c_str(), buffer.data(), &length), SNX_OK);
  DWORD kind = 0;
  ASSERT_EQ(GetTKR2FileKind(buffer.data(), length, &kind), SNX_OK);
  EXPECT_EQ(kind, TKR2_KIND_INSTRUCTION);

  WriteAll(dir_.File("bad.wav"), Text("RIFF...."));
  length = 1024;
  // The code comes from the WAV layer, so just its being an error is checked.
  EXPECT_NE(ReadTKR2HeaderDataToMemory(dir_.File("bad.wav").c_str(), buffer.data(), &length), SNX_OK);
}

TEST_F(Tkr2FileTest, ForcedDssReadsADssFileOfAnyName) {
  const std::string path = DssFile("dictation.tmp", 2);
  Bytes buffer(1024);
  DWORD length = 1024;
  // Without the force flag the extension .tmp selects the WAV reader, which cannot open a DSS
  // file.
  EXPECT_NE(ReadTKR2HeaderInfoIntoMemory(path.c_str(), buffer.data(), &length, FALSE), SNX_OK);
  length = 1024;
  ASSERT_EQ(ReadTKR2HeaderInfoIntoMemory(path.c_str(), buffer.data(), &length, TRUE), SNX_OK);
  EXPECT_EQ(length, 1024u);
  EXPECT_EQ(buffer, DictationRaw());
}

TEST_F(Tkr2FileTest, WriteBackIntoDssTouchesOnlyTheHeaders) {
  // The raw header passed is 1024 bytes for both counts. With one header in the file, the second
  // half would land on the sound block, so just 512 bytes may be written.
  for (const std::uint8_t count : {1, 2}) {
    const std::string path = DssFile("w" + std::to_string(count) + ".dss", count);
    const Bytes before = ReadAll(path);
    Bytes raw = DictationRaw();
    raw[0] = count;
    // One change in each header, at 534 and at 100, so that a file with two headers proves both
    // were written; with one header the change at 534 must be dropped.
    SetText(raw, 534, "261231134500");
    raw[100] = 'h';
    ASSERT_EQ(WriteTKR2HeaderDataToFile(path.c_str(), raw.data(), 1024), SNX_OK);
    const Bytes after = ReadAll(path);
    ASSERT_EQ(after.size(), before.size());
    const size_t headers = 512u * count;
    EXPECT_TRUE(std::equal(raw.begin(), raw.begin() + static_cast<long>(headers), after.begin()));
    // The sound behind the headers is the file's own, whatever the raw
    // header's length.
    EXPECT_TRUE(std::equal(before.begin() + static_cast<long>(headers), before.end(),
                           after.begin() + static_cast<long>(headers)))
        << int{count};
  }
  Bytes raw = DictationRaw();
  EXPECT_EQ(WriteTKR2HeaderDataToFile(dir_.File("missing.dss").c_str(), raw.data(), 512), SNX_ERR_OPEN_FILE);
  EXPECT_EQ(WriteTKR2HeaderDataToFile(nullptr, raw.data(), 512), SNX_ERR_FILE_NAME);
  EXPECT_EQ(WriteTKR2HeaderDataToFile(dir_.File("x.dss").c_str(), nullptr, 512), SNX_ERR_INVALID_POINTER);
}

TEST_F(Tkr2FileTest, ReadMapWriteRoundTripThroughAWavComment) {
  const std::string path = WavFile("r.wav", DictationRaw());
  const Bytes before = ReadAll(path);
  Bytes raw(1024);
  DWORD length = 1024;
  ASSERT_EQ(ReadTKR2HeaderDataToMemory(path.c_str(), raw.data(), &length), SNX_OK);
  TKR2HeaderStruct r = LongRecord();
  ASSERT_EQ(MapTKR2HeaderDataToTKR2HeaderStruct(raw.data(), length, &r), SNX_OK);
  std::memcpy(r.szDownloadTime, "134501", 6);
  ASSERT_EQ(MapTKR2HeaderStructToTKR2HeaderData(raw.data(), length, &r), SNX_OK);
  ASSERT_EQ(WriteTKR2HeaderDataToFile(path.c_str(), raw.data(), length), SNX_OK);

  const Bytes after = ReadAll(path);
  Bytes expected = DictationRaw();
  // The download time follows the six digits of the download date at 534, hence 540.
  SetText(expected, 540, "134501");
  EXPECT_EQ(FindChunk(after, "ICMT"), expected);
  EXPECT_EQ(FindChunk(after, "data"), FindChunk(before, "data"));
  EXPECT_EQ(after.size(), before.size()) << "same size: rewritten in place";
}

TEST_F(Tkr2FileTest, WriteIntoWavThatIsNoneFails) {
  WriteAll(dir_.File("no.wav"), Text("not a riff file at all"));
  const Bytes raw = DictationRaw();
  EXPECT_NE(WriteTKR2HeaderDataToFile(dir_.File("no.wav").c_str(), raw.data(), 1024), SNX_OK);
  // A failed write must leave the file as it was, byte for byte.
  EXPECT_EQ(ReadAll(dir_.File("no.wav")), Text("not a riff file at all"));
}

TEST_F(Tkr2FileTest, IniOfADssDictationLineByLine) {
  // The header's times carry no zone, so the expected time_t values hold only with the zone fixed:
  // 23:59:58 on 31 December 2009 is 1262303998 in UTC.
  ScopedTimeZone zone("UTC0");
  const std::string path = DssFile("letter.dss", 2);
  Bytes raw = DictationRaw();
  TKR2HeaderStruct r = LongRecord();
  ASSERT_EQ(MapTKR2HeaderDataToTKR2HeaderStruct(raw.data(), 1024, &r), SNX_OK);
  // Twelve bytes include the terminator. This replaces the name with the umlaut, keeping the
  // expected lines plain ASCII.
  std::memcpy(r.aszTexts[TKR2_TEXT_AUTHOR], "Author Name", 12);
  // Splits at the last backslash into Filepath and Filename. No file needs to exist under this
  // name, since a DSS dictation takes its length from the record.
  const std::string windows_name = "C:\\Dictations\\letter.dss";
  ASSERT_EQ(TKR2HeaderToIni(windows_name.c_str(), dir_.File("letter.sfd").c_str(), raw.data(), 1024, &r),
            SNX_OK);
  const Bytes file = ReadAll(dir_.File("letter.sfd"));
  bool crlf = false;
  const std::vector<std::string> lines = CrLfLines(std::string(file.begin(), file.end()), &crlf);
  EXPECT_TRUE(crlf);
  // Order matters as well as content, because the lists are compared as a whole. The author
  // appears twice, also as RevisedBy, and the priority byte 7 comes out as 8. Length is the
  // 3723000 of dwLengthMs, not the 00:30:15 of szLength.
  const std::vector<std::string> expected = {
      "[General]",
      "Filepath=C:\\Dictations\\",
      "Filename=letter.dss",
      "SpeechFileFormat=DSS",
      "Created_time_t=1262303998",
      "Created=Thu Dec 31 23:59:58 2009",
      "Revised_time_t=1262347200",
      "Revised=Fri Jan  1 12:00:00 2010",
      "AuthorName=Author Name",
      "RevisedBy=Author Name",
      "Length=3723000",
      "Contiguous=yes",
      "Worktype=text 10",
      "Priority=8",
      "TransPos=1000",
      "DictPos=2000",
      "",
      "[Description]",
      "Title=text 8",
      "ReferenceID=",
      "Comment=text 6",
      "Barcode=text 0",
      "",
      "[SpeechRecognition]",
      "Context=text 4",
      "Comment=",
  };
  EXPECT_EQ(lines, expected);
  (void)path;
}

TEST_F(Tkr2FileTest, IniOfAWavDictationTakesTheSoundLengthAndHoldsPositionsToIt) {
  ScopedTimeZone zone("UTC0");
  // 4000 samples at 8000 Hz: 500 ms, below both positions of the header.
  const std::string path = WavFile("memo.WaV", DictationRaw());
  Bytes raw = DictationRaw();
  TKR2HeaderStruct r = LongRecord();
  ASSERT_EQ(MapTKR2HeaderDataToTKR2HeaderStruct(raw.data(), 1024, &r), SNX_OK);
  ASSERT_EQ(TKR2HeaderToIni(path.c_str(), dir_.File("memo.sfd").c_str(), raw.data(), 1024, &r), SNX_OK);
  const Bytes file = ReadAll(dir_.File("memo.sfd"));
  bool crlf = false;
  const std::vector<std::string> lines = CrLfLines(std::string(file.begin(), file.end()), &crlf);
  // Stops the test before the indexes up to 15 could run past a shorter list.
  ASSERT_GE(lines.size(), 16u);
  EXPECT_EQ(lines[3], "SpeechFileFormat=WAV");
  EXPECT_EQ(lines[10], "Length=500");
  // A position beyond the sound is set to 0, not to its end: 1000 and 2000 both exceed the length
  // of 500.
  EXPECT_EQ(lines[14], "TransPos=0");
  EXPECT_EQ(lines[15], "DictPos=0");

  // Shorter than two headers: no positions at all.
  Set32(raw, 1016, 100);
  Set32(raw, 1020, 50);
  ASSERT_EQ(TKR2HeaderToIni(path.c_str(), dir_.File("memo.sfd").c_str(), raw.data(), 512, &r), SNX_OK);
  const Bytes again = ReadAll(dir_.File("memo.sfd"));
  const std::vector<std::string> lines2 = CrLfLines(std::string(again.begin(), again.end()), &crlf);
  EXPECT_EQ(lines2[14], "TransPos=0");
  EXPECT_EQ(lines2[15], "DictPos=0");

  // The INI writer does not create missing folders; it answers with the open error.
  EXPECT_EQ(TKR2HeaderToIni(path.c_str(), dir_.File("no/such/folder.sfd").c_str(), raw.data(), 1024, &r),
            SNX_ERR_OPEN_FILE);
  EXPECT_EQ(TKR2HeaderToIni(nullptr, dir_.File("x.sfd").c_str(), raw.data(), 1024, &r), SNX_ERR_FILE_NAME);
}

}  // namespace
