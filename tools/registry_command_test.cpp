#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry/win_registry.h"
#include "platform/system/case_name_test_util.h"
#include "platform/system/win_system.h"
#include "tools/cli.h"

namespace qlx {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = Run(args, out, err, false);
  return {status, out.str(), err.str()};
}

// Each test prints a store of its own.
class QlxRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    folder_ =
        fs::temp_directory_path() / ("qlx-registry-" + std::to_string(random()) + std::to_string(random()));
    SetEnvironmentVariableA("QL_REGISTRY_DIR", folder_.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableA("QL_REGISTRY_DIR", nullptr);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  static void Set(HKEY root, const char* path, const char* name, DWORD type, const std::string& data) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (name) {
      ASSERT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                               static_cast<DWORD>(data.size())),
                ERROR_SUCCESS);
    }
    RegCloseKey(key);
  }

  fs::path folder_;
};

TEST_F(QlxRegistry, PrintsEveryKeyAndValueKind) {
  Set(HKEY_CURRENT_USER, "Quillon\\Audio\\4715\\default\\ButtonAssignment", "1", REG_DWORD,
      std::string("\x04\x00\x00\x00", 4));
  Set(HKEY_CLASSES_ROOT, "QLAUDIOLib.QlAudio", "", REG_SZ, std::string("Quillon \"Q\" Class\0", 19));
  Set(HKEY_CLASSES_ROOT, "QLAUDIOLib.QlAudio", "Path", REG_EXPAND_SZ, std::string("%TEMP%\\x\0", 9));
  Set(HKEY_CLASSES_ROOT, "QLAUDIOLib.QlAudio", "List", REG_MULTI_SZ, std::string("one\0two\0\0", 9));
  Set(HKEY_LOCAL_MACHINE, "SOFTWARE\\TL", "Blob", REG_BINARY, std::string("\x01\x02\xff", 3));
  Set(HKEY_LOCAL_MACHINE, "SOFTWARE\\TL", "Odd", 0x12345, std::string("\x01", 1));
  Set(HKEY_LOCAL_MACHINE, "SOFTWARE\\TL\\Empty", nullptr, 0, "");

  const Outcome r = Tool({"registry"});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(r.out,
            "[HKEY_CLASSES_ROOT\\QLAUDIOLib.QlAudio]\n"
            "@=\"Quillon \\\"Q\\\" Class\"\n"
            "\"Path\"=expand:\"%TEMP%\\\\x\"\n"
            "\"List\"=multi:\"one\",\"two\"\n"
            "[HKEY_CURRENT_USER\\Quillon]\n"
            "[HKEY_CURRENT_USER\\Quillon\\Audio]\n"
            "[HKEY_CURRENT_USER\\Quillon\\Audio\\4715]\n"
            "[HKEY_CURRENT_USER\\Quillon\\Audio\\4715\\default]\n"
            "[HKEY_CURRENT_USER\\Quillon\\Audio\\4715\\default\\ButtonAssignment]\n"
            "\"1\"=dword:00000004\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TL]\n"
            "\"Blob\"=hex:01,02,ff\n"
            "\"Odd\"=hex(12345):01\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TL\\Empty]\n");
}

TEST_F(QlxRegistry, KeyArgumentPrintsThatSubtree) {
  Set(HKEY_CURRENT_USER, "Quillon\\Audio\\0338", "x", REG_DWORD, std::string("\x01\x00\x00\x00", 4));
  Set(HKEY_CURRENT_USER, "Other", "y", REG_DWORD, std::string("\x02\x00\x00\x00", 4));
  const Outcome r = Tool({"registry", "hkcu\\quillon/Audio"});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(r.out,
            "[HKEY_CURRENT_USER\\quillon\\Audio]\n"
            "[HKEY_CURRENT_USER\\quillon\\Audio\\0338]\n"
            "\"x\"=dword:00000001\n");
}

TEST_F(QlxRegistry, EmptyStorePrintsNothing) {
  const Outcome r = Tool({"registry"});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.out, "");
}

struct FailureCase {
  std::vector<std::string> args;
  int status;
  std::string message;
};

class QlxRegistryFailures : public QlxRegistry, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(QlxRegistryFailures, ReportOnStandardError) {
  Set(HKEY_CURRENT_USER, "Present", "v", REG_SZ, std::string("a\0", 2));
  const Outcome r = Tool(GetParam().args);
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_EQ(r.out, "");
  EXPECT_THAT(r.err, HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QlxRegistryFailures,
    ::testing::Values(
        FailureCase{{"registry", "HKCU\\Absent"}, kExitFailed, "qlx: HKCU\\Absent: no such key"},
        FailureCase{{"registry", "HKEY_USERS\\x"}, kExitUsage, "a key begins with"},
        FailureCase{{"registry", "a", "b"}, kExitUsage, "registry takes at most one argument ([KEY])"}),
    [](const ::testing::TestParamInfo<FailureCase>& row) {
      std::string words;
      for (const std::string& a : row.param.args) words += a + " ";
      return platform::testing::CaseName(words);
    });

TEST_F(QlxRegistry, DamagedStoreIsReportedAndLeftAlone) {
  Set(HKEY_CURRENT_USER, "Present", "v", REG_SZ, std::string("a\0", 2));
  const fs::path store = folder_ / "store.txt";
  std::ofstream(store, std::ios::binary | std::ios::trunc) << "not a store\n";
  const Outcome r = Tool({"registry"});
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_THAT(r.err, HasSubstr("damaged"));
  std::ifstream in(store, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "not a store\n");
}

}  // namespace
}  // namespace qlx
