/*
 * Checks the parts shared by the SNX and QLSNX functions: progress arithmetic and callback, the
 * two layouts of the quality records, the filter flags and the table of result codes. The last two
 * tests switch logging on through LogCapture and read the log file to see which lines an entry
 * point leaves behind.
 */
#include "snxapi/snx_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "snxapi/snx_result.h"
#include "snxapi/snxapi.h"

namespace {

TEST(SnxFrameTest, ProgressPercentRoundsAndStaysInItsRange) {
  struct Case {
    double done, total;
    DWORD start, end, percent;
  };
  // The rows cover rounding and both ends of the range. 1 of 200 is 0.5 per cent and rounds up to
  // 1, while 0.5 of 200 is 0.25 and stays 0. A total of 0 gives the end value, 20 of 10 is held at
  // 100, and -5 of 10 at 0.
  const Case cases[] = {
      {0, 10, 0, 100, 0},    {1, 3, 0, 100, 33},  {2, 3, 0, 100, 67},  {10, 10, 0, 100, 100},
      {1, 2, 50, 100, 75},   {1, 3, 0, 50, 17},   {5, 0, 0, 100, 100}, {20, 10, 0, 100, 100},
      {0.5, 200, 0, 100, 0}, {1, 200, 0, 100, 1}, {-5, 10, 0, 100, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(snx::ProgressPercent(c.done, c.total, c.start, c.end), c.percent) << c.done << "/" << c.total;
  }
}

struct Calls {
  std::vector<DWORD> percents;
  std::vector<UINT> messages;
  DWORD answer = 0;
};

DWORD Record(LONG_PTR context, UINT message, DWORD percent) {
  // The context travels as an integer of pointer size. A narrower type would cut the address on a
  // 64-bit platform and this cast would yield a wrong pointer.
  auto* calls = reinterpret_cast<Calls*>(context);
  calls->percents.push_back(percent);
  calls->messages.push_back(message);
  return calls->answer;
}

TEST(SnxFrameTest, CallbackGetsPointerSizedContextMessageAndCancel) {
  Calls calls;
  snx::Progress progress{Record, reinterpret_cast<LONG_PTR>(&calls), TRUE, 0, 100};
  EXPECT_FALSE(snx::ReportProgress(progress, 1, 4));
  calls.answer = 2;
  EXPECT_TRUE(snx::ReportProgress(progress, 2, 4));
  // 3 is neither zero nor the cancel answer, so this shows that cancelling depends on exactly 2
  // and not on any non-zero value.
  calls.answer = 3;
  EXPECT_FALSE(snx::ReportPercent(progress, 100));
  EXPECT_EQ(calls.percents, (std::vector<DWORD>{25, 50, 100}));
  EXPECT_EQ(std::set<UINT>(calls.messages.begin(), calls.messages.end()), std::set<UINT>{0xE0});
  const snx::Progress none{};
  EXPECT_FALSE(snx::ReportProgress(none, 1, 2));
}

TEST(SnxFrameTest, QualityRecordsHoldTheSameFieldsInBothLayouts) {
  SNXSoundQualityResult packed{};
  packed.byResult = 1;
  packed.lSNR = -7;
  packed.dClipping = 0.25;
  packed.dConstantPass = 12.5;
  packed.lSignalLevel = 56;
  const QLSNXSoundQualityResult aligned = snx::ToQlsnx(packed);
  EXPECT_EQ(aligned.byResult, 1);
  EXPECT_EQ(aligned.lSNR, -7);
  EXPECT_EQ(aligned.dClipping, 0.25);
  EXPECT_EQ(aligned.dConstantPass, 12.5);
  EXPECT_EQ(aligned.lSignalLevel, 56);

  SNXSoundQualityParameters snx_params{20, 1.0, 1.0, 56};
  const QLSNXSoundQualityParameters ql = snx::ToQlsnx(snx_params);
  BYTE raw[24];
  // The raw bytes are compared because the two structs order their fields differently: the signal
  // level is at offset 4 in the QLSNX record and at offset 20 in the SNX one. A block copy between
  // them would mix up the values.
  std::memcpy(raw, &ql, 24);
  INT at0 = 0, at4 = 0;
  std::memcpy(&at0, raw, 4);
  std::memcpy(&at4, raw + 4, 4);
  EXPECT_EQ(at0, 20);
  EXPECT_EQ(at4, 56);
  std::memcpy(raw, &snx_params, 24);
  INT at20 = 0;
  std::memcpy(&at20, raw + 20, 4);
  EXPECT_EQ(at20, 56);
}

TEST(SnxFrameTest, FilterConfigurationAcceptsZeroToThreeOnly) {
  const LONG before = g_lFilterFlags.load();
  EXPECT_EQ(SNXWAVSetFilterConfiguration(4), SNX_ERR);
  EXPECT_EQ(QLSNXWAVSetFilterConfiguration(-1), SNX_ERR);
  EXPECT_EQ(g_lFilterFlags.load(), before);
  EXPECT_EQ(SNXWAVSetFilterConfiguration(0), SNX_OK);
  EXPECT_EQ(g_lFilterFlags.load(), 0);
  EXPECT_EQ(QLSNXWAVSetFilterConfiguration(3), SNX_OK);
  EXPECT_EQ(g_lFilterFlags.load(), 3);
  // The flags belong to the whole process, so the test ends by setting them to 1, their initial
  // value, for the tests that run after it.
  EXPECT_EQ(SNXWAVSetFilterConfiguration(1), SNX_OK);
}

TEST(SnxFrameTest, CodeTableIsCompleteAndOrdered) {
  const DWORD expected[] = {0,  2,  10, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24,
                            25, 26, 27, 32, 33, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45};
  const auto codes = snx::ResultCodes();
  // Stops the test on a different size, since the loop would otherwise read past `expected` when
  // the table is longer.
  ASSERT_EQ(codes.size(), std::size(expected));
  for (size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(codes[i].code, expected[i]);
    EXPECT_EQ(snx::ResultCodeName(expected[i]), codes[i].name);
  }
  EXPECT_EQ(snx::ResultCodeName(26), "SNX_ERR_NOT_PRESENT");
  EXPECT_TRUE(snx::ResultCodeName(11).empty());
}

}  // namespace

#include <fstream>
#include <sstream>

#include "platform/brxlog/brxlog.h"
#include "platform/system/win_system.h"
#include "snxapi/snx_test_util.h"

namespace {

// Logging switched on for one test through the logging library's ini file.
class LogCapture {
 public:
  explicit LogCapture(const snx_test::ScratchFolder& dir) : log_(dir.File("snx.log")) {
    const std::string ini = dir.File("BRXLOG.ini");
    // The stream is a temporary and closes at the end of this statement, so the ini file is
    // complete before BrxLogReconfigure is called.
    std::ofstream(ini) << "[BRXLOG]\nLoggingEnabled=1\nLogFile=" << log_ << "\n";
    SetEnvironmentVariableA("BRXLOG_INI", ini.c_str());
    BrxLogReconfigure();
  }
  // Takes the variable away and configures again, so logging does not stay on for later tests.
  // Declare the capture after its ScratchFolder: it is then destroyed first, before the folder
  // that holds the log.
  ~LogCapture() {
    SetEnvironmentVariableA("BRXLOG_INI", nullptr);
    BrxLogReconfigure();
  }
  std::string Text() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string log_;
};

TEST(SnxFrameTest, EntryPointsCatchTheCodeAndSayWhere) {
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("text.wav");
  snx_test::WriteAll(path, snx_test::Bytes(64, 't'));
  LogCapture log(dir);
  BYTE markers[256] = {};
  // 64 letters "t" form no RIFF file, so the chunk search fails. The multimedia error is mapped to
  // SNX_ERR_READ_FILE (16), thrown, and caught by the helper; the log must show both the mapping
  // and the place.
  EXPECT_EQ(QLSNXWriteSpokenInstructionMarkers(path.c_str(), markers), SNX_ERR_READ_FILE);
  const std::string text = log.Text();
  EXPECT_NE(text.find("SNXAPI.DLL snxconv("), std::string::npos) << text;
  EXPECT_NE(text.find("ENTRY QLSNXWriteSpokenInstructionMarkers(...)"), std::string::npos) << text;
  EXPECT_NE(text.find("ERROR (16) catched in WriteSpokenInstructionMarkersToFile"), std::string::npos)
      << text;
  EXPECT_NE(text.find("MMIOERR_CHUNKNOTFOUND -> SNX_ERR_READ_FILE"), std::string::npos) << text;
}

TEST(SnxFrameTest, NullFileNameWritesOnlyTheEntryLine) {
  snx_test::ScratchFolder dir;
  LogCapture log(dir);
  BYTE markers[256] = {};
  EXPECT_EQ(QLSNXReadSpokenInstructionMarkers(nullptr, markers), SNX_ERR_FILE_NAME);
  const std::string text = log.Text();
  EXPECT_NE(text.find("ENTRY QLSNXReadSpokenInstructionMarkers(...)"), std::string::npos) << text;
  // A single line break means the entry line stands alone: a null name is answered without an
  // error line.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

}  // namespace
