#include "snxapi/recorder_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "snxapi/snx_test_util.h"

namespace {

using snx_test::Bytes;

constexpr char kTenFields[] = "'Brennic_TKR','abc',5,'t4','author','t6','ctx',1,0,'091231235959'";

TKRRecorderHeader ParseTkr(const std::string& comment, DWORD length = RECORDER_COMMENT_SIZE) {
  std::string buffer = comment;
  buffer.resize(std::max<size_t>(length, comment.size() + 1), '\0');
  TKRRecorderHeader header;
  std::memset(&header, 0xCC, sizeof header);
  ParseTKRRecorderComment(buffer.data(), length, &header);
  return header;
}

void PutText(Bytes& b, size_t at, const std::string& text) {
  std::copy(text.begin(), text.end(), b.begin() + static_cast<long>(at));
}

TEST(RecorderHeaderTest, TenFieldsGiveTheWholeRecordByteForByte) {
  const TKRRecorderHeader header = ParseTkr(kTenFields);
  Bytes expected(103, 0);
  expected[0] = 5;
  expected[4] = 1;
  PutText(expected, 12, "Brennic_TKR");
  PutText(expected, 25, "abc");
  PutText(expected, 38, "t4");
  PutText(expected, 51, "author");
  PutText(expected, 64, "t6");
  PutText(expected, 77, "ctx");
  PutText(expected, 90, "091231235959");
  const Bytes got(reinterpret_cast<const BYTE*>(&header), reinterpret_cast<const BYTE*>(&header) + 103);
  EXPECT_EQ(got, expected);
}

TEST(RecorderHeaderTest, FieldsParsedUntilTheFirstThatCannotBeRead) {
  struct Case {
    const char* what;
    std::string comment;
    DWORD length;
    std::string field2, field4, author, context, date;
    DWORD field3, field8, priority;
  };
  const std::string long_text(302, 'L');  // 303 characters with its opening quote
  const Case cases[] = {
      {"a text of 20 characters keeps 12", "'Brennic_TKR','ABCDEFGHIJKLMNOPQRST',7", 768, "ABCDEFGHIJKL", "",
       "", "", "", 7, 0, 0},
      {"empty texts are empty fields", "'Brennic_TKR','',3,'','','','c',9,2,''", 768, "", "", "", "c", "", 3,
       9, 2},
      {"no closing quote ends it", "'Brennic_TKR','two',3,'four,5", 768, "two", "", "", "", "", 3, 0, 0},
      {"no number ends it", "'Brennic_TKR','two'", 768, "two", "", "", "", "", 0, 0, 0},
      {"a comma inside quotes is text", "'Brennic_TKR','a,b',4,'c','Smith, J','d','e',6,1,'100102030405'",
       768, "a,b", "c", "Smith, J", "e", "100102030405", 4, 6, 1},
      {"303 characters with the quote are taken", "'Brennic_TKR','" + long_text + "',8", 768,
       std::string(12, 'L'), "", "", "", "", 8, 0, 0},
      {"304 are too many", "'Brennic_TKR','" + long_text + "L',8", 768, "", "", "", "", "", 0, 0, 0},
      {"numbers: blanks, signs, out of range", "'Brennic_TKR','x', -1,'','','','',99999999999,-99999999999",
       768, "x", "", "", "", "", 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000},
      {"a number stops at a letter", "'Brennic_TKR','x',42abc,'','','','',abc,+17", 768, "x", "", "", "", "",
       42, 0, 17},
      {"a number cut by the given length is not taken", "'Brennic_TKR','two',35", 21, "two", "", "", "", "",
       0, 0, 0},
      {"the text ends at its first zero byte", std::string("'Brennic_TKR','two',3\0,'four'", 29), 768, "two",
       "", "", "", "", 3, 0, 0},
  };
  for (const Case& c : cases) {
    const TKRRecorderHeader h = ParseTkr(c.comment, c.length);
    EXPECT_STREQ(h.szMaker, "Brennic_TKR") << c.what;
    EXPECT_EQ(std::string(h.szField2), c.field2) << c.what;
    EXPECT_EQ(std::string(h.szField4), c.field4) << c.what;
    EXPECT_EQ(std::string(h.szAuthor), c.author) << c.what;
    EXPECT_EQ(std::string(h.szContext), c.context) << c.what;
    EXPECT_EQ(std::string(h.szDateTime), c.date) << c.what;
    EXPECT_EQ(h.dwField3, c.field3) << c.what;
    EXPECT_EQ(h.dwField8, c.field8) << c.what;
    EXPECT_EQ(h.dwPriority, c.priority) << c.what;
  }
}

TEST(RecorderHeaderTest, EveryTextFieldIsTerminatedWhateverItsLength) {
  const std::string long_field(40, 'x');
  std::string comment = "'Brennic_PDA'";
  for (int field = 2; field <= 16; ++field) {
    const bool number = field == 3 || field == 8 || field == 9;
    comment += number ? ",1" : ",'" + long_field + "'";
  }
  comment += ",77";
  std::string buffer = comment;
  buffer.resize(RECORDER_COMMENT_SIZE, '\0');
  PDARecorderHeader h;
  std::memset(&h, 0xCC, sizeof h);
  ParsePDARecorderComment(buffer.data(), RECORDER_COMMENT_SIZE, &h);
  EXPECT_STREQ(h.szMaker, "Brennic_PDA");
  const char* texts[] = {h.szField2,  h.szField4,  h.szAuthor,  h.szField6,  h.szContext, h.szDateTime,
                         h.szField11, h.szField12, h.szField13, h.szField14, h.szField15, h.szField16};
  for (const char* text : texts) EXPECT_EQ(std::string(text, 13), std::string(12, 'x') + '\0');
  EXPECT_EQ(h.dwField3, 1u);
  EXPECT_EQ(h.dwField8, 1u);
  EXPECT_EQ(h.dwPriority, 1u);
  EXPECT_EQ(h.dwField17, 77u) << "the last number runs to the end of the text";
}

TEST(RecorderHeaderTest, MakerIsTheTextInsideTheFirstQuotes) {
  struct Case {
    const char* comment;
    RecorderMaker maker;
  };
  const Case cases[] = {
      {"'Brennic_TKR','x'", RecorderMaker::kTkr}, {"'Brennic_PDA',1", RecorderMaker::kPda},
      {"'Brennic_XYZ',1", RecorderMaker::kNone},  {"'Brennic_TKR'", RecorderMaker::kNone},  // no comma
      {",'Brennic_TKR'", RecorderMaker::kNone},   {"',", RecorderMaker::kNone},
      {"'Brennic_TKRR',1", RecorderMaker::kNone}, {"'Brennic_TKR_long',1", RecorderMaker::kNone},
      {"Brennic_TKR,1", RecorderMaker::kNone},    {"", RecorderMaker::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(RecorderMakerOfComment(c.comment), c.maker) << c.comment;
}

}  // namespace
