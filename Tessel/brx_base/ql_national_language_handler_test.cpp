#include "Tessel/brx_base/ql_national_language_handler.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system/win_mm.h"
#include "platform/system/win_module.h"

namespace {

const std::string kModules = QL_BRX_TEST_MODULES;

std::string Mci(unsigned n) {
  char buffer[256] = {};
  mciGetErrorStringA(n, buffer, sizeof buffer);
  return buffer;
}

// The handler with the tests' own text module and the stand-in kernel module loaded.
class ErrorTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(handler().SetTextModule(CQlString((kModules + "/QlBrxTestText.dll").c_str())));
    kernel_ = LoadLibraryA((kModules + "/qlkrnl.dll").c_str());
    ASSERT_NE(kernel_, nullptr);
  }
  void TearDown() override {
    FreeLibrary(kernel_);
    handler().SetTextModule("qltextus.dll");
  }
  static CQlNationalLanguageHandler& handler() { return CQlNationalLanguageHandler::GetInstance(); }
  HMODULE kernel_ = nullptr;
};

struct TextCase {
  uint32_t code;
  std::string text;
  bool found;
};

TEST_F(ErrorTextTest, RangeBorders) {
  ASSERT_FALSE(Mci(256).empty());
  const TextCase cases[] = {
      {2, "Out of memory (error code 2)", true},
      {45, "Unknown error code (45)", false},
      {11999, "Unknown error code (11999)", false},
      {12000, "MMSYSTEM0 multimedia fallback (12000)", true},
      {12256, Mci(256) + " (12256)", true},
      {12511, "MMSYSTEM511 multimedia fallback (12511)", true},
      {12512, "Not a multimedia code (error code 12512)", true},
      {12999, "multimedia fallback (error code 12999)", true},
      {13000, "MMSYSTEM0 second multimedia fallback (13000)", true},
      {13257, Mci(257) + " (13257)", true},
      {13511, "MMSYSTEM511 second multimedia fallback (13511)", true},
      {13512, "Unknown error code (13512)", false},
      {19999, "Unknown error code (19999)", false},
      {20000, "Error: SU20000", true},
      {20005, "Error: SU20005", true},
      {20999, "Error: SU20999", true},
      {21000, "Unknown error code (21000)", false},
      {24999, "Unknown error code (24999)", false},
      {25000, "Error: KVL25000", true},
      {25001, "Error: KVL25001", true},
      {29999, "Error: KVL29999", true},
      {30000, "Unknown error code (30000)", false},
      {49999, "Unknown error code (49999)", false},
      {50000, "kernel first", true},
      {50079, "kernel last", true},
      {50001, "", false},
      {50080, "Unknown error code (50080)", false},
      {50999, "Unknown error code (50999)", false},
      {51000, "kernel second range", true},
      {51079, "", false},
      {51080, "Unknown error code (51080)", false},
  };
  for (const TextCase& c : cases) {
    CQlString text("stale");
    EXPECT_EQ(handler().GetErrorText(text, c.code), c.found) << c.code;
    EXPECT_EQ(std::string(text.GetBuffer()), c.text) << c.code;
  }
}

TEST_F(ErrorTextTest, WithoutModulesOnlyTheFixedRangesRemain) {
  FreeLibrary(kernel_);
  kernel_ = nullptr;
  EXPECT_FALSE(handler().SetTextModule(CQlString((kModules + "/Missing.dll").c_str())));
  const TextCase cases[] = {
      {2, "Unknown error code (2)", false},
      {12000, "MMSYSTEM0 Unknown error code xxx. (12000)", true},
      {25000, "Error: KVL25000", true},
      {50000, "", false},
  };
  for (const TextCase& c : cases) {
    CQlString text;
    EXPECT_EQ(handler().GetErrorText(text, c.code), c.found) << c.code;
    EXPECT_EQ(std::string(text.GetBuffer()), c.text) << c.code;
  }
}

}  // namespace
