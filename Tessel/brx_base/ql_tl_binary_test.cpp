/*
 * Pins down the stored byte layout and the failure reports of the TL readers and writers, using
 * in-memory streams throughout. Bytes spells out expected data and Written captures the output of
 * a single Write, so layouts are compared literally. Truncated fixed-size reads share one
 * parameterised test fed by a table; the later tests cover counted texts, caller-supplied buffers,
 * returned codes and embedded streams. Expected exception texts are written out, so changing a
 * function name, type name or state number in the library breaks them.
 */
#include "Tessel/brx_base/ql_tl_binary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Tessel/brx_base/ql_string.h"
#include "Tessel/brx_base/qlkrnl/ql_exception.h"

namespace {

// Taking int lets callers write 0xFE without a narrowing error where char is signed. push_back
// also keeps zero bytes, which a string literal passed as a C string would cut at.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// T is deduced from the argument and selects the Write overload, which is why the callers spell
// out types such as int16_t{...}.
template <typename T>
std::string Written(T value) {
  std::ostringstream os;
  TL::Write(os, value);
  return os.str();
}

TEST(TlBinaryTest, FixedSizeValuesByteForByte) {
  // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
  EXPECT_EQ(Written(uint32_t{0x01020304}), Bytes({4, 3, 2, 1}));
  // In two's complement -2 is 0xFFFFFFFE, so FE comes first.
  EXPECT_EQ(Written(int32_t{-2}), Bytes({0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Written(int16_t{0x0102}), Bytes({2, 1}));
  EXPECT_EQ(Written(uint16_t{0xFFFE}), Bytes({0xFE, 0xFF}));
  EXPECT_EQ(Written(int8_t{-1}), Bytes({0xFF}));
  EXPECT_EQ(Written('A'), "A");
  EXPECT_EQ(Written(uint8_t{7}), Bytes({7}));
  EXPECT_EQ(Written(int64_t{0x0102030405060708}), Bytes({8, 7, 6, 5, 4, 3, 2, 1}));
  // 1.0f has the bit pattern 0x3F800000, and the double 1.0 has 0x3FF0000000000000.
  EXPECT_EQ(Written(1.0f), Bytes({0, 0, 0x80, 0x3F}));
  EXPECT_EQ(Written(1.0), Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  // The extended type travels as 8 bytes, the same as a double.
  EXPECT_EQ(Written(1.0L), Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
}

TEST(TlBinaryTest, FixedSizeValuesReadBack) {
  std::stringstream ss;
  // Values of 2, 8 and 8 bytes lie back to back, so a reader of the wrong width would also spoil
  // the values after it.
  TL::Write(ss, int16_t{-300});
  TL::Write(ss, 2.5L);
  TL::Write(ss, int64_t{-5});
  int16_t a = 0;
  long double b = 0;
  int64_t c = 0;
  TL::Read(ss, a);
  TL::Read(ss, b);
  TL::Read(ss, c);
  EXPECT_EQ(a, -300);
  EXPECT_EQ(b, 2.5L);
  EXPECT_EQ(c, -5);
}

// One row of the truncated-read table: the test's name suffix, the input, the read to try, and the
// class name and state text expected in the exception. The read is a plain function pointer, so
// the lambdas in the table cannot capture anything.
struct ShortRead {
  const char* name;
  std::string data;
  void (*read)(std::istream&);
  const char* className;
  const char* state;
};

class TlShortReadTest : public ::testing::TestWithParam<ShortRead> {};

TEST_P(TlShortReadTest, RaisesFortyFiveWithTypeAndState) {
  std::istringstream is(GetParam().data);
  try {
    GetParam().read(is);
    // Without this the test would pass silently when nothing is thrown.
    FAIL() << "no exception";
  } catch (const CQlSeriousException& e) {
    EXPECT_EQ(e.GetCode(), 45u);
    EXPECT_STREQ(e.GetFunction().GetBuffer(), "TL::Read");
    EXPECT_STREQ(e.GetClass().GetBuffer(), GetParam().className);
    EXPECT_STREQ(e.GetAdditionalInfo().GetBuffer(), GetParam().state);
  }
  // Raising does not clear the stream, so the caller still finds it failed.
  EXPECT_FALSE(is.good());
}

// The inputs fall short of their types by design: 1 byte of 2, none of 4, 7 of 8, 2 of 8 and none
// of 1. All of them hit the end during the read, hence state 3 (end 1 + fail 2).
INSTANTIATE_TEST_SUITE_P(Types, TlShortReadTest,
                         ::testing::Values(ShortRead{"Int16OneByte", "x",
                                                     [](std::istream& is) {
                                                       int16_t v;
                                                       TL::Read(is, v);
                                                     },
                                                     "INT16", "3"},
                                           ShortRead{"Uint32Empty", "",
                                                     [](std::istream& is) {
                                                       uint32_t v;
                                                       TL::Read(is, v);
                                                     },
                                                     "QLUINT32", "3"},
                                           ShortRead{"Float80SevenBytes", "1234567",
                                                     [](std::istream& is) {
                                                       long double v;
                                                       TL::Read(is, v);
                                                     },
                                                     "FLOAT80", "3"},
                                           ShortRead{"Int64", "12",
                                                     [](std::istream& is) {
                                                       int64_t v;
                                                       TL::Read(is, v);
                                                     },
                                                     "Snx::SInt64", "3"},
                                           ShortRead{"Char", "",
                                                     [](std::istream& is) {
                                                       char v;
                                                       TL::Read(is, v);
                                                     },
                                                     "CHAR", "3"}),
                         [](const auto& p) { return p.param.name; });

// A buffer that refuses every byte written to it.
class FullBuffer : public std::streambuf {
 protected:
  // The class sets up no put area, so the default block write comes here for its first character
  // and gives up; the ostream then sets badbit.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(TlBinaryTest, WriteToAFailingStreamRaisesFortySix) {
  FullBuffer full;
  std::ostream os(&full);
  try {
    TL::Write(os, uint16_t{1});
    FAIL() << "no exception";
  } catch (const CQlSeriousException& e) {
    EXPECT_EQ(e.GetCode(), 46u);
    EXPECT_STREQ(e.GetFunction().GetBuffer(), "TL::Write");
    EXPECT_STREQ(e.GetClass().GetBuffer(), "UINT16");
    // badbit alone is numbered 4; a write does not set the end bit.
    EXPECT_STREQ(e.GetAdditionalInfo().GetBuffer(), "4");
  }
}

TEST(TlBinaryTest, CountedTextReadsBackEveryWay) {
  std::stringstream ss;
  TL::Write(ss, CQlString("hello"));
  EXPECT_EQ(ss.str(), Bytes({5, 0, 0, 0}) + "hello");
  std::string asStd;
  TL::Read(ss, asStd);
  EXPECT_EQ(asStd, "hello");

  // str() returns the whole buffer however much has been read, so this and the third stream start
  // from the same nine bytes.
  std::istringstream again(ss.str());
  CQlString viaStringForm;
  again >> viaStringForm;
  EXPECT_STREQ(viaStringForm.GetBuffer(), "hello");

  std::istringstream third(ss.str());
  // The old text is longer than the new one, so appending or leaving a tail behind would show in
  // the contents or the length.
  CQlString viaTl("old contents");
  TL::Read(third, viaTl);
  EXPECT_STREQ(viaTl.GetBuffer(), "hello");
  EXPECT_EQ(viaTl.GetLength(), 5);
}

TEST(TlBinaryTest, CountedTextWithAnExpectedLength) {
  std::istringstream is(Bytes({3, 0, 0, 0}) + "abc" + Bytes({3, 0, 0, 0}) + "xyz");
  CQlString s("keep");
  // The stored length 3 differs from the expected 4: the call returns false and the string keeps
  // its value.
  EXPECT_FALSE(s.ReadWithLength(is, 4));
  EXPECT_STREQ(s.GetBuffer(), "keep");
  EXPECT_EQ(is.tellg(), 4);  // only the length went
  std::string rest(3, ' ');
  // Skips "abc" by hand, moving from offset 4 to 7, where the second counted text begins.
  is.read(rest.data(), 3);
  EXPECT_TRUE(s.ReadWithLength(is, 3));
  EXPECT_STREQ(s.GetBuffer(), "xyz");
}

TEST(TlBinaryTest, StringWithoutStorageWritesLengthZero) {
  EXPECT_EQ(Written(CQlString()), Bytes({0, 0, 0, 0}));
  EXPECT_EQ(Written(std::string()), Bytes({0, 0, 0, 0}));
}

TEST(TlBinaryTest, CorruptTextLengthFailsWithoutExhaustingMemory) {
  // The stored length is 0x7FFFFFFF, about 2 GB, with three characters behind it.
  std::istringstream is(Bytes({0xFF, 0xFF, 0xFF, 0x7F}) + "abc");
  std::string text;
  try {
    TL::Read(is, text);
    FAIL() << "no exception";
  } catch (const CQlSeriousException& e) {
    EXPECT_EQ(e.GetCode(), 45u);
    EXPECT_STREQ(e.GetFunction().GetBuffer(), "Read(std::string)");
    EXPECT_STREQ(e.GetClass().GetBuffer(), "TL");
    // The characters that did arrive are reported as the exception's parameters.
    EXPECT_STREQ(e.GetParameters().GetBuffer(), "abc");
    EXPECT_STREQ(e.GetAdditionalInfo().GetBuffer(), "3");
  }
  // The largest possible count, this time through the CQlString overload.
  std::istringstream is2(Bytes({0xFF, 0xFF, 0xFF, 0xFF}) + "abc");
  CQlString ql;
  EXPECT_THROW(TL::Read(is2, ql), CQlSeriousException);
}

TEST(TlBinaryTest, ReadWithSizeRefusesASmallBuffer) {
  std::ostringstream os;
  TL::WriteWithSize(os, "01234567890123456789", 20);
  std::istringstream is(os.str());
  char buffer[10];
  uint32_t length = 0;
  try {
    TL::ReadWithSize(is, buffer, sizeof buffer, length);
    FAIL() << "no exception";
  } catch (const CQlSeriousException& e) {
    EXPECT_EQ(e.GetCode(), 13u);
    EXPECT_STREQ(e.GetFunction().GetBuffer(), "ReadWithSize(char*)");
    EXPECT_STREQ(e.GetParameters().GetBuffer(), "10");
    EXPECT_STREQ(e.GetAdditionalInfo().GetBuffer(), "Array size too small: 20");
  }
  // The length is handed back despite the exception, so a caller could retry with a larger buffer.
  EXPECT_EQ(length, 20u);
  // Only the length was consumed.
  EXPECT_EQ(is.tellg(), 4);
}

TEST(TlBinaryTest, ReadWithSizeFillsWithoutTerminator) {
  std::ostringstream os;
  TL::WriteWithSize(os, "abc", 3);
  std::istringstream is(os.str());
  // The filler makes a terminator or an overrun visible: the last two characters must still be 'x'
  // after three are read.
  char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
  uint32_t length = 0;
  TL::ReadWithSize(is, buffer, sizeof buffer, length);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(std::string(buffer, 5), "abcxx");
}

TEST(TlBinaryTest, ReadWithoutSizeWithCountAcceptsTheEnd) {
  std::istringstream is("abc");
  char buffer[10];
  std::streamsize got = 0;
  TL::ReadWithoutSize(is, buffer, 10, got);
  EXPECT_EQ(got, 3);
  std::istringstream is2("abc");
  // The same three characters with the same request for ten: the overload without a count insists
  // on all of them.
  EXPECT_THROW(TL::ReadWithoutSize(is2, buffer, 10), CQlSeriousException);
}

TEST(TlBinaryTest, RawReadReturnsTheCode) {
  std::istringstream ok(Bytes({1, 0, 0, 0}));
  uint32_t value = 0;
  EXPECT_EQ(TL::ReadRaw(ok, value), 0u);
  EXPECT_EQ(value, 1u);
  std::istringstream shortStream("ab");
  // Two of the four bytes are present; the exception is caught inside and comes back as its code.
  EXPECT_EQ(TL::ReadRaw(shortStream, value), 45u);
}

TEST(TlBinaryTest, EmbeddedStreamsRoundTrip) {
  std::istringstream empty("");
  std::stringstream out;
  EXPECT_EQ(TL::WriteStream(out, empty), 0u);
  EXPECT_EQ(out.str(), Bytes({0, 0, 0, 0}));
  std::ostringstream back;
  EXPECT_EQ(TL::ReadStream(out, back), 0u);
  EXPECT_EQ(back.str(), "");

  std::string payload(10000, 'q');
  // Index 4095 is the last byte of the first 4096-byte block, so a byte lost or shifted at the
  // block border shows up.
  payload[4095] = 'z';
  std::istringstream in(payload);
  std::stringstream packed;
  TL::Write(packed, uint16_t{0xABCD});  // the count need not be at the start
  EXPECT_EQ(TL::WriteStream(packed, in), 0u);
  // Lands right behind the payload if WriteStream has moved the write position back to the end
  // after filling in the count.
  TL::Write(packed, 'E');
  // 10000 is 0x2710, stored as 10 27 00 00, and it starts at offset 2 behind the uint16_t.
  EXPECT_EQ(packed.str().substr(2, 4), Bytes({0x10, 0x27, 0, 0}));
  uint16_t head = 0;
  TL::Read(packed, head);
  std::ostringstream unpacked;
  EXPECT_EQ(TL::ReadStream(packed, unpacked), 0u);
  EXPECT_EQ(unpacked.str(), payload);
  char tail = 0;
  // Succeeds because ReadStream stops at its count and leaves the following byte unread.
  TL::Read(packed, tail);
  EXPECT_EQ(tail, 'E');
}

TEST(TlBinaryTest, ReadStreamOfACutCopyFails) {
  std::istringstream cut(Bytes({10, 0, 0, 0}) + "abc");
  std::ostringstream out;
  EXPECT_EQ(TL::ReadStream(cut, out), 45u);
  // The count promises 10 bytes and 3 exist; those are copied before the shortage is reported.
  EXPECT_EQ(out.str(), "abc");
  // One byte cannot hold the count, so the failure comes from the count's own read and is
  // returned, not thrown.
  std::istringstream noCount("a");
  EXPECT_EQ(TL::ReadStream(noCount, out), 45u);
}

}  // namespace
