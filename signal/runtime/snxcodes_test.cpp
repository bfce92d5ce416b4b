#include "signal/runtime/snxcodes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "signal/runtime/snx_error_test_util.h"
#include "signal/runtime/snxerror.h"
#include "signal/runtime/snxsysinfo.h"

namespace {

TEST(ProductLanguageName, NamesEveryListedCodeAndNothingElse) {
  // The codes that carry a name, by their tags; all others are unknown.
  const std::set<int> listed{0,  11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                             30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49,
                             50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 70, 71, 72, 73, 76, 77, 78, 79};
  ASSERT_EQ(listed.size(), 59u);
  std::set<std::string> names;
  for (int code = -5; code < 120; ++code) {
    const std::string name = Snx::GetProductLanguageName(code);
    EXPECT_EQ(Snx::IsProductLanguageId(code), listed.count(code) == 1) << code;
    if (listed.count(code) == 0) {
      EXPECT_EQ(name, "unknown product id") << code;
      continue;
    }
    EXPECT_EQ(name.rfind("PROD_ID_LNG_", 0), 0u) << code;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 59u) << "every code has a name of its own";
}

TEST(ProductLanguageName, SpotChecks) {
  struct Case {
    int code;
    const char* name;
  };
  const Case cases[] = {{0, "PROD_ID_LNG_INT"},     {11, "PROD_ID_LNG_AF"},    {20, "PROD_ID_LNG_FLEMISH"},
                        {22, "PROD_ID_LNG_GER"},    {54, "PROD_ID_LNG_USA"},   {60, "PROD_ID_LNG_NY"},
                        {70, "PROD_ID_LNG_SP"},     {79, "PROD_ID_LNG_FS"},    {61, "unknown product id"},
                        {10, "unknown product id"}, {74, "unknown product id"}};
  for (const auto& c : cases) EXPECT_STREQ(Snx::GetProductLanguageName(c.code), c.name) << c.code;
  EXPECT_EQ(Snx::PROD_ID_LNG_GER, 22);
}

using snx_runtime_test::CaughtError;

TEST(StrictNames, BothWaysAndUnlistedThrow) {
  EXPECT_EQ(Snx::ToStr(Snx::READWRITE), "READWRITE");
  EXPECT_EQ(Snx::ToStr(Snx::EXISTING), "EXISTING");
  EXPECT_EQ(Snx::ToVal<Snx::AccessMode>("READ"), 4);
  EXPECT_EQ(Snx::ToVal<Snx::AccessMode>("WRITE"), 2);
  EXPECT_EQ(Snx::ToStr(Snx::LESS), "LESS");
  EXPECT_EQ(Snx::ToVal<Snx::CompareResult>("GREATER"), 1);
  EXPECT_EQ(Snx::ToVal<Snx::CompareResult>("LESS"), -1);
  EXPECT_EQ(Snx::ToStr(Snx::SYMLINK), "SYMLINK");
  EXPECT_EQ(Snx::ToVal<Snx::FileType>("DIRECTORY"), 1);

  auto error = CaughtError([] { Snx::ToStr(static_cast<Snx::AccessMode>(1)); });
  EXPECT_EQ(error.Code(), Snx::FAIL);
  EXPECT_EQ(error.Function(), "ToStr<enum AccessMode>");
  EXPECT_EQ(error.Message(), "1");
  error = CaughtError([] { Snx::ToVal<Snx::AccessMode>("read"); });
  EXPECT_EQ(error.Function(), "ToVal<enum AccessMode>");
  EXPECT_EQ(error.Message(), "read");
  EXPECT_EQ(CaughtError([] { Snx::ToStr(static_cast<Snx::CompareResult>(2)); }).Function(),
            "ToStr<enum CompareResult>");
  EXPECT_EQ(CaughtError([] { Snx::ToVal<Snx::CompareResult>("equal"); }).Function(),
            "ToVal<enum CompareResult>");
  EXPECT_EQ(CaughtError([] { Snx::ToStr(static_cast<Snx::FileType>(-1)); }).Message(), "-1");
  EXPECT_EQ(CaughtError([] { Snx::ToVal<Snx::FileType>(""); }).Function(), "ToVal<enum FileType>");
}

TEST(StrictNames, EnumerationValuesAppendAsNumbers) {
  Snx::Error error("f.cpp", 1, "F", Snx::FAIL);
  error << Snx::READWRITE << '|' << Snx::CPU_MMX << '|' << Snx::LESS;
  EXPECT_EQ(error.Message(), "6|3|-1");
}

TEST(CpuTypeNames, BothWays) {
  const char* names[] = {"CPU_NULL",       "CPU_OTHER",           "CPU_PENTIUM", "CPU_MMX",
                         "CPU_SSE_KATMAI", "CPU_SSE2_WILLAMETTE", "CPU_POWERPC"};
  for (int value = 0; value < 7; ++value) {
    EXPECT_EQ(Snx::ToStr(static_cast<Snx::CpuType>(value)), names[value]);
    EXPECT_EQ(Snx::ToVal<Snx::CpuType>(names[value]), value);
  }
  EXPECT_EQ(Snx::ToStr(static_cast<Snx::CpuType>(7)), "CPU_NULL");
  EXPECT_EQ(Snx::ToStr(static_cast<Snx::CpuType>(-1)), "CPU_NULL");
  EXPECT_EQ(Snx::ToVal<Snx::CpuType>("CPU_SSE"), Snx::CPU_OTHER);
  EXPECT_EQ(Snx::ToVal<Snx::CpuType>("cpu_mmx"), Snx::CPU_OTHER);
  EXPECT_EQ(Snx::ToVal<Snx::CpuType>(""), Snx::CPU_OTHER);
}

TEST(OsVersionNames, BothWays) {
  const char* names[] = {"UNKNOWN",
                         "WIN_32S",
                         "WIN_95",
                         "WIN_NT",
                         "WIN_98",
                         "WIN_2000",
                         "WIN_ME",
                         "WIN_XP",
                         "MAC_OSX",
                         "LINUX",
                         "CYGWIN",
                         "WINDOWS_VISTA",
                         "WINDOWS_SERVER_2008",
                         "WINDOWS_7",
                         "WINDOWS_SERVER_2008_R2"};
  for (int value = 0; value < 15; ++value) {
    EXPECT_EQ(Snx::ToStr(static_cast<Snx::OsVersion>(value)), names[value]);
    EXPECT_EQ(Snx::ToVal<Snx::OsVersion>(names[value]), value);
  }
  EXPECT_EQ(Snx::ToStr(static_cast<Snx::OsVersion>(15)), "UNKNOWN");
  EXPECT_EQ(Snx::ToVal<Snx::OsVersion>("WINDOWS_7"), 13);
  EXPECT_EQ(Snx::ToVal<Snx::OsVersion>("WINDOWS_7 "), Snx::UNKNOWN);
}

struct CpuCase {
  std::uint32_t bits;
  Snx::CpuType expected;
};

class ClassifyCpu : public testing::TestWithParam<CpuCase> {};

TEST_P(ClassifyCpu, ByFeatureWord) {
  EXPECT_EQ(Snx::ClassifyCpuType(GetParam().bits), GetParam().expected);
}

constexpr std::uint32_t kMmx = 1u << 23;
constexpr std::uint32_t kSse = 1u << 25;
constexpr std::uint32_t kSse2 = 1u << 26;

INSTANTIATE_TEST_SUITE_P(
    FeatureWords, ClassifyCpu,
    testing::Values(CpuCase{0, Snx::CPU_PENTIUM},
                    CpuCase{0x0183F3FF & ~(kMmx | kSse | kSse2), Snx::CPU_PENTIUM},
                    CpuCase{kMmx, Snx::CPU_MMX}, CpuCase{kMmx | kSse, Snx::CPU_SSE_KATMAI},
                    CpuCase{kSse, Snx::CPU_SSE_KATMAI}, CpuCase{kSse2, Snx::CPU_SSE2_WILLAMETTE},
                    CpuCase{kMmx | kSse | kSse2, Snx::CPU_SSE2_WILLAMETTE},
                    CpuCase{0xFFFFFFFEu, Snx::CPU_SSE2_WILLAMETTE}, CpuCase{0xFFFFFFFFu, Snx::CPU_OTHER}));

TEST(FeatureBits, SingleBits) {
  EXPECT_TRUE(Snx::HasMmx(kMmx));
  EXPECT_FALSE(Snx::HasMmx(kSse | kSse2));
  EXPECT_TRUE(Snx::HasSse(kSse));
  EXPECT_FALSE(Snx::HasSse(kMmx | kSse2));
  EXPECT_TRUE(Snx::HasSse2(kSse2));
  EXPECT_FALSE(Snx::HasSse2(kMmx | kSse));
}

TEST(DetectCpuType, ThisMachineIsClassifiedFromItsOwnWord) {
  const auto bits = Snx::GetCpuFeatureBits();
  EXPECT_EQ(Snx::DetectCpuType(), Snx::ClassifyCpuType(bits));
#if defined(__x86_64__)
  EXPECT_TRUE(Snx::HasSse2(bits)) << "every x86-64 processor has SSE2";
#endif
}

}  // namespace
