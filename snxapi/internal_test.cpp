/*
 * Tests the shared helpers behind the conversions: frame and block sizes, the divisor routine, the
 * error maps, format comparison, the file wrappers and the text conversion. Most tests run a table
 * of inputs against fixed results. Outputs are often filled with a marker value before the call,
 * so that a value left alone can be told from one that was set.
 */
#include "snxapi/internal.h"

#include <gtest/gtest.h>

#include "platform/system/win_file.h"
#include "snxapi/snx_error.h"
#include "snxapi/snx_result.h"
#include "snxapi/snx_test_util.h"

namespace {

// The rows change the bits that select a size. For id 1 the top bit of the first byte decides:
// 0x7F gives 9, 0x80 gives 41. For id 3 it is bit 1 of the second byte: 0x02 gives 4, while 0xFD,
// with all other bits set, gives 24.
TEST(InternalTest, FrameSizesByIdAndFlagBits) {
  struct Case {
    BYTE id;
    BYTE first;
    BYTE second;
    DWORD size;
    DWORD result;
  };
  const Case cases[] = {
      {0, 0x00, 0x00, 41, SNX_OK}, {1, 0x7F, 0x00, 9, SNX_OK},
      {1, 0x80, 0x00, 41, SNX_OK}, {2, 0x00, 0xFF, 24, SNX_OK},
      {3, 0x00, 0x02, 4, SNX_OK},  {3, 0xFF, 0xFD, 24, SNX_OK},
      {4, 0x00, 0x00, 41, SNX_OK}, {5, 0x00, 0x00, 0, SNX_ERR_INVALID_COMPRESSIONID},
  };
  for (const Case& c : cases) {
    const BYTE frame[2] = {c.first, c.second};
    // Starts at a value no row expects, so the 0 for the unknown id must have been stored by the
    // call.
    DWORD size = 99;
    EXPECT_EQ(BRXDSS_get_size_of_frame(frame, c.id, &size), c.result) << static_cast<int>(c.id);
    EXPECT_EQ(size, c.size) << static_cast<int>(c.id);
  }
}

TEST(InternalTest, BlockAlignments) {
  // Each value is the id's largest frame in the test above plus one byte: 41 + 1 or 24 + 1.
  const DWORD expected[] = {42, 42, 25, 25, 42};
  for (BYTE id = 0; id < 5; ++id) {
    DWORD size = 0;
    EXPECT_EQ(SNX_get_size_of_blockalign(id, &size), SNX_OK);
    EXPECT_EQ(size, expected[id]);
  }
  DWORD size = 7;
  EXPECT_EQ(SNX_get_size_of_blockalign(5, &size), SNX_ERR_INVALID_COMPRESSIONID);
  EXPECT_EQ(size, 0u);
}

TEST(InternalTest, TransferPutsCompressedTrueSpeechFrameIntoItsUnit) {
  // The second byte, 0x02, has bit 1 set, which for id 3 marks a frame of 4 bytes.
  const BYTE frame[4] = {0x11, 0x02, 0x33, 0x44};
  BYTE unit[25];
  // The filling proves that the gap between the frame and the last byte of the unit is really
  // zeroed.
  std::fill(std::begin(unit), std::end(unit), 0xAA);
  DWORD size = 0;
  ASSERT_EQ(BRXDSS_transfer_to_buffer(frame, 3, unit, sizeof unit, &size), SNX_OK);
  EXPECT_EQ(size, 4u);
  EXPECT_TRUE(std::equal(frame, frame + 4, unit));
  for (int i = 4; i < 24; ++i) EXPECT_EQ(unit[i], 0) << i;
  EXPECT_EQ(unit[24], 1);
  // A destination too small for the frame is refused, not overrun.
  const BYTE plain[41] = {0x80};
  BYTE small[20];
  EXPECT_EQ(BRXDSS_transfer_to_buffer(plain, 1, small, sizeof small, &size), SNX_ERR_INVALID_COMPRESSIONID);
}

// Mode 1 gives the greatest common divisor and mode 2 the least common multiple: 12 * 18 / 6 = 36.
// A zero operand is refused and the result keeps its old value.
TEST(InternalTest, EuklidGivesDivisorOrMultiple) {
  DWORD result = 0;
  EXPECT_TRUE(InternalEuklidAlgorithm(12, 18, 1, &result));
  EXPECT_EQ(result, 6u);
  EXPECT_TRUE(InternalEuklidAlgorithm(12, 18, 2, &result));
  EXPECT_EQ(result, 36u);
  EXPECT_TRUE(InternalEuklidAlgorithm(44100, 16000, 1, &result));
  EXPECT_EQ(result, 100u);
  result = 5;
  EXPECT_FALSE(InternalEuklidAlgorithm(0, 5, 1, &result));
  EXPECT_EQ(result, 5u);
  // The product wraps in 32 bits: 65536 x 65536 / 65536.
  EXPECT_TRUE(InternalEuklidAlgorithm(65536, 65536, 2, &result));
  EXPECT_EQ(result, 0u);
}

// Each code runs through both modes: with FALSE the mapped number is returned, with TRUE it is
// thrown as SnxError. Only 0 returns normally in both. The unknown 9999 falls back to 10.
TEST(InternalTest, MmioErrorMap) {
  struct Case {
    UINT mmio;
    DWORD snx;
  };
  const Case cases[] = {{0, 0},    {257, 13}, {258, 10}, {265, 16}, {267, 13}, {268, 14},
                        {269, 45}, {271, 10}, {272, 14}, {273, 10}, {9999, 10}};
  for (const Case& c : cases) {
    EXPECT_EQ(SNX_map_mmio_to_snx_error(c.mmio, FALSE), c.snx) << c.mmio;
    if (c.snx == 0) {
      EXPECT_NO_THROW(SNX_map_mmio_to_snx_error(c.mmio, TRUE));
    } else {
      try {
        SNX_map_mmio_to_snx_error(c.mmio, TRUE);
        // Reached only when the call returned instead of throwing.
        ADD_FAILURE() << "nothing thrown for " << c.mmio;
      } catch (const snx::SnxError& e) {
        EXPECT_EQ(e.code, c.snx);
      }
    }
  }
  EXPECT_EQ(snx::MapMmioError(269).text, "MMIOERR_SHARINGVIOLATION -> SNX_ERR_SHARING_VIOLATION");
  EXPECT_EQ(snx::MapMmioError(300).text, "case default: no MMIOERR_ matched -> SNX_ERR");
}

// Each pair is a system error and the library number it must map to.
TEST(InternalTest, Win32ErrorMap) {
  const DWORD cases[][2] = {{0, 0}, {2, 13}, {3, 13}, {5, 13}, {19, 39}, {23, 42}, {32, 10}, {112, 10}};
  for (const auto& c : cases) EXPECT_EQ(snx::MapWin32Error(c[0]), c[1]) << c[0];
}

TEST(InternalTest, SameWaveFormatIgnoresExtraBytesOnly) {
  WAVEFORMATEX a{1, 1, 16000, 32000, 2, 16, 0};
  WAVEFORMATEX b = a;
  EXPECT_TRUE(IsSameWaveFormat(a, b));
  for (int field = 0; field < 7; ++field) {
    // Starting again from the equal copy makes exactly one field differ per round. All seven
    // count, cbSize included.
    b = a;
    switch (field) {
      case 0:
        b.wFormatTag = 2;
        break;
      case 1:
        b.nChannels = 2;
        break;
      case 2:
        b.nSamplesPerSec = 8000;
        break;
      case 3:
        b.nAvgBytesPerSec = 1;
        break;
      case 4:
        b.nBlockAlign = 4;
        break;
      case 5:
        b.wBitsPerSample = 8;
        break;
      default:
        b.cbSize = 2;
        break;
    }
    EXPECT_FALSE(IsSameWaveFormat(a, b)) << field;
  }
}

TEST(InternalTest, FileWrappersReportSystemErrors) {
  snx_test::ScratchFolder dir;
  DWORD error = 0;
  EXPECT_EQ(BRXDSS_open_file(dir.File("missing.dss").c_str(), error, GENERIC_READ, 0, OPEN_EXISTING, 0),
            nullptr);
  // 2 is the system's "file not found", passed through unmapped.
  EXPECT_EQ(error, 2u);
  HANDLE file =
      BRXDSS_open_file(dir.File("f.dss").c_str(), error, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW, 0);
  ASSERT_NE(file, nullptr);
  DWORD written = 0;
  EXPECT_EQ(BRXDSS_write_file(file, "abcdef", 6, &written), 0u);
  EXPECT_EQ(written, 6u);
  EXPECT_EQ(BRXDSS_set_position_file(file, 0, FILE_BEGIN), 0u);
  char buffer[8] = {};
  DWORD read = 0;
  // Eight bytes are asked for at offset 2 of a 6-byte file, so 4 arrive and the call still
  // succeeds. The zeroed buffer ends the string.
  EXPECT_EQ(BRXMP3_read_file(file, 2, buffer, 8, &read), 0u);
  EXPECT_EQ(read, 4u);
  EXPECT_STREQ(buffer, "cdef");
  EXPECT_EQ(BRXDSS_close_file(file), 0u);
  EXPECT_EQ(file, nullptr);
  // A handle value that was never opened: closing it gives 6, invalid handle, and leaves the
  // variable as it was.
  HANDLE stale = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(0x12344));
  EXPECT_EQ(BRXDSS_close_file(stale), 6u);
  EXPECT_NE(stale, nullptr);
}

}  // namespace

