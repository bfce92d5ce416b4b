/*
 * Moves numbers, counted texts and whole streams as raw bytes. Numbers go through ReadBytes and
 * WriteBytes, which transfer, test the stream and raise; the typed overloads choose the width and
 * the type name the exception carries. Texts are a uint32_t count followed by characters, so their
 * functions build on the uint32_t overloads. ReadRaw and the two stream copies sit on top and turn
 * a CQlException into a returned code. Nothing swaps bytes, so the stored order is that of the
 * host.
 */
#include "Tessel/brx_base/ql_tl_binary.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>
#include <vector>

#include "Tessel/brx_base/ql_string.h"
#include "Tessel/brx_base/qlkrnl/ql_exception.h"

namespace TL {
namespace {

constexpr uint32_t kReadFailed = 45;
constexpr uint32_t kWriteFailed = 46;
constexpr uint32_t kTooSmall = 13;
constexpr size_t kTextStep = 65536;
constexpr size_t kBlock = 4096;

// The state as the stored messages number it, whatever the library's own bit values.
uint32_t StateNumber(const std::ios& s) {
  const std::ios::iostate state = s.rdstate();
  // A read that meets the end too early sets eofbit and failbit, giving 1 + 2 = 3; badbit alone
  // gives 4.
  return ((state & std::ios::eofbit) != 0 ? 1u : 0u) + ((state & std::ios::failbit) != 0 ? 2u : 0u) +
         ((state & std::ios::badbit) != 0 ? 4u : 0u);
}

// The first 32 bits of a value, shown as a pointer.
CQlString ValueText(const void* bytes, size_t n) {
  // Starting from zero keeps the unused bytes defined for values shorter than four bytes: on a
  // little-endian host an int16_t 0x0102 becomes 0x00000102.
  uint32_t word = 0;
  std::memcpy(&word, bytes, std::min<size_t>(n, sizeof word));
  return CQlString(reinterpret_cast<const void*>(static_cast<uintptr_t>(word)));
}

[[noreturn]] void Raise(uint32_t code, const char* function, const char* className,
                        const CQlString& parameters, const std::ios& s) {
  throw CQlSeriousException(code, function, className, parameters, CQlString(StateNumber(s)));
}

void ReadBytes(std::istream& is, void* destination, size_t n, const char* typeName) {
  is.read(static_cast<char*>(destination), static_cast<std::streamsize>(n));
  // good() also rejects eofbit, but reading exactly the last n bytes does not set it, so a value
  // that ends the stream is accepted.
  if (!is.good()) Raise(kReadFailed, "TL::Read", typeName, ValueText(destination, n), is);
}

void WriteBytes(std::ostream& os, const void* source, size_t n, const char* typeName) {
  os.write(static_cast<const char*>(source), static_cast<std::streamsize>(n));
  if (!os.good()) Raise(kWriteFailed, "TL::Write", typeName, ValueText(source, n), os);
}

template <typename T>
void ReadValue(std::istream& is, T& value, const char* typeName) {
  // The bytes land directly in the object, so T must be a plain type for which any stored bit
  // pattern will do.
  ReadBytes(is, &value, sizeof value, typeName);
}

template <typename T>
void WriteValue(std::ostream& os, T value, const char* typeName) {
  WriteBytes(os, &value, sizeof value, typeName);
}

// Appends up to n characters in bounded steps; returns how many came.
size_t ReadChunked(std::istream& is, std::string& into, uint32_t n) {
  size_t got = 0;
  while (got < n) {
    // Growing by at most 65536 characters keeps memory tied to what really arrives: a claimed
    // length of 0x7FFFFFFF with three characters behind it costs one step, not 2 GB.
    size_t step = std::min<size_t>(n - got, kTextStep);
    size_t old = into.size();
    into.resize(old + step);
    is.read(into.data() + old, static_cast<std::streamsize>(step));
    auto read = static_cast<size_t>(is.gcount());
    // Cuts off the zero filling that resize added beyond the characters received.
    into.resize(old + read);
    got += read;
    // A short step means the stream has ended or failed. With all 70000 characters present the
    // steps are 65536 and 4464.
    if (read < step) break;
  }
  return got;
}

}  // namespace

void Read(std::istream& is, int8_t& value) {
  ReadValue(is, value, "INT8");
}
void Read(std::istream& is, char& value) {
  ReadValue(is, value, "CHAR");
}
void Read(std::istream& is, uint8_t& value) {
  ReadValue(is, value, "UINT8");
}
void Read(std::istream& is, int16_t& value) {
  ReadValue(is, value, "INT16");
}
void Read(std::istream& is, uint16_t& value) {
  ReadValue(is, value, "UINT16");
}
void Read(std::istream& is, int32_t& value) {
  ReadValue(is, value, "QLINT32");
}
void Read(std::istream& is, uint32_t& value) {
  ReadValue(is, value, "QLUINT32");
}
void Read(std::istream& is, float& value) {
  ReadValue(is, value, "FLOAT32");
}
void Read(std::istream& is, double& value) {
  ReadValue(is, value, "FLOAT64");
}
void Read(std::istream& is, long double& value) {
  // Reading through a double fixes the stored width at eight bytes whatever the size of long
  // double, and leaves value unchanged when the read raises.
  double stored = 0;
  ReadValue(is, stored, "FLOAT80");
  value = stored;
}
void Read(std::istream& is, int64_t& value) {
  ReadValue(is, value, "Snx::SInt64");
}

void Write(std::ostream& os, int8_t value) {
  WriteValue(os, value, "INT8");
}
void Write(std::ostream& os, char value) {
  WriteValue(os, value, "CHAR");
}
void Write(std::ostream& os, uint8_t value) {
  WriteValue(os, value, "UINT8");
}
void Write(std::ostream& os, int16_t value) {
  WriteValue(os, value, "INT16");
}
void Write(std::ostream& os, uint16_t value) {
  WriteValue(os, value, "UINT16");
}
void Write(std::ostream& os, int32_t value) {
  WriteValue(os, value, "QLINT32");
}
void Write(std::ostream& os, uint32_t value) {
  WriteValue(os, value, "QLUINT32");
}
void Write(std::ostream& os, float value) {
  WriteValue(os, value, "FLOAT32");
}
void Write(std::ostream& os, double value) {
  WriteValue(os, value, "FLOAT64");
}
void Write(std::ostream& os, long double value) {
  // The cast drops any precision beyond a double and keeps the platform's long double size and
  // padding out of the data.
  WriteValue(os, static_cast<double>(value), "FLOAT80");
}
void Write(std::ostream& os, int64_t value) {
  WriteValue(os, value, "Snx::SInt64");
}

void Read(std::istream& is, std::string& text) {
  uint32_t n = 0;
  Read(is, n);
  // Cleared after the count has been read, so a missing count leaves the old text in place. If the
  // characters run short, those that came stay in text and are also put in the exception.
  text.clear();
  ReadChunked(is, text, n);
  if (!is.good()) Raise(kReadFailed, "Read(std::string)", "TL", CQlString(text), is);
}

void Read(std::istream& is, CQlString& text) {
  uint32_t n = 0;
  Read(is, n);
  // The characters gather here because ReadChunked grows a std::string; text then receives them in
  // one go, before the stream is tested, so it holds the partial text when this raises.
  std::string got;
  size_t read = ReadChunked(is, got, n);
  text = "";
  text.Reserve(static_cast<int32_t>(read));
  text.Assign(got.data(), 0, static_cast<int32_t>(read), static_cast<int32_t>(read));
  if (!is.good()) Raise(kReadFailed, "TL::ReadWithoutSize", "char*", ValueText(got.data(), read), is);
}

void Write(std::ostream& os, const std::string& text) {
  WriteWithSize(os, text.data(), static_cast<uint32_t>(text.size()));
}

void Write(std::ostream& os, const CQlString& text) {
  WriteWithSize(os, text.GetBuffer(), static_cast<uint32_t>(text.GetLength()));
}

void ReadWithSize(std::istream& is, char* buffer, uint32_t bufferSize, uint32_t& length) {
  Read(is, length);
  // Tested before the buffer is touched; an exact fit is accepted. length is already set, so the
  // caller can learn the size needed even though this raises.
  if (bufferSize < length) {
    CQlString additional("Array size too small: ");
    additional += length;
    throw CQlSeriousException(kTooSmall, "ReadWithSize(char*)", "TL", CQlString(bufferSize), additional);
  }
  ReadWithoutSize(is, buffer, length);
}

void ReadWithoutSize(std::istream& is, char* buffer, uint32_t n) {
  is.read(buffer, n);
  if (!is.good()) Raise(kReadFailed, "TL::ReadWithoutSize", "char*", ValueText(buffer, n), is);
}

void ReadWithoutSize(std::istream& is, char* buffer, uint32_t n, std::streamsize& got) {
  is.read(buffer, n);
  got = is.gcount();
  // Asking for 10 with 3 left sets eofbit and failbit and is accepted with got = 3; badbit, or
  // failbit without the end, is not. The stream stays failed after a short read, so it needs
  // clear() before further use.
  bool accepted = !is.bad() && (!is.fail() || is.eof());
  if (!accepted) Raise(kReadFailed, "TL::ReadWithoutSize", "char*", ValueText(buffer, n), is);
}

void WriteWithSize(std::ostream& os, const char* p, uint32_t n) {
  Write(os, n);
  WriteWithoutSize(os, p, n);
}

void WriteWithoutSize(std::ostream& os, const char* p, uint32_t n) {
  WriteBytes(os, p, n, "char*");
}

uint32_t ReadRaw(std::istream& is, uint32_t& value) {
  try {
    ReadBytes(is, &value, sizeof value, "");
    return 0;
  } catch (const CQlException& e) {
    return e.GetCode();
  }
}

uint32_t WriteStream(std::ostream& out, std::istream& in) {
  try {
    std::vector<char> block(kBlock);
    // Remembers where the count belongs, since the length of the input is unknown until it has
    // been copied.
    std::streampos countAt = out.tellp();
    Write(out, uint32_t{0});
    uint32_t total = 0;
    // The final short read ends the loop by setting eofbit and failbit: 10000 bytes go as 4096,
    // 4096 and 1808. An exact multiple of 4096 takes one more read that yields nothing.
    while (in.good() && out.good()) {
      in.read(block.data(), static_cast<std::streamsize>(block.size()));
      std::streamsize got = in.gcount();
      out.write(block.data(), got);
      total += static_cast<uint32_t>(got);
    }
    // failbit on the input is the normal end here, so bad() is tested instead of good().
    if (in.bad() || !out.good()) return kReadFailed;
    std::streampos endAt = out.tellp();
    // Overwrites the zero placeholder, then returns to the end so that the caller's next write
    // follows the copied bytes.
    out.seekp(countAt);
    Write(out, total);
    out.seekp(endAt);
    return out.good() ? 0 : kReadFailed;
  } catch (const CQlException& e) {
    return e.GetCode();
  }
}

uint32_t ReadStream(std::istream& in, std::ostream& out) {
  try {
    std::vector<char> block(kBlock);
    uint32_t remaining = 0;
    Read(in, remaining);
    while (in.good() && out.good() && remaining > 0) {
      // The read is capped at what remains, so data stored behind the embedded copy stays in the
      // input for the caller.
      in.read(block.data(), std::min<std::streamsize>(remaining, static_cast<std::streamsize>(block.size())));
      std::streamsize got = in.gcount();
      out.write(block.data(), got);
      remaining -= static_cast<uint32_t>(got);
    }
    // Unlike in WriteStream, the input's end is an error here, because the count promised more. A
    // zero count skips the loop and returns 0; after a cut input, the bytes that did come are
    // already in out.
    return !in.good() || !out.good() || remaining > 0 ? kReadFailed : 0;
  } catch (const CQlException& e) {
    return e.GetCode();
  }
}

}  // namespace TL
