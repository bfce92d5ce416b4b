#include "Tessel/brx_base/ql_gz_container.h"

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Tessel/brx_base/qlkrnl/ql_exception.h"
#include "Tessel/brx_base/qlkrnl/ql_in_file_stream.h"
#include "platform/system/replacement_file.h"
#include "platform/system/win_crt.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"
#include "platform/system/win_path.h"

namespace {

// Ending of the temporary that pack and unpack write beside the final name.
constexpr const char kTemporarySuffix[] = ".qlpart";

// A gzip stream that closes when it ends.
class GzStream {
 public:
  GzStream(const std::string& path, const char* mode) : file_(gzopen(path.c_str(), mode)) {}
  // Over a descriptor the stream takes over, even when it cannot open.
  GzStream(int descriptor, const char* mode) : file_(descriptor >= 0 ? gzdopen(descriptor, mode) : nullptr) {
    if (file_ == nullptr && descriptor >= 0) _close(descriptor);
  }
  ~GzStream() { Close(); }
  GzStream(const GzStream&) = delete;
  GzStream& operator=(const GzStream&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  gzFile get() const { return file_; }
  // True when the stream so far decoded without error (a cut-off stream
  // shows only here).
  bool Healthy() const {
    int error = Z_OK;
    gzerror(file_, &error);
    return error == Z_OK;
  }
  // Z_OK when everything reached the file.
  int Close() {
    if (file_ == nullptr) return Z_OK;
    int result = gzclose(file_);
    file_ = nullptr;
    return result;
  }

 private:
  gzFile file_;
};

// The native form of a name; empty when the system layer cannot place it.
std::string NativePath(const CQlFileName& name) {
  std::string native;
  if (platform::ToNativePath(name.GetFullName().GetBuffer(), &native) != ERROR_SUCCESS) return std::string();
  return native;
}

// Whether two names lead to one file, whatever their spelling (case,
// relative form, links).
bool SameFile(const CQlFileName& a, const CQlFileName& b) {
  const std::string na = NativePath(a);
  const std::string nb = NativePath(b);
  if (na.empty() || nb.empty()) return false;
  std::error_code ec;
  return std::filesystem::equivalent(na, nb, ec) && !ec;
}

uint32_t ChunkSize(uint32_t requested) {
  return requested == 0 || requested > kQlGzMaxChunk ? kQlGzDefaultChunk : requested;
}

// Sends a value when it rose by 10 points or reached 100.
class Progress {
 public:
  explicit Progress(CQlProgressIndicator* receiver) : receiver_(receiver) {}
  void Offer(uint64_t position, uint64_t size) {
    if (receiver_ == nullptr || size == 0) return;
    auto p = static_cast<uint32_t>(position * 100 / size);
    if (p >= last_ + 10 || p == 100) Send(p);
  }
  void Finish() {
    if (receiver_ != nullptr && last_ != 100) Send(100);
  }