namespace {

TEST(InternalTest, AnsiOemTextsHaveExactlyTheirLength) {
  // "Müller" in Windows-1252 and in code page 850.
  const char ansi[] = "M\xFCller";
  const char oem[] = "M\x81ller";
  // One byte more than the length passed, as a guard against writing a terminator behind the
  // field.
  char out[17];
  std::fill(std::begin(out), std::end(out), 'X');
  AnsiToOemText(out, ansi, 16);
  EXPECT_EQ(std::string(out, 6), std::string(oem, 6));
  for (int i = 6; i < 16; ++i) EXPECT_EQ(out[i], 0) << i;
  EXPECT_EQ(out[16], 'X');  // not one byte more
  OemToAnsiText(out, oem, 16);
  EXPECT_EQ(std::string(out, 6), std::string(ansi, 6));
  // A source longer than the length is cut; a length above 30 is 30.
  char small[4];
  AnsiToOemText(small, "abcdef", 3);
  EXPECT_EQ(std::string(small, 3), "abc");
  // The length of 40 would fit this buffer, so the X left at index 30 shows that the limit comes
  // from the function.
  char big[40];
  std::fill(std::begin(big), std::end(big), 'X');
  AnsiToOemText(big, std::string(35, 'a').c_str(), 40);
  EXPECT_EQ(std::string(big, 30), std::string(30, 'a'));
  EXPECT_EQ(big[30], 'X');
}

}  // namespace
