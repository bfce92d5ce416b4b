#include "signal/runtime/snxio.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "signal/runtime/snxerror.h"

static_assert(std::endian::native == std::endian::little, "the stream form is the little-endian memory form");
static_assert(sizeof(float) == 4 && sizeof(double) == 8 && sizeof(long long) == 8);

namespace Snx {
namespace {

// Data of a length read from the stream are taken in pieces of this size, so
// a forged length costs no more memory than the stream really holds.
constexpr std::size_t kPiece = 64 * 1024;

[[noreturn]] void StreamError(const char* function, std::uint32_t line) {
  throw Error(__FILE__, line, function, STREAM_ERROR);
}

template <typename T>
void ReadRaw(std::istream& in, T& value) {
  in.read(reinterpret_cast<char*>(&value), sizeof value);
  CheckIStream(in);
}

template <typename T>
void WriteRaw(std::ostream& out, const T& value) {
  out.write(reinterpret_cast<const char*>(&value), sizeof value);
  CheckOStream(out);
}

// Reads `count` bytes into `data` (resized as the bytes arrive); the check
// after every piece throws on a short stream.
template <typename Container>
void ReadCounted(std::istream& in, Container& data, std::uint32_t count) {
  data.clear();
  std::size_t done = 0;
  while (done < count) {
    const std::size_t piece = std::min<std::size_t>(kPiece, count - done);
    data.resize(done + piece);
    in.read(reinterpret_cast<char*>(data.data() + done), static_cast<std::streamsize>(piece));
    const auto got = static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0));
    done += got;
    if (got < piece) {
      data.resize(done);
      in.setstate(std::ios::failbit);
      CheckIStream(in);
    }
  }
}

}  // namespace

void CheckIStream(std::istream& in) {
  if (in.fail() || in.bad()) StreamError("CheckIStream", __LINE__);
}

void CheckOStream(std::ostream& out) {
  if (out.rdstate() != std::ios::goodbit) StreamError("CheckOStream", __LINE__);
}

void Read(std::istream& in, char& value) {
  ReadRaw(in, value);
}
void Read(std::istream& in, signed char& value) {
  ReadRaw(in, value);
}
void Read(std::istream& in, unsigned char& value) {
  ReadRaw(in, value);
}
void Read(std::istream& in, bool& value) {
  std::uint8_t byte = 0;
  ReadRaw(in, byte);
  value = byte != 0;
}
void Read(std::istream& in, std::int16_t& value) {
  ReadRaw(in, value);
}
void Read(std::istream& in, std::uint16_t& value) {
  ReadRaw(in, value);
}
void Read(std::istream& in, std::int32_t& value) {
  ReadRaw(in, value);
}
void Read(std::istream& in, std::uint32_t& value) {
  ReadRaw(in, value);
}
void Read(std::istream& in, float& value) {
  ReadRaw(in, value);
}
void Read(std::istream& in, long long& value) {
  ReadRaw(in, value);
}
void Read(std::istream& in, unsigned long long& value) {
  ReadRaw(in, value);
}
void Read(std::istream& in, double& value) {
  ReadRaw(in, value);
}

void Read(std::istream& in, std::string& value) {
  value.clear();
  std::uint32_t length = 0;
  Read(in, length);
  ReadCounted(in, value, length);
}

void Read(std::istream& in, std::vector<std::uint8_t>& value) {
  ReadByteVector(true, in, value);
}

void Read(std::istream& in, void* buffer, std::size_t count) {
  if (count == 0) return;
  in.read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
  CheckIStream(in);
}

void Read(std::istream&, void*&) {
  StreamError("Read<void*>", __LINE__);
}

void Write(std::ostream& out, char value) {
  WriteRaw(out, value);
}
void Write(std::ostream& out, signed char value) {
  WriteRaw(out, value);
}
void Write(std::ostream& out, unsigned char value) {
  WriteRaw(out, value);
}
void Write(std::ostream& out, bool value) {
  WriteRaw(out, static_cast<std::uint8_t>(value ? 1 : 0));
}
void Write(std::ostream& out, std::int16_t value) {
  WriteRaw(out, value);
}
void Write(std::ostream& out, std::uint16_t value) {
  WriteRaw(out, value);
}
void Write(std::ostream& out, std::int32_t value) {
  WriteRaw(out, value);
}
void Write(std::ostream& out, std::uint32_t value) {
  WriteRaw(out, value);
}
void Write(std::ostream& out, float value) {
  WriteRaw(out, value);
}
void Write(std::ostream& out, long long value) {
  WriteRaw(out, value);
}
void Write(std::ostream& out, unsigned long long value) {
  WriteRaw(out, value);
}
void Write(std::ostream& out, double value) {
  WriteRaw(out, value);
}

void Write(std::ostream& out, const std::string& value) {
  // A text too long for its 32-bit length cannot be stored.
  if (value.size() > 0xFFFFFFFFu) StreamError("CheckOStream", __LINE__);
  Write(out, static_cast<std::uint32_t>(value.size()));
  Write(out, value.data(), value.size());
}

void Write(std::ostream& out, const char* value) {
  Write(out, std::string(value == nullptr ? "" : value));
}

void Write(std::ostream& out, const std::vector<std::uint8_t>& value) {
  WriteByteVector(true, out, value);
}

void Write(std::ostream& out, const void* buffer, std::size_t count) {
  if (count == 0) return;
  out.write(static_cast<const char*>(buffer), static_cast<std::streamsize>(count));
  CheckOStream(out);
}

void Write(std::ostream&, const void*) {
  StreamError("Write<void*>", __LINE__);
}

void ReadText(std::istream& in, std::string& text) {
  text.clear();
  std::array<char, 1024> piece{};
  while (in.good()) {
    in.read(piece.data(), piece.size());
    text.append(piece.data(), static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  }
  // Running into the end sets the fail flag beside the end flag; that is the
  // normal way to stop.
  if (!in.eof() || in.bad()) throw Error(__FILE__, __LINE__, "ReadText", FAIL);
}

void WriteText(std::ostream& out, const std::string& text, bool flush) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (flush) out.flush();
  if (out.rdstate() != std::ios::goodbit) throw Error(__FILE__, __LINE__, "WriteText", FAIL);
}

}  // namespace Snx

void ReadByteVector(bool blockwise, std::istream& in, std::vector<std::uint8_t>& value) {
  std::uint32_t count = 0;
  Snx::Read(in, count);
  if (blockwise) {
    Snx::ReadCounted(in, value, count);
    return;
  }
  value.clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t byte = 0;
    Snx::Read(in, byte);
    value.push_back(byte);
  }
}

void WriteByteVector(bool blockwise, std::ostream& out, const std::vector<std::uint8_t>& value) {
  if (value.size() > 0xFFFFFFFFu) throw Snx::Error(__FILE__, __LINE__, "CheckOStream", Snx::STREAM_ERROR);
  Snx::Write(out, static_cast<std::uint32_t>(value.size()));
  if (blockwise) {
    Snx::Write(out, value.data(), value.size());
    return;
  }
  for (std::uint8_t byte : value) Snx::Write(out, byte);
}
