/*
 * Runs CStdFile on real files in a scratch folder: calls on a closed file, a flushed write read
 * back byte for byte, and both outcomes of opening a path that exists.
 */
#include "snxapi/std_file.h"

#include <gtest/gtest.h>

#include "snxapi/snx_test_util.h"
#include "snxapi/wav_test_util.h"

namespace {

TEST(StdFileTest, WritesFlushesAndClosesOnce) {
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("a.ini");
  CStdFile file;
  EXPECT_FALSE(file.Write("x", 1, nullptr, nullptr, false));  // closed
  EXPECT_FALSE(file.Flush());
  EXPECT_EQ(file.Close(), 0u);
  ASSERT_TRUE(file.Create(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  EXPECT_TRUE(file.Write("[General]\n", 10, &written, nullptr, true));
  EXPECT_EQ(written, 10u);
  EXPECT_EQ(file.Close(), 0u);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(snx_test::ReadAll(path), snx_test::Text("[General]\n"));
  CStdFile again;
  // CREATE_NEW must refuse the path, as the first object made that file.
  EXPECT_FALSE(
      again.Create(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(again.Create(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  char buffer[16] = {};
  DWORD read = 0;
  // Asking for 16 bytes of a 10-byte file succeeds with the smaller count.
  EXPECT_TRUE(again.Read(buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(read, 10u);
}

}  // namespace