 private:
  void Send(uint32_t p) {
    uint32_t value = p;
    receiver_->OnProgress(&value);
    last_ = p;
  }
  CQlProgressIndicator* receiver_;
  uint32_t last_ = 0;
};

uint32_t LittleEndian(const unsigned char* b) {
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

void PutLittleEndian(unsigned char* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

// A stored name or extension must be a plain name: no folder, no drive, no
// control character, not "." or "..".
bool IsPlainStoredText(const std::string& text) {
  if (text.empty() || text == "." || text == "..") return false;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':') return false;
  }
  return true;
}

struct StoredHeader {
  uint32_t size = 0;
  std::string name;
  std::string extension;
};

enum class Magic { kNothing, kOther, kFound };

Magic ReadMagic(GzStream& gz) {
  char magic[kQlGzMagicLength];
  int got = gzread(gz.get(), magic, kQlGzMagicLength);
  if (got <= 0) return Magic::kNothing;
  if (static_cast<uint32_t>(got) < kQlGzMagicLength || std::memcmp(magic, kQlGzMagic, kQlGzMagicLength) != 0)
    return Magic::kOther;
  return Magic::kFound;
}

// A 4-byte field; a read that brings no byte fails, a short one keeps what came.
bool ReadNumber(GzStream& gz, uint32_t* value) {
  unsigned char b[4] = {0, 0, 0, 0};
  int got = gzread(gz.get(), b, 4);
  *value = LittleEndian(b);
  return got > 0 && gz.Healthy();
}

bool ReadText(GzStream& gz, std::string* text) {
  uint32_t length = 0;
  if (!ReadNumber(gz, &length) || length == 0 || length > kQlGzMaxStoredText) return false;
  text->resize(length);
  int got = gzread(gz.get(), text->data(), length);
  if (got <= 0 || !gz.Healthy()) return false;
  text->resize(static_cast<size_t>(got));
  return IsPlainStoredText(*text);
}

// 0 when the fields after the magic were read and are acceptable, else 45.
uint32_t ReadFields(GzStream& gz, StoredHeader* header) {
  if (!ReadNumber(gz, &header->size)) return kQlGzReadFailed;
  if (!ReadText(gz, &header->name) || !ReadText(gz, &header->extension)) return kQlGzReadFailed;
  return kQlGzOk;
}

bool WriteBytes(GzStream& gz, const void* data, size_t n) {
  return gzwrite(gz.get(), data, static_cast<unsigned>(n)) != 0;
}

bool WriteHeader(GzStream& gz, uint32_t size, const CQlString& name, const CQlString& extension) {
  unsigned char number[4];
  if (!WriteBytes(gz, kQlGzMagic, kQlGzMagicLength)) return false;
  PutLittleEndian(number, size);
  if (!WriteBytes(gz, number, 4)) return false;
  for (const CQlString* text : {&name, &extension}) {
    PutLittleEndian(number, static_cast<uint32_t>(text->GetLength()));
    if (!WriteBytes(gz, number, 4) ||
        !WriteBytes(gz, text->GetBuffer(), static_cast<size_t>(text->GetLength())))
      return false;
  }
  return true;
}

long long FileLength(CQlInFileStream& in) {
  LARGE_INTEGER size{};
  if (GetFileSizeEx(in.GetBuffer()->GetHandle(), &size) == 0) return 0;
  return size.QuadPart;
}

// The final name's temporary; false when it cannot be made (the final name
// is a link, a folder, read-only or in use, or its folder is missing).
bool CreateTemporary(const CQlFileName& name, platform::ReplacementFile& out) {
  return out.Create(name.GetFullName().GetBuffer(), kTemporarySuffix) == ERROR_SUCCESS;
}

// Output collected into large writes, whatever the chunk size.
class BufferedOutput {
 public:
  explicit BufferedOutput(HANDLE file) : file_(file) { buffer_.reserve(kSize); }
  bool Write(const char* data, size_t n) {
    if (buffer_.size() + n > kSize && !Flush()) return false;
    if (n >= kSize) return Put(data, n);
    buffer_.insert(buffer_.end(), data, data + n);
    return true;
  }
  bool Flush() {
    const bool ok = Put(buffer_.data(), buffer_.size());
    buffer_.clear();
    return ok;
  }

