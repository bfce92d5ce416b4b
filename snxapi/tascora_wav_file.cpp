/*
 * Reads the recorder record out of a WAV file's comment and uses it, with the cue point, to split
 * the sound and to describe it as INI text. Open drops the old state, opens the file through the
 * base class and lets ReadDeviceType fill one of the two records; the splits and HeaderToIni
 * refuse to run until a record is there. ReadLayout turns the cue point into a byte position, from
 * which both splits derive the range they hand to CopyPart. SNX_CATCH turns what the base class
 * raises into an answered code.
 */
#include "snxapi/tascora_wav_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/mmio/win_mmio.h"
#include "platform/system/win_file.h"
#include "snxapi/dictation_ini.h"
#include "snxapi/snx_error.h"

SNX_LOG_UNIT("CTascoraWavFile");

namespace {

constexpr DWORD kCueBlockStart = 16;  // in the 24-byte cue point
constexpr DWORD kCuePointSize = 24;
constexpr DWORD kSplitOpenFlags = MMIO_CREATE | MMIO_READWRITE | MMIO_EXCLUSIVE;
static_assert(kSplitOpenFlags == 0x1012);
constexpr DWORD kCopyBlock = 64 * 1024;

// Low byte first, whatever the byte order or alignment rules of the machine: B8 0B 00 00 gives
// 3000. The casts come before the shifts because a byte of 0x80 or more shifted by 24 does not fit
// a signed int.
DWORD Get32(const BYTE* at) {
  return static_cast<DWORD>(at[0]) | static_cast<DWORD>(at[1]) << 8 | static_cast<DWORD>(at[2]) << 16 |
         static_cast<DWORD>(at[3]) << 24;
}

}  // namespace

CTascoraWavFile::~CTascoraWavFile() = default;

DWORD CTascoraWavFile::Open(LPCSTR lpszFileName_p, DWORD dwOpenFlags_p) {
  SNX_LOG_ENTRY("CTascoraWavFile::Open(...)");
  // Both records go before the file is opened, so a failed open leaves none behind. The methods
  // that use them ask for the TKR record first, so a stale one would hide a new PDA record.
  m_pTKRHeader.reset();
  m_pPDAHeader.reset();
  m_comment.clear();
  const DWORD opened = SNX_CATCH("CTascoraWavFile::Open", SNX_ERR, [&] {
    open_file(lpszFileName_p, dwOpenFlags_p);
    return SNX_OK;
  });
  if (opened != SNX_OK) return opened;
  return ReadDeviceType();
}

DWORD CTascoraWavFile::ReadDeviceType() {
  SNX_LOG_ENTRY("CTascoraWavFile::ReadDeviceType()");
  std::vector<char> comment(RECORDER_COMMENT_SIZE, 0);
  const DWORD read = SNX_CATCH("CTascoraWavFile::ReadDeviceType", SNX_ERR, [&] {
    // The LIST holds the comment: a buffer of its size takes any comment, of
    // which the first 767 characters count.
    DWORD list_size = 0;
    if (get_sizeof_list(&list_size) != SNX_OK) return SNX_ERR_NOT_PRESENT;
    // At least RECORDER_COMMENT_SIZE bytes, so that the copy below stays inside this buffer
    // whatever size is reported.
    std::vector<char> whole(std::max(list_size, RECORDER_COMMENT_SIZE), 0);
    DWORD size = 0;
    read_icmt_chunk(whole.data(), static_cast<DWORD>(whole.size()), &size);
    // The last byte of `comment` is never written and stays zero; it ends the text for the assign
    // below.
    std::copy_n(whole.begin(), std::min(size, RECORDER_COMMENT_SIZE - 1), comment.begin());
    return SNX_OK;
  });
  // Running out of memory says nothing about the file, so it keeps its own code. Any other failure
  // leaves the comment empty and ends below as "no recorder file".
  if (read == SNX_ERR_MEMORY_ALLOCATION) return read;
  m_comment.assign(comment.data());
  if (read != SNX_OK || m_comment.find(',') == std::string::npos) {
    SNX_LOG_ERROR(SNX_ERR_NOT_RECORDER_FILE, "No comma in the comment: no recorder file");
    return SNX_ERR_NOT_RECORDER_FILE;
  }
  switch (RecorderMakerOfComment(m_comment)) {
    case RecorderMaker::kPda:
      return ReadPDAHeader(comment.data(), RECORDER_COMMENT_SIZE);
    case RecorderMaker::kTkr:
      return ReadTKRHeader(comment.data(), RECORDER_COMMENT_SIZE);
    case RecorderMaker::kNone:
      break;
  }
  SNX_LOG_ERROR(SNX_ERR_NOT_RECORDER_FILE, "Unknown device type");
  return SNX_ERR_NOT_RECORDER_FILE;
}

