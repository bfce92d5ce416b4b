#include "signal/runtime/snxio.h"

#include <gtest/gtest.h>

#include <sstream>

#include "signal/runtime/snx_error_test_util.h"
#include "signal/runtime/snxerror.h"

namespace {

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

using snx_runtime_test::CaughtError;

enum class Colour : std::int32_t { kRed = 1, kBlue = 0x01020304 };

TEST(BinaryStream, ValuesAreTheirLittleEndianBytes) {
  std::ostringstream out;
  Snx::Write(out, static_cast<std::uint8_t>(0xAB));
  Snx::Write(out, true);
  Snx::Write(out, false);
  Snx::Write(out, static_cast<std::int16_t>(-2));
  Snx::Write(out, static_cast<std::uint32_t>(0x11223344));
  Snx::Write(out, -1LL);
  Snx::Write(out, 1.0);
  Snx::Write(out, Colour::kBlue);
  EXPECT_EQ(out.str(),
            Bytes({0xAB, 1,    0, 0xFE, 0xFF, 0x44, 0x33, 0x22, 0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                   0xFF, 0xFF, 0, 0,    0,    0,    0,    0,    0xF0, 0x3F, 4,    3,    2,    1}));

  std::istringstream in(out.str());
  std::uint8_t u8 = 0;
  bool t = false, f = true;
  std::int16_t i16 = 0;
  std::uint32_t u32 = 0;
  long long i64 = 0;
  double d = 0;
  Colour c = Colour::kRed;
  Snx::Read(in, u8);
  Snx::Read(in, t);
  Snx::Read(in, f);
  Snx::Read(in, i16);
  Snx::Read(in, u32);
  Snx::Read(in, i64);
  Snx::Read(in, d);
  Snx::Read(in, c);
  EXPECT_EQ(u8, 0xAB);
  EXPECT_TRUE(t);
  EXPECT_FALSE(f);
  EXPECT_EQ(i16, -2);
  EXPECT_EQ(u32, 0x11223344u);
  EXPECT_EQ(i64, -1);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(c, Colour::kBlue);
}

TEST(BinaryStream, AnyNonZeroByteReadsAsTrue) {
  std::istringstream in(Bytes({7, 0, 0xFF}));
  bool a = false, b = true, c = false;
  Snx::Read(in, a);
  Snx::Read(in, b);
  Snx::Read(in, c);
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
  EXPECT_TRUE(c);
}

TEST(BinaryStream, ShortReadIsAStreamError) {
  std::istringstream in(Bytes({1, 2, 3}));
  std::uint32_t value = 0;
  const auto error = CaughtError([&] { Snx::Read(in, value); });
  EXPECT_EQ(error.Code(), Snx::STREAM_ERROR);
  EXPECT_EQ(error.Function(), "CheckIStream");
}

TEST(BinaryStream, EmptyTextIsFourZeroBytes) {
  std::ostringstream out;
  Snx::Write(out, std::string());
  EXPECT_EQ(out.str(), Bytes({0, 0, 0, 0}));
  std::istringstream in(out.str() + "x");
  std::string text = "old";
  Snx::Read(in, text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(in.get(), 'x') << "no byte beyond the length is read";
}

TEST(BinaryStream, TextRoundTripWithEmbeddedNul) {
  const std::string text("a\0b", 3);
  std::stringstream io;
  Snx::Write(io, text);
  Snx::Write(io, "lit");
  EXPECT_EQ(io.str(), Bytes({3, 0, 0, 0, 'a', 0, 'b', 3, 0, 0, 0, 'l', 'i', 't'}));
  std::string a, b;
  Snx::Read(io, a);
  Snx::Read(io, b);
  EXPECT_EQ(a, text);
  EXPECT_EQ(b, "lit");
}

TEST(BinaryStream, ForgedLengthFailsWithoutTakingThatMemory) {
  // A length of 4 GiB - 1 in front of three bytes: the read must fail, and
  // the text holds no more than the bytes that were there.
  std::istringstream in(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'}));
  std::string text;
  EXPECT_EQ(CaughtError([&] { Snx::Read(in, text); }).Code(), Snx::STREAM_ERROR);
  EXPECT_EQ(text, "abc");

  std::istringstream vin(Bytes({0x00, 0x00, 0x00, 0x80, 1}));
  std::vector<std::uint8_t> vector;
  EXPECT_EQ(CaughtError([&] { Snx::Read(vin, vector); }).Code(), Snx::STREAM_ERROR);
  EXPECT_LE(vector.size(), 1u);
}

TEST(BinaryStream, ByteVectorBothWaysGiveTheSameBytes) {
  const std::vector<std::uint8_t> data{9, 8, 7};
  for (bool blockwise : {true, false}) {
    std::stringstream io;
    WriteByteVector(blockwise, io, data);
    EXPECT_EQ(io.str(), Bytes({3, 0, 0, 0, 9, 8, 7}));
    for (bool read_blockwise : {true, false}) {
      std::istringstream in(io.str());
      std::vector<std::uint8_t> back{1, 2, 3, 4, 5};
      ReadByteVector(read_blockwise, in, back);
      EXPECT_EQ(back, data);
    }
  }
  std::ostringstream empty;
  WriteByteVector(false, empty, {});
  EXPECT_EQ(empty.str(), Bytes({0, 0, 0, 0}));
}

TEST(BinaryStream, ZeroByteArrayTransfersNothing) {
  std::ostringstream out;
  Snx::Write(out, "", std::size_t{0});
  EXPECT_EQ(out.str(), "");
  std::istringstream in("");
  char c = 0;
  EXPECT_NO_THROW(Snx::Read(in, &c, 0));
  EXPECT_TRUE(in.good());
}

TEST(BinaryStream, PointersHaveNoStreamForm) {
  std::ostringstream out;
  int x = 0;
  const void* p = &x;
  auto error = CaughtError([&] { Snx::Write(out, p); });
  EXPECT_EQ(error.Function(), "Write<void*>");
  EXPECT_EQ(error.Code(), Snx::STREAM_ERROR);
  EXPECT_EQ(out.str(), "");
  std::istringstream in(Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
  void* q = nullptr;
  error = CaughtError([&] { Snx::Read(in, q); });
  EXPECT_EQ(error.Function(), "Read<void*>");
}

TEST(BinaryStream, FailedOutputStreamIsAnError) {
  std::ostringstream out;
  out.setstate(std::ios::eofbit);
  EXPECT_EQ(CaughtError([&] { Snx::Write(out, 1); }).Function(), "CheckOStream");
}

// The four fields of the signal library's audio-format record.
struct AudioFormat {
  std::uint32_t kind = 0;
  double rate = 0.0;
  std::uint16_t bits = 0;
  std::uint16_t channels = 1;
};

TEST(BinaryStream, AudioFormatIsSixteenBytes) {
  std::ostringstream out;
  WriteAudioFormat(out, AudioFormat{1, 16000.0, 16, 1});
  double rate = 16000.0;
  std::string rate_bytes(reinterpret_cast<const char*>(&rate), 8);
  EXPECT_EQ(out.str(), Bytes({1, 0, 0, 0}) + rate_bytes + Bytes({0x10, 0, 1, 0}));
  std::istringstream in(out.str());
  AudioFormat back;
  ReadAudioFormat(in, back);
  EXPECT_EQ(back.kind, 1u);
  EXPECT_EQ(back.rate, 16000.0);
  EXPECT_EQ(back.bits, 16u);
  EXPECT_EQ(back.channels, 1u);
  std::istringstream short_in(out.str().substr(0, 15));
  EXPECT_THROW(ReadAudioFormat(short_in, back), Snx::Error);
}

TEST(ReadText, TakesEverythingLeft) {
  const std::string big(3000, 'q');
  std::istringstream in(big);
  std::string text = "old";
  Snx::ReadText(in, text);
  EXPECT_EQ(text, big);

  std::istringstream empty("");
  Snx::ReadText(empty, text);
  EXPECT_EQ(text, "");

  std::istringstream bad("abc");
  bad.setstate(std::ios::badbit);
  EXPECT_EQ(CaughtError([&] { Snx::ReadText(bad, text); }).Function(), "ReadText");
}

TEST(WriteText, WritesTheCharactersAlone) {
  std::ostringstream out;
  Snx::WriteText(out, "abc", true);
  EXPECT_EQ(out.str(), "abc");
  out.setstate(std::ios::failbit);
  const auto error = CaughtError([&] { Snx::WriteText(out, "d", false); });
  EXPECT_EQ(error.Function(), "WriteText");
  EXPECT_EQ(error.Code(), Snx::FAIL);
}

}  // namespace
