/*
 * Reads, writes and edits RIFF wave files through the Windows mmio calls, and walks the chunks
 * itself so that files with wrong size fields or a cut end can still be used. open_file checks the
 * form type, loads the format and leaves the file position at the sound data, which read_data then
 * consumes from wherever that position stands. create_new_wave_file leaves a data chunk open for
 * write_data, and closing_work must follow to fix the sizes. The metadata methods find the RIFF
 * body afresh, rebuild the LIST/INFO chunk in memory and write it back in place or at the end.
 */
#include "snxapi/wav_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"
#include "platform/system/win_process.h"
#include "platform/system/win_system.h"
#include "snxapi/internal.h"
#include "snxapi/snx_error.h"

SNX_LOG_UNIT("CWavFile");

namespace {

// mmioFOURCC puts the first character into the lowest byte, so these values compare directly with
// what GetDword makes of four bytes from the file: "RIFF" is 0x46464952 both ways.
constexpr FOURCC kRiff = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kCbrx = mmioFOURCC('C', 'B', 'R', 'X');
constexpr FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kFact = mmioFOURCC('f', 'a', 'c', 't');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');
constexpr FOURCC kCue = mmioFOURCC('c', 'u', 'e', ' ');
constexpr FOURCC kList = mmioFOURCC('L', 'I', 'S', 'T');
constexpr FOURCC kInfo = mmioFOURCC('I', 'N', 'F', 'O');
constexpr FOURCC kJunk = mmioFOURCC('J', 'U', 'N', 'K');
constexpr FOURCC kIcmt = mmioFOURCC('I', 'C', 'M', 'T');
constexpr FOURCC kIsrc = mmioFOURCC('I', 'S', 'R', 'C');
constexpr FOURCC kIsrf = mmioFOURCC('I', 'S', 'R', 'F');

// A chunk starts with a four-byte id and a four-byte size. The size counts neither these eight
// bytes nor the pad byte behind an odd body.
constexpr DWORD kChunkHeaderSize = 8;
constexpr DWORD kCuePointSize = 24;
// A four-byte count and one cue point: 4 + 24. A body with two points has 52 bytes and is refused
// by read_cue_chunk.
constexpr DWORD kMaxCueBody = 28;
// The largest format a WAVEFORMATEX can describe: 18 bytes and a 16-bit
// extra size.
constexpr DWORD kMaxFormatSize = 18 + 0xFFFF;
constexpr LONG kReadBufferSize = 32 * 1024;
// One header and one entry. read_source_format_history reports anything shorter as not present,
// and update_source_format_history starts it anew.
constexpr DWORD kMinHistorySize = SNX_ISRF_HEADER_SIZE + SNX_ISRF_ENTRY_SIZE;
// The key without its terminating zero; two zero bytes follow it in the file.
constexpr DWORD kIsrfKeyLength = sizeof SNX_ISRF_KEY - 1;
// Both history methods rely on this: one pads the key with zeros up to the header size, the other
// takes the first entry from right behind the header. A key of another length would shift the
// entries.
static_assert(kIsrfKeyLength + 2 == SNX_ISRF_HEADER_SIZE);

// Chunks start at even distances, so an odd body is followed by one byte that its size does not
// count: 5 becomes 6, 6 stays 6.
DWORD Padded(DWORD size) {
  return size + (size & 1);
}

// Puts the bytes together lowest first, which needs no alignment of the pointer. Each byte is
// widened before the shift, so that a top byte of 0x80 or more does not run into the sign bit of
// an int.
DWORD GetDword(const BYTE* at) {
  return static_cast<DWORD>(at[0]) | static_cast<DWORD>(at[1]) << 8 | static_cast<DWORD>(at[2]) << 16 |
         static_cast<DWORD>(at[3]) << 24;
}

// The counterpart of GetDword: 18 is appended as 12 00 00 00 in hexadecimal.
void AppendDword(std::vector<BYTE>& out, DWORD value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>((value >> (8 * i)) & 0xFF));
}

// Ids shorter than four characters are filled with spaces, as RIFF ids are, so "cue" gives the
// same value as kCue. Characters after the fourth are ignored, and a null pointer gives four
// spaces.
FOURCC IdFromText(LPCSTR text) {
  char id[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; i < 4 && text && text[i]; ++i) id[i] = text[i];
  return mmioFOURCC(id[0], id[1], id[2], id[3]);
}

// Puts the file position back where it was, so that the chunk functions may
// be called between reads of the data.
class KeepPosition {
 public:
  // Without a file the position is -1, which makes the destructor do nothing. Methods can
  // therefore create this object before they check that a file is open.
  explicit KeepPosition(HMMIO mmio) : mmio_(mmio), position_(mmio ? mmioSeek(mmio, 0, SEEK_CUR) : -1) {}
  // Runs on a raised error as well as on a plain return, so a failed metadata call does not
  // disturb a reader in the middle of the sound data.
  ~KeepPosition() {
    if (position_ >= 0) mmioSeek(mmio_, position_, SEEK_SET);
  }
  KeepPosition(const KeepPosition&) = delete;
  KeepPosition& operator=(const KeepPosition&) = delete;

 private:
  HMMIO mmio_;
  LONG position_;
};

}  // namespace