DWORD CTascoraWavFile::ReadTKRHeader(const char* pszComment_p, DWORD dwLength_p) {
  return SNX_CATCH("CTascoraWavFile::ReadTKRHeader", SNX_ERR_MEMORY_ALLOCATION, [&] {
    auto header = std::make_unique<TKRRecorderHeader>();
    ParseTKRRecorderComment(pszComment_p, dwLength_p, header.get());
    // Stored only after the parse is through, so a raise leaves the member as it was.
    m_pTKRHeader = std::move(header);
    return SNX_OK;
  });
}

DWORD CTascoraWavFile::ReadPDAHeader(const char* pszComment_p, DWORD dwLength_p) {
  return SNX_CATCH("CTascoraWavFile::ReadPDAHeader", SNX_ERR_MEMORY_ALLOCATION, [&] {
    auto header = std::make_unique<PDARecorderHeader>();
    ParsePDARecorderComment(pszComment_p, dwLength_p, header.get());
    m_pPDAHeader = std::move(header);
    return SNX_OK;
  });
}

DWORD CTascoraWavFile::GetDeviceType(DWORD* pdwType_p) const {
  if (!pdwType_p) return SNX_ERR_INVALID_POINTER;
  if (m_pTKRHeader) {
    *pdwType_p = RECORDER_DEVICE_TKR;
    return SNX_OK;
  }
  if (m_pPDAHeader) {
    *pdwType_p = RECORDER_DEVICE_PDA;
    return SNX_OK;
  }
  return SNX_ERR_NOT_RECORDER_FILE;
}

DWORD CTascoraWavFile::GetTKRHeader(TKRRecorderHeader* pHeader_p) const {
  if (!pHeader_p) return SNX_ERR_INVALID_POINTER;
  if (!m_pTKRHeader) return SNX_ERR;
  *pHeader_p = *m_pTKRHeader;
  return SNX_OK;
}

DWORD CTascoraWavFile::GetPDAHeader(PDARecorderHeader* pHeader_p) const {
  if (!pHeader_p) return SNX_ERR_INVALID_POINTER;
  if (!m_pPDAHeader) return SNX_ERR;
  *pHeader_p = *m_pPDAHeader;
  return SNX_OK;
}

// Starts with UNKNOWN, cue value 0 and the base class's data size, and refines them as far as the
// reads get. With 8000 data bytes a cue value of 0 means dictation, 8000 instruction and 3000
// both; 9000 leaves UNKNOWN and cue value 0, so that callers can take the whole data as dictation.
CTascoraWavFile::Layout CTascoraWavFile::ReadLayout() {
  Layout layout;
  layout.data_size = get_data_size();
  SNX_CATCH("CTascoraWavFile::GetPartLayout", SNX_ERR, [&] {
    BYTE cue[kCuePointSize] = {};
    if (read_cue_chunk(cue) != SNX_OK) return SNX_ERR_NOT_PRESENT;
    const DWORD cue_value = Get32(cue + kCueBlockStart);
    DWORD data_size = 0;
    get_sizeof_data(&data_size);
    layout.data_size = data_size;
    if (cue_value > data_size) return SNX_ERR_INVALID_PARAMETER;
    layout.cue_value = cue_value;
    // Zero is tested first, so a file without data and with cue value 0 counts as dictation.
    layout.parts = cue_value == 0           ? RECORDER_PARTS_DICTATION
                   : cue_value == data_size ? RECORDER_PARTS_INSTRUCTION
                                            : RECORDER_PARTS_BOTH;
    return SNX_OK;
  });
  return layout;
}

DWORD CTascoraWavFile::GetPartLayout() {
  return ReadLayout().parts;
}

// Copies the data bytes from dwFrom_p up to but not including dwTo_p into a new file. dwFrom_p
// must not exceed dwTo_p, since the size is an unsigned difference; the callers ensure it because
// ReadLayout rejects a cue value beyond the data.
DWORD CTascoraWavFile::CopyPart(LPCSTR lpszDestination_p, DWORD dwFrom_p, DWORD dwTo_p) {
  CWavFile destination;
  bool created = false;
  const DWORD result = SNX_CATCH("CTascoraWavFile::CopyPart", SNX_ERR, [&] {
    // A format whose extra size claims more bytes than its chunk holds gets
    // them as zeros, so that the new file's writer never reads past it.
    if (!get_format()) SNX_RAISE(SNX_ERR, "no file open");
    const BYTE* source = reinterpret_cast<const BYTE*>(get_format());
    std::vector<BYTE> format(source, source + get_format_size());
    const size_t wanted = sizeof(WAVEFORMATEX) + get_format()->cbSize;
    if (format.size() < wanted) format.resize(wanted, 0);
    destination.create_new_wave_file(lpszDestination_p, kSplitOpenFlags,
                                     reinterpret_cast<const WAVEFORMATEX*>(format.data()));
    created = true;
    // As large as the part but at most 64 KiB, and one byte for an empty part. A part of 150000
    // bytes is copied in blocks of 65536, 65536 and 18928.
    std::vector<BYTE> buffer(std::min(kCopyBlock, std::max<DWORD>(dwTo_p - dwFrom_p, 1)));
    for (DWORD at = dwFrom_p; at < dwTo_p;) {
      const DWORD end = at + std::min(static_cast<DWORD>(buffer.size()), dwTo_p - at);
      DWORD read = 0;
      read_data_from_to(buffer.data(), static_cast<DWORD>(buffer.size()), at, end, &read);
      // Without progress the loop would never end, as `at` moves only by the bytes read.
      if (read == 0) break;
      destination.write_data(buffer.data(), read);
      at += read;
    }
    destination.closing_work(nullptr);
    return SNX_OK;
  });
  if (result != SNX_OK) {
    destination.cleanup();
    // The file is closed by cleanup before it is deleted. Only a file that this call created may
    // go: when the destination is the open source itself, creation fails, `created` is still false
    // and the source survives.
    if (created) DeleteFileA(lpszDestination_p);
  }
  return result;
}

