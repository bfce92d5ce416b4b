// Arbitrary bytes as the comment of a recorder WAV file: parsed into both
// recorder records, then stored as the comment of a small WAV file with a
// cue point taken from the first bytes, which is opened, split and described
// as INI text; the same bytes as a raw dictation header are classified and
// mapped both ways. No crash, no sanitizer report, every text field
// terminated, and the two parts of a split add up to the data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/mmio/win_mmio.h"
#include "snxapi/recorder_header.h"
#include "snxapi/snx_result.h"
#include "snxapi/tascora_wav_file.h"
#include "snxapi/tkr2_header.h"
#include "snxapi/wav_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A folder of this process's own, removed when it ends.
class Scratch {
 public:
  // The random suffix keeps processes that run side by side out of each other's files. A trap ends
  // the process without running the destructor, so after a failure the folder stays behind with
  // the source.wav that caused it.
  Scratch()
      : path_(std::filesystem::temp_directory_path() /
              ("recorder_header_fuzz_" + std::to_string(std::random_device{}()))) {
    std::filesystem::create_directories(path_);
  }
  ~Scratch() {
    // The error_code overload does not throw on a file system error; an exception leaving a
    // destructor would terminate the process.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const std::filesystem::path& ScratchFolder() {
  static const Scratch scratch;
  return scratch.path();
}

// Appends the value low byte first, as RIFF expects: 400 (0x190) becomes 90 01 00 00.
void Put32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Appends one RIFF chunk. The size field counts the body alone, while an odd body gets a zero pad
// byte so that the next chunk starts on an even offset: a 3-byte comment stores size 3 and takes
// 12 bytes.
void PutChunk(Bytes& out, const char* id, const Bytes& body) {
  out.insert(out.end(), id, id + 4);
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() & 1) out.push_back(0);
}

void CheckTerminated(const char* field) {
  if (!std::memchr(field, 0, RECORDER_TEXT_SIZE)) __builtin_trap();
}

void ParseDirectly(const std::uint8_t* data, std::size_t size) {
  // The copy is exactly as long as the input and has no terminator after it, so an address
  // sanitizer can catch a parser that relies on a closing zero instead of the length.
  const Bytes comment(data, data + size);
  const auto length = static_cast<DWORD>(comment.size());
  const char* text = reinterpret_cast<const char*>(comment.data());
  (void)RecorderMakerOfComment(std::string_view(text, comment.size()));
  TKRRecorderHeader tkr;
  ParseTKRRecorderComment(text, length, &tkr);
  for (const char* f :
       {tkr.szMaker, tkr.szField2, tkr.szField4, tkr.szAuthor, tkr.szField6, tkr.szContext, tkr.szDateTime}) {
    CheckTerminated(f);
  }
  PDARecorderHeader pda;
  ParsePDARecorderComment(text, length, &pda);
  for (const char* f :
       {pda.szMaker, pda.szField2, pda.szField4, pda.szAuthor, pda.szField6, pda.szContext, pda.szDateTime,
        pda.szField11, pda.szField12, pda.szField13, pda.szField14, pda.szField15, pda.szField16}) {
    CheckTerminated(f);
  }
}

void AsRawHeader(const std::uint8_t* data, std::size_t size) {
  Bytes raw(data, data + size);
  const auto length = static_cast<DWORD>(raw.size());
  DWORD kind = 0;
  // Every input must get a kind, even an empty one; bytes that fit no header are no excuse for an
  // error result.
  if (GetTKR2FileKind(raw.data(), length, &kind) != SNX_OK || kind > TKR2_KIND_INSTRUCTION) __builtin_trap();
  for (const DWORD record_size : {TKR2_HEADER_STRUCT_SIZE, TKR2_HEADER_STRUCT_SIZE_SHORT}) {
    TKR2HeaderStruct record{};
    record.dwSize = record_size;
    // Either record size may be refused for these bytes, but a header that maps into the record
    // must also map back. The way back writes into raw, so the second record size starts from the
    // bytes the first one left.
    if (MapTKR2HeaderDataToTKR2HeaderStruct(raw.data(), length, &record) != SNX_OK) continue;
    if (MapTKR2HeaderStructToTKR2HeaderData(raw.data(), length, &record) != SNX_OK) __builtin_trap();
    if (raw.size() != size) __builtin_trap();
  }
}

