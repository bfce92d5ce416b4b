/*
 * Checks the INI rendering from its parts up to the file: digits to time, time to calendar text,
 * the whole text line by line, and writing it to disk. The tests that depend on local time set a
 * time zone of their own through ScopedTimeZone, so the expected seconds do not depend on the
 * machine.
 */
#include "snxapi/dictation_ini.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "snxapi/snx_result.h"
#include "snxapi/snx_test_util.h"
#include "snxapi/wav_test_util.h"

namespace {

using namespace snx_test;

TEST(DictationIniTest, TwelveDigitsAsLocalTime) {
  struct Case {
    const char* zone;
    const char* digits;
    bool valid;
    long long seconds;
  };
  // The refused cases each break one rule: a day the month lacks, a zero month or day, an hour,
  // minute or second one too high, a short text, a letter. The bytes 0xFF are negative where char
  // is signed and must not pass as digits. "XST-1" lies one hour east of UTC, so its seconds are
  // 3600 fewer than those of the same digits in "UTC0".
  const Case cases[] = {
      {"UTC0", "091231235959", true, 1262303999},
      {"UTC0", "900101000000", true, 631152000},   // 90 and above: 19xx
      {"UTC0", "890101000000", true, 3755376000},  // below 90: 20xx
      {"UTC0", "000229120000", true, 951825600},   // a leap day
      {"XST-1", "091231235959", true, 1262300399},
      // Daylight saving as the zone's rules say: summer is two hours east.
      {"CET-1CEST,M3.5.0,M10.5.0/3", "100701120000", true, 1277978400},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "100101120000", true, 1262343600},
      {"UTC0", "090230000000", false, 0},  // no 30th of February
      {"UTC0", "010229000000", false, 0},  // no leap year
      {"UTC0", "091300000000", false, 0},
      {"UTC0", "090000000000", false, 0},
      {"UTC0", "091200000000", false, 0},
      {"UTC0", "091231240000", false, 0},
      {"UTC0", "091231236000", false, 0},
      {"UTC0", "091231235960", false, 0},
      {"UTC0", "0912312359", false, 0},
      {"UTC0", "09123123595x", false, 0},
      {"UTC0", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", false, 0},
  };
  for (const Case& c : cases) {
    ScopedTimeZone zone(c.zone);
    // A value that none of the cases produces: if it is still there after a refusal, the function
    // has written nothing.
    std::time_t time = 12345;
    EXPECT_EQ(DictationTimeFromDigits(c.digits, &time), c.valid) << c.zone << " " << c.digits;
    EXPECT_EQ(static_cast<long long>(time), c.valid ? c.seconds : 12345) << c.zone << " " << c.digits;
  }
}

TEST(DictationIniTest, CalendarTextHasTheTwentyFourCharacterForm) {
  ScopedTimeZone zone("UTC0");
  struct Case {
    const char* digits;
    const char* text;
  };
  // The second and third case have a one-digit day, which is padded with a blank, while hours,
  // minutes and seconds are padded with a zero. That keeps the length at 24 characters.
  const Case cases[] = {{"091231235959", "Thu Dec 31 23:59:59 2009"},
                        {"100101000000", "Fri Jan  1 00:00:00 2010"},
                        {"890704080910", "Mon Jul  4 08:09:10 2089"}};
  for (const Case& c : cases) {
    std::time_t time = 0;
    std::tm local{};
    // ASSERT rather than EXPECT, since after a refusal `local` would hold no date to render.
    ASSERT_TRUE(DictationTimeFromDigits(c.digits, &time, &local)) << c.digits;
    EXPECT_EQ(CalendarText(local), c.text);
  }
}

TEST(DictationIniTest, TextWithBarcodeAndAnEmptyLineBeforeEachLaterSection) {
  ScopedTimeZone zone("UTC0");
  DictationIniValues v;
  v.sound_file = "/home/typist/in/letter.dss";
  v.format = "DSS";
  v.created = "100101000000";
  // Exactly twelve characters, so the length check lets it through and the digit check has to
  // refuse it. The expected lines are "Revised_time_t=0" and an empty "Revised=".
  v.revised = "not a date!!";
  v.author = "Typist";
  v.length_ms = 4321;
  v.worktype = "Letter";
  v.priority = true;
  v.trans_pos = 12;
  v.dict_pos = 34;
  v.title = "Title";
  // A bare CR and a bare LF; each becomes one blank, so "a b c" stays on a single line.
  v.comment = "a\rb\nc";
  v.has_barcode = true;
  v.barcode = "0815";
  v.context = "Legal";
  const std::string text = DictationIniText(v);
  bool crlf = false;
  const std::vector<std::string> lines = CrLfLines(text, &crlf);
  EXPECT_TRUE(crlf);
  const std::vector<std::string> expected = {
      "[General]",
      "Filepath=/home/typist/in/",
      "Filename=letter.dss",
      "SpeechFileFormat=DSS",
      "Created_time_t=1262304000",
      "Created=Fri Jan  1 00:00:00 2010",
      "Revised_time_t=0",
      "Revised=",
      "AuthorName=Typist",
      "RevisedBy=Typist",
      "Length=4321",
      "Contiguous=yes",
      "Worktype=Letter",
      "Priority=8",
      "TransPos=12",
      "DictPos=34",
      "",
      "[Description]",
      "Title=Title",
      "ReferenceID=",
      "Comment=a b c",
      "Barcode=0815",
      "",
      "[SpeechRecognition]",
      "Context=Legal",
      "Comment=",
  };
  // The lists are compared whole, so a missing, additional or misplaced line fails as well as a
  // wrong value.
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(text.substr(0, 11), "[General]\r\n") << "no empty line before the first section";
}

TEST(DictationIniTest, FileIsReplacedAndFailuresHaveTheirCodes) {
  ScratchFolder dir;
  const std::string path = dir.File("x.sfd");
  // The old file is much longer than the new text, so leftover bytes would show in the comparison
  // if it were overwritten without being emptied.
  WriteAll(path, Bytes(5000, 'o'));
  ASSERT_EQ(WriteDictationIniFile(path.c_str(), "[General]\r\n"), SNX_OK);
  EXPECT_EQ(ReadAll(path), Text("[General]\r\n"));
  EXPECT_EQ(WriteDictationIniFile(nullptr, "x"), SNX_ERR_FILE_NAME);
  // The folder "none" does not exist, so the creation fails before anything is written.
  EXPECT_EQ(WriteDictationIniFile(dir.File("none/x.sfd").c_str(), "x"), SNX_ERR_OPEN_FILE);
}

TEST(DictationIniTest, FieldTextStopsAtZeroOrWidth) {
  // The array has no terminating zero, so the width alone must end the text.
  const char field[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  EXPECT_EQ(FieldText(field, 6), "abcdef");
  // The width covers the bytes behind the zero too, and "cd" must still be dropped.
  EXPECT_EQ(FieldText("ab\0cd", 5), "ab");
}

}  // namespace
