// Splitting a WAV file along its spoken-instruction markers.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/system/win_file.h"
#include "snxapi/snx_error.h"
#include "snxapi/spoken_instruction_markers.h"
#include "snxapi/wav_file.h"

SNX_LOG_UNIT("CWavFile");

namespace {

// 32 pairs of start and end make 64 values, or 256 bytes, the room the marker reader fills.
constexpr DWORD kPairs = 32;
constexpr DWORD kNoMarker = 0xFFFFFFFF;
constexpr DWORD kPiece = 64 * 1024;

using Span = std::pair<DWORD, DWORD>;  // data bytes [first, second)

// The instructions as data spans in the order of the sound, overlaps joined.
std::vector<Span> InstructionSpans(const std::vector<Span>& pairs_ms, const CWavFile& file) {
  std::vector<Span> spans;
  for (const auto& [start, end] : pairs_ms) {
    // Ends beyond the sound are clipped to its size. A pair that is empty or reversed after
    // conversion is dropped below.
    const DWORD from = std::min(file.ms_to_bytes(start), file.get_data_size());
    const DWORD to = std::min(file.ms_to_bytes(end), file.get_data_size());
    if (to > from) spans.emplace_back(from, to);
  }
  std::sort(spans.begin(), spans.end());
  std::vector<Span> joined;
  for (const Span& span : spans) {
    // Needs the sorted order. Touching spans join too: [0, 100) and [100, 200) become [0, 200).
    // The maximum keeps a long span from being shortened by one inside it.
    if (!joined.empty() && span.first <= joined.back().second) {
      joined.back().second = std::max(joined.back().second, span.second);
    } else {
      joined.push_back(span);
    }
  }
  return joined;
}

// A new file of the source's format that is removed again unless finished.
class PartFile {
 public:
  PartFile(LPCSTR name, const WAVEFORMATEX* format) : name_(name) {
    file_.create_new_wave_file(name, MMIO_CREATE | MMIO_READWRITE | MMIO_EXCLUSIVE, format);
  }
  // The file must be closed before it can be deleted. If creation raises in the constructor, this
  // does not run, so a file already there under that name is not deleted.
  ~PartFile() {
    if (finished_) return;
    file_.cleanup();
    DeleteFileA(name_);
  }
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  // Copies in pieces of at most 64 KB: 150000 bytes go as 65536, 65536 and 18928. A short read
  // raises, so a part with missing sound is never kept.
  void Append(CWavFile& source, const Span& span) {
    std::vector<BYTE> piece(std::min(kPiece, span.second - span.first));
    for (DWORD at = span.first; at < span.second;) {
      const DWORD end = std::min(at + kPiece, span.second);
      DWORD read = 0;
      source.read_data_from_to(piece.data(), static_cast<DWORD>(piece.size()), at, end, &read);
      if (read != end - at) SNX_RAISE(SNX_ERR_READ_FILE, "by read_data_from_to()");
      file_.write_data(piece.data(), read);
      at = end;
    }
  }
  void Finish() {
    file_.closing_work(nullptr);
    // Set only once closing_work has returned; if it raises, the destructor removes the file.
    finished_ = true;
  }

 private:
  LPCSTR name_;
  CWavFile file_;
  bool finished_ = false;
};

}  // namespace

// The markers are read by file name but the sound comes from this object, so it must already have
// the same source open.
void CWavFile::SeparateSpokenInstructions(LPCSTR lpszSource_p, LPCSTR lpszDictation_p,
                                          LPCSTR lpszInstruction_p, BOOL bCreateDictation_p,
                                          BOOL bCreateInstruction_p) {
  SNX_LOG_ENTRY("CWavFile::SeparateSpokenInstructions(...)");
  DWORD markers[2 * kPairs];
  const DWORD read = ReadSpokenInstructionMarkersToArray(lpszSource_p, reinterpret_cast<BYTE*>(markers));
  if (read == SNX_ERR_NOT_PRESENT) {
    SNX_LOG_INFO("No Spoken Instructions available");
    snx::Raise(SNX_ERR_NO_SPOKEN_INSTRUCTIONS);
  }
  if (read != SNX_OK) SNX_RAISE(read, "Failed to read Spoken Instructions");
  std::vector<Span> pairs;
  for (DWORD i = 0; i < kPairs && markers[2 * i] != kNoMarker; ++i)
    pairs.emplace_back(markers[2 * i], markers[2 * i + 1]);
  if (pairs.empty()) {
    SNX_LOG_INFO("No Spoken Instructions available");
    snx::Raise(SNX_ERR_NO_SPOKEN_INSTRUCTIONS);
  }
  // Done after the check for no pairs at all: a file with only zero-length markers is no error,
  // and its dictation becomes a plain copy.
  std::erase_if(pairs, [](const Span& pair) { return pair.first == pair.second; });
  if (pairs.empty()) SNX_LOG_INFO("No Spoken Instruction data available (only marker)");
  const std::vector<Span> spans = InstructionSpans(pairs, *this);

  if (bCreateInstruction_p && !spans.empty()) {
    PartFile instruction(lpszInstruction_p, get_format());
    for (const Span& span : spans) instruction.Append(*this, span);
    instruction.Finish();
  }
  if (!bCreateDictation_p) return;
  if (spans.empty()) {
    // FALSE lets the copy replace an existing file.
    if (!CopyFileA(lpszSource_p, lpszDictation_p, FALSE)) SNX_RAISE(SNX_ERR_WRITE_FILE, "CopyFile failed");
    return;
  }
  PartFile dictation(lpszDictation_p, get_format());
  // The dictation is what lies between the spans: with [100, 200) and [300, 400) in 500 bytes it
  // gets [0, 100), [200, 300) and [400, 500).
  DWORD previous = 0;
  for (const Span& span : spans) {
    if (span.first > previous) dictation.Append(*this, {previous, span.first});
    previous = span.second;
  }
  if (previous < get_data_size()) dictation.Append(*this, {previous, get_data_size()});
  dictation.Finish();
}
