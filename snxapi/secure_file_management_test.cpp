/*
 * Checks the safe copy and delete, the CRC calculator and the DSS block filter on real files in
 * scratch folders. Most copy and delete tests go through the exported QLSNX functions and use the
 * SafeCopy fixture, which writes the input and lists what else the folder holds, so a forgotten
 * temporary fails a test just as a wrong code does. Recorder dictations are assembled in memory by
 * Tkr2Dss and compared byte for byte after the copy.
 */
#include "snxapi/secure_file_management.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/file_size_limit_test_util.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"
#include "snxapi/crc_calc.h"
#include "snxapi/dss_data_handler.h"
#include "snxapi/snx_test_util.h"
#include "snxapi/snxapi.h"

namespace {

namespace fs = std::filesystem;
using snx_test::Bytes;

TEST(CrcCalc, IsTheStandardCrc32) {
  CCrcCalc crc;
  DWORD value = 0;
  EXPECT_EQ(crc.StringCrc("123456789", &value), 0u);
  EXPECT_EQ(value, 0xCBF43926u);
  DWORD running = 0xFFFFFFFF;
  // Update works on the raw register: the caller starts it at 0xFFFFFFFF and inverts it at the
  // end, two steps StringCrc does itself. Both ways must meet at 0xCBF43926, the well-known check
  // value for these nine digits.
  for (char c : std::string("123456789")) crc.Update(static_cast<BYTE>(c), &running);
  EXPECT_EQ(~running, 0xCBF43926u);
}

TEST(CrcCalc, FileCrcReadsTheWholeFileOrAnswersTheError) {
  snx_test::ScratchFolder folder;
  const Bytes bytes = snx_test::RandomBytes(10000, 7, 0xFF);
  snx_test::WriteAll(folder.File("f.bin"), bytes);
  DWORD value = 1;
  ASSERT_EQ(CCrcCalc().FileCrc(folder.File("f.bin").c_str(), &value), 0u);
  EXPECT_EQ(value, crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
  // `value` still holds the checksum of the call before, so the 0 expected next shows that a
  // failing call clears the output instead of leaving an old CRC in it.
  EXPECT_EQ(CCrcCalc().FileCrc(folder.File("none.bin").c_str(), &value), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(value, 0u);
}

TEST(SecureFileManagement, TemporaryNameFromTheSeconds) {
  EXPECT_EQ(SecureFileManagement::MakeTempFileName(1234567890), "34567890.123");
  // Eight digits are the shortest number used as it is: the name takes all eight and then the
  // first three again. With seven digits the fixed name comes back.
  EXPECT_EQ(SecureFileManagement::MakeTempFileName(12345678), "12345678.123");
  EXPECT_EQ(SecureFileManagement::MakeTempFileName(1234567), "98765123.109");
}

TEST(SecureFileManagement, SoundFileTypeByExtensionInAnyCase) {
  EXPECT_EQ(SecureFileManagement::GetSoundFileType("a.DsS"), 0u);
  EXPECT_EQ(SecureFileManagement::GetSoundFileType("C:\\x\\a.wav"), 1u);
  // Only the last extension counts, so a ".dss" in the middle of the name does not make it a
  // dictation.
  EXPECT_EQ(SecureFileManagement::GetSoundFileType("a.dss.zrd"), 2u);
  EXPECT_EQ(SecureFileManagement::GetSoundFileType("noext"), 2u);
}

// A portable recorder's DSS dictation: header 1 announcing two headers, a
// valid header 2, then the blocks.
Bytes Tkr2Dss(const std::vector<Bytes>& blocks) {
  // The 0xFF filling is no decimal digit, so a date or time of digits found in a copied header
  // must have been put there by the copy.
  Bytes header2(512, 0xFF);
  header2[0] = 1;
  header2[1] = 0;
  Bytes file = snx_test::Concat({snx_test::DssHeader1(2), header2});
  for (const Bytes& block : blocks) file.insert(file.end(), block.begin(), block.end());
  return file;
}

// The test framework builds a new fixture object for each test, so each one starts with its own
// scratch folder and a file left by one cannot disturb the listing of another.
class SafeCopy : public testing::Test {
 protected:
  std::string Write(const std::string& name, const Bytes& bytes) {
    snx_test::WriteAll(folder_.File(name), bytes);
    return folder_.File(name);
  }
  // What the folder holds besides the names given.
  std::vector<std::string> Others(std::initializer_list<std::string> known) const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(fs::path(folder_.File("")))) {
      const std::string name = entry.path().filename().string();
      // Names in `known` are only filtered out, not required: a test may list a file that was
      // never made. Existence has to be checked separately.
      if (std::find(known.begin(), known.end(), name) == known.end()) out.push_back(name);
    }
    return out;
  }
  snx_test::ScratchFolder folder_;
};

TEST_F(SafeCopy, CopiesByteForByteAndLeavesNoTemporary) {
  const Bytes bytes = snx_test::RandomBytes(100000, 3, 0xFF);
  const std::string source = Write("letter.wav", bytes);
  for (BOOL write_through : {FALSE, TRUE}) {
    // Each pass needs a destination of its own, because a second copy to the same name would be
    // refused with SNX_ERR_FILE_EXISTS. The pass without write-through also shows that random
    // bytes, which carry no recorder header, do not get a download time written into them.
    const std::string destination = folder_.File(write_through ? "through.wav" : "copy.wav");
    ASSERT_EQ(QLSNXSecureCopyFile(source.c_str(), destination.c_str(), write_through), SNX_OK);
    EXPECT_EQ(snx_test::ReadAll(destination), bytes);
  }
  EXPECT_TRUE(Others({"letter.wav", "copy.wav", "through.wav"}).empty());
}

// One refused copy: which files exist beforehand and the code expected. `empty_source` has an
// effect only together with `make_source`.
struct RefusedCopy {
  const char* name;
  bool make_source;
  bool empty_source;
  bool make_destination;
  DWORD expected;
};

class SafeCopyRefused : public SafeCopy, public testing::WithParamInterface<RefusedCopy> {};

TEST_P(SafeCopyRefused, LeavesWhatWasThere) {
  const RefusedCopy& c = GetParam();
  const std::string source = folder_.File("src.wav"), destination = folder_.File("dst.wav");
  if (c.make_source) Write("src.wav", c.empty_source ? Bytes{} : Bytes(3000, 1));
  // The old destination differs from the source in length and content (77 bytes of 9 against 3000
  // bytes of 1), so a partial overwrite would show as well as a full one.
  const Bytes before(77, 9);
  if (c.make_destination) Write("dst.wav", before);
  EXPECT_EQ(QLSNXSecureCopyFile(source.c_str(), destination.c_str(), FALSE), c.expected);
  if (c.make_destination) {
    EXPECT_EQ(snx_test::ReadAll(destination), before);
  } else {
    EXPECT_FALSE(fs::exists(destination));
  }
  EXPECT_TRUE(Others({"src.wav", "dst.wav"}).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SafeCopyRefused,
    testing::Values(RefusedCopy{"MissingSource", false, false, false, SNX_ERR_OPEN_FILE},
                    RefusedCopy{"EmptySource", true, true, false, SNX_ERR_DRIVE_NOT_AVAILABLE},
                    RefusedCopy{"ExistingDestination", true, false, true, SNX_ERR_FILE_EXISTS}),
    [](const testing::TestParamInfo<RefusedCopy>& p) { return std::string(p.param.name); });

TEST_F(SafeCopy, NullNamesAreRefused) {
  // The test creates no file "x". A missing source would give SNX_ERR_OPEN_FILE, so
  // SNX_ERR_FILE_NAME shows that both names are checked before anything is opened.
  EXPECT_EQ(QLSNXSecureCopyFile(nullptr, "x", FALSE), SNX_ERR_FILE_NAME);
  EXPECT_EQ(QLSNXSecureCopyFile("x", nullptr, FALSE), SNX_ERR_FILE_NAME);
  EXPECT_EQ(QLSNXSecureDeleteFile(nullptr), SNX_ERR_FILE_NAME);
}

TEST_F(SafeCopy, AFullDiskIsAnErrorAndLeavesNothing) {
  const std::string source = Write("big.wav", snx_test::RandomBytes(200000, 5, 0xFF));
  const std::string destination = folder_.File("copy.wav");
  DWORD result = 0;
  {
    // The limit lets the write begin and fail after 50000 of the 200000 bytes. It lives in a block
    // of its own so that it is lifted before the checks run.
    platform::testing::ScopedFileSizeLimit limit(50000);
    result = QLSNXSecureCopyFile(source.c_str(), destination.c_str(), FALSE);
  }
  EXPECT_EQ(result, SNX_ERR_DRIVE_NOT_AVAILABLE);
  EXPECT_FALSE(fs::exists(destination));
  EXPECT_TRUE(Others({"big.wav"}).empty());
}

TEST_F(SafeCopy, ACorruptBlockOfARecorderDictationIsLeftOut) {
  const Bytes good = snx_test::DssBlock(6, 12, 0, snx_test::RandomBytes(492, 1));
  const Bytes corrupt = snx_test::DssBlock(6, 14, 0, snx_test::RandomBytes(492, 2));  // 14 frames cannot fit
  // The corrupt block lies between two good ones, so the copy must leave out exactly that block
  // and go on with the next. Write-through is TRUE here because the download time would otherwise
  // change the header and spoil the comparison.
  const std::string source = Write("rec.dss", Tkr2Dss({good, corrupt, good}));
  const std::string destination = folder_.File("copy.dss");
  ASSERT_EQ(QLSNXSecureCopyFile(source.c_str(), destination.c_str(), TRUE), SNX_OK);
  EXPECT_EQ(snx_test::ReadAll(destination), Tkr2Dss({good, good}));
}

TEST_F(SafeCopy, LongPlayBlocksWithManyShortFramesCopyWhole) {
  std::vector<Bytes> blocks;
  // Counted with the 41-byte frames of id 0, 22 frames would need 902 bytes and the block would be
  // dropped. The copy must therefore use the frame length of id 2. The last block, with only 3
  // frames, must survive too.
  for (std::uint8_t frames : {22, 21, 21, 3})
    blocks.push_back(snx_test::DssBlock(6, frames, 2, snx_test::RandomBytes(506, frames)));
  const Bytes file = Tkr2Dss(blocks);
  const std::string source = Write("lp.dss", file);
  const std::string destination = folder_.File("copy.dss");
  ASSERT_EQ(QLSNXSecureCopyFile(source.c_str(), destination.c_str(), TRUE), SNX_OK);
  EXPECT_EQ(snx_test::ReadAll(destination), file);
}

TEST_F(SafeCopy, WithoutWriteThroughTheDictationGetsItsDownloadTime) {
  const std::string source = Write("rec.dss", Tkr2Dss({snx_test::DssBlock(6, 1, 0, Bytes(41, 1))}));
  const std::string destination = folder_.File("copy.dss");
  ASSERT_EQ(QLSNXSecureCopyFile(source.c_str(), destination.c_str(), FALSE), SNX_OK);
  TKR2HeaderStruct header{};
  header.dwSize = TKR2_HEADER_STRUCT_SIZE;
  ASSERT_EQ(QLSNXReadTKR2Header(destination.c_str(), &header), SNX_OK);
  // Six characters are taken from each field by length, so the check does not rely on a
  // terminating null between date and time.
  for (char c : std::string(header.szDownloadDate, 6) + std::string(header.szDownloadTime, 6))
    EXPECT_TRUE(c >= '0' && c <= '9') << "download time " << std::string(header.szDownloadDate, 12);
}

TEST(DSSDataHandler, AForeignFileIsWrittenUnchanged) {
  snx_test::ScratchFolder folder;
  Bytes foreign(2048, 0x11);
  HANDLE file = CreateFileA(folder.File("out").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DSSDataHandler handler;
  DWORD written = 0;
  EXPECT_TRUE(
      handler.WriteWithoutCorrBlocks(file, foreign.data(), static_cast<DWORD>(foreign.size()), &written));
  // The file was opened without sharing, so the handle has to be closed before the content is read
  // back.
  CloseHandle(file);
  EXPECT_EQ(written, foreign.size());
  EXPECT_FALSE(handler.block_dropped());
  EXPECT_EQ(snx_test::ReadAll(folder.File("out")), foreign);
}

TEST(DSSDataHandler, BlockChecksOfTheFixedFrameIds) {
  DSSDataHandler handler;
  // The limit is start offset plus frames times frame length, below 553. For id 0, 6 + 13 x 41 =
  // 539 passes, while the same 13 frames starting at 40 reach 573 and are refused.
  EXPECT_EQ(handler.ParseBlockHeader(snx_test::DssBlock(6, 13, 0, {}).data()), 0u);
  EXPECT_EQ(handler.ParseBlockHeader(snx_test::DssBlock(6, 14, 4, {}).data()), 1u);
  EXPECT_EQ(handler.ParseBlockHeader(snx_test::DssBlock(40, 13, 0, {}).data()), 1u) << "40 + 13 x 41 >= 553";
  EXPECT_EQ(handler.ParseBlockHeader(snx_test::DssBlock(6, 1, 5, {}).data()), 1u) << "no id 5";
  EXPECT_EQ(handler.ParseBlockHeader(snx_test::DssBlock(6, 60, 1, {}).data()), 0u) << "short frames of id 1";
}

TEST_F(SafeCopy, DeleteEmptiesAndRemovesButKeepsReadOnlyFiles) {
  const std::string file = Write("old.wav", Bytes(5000, 3));
  ASSERT_EQ(QLSNXSecureDeleteFile(file.c_str()), SNX_OK);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(Others({}).empty()) << "no ~del.tmp left";
  // The second delete finds no file and answers with the file-name code, so deleting twice is not
  // a silent success.
  EXPECT_EQ(QLSNXSecureDeleteFile(file.c_str()), SNX_ERR_FILE_NAME);
  const std::string kept = Write("kept.wav", Bytes(10, 3));
  ASSERT_TRUE(SetFileAttributesA(kept.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(QLSNXSecureDeleteFile(kept.c_str()), SNX_ERR_FILE_READONLY);
  EXPECT_TRUE(fs::exists(kept));
}

TEST_F(SafeCopy, CheckDriveCreatesAndRemovesItsProbe) {
  // Starts at 7 so that the 0 checked below must have been written by the call. CheckDrive answers
  // 1 for success, unlike the SNX codes, where success is 0.
  DWORD error = 7;
  EXPECT_EQ(QLSNXCheckDrive((folder_.File("") + "x.wav").c_str(), &error), 1u);
  EXPECT_EQ(error, 0u);
  EXPECT_TRUE(Others({}).empty());
  EXPECT_EQ(QLSNXCheckDrive(folder_.File("missing/x.wav").c_str(), &error), 0u);
  EXPECT_NE(error, 0u);
}

}  // namespace

namespace {

TEST(SafeCopyFreeSpace, ASourceLargerThanTheFreeSpaceIsRefusedBeforeWriting) {
  snx_test::ScratchFolder folder;
  const std::string source = folder.File("huge.wav"), destination = folder.File("copy.wav");
  snx_test::WriteAll(source, Bytes(16, 1));
  ULONGLONG free_bytes = 0;
  // Source and destination share one folder, so the free space measured here is also that of the
  // copy's target. The extra 1 GiB keeps the source too large even if some space is freed
  // meanwhile.
  ASSERT_TRUE(SecureFileManagement::GetFreeDiskSpace(source.c_str(), &free_bytes));
  std::error_code error;
  fs::resize_file(source, free_bytes + (1ull << 30), error);  // sparse: takes no room
  if (error) GTEST_SKIP() << "this file system cannot hold a sparse file that large";
  EXPECT_EQ(QLSNXSecureCopyFile(source.c_str(), destination.c_str(), FALSE), SNX_ERR_DISK_FULL);
  EXPECT_FALSE(fs::exists(destination));
}

}  // namespace
