#include "platform/system/win_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <set>
#include <string>

#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"

namespace {

// The layout of a UUID as callers hold it.
struct TestUuid {
  DWORD data1;
  WORD data2;
  WORD data3;
  BYTE data4[8];
};

std::string UuidText(const TestUuid& u) {
  RPC_CSTR text = nullptr;
  EXPECT_EQ(UuidToStringA(reinterpret_cast<const UUID*>(&u), &text), RPC_S_OK);
  std::string out(reinterpret_cast<char*>(text));
  EXPECT_EQ(RpcStringFreeA(&text), RPC_S_OK);
  EXPECT_EQ(text, nullptr);
  return out;
}

TEST(UuidTest, NewUuidsAreRandomVersionFourInTheStandardTextForm) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    TestUuid u{};
    ASSERT_EQ(UuidCreate(reinterpret_cast<UUID*>(&u)), RPC_S_OK);
    const std::string text = UuidText(u);
    EXPECT_TRUE(std::regex_match(
        text, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << text;
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 20u);
  const TestUuid known{0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
  EXPECT_EQ(UuidText(known), "01234567-89ab-cdef-0123-456789abcdef");
  EXPECT_EQ(UuidCreate(nullptr), RPC_S_INVALID_ARG);
  EXPECT_EQ(UuidToStringA(nullptr, nullptr), RPC_S_INVALID_ARG);
}

TEST(VersionTest, AnswersWindowsTenUnlessATestSetsAnother) {
  OSVERSIONINFOEXA ex{};
  ex.dwOSVersionInfoSize = sizeof(ex);
  ASSERT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&ex)));
  EXPECT_EQ(ex.dwMajorVersion, 10u);
  EXPECT_EQ(ex.dwMinorVersion, 0u);
  EXPECT_EQ(ex.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);
  EXPECT_EQ(ex.dwOSVersionInfoSize, sizeof(ex));

  OSVERSIONINFOEXA xp{};
  xp.dwMajorVersion = 5;
  xp.dwMinorVersion = 1;
  xp.dwPlatformId = VER_PLATFORM_WIN32_NT;
  platform::SetReportedVersion(&xp);
  OSVERSIONINFOA plain{};
  plain.dwOSVersionInfoSize = sizeof(plain);
  ASSERT_TRUE(GetVersionExA(&plain));
  EXPECT_EQ(plain.dwMajorVersion, 5u);
  EXPECT_EQ(plain.dwMinorVersion, 1u);
  EXPECT_EQ(plain.dwOSVersionInfoSize, sizeof(plain));
  platform::SetReportedVersion(nullptr);
  ASSERT_TRUE(GetVersionExA(&plain));
  EXPECT_EQ(plain.dwMajorVersion, 10u);

  plain.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionExA(&plain));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_FALSE(GetVersionExA(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(ComputerNameTest, FollowsTheBufferProtocol) {
  char name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = sizeof(name);
  ASSERT_TRUE(GetComputerNameA(name, &size));
  EXPECT_EQ(size, std::strlen(name));
  EXPECT_GT(size, 0u);
  EXPECT_LE(size, MAX_COMPUTERNAME_LENGTH);
  for (const char* c = name; *c; ++c) EXPECT_FALSE(*c >= 'a' && *c <= 'z');
  const DWORD length = size;

  char small[1];
  size = sizeof(small);
  EXPECT_FALSE(GetComputerNameA(small, &size));
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(size, length + 1);
  EXPECT_FALSE(GetComputerNameA(name, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(ProcessorTest, FeaturesFollowTheIdentificationWord) {
  const DWORD bits = platform::CpuFeatureBits();
  EXPECT_EQ(IsProcessorFeaturePresent(PF_MMX_INSTRUCTIONS_AVAILABLE) != 0, ((bits >> 23) & 1) != 0);
  EXPECT_EQ(IsProcessorFeaturePresent(PF_XMMI_INSTRUCTIONS_AVAILABLE) != 0, ((bits >> 25) & 1) != 0);
  EXPECT_EQ(IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != 0, ((bits >> 26) & 1) != 0);
#if defined(__x86_64__)
  EXPECT_TRUE(IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE));  // every x86-64 has SSE2
#endif
  EXPECT_FALSE(IsProcessorFeaturePresent(9999));
  EXPECT_FALSE(IsDebuggerPresent());
}

std::string g_debug_text;
void CollectDebugText(const char* text) {
  g_debug_text += text;
}

TEST(DebugOutputTest, GoesToStderrOnlyWhenAsked) {
  unsetenv(platform::kDebugOutputVariable);
  testing::internal::CaptureStderr();
  OutputDebugStringA("silent\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  setenv(platform::kDebugOutputVariable, "1", 1);
  testing::internal::CaptureStderr();
  OutputDebugStringA("spoken\n");
  OutputDebugStringA(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "spoken\n");
  unsetenv(platform::kDebugOutputVariable);

  EXPECT_EQ(platform::SetDebugOutputHandler(&CollectDebugText), nullptr);
  OutputDebugStringA("caught");
  EXPECT_EQ(platform::SetDebugOutputHandler(nullptr), &CollectDebugText);
  EXPECT_EQ(g_debug_text, "caught");
}

TEST(EnvironmentTest, VariablesFollowTheBufferProtocol) {
  const std::string name = "QL_ENV_TEST_" + std::to_string(::getpid());
  char buffer[8];
  EXPECT_EQ(GetEnvironmentVariableA(name.c_str(), buffer, sizeof(buffer)), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
  ASSERT_TRUE(SetEnvironmentVariableA(name.c_str(), "abc"));
  EXPECT_EQ(GetEnvironmentVariableA(name.c_str(), buffer, sizeof(buffer)), 3u);
  EXPECT_STREQ(buffer, "abc");
  ASSERT_TRUE(SetEnvironmentVariableA(name.c_str(), "0123456789"));
  std::strcpy(buffer, "keep");
  EXPECT_EQ(GetEnvironmentVariableA(name.c_str(), buffer, sizeof(buffer)), 11u);  // the size needed
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(GetEnvironmentVariableA(name.c_str(), nullptr, 0), 11u);
  ASSERT_TRUE(SetEnvironmentVariableA(name.c_str(), ""));
  SetLastError(5);
  EXPECT_EQ(GetEnvironmentVariableA(name.c_str(), buffer, sizeof(buffer)), 0u);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  ASSERT_TRUE(SetEnvironmentVariableA(name.c_str(), nullptr));
  EXPECT_EQ(GetEnvironmentVariableA(name.c_str(), buffer, sizeof(buffer)), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);

  for (const char* bad : {static_cast<const char*>(nullptr), "", "A=B"}) {
    EXPECT_FALSE(SetEnvironmentVariableA(bad, "x"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(GetEnvironmentVariableA(nullptr, buffer, sizeof(buffer)), 0u);
}

}  // namespace
