/*
 * Checks the error table at both ends of its range and the device counts for missing, valid and
 * malformed settings. The settings live in the environment of the process, so that test clears
 * them before and after its work.
 */
#include "platform/system/win_mm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(MciErrorTest, EveryNumberFrom256To329HasItsTextAndNoOtherDoes) {
  for (DWORD n = 256; n <= 329; ++n) {
    const platform::MciErrorEntry* entry = platform::FindMciError(n);
    ASSERT_NE(entry, nullptr) << n;
    EXPECT_EQ(entry->number, n);  // the table is in order
    char text[MAXERRORLENGTH];
    EXPECT_TRUE(mciGetErrorStringA(n, text, sizeof(text))) << n;
    EXPECT_GT(std::strlen(text), 10u) << n;
  }
  char text[200] = "stale";
  // Just outside both ends, then values far away; the fifth has a known number in its low half and
  // must still fail.
  for (DWORD n : {0u, 255u, 330u, 512u, 0x10000u + 265u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(mciGetErrorStringA(n, text, sizeof(text))) << n;
    EXPECT_STREQ(text, "") << n;
  }
  EXPECT_STREQ(platform::FindMciError(320)->name, "MCIERR_WAVE_OUTPUTSINUSE");
  EXPECT_STREQ(platform::FindMciError(306)->name, "MCIERR_DEVICE_NOT_INSTALLED");
  EXPECT_EQ(platform::FindMciError(258)->name, nullptr);
}

TEST(MciErrorTest, ATextIsCutToTheBuffer) {
  char text[8];
  EXPECT_TRUE(mciGetErrorStringA(275, text, sizeof(text)));
  // Eight bytes hold seven characters and the zero.
  EXPECT_EQ(std::string(text), "The fil");
  EXPECT_FALSE(mciGetErrorStringA(275, nullptr, 8));
  EXPECT_FALSE(mciGetErrorStringA(275, text, 0));
}

TEST(WaveDevicesTest, CountsComeFromTheSetting) {
  unsetenv(platform::kWaveInDevicesVariable);
  unsetenv(platform::kWaveOutDevicesVariable);
  EXPECT_EQ(waveInGetNumDevs(), 1u);
  EXPECT_EQ(waveOutGetNumDevs(), 1u);
  setenv(platform::kWaveInDevicesVariable, "0", 1);
  setenv(platform::kWaveOutDevicesVariable, "3", 1);
  EXPECT_EQ(waveInGetNumDevs(), 0u);
  EXPECT_EQ(waveOutGetNumDevs(), 3u);
  // Text that is no number means no device, unlike a missing setting, which means one.
  setenv(platform::kWaveOutDevicesVariable, "many", 1);
  EXPECT_EQ(waveOutGetNumDevs(), 0u);
  unsetenv(platform::kWaveInDevicesVariable);
  unsetenv(platform::kWaveOutDevicesVariable);
}

}  // namespace
