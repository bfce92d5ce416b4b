// The installable drivers named in the registry, loaded at the manager's
// first use.
#include "platform/acm/installed_drivers.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/acm/win_acm.h"
#include "platform/registry/win_registry.h"
#include "platform/system/scratch_folder_test_util.h"
#include "platform/system/win_module.h"
#include "platform/system/win_system.h"

namespace {

constexpr const char* kDrivers32 = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Drivers32";
constexpr WORD kInvertedTag = 0x7779;  // the test driver's coding

// The handler is a plain function without a context argument, so the text it collects lives in a
// global that SetUp clears for each test.
std::string g_debug_output;

void CollectDebugOutput(const char* text) {
  g_debug_output += text;
}

// Gives each test a registry folder of its own and starts it with no installed drivers, so the
// first use of the manager inside the test does the loading.
class InstalledDrivers : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("QL_REGISTRY_DIR", (folder_ / "registry").c_str(), 1);
    g_debug_output.clear();
    previous_ = platform::SetDebugOutputHandler(&CollectDebugOutput);
    // Drops what earlier code in the process may have loaded; without it the loaded flag would
    // still be set and the test's values would not be read.
    ASSERT_EQ(platform::AcmReloadInstalledDrivers(), MMSYSERR_NOERROR);
  }
  void TearDown() override {
    ::unsetenv("QL_REGISTRY_DIR");
    // Also checks that the test closed its streams, since a driver still held would answer
    // ACMERR_BUSY.
    EXPECT_EQ(platform::AcmReloadInstalledDrivers(), MMSYSERR_NOERROR);
    platform::SetDebugOutputHandler(previous_);
  }

  // RegCreateKeyExA opens the key if it exists, so repeated calls add values side by side. The
  // data size counts the terminating NUL.
  static void Install(const char* value, const char* module) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kDrivers32, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(module),
                             static_cast<DWORD>(std::string(module).size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  static DWORD Drivers() {
    // A count that no test expects, so a call that leaves it untouched is noticed.
    DWORD count = 99;
    EXPECT_EQ(acmMetrics(nullptr, ACM_METRIC_COUNT_DRIVERS, &count), MMSYSERR_NOERROR);
    return count;
  }

  platform::testing::ScratchFolder folder_;
  platform::DebugOutputHandler previous_ = nullptr;
};

WAVEFORMATEX Pcm8000() {
  return {WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
}

// Of the five values one loads: "wavemapper" lacks the prefix, and the other three each fail at a
// different step of the installation.
TEST_F(InstalledDrivers, EveryAcmValueIsLoadedAndWhatCannotBeIsSkippedWithALine) {
  Install("wavemapper", "msacm32.drv");
  Install("msacm.missing", "QlAcmNoSuchDriver.dll");
  Install("msacm.qltest", "QlAcmTestDriver.dll");
  Install("msacm.noproc", "QlAcmTestNoProc.dll");
  // The capitals check that the prefix is matched without regard to case; otherwise no line about
  // this value would appear.
  Install("MSACM.empty", "");
  EXPECT_EQ(Drivers(), 1u);

  const WAVEFORMATEX pcm = Pcm8000();
  // Same layout as the PCM record apart from the tag, so 4 source bytes become 4 destination
  // bytes.
  const WAVEFORMATEX coded{kInvertedTag, 1, 8000, 16000, 2, 16, 0};
  HACMSTREAM has = nullptr;
  ASSERT_EQ(acmStreamOpen(&has, nullptr, &pcm, &coded, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  std::vector<BYTE> source{1, 2, 3, 4}, destination(4);
  ACMSTREAMHEADER header{};
  header.cbStruct = sizeof header;
  header.pbSrc = source.data();
  header.cbSrcLength = 4;
  header.pbDst = destination.data();
  header.cbDstLength = 4;
  ASSERT_EQ(acmStreamPrepareHeader(has, &header, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(acmStreamConvert(has, &header, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(acmStreamUnprepareHeader(has, &header, 0), MMSYSERR_NOERROR);
  // Each byte comes back with its bits inverted: 0x01 gives 0xFE and 0x04 gives 0xFB.
  EXPECT_EQ(destination, (std::vector<BYTE>{0xFE, 0xFD, 0xFC, 0xFB}));
  // A driver that a stream holds stays installed.
  EXPECT_EQ(platform::AcmReloadInstalledDrivers(), ACMERR_BUSY);
  // Ends the hold on the driver, so that the reload in TearDown can remove it.
  EXPECT_EQ(acmStreamClose(has, 0), MMSYSERR_NOERROR);

  EXPECT_NE(g_debug_output.find("\"msacm.missing\" (\"QlAcmNoSuchDriver.dll\") skipped: module not found"),
            std::string::npos)
      << g_debug_output;
  EXPECT_NE(g_debug_output.find("\"msacm.noproc\" (\"QlAcmTestNoProc.dll\") skipped: no DriverProc export"),
            std::string::npos)
      << g_debug_output;
  EXPECT_NE(g_debug_output.find("\"MSACM.empty\" (\"\") skipped: no module named"), std::string::npos)
      << g_debug_output;
  // Neither the driver that loaded nor the value outside the prefix may leave a line.
  EXPECT_EQ(g_debug_output.find("qltest"), std::string::npos) << g_debug_output;
  EXPECT_EQ(g_debug_output.find("wavemapper"), std::string::npos) << g_debug_output;
}

// The installation is read again only after a reload.
TEST_F(InstalledDrivers, IsReadAtTheFirstUseOnly) {
  Install("msacm.qltest", "QlAcmTestDriver.dll");
  EXPECT_EQ(Drivers(), 1u);
  // Names the same module under a second value; each value counts as a driver of its own, hence 2
  // after the reload.
  Install("msacm.again", "QlAcmTestDriver.dll");
  EXPECT_EQ(Drivers(), 1u);
  ASSERT_EQ(platform::AcmReloadInstalledDrivers(), MMSYSERR_NOERROR);
  EXPECT_EQ(Drivers(), 2u);
}

// A fresh machine has the product's LPC_BB driver installed; until its
// module is built it is skipped as missing.
TEST_F(InstalledDrivers, AFreshMachineInstallsTheLpcBbDriver) {
  // Whether the module can be loaded here decides which outcome is expected. No value is
  // installed, so the default entry applies in both cases.
  const HMODULE lpc = LoadLibraryA("QlLpcBbAcm.dll");
  const DWORD drivers = Drivers();
  if (lpc != nullptr) {
    FreeLibrary(lpc);
    EXPECT_EQ(drivers, 1u);
    EXPECT_EQ(g_debug_output.find("qllpcbb"), std::string::npos) << g_debug_output;
  } else {
    EXPECT_EQ(drivers, 0u);
    EXPECT_NE(g_debug_output.find("\"msacm.qllpcbb\" (\"QlLpcBbAcm.dll\") skipped: module not found"),
              std::string::npos)
        << g_debug_output;
  }
}

}  // namespace
