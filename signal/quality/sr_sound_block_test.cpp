/*
 * Exercises SRSoundBlock through its public interface: size and format rules, durations,
 * appending, equality and the stream form. BlockOf and Bytes turn byte vectors into blocks and
 * back, so expectations can compare whole contents. The stream tests check, build or cut byte
 * strings laid out as a 16-byte format, a 4-byte count, the data and one flag byte.
 */
#include "signal/quality/sr_sound_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "signal/runtime/snxerror.h"

namespace {

const SRAudioFormat kPcm16k(1, 16000.0, 16, 1);
const SRAudioFormat kPcm11k(1, 11025.0, 16, 1);

// The byte count must be whole blocks of the format; otherwise the block comes out empty and the
// size expectation fails. An empty vector skips the copy, as GetData is null then.
SRSoundBlock BlockOf(const SRAudioFormat& format, const std::vector<std::uint8_t>& bytes) {
  SRSoundBlock block(format, static_cast<std::uint32_t>(bytes.size()), false);
  EXPECT_EQ(block.GetSize(), bytes.size());
  if (!bytes.empty()) std::memcpy(block.GetData(), bytes.data(), bytes.size());
  return block;
}

std::vector<std::uint8_t> Bytes(const SRSoundBlock& block) {
  const std::uint8_t* data = block.GetData();
  return data == nullptr ? std::vector<std::uint8_t>()
                         : std::vector<std::uint8_t>(data, data + block.GetSize());
}

TEST(SoundBlock, SizesMustBeWholeBlocksExceptForTheUnsetFormat) {
  struct Case {
    SRAudioFormat format;
    std::uint32_t size;
    bool accepted;
  };
  // 16-bit mono PCM needs multiples of 2, kind 2 multiples of 243 (486 is two blocks, 480 is no
  // multiple) and kind 5 multiples of 1028. A 12-bit sample size yields no block size, so its 6
  // bytes are refused.
  const Case cases[] = {
      {SRAudioFormat(), 7, true},
      {SRAudioFormat(), 0, true},
      {kPcm16k, 6, true},
      {kPcm16k, 7, false},
      {SRAudioFormat(1, 8000, 8, 1), 7, true},
      {SRAudioFormat(2, 16000, 0, 1), 486, true},
      {SRAudioFormat(2, 16000, 0, 1), 480, false},
      {SRAudioFormat(5, 16000, 0, 1), 1028, true},
      {SRAudioFormat(6, 16000, 16, 1), 2, false},  // no geometry at all
      {SRAudioFormat(1, 16000, 12, 1), 6, false},
  };
  for (const Case& c : cases) {
    SRSoundBlock block(c.format, 4, false);  // 4 may already be refused; then the data start empty
    const std::vector<std::uint8_t> before = Bytes(block);
    EXPECT_EQ(block.SetSize(c.size), c.accepted) << c.format.kind << " " << c.size;
    // A refused size leaves the old one: 4 for 16-bit PCM, 0 where the constructor had already
    // refused the 4 bytes.
    EXPECT_EQ(block.GetSize(), c.accepted ? c.size : before.size());

    SRSoundBlock made(c.format, c.size, true);
    EXPECT_EQ(made.GetSize(), c.accepted ? c.size : 0u);
    EXPECT_EQ(made.GetData() == nullptr, made.GetSize() == 0);
    EXPECT_TRUE(made.GetFlag());
  }
}

TEST(SoundBlock, GrowingAddsZerosAndShrinkingKeepsTheFront) {
  SRSoundBlock block = BlockOf(kPcm16k, {1, 2, 3, 4});
  ASSERT_TRUE(block.SetSize(8));
  EXPECT_EQ(Bytes(block), (std::vector<std::uint8_t>{1, 2, 3, 4, 0, 0, 0, 0}));
  ASSERT_TRUE(block.SetSize(2));
  EXPECT_EQ(Bytes(block), (std::vector<std::uint8_t>{1, 2}));
}

TEST(SoundBlock, TheUnsetBlockHoldsZeros) {
  const SRSoundBlock block(5, true);
  EXPECT_EQ(block.GetFormat(), SRAudioFormat());
  EXPECT_EQ(Bytes(block), std::vector<std::uint8_t>(5, 0));
  EXPECT_TRUE(block.GetFlag());
}

TEST(SoundBlock, FormatChangesOnlyWhenTheDataAreWholeBlocksOfIt) {
  // The 5832 bytes fit both coded kinds: 243 blocks of 24 bytes or 24 blocks of 243.
  SRSoundBlock block(24 * 243, false);
  const SRAudioFormat celp(3, 16000, 0, 1);
  const SRAudioFormat lpc(2, 16000, 0, 1);
  EXPECT_TRUE(block.SetFormat(celp));
  EXPECT_EQ(block.GetFormat(), celp);
  EXPECT_TRUE(block.SetFormat(lpc));
  ASSERT_TRUE(block.SetSize(243));
  EXPECT_FALSE(block.SetFormat(kPcm16k));  // 243 bytes are no whole 16-bit samples
  EXPECT_EQ(block.GetFormat(), lpc);
  EXPECT_EQ(block.GetSize(), 243u);
  EXPECT_FALSE(block.SetFormat(SRAudioFormat()));  // the unset format has no blocks
  // 243 bytes would be whole 8-bit samples, but a rate of 0 leaves the format without geometry.
  EXPECT_FALSE(block.SetFormat(SRAudioFormat(1, 0.0, 8, 1)));
  EXPECT_EQ(block.GetFormat(), lpc);
}

TEST(SoundBlock, Durations) {
  // At 11025 Hz, 441 samples of 2 bytes last exactly 40 ms, so the unit is 882 bytes.
  SRSoundBlock block = BlockOf(kPcm11k, std::vector<std::uint8_t>(882, 7));
  EXPECT_EQ(block.GetDurationMs(), 40u);
  ASSERT_TRUE(block.SetSize(1000));
  // 1000 / 882 * 40 is about 45.35, truncated to 45.
  EXPECT_EQ(block.GetDurationMs(), 45u);
  // 30 is not a multiple of the 40 ms unit, while 120 below is three units.
  EXPECT_FALSE(block.SetDurationMs(30));
  EXPECT_EQ(block.GetSize(), 1000u);
  ASSERT_TRUE(block.SetDurationMs(120));
  EXPECT_EQ(block.GetSize(), 3u * 882);
  EXPECT_EQ(block.GetDurationMs(), 120u);
  // The first 882 bytes are untouched, the rest zeros.
  const std::vector<std::uint8_t> data = Bytes(block);
  EXPECT_EQ(data[881], 7);
  EXPECT_EQ(data[1000], 0);

  SRSoundBlock unset(10, false);
  EXPECT_EQ(unset.GetDurationMs(), 0u);
  EXPECT_FALSE(unset.SetDurationMs(10));
  EXPECT_EQ(unset.GetSize(), 10u);
}

TEST(SoundBlock, AppendingNeedsTheSameFormatAndData) {
  SRSoundBlock block = BlockOf(kPcm16k, {1, 2});
  block += BlockOf(kPcm16k, {3, 4});
  EXPECT_EQ(Bytes(block), (std::vector<std::uint8_t>{1, 2, 3, 4}));

  // The first three blocks hold whole blocks of their own format, so they are not empty and only
  // the format difference stops the append; stereo needs four bytes for that.
  block += BlockOf(SRAudioFormat(1, 16000.5, 16, 1), {9, 9});
  block += BlockOf(SRAudioFormat(1, 16000, 16, 2), {9, 9, 9, 9});
  block += BlockOf(SRAudioFormat(1, 16000, 8, 1), {9, 9});
  block += BlockOf(kPcm16k, {});
  EXPECT_EQ(Bytes(block), (std::vector<std::uint8_t>{1, 2, 3, 4}));

  SRSoundBlock flagged = BlockOf(kPcm16k, {5, 6});
  flagged.SetFlag(true);
  block += flagged;
  EXPECT_FALSE(block.GetFlag());
  EXPECT_EQ(Bytes(block), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(SoundBlock, AppendingABlockToItselfDoublesIt) {
  std::vector<std::uint8_t> bytes(1000);
  // The pattern repeats every 256 bytes and 1000 is no multiple of that, so the second copy starts
  // at 0 where a continued pattern would give 88.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  SRSoundBlock block = BlockOf(kPcm16k, bytes);
  block += block;
  std::vector<std::uint8_t> doubled = bytes;
  doubled.insert(doubled.end(), bytes.begin(), bytes.end());
  EXPECT_EQ(Bytes(block), doubled);
}

TEST(SoundBlock, EqualityTakesEveryPart) {
  const SRSoundBlock a = BlockOf(kPcm16k, {1, 2, 3, 4});
  SRSoundBlock b = a;
  EXPECT_TRUE(a == b);
  b.SetFlag(true);
  EXPECT_TRUE(a != b);
  b = a;
  b.GetData()[3] = 5;
  EXPECT_TRUE(a != b);
  b = a;
  ASSERT_TRUE(b.SetSize(2));
  EXPECT_TRUE(a != b);
  b = a;
  // Four bytes are whole blocks of both 16-bit and 8-bit mono, so the data stay equal and only the
  // format differs.
  ASSERT_TRUE(b.SetFormat(SRAudioFormat(1, 16000, 8, 1)));
  EXPECT_TRUE(a != b);
}

TEST(SoundBlock, StreamFormIsLittleEndianAndReadsBack) {
  SRSoundBlock block = BlockOf(SRAudioFormat(1, 16000.0, 16, 1), {0xAA, 0xBB});
  block.SetFlag(true);
  std::ostringstream out;
  block.Write(out, 17, -4);
  const std::string stream = out.str();
  const unsigned char expected[] = {1,    0,    0, 0,                       // kind
                                    0,    0,    0, 0, 0, 0x40, 0xCF, 0x40,  // 16000.0
                                    16,   0,                                // bits
                                    1,    0,                                // channels
                                    2,    0,    0, 0,                       // byte count
                                    0xAA, 0xBB,                             // data
                                    1};                                     // flag
  ASSERT_EQ(stream.size(), sizeof expected);
  EXPECT_EQ(std::memcmp(stream.data(), expected, sizeof expected), 0);

  std::istringstream in(stream);
  // Starts with other contents, so equality shows that Read replaced format, data and flag.
  SRSoundBlock read(3, false);
  read.Read(in);
  EXPECT_TRUE(read == block);
}

TEST(SoundBlock, AnyFlagByteButZeroReadsAsSet) {
  std::string stream(16, '\0');
  // The explicit length keeps the zero bytes, at which a plain C string would end. They are the
  // byte count 0, and the 7 is the flag.
  stream += std::string("\x00\x00\x00\x00\x07", 5);
  std::istringstream in(stream);
  SRSoundBlock read(0, false);
  read.Read(in);
  EXPECT_TRUE(read.GetFlag());
}

TEST(SoundBlock, ATruncatedStreamThrowsAndKeepsWhatWasRead) {
  SRSoundBlock block = BlockOf(kPcm16k, {1, 2, 3, 4, 5, 6});
  std::ostringstream out;
  block.Write(out);
  const std::string whole = out.str();
  struct Case {
    std::size_t length;
    bool format_read;
  };
  // The whole stream is 27 bytes: 16 of format, 4 of count, 6 of data and 1 of flag. The cuts fall
  // before the format, inside it, right after it, inside the count, after three data bytes and
  // just before the flag.
  const Case cases[] = {{0, false}, {10, false}, {16, true},
                        {18, true}, {23, true},  {whole.size() - 1, true}};
  for (const Case& c : cases) {
    std::istringstream in(whole.substr(0, c.length));
    SRSoundBlock read(2, false);
    EXPECT_THROW(read.Read(in), Snx::Error) << c.length;
    if (c.format_read) {
      EXPECT_EQ(read.GetFormat(), kPcm16k) << c.length;
    }
  }
}

TEST(SoundBlock, AHostileByteCountIsNotBelieved) {
  std::string stream(16, '\0');
  // The literal ends here because a following abc would be read as more hex digits of the last
  // escape.
  stream += std::string("\xFF\xFF\xFF\x7F", 4);  // 2 GB announced, 3 bytes present
  stream += "abc";
  std::istringstream in(stream);
  SRSoundBlock read(0, false);
  EXPECT_THROW(read.Read(in), Snx::Error);
  EXPECT_LE(read.GetSize(), 3u);
}

}  // namespace