// The variable must hold a process id, an underscore and a number, both in decimal digits. In
// process 1234 the text "1234_90" yields 90, while the same text in another process yields false
// without a warning. The output byte is written only on success. Just the low eight bits count, so
// 300 becomes 44.
bool ReadEncryptionValueFromEnvironment(BYTE* pbyValue_p) {
  char value[101] = {};
  const DWORD length = GetEnvironmentVariableA(SNX_SCRAMBLE_VARIABLE, value, sizeof value);
  if (length == 0) return false;
  // GetEnvironmentVariableA returns the length without the terminating zero when the text fits,
  // and the size it needs when it does not. Up to 100 characters fit here; from 101 on the buffer
  // holds no usable text.
  if (length >= sizeof value) {
    SNX_LOG_WARNING("Invalid encryption value");
    return false;
  }
  const std::string text(value, length);
  const auto separator = text.find('_');
  const std::string number = separator == std::string::npos ? std::string() : text.substr(separator + 1);
  const auto all_digits = [](const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // The digits are checked before any conversion because strtoul and strtoull also accept leading
  // spaces and signs, and stop quietly at the first foreign character. An empty part on either
  // side of the underscore fails too.
  if (separator == std::string::npos || number.size() > 3 || !all_digits(number) ||
      !all_digits(text.substr(0, separator))) {
    SNX_LOG_WARNING("Invalid encryption value");
    return false;
  }
  const std::string pid = text.substr(0, separator);
  // Ten digits are enough for the largest 32-bit id, 4294967295, and keep the conversion far from
  // overflowing.
  if (pid.size() > 10 || std::strtoull(pid.c_str(), nullptr, 10) != GetCurrentProcessId()) return false;
  *pbyValue_p = static_cast<BYTE>(std::strtoul(number.c_str(), nullptr, 10) & 0xFF);
  return true;
}

CWavFile::~CWavFile() {
  cleanup();
}

// The form type follows m_bEncrypted, so that flag has to be right before descend_riff or the
// creation of the RIFF chunk asks for it. With the wrong flag the header of the open file would
// not match.
FOURCC CWavFile::GetFormTypeId() const {
  return m_bEncrypted ? kCbrx : kWave;
}

// Points into m_pWaveFormat, so the pointer does not survive the next open_file, which refills
// that buffer. create_new_wave_file stores its format in m_pcmWaveFormat and leaves this one
// alone.
const WAVEFORMATEX* CWavFile::get_format() const {
  if (m_pWaveFormat.size() < sizeof(WAVEFORMATEX)) return nullptr;
  return reinterpret_cast<const WAVEFORMATEX*>(m_pWaveFormat.data());
}

// An absolute seek must land exactly where it was sent. Callers cast DWORD offsets to LONG, so an
// offset of 0x80000000 or more arrives negative, cannot match a valid position and raises instead
// of reaching some other place.
void CWavFile::seek_or_raise(LONG lOffset_p, int iOrigin_p, DWORD dwCode_p, const char* pszMessage_p) {
  const LONG landed = mmioSeek(m_hmmio, lOffset_p, iOrigin_p);
  if (landed < 0 || (iOrigin_p == SEEK_SET && landed != lOffset_p)) SNX_RAISE(dwCode_p, pszMessage_p);
}

// A size of zero returns before the pointer is used. write_list_info depends on this when it
// passes an empty filler, whose data pointer may be null. A short write counts as a failure.
void CWavFile::write_or_raise(const void* pData_p, DWORD dwSize_p, DWORD dwCode_p, const char* pszMessage_p) {
  if (dwSize_p == 0) return;
  const LONG written = mmioWrite(m_hmmio, static_cast<const char*>(pData_p), static_cast<LONG>(dwSize_p));
  if (written != static_cast<LONG>(dwSize_p)) SNX_RAISE(dwCode_p, pszMessage_p);
}

// Measures by seeking to the end and then returns to the old position, so it can be called in the
// middle of a walk. If the end cannot be found the answer is 0, which makes riff_end 0 and lets
// the chunk walks find nothing.
DWORD CWavFile::file_size() {
  const LONG here = mmioSeek(m_hmmio, 0, SEEK_CUR);
  const LONG end = mmioSeek(m_hmmio, 0, SEEK_END);
  mmioSeek(m_hmmio, here, SEEK_SET);
  return end < 0 ? 0 : static_cast<DWORD>(end);
}

// Where the RIFF chunk ends, never beyond the file; what follows it is no
// part of it (a tag) and is kept.
DWORD CWavFile::riff_end(const MMCKINFO& riff) {
  // Added in 64 bits because the size can be any 32-bit value: 8 + 0xFFFFFFFF would wrap to 7 in a
  // DWORD and put the end before the start.
  const unsigned long long end = static_cast<unsigned long long>(riff.dwDataOffset) + riff.cksize;
  return static_cast<DWORD>(std::min<unsigned long long>(end, file_size()));
}

// Where a chunk can be appended to the RIFF body: behind the last whole
// chunk. A last chunk cut by the end of the file (a recording that stopped)
// first gets the size of what it holds, and its pad byte, so that the new
// chunk does not land inside it.
DWORD CWavFile::append_position(const MMCKINFO& riff) {
  const DWORD end = riff_end(riff);
  // The body begins with the four-byte form type, so with a data offset of 8 the first chunk
  // header stands at 12. The other walks over the body start the same way.
  unsigned long long pos = static_cast<unsigned long long>(riff.dwDataOffset) + 4;
  while (pos + kChunkHeaderSize <= end) {
    BYTE header[8];
    seek_or_raise(static_cast<LONG>(pos), SEEK_SET, SNX_ERR_READ_FILE, "by mmioSeek() chunk walk");
    if (mmioRead(m_hmmio, reinterpret_cast<HPSTR>(header), 8) != 8) break;
    DWORD size = GetDword(header + 4);
    const unsigned long long data = pos + kChunkHeaderSize;
    // With the body ending at 101 and a last chunk at 80 that claims 500 bytes, the data starts at
    // 88, the size becomes 13 and is written at 84. The padded end is then 102, so a zero byte
    // goes to 101 and 102 is returned.
    if (data + size > end) {
      size = static_cast<DWORD>(end - data);
      seek_or_raise(static_cast<LONG>(pos + 4), SEEK_SET, SNX_ERR, "by mmioSeek() chunk size");
      write_or_raise(&size, 4, SNX_ERR_WRITE_FILE, "by mmioWrite() chunk size");
      note_repair("chunk cut by the end of the file given its real size");
    }
    pos = data + Padded(size);
    if (pos > end) {
      const BYTE pad = 0;
      seek_or_raise(static_cast<LONG>(end), SEEK_SET, SNX_ERR, "by mmioSeek() pad byte");
      write_or_raise(&pad, 1, SNX_ERR_WRITE_FILE, "by mmioWrite() pad byte");
    }
  }
  // Fewer than eight bytes left over cannot hold a chunk header. The walk stops before them, and
  // the new chunk takes their place.
  return static_cast<DWORD>(pos);
}

// Returns false rather than raising when the form does not match, which lets open_file try one
// form after the other. It starts from offset 0 each time and leaves the file position wherever
// the chunk walk ended, so callers have to seek before they read.
bool CWavFile::read_riff_header(FOURCC form, MMCKINFO* pRiff_p) {
  if (mmioSeek(m_hmmio, 0, SEEK_SET) != 0) SNX_LOG_ERROR(0, "by mmioSeek() SEEK_SET 0");
  BYTE header[12];
  if (mmioRead(m_hmmio, reinterpret_cast<HPSTR>(header), 12) != 12) return false;
  if (GetDword(header) != kRiff || GetDword(header + 8) != form) return false;
  *pRiff_p = MMCKINFO{};
  pRiff_p->ckid = kRiff;
  pRiff_p->fccType = form;
  pRiff_p->dwDataOffset = kChunkHeaderSize;
  // The RIFF chunk holds what its chunks hold, within the file: a size field
  // beyond the file (a recording that was cut off), below its chunks (a
  // writer that died before fixing it) or 0 (a stream) is not taken as it
  // stands.
  const DWORD declared = GetDword(header + 4);
  const DWORD size = file_size();
  // Can lie past the end of the file or, with a size field of 0, at 8, before the first chunk.
  // Both are settled by chunks_end, which receives it limited to the file size.
  const unsigned long long declared_end = kChunkHeaderSize + static_cast<unsigned long long>(declared);
  if (declared_end > size) note_repair("RIFF size beyond the end of the file");
  DWORD content_end = 0;
  const DWORD end = chunks_end(std::min<unsigned long long>(declared_end, size), size, &content_end);
  // content_end leaves out the pad byte, so a writer that did not count the last pad byte in the
  // RIFF size is not reported as a repair.
  if (content_end > declared_end) note_repair("RIFF size smaller than its chunks");
  // Twelve bytes were read and chunks_end answers at least 12 for such a file, so this cannot go
  // below 4. A file of 1000 bytes with a size field of 0 and valid chunks to its end gets 992. All
  // later walks use this value, not the one in the file.
  pRiff_p->cksize = end - kChunkHeaderSize;
  return true;
}

// Where the chunks of the RIFF body end, pad bytes included; the end of the
// last chunk's own bytes goes to `pdwContentEnd_p`. Up to `declared_end`
// every chunk belongs to the body, and a chunk that begins there may run on
// to the end of the file. Behind it only what is plainly a chunk belongs to
// it too: a four-character id, a body within the file, no tag that writers
// append behind the RIFF chunk ("TAG", "ID3").
DWORD CWavFile::chunks_end(unsigned long long declared_end, DWORD dwFileSize_p, DWORD* pdwContentEnd_p) {
  const auto plausible = [](const BYTE* id) {
    if (std::memcmp(id, "TAG", 3) == 0 || std::memcmp(id, "ID3", 3) == 0) return false;
    return std::all_of(id, id + 4, [](BYTE c) { return c >= 0x20 && c < 0x7F; });
  };
  // Starts at the declared end and only grows from there, so the body is extended to chunks found
  // behind it but not shortened below what the header says.
  unsigned long long end = std::max<unsigned long long>(declared_end, kChunkHeaderSize + 4);
  unsigned long long pos = kChunkHeaderSize + 4;
  unsigned long long content_end = 0;
  while (pos + kChunkHeaderSize <= dwFileSize_p) {
    BYTE header[8];
    seek_or_raise(static_cast<LONG>(pos), SEEK_SET, SNX_ERR_READ_FILE, "by mmioSeek() chunk walk");
    if (mmioRead(m_hmmio, reinterpret_cast<HPSTR>(header), 8) != 8) break;
    const DWORD chunk_size = GetDword(header + 4);
    const unsigned long long chunk_end = pos + kChunkHeaderSize + chunk_size;
    const bool behind = pos >= declared_end;
    // Take a file of 1000 bytes with the declared end at 500. A chunk at 480 with 100 bytes ends
    // at 588 and is accepted if its id is plausible, because it began inside the body. The next
    // one, at 588, lies behind the declared end, so it needs a plausible id and must also end by
    // 1000. Inside the body an odd id is tolerated as long as its chunk stays there.
    if (!plausible(header) && (behind || chunk_end > declared_end)) break;
    if (behind && chunk_end > dwFileSize_p) break;
    content_end = std::max(content_end, std::min<unsigned long long>(chunk_end, dwFileSize_p));
    // The position is a 64-bit value and advances by at least the eight header bytes, so a size of
    // 0 cannot stall the loop and a size of 0xFFFFFFFF cannot wrap it.
    pos = chunk_end + (chunk_size & 1);
    end = std::max(end, std::min<unsigned long long>(pos, dwFileSize_p));
  }
  *pdwContentEnd_p = static_cast<DWORD>(content_end);
  return static_cast<DWORD>(std::min<unsigned long long>(end, dwFileSize_p));
}

// Reads the header from the file at each call, so the result includes chunks that an earlier call
// appended or moved. It moves the file position; methods that may run between reads of the data
// hold a KeepPosition around it.
void CWavFile::descend_riff(MMCKINFO* pRiff_p, const char* pszMessage_p) {
  if (!m_hmmio) SNX_RAISE(SNX_ERR, "no file open");
  if (!read_riff_header(GetFormTypeId(), pRiff_p)) {
    SNX_LOG_ERROR(MMIOERR_CHUNKNOTFOUND, pszMessage_p);
    SNX_map_mmio_to_snx_error(MMIOERR_CHUNKNOTFOUND, TRUE);
  }
}

// The same file is walked many times, once or more for each method call, and would report the same
// defect each time. A text already in the list is not added again; open_file empties the list.
void CWavFile::note_repair(const std::string& text) {
  if (std::find(m_repairs.begin(), m_repairs.end(), text) == m_repairs.end()) m_repairs.push_back(text);
}

// Finds the first chunk with this id directly in the RIFF body; chunks nested in a LIST are not
// looked at. Callers seek to the returned data offset themselves. Only the search for the data
// chunk allows a cut one, since part of the sound is still of use while part of a format or cue
// chunk is not.
bool CWavFile::find_chunk(const MMCKINFO& riff, FOURCC id, MMCKINFO* pFound_p, bool bMayBeCut_p) {
  const DWORD end = riff_end(riff);
  unsigned long long pos = static_cast<unsigned long long>(riff.dwDataOffset) + 4;
  while (pos + kChunkHeaderSize <= end) {
    BYTE header[8];
    seek_or_raise(static_cast<LONG>(pos), SEEK_SET, SNX_ERR_READ_FILE, "by mmioSeek() chunk walk");
    if (mmioRead(m_hmmio, reinterpret_cast<HPSTR>(header), 8) != 8) return false;
    const DWORD size = GetDword(header + 4);
    const unsigned long long data = pos + kChunkHeaderSize;
    const bool cut = data + size > end;
    if (GetDword(header) == id) {
      if (cut && !bMayBeCut_p) return false;
      *pFound_p = MMCKINFO{};
      pFound_p->ckid = id;
      // With the body ending at 1044 and a data chunk at 36 that claims 5000 bytes, the data
      // starts at 44 and the size returned is 1000. The size field in the file stays as it is.
      pFound_p->cksize = cut ? static_cast<DWORD>(end - data) : size;
      pFound_p->dwDataOffset = static_cast<DWORD>(data);
      if (cut) note_repair("data chunk cut by the end of the file");
      return true;
    }
    // Nothing behind a chunk whose size runs past the RIFF body can be found.
    if (cut) return false;
    pos = data + Padded(size);
  }
  return false;
}

void CWavFile::open_file(LPCSTR lpszFilepath_p, DWORD dwOpenFlags_p) {
  SNX_LOG_ENTRY("CWavFile::open_file(...)");
  SNX_LOG_PARAM("lpszFilepath_p", "%s", lpszFilepath_p ? lpszFilepath_p : "(null)");
  SNX_LOG_PARAM("dwOpenFlags_p", "%x", dwOpenFlags_p);
  // Closes a file still open in this object before its handle is overwritten below.
  cleanup();
  m_repairs.clear();
  // Read through a buffer of its own: small reads of the converters come out
  // of it, and each system read costs a lock check of the file. Reads of the
  // buffer's size or more go straight to the caller (a buffer as large as the
  // reads would copy every byte twice, the data starting off its border).
  MMIOINFO info{};
  info.cchBuffer = kReadBufferSize;
  // Cleared so that the check for a sharing violation below sees an error of this open and not one
  // left by an earlier call.
  SetLastError(0);
  m_hmmio = lpszFilepath_p
                ? mmioOpenA(const_cast<LPSTR>(lpszFilepath_p), &info, dwOpenFlags_p | MMIO_ALLOCBUF)
                : nullptr;
  if (!m_hmmio) {
    UINT error = lpszFilepath_p ? info.wErrorRet : MMIOERR_FILENOTFOUND;
    // The system error takes precedence over the one from mmioOpenA, so that a file locked by
    // someone else is told apart from one that cannot be opened for other reasons.
    if (GetLastError() == ERROR_SHARING_VIOLATION) error = MMIOERR_SHARINGVIOLATION;
    SNX_LOG_ERROR(error, "by mmioOpen() open existing wave file");
    SNX_map_mmio_to_snx_error(error ? error : MMIOERR_CANNOTOPEN, TRUE);
  }
  m_bWriting = false;
  m_bEncrypted = FALSE;
  m_bDecrypt = FALSE;
  if (!read_riff_header(kWave, &m_mmckInfoForm)) {
    if (!read_riff_header(kCbrx, &m_mmckInfoForm)) {
      SNX_LOG_ERROR(MMIOERR_CHUNKNOTFOUND, "by mmioDescend() MMIO_FINDRIFF (no riff wave file)");
      SNX_map_mmio_to_snx_error(MMIOERR_CHUNKNOTFOUND, TRUE);
    }
    // Set before init_header_data, whose chunk searches go through descend_riff and look for the
    // form type this flag selects.
    m_bEncrypted = TRUE;
    if (!ReadEncryptionValueFromEnvironment(&m_byEncryptionValue)) {
      SNX_RAISE(SNX_ERR_ACCESS_DENIED, "ERROR file access denied - file is encrypted");
    }
    m_bDecrypt = TRUE;
  }
  init_header_data();
}

// The order of calls matters. get_sizeof_format leaves the file at the body of the fmt chunk, and
// read_format reads from there without a seek of its own. The data chunk is located first, so its
// offset is known for the last seek.
void CWavFile::init_header_data() {
  initbegin_and_sizeof_data();
  DWORD size = 0;
  get_sizeof_format(&size);
  if (size > kMaxFormatSize) SNX_RAISE(SNX_ERR_INVALID_WAVFMT, "init_header_data: fmt chunk too large");
  // A PCM fmt chunk may have only 16 bytes, while WAVEFORMATEX has 18. The buffer gets at least 18
  // zeroed bytes, so cbSize reads as 0 when the file does not hold it.
  m_pWaveFormat.assign(std::max<DWORD>(size, sizeof(WAVEFORMATEX)), 0);
  if (read_format(reinterpret_cast<WAVEFORMATEX*>(m_pWaveFormat.data()), size) != SNX_OK) {
    SNX_RAISE(SNX_ERR_INVALID_WAVFMT, "init_header_data: fmt chunk not readable");
  }
  const WAVEFORMATEX* format = get_format();
  // The block size divides in ms_to_bytes, and a zero there would end the program.
  if (format->nBlockAlign == 0 || format->nAvgBytesPerSec == 0) {
    SNX_RAISE(SNX_ERR_INVALID_WAVFMT, "FFD_INVALID_FORMAT block alignment or byte rate is 0");
  }
  // Leave the file at the first data byte for the reader.
  seek_or_raise(static_cast<LONG>(m_dwDataOffset), SEEK_SET, SNX_ERR_READ_FILE, "by mmioSeek() data start");
}

void CWavFile::initbegin_and_sizeof_data() {
  MMCKINFO riff{};
  descend_riff(&riff, "by mmioDescend() MMIO_FINDRIFF");
  m_mmckInfoData = MMCKINFO{};
  if (!find_chunk(riff, kData, &m_mmckInfoData, true)) {
    SNX_LOG_ERROR(MMIOERR_CHUNKNOTFOUND, "by mmioDescend() into data chunk");
    SNX_map_mmio_to_snx_error(MMIOERR_CHUNKNOTFOUND, TRUE);
  }
  m_dwDataOffset = m_mmckInfoData.dwDataOffset;
  // For a chunk cut by the end of the file this is what the file holds, not what the size field
  // claims. read_data and read_data_from_to take it as their limit.
  m_dwDataSize = m_mmckInfoData.cksize;
  SNX_LOG_DETAIL("m_dwDataSize", "%u", m_dwDataSize);
  seek_or_raise(static_cast<LONG>(m_dwDataOffset), SEEK_SET, SNX_ERR_READ_FILE, "by mmioSeek() data start");
}

void CWavFile::get_sizeof_data(DWORD* pdwSize_p) {
  initbegin_and_sizeof_data();
  *pdwSize_p = m_dwDataSize;
}

// Besides giving the size, it leaves the file at the first byte of the fmt body for read_format.
// The size stays 0 if an error is raised.
void CWavFile::get_sizeof_format(DWORD* pdwSize_p) {
  *pdwSize_p = 0;
  if (!m_hmmio) SNX_RAISE(SNX_ERR, "get_sizeof_format - file not open");
  MMCKINFO riff{};
  descend_riff(&riff, "by mmioDescend() MMIO_FINDRIFF");
  MMCKINFO fmt{};
  if (!find_chunk(riff, kFmt, &fmt, false)) {
    SNX_LOG_ERROR(MMIOERR_CHUNKNOTFOUND, "by mmioDescend() fmt-chunk not found");
    SNX_map_mmio_to_snx_error(MMIOERR_CHUNKNOTFOUND, TRUE);
  }
  if (fmt.cksize < sizeof(PCMWAVEFORMAT)) {
    SNX_RAISE(SNX_ERR_INVALID_WAVFMT, "FFD_INVALID_FORMAT Size of fmt chunk < sizeof(PCMWAVEFORMAT)");
  }
  seek_or_raise(static_cast<LONG>(fmt.dwDataOffset), SEEK_SET, SNX_ERR_READ_FILE, "by mmioSeek() fmt chunk");
  *pdwSize_p = fmt.cksize;
}

DWORD CWavFile::read_format(WAVEFORMATEX* pwaveFormatEx_p, DWORD dwSizeWavFmt) {
  const LONG read =
      mmioRead(m_hmmio, reinterpret_cast<HPSTR>(pwaveFormatEx_p), static_cast<LONG>(dwSizeWavFmt));
  if (read != static_cast<LONG>(dwSizeWavFmt)) {
    SNX_LOG_ERROR(SNX_ERR_INVALID_WAVFMT, "by mmioRead() fmt- chunk -> FILE_IO_ERROR");
    return SNX_ERR_INVALID_WAVFMT;
  }
  return SNX_OK;
}

DWORD CWavFile::read_data(void* pvBuffer_p, DWORD dwBufferSize_p) {
  // Never past the data chunk: the chunks behind it are no sound.
  const LONG here = mmioSeek(m_hmmio, 0, SEEK_CUR);
  const unsigned long long end = static_cast<unsigned long long>(m_dwDataOffset) + m_dwDataSize;
  const DWORD left = here < 0 || static_cast<unsigned long long>(here) >= end
                         ? 0
                         : static_cast<DWORD>(end - static_cast<unsigned long long>(here));
  // With the data at 44 and a size of 1000 the end is 1044. At position 1000 a request for 4096
  // bytes is cut to 44, and the next call returns 0, which is how callers learn of the end.
  const DWORD wanted = std::min(dwBufferSize_p, left);
  if (wanted == 0) {
    SNX_LOG_INFO("by mmioRead() read data -> end of file");
    return 0;
  }
  const LONG read = mmioRead(m_hmmio, static_cast<HPSTR>(pvBuffer_p), static_cast<LONG>(wanted));
  if (read < 0) SNX_RAISE(SNX_ERR_READ_FILE, "by mmioRead() read data");
  if (read == 0) {
    SNX_LOG_INFO("by mmioRead() read data -> end of file");
    return 0;
  }
  // Only the bytes really read are converted; the rest of the caller's buffer stays untouched.
  if (m_bDecrypt) unscramble(pvBuffer_p, static_cast<DWORD>(read));
  return static_cast<DWORD>(read);
}

// XOR undoes itself, so write_data uses the same method to scramble: 0x41 with the value 0x5A
// gives 0x1B, and 0x1B with 0x5A gives 0x41 again. As one value serves all bytes, a read may start
// at any offset.
void CWavFile::unscramble(void* pvBuffer_p, DWORD dwBytes_p) const {
  BYTE* bytes = static_cast<BYTE*>(pvBuffer_p);
  for (DWORD i = 0; i < dwBytes_p; ++i) bytes[i] ^= m_byEncryptionValue;
}

// Reads the bytes from dwStart up to but not including dwEnd, counted from the start of the data.
// The checks come before the seek, so a refused call leaves the file position alone. After a
// successful one the position stays behind the bytes read, and read_data goes on from there.
DWORD CWavFile::read_data_from_to(void* pvBuffer_p, DWORD dwBufferSize_p, DWORD dwStart, DWORD dwEnd,
                                  DWORD* pdwBytesRead_p) {
  if (pdwBytesRead_p) *pdwBytesRead_p = 0;
  if (!pvBuffer_p) SNX_RAISE(SNX_ERR_INVALID_PARAMETER, "ERROR pvBuffer = NULL");
  if (dwEnd > m_dwDataSize) SNX_RAISE(SNX_ERR_INVALID_PARAMETER, " ERROR ReadData: invalid seek position:");
  if (dwStart > dwEnd) SNX_RAISE(SNX_ERR_INVALID_PARAMETER, "ERROR ReadData: start behind end");
  const DWORD wanted = dwEnd - dwStart;
  if (wanted > dwBufferSize_p) SNX_RAISE(SNX_ERR_BUFFER_TOO_SMALL, "ERROR ReadData: buffer too small");
  const LONG target = static_cast<LONG>(m_dwDataOffset + dwStart);
  seek_or_raise(target, SEEK_SET, SNX_ERR_INVALID_PARAMETER, "ERROR ReadData: invalid seek position");
  const LONG read = wanted ? mmioRead(m_hmmio, static_cast<HPSTR>(pvBuffer_p), static_cast<LONG>(wanted)) : 0;
  if (read < 0) SNX_RAISE(SNX_ERR_READ_FILE, "ERROR mmioRead()");
  if (m_bDecrypt) unscramble(pvBuffer_p, static_cast<DWORD>(read));
  if (pdwBytesRead_p) *pdwBytesRead_p = static_cast<DWORD>(read);
  return static_cast<DWORD>(read);
}

// Bytes per second of the data: for PCM what its rate and block say (the
// byte rate field is not needed to read them and may be wrong), for a coded
// format its byte rate.
double CWavFile::bytes_per_second() const {
  const WAVEFORMATEX* format = get_format();
  if (!format) return 0;
  // For 44100 samples per second and a block of 4 bytes this is 176400.
  if (format->wFormatTag == WAVE_FORMAT_PCM)
    return static_cast<double>(format->nSamplesPerSec) * format->nBlockAlign;
  return format->nAvgBytesPerSec;
}

// The result is cut down to whole blocks so that a read does not begin or end inside a sample. At
// 176400 bytes per second and a block of 4, 3 ms are 529.2 bytes, then 529, then 528. No format,
// or a time of zero or less, gives 0.
DWORD CWavFile::ms_to_bytes(double dMs_p) const {
  const WAVEFORMATEX* format = get_format();
  if (!format || dMs_p <= 0) return 0;
  const float bytes = static_cast<float>(bytes_per_second()) * static_cast<float>(dMs_p) / 1000.0f;
  // Written as a negated comparison so that NaN is caught along with values too large for a DWORD,
  // whose conversion would be undefined. The answer is the largest multiple of the block size:
  // 0xFFFFFFFC for a block of 4.
  if (!(bytes < 4294967296.0f)) return 0xFFFFFFFF - 0xFFFFFFFF % format->nBlockAlign;
  const DWORD whole = static_cast<DWORD>(bytes);
  return whole - whole % format->nBlockAlign;
}

double CWavFile::bytes_to_ms(DWORD dwBytes_p) const {
  const double rate = bytes_per_second();
  if (rate <= 0) return 0;
  return static_cast<float>(dwBytes_p) * 1000.0f / static_cast<float>(rate);
}

// The range is converted to bytes and must lie within the data, otherwise read_data_from_to
// raises. The time reported comes from the bytes read and is truncated: 0 to 3 ms at 176400 bytes
// per second reads 528 bytes, which are 2.99 ms and are reported as 2.
void CWavFile::read_data_ms(void* pvBuffer_p, DWORD dwBufferSize_p, DWORD dwStartMs, DWORD dwEndMs,
                            DWORD* pdwMsRead_p) {
  DWORD read = 0;
  read_data_from_to(pvBuffer_p, dwBufferSize_p, ms_to_bytes(dwStartMs), ms_to_bytes(dwEndMs), &read);
  if (pdwMsRead_p) *pdwMsRead_p = static_cast<DWORD>(bytes_to_ms(read));
}

DWORD CWavFile::read_cue_chunk(BYTE* pbyCuePoint_p) {
  const KeepPosition keep(m_hmmio);
  if (!pbyCuePoint_p) return SNX_ERR_INVALID_POINTER;
  // The caller's buffer must hold 24 bytes. They are cleared first, so a missing or short cue
  // chunk leaves zeros and no old contents.
  std::memset(pbyCuePoint_p, 0, kCuePointSize);
  MMCKINFO riff{};
  const DWORD result = SNX_CATCH("read_cue_chunk", SNX_ERR, [&] {
    descend_riff(&riff, "by mmioDescend() MMIO_FINDRIFF");
    return SNX_OK;
  });
  if (result != SNX_OK) return result;
  MMCKINFO cue{};
  const DWORD found = SNX_CATCH("read_cue_chunk", SNX_ERR, [&] {
    return find_chunk(riff, kCue, &cue, false) ? SNX_OK : SNX_ERR_NOT_PRESENT;
  });
  if (found == SNX_OK)
    seek_or_raise(static_cast<LONG>(cue.dwDataOffset), SEEK_SET, SNX_ERR_READ_FILE, "by mmioSeek() cue");
  if (found != SNX_OK) {
    SNX_LOG_ERROR(SNX_ERR_NOT_PRESENT, "by Descend into Cue chunk");
    return SNX_ERR_NOT_PRESENT;
  }
  if (cue.cksize > kMaxCueBody) {
    SNX_LOG_ERROR(cue.cksize, "Buffer size too small");
    return SNX_ERR_BUFFER_TOO_SMALL;
  }
  BYTE body[kMaxCueBody] = {};
  if (mmioRead(m_hmmio, reinterpret_cast<HPSTR>(body), static_cast<LONG>(cue.cksize)) !=
      static_cast<LONG>(cue.cksize)) {
    SNX_LOG_ERROR(SNX_ERR_READ_FILE, "by mmioRead(...) cue chunk info");
    return SNX_ERR_READ_FILE;
  }
  // The first four bytes of the body are the number of points and are not passed on. A full body
  // of 28 bytes yields 24; one of 4 bytes or fewer leaves the point zeroed.
  if (cue.cksize > 4) std::memcpy(pbyCuePoint_p, body + 4, std::min<DWORD>(cue.cksize - 4, kCuePointSize));
  return SNX_OK;
}

// The first LIST/INFO chunk and its subchunks, walked chunk by chunk inside
// the RIFF body; sizes that run past their chunk end the walk. A LIST is
// taken for what the file holds of it, whatever its size field claims. The
// subchunks of later LIST/INFO chunks whose ids the first does not hold are
// kept apart, to be folded into the first when it has to move.
CWavFile::ListInfo CWavFile::find_list_info(const MMCKINFO& riff) {
  ListInfo list;
  const DWORD end = riff_end(riff);
  unsigned long long pos = static_cast<unsigned long long>(riff.dwDataOffset) + 4;
  while (pos + kChunkHeaderSize <= end) {
    BYTE header[12];
    seek_or_raise(static_cast<LONG>(pos), SEEK_SET, SNX_ERR_READ_FILE, "by mmioSeek() chunk walk");
    // The last chunk of the body may be empty, with only its 8 header bytes left. Asking for 12
    // there would read beyond the body or fail.
    const DWORD want = pos + 12 <= end ? 12 : 8;
    if (mmioRead(m_hmmio, reinterpret_cast<HPSTR>(header), static_cast<LONG>(want)) !=
        static_cast<LONG>(want)) {
      break;
    }
    const FOURCC id = GetDword(header);
    const DWORD size = GetDword(header + 4);
    if (id == kList && want == 12 && size >= 4 && GetDword(header + 8) == kInfo) {
      const DWORD body_end =
          static_cast<DWORD>(std::min<unsigned long long>(pos + kChunkHeaderSize + size, end));
      // Relies on the read above having ended at pos + 12, the first byte behind the type "INFO".
      // The size check of at least 4 keeps body_end from lying before that point.
      std::vector<Subchunk> subchunks = read_info_subchunks(static_cast<DWORD>(pos) + 12, body_end);
      if (!list.present) {
        list.present = true;
        list.header_offset = static_cast<DWORD>(pos);
        // Counts the type word and the subchunks but not the header, just as the size field of the
        // LIST does. write_list_info derives the room available in the file from it.
        list.body_size = body_end - static_cast<DWORD>(pos) - kChunkHeaderSize;
        list.subchunks = std::move(subchunks);
      } else {
        list.later_offsets.push_back(static_cast<DWORD>(pos));
        for (Subchunk& sub : subchunks) {
          // When an id occurs in more than one LIST, the earliest one wins.
          if (!holds_subchunk(list.subchunks, sub.id) && !holds_subchunk(list.later_subchunks, sub.id))
            list.later_subchunks.push_back(std::move(sub));
        }
      }
    }
    pos += kChunkHeaderSize + static_cast<unsigned long long>(Padded(size));
  }
  return list;
}

// A whole LIST chunk of type "INFO" holding `subchunks`.
std::vector<BYTE> CWavFile::list_chunk(const std::vector<Subchunk>& subchunks) {
  // The size field is written as 0 and filled in once the subchunks are in place. One subchunk
  // with 5 bytes gives 12 + 8 + 5 + 1 = 26 bytes and a size field of 18. The subchunk's own size
  // stays 5. As odd bodies are padded, the total is even and the LIST needs no pad byte of its
  // own.
  std::vector<BYTE> chunk;
  AppendDword(chunk, kList);
  AppendDword(chunk, 0);
  AppendDword(chunk, kInfo);
  for (const Subchunk& sub : subchunks) {
    AppendDword(chunk, sub.id);
    AppendDword(chunk, static_cast<DWORD>(sub.body.size()));
    chunk.insert(chunk.end(), sub.body.begin(), sub.body.end());
    if (sub.body.size() & 1) chunk.push_back(0);
  }
  const DWORD body_size = static_cast<DWORD>(chunk.size() - kChunkHeaderSize);
  std::memcpy(chunk.data() + 4, &body_size, 4);
  return chunk;
}

bool CWavFile::holds_subchunk(const std::vector<Subchunk>& subchunks, FOURCC id) {
  return std::any_of(subchunks.begin(), subchunks.end(), [id](const Subchunk& sub) { return sub.id == id; });
}

// The subchunks of the INFO body between the two file offsets.
std::vector<CWavFile::Subchunk> CWavFile::read_info_subchunks(DWORD dwStart_p, DWORD dwEnd_p) {
  // Reads from the current file position, which the caller must have set to dwStart_p; the offsets
  // only give the length. dwEnd_p must not be smaller than dwStart_p.
  std::vector<BYTE> body(dwEnd_p - dwStart_p);
  if (!body.empty() && mmioRead(m_hmmio, reinterpret_cast<HPSTR>(body.data()),
                                static_cast<LONG>(body.size())) != static_cast<LONG>(body.size())) {
    SNX_RAISE(SNX_ERR_READ_FILE, "by mmioRead(...) LIST chunk info");
  }
  std::vector<Subchunk> subchunks;
  size_t p = 0;
  while (p + kChunkHeaderSize <= body.size()) {
    const FOURCC sub_id = GetDword(body.data() + p);
    const DWORD sub_size = GetDword(body.data() + p + 4);
    // Compared by subtraction, which cannot go negative because the loop condition guarantees room
    // for a header. This also stops a size near 0xFFFFFFFF before Padded could wrap it. The
    // subchunks read so far are kept.
    if (sub_size > body.size() - p - kChunkHeaderSize) {
      note_repair("INFO subchunk cut by the end of its LIST");
      break;
    }
    const BYTE* sub_body = body.data() + p + kChunkHeaderSize;
    subchunks.push_back({sub_id, std::vector<BYTE>(sub_body, sub_body + sub_size)});
    p += kChunkHeaderSize + Padded(sub_size);
  }
  return subchunks;
}

// Makes room behind the RIFF chunk: what follows it (a tag) moves from
// `dwFrom_p` to `dwTo_p`, copied from its end backwards so that every byte is
// in one of its places at any time.
void CWavFile::move_trailing_bytes(DWORD dwFrom_p, DWORD dwTo_p) {
  const DWORD size = file_size();
  // Nothing is done when the bytes would move towards the start or when nothing follows, so
  // callers need not tell growth from shrinkage.
  if (dwTo_p <= dwFrom_p || dwFrom_p >= size) return;
  // File positions are signed 32-bit values here, so a file that grows beyond 0x7FFFFFFF could not
  // be addressed. Checked before the first byte is moved.
  if (static_cast<unsigned long long>(size) + (dwTo_p - dwFrom_p) > 0x7FFFFFFF)
    SNX_RAISE(SNX_ERR_WRITE_FILE, "file too large to grow");
  std::vector<BYTE> block(kReadBufferSize);
  // For 50000 trailing bytes the first round takes the last 32768, starting 17232 bytes behind
  // dwFrom_p, and the second takes the 17232 before them. Each block is read completely before it
  // is written, so the move may be shorter than a block.
  for (DWORD left = size - dwFrom_p; left > 0;) {
    const DWORD n = std::min<DWORD>(left, static_cast<DWORD>(block.size()));
    const DWORD at = dwFrom_p + left - n;
    seek_or_raise(static_cast<LONG>(at), SEEK_SET, SNX_ERR_READ_FILE, "by mmioSeek() trailing bytes");
    if (mmioRead(m_hmmio, reinterpret_cast<HPSTR>(block.data()), static_cast<LONG>(n)) !=
        static_cast<LONG>(n))
      SNX_RAISE(SNX_ERR_READ_FILE, "by mmioRead() trailing bytes");
    seek_or_raise(static_cast<LONG>(at + (dwTo_p - dwFrom_p)), SEEK_SET, SNX_ERR,
                  "by mmioSeek() trailing bytes");
    write_or_raise(block.data(), n, SNX_ERR_WRITE_FILE, "by mmioWrite() trailing bytes");
    left -= n;
  }
}

// Writes the new RIFF size: the chunk ends at `dwEnd_p`.
void CWavFile::write_riff_size(const MMCKINFO& riff, DWORD dwEnd_p) {
  // The size counts from behind the size field: with the data offset at 8 and an end at 1044, 1036
  // is written at offset 4.
  const DWORD riff_size = dwEnd_p - riff.dwDataOffset;
  seek_or_raise(static_cast<LONG>(riff.dwDataOffset - 4), SEEK_SET, SNX_ERR, "by mmioSeek() RIFF size");
  write_or_raise(&riff_size, 4, SNX_ERR, "by mmioAscend() out of RIFF chunk");
}

// Appends a whole chunk to the RIFF body, behind its last chunk and before
// whatever follows the RIFF chunk; answers where it went.
DWORD CWavFile::append_chunk(const MMCKINFO& riff, const std::vector<BYTE>& chunk, const char* pszMessage_p) {
  const DWORD end = riff_end(riff);
  const DWORD write_at = append_position(riff);
  // If the body ends at 1000 and a tag of 128 bytes follows, a chunk of 26 bytes sends the tag to
  // 1026, takes its place at 1000 and makes the RIFF size 1018. The tag has to move before the
  // chunk is written over it, and the size field comes last.
  const DWORD new_end = write_at + static_cast<DWORD>(chunk.size());
  // A pad byte that append_position gave a cut last chunk is no trailing byte.
  move_trailing_bytes(std::max(end, write_at), new_end);
  seek_or_raise(static_cast<LONG>(write_at), SEEK_SET, SNX_ERR, "by mmioSeek(). Seek to End error");
  write_or_raise(chunk.data(), static_cast<DWORD>(chunk.size()), SNX_ERR_WRITE_FILE, pszMessage_p);
  write_riff_size(riff, new_end);
  return write_at;
}

// Writes the LIST/INFO with `subchunks` (the format history last) so that no
// other chunk is touched: in place when the size stays or the LIST is the
// last chunk, in place with a JUNK chunk behind it when it shrinks by room
// enough for one; otherwise the new one, with the subchunks of later
// LIST/INFO chunks folded in, is appended to the RIFF body and only then do
// the old ones become JUNK. Bytes behind the RIFF chunk are kept behind it.
void CWavFile::write_list_info(const MMCKINFO& riff, const ListInfo& old_list,
                               std::vector<Subchunk> subchunks) {
  const DWORD end = riff_end(riff);
  bool relocate = true;
  DWORD old_total = 0;
  bool last = false;
  if (old_list.present) {
    old_total = kChunkHeaderSize + Padded(old_list.body_size);
    // The comparison is not for equality because the pad byte of the last LIST may be missing in
    // the file, which makes the padded total reach one byte past the end.
    last = static_cast<unsigned long long>(old_list.header_offset) + old_total >= end;
  }
  const auto build = [&subchunks] {
    // The format history grows at every conversion; it stays last.
    std::stable_partition(subchunks.begin(), subchunks.end(),
                          [](const Subchunk& sub) { return sub.id != kIsrf; });
    return list_chunk(subchunks);
  };
  std::vector<BYTE> chunk = build();
  const DWORD new_total = static_cast<DWORD>(chunk.size());
  // Say the old LIST takes 100 bytes. A new one of 100 fits exactly, and one of 92 or fewer leaves
  // at least 8 for a JUNK header. One of 96 would leave 4 bytes that the chunk walks would misread
  // as the start of a header, so it moves to the end, unless the LIST is the last chunk and the
  // RIFF can simply end with it.
  if (old_list.present && (new_total == old_total || new_total + kChunkHeaderSize <= old_total || last)) {
    relocate = false;
  }
  // On this path later LIST/INFO chunks stay in the file as they are; only a move folds them in.
  if (!relocate) {
    std::vector<BYTE> filler;
    if (new_total + kChunkHeaderSize <= old_total) {
      // Shrunk: a JUNK chunk takes the room that is left.
      AppendDword(filler, kJunk);
      // A LIST shrinking from 100 to 80 bytes gets a JUNK chunk with a size field of 12, 20 bytes
      // in all. With exactly 8 bytes to spare its body is empty.
      AppendDword(filler, old_total - new_total - kChunkHeaderSize);
      filler.resize(old_total - new_total, 0);
    }
    const DWORD write_at = old_list.header_offset;
    const DWORD written_end = write_at + new_total + static_cast<DWORD>(filler.size());
    // Needed when the last LIST grows over the bytes behind the RIFF chunk. If it became smaller,
    // the call does nothing.
    if (last) move_trailing_bytes(end, written_end);
    seek_or_raise(static_cast<LONG>(write_at), SEEK_SET, SNX_ERR, "by mmioSeek(). Seek to End error");
    write_or_raise(chunk.data(), new_total, SNX_ERR_WRITE_FILE, "by mmioWrite(...) LIST: chunk info");
    write_or_raise(filler.data(), static_cast<DWORD>(filler.size()), SNX_ERR_WRITE_FILE,
                   "by mmioWrite() JUNK");
    // The last LIST may also have shrunk by less than a chunk header: the
    // RIFF then ends with it and the few bytes behind are outside.
    write_riff_size(riff, last ? written_end : std::max(written_end, end));
    return;
  }
  // Works on a copy because old_list is const and the bodies are moved out. A subchunk the caller
  // has just set takes precedence over one with the same id from a later LIST.
  for (Subchunk& sub : std::vector<Subchunk>(old_list.later_subchunks)) {
    if (!holds_subchunk(subchunks, sub.id)) subchunks.push_back(std::move(sub));
  }
  chunk = build();
  append_chunk(riff, chunk, "by mmioWrite(...) LIST: chunk info");
  std::vector<DWORD> old_offsets = old_list.later_offsets;
  // The first LIST goes to the end of this list and is the last to be turned into JUNK. Being
  // ahead of the new one in the file, it is what readers find until then, so an interruption
  // leaves a readable LIST.
  if (old_list.present) old_offsets.push_back(old_list.header_offset);
  for (const DWORD offset : old_offsets) {
    // Only the id changes. The size stays valid, so chunk walks step over the old LIST as before
    // and no other chunk moves.
    const DWORD junk = kJunk;
    seek_or_raise(static_cast<LONG>(offset), SEEK_SET, SNX_ERR, "by mmioSeek() old LIST");
    write_or_raise(&junk, 4, SNX_ERR_WRITE_FILE, "by mmioWrite() JUNK id");
  }
}

// Looks only in the first LIST/INFO and returns a copy of the first match. A missing LIST and a
// missing subchunk both raise SNX_ERR_NOT_PRESENT, which the history methods treat as an empty
// history.
CWavFile::Subchunk CWavFile::find_subchunk(FOURCC id, const char* pszMissing_p) {
  const KeepPosition keep(m_hmmio);
  MMCKINFO riff{};
  descend_riff(&riff, "by mmioDescend() MMIO_FINDRIFF");
  ListInfo list = find_list_info(riff);
  if (!list.present) SNX_RAISE(SNX_ERR_NOT_PRESENT, "by Descend into LIST chunk");
  const auto it = std::find_if(list.subchunks.begin(), list.subchunks.end(),
                               [id](const Subchunk& sub) { return sub.id == id; });
  if (it == list.subchunks.end()) SNX_RAISE(SNX_ERR_NOT_PRESENT, pszMissing_p);
  return *it;
}

// Rewrites the whole LIST with one subchunk exchanged, or added if the id is new; the others keep
// their contents. The list as read goes along unchanged, because write_list_info decides from its
// old size and offsets where the new one fits.
void CWavFile::replace_subchunk(FOURCC id, const BYTE* pbyData_p, DWORD dwSize_p, const char* pszWhat_p) {
  const KeepPosition keep(m_hmmio);
  if (!m_hmmio) SNX_RAISE(SNX_ERR, "no file open");
  MMCKINFO riff{};
  descend_riff(&riff, "by mmioDescend() MMIO_FINDRIFF");
  const ListInfo old_list = find_list_info(riff);
  std::vector<Subchunk> subchunks = old_list.subchunks;
  const auto it =
      std::find_if(subchunks.begin(), subchunks.end(), [id](const Subchunk& sub) { return sub.id == id; });
  std::vector<BYTE> body(pbyData_p, pbyData_p + dwSize_p);
  if (it != subchunks.end()) {
    it->body = std::move(body);
  } else {
    subchunks.push_back({id, std::move(body)});
  }
  SNX_LOG_INFO(pszWhat_p);
  write_list_info(riff, old_list, std::move(subchunks));
}

void CWavFile::read_listinfo_subchunk(LPCSTR lpszId_p, BYTE* pbyBuffer_p, DWORD dwBufferSize_p,
                                      DWORD* pdwSize_p) {
  SNX_LOG_ENTRY("CWavFile::read_listinfo_subchunk(...)");
  SNX_LOG_PARAM("lpszId_p", "%s", lpszId_p ? lpszId_p : "(null)");
  // Cleared first, so the caller sees 0 after any failure, including a buffer that is too small.
  if (pdwSize_p) *pdwSize_p = 0;
  const Subchunk sub = find_subchunk(IdFromText(lpszId_p), "by Descend into I... chunk");
  if (sub.body.size() > dwBufferSize_p) SNX_RAISE(SNX_ERR_BUFFER_TOO_SMALL, "Buffer size too small");
  if (!sub.body.empty()) std::memcpy(pbyBuffer_p, sub.body.data(), sub.body.size());
  if (pdwSize_p) *pdwSize_p = static_cast<DWORD>(sub.body.size());
}

void CWavFile::write_listinfo_subchunk(LPCSTR lpszId_p, const BYTE* pbyData_p, DWORD dwSize_p) {
  SNX_LOG_ENTRY("CWavFile::write_listinfo_subchunk(...)");
  SNX_LOG_PARAM("lpszId_p", "%s", lpszId_p ? lpszId_p : "(null)");
  SNX_LOG_PARAM("dwSize_p", "%u", dwSize_p);
  replace_subchunk(IdFromText(lpszId_p), pbyData_p, dwSize_p, "by mmioCreateChunk() I... chunk");
}

// Adds only a warning for a missing comment; the error itself goes on to the caller unchanged.
void CWavFile::read_icmt_chunk(LPSTR lpszIcmtChunkInfo_p, DWORD dwBufferSize_p, DWORD* pdwSize_p) {
  try {
    read_listinfo_subchunk("ICMT", reinterpret_cast<BYTE*>(lpszIcmtChunkInfo_p), dwBufferSize_p, pdwSize_p);
  } catch (const snx::SnxError& e) {
    if (e.code == SNX_ERR_NOT_PRESENT)
      SNX_LOG_WARNING("Warning by Descend into ICMT chunk: Chunk not existing");
    throw;
  }
}

void CWavFile::write_icmt_chunk(const BYTE* lpszIcmtChunkInfo_p, DWORD dwSize_p) {
  if (!lpszIcmtChunkInfo_p)
    SNX_RAISE(SNX_ERR_INVALID_CHUNKINFO, "SNX_ERR_INVALID_CHUNKINFO, chunk info is NULL");
  replace_subchunk(kIcmt, lpszIcmtChunkInfo_p, dwSize_p, "by mmioCreateChunk() ICMT chunk");
}

// The bytes are copied as stored, and no terminating zero is added. Text written by
// write_source_chunk brings its own.
void CWavFile::read_source_chunk(LPSTR lpszSourceChunkInfo_p, DWORD dwBufferSize_p) {
  const Subchunk sub = find_subchunk(kIsrc, "by Descend into SOURCE chunk");
  if (sub.body.size() > dwBufferSize_p) SNX_RAISE(SNX_ERR_BUFFER_TOO_SMALL, "Buffer size too small");
  if (!sub.body.empty()) std::memcpy(lpszSourceChunkInfo_p, sub.body.data(), sub.body.size());
}

void CWavFile::write_source_chunk(LPCSTR lpszSourceChunkInfo_p) {
  if (!lpszSourceChunkInfo_p)
    SNX_RAISE(SNX_ERR_INVALID_CHUNKINFO, "SNX_ERR_INVALID_CHUNKINFO, chunk info is NULL");
  // The terminating zero is stored too, so "abc" takes 4 bytes.
  const DWORD size = static_cast<DWORD>(std::strlen(lpszSourceChunkInfo_p) + 1);
  replace_subchunk(kIsrc, reinterpret_cast<const BYTE*>(lpszSourceChunkInfo_p), size,
                   "by mmioCreateChunk() ISRC chunk");
}

// Reports failures through its return value instead of raising, with the size left at 0. It
// answers for the first LIST chunk, whatever its type, and treats one that runs past the RIFF body
// as not present.
DWORD CWavFile::get_sizeof_list(DWORD* pdwSize_p) {
  const KeepPosition keep(m_hmmio);
  *pdwSize_p = 0;
  return SNX_CATCH("get_sizeof_list", SNX_ERR, [&] {
    MMCKINFO riff{};
    descend_riff(&riff, "by mmioDescend() MMIO_FINDRIFF");
    MMCKINFO list{};
    if (!find_chunk(riff, kList, &list, false)) return SNX_ERR_NOT_PRESENT;
    *pdwSize_p = list.cksize;
    return SNX_OK;
  });
}

void CWavFile::read_list_chunk(BYTE* lpszListChunkInfo_p, DWORD dwBufferSize_p, DWORD* pdwSize_p) {
  const KeepPosition keep(m_hmmio);
  MMCKINFO riff{};
  descend_riff(&riff, "by mmioDescend() MMIO_FINDRIFF");
  const ListInfo list = find_list_info(riff);
  if (!list.present) SNX_RAISE(SNX_ERR_NOT_PRESENT, "by Descend into LIST chunk");
  // The body is rebuilt from the subchunks instead of being copied from the file, so a torn
  // subchunk at the end is left out and pad bytes are in place. It starts with "INFO" and is
  // therefore at least 4 bytes long.
  const std::vector<BYTE> chunk = list_chunk(list.subchunks);
  const std::vector<BYTE> body(chunk.begin() + kChunkHeaderSize, chunk.end());
  if (body.size() > dwBufferSize_p) SNX_RAISE(SNX_ERR_BUFFER_TOO_SMALL, "Buffer size too small");
  std::memcpy(lpszListChunkInfo_p, body.data(), body.size());
  if (pdwSize_p) *pdwSize_p = static_cast<DWORD>(body.size());
}

void CWavFile::write_list_chunk(const BYTE* pbyBody_p, DWORD dwSize_p) {
  if (!pbyBody_p) SNX_RAISE(SNX_ERR_INVALID_CHUNKINFO, "SNX_ERR_INVALID_CHUNKINFO, chunk info is NULL");
  // The body as a LIST holds it: the type "INFO", then subchunks.
  std::vector<Subchunk> subchunks;
  // The type word is optional: with it the subchunks start at 4, without it at 0.
  size_t p = dwSize_p >= 4 && GetDword(pbyBody_p) == kInfo ? 4 : 0;
  while (p + kChunkHeaderSize <= dwSize_p) {
    const DWORD sub_size = GetDword(pbyBody_p + p + 4);
    // A subchunk longer than the rest of the input ends the parsing. Those before it are still
    // written and replace all subchunks of the first LIST.
    if (sub_size > dwSize_p - p - kChunkHeaderSize) break;
    const BYTE* sub_body = pbyBody_p + p + kChunkHeaderSize;
    subchunks.push_back({GetDword(pbyBody_p + p), std::vector<BYTE>(sub_body, sub_body + sub_size)});
    p += kChunkHeaderSize + Padded(sub_size);
  }
  const KeepPosition keep(m_hmmio);
  MMCKINFO riff{};
  descend_riff(&riff, "by mmioDescend() MMIO_FINDRIFF");
  write_list_info(riff, find_list_info(riff), std::move(subchunks));
}

// Fills m_pbyFormatHistory with the entries alone, without the header. It is cleared at the start,
// so it is empty after every return other than SNX_OK.
DWORD CWavFile::read_source_format_history() {
  m_pbyFormatHistory.clear();
  try {
    const Subchunk sub = find_subchunk(kIsrf, "Cannot Descend into ISRF chunk -> return error");
    if (sub.body.size() < kMinHistorySize) {
      SNX_LOG_ERROR(SNX_ERR_NOT_PRESENT, "ISRF chunk too short -> return error");
      return SNX_ERR_NOT_PRESENT;
    }
    if (std::memcmp(sub.body.data(), SNX_ISRF_KEY, kIsrfKeyLength) != 0) {
      SNX_LOG_WARNING("ISRF chunk is no valid SNXAPI source format chunk");
      return SNX_ERR_NOT_PRESENT;
    }
    // The division drops an incomplete entry at the end. The length check above ensures that the
    // subtraction does not wrap and that at least one entry results.
    const DWORD entries = (static_cast<DWORD>(sub.body.size()) - SNX_ISRF_HEADER_SIZE) / SNX_ISRF_ENTRY_SIZE;
    m_pbyFormatHistory.assign(sub.body.begin() + SNX_ISRF_HEADER_SIZE,
                              sub.body.begin() + SNX_ISRF_HEADER_SIZE + entries * SNX_ISRF_ENTRY_SIZE);
    return SNX_OK;
  } catch (const snx::SnxError&) {
    return SNX_ERR_NOT_PRESENT;
  }
}

void CWavFile::update_source_format_history(const WAVEFORMATEX* pSourceFormat_p) {
  if (!pSourceFormat_p) return;
  std::vector<BYTE> body;
  try {
    const Subchunk sub = find_subchunk(kIsrf, "Cannot Descend into ISRF chunk");
    body = sub.body;
  } catch (const snx::SnxError&) {
  }
  if (body.size() < kMinHistorySize || std::memcmp(body.data(), SNX_ISRF_KEY, kIsrfKeyLength) != 0) {
    if (!body.empty()) SNX_LOG_INFO("ISRF chunk is too small -> Write new contents");
    // The key is stored without its terminating zero, and the resize then adds the two zero bytes
    // that complete the header.
    body.assign(SNX_ISRF_KEY, SNX_ISRF_KEY + kIsrfKeyLength);
    body.resize(SNX_ISRF_HEADER_SIZE, 0);
  } else {
    // Whole entries only; a torn tail is dropped.
    body.resize(SNX_ISRF_HEADER_SIZE +
                (body.size() - SNX_ISRF_HEADER_SIZE) / SNX_ISRF_ENTRY_SIZE * SNX_ISRF_ENTRY_SIZE);
  }
  const BYTE* entry = reinterpret_cast<const BYTE*>(pSourceFormat_p);
  // New entries go to the end, so the history runs from the oldest to the latest format. The
  // source must provide SNX_ISRF_ENTRY_SIZE readable bytes.
  body.insert(body.end(), entry, entry + SNX_ISRF_ENTRY_SIZE);
  replace_subchunk(kIsrf, body.data(), static_cast<DWORD>(body.size()), "update_source_format_history");
}

// Overwrites the first four bytes of an existing fact chunk and changes no size. The chunk must
// already be reachable by a walk, which is why closing_work first completes the data and RIFF
// sizes. The file position is not restored.
DWORD CWavFile::update_fact_chunk(DWORD dwSampleLength_p) {
  return SNX_CATCH("update_fact_chunk", SNX_ERR, [&] {
    MMCKINFO riff{};
    descend_riff(&riff, "by mmioDescend() MMIO_FINDRIFF");
    MMCKINFO fact{};
    if (!find_chunk(riff, kFact, &fact, false) || fact.cksize < 4) {
      SNX_LOG_ERROR(SNX_ERR, "by BRXWAVE_descend_into_wanted_chunk() fact chunk -> SNX_ERR");
      return SNX_ERR;
    }
    if (mmioSeek(m_hmmio, static_cast<LONG>(fact.dwDataOffset), SEEK_SET) !=
            static_cast<LONG>(fact.dwDataOffset) ||
        mmioWrite(m_hmmio, reinterpret_cast<const char*>(&dwSampleLength_p), 4) != 4) {
      SNX_LOG_ERROR(SNX_ERR, "by mmioWrite(...) dwSampleLength into fact chunk -> SNX_ERR");
      return SNX_ERR;
    }
    return SNX_OK;
  });
}

void CWavFile::create_new_wave_file(LPCSTR lpszFilepath_p, DWORD dwOpenFlags_p,
                                    const WAVEFORMATEX* pWaveFormat_p) {
  create_new_wave_file(lpszFilepath_p, dwOpenFlags_p, pWaveFormat_p, FALSE);
}

void CWavFile::create_new_wave_file(LPCSTR lpszFilepath_p, DWORD dwOpenFlags_p,
                                    const WAVEFORMATEX* pWaveFormat_p, BOOL bEncrypted_p) {
  SNX_LOG_ENTRY("CWavFile::create_new_wave_file(...)");
  SNX_LOG_PARAM("lpszFilepath_p", "%s", lpszFilepath_p ? lpszFilepath_p : "(null)");
  SNX_LOG_PARAM("dwOpenFlags_p", "%x", dwOpenFlags_p);
  if (!pWaveFormat_p) SNX_RAISE(SNX_ERR_INVALID_WAVFMT, "wave format is NULL");
  cleanup();
  m_bEncrypted = FALSE;
  m_bDecrypt = FALSE;
  if (bEncrypted_p) {
    // Done before the file is opened, so a refused request neither creates nor truncates one.
    if (!ReadEncryptionValueFromEnvironment(&m_byEncryptionValue)) {
      SNX_RAISE(SNX_ERR_INVALID_PARAMETER,
                "ERROR: Encryption not enabled - invalid parameter CREATE_ENCRYPTED");
    }
    m_bEncrypted = TRUE;
    m_bDecrypt = TRUE;
  }
  // Kept for closing_work, which derives the sample count from it after the caller's structure may
  // be gone.
  std::memcpy(&m_pcmWaveFormat, pWaveFormat_p, sizeof m_pcmWaveFormat);
  MMIOINFO info{};
  m_hmmio = mmioOpenA(const_cast<LPSTR>(lpszFilepath_p), &info, dwOpenFlags_p);
  if (!m_hmmio) {
    const UINT error = info.wErrorRet ? info.wErrorRet : MMIOERR_CANNOTOPEN;
    SNX_LOG_ERROR(error, "by mmioOpen() create new wave file");
    SNX_map_mmio_to_snx_error(error, TRUE);
  }
  m_bWriting = true;
  m_mmckInfoRiff = MMCKINFO{};
  // Depends on m_bEncrypted having been set above.
  m_mmckInfoRiff.fccType = GetFormTypeId();
  if (const MMRESULT r = mmioCreateChunk(m_hmmio, &m_mmckInfoRiff, MMIO_CREATERIFF); r != MMSYSERR_NOERROR) {
    SNX_LOG_ERROR(r, "by mmioCreateChunk() MMIO_CREATERIFF");
    SNX_map_mmio_to_snx_error(r, TRUE);
  }
  // The structure must be a full WAVEFORMATEX, for PCM too. Except for the two formats below,
  // cbSize further bytes must follow it in memory, since they are copied along.
  const DWORD extra = pWaveFormat_p->cbSize;
  MMCKINFO fmt{};
  fmt.ckid = kFmt;
  fmt.cksize = static_cast<DWORD>(sizeof(WAVEFORMATEX)) + extra;
  if (const MMRESULT r = mmioCreateChunk(m_hmmio, &fmt, 0); r != MMSYSERR_NOERROR) {
    SNX_LOG_ERROR(r, "by mmioCreateChunk() fmt chunk");
    SNX_map_mmio_to_snx_error(r, TRUE);
  }
  std::vector<BYTE> format(sizeof(WAVEFORMATEX) + extra, 0);
  // For these two formats the extra bytes are written as zeros and not read from the caller, while
  // cbSize keeps its value and the chunk its full length.
  const bool zero_extra = pWaveFormat_p->wFormatTag == WAVE_FORMAT_BRX_CELP ||
                          pWaveFormat_p->wFormatTag == WAVE_FORMAT_BRX_LPC_BB;
  std::memcpy(format.data(), pWaveFormat_p, zero_extra ? sizeof(WAVEFORMATEX) : format.size());
  write_or_raise(format.data(), static_cast<DWORD>(format.size()), SNX_ERR,
                 "by mmioWrite() waveFormatEx -> SNX_ERR");
  if (const MMRESULT r = mmioAscend(m_hmmio, &fmt, 0); r != MMSYSERR_NOERROR) {
    SNX_LOG_ERROR(r, "mmioAscend() out of fmt chunk");
    SNX_map_mmio_to_snx_error(r, TRUE);
  }
  MMCKINFO fact{};
  fact.ckid = kFact;
  fact.cksize = 4;
  if (const MMRESULT r = mmioCreateChunk(m_hmmio, &fact, 0); r != MMSYSERR_NOERROR) {
    SNX_LOG_ERROR(r, "by mmioCreateChunk() fact chunk");
    SNX_map_mmio_to_snx_error(r, TRUE);
  }
  // A placeholder that closing_work replaces through update_fact_chunk once the amount of data is
  // known.
  const DWORD samples = 0;
  write_or_raise(&samples, 4, SNX_ERR, "by mmioWrite() dwSampleLength -> SNX_ERR");
  if (const MMRESULT r = mmioAscend(m_hmmio, &fact, 0); r != MMSYSERR_NOERROR) {
    SNX_LOG_ERROR(r, "by mmioAscend(...) out of fact chunk");
    SNX_map_mmio_to_snx_error(r, TRUE);
  }
  m_mmckInfoData = MMCKINFO{};
  m_mmckInfoData.ckid = kData;
  // This chunk is left open on purpose: write_data appends to it, and closing_work ascends out of
  // it with the same m_mmckInfoData.
  if (const MMRESULT r = mmioCreateChunk(m_hmmio, &m_mmckInfoData, 0); r != MMSYSERR_NOERROR) {
    SNX_LOG_ERROR(r, "by mmioCreateChunk(...) data chunk");
    SNX_map_mmio_to_snx_error(r, TRUE);
  }
  m_dwWrittenDataSize = 0;
}

void CWavFile::write_data(const void* pBuffer, DWORD dwBufferSize_p) {
  if (!m_bEncrypted) {
    write_or_raise(pBuffer, dwBufferSize_p, SNX_ERR_WRITE_FILE, "by mmioWrite() write data");
  } else {
    // Scrambles a copy, because the caller's buffer is const and must keep its sound.
    std::vector<BYTE> scrambled(static_cast<const BYTE*>(pBuffer),
                                static_cast<const BYTE*>(pBuffer) + dwBufferSize_p);
    unscramble(scrambled.data(), dwBufferSize_p);
    write_or_raise(scrambled.data(), dwBufferSize_p, SNX_ERR_WRITE_FILE, "by mmioWrite() write data");
  }
  m_dwWrittenDataSize += dwBufferSize_p;
}

void CWavFile::write_cue_chunk(const BYTE* pbyCueData_p, DWORD dwSize_p) {
  const KeepPosition keep(m_hmmio);
  if (!pbyCueData_p) SNX_RAISE(SNX_ERR_INVALID_POINTER, "SNX_ERR_INVALID_POINTER, invalid pointer");
  MMCKINFO riff{};
  descend_riff(&riff, "by mmioDescend() MMIO_FINDRIFF");
  // Readers take the first cue chunk: a new one replaces it, in place when it
  // has the same size, else the old one is turned into padding.
  MMCKINFO old_cue{};
  if (find_chunk(riff, kCue, &old_cue, false)) {
    if (old_cue.cksize == dwSize_p) {
      seek_or_raise(static_cast<LONG>(old_cue.dwDataOffset), SEEK_SET, SNX_ERR, "by mmioSeek() cue chunk");
      write_or_raise(pbyCueData_p, dwSize_p, SNX_ERR_WRITE_FILE, "by mmioWrite(...) cue chunk info");
      return;
    }
    const DWORD junk = kJunk;
    seek_or_raise(static_cast<LONG>(old_cue.dwDataOffset - kChunkHeaderSize), SEEK_SET, SNX_ERR,
                  "by mmioSeek() cue chunk");
    // Only the id is overwritten, so the old chunk keeps its length and the RIFF body found above
    // still holds for append_chunk.
    write_or_raise(&junk, 4, SNX_ERR_WRITE_FILE, "by mmioWrite(...) cue chunk info");
  }
  std::vector<BYTE> chunk;
  AppendDword(chunk, kCue);
  AppendDword(chunk, dwSize_p);
  chunk.insert(chunk.end(), pbyCueData_p, pbyCueData_p + dwSize_p);
  // The size field keeps the odd length; the pad byte only puts the next chunk on an even offset.
  if (dwSize_p & 1) chunk.push_back(0);
  append_chunk(riff, chunk, "by mmioWrite(...) cue chunk info");
}

void CWavFile::closing_work(const WAVEFORMATEX* pSourceFormat_p) {
  SNX_LOG_ENTRY("CWavFile::closing_work(...)");
  if (!m_hmmio || !m_bWriting) SNX_RAISE(SNX_ERR, "closing_work - no file being written");
  // The flag makes mmioAscend write the real size into the chunk header. The inner data chunk has
  // to be left before the RIFF chunk around it, since the outer size includes it.
  m_mmckInfoData.dwFlags |= MMIO_DIRTY;
  if (const MMRESULT r = mmioAscend(m_hmmio, &m_mmckInfoData, 0); r != MMSYSERR_NOERROR) {
    SNX_LOG_ERROR(r, "by mmioAscend() out of data chunk");
    SNX_map_mmio_to_snx_error(r, TRUE);
  }
  m_mmckInfoRiff.dwFlags |= MMIO_DIRTY;
  if (const MMRESULT r = mmioAscend(m_hmmio, &m_mmckInfoRiff, 0); r != MMSYSERR_NOERROR) {
    SNX_LOG_ERROR(r, "by mmioAscend() out of RIFF chunk");
    SNX_map_mmio_to_snx_error(r, TRUE);
  }
  m_bWriting = false;
  // Read after the ascend, which puts the final length into cksize.
  const DWORD data_size = m_mmckInfoData.cksize;
  DWORD samples = 0;
  // 1000 bytes count as 500 samples at 16 bits and as 1000 at 8 bits. Other formats go by time:
  // 5000 bytes at 1000 bytes per second and 8000 samples per second are 40000. That product is
  // formed in 64 bits, as 8000 times a million bytes already exceeds a DWORD.
  if (m_pcmWaveFormat.wBitsPerSample == 16) {
    samples = data_size / 2;
  } else if (m_pcmWaveFormat.wBitsPerSample == 8) {
    samples = data_size;
  } else if (m_pcmWaveFormat.nAvgBytesPerSec != 0) {
    samples = static_cast<DWORD>(static_cast<unsigned long long>(m_pcmWaveFormat.nSamplesPerSec) * data_size /
                                 m_pcmWaveFormat.nAvgBytesPerSec);
  }
  if (update_fact_chunk(samples) != SNX_OK) SNX_RAISE(SNX_ERR, "by update_fact_chunk()");
  if (pSourceFormat_p) update_source_format_history(pSourceFormat_p);
  const DWORD closed = close_file();
  if (closed != SNX_OK) SNX_RAISE(closed, "by close_file()");
}

// Without an open file it reports success, so it may be called again. If closing fails the handle
// is kept, and cleanup tries once more, from the destructor at the latest.
DWORD CWavFile::close_file() {
  if (!m_hmmio) return SNX_OK;
  const MMRESULT result = mmioClose(m_hmmio, 0);
  if (result != MMSYSERR_NOERROR) {
    SNX_LOG_ERROR(result, "by mmioClose() ");
    return SNX_map_mmio_to_snx_error(result, FALSE);
  }
  m_hmmio = nullptr;
  return SNX_OK;
}

// Ignores the result of the close, as the destructor has nobody to report it to. It does not
// complete any chunk sizes: a new file dropped here without closing_work keeps the sizes its
// headers were created with.
void CWavFile::cleanup() {
  if (m_hmmio) mmioClose(m_hmmio, 0);
  m_hmmio = nullptr;
  m_bWriting = false;
}
