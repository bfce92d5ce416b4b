#include "Tessel/brx_base/ql_log_channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Tessel/brx_base/ql_logger.h"
#include "Tessel/brx_base/ql_registry_key.h"
#include "Tessel/brx_base/ql_test_settings.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_file.h"
#include "platform/system/win_time.h"

namespace {

constexpr const char* kExe = "ql_brx_base_tests";

class LogConfigTest : public ::testing::Test {
 protected:
  std::unique_ptr<CQlLogger> Make(const std::string& ini) {
    std::string text = ini;
    for (size_t at; (at = text.find('@')) != std::string::npos;)
      text.replace(at, 1, settings_.Native("logs/"));
    settings_.Write("baselog.ini", text);
    return std::make_unique<CQlLogger>(CQlString(settings_.Native("baselog.ini").c_str()), 65536);
  }
  std::string Unique(int n) const {
    return "logs/base_" + std::string(kExe) + "_" + std::to_string(n) + ".log";
  }
  QlTestSettings settings_;
};

struct LimitCase {
  const char* keys;
  int32_t byteLimit, bytesToCopy, maxParallel, unique;
};

TEST_F(LogConfigTest, LimitsAndDefaults) {
  const LimitCase cases[] = {
      {"", 0, 0, 10, 0},
      {"LogFileByteLimit=100\n", 4000, 2000, 10, 1},
      {"LogFileByteLimit=-7\n", 4000, 2000, 10, 1},
      {"LogFileByteLimit=5000\nBytesToCopy=3000\n", 5000, 2500, 10, 1},
      {"LogFileByteLimit=100000\nBytesToCopy=500\n", 100000, 2000, 10, 1},
      {"LogFileByteLimit=100000\nBytesToCopy=9000\n", 100000, 9000, 10, 1},
      {"MaxParallelFiles=1\n", 0, 0, 2, 0},
      {"MaxParallelFiles=-3\n", 0, 0, 2, 0},
      {"MaxParallelFiles=5\nUniqueFile=1\n", 0, 0, 5, 1},
  };
  for (const LimitCase& c : cases) {
    auto logger = Make(std::string("[LogSystem]\n[C]\n") + c.keys);
    ASSERT_TRUE(logger->IsEnabled()) << c.keys;
    CQlLogChannel* channel = logger->GetChannel("C");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->GetLogFileByteLimit(), c.byteLimit) << c.keys;
    EXPECT_EQ(channel->GetBytesToCopy(), c.bytesToCopy) << c.keys;
    EXPECT_EQ(channel->GetMaxParallelFiles(), c.maxParallel) << c.keys;
    EXPECT_EQ(channel->GetUniqueFile(), c.unique) << c.keys;
  }
}

TEST_F(LogConfigTest, OwnSectionWinsOverLogSystem) {
  auto logger = Make(
      "[LogSystem]\nMaxLevel=3\nPrefixFormat=P\nFilter=x\nModules=Kernel, Audio\n"
      "[C]\nMaxLevel=2\nModules=\" Codec ,, \"\n[D]\n");
  ASSERT_TRUE(logger->IsEnabled());
  CQlLogChannel* c = logger->GetChannel("C");
  EXPECT_EQ(c->GetMaxLevel(), 2);
  EXPECT_STREQ(c->GetPrefixFormat().GetBuffer(), "P");
  EXPECT_EQ(c->GetModules(), std::vector<std::string>({"Kernel", "Audio", "Codec"}));
  CQlLogChannel* d = logger->GetChannel("D");
  EXPECT_EQ(d->GetMaxLevel(), 3);
  EXPECT_STREQ(d->GetPostfixFormat().GetBuffer(), "\n");
  // LogSystem's own pass sets its filter; the other channels read theirs alone.
  EXPECT_EQ(logger->GetChannelCount(), 3u);
}