void AsRecorderFile(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& folder = ScratchFolder();
  const std::string source = (folder / "source.wav").string();
  constexpr std::uint32_t kDataSize = 400;
  std::uint32_t cue = 0;
  // The cue lies between 0 and 449 while the data holds 400 bytes, so points past the end of the
  // sound occur too. Bytes F4 01 make 500, which wraps to 50; inputs shorter than two bytes use 0.
  if (size >= 2) cue = static_cast<std::uint32_t>(data[0] | data[1] << 8) % (kDataSize + 50);
  Bytes body = {'W', 'A', 'V', 'E'};
  Bytes fmt;
  // PCM, mono, 8000 samples and 16000 bytes a second, 2 bytes a block, 16 bits.
  for (std::uint8_t b : {1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0}) fmt.push_back(b);
  PutChunk(body, "fmt ", fmt);
  Bytes info = {'I', 'N', 'F', 'O'};
  PutChunk(info, "ICMT", Bytes(data, data + size));
  PutChunk(body, "LIST", info);
  Bytes samples(kDataSize);
  for (std::uint32_t i = 0; i < kDataSize; ++i) samples[i] = static_cast<std::uint8_t>(i * 13);
  PutChunk(body, "data", samples);
  Bytes cue_body;
  // One cue point with id 1 at position 0. 0x61746164 is "data" in little-endian order, and the
  // fuzzed cue goes into the block start field, not into the position or the sample offset.
  for (std::uint32_t v : {1u, 1u, 0u, 0x61746164u, 0u, cue, 0u}) Put32(cue_body, v);
  PutChunk(body, "cue ", cue_body);
  Bytes file;
  PutChunk(file, "RIFF", body);
  {
    // The inner scope closes the stream, so the whole file is written out before wav opens it.
    std::ofstream out(source, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }

  CTascoraWavFile wav;
  (void)wav.Open(source.c_str(), MMIO_READ | MMIO_DENYWRITE);
  DWORD type = 0;
  // The result of Open is not looked at; this call decides whether the file counts as a recorder
  // file. Past this point every step has to succeed.
  if (wav.GetDeviceType(&type) != SNX_OK) return;
  const DWORD layout = wav.GetPartLayout();
  if (layout < RECORDER_PARTS_DICTATION || layout > RECORDER_PARTS_UNKNOWN) __builtin_trap();
  const std::string dictation = (folder / "d.wav").string();
  const std::string instruction = (folder / "i.wav").string();
  // The folder serves the whole run. A part left by an earlier input would be counted in the total
  // below if this split wrote none.
  std::filesystem::remove(dictation);
  std::filesystem::remove(instruction);
  if (wav.SplitDictation(dictation.c_str()) != SNX_OK) __builtin_trap();
  if (wav.SplitInstruction(instruction.c_str()) != SNX_OK) __builtin_trap();
  DWORD total = 0;
  for (const std::string& part : {dictation, instruction}) {
    // A split may succeed without writing a file, and a missing part counts as 0 bytes. Parts of
    // 150 and 250 bytes pass, as does a single part of 400.
    if (!std::filesystem::exists(part)) continue;
    CWavFile check;
    check.open_file(part.c_str(), MMIO_READ);
    total += check.get_data_size();
  }
  if (total != kDataSize) __builtin_trap();
  // Must succeed even when the split left no dictation file.
  if (wav.HeaderToIni((folder / "d.sfd").string().c_str(), dictation.c_str()) != SNX_OK) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ParseDirectly(data, size);
  AsRawHeader(data, size);
  AsRecorderFile(data, size);
  return 0;
}
