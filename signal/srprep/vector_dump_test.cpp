/*
 * Dumps vectors through a drive map that points D: at a test folder and compares the file byte for
 * byte; the fixture sets the map before each test and removes it after.
 */
#include "signal/srprep/vector_dump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/system/win_system.h"
#include "signal/runtime/snx_test_folder.h"

namespace SRPREP {
namespace {

class VectorDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_.path() + "/tmp");
    const std::string map = "D=" + folder_.path();
    SetEnvironmentVariableA("QL_DRIVE_MAP", map.c_str());
  }
  void TearDown() override { SetEnvironmentVariableA("QL_DRIVE_MAP", nullptr); }

  std::string Dumped() const {
    // Binary mode keeps the \r\n pairs as written, where a Windows text stream would turn them
    // into \n and hide a wrong line end.
    std::ifstream in(folder_.path() + "/tmp/vector.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  Snx::testing::TestFolder folder_;
};

TEST_F(VectorDumpTest, OneValueALineReplacingTheFile) {
  const double d[] = {0.1, -2.5, 1e-20};
  ASSERT_TRUE(dump_vector(d, 3));
  EXPECT_EQ(Dumped(), "0.1\r\n-2.5\r\n1e-20\r\n");
  const int k[] = {7, -3};
  ASSERT_TRUE(dump_vector(k, 2));
  EXPECT_EQ(Dumped(), "7\r\n-3\r\n") << "replaced, not appended";
  const float f[] = {0.1f};
  ASSERT_TRUE(dump_vector(f, 1));
  EXPECT_EQ(Dumped(), "0.100000001490116\r\n") << "the float's own value, 15 digits";
}

TEST_F(VectorDumpTest, NothingWhenTheFileCannotBeCreated) {
  // Two causes of failure in turn: first the drive is mapped but its folder is gone, then the map
  // itself is gone.
  std::filesystem::remove_all(folder_.path() + "/tmp");
  const double d[] = {1.0};
  EXPECT_FALSE(dump_vector(d, 1));
  SetEnvironmentVariableA("QL_DRIVE_MAP", nullptr);
  EXPECT_FALSE(dump_vector(d, 1)) << "drive D: not mapped";
  EXPECT_FALSE(std::filesystem::exists(folder_.path() + "/tmp/vector.txt"));
}

}  // namespace
}  // namespace SRPREP