TEST(LogTopicMaskTest, Parsing) {
  struct Case {
    const char* text;
    uint64_t mask;
  } cases[] = {
      {"0x800", 0x800},
      {"0X00000000000000000800", 0x800},
      {"800", 0x800},
      {"abcDEF", 0xABCDEF},
      {"FFFFFFFFFFFFFFFF", ~uint64_t{0}},
      {"0x1FFFFFFFFFFFFFFFF", 0},
      {"0xG", 0},
      {"80G", 0},
      {"0x", 0},
      {" 1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CQlLogChannel::ParseTopicMask(c.text), c.mask) << c.text;
}

struct SubstitutionCase {
  const char* directory;
  const char* value;
  const char* expected;
};

TEST_F(LogConfigTest, LogDirectoryTakesRegistryValues) {
  const SubstitutionCase cases[] = {
      {"%var1%\\logs", "D:\\data\\", "D:\\data\\logs\\"}, {"%var1%\\logs", "D:\\data", "D:\\data\\logs\\"},
      {"C:\\base\\%var1%", "\\sub", "C:\\base\\sub\\"},   {"C:\\base%var1%logs", "x", "C:\\base\\x\\logs\\"},
      {"C:\\a\\%var1%\\b", "x", "C:\\a\\x\\b\\"},
  };
  for (const SubstitutionCase& c : cases) {
    {
      CQlWriteRegistryKey key("SOFTWARE\\LogTest", HKEY_LOCAL_MACHINE, false);
      ASSERT_TRUE(key.SetStringValue("Folder", c.value));
      ASSERT_TRUE(key.SetDWordValue("Number", static_cast<uint32_t>(-5)));
    }
    auto logger =
        Make(std::string("[LogSystem]\n[C]\nkey1=SOFTWARE\\LogTest\nvalue1=Folder\nkey2=SOFTWARE\\LogTest\n"
                         "value2=Number\nLogDirectory=") +
             c.directory + "\\%var2%\n");
    ASSERT_TRUE(logger->IsEnabled());
    std::string expected = std::string(c.expected) + "-5\\";
    EXPECT_EQ(std::string(logger->GetChannel("C")->GetLogDirectory().GetFullName().GetBuffer()), expected)
        << c.directory;
  }
}

TEST_F(LogConfigTest, MissingRegistryValuesGiveEmptySubstitutions) {
  auto logger = Make("[LogSystem]\n[C]\nkey1=SOFTWARE\\None\nvalue1=X\nLogDirectory=C:\\a\\%var1%\\b\n");
  ASSERT_TRUE(logger->IsEnabled());
  EXPECT_STREQ(logger->GetChannel("C")->GetLogDirectory().GetFullName().GetBuffer(), "C:\\a\\b\\");
}

TEST_F(LogConfigTest, UniqueFilesAreTakenInTurnAndALastHeldOneFails) {
  const std::string ini = "[LogSystem]\nLogDirectory=@\nLogFile=base.log\nUniqueFile=1\nMaxParallelFiles=1\n";
  auto first = Make(ini);
  auto second = Make(ini);
  ASSERT_TRUE(first->IsEnabled());
  ASSERT_TRUE(second->IsEnabled());
  EXPECT_TRUE(settings_.Exists(Unique(0)));
  EXPECT_TRUE(settings_.Exists(Unique(1)));
  auto third = Make(ini);
  EXPECT_FALSE(third->IsEnabled());
  second.reset();
  auto again = Make(ini);
  EXPECT_TRUE(again->IsEnabled());
}

CQlDate Date(uint32_t y, uint32_t m, uint32_t d) {
  return CQlDate(y, m, 0, d, 0, 0, 0, 0);
}

TEST(LogFileAgeTest, CalendarDays) {
  struct Case {
    CQlDate file, today;
    int32_t age;
  } cases[] = {
      {Date(2026, 3, 5), Date(2026, 3, 5), 0},    {Date(2026, 3, 5), Date(2026, 3, 15), 10},
      {Date(2026, 1, 31), Date(2026, 2, 1), 1},   {Date(2025, 12, 31), Date(2026, 1, 1), 1},
      {Date(2024, 2, 28), Date(2024, 3, 1), 2},   {Date(2023, 2, 28), Date(2023, 3, 1), 1},
      {Date(2026, 1, 25), Date(2026, 2, 3), 9},   {Date(2026, 1, 25), Date(2026, 2, 4), 10},
      {Date(2026, 1, 1), Date(2026, 3, 1), 59},   {Date(2026, 3, 6), Date(2026, 3, 5), -1},
      {Date(2027, 1, 1), Date(2026, 12, 31), -1},
  };
  for (const Case& c : cases) {
    CQlDate file(c.file);
    EXPECT_EQ(LogFileAgeDays(c.file, c.today), c.age) << file.GetText().GetBuffer();
  }
}

// Today's local date moved on by some days.
CQlDate DaysFromNow(int days) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  using namespace std::chrono;
  year_month_day ymd{sys_days{year_month_day{year{now.wYear}, month{now.wMonth}, day{now.wDay}}} +
                     std::chrono::days{days}};
  return Date(static_cast<uint32_t>(static_cast<int>(ymd.year())), static_cast<unsigned>(ymd.month()),
              static_cast<unsigned>(ymd.day()));
}

TEST_F(LogConfigTest, OldUniqueFilesAreRemovedAtStartUnlessHeld) {
  for (int n = 1; n <= 3; ++n) settings_.Write(Unique(n), "old\n");
  HANDLE held =
      CreateFileA(settings_.Native(Unique(3)).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const std::string ini = "[LogSystem]\nLogDirectory=@\nLogFile=base.log\nUniqueFile=1\nMaxParallelFiles=4\n";
  CQlDate nineDays = DaysFromNow(9);
  CQlLogChannel::SetToday(&nineDays);
  EXPECT_TRUE(Make(ini)->IsEnabled());
  EXPECT_TRUE(settings_.Exists(Unique(1)));
  CQlDate tenDays = DaysFromNow(10);
  CQlLogChannel::SetToday(&tenDays);
  auto logger = Make(ini);
  CQlLogChannel::SetToday(nullptr);
  EXPECT_TRUE(logger->IsEnabled());
  EXPECT_TRUE(settings_.Exists(Unique(0)));  // its own file, held by the logger
  EXPECT_FALSE(settings_.Exists(Unique(1)));
  EXPECT_FALSE(settings_.Exists(Unique(2)));
  EXPECT_TRUE(settings_.Exists(Unique(3)));  // another holder has it
  CloseHandle(held);
}

TEST_F(LogConfigTest, OldFilesGoEvenWithoutUniqueFile) {
  settings_.Write(Unique(2), "old\n");
  CQlDate later = DaysFromNow(40);
  CQlLogChannel::SetToday(&later);
  auto logger = Make("[LogSystem]\nLogDirectory=@\nLogFile=base.log\n");
  CQlLogChannel::SetToday(nullptr);
  EXPECT_TRUE(logger->IsEnabled());
  EXPECT_FALSE(settings_.Exists(Unique(2)));
  EXPECT_TRUE(settings_.Exists("logs/base_" + std::string(kExe) + ".log"));
}

TEST_F(LogConfigTest, FileAndFolderAreComposedAndCreated) {
  auto logger = Make("[LogSystem]\nLogDirectory=@deep/er\nLogFile=sub\\name.txt\nAppendFile=0\n");
  ASSERT_TRUE(logger->IsEnabled());
  const std::string file = "logs/deep/er/sub/name_" + std::string(kExe) + ".txt";
  EXPECT_TRUE(settings_.Exists(file));
  uint64_t topic = 1;
  { logger->CreateLine("Kernel", &topic, 0, "f", 1) << "first"; }
  logger.reset();
  // AppendFile 0 empties the file when it is opened again.
  auto again = Make("[LogSystem]\nLogDirectory=@deep/er\nLogFile=sub\\name.txt\nAppendFile=0\n");
  EXPECT_EQ(settings_.Read(file), "");
  auto appending = Make("[LogSystem]\nLogDirectory=@deep/er\nLogFile=sub\\name.txt\n");
  EXPECT_FALSE(appending->IsEnabled());  // the other logger still holds the file
}

}  // namespace
