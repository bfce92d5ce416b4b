// Typed binary readers and writers over standard streams.
//
// Values travel as their raw little-endian bytes with no padding, tag or
// terminator; a counted text is a 4-byte length and its characters. Every
// typed transfer looks at the stream afterwards: a read that leaves the stream
// not good raises CQlSeriousException 45, a write 46, and the stream stays
// failed. The two stream copies report 45 (or a caught library exception's
// code) instead of raising.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

class CQlString;

namespace TL {

// Raise 45 ("TL::Read", class the type name) when the stream is not good.
void Read(std::istream& is, int8_t& value);
void Read(std::istream& is, char& value);
void Read(std::istream& is, uint8_t& value);
void Read(std::istream& is, int16_t& value);
void Read(std::istream& is, uint16_t& value);
void Read(std::istream& is, int32_t& value);
void Read(std::istream& is, uint32_t& value);
void Read(std::istream& is, float& value);
void Read(std::istream& is, double& value);
// Travels as 8 bytes, the extended type of the original build.
void Read(std::istream& is, long double& value);
void Read(std::istream& is, int64_t& value);

// Raise 46 ("TL::Write") when the stream is not good afterwards.
void Write(std::ostream& os, int8_t value);
void Write(std::ostream& os, char value);
void Write(std::ostream& os, uint8_t value);
void Write(std::ostream& os, int16_t value);
void Write(std::ostream& os, uint16_t value);
void Write(std::ostream& os, int32_t value);
void Write(std::ostream& os, uint32_t value);
void Write(std::ostream& os, float value);
void Write(std::ostream& os, double value);
void Write(std::ostream& os, long double value);
void Write(std::ostream& os, int64_t value);

// Counted texts. The stored length is only a claim: the characters are read in
// bounded steps, so a corrupt length fails with 45 when the stream runs dry
// instead of reserving its size up front.
void Read(std::istream& is, std::string& text);
void Read(std::istream& is, CQlString& text);
void Write(std::ostream& os, const std::string& text);
void Write(std::ostream& os, const CQlString& text);

// Reads a counted text into a caller's buffer without adding a terminator;
// raises 13 when the stored length exceeds bufferSize (the characters stay unread).
void ReadWithSize(std::istream& is, char* buffer, uint32_t bufferSize, uint32_t& length);
// Exactly n characters, failing like the fixed-size reads.
void ReadWithoutSize(std::istream& is, char* buffer, uint32_t n);
// Up to n characters; reaching the end of the stream is accepted, `got` says how many came.
void ReadWithoutSize(std::istream& is, char* buffer, uint32_t n, std::streamsize& got);
void WriteWithSize(std::ostream& os, const char* p, uint32_t n);
void WriteWithoutSize(std::ostream& os, const char* p, uint32_t n);

// One 4-byte value; 0, or the code of the library exception the read raised.
uint32_t ReadRaw(std::istream& is, uint32_t& value);

// Copies the rest of `in` behind a 4-byte byte count; `out` must be seekable
// (the count is written last). 0, or 45 when a stream failed.
uint32_t WriteStream(std::ostream& out, std::istream& in);
// Reads the count and copies that many bytes; 0, or 45 when a stream failed or bytes were missing.
uint32_t ReadStream(std::istream& in, std::ostream& out);

}  // namespace TL
