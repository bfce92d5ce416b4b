/*
 * Checks the helper's maps, name lookups and path tests one call at a time, without a window or a
 * driver. Several tests walk a table of cases and stream the input into the failure message, so a
 * failing row names itself. Where a map has an out parameter, it holds a known value beforehand,
 * which shows that a miss leaves it alone. The alias test swaps the process's tick source and puts
 * it back before it checks anything.
 */
#include "audio/controls/qlaudio/CQlXAudHelper.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system/win_time.h"

namespace {

TEST(CQlXAudHelper, DriverButtonCodesSkipTheTwoCodesWithoutEvent) {
  // Runs past both ends of the two ranges, so 0, 1, 40, 41 and 64 to 70 must miss. On either side
  // of the gap code 39 gives event 38 and code 42 gives event 41.
  for (int code = 0; code <= 70; ++code) {
    QlXAudioControlDeviceEvent event = qlxaudStopPressed;
    const bool found = CQlXAudHelper::MapDriverButtonCode(static_cast<std::uint16_t>(code), event);
    const bool expected = (code >= 2 && code <= 39) || (code >= 42 && code <= 63);
    EXPECT_EQ(found, expected) << "code " << code;
    if (found) {
      EXPECT_EQ(event, code - 1);
    } else {
      EXPECT_EQ(event, qlxaudStopPressed) << "a miss must leave the out parameter alone";
    }
  }
  QlXAudioControlDeviceEvent event{};
  ASSERT_TRUE(CQlXAudHelper::MapDriverButtonCode(4, event));
  EXPECT_EQ(event, qlxaudPlayPressed) << "pressed events are odd, their driver codes even";
}

TEST(CQlXAudHelper, LedStatesSkipDisplayStateFive) {
  struct Case {
    std::int32_t state;
    bool found;
    std::uint32_t display;
  };
  // The rows sit where the rule changes: up to state 4 the display state is the same number, from
  // 5 on it is one higher, so 5 gives 6 and 10 gives 11.
  const Case cases[] = {{0, false, 0}, {1, true, 1},   {4, true, 4},   {5, true, 6},  {8, true, 9},
                        {9, true, 10}, {10, true, 11}, {11, false, 0}, {-1, false, 0}};
  for (const Case& c : cases) {
    // 777 is not an expected display state, so finding it again proves that a miss wrote nothing.
    std::uint32_t display = 777;
    EXPECT_EQ(CQlXAudHelper::MapLEDState(c.state, display), c.found) << c.state;
    EXPECT_EQ(display, c.found ? c.display : 777u) << c.state;
  }
}

TEST(CQlXAudHelper, DeviceCodes) {
  QlXAudioControlDevice kind = qlxaudVoxGrip;
  EXPECT_TRUE(CQlXAudHelper::MapDriverDeviceCode(2, kind));
  EXPECT_EQ(kind, qlxaudFootControl);
  EXPECT_FALSE(CQlXAudHelper::MapDriverDeviceCode(0, kind));
  EXPECT_FALSE(CQlXAudHelper::MapDriverDeviceCode(3, kind));
  // Still the value of the first call: the two misses in between have not written.
  EXPECT_EQ(kind, qlxaudFootControl);
}

TEST(CQlXAudHelper, Win32Errors) {
  struct Case {
    DWORD code;
    QlXAudioError error;
  };
  // 15 and 30 follow directly on codes that have an entry and catch a range that runs too far.
  // Code 0 is no error to the system, yet it gives qlxaudInternal too, so the map is of use only
  // after a call has failed.
  const Case cases[] = {{0, qlxaudInternal},
                        {2, qlxaudPathNotFound},
                        {3, qlxaudPathNotFound},
                        {8, qlxaudOutOfMemory},
                        {14, qlxaudOutOfMemory},
                        {15, qlxaudInternal},
                        {19, qlxaudDriveWriteProtected},
                        {29, qlxaudDriveWriteProtected},
                        {30, qlxaudInternal},
                        {108, qlxaudDriveWriteProtected},
                        {32, qlxaudFileInUse},
                        {33, qlxaudFileInUse},
                        {39, qlxaudOutOfDiskspace},
                        {112, qlxaudOutOfDiskspace},
                        {80, qlxaudFileExists},
                        {183, qlxaudFileExists},
                        {258, qlxaudRealtimeViolation},
                        {5, qlxaudInternal}};
  for (const Case& c : cases) EXPECT_EQ(CQlXAudHelper::MapWin32Error(c.code), c.error) << c.code;
}

TEST(CQlXAudHelper, DriverErrorsCountOnlyTheirLowWord) {
  struct Case {
    DWORD result;
    QlXAudioError error;
  };
  // 0x12340000 has a low word of 0 and counts as success. 0x80004005 is cut to 0x4005, which has
  // no entry.
  const Case cases[] = {{0, qlxaudOK},
                        {0x12340000, qlxaudOK},
                        {264, qlxaudOutOfMemory},
                        {274, qlxaudUnsupportedWaveFormat},
                        {521, qlxaudUnsupportedWaveFormat},
                        {0x00050000 | 521, qlxaudUnsupportedWaveFormat},
                        {306, qlxaudDriverNotInstalled},
                        {622, qlxaudDriverNotInstalled},
                        {266, qlxaudInternal},
                        {277, qlxaudInternal},
                        {278, qlxaudInternal},
                        {615, qlxaudInternal},
                        {282, qlxaudOutOfRange},
                        {512, qlxaudNothingToUndo},
                        {527, qlxaudInvalidPassword},
                        {0x80004005, qlxaudInternal}};
  for (const Case& c : cases) EXPECT_EQ(CQlXAudHelper::MapMciError(c.result), c.error) << c.result;
}

TEST(CQlXAudHelper, AliasesMadeInOneMillisecondDiffer) {
  // With the clock held at 4242 the tick part of both aliases is the same, and only the counter
  // can tell them apart.
  const auto previous = platform::SetTickSource([]() -> ULONGLONG { return 4242; });
  const std::string first = CQlXAudHelper::MakeMciAlias();
  const std::string second = CQlXAudHelper::MakeMciAlias();
  platform::SetTickSource(previous);
  // rfind from position 0 can match at the start alone, which makes it a prefix test. What follows
  // is left open, since the counter depends on the aliases made earlier in the process.
  EXPECT_EQ(first.rfind("QlAudioAlias4242", 0), 0u) << first;
  EXPECT_NE(first, second);
}

TEST(CQlXAudHelper, RecordModes) {
  EXPECT_EQ(CQlXAudHelper::RecordModeFromInsertFlag(0), qlxOverwrite);
  EXPECT_EQ(CQlXAudHelper::RecordModeFromInsertFlag(7), qlxInsert);
  EXPECT_TRUE(CQlXAudHelper::IsInsertMode(qlxInsert));
  EXPECT_FALSE(CQlXAudHelper::IsInsertMode(qlxOverwrite));
}

TEST(CQlXAudHelper, CompressedMediaFilesByLastExtension) {
  struct Case {
    const char* path;
    bool compressed;
  };
  // In "a.mp3.wav" the last extension decides, "mp3" has no dot at all, and in "dir.wma\\f" the
  // last dot belongs to the folder.
  const Case cases[] = {{"a.mp3", true}, {"C:\\x\\B.WMA", true}, {"a.mp3.wav", false},
                        {"mp3", false},  {"a.mp", false},        {"a.mp3x", false},
                        {"", false},     {nullptr, false},       {"dir.wma\\f", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(CQlXAudHelper::IsCompressedMediaFile(c.path), c.compressed) << (c.path ? c.path : "(null)");
  }
}

// The getter returns a pointer into the local buffer; the return type copies the text before the
// buffer is gone.
std::string Name(char* (*get)(std::int32_t, char*, std::size_t), std::int32_t value) {
  char buffer[64];
  return get(value, buffer, sizeof buffer);
}

TEST(CQlXAudHelper, NamesAsTheTypeLibrarySpellsThem) {
  EXPECT_EQ(Name(CQlXAudHelper::GetControlDeviceEventName, 1), "qlxaudStopPressed");
  EXPECT_EQ(Name(CQlXAudHelper::GetControlDeviceEventName, 34), "qlxaudJogdialUpReleased");
  EXPECT_EQ(Name(CQlXAudHelper::GetControlDeviceEventName, 62), "qlxaudMotionControlPickedUp");
  // The highest driver code, 63, gives event 62, so 63 is the first number past the events.
  EXPECT_EQ(Name(CQlXAudHelper::GetControlDeviceEventName, 63), "#ERROR(63)#");
  EXPECT_EQ(Name(CQlXAudHelper::GetControlDeviceName, 2), "qlxaudFootControl");
  EXPECT_EQ(Name(CQlXAudHelper::GetErrorName, qlxaudFileReadOnly), "qlxaudFileReadOnly");
  EXPECT_EQ(Name(CQlXAudHelper::GetErrorName, qlxaudUnexpected), "qlxaudUnexpected");
  EXPECT_EQ(Name(CQlXAudHelper::GetLEDStateName, 0), "qlxaudDefault");
  EXPECT_EQ(Name(CQlXAudHelper::GetLEDStateName, 11), "#ERROR(11)#");
  EXPECT_EQ(Name(CQlXAudHelper::GetResourceName, qlxaudTKR_R01), "qlxaudTKR_R01");
  EXPECT_EQ(Name(CQlXHelper::GetAudioStateName, 42), "#ERROR(42)#");
  EXPECT_EQ(Name(CQlXHelper::GetAudioStateName, qlxRecordPause), "qlxRecordPause");
  EXPECT_EQ(Name(CQlXHelper::GetAudioFormatName, qlxQuillonDefault), "qlxQuillonDefault");
  EXPECT_EQ(Name(CQlXHelper::GetRecordModeName, qlxOverwrite), "qlxOverwrite");
}

TEST(CQlXAudHelper, FiveResourcesHaveNoLogName) {
  // These values exist in the enumeration but come out as their number. Giving one of them a name
  // means taking it out of this list.
  for (QlXAudioResource r : {qlxaudTalonexMobile, qlxaudVendorA_Rec01, qlxaudVendorB_Rec01,
                             qlxaudVendorB_Mic02US, qlxaudVendorB_Mic03}) {
    EXPECT_EQ(Name(CQlXAudHelper::GetResourceName, r), "#ERROR(" + std::to_string(r) + ")#");
  }
}

TEST(CQlXAudHelper, NameBuffersAreTruncatedAndTerminated) {
  // The 'x' shows that the zero is really written: size 1 has room for nothing else.
  char one[1] = {'x'};
  EXPECT_EQ(CQlXAudHelper::GetErrorName(qlxaudOK, one, 1), one);
  EXPECT_EQ(one[0], '\0');
  char four[4];
  CQlXAudHelper::GetControlDeviceName(qlxaudVoxGrip, four, sizeof four);
  EXPECT_STREQ(four, "qlx");
  CQlXAudHelper::GetControlDeviceName(9, four, sizeof four);
  EXPECT_STREQ(four, "#ER");
}

TEST(CQlXAudHelper, MciCommandNames) {
  // The command is unsigned, so this getter does not fit the signature that Name takes and needs a
  // buffer of its own.
  char buffer[40];
  EXPECT_STREQ(CQlXAudHelper::GetMciCommandName(0x80F, buffer, sizeof buffer), "MCI_RECORD");
  EXPECT_STREQ(CQlXAudHelper::GetMciCommandName(0xC17, buffer, sizeof buffer), "MCI_PLAY_LIST");
  EXPECT_STREQ(CQlXAudHelper::GetMciCommandName(0xC05, buffer, sizeof buffer), "MCI_BRXCTRL_SETEX");
}

TEST(CQlXAudHelper, DeviceDisplayNames) {
  // The high word is the product and the low word the vendor: 0x148c0911 is product 0x148c of
  // vendor 0x0911. Only emptiness is checked, so a display text can change without touching the
  // test.
  EXPECT_FALSE(CQlXAudHelper::GetDeviceDisplayName(0x148c0911).empty());
  EXPECT_FALSE(CQlXAudHelper::GetDeviceDisplayName(0x00fe05f3).empty());
  EXPECT_TRUE(CQlXAudHelper::GetDeviceDisplayName(0x12345678).empty());
  EXPECT_TRUE(CQlXAudHelper::GetDeviceDisplayName(qlxaudVendorA_Rec01).empty()) << "not in the display table";
}

}  // namespace
