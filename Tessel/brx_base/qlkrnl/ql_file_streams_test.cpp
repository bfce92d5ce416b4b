/*
 * Drives the input, output and in-out streams against real files in a test folder and compares the
 * bytes left there. Files are seeded and read back through the folder, not the streams, so a
 * mistake in a stream can't hide itself. Output stays in the stream's block until a flush, close
 * or destruction, so many tests end the stream in an inner scope before they look at the file.
 * Small block sizes are chosen to force refills and write-outs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Tessel/brx_base/ql_test_folder.h"
#include "Tessel/brx_base/qlkrnl/ql_in_file_stream.h"
#include "Tessel/brx_base/qlkrnl/ql_in_out_file_stream.h"
#include "Tessel/brx_base/qlkrnl/ql_out_file_stream.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"

namespace {

class FileStreamTest : public ::testing::Test {
 protected:
  // Gives the Windows form of the path that the streams take. It returns a temporary, so c_str()
  // on it is good just for the full expression that makes the call.
  std::string Path(const std::string& name) const { return folder_.Windows(name); }
  QlTestFolder folder_;
};

TEST_F(FileStreamTest, InputOnAMissingFileCreatesItUnlessItMustExist) {
  CQlInFileStream created(Path("new.bin").c_str(), 0, kQlShareRead);
  EXPECT_TRUE(created.good());
  EXPECT_TRUE(folder_.Exists("new.bin"));
  // The created file is empty, so the first read already meets the end.
  EXPECT_EQ(created.get(), std::char_traits<char>::eof());
  EXPECT_TRUE(created.eof());

  CQlInFileStream missing(Path("missing.bin").c_str(), kQlFileMustExist, kQlShareRead);
  EXPECT_TRUE(missing.bad());
  EXPECT_FALSE(missing.is_open());
  // The error number is the thread's last one, so it has to be checked before another system call
  // fails.
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(folder_.Exists("missing.bin"));
}

TEST_F(FileStreamTest, ReadsAcrossBlocks) {
  std::string bytes;
  // Steps of 7 run through all 256 byte values, including 0xFF, which would look like end of file
  // if the buffer returned it as a plain char.
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7);
  folder_.Write("data.bin", bytes);
  // With a block of 33, the 1000 bytes take 30 full blocks and a last one of 10.
  CQlInFileStream in(Path("data.bin").c_str(), kQlFileMustExist, kQlShareRead, 33);
  std::string got(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(got, bytes);
}

TEST_F(FileStreamTest, LargeReadsGoStraightToTheCallerAndKeepThePosition) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>('a' + i % 26);
  folder_.Write("data.bin", bytes);
  CQlInFileStream in(Path("data.bin").c_str(), kQlFileMustExist, 0, 33);
  std::string first(10, '\0');
  in.read(first.data(), 10);
  std::string big(500, '\0');
  // The first read left 23 of 33 bytes in the block. These are copied, and the other 477 are at
  // least a block, so they are read straight into big.
  in.read(big.data(), 500);
  EXPECT_EQ(first + big, bytes.substr(0, 510));
  // The handle and the reader both stand at 510 here, and asking for the position refills the
  // block from there.
  EXPECT_EQ(static_cast<long long>(in.tellg()), 510);
  EXPECT_EQ(in.get(), bytes[510]);
  std::string rest(1000, '\0');
  in.read(rest.data(), 1000);
  // 511 bytes are consumed by now, so 489 of the 1000 remain.
  EXPECT_EQ(in.gcount(), 489);
  EXPECT_TRUE(in.eof());
  EXPECT_EQ(rest.substr(0, 489), bytes.substr(511));
}

struct OutModeCase {
  const char* name;
  uint32_t mode;
  const char* expected;  // after writing "xy", seeking to 0 and writing "Z"
};

TEST_F(FileStreamTest, OutputModes) {
  // Plain mode overwrites from the start: "xy" covers two X, then Z replaces the x. Append sends
  // the seek to the end, so Z lands after "xy". At-end sets just the first position, so the later
  // seek to 0 is obeyed.
  const OutModeCase cases[] = {
      {"plain", 0, "ZyXXXXXXXX"},
      {"truncate", kQlFileTruncate, "Zy"},
      {"append", kQlFileAppend, "XXXXXXXXXXxyZ"},
      {"atEnd", kQlFileAtEnd, "ZXXXXXXXXXxy"},
      {"mustExistTruncate", kQlFileMustExist | kQlFileTruncate, "Zy"},
  };
  for (const auto& c : cases) {
    folder_.Write("out.bin", "XXXXXXXXXX");
    {
      // The inner scope destroys the stream, which brings Z to the file before the comparison.
      CQlOutFileStream out(Path("out.bin").c_str(), c.mode, 0, 64);
      ASSERT_TRUE(out.good()) << c.name;
      out << "xy";
      out.seekp(0);
      out << "Z";
    }
    EXPECT_EQ(folder_.Read("out.bin"), c.expected) << c.name;
  }
}

TEST_F(FileStreamTest, CreateNewAndMustExistRefuse) {
  folder_.Write("exists.bin", "1");
  CQlOutFileStream fresh(Path("exists.bin").c_str(), kQlFileCreateNew, 0);
  EXPECT_TRUE(fresh.bad());
  // Checked before the next open, which fails with an error of its own.
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  CQlOutFileStream missing(Path("none.bin").c_str(), kQlFileMustExist, 0);
  EXPECT_TRUE(missing.bad());
  EXPECT_FALSE(folder_.Exists("none.bin"));
  EXPECT_EQ(folder_.Read("exists.bin"), "1");
}

TEST_F(FileStreamTest, OpeningAnOpenBufferKeepsTheFirstFile) {
  CQlOutFileStream out(Path("first.bin").c_str(), 0, 0);
  // The result tells that the stream holds a usable file, which is still the first one.
  EXPECT_TRUE(out.open(Path("second.bin").c_str(), 0, 0));
  out << "1";
  out.close();
  EXPECT_EQ(folder_.Read("first.bin"), "1");
  EXPECT_FALSE(folder_.Exists("second.bin"));
  EXPECT_FALSE(out.is_open());
}

TEST_F(FileStreamTest, ShareModesAgainstASecondHandle) {
  CQlOutFileStream holder(Path("held.bin").c_str(), 0, kQlShareRead);
  ASSERT_TRUE(holder.good());
  // The reader must share writing, because the holder already has the file open for writing.
  CQlInFileStream reader(Path("held.bin").c_str(), 0, kQlShareRead | kQlShareWrite);
  EXPECT_TRUE(reader.good());
  // The holder shares reading alone, so asking for write access is refused whatever this stream
  // shares itself.
  CQlOutFileStream writer(Path("held.bin").c_str(), 0, kQlShareRead | kQlShareWrite);
  EXPECT_TRUE(writer.bad());
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
}

TEST_F(FileStreamTest, InOutReadsAfterWhatItWrote) {
  folder_.Write("io.bin", "abcdefghij");
  CQlInOutFileStream io(Path("io.bin").c_str(), kQlFileMustExist, 0, 64);
  io << "XYZ";
  char c = 0;
  // The read finds "XYZ" pending and writes it first, which leaves the handle at 3, where the 'd'
  // is.
  io.get(c);
  EXPECT_EQ(c, 'd');
  io.close();
  EXPECT_EQ(folder_.Read("io.bin"), "XYZdefghij");
}

TEST_F(FileStreamTest, InOutWritesWhereTheReaderStands) {
  folder_.Write("io.bin", "abcdefghij");
  {
    CQlInOutFileStream io(Path("io.bin").c_str(), kQlFileMustExist, 0, 64);
    char two[2];
    io.read(two, 2);
    // The read took all ten bytes into the block, so the handle stands at 10. Writing gives the
    // eight unread ones back, and "12" lands at 2.
    io << "12";
    io.flush();
    char c = 0;
    io.get(c);
    EXPECT_EQ(c, 'e');
    // After 'e' five bytes are unread; the handle goes back from 10 to 5, and the '!' replaces the
    // 'f'.
    io << "!";
  }
  EXPECT_EQ(folder_.Read("io.bin"), "ab12e!ghij");
}

TEST_F(FileStreamTest, SeeksWithSixtyFourBitOffsets) {
  // Above 4 GiB, so an offset cut to 32 bits would end up at 1 GiB + 3 instead.
  const long long far = 5LL * 1024 * 1024 * 1024 + 3;
  {
    CQlOutFileStream out(Path("sparse.bin").c_str(), 0, 0);
    EXPECT_EQ(static_cast<long long>(out.tellp()), 0);
    out.seekp(far);
    out << 'Q';
    EXPECT_EQ(static_cast<long long>(out.tellp()), far + 1);
  }
  EXPECT_EQ(static_cast<long long>(std::filesystem::file_size(folder_.Native("sparse.bin"))), far + 1);
  CQlInFileStream in(Path("sparse.bin").c_str(), kQlFileMustExist, 0);
  in.seekg(far);
  EXPECT_EQ(in.get(), 'Q');
  // The file is far + 1 bytes long, so two before the end is far - 1, a zero byte of the gap;
  // reading it moves on to far.
  in.seekg(-2, std::ios::end);
  EXPECT_EQ(in.get(), 0);
  EXPECT_EQ(static_cast<long long>(in.tellg()), far);
}

TEST_F(FileStreamTest, SetEndOfFileCutsAtTheWritePosition) {
  folder_.Write("cut.bin", std::string(100, 'x'));
  CQlOutFileStream out(Path("cut.bin").c_str(), kQlFileMustExist, 0);
  out << "12345";
  EXPECT_TRUE(out.SetEndOfFile());
  out.close();
  EXPECT_EQ(folder_.Read("cut.bin"), "12345");
  // Without a file there is nothing to cut, and the call gives false.
  CQlOutFileStream closed;
  EXPECT_FALSE(closed.SetEndOfFile());
}

TEST_F(FileStreamTest, CallersBlockIsUsedAndNotFreed) {
  // Declared outside the inner scope, because the stream still uses it while being destroyed.
  // Being a local array, it must never reach delete[].
  char block[16];
  {
    CQlOutFileStream out(Path("buf.bin").c_str(), 0, 0);
    out << "pending";
    out.rdbuf()->pubsetbuf(block, sizeof block);
    // Changing the block writes what was pending, so the text is in the file before any flush or
    // close.
    EXPECT_EQ(folder_.Read("buf.bin"), "pending");
    // These 19 characters are more than the 16-byte block holds.
    out << "0123456789abcdefXYZ";
  }
  EXPECT_EQ(folder_.Read("buf.bin"), "pending0123456789abcdefXYZ");
}

TEST_F(FileStreamTest, LockAgainstASecondHandle) {
  CQlOutFileStream first(Path("lock.bin").c_str(), 0, kQlShareRead | kQlShareWrite);
  CQlOutFileStream second(Path("lock.bin").c_str(), 0, kQlShareRead | kQlShareWrite);
  ASSERT_TRUE(first.good() && second.good());
  EXPECT_TRUE(first.Lock(0, 0));
  // Makes three tries, pausing 1 ms after each. The lock belongs to the first handle, so a second
  // one is refused even in the same process.
  EXPECT_FALSE(second.Lock(2, 1));
  EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
  // A write into the locked range fails and the stream says so.
  second << "x";
  // The character may wait in the block, so the refusal is looked for after the flush.
  second.flush();
  EXPECT_TRUE(second.bad());
  EXPECT_TRUE(first.Unlock());
  // The first call released the range, so there is nothing left to unlock.
  EXPECT_FALSE(first.Unlock());
  CQlOutFileStream third(Path("lock.bin").c_str(), 0, kQlShareRead | kQlShareWrite);
  EXPECT_TRUE(third.Lock(0, 0));
  EXPECT_TRUE(third.Unlock());
}

TEST_F(FileStreamTest, LockAgainstASecondProcess) {
  CQlOutFileStream holder(Path("lock.bin").c_str(), 0, kQlShareRead | kQlShareWrite);
  ASSERT_TRUE(holder.Lock(0, 0));
  const std::string path = Path("lock.bin");
  // The death-test machinery runs the block in a child process.
  EXPECT_EXIT(
      {
        CQlOutFileStream other(path.c_str(), 0, kQlShareRead | kQlShareWrite);
        std::exit(other.good() && !other.Lock(1, 1) ? 7 : 1);
      },
      ::testing::ExitedWithCode(7), "");
  // Succeeds only if the holder still has its lock after the child has ended.
  EXPECT_TRUE(holder.Unlock());
}

TEST_F(FileStreamTest, ClosedStreamsFailQuietly) {
  CQlOutFileStream out;
  EXPECT_FALSE(out.is_open());
  out << "lost";
  out.flush();
  EXPECT_TRUE(out.bad());
  CQlInFileStream in;
  EXPECT_EQ(in.get(), std::char_traits<char>::eof());
  // Lock and Unlock give false without a handle, before any system call.
  EXPECT_FALSE(out.Lock(0, 0));
  EXPECT_FALSE(out.Unlock());
}

}  // namespace
