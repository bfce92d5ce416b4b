#include "signal/srt_base/qlos.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/system/win_path.h"
#include "signal/runtime/snx_test_folder.h"
#include "signal/runtime/snxerror.h"
#include "signal/runtime/snxfile.h"
#include "signal/runtime/snxsysinfo.h"

namespace {

using SRT_BASE::CQlOS;

// The native form of a path the file-name class composed.
std::filesystem::path Native(const SRT_BASE::CQlFileName& name) {
  std::string native;
  EXPECT_EQ(platform::ToNativePath(name.GetFullName().c_str(), &native), 0u) << name.GetFullName();
  return std::filesystem::path(native).lexically_normal();
}

const CQlOS& Os() {
  return CQlOS::Instance();
}

TEST(ExpandVariables, References) {
  Snx::SetEnvVariable("D:\\t", "SRT_TEMPDIR");
  Snx::SetEnvVariable("1", "SRT_B");
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"%SRT_TEMPDIR%\\x", "D:\\t\\x"},
      {"%SRT_MISSING%\\x", "%SRT_MISSING%\\x"},
      {"%%SRT_TEMPDIR%", "%D:\\t"},
      {"%SRT_A_MISSING%%SRT_B%", "%SRT_A_MISSING%1"},
      {"no reference", "no reference"},
      {"one % only", "one % only"},
      {"", ""},
      {"%SRT_B%%SRT_B%", "11"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Os().ExpandVariables(std::string(c.text)), c.expected) << c.text;
    EXPECT_EQ(Os().ExpandVariables(c.text), c.expected) << c.text;
  }
  std::string in_place = "%SRT_B%/x";
  Os().ExpandVariables(in_place);
  EXPECT_EQ(in_place, "1/x");
  EXPECT_EQ(Os().ExpandVariables(static_cast<const char*>(nullptr)), "");
}

TEST(ExpandVariables, NestedValuesExpandToo) {
  Snx::SetEnvVariable("%SRT_INNER%/b", "SRT_OUTER");
  Snx::SetEnvVariable("a", "SRT_INNER");
  EXPECT_EQ(Os().ExpandVariables("%SRT_OUTER%"), "a/b");
}

TEST(ExpandVariables, SelfReferenceStopsInBoundedTime) {
  Snx::SetEnvVariable("x%SRT_SELF%", "SRT_SELF");
  const std::string expanded = Os().ExpandVariables("%SRT_SELF%");
  EXPECT_EQ(expanded, std::string(CQlOS::kMaxReplacements, 'x') + "%SRT_SELF%");
  Snx::SetEnvVariable("%SRT_PONG%%SRT_PONG%", "SRT_PING");
  Snx::SetEnvVariable("%SRT_PING%", "SRT_PONG");
  EXPECT_LE(Os().ExpandVariables("%SRT_PING%").size(), CQlOS::kMaxExpandedLength);
}

TEST(CpuType, OverruledByTheEnvironment) {
  struct Case {
    const char* value;
    Snx::CpuType expected;
  };
  const Case cases[] = {{"CPU_MMX", Snx::CPU_MMX},
                        {"CPU_POWERPC", Snx::CPU_POWERPC},
                        {"CPU_NULL", Snx::DetectCpuType()},
                        {"something", Snx::CPU_OTHER},
                        {"cpu_mmx", Snx::CPU_OTHER}};
  for (const auto& c : cases) {
    Snx::SetEnvVariable(c.value, CQlOS::kCpuTypeVariable);
    EXPECT_EQ(Os().GetCpuType(), c.expected) << c.value;
  }
}

TEST(ModuleVersion, ProductVersionFromTheFixedRecord) {
  // A version block: some header bytes, then the fixed record.
  unsigned char block[64] = {};
  const std::uint32_t record[] = {0xFEEF04BDu, 0x00010000u, 0x00020003u,
                                  0x00040005u, 0x00070008u, 0x0009000Au};
  std::memcpy(block + 40, record, sizeof record);
  SRT_BASE::CQlModuleVersion version;
  ASSERT_TRUE(SRT_BASE::ReadProductVersion(block, sizeof block, version));
  EXPECT_EQ(version.major, 7);
  EXPECT_EQ(version.minor, 8);
  EXPECT_EQ(version.build, 9);
  EXPECT_EQ(version.revision, 10);
  EXPECT_FALSE(SRT_BASE::ReadProductVersion(block, 60, version)) << "a record cut by the block's end";
  EXPECT_FALSE(SRT_BASE::ReadProductVersion(nullptr, 64, version));
}

TEST(ModuleVersion, MissingModuleIsFalse) {
  SRT_BASE::CQlModuleVersion version;
  EXPECT_FALSE(Os().GetModuleVersion("no_such_module_anywhere.dll", version));
}

TEST(Folders, LogFolderIsLogFilesBelowTheTemporaryFolder) {
  const std::string tmp = Snx::GetTmpDir();
  const std::string log = Os().GetLogFolder().GetFullName();
  EXPECT_TRUE(log.size() > 9 && log.substr(log.size() - 9) == "LogFiles\\") << log;
  SRT_BASE::CQlFileName tmp_name(tmp);
  SRT_BASE::CQlFileName log_name(log);
  EXPECT_EQ(log_name.GetDirectoryCount(), tmp_name.GetDirectoryCount() + 1);
  EXPECT_TRUE(Os().GetTempFolder().IsEqual(tmp_name, true));
}

void MakeTempFiles() {
  Snx::testing::TestFolder folder;
  const SRT_BASE::CQlFileName where(folder / "ignored.name");
  const auto made = Os().MakeTempFileName(&where);
  EXPECT_TRUE(std::filesystem::exists(Native(made))) << made.GetFullName();
  EXPECT_EQ(Native(made).parent_path(), std::filesystem::path(folder.path()));
  EXPECT_EQ(made.GetExtension(), "tmp");
  // A folder without directories means the system's temporary folder.
  const SRT_BASE::CQlFileName drive_only("D:\\");
  const auto system = Os().MakeTempFileName(&drive_only);
  EXPECT_EQ(Native(system).parent_path(), std::filesystem::path(Snx::GetTmpDir()).parent_path());
  std::filesystem::remove(Native(system));
}

TEST(Folders, TempFileInTheGivenFolderOrTheSystemOne) {
  try {
    MakeTempFiles();
  } catch (const Snx::Error& error) {
    FAIL() << error;
  }
}

}  // namespace