 private:
  static constexpr size_t kSize = 65536;
  bool Put(const char* data, size_t n) {
    DWORD done = 0;
    return n == 0 || (WriteFile(file_, data, static_cast<DWORD>(n), &done, nullptr) && done == n);
  }
  HANDLE file_;
  std::vector<char> buffer_;
};

// Pack and unpack write the final name's temporary and move it into place
// only when everything reached it: a failure, a cancel or a killed process
// never leaves a cut file under the final name, nor removes what was there.
uint32_t Pack(const CQlFileName& source, const CQlFileName& target, CQlProgressIndicator* receiver,
              uint32_t chunk) {
  CQlInFileStream in(source.GetFullName().GetBuffer(), kQlFileMustExist, kQlShareRead | kQlShareWrite,
                     static_cast<int32_t>(chunk));
  if (!in.is_open() || !in.good()) return kQlGzOpenFailed;
  platform::ReplacementFile out;
  if (!CreateTemporary(target, out)) return kQlGzOpenFailed;
  GzStream gz(out.NewDescriptor(), "wb");
  if (!gz.IsOpen()) return kQlGzOpenFailed;
  const auto length = static_cast<uint64_t>(FileLength(in));
  // The size field holds the low 32 bits only; files of 4 GiB and more are
  // packed whole all the same, and progress counts against the real length.
  if (!WriteHeader(gz, static_cast<uint32_t>(length & 0xFFFFFFFFu), source.GetName(), source.GetExtension()))
    return kQlGzWriteFailed;
  std::vector<char> buffer(chunk, 0);
  Progress progress(receiver);
  uint64_t position = 0;
  while (!in.eof()) {
    in.read(buffer.data(), chunk);
    const auto got = static_cast<size_t>(in.gcount());
    if (in.bad() || (in.fail() && !in.eof())) return kQlGzReadFailed;
    if (got == 0) break;
    if (!WriteBytes(gz, buffer.data(), got)) return kQlGzWriteFailed;
    position += got;
    // The read that met the end gives no position: it is not reported.
    if (!in.eof()) progress.Offer(position, length);
  }
  // Deflate's last bytes reach the file only here.
  if (gz.Close() != Z_OK || out.Commit() != ERROR_SUCCESS) return kQlGzWriteFailed;
  in.close();
  progress.Finish();
  return kQlGzOk;
}

uint32_t Unpack(GzStream& gz, const CQlFileName& output, const CQlFileName& container, uint32_t size,
                CQlProgressIndicator* receiver, uint32_t chunk) {
  // Progress counts the file's bytes, not the header before them.
  const auto headerLength = static_cast<uint64_t>(gztell(gz.get()));
  // The output must never be the container being read.
  if (SameFile(output, container)) return kQlGzOpenFailed;
  platform::ReplacementFile out;
  if (!CreateTemporary(output, out)) return kQlGzOpenFailed;
  BufferedOutput writer(out.handle());
  std::vector<char> buffer(chunk, 0);
  Progress progress(receiver);
  for (;;) {
    int got = gzread(gz.get(), buffer.data(), chunk);
    if (got < 0 || !gz.Healthy()) return kQlGzReadFailed;
    if (got == 0) break;
    if (!writer.Write(buffer.data(), static_cast<size_t>(got))) return kQlGzWriteFailed;
    progress.Offer(static_cast<uint64_t>(gztell(gz.get())) - headerLength, size);
  }
  gz.Close();
  if (!writer.Flush() || out.Commit() != ERROR_SUCCESS) return kQlGzWriteFailed;
  progress.Finish();
  return kQlGzOk;
}

}  // namespace

uint32_t QlGzProbeContainer(const CQlFileName& container, uint32_t* isContainer, CQlFileName& storedName) {
  uint32_t flag = 0;
  if (isContainer != nullptr) *isContainer = 0;
  storedName.Clear();
  try {
    const std::string native = NativePath(container);
    GzStream gz(native, "rb");
    if (native.empty() || !gz.IsOpen()) return kQlGzOpenFailed;
    Magic magic = ReadMagic(gz);
    if (magic == Magic::kNothing) return kQlGzReadFailed;
    if (magic == Magic::kFound) {
      StoredHeader header;
      if (ReadFields(gz, &header) != kQlGzOk) return kQlGzReadFailed;
      storedName.SetName(CQlString(header.name));
      storedName.SetExtension(CQlString(header.extension));
      flag = 1;
    }
    if (isContainer != nullptr) *isContainer = flag;
    return kQlGzOk;
  } catch (const CQlException&) {
    storedName.Clear();
    if (isContainer != nullptr) *isContainer = 0;
    return kQlGzException;
  }
}

uint32_t QlGzPackFile(const CQlFileName& source, const CQlFileName* target, CQlProgressIndicator* progress,
                      uint32_t chunkSize) {
  if (target != nullptr && *target == source) return kQlGzSameFile;
  CQlFileName to(source);
  if (target == nullptr) {
    to.SetExtension(CQlString(kQlGzDefaultExtension));
    if (to == source) return kQlGzSameFile;
  } else {
    to.SetFullName(target->GetFullName());
  }
  if (SameFile(source, to)) return kQlGzSameFile;
  try {
    return Pack(source, to, progress, ChunkSize(chunkSize));
  } catch (const CQlException&) {
    return kQlGzException;
  }
}

uint32_t QlGzUnpackFile(const CQlFileName& container, const CQlFileName* destination,
                        CQlProgressIndicator* progress, uint32_t chunkSize) {
  CQlFileName output(container);
  const uint32_t chunk = ChunkSize(chunkSize);
  try {
    const std::string native = NativePath(container);
    GzStream gz(native, "rb");
    if (native.empty() || !gz.IsOpen()) return kQlGzOpenFailed;
    Magic magic = ReadMagic(gz);
    if (magic == Magic::kNothing) return kQlGzReadFailed;
    if (magic == Magic::kOther) return kQlGzException;
    StoredHeader header;
    if (ReadFields(gz, &header) != kQlGzOk) return kQlGzReadFailed;
    if (destination != nullptr) output.SetPath(*destination);
    output.SetExtension(CQlString(header.extension));
    output.SetName(CQlString(header.name));
    return Unpack(gz, output, container, header.size, progress, chunk);
  } catch (const CQlException&) {
    return kQlGzException;
  }
}
