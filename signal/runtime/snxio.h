// Binary stream input and output of plain values.
//
// Read and Write move a value's raw little-endian bytes and then check the
// stream: a failed transfer throws Snx::Error STREAM_ERROR ("CheckIStream",
// "CheckOStream"). There is no framing: a reader reads exactly what the
// writer wrote, in the same order. Texts are a 32-bit length and the bytes,
// byte vectors a 32-bit count and the bytes; a length read from the stream
// is never trusted beyond what the stream really holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace Snx {

// Throws STREAM_ERROR when the fail or bad state is set; end of file alone
// is accepted.
void CheckIStream(std::istream& in);
// Throws STREAM_ERROR when any state flag is set.
void CheckOStream(std::ostream& out);

void Read(std::istream& in, char& value);
void Read(std::istream& in, signed char& value);
void Read(std::istream& in, unsigned char& value);
void Read(std::istream& in, bool& value);  // any byte but 0 is true
void Read(std::istream& in, std::int16_t& value);
void Read(std::istream& in, std::uint16_t& value);
void Read(std::istream& in, std::int32_t& value);
void Read(std::istream& in, std::uint32_t& value);
void Read(std::istream& in, float& value);
void Read(std::istream& in, long long& value);
void Read(std::istream& in, unsigned long long& value);
void Read(std::istream& in, double& value);
void Read(std::istream& in, std::string& value);
void Read(std::istream& in, std::vector<std::uint8_t>& value);
// `count` bytes into `buffer`.
void Read(std::istream& in, void* buffer, std::size_t count);
// A pointer has no stream form: always throws STREAM_ERROR "Read<void*>".
void Read(std::istream& in, void*& value);

template <typename E>
requires std::is_enum_v<E>
void Read(std::istream& in, E& value) {
  std::int32_t raw = 0;
  Read(in, raw);
  value = static_cast<E>(raw);
}

void Write(std::ostream& out, char value);
void Write(std::ostream& out, signed char value);
void Write(std::ostream& out, unsigned char value);
void Write(std::ostream& out, bool value);  // the byte 0 or 1
void Write(std::ostream& out, std::int16_t value);
void Write(std::ostream& out, std::uint16_t value);
void Write(std::ostream& out, std::int32_t value);
void Write(std::ostream& out, std::uint32_t value);
void Write(std::ostream& out, float value);
void Write(std::ostream& out, long long value);
void Write(std::ostream& out, unsigned long long value);
void Write(std::ostream& out, double value);
void Write(std::ostream& out, const std::string& value);
void Write(std::ostream& out, const char* value);  // as a text; null as the empty text
void Write(std::ostream& out, const std::vector<std::uint8_t>& value);
// `count` bytes from `buffer`; nothing at all for 0.
void Write(std::ostream& out, const void* buffer, std::size_t count);
// A pointer has no stream form: always throws STREAM_ERROR "Write<void*>".
void Write(std::ostream& out, const void* value);

template <typename E>
requires std::is_enum_v<E>
void Write(std::ostream& out, E value) {
  Write(out, static_cast<std::int32_t>(value));
}

}  // namespace Snx

// The byte-vector form, in one transfer (`blockwise`) or one byte at a time;
// the stream bytes are the same.
void ReadByteVector(bool blockwise, std::istream& in, std::vector<std::uint8_t>& value);
void WriteByteVector(bool blockwise, std::ostream& out, const std::vector<std::uint8_t>& value);

// The audio-format record (the signal library's SRAudioFormat, or any
// record with its four fields): kind (4 bytes), rate (8-byte double), bits
// (2), channels (2), 16 bytes in all.
template <typename Format>
void ReadAudioFormat(std::istream& in, Format& format) {
  Snx::Read(in, format.kind);
  Snx::Read(in, format.rate);
  Snx::Read(in, format.bits);
  Snx::Read(in, format.channels);
}

template <typename Format>
void WriteAudioFormat(std::ostream& out, const Format& format) {
  Snx::Write(out, format.kind);
  Snx::Write(out, format.rate);
  Snx::Write(out, format.bits);
  Snx::Write(out, format.channels);
}

namespace Snx {

// Replaces `text` with everything left in the stream; throws FAIL "ReadText"
// when reading stopped before the end.
void ReadText(std::istream& in, std::string& text);
// Writes the characters alone, flushing on request; throws FAIL "WriteText"
// when the stream is left in an error or end state.
void WriteText(std::ostream& out, const std::string& text, bool flush);

}  // namespace Snx