DWORD CTascoraWavFile::SplitDictation(LPCSTR lpszDestination_p) {
  SNX_LOG_ENTRY("CTascoraWavFile::SplitDictation(...)");
  if (!lpszDestination_p) return SNX_ERR_FILE_NAME;
  if (!HasRecord()) return SNX_ERR_NOT_RECORDER_FILE;
  const Layout layout = ReadLayout();
  if (layout.parts == RECORDER_PARTS_INSTRUCTION) return SNX_OK;
  // The instruction part lies first, so with a cue value of 3000 in 8000 bytes the dictation is
  // the range 3000 to 8000.
  const DWORD from = layout.parts == RECORDER_PARTS_BOTH ? layout.cue_value : 0;
  return CopyPart(lpszDestination_p, from, layout.data_size);
}

DWORD CTascoraWavFile::SplitInstruction(LPCSTR lpszDestination_p) {
  SNX_LOG_ENTRY("CTascoraWavFile::SplitInstruction(...)");
  if (!lpszDestination_p) return SNX_ERR_FILE_NAME;
  if (!HasRecord()) return SNX_ERR_NOT_RECORDER_FILE;
  const Layout layout = ReadLayout();
  if (layout.parts == RECORDER_PARTS_DICTATION || layout.parts == RECORDER_PARTS_UNKNOWN) return SNX_OK;
  return CopyPart(lpszDestination_p, 0, layout.cue_value);
}

DWORD CTascoraWavFile::HeaderToIni(LPCSTR lpszIniFile_p, LPCSTR lpszDictationFile_p) {
  SNX_LOG_ENTRY("CTascoraWavFile::HeaderToIni(...)");
  if (!lpszIniFile_p || !lpszDictationFile_p) return SNX_ERR_FILE_NAME;
  if (!HasRecord()) return SNX_ERR_NOT_RECORDER_FILE;
  if (!get_format()) return SNX_ERR;
  DictationIniValues values;
  if (m_pTKRHeader) {
    values.created = FieldText(m_pTKRHeader->szDateTime, RECORDER_TEXT_SIZE);
    values.author = FieldText(m_pTKRHeader->szAuthor, RECORDER_TEXT_SIZE);
    values.priority = m_pTKRHeader->dwPriority != 0;
    values.context = FieldText(m_pTKRHeader->szContext, RECORDER_TEXT_SIZE);
  } else {
    // HasRecord was true and there is no TKR record, so the PDA pointer cannot be null here.
    values.created = FieldText(m_pPDAHeader->szDateTime, RECORDER_TEXT_SIZE);
    values.author = FieldText(m_pPDAHeader->szAuthor, RECORDER_TEXT_SIZE);
    values.priority = m_pPDAHeader->dwPriority != 0;
    values.context = FieldText(m_pPDAHeader->szContext, RECORDER_TEXT_SIZE);
  }
  values.sound_file = lpszDictationFile_p;
  values.format = "WAV";
  values.revised = values.created;
  // The dictation part: behind the cue point, or the whole data when the cue
  // point cannot be told.
  const Layout layout = ReadLayout();
  const DWORD cue = layout.parts == RECORDER_PARTS_UNKNOWN ? 0 : layout.cue_value;
  // 64 bits wide because the product can outgrow a DWORD: 5000000 bytes times 1000 is over
  // 4294967295. For 5000 bytes at 16000 bytes a second the result is 312, with the half
  // millisecond cut off.
  const unsigned long long bytes = layout.data_size - cue;
  values.length_ms = static_cast<DWORD>(bytes * 1000 / get_format()->nAvgBytesPerSec);
  values.dict_pos = values.length_ms;
  values.comment = m_comment;
  return WriteDictationIniFile(lpszIniFile_p, DictationIniText(values));
}
