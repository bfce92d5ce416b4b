/*
 * Moves the recorder header between three forms: the raw blocks in a DSS file or in a WAV file's
 * comment, the TKR2HeaderStruct record, and INI text. The file name's extension, or a force flag,
 * decides whether the raw bytes are read and written through CDssFile or CWavFile; the mapping
 * functions work on memory alone. To change a header, read the raw bytes, map them to a record,
 * edit it, map it back onto the same raw bytes and write those, because the record does not carry
 * all of them. The raw length travels along and tells each step whether header 2 is there.
 */
#include "snxapi/tkr2_header.h"

#include <algorithm>
#include <cstring>

#include "platform/mmio/win_mmio.h"
#include "platform/system/win_file.h"
#include "snxapi/dictation_ini.h"
#include "snxapi/dss_file.h"
#include "snxapi/internal.h"
#include "snxapi/snx_error.h"
#include "snxapi/wav_file.h"

SNX_LOG_UNIT("Internal");

namespace {

// Raw offsets of header 1.
constexpr DWORD kRawHeaderKind = 8;
constexpr DWORD kRawText = 12;
constexpr DWORD kRawNumber = 28;
constexpr DWORD kRawMoreHeaders = 32;
constexpr DWORD kRawFlags = 36;
constexpr DWORD kRawDates = 38;  // five six-character fields
// The dates end at 38 + 30 = 68, so byte 68 lies between them and the priority and is copied in
// neither direction.
constexpr DWORD kRawPriority = 69;
// Raw offsets of header 2.
constexpr DWORD kRawHeader2Valid = 512;
// Offsets count from the start of header 1, so those of header 2 begin at 512.
constexpr DWORD kRawNumber2 = 514;
constexpr DWORD kRawData = 516;
constexpr DWORD kRawReadOnlyData = 524;
constexpr DWORD kRawCompressionId = 528;
constexpr DWORD kRawLengthMs = 530;
constexpr DWORD kRawDownload = 534;  // date and time, twelve characters
constexpr DWORD kRawTexts = 546;
constexpr DWORD kRawExtraText1 = 876;
constexpr DWORD kRawExtraText2 = 906;
constexpr DWORD kRawDictationPosition = 1016;
constexpr DWORD kRawTranscriptionPosition = 1020;

// The one value that means no further header. Any other value is read as "more headers", while
// writing always uses kMoreHeaders for that.
constexpr WORD kOnlyHeader1 = 0xFFFD;
constexpr WORD kMoreHeaders = 0xFFFE;
// Inverted against the record: a set bit is bFlag 0, a clear bit is bFlag 1.
constexpr WORD kFlagBit = 0x0008;
constexpr WORD kFlagCompanionBit = 0x0004;
constexpr DWORD kTkr2HeaderKind = 3;

// Runs of fields that lie side by side in the file and in the record.
constexpr size_t kRecordDates = offsetof(TKR2HeaderStruct, szRecordStartDate);
constexpr size_t kDatesSize = 30;
constexpr size_t kRecordDownload = offsetof(TKR2HeaderStruct, szDownloadDate);
constexpr size_t kDownloadSize = 12;
constexpr size_t kRecordExtraTexts = offsetof(TKR2HeaderStruct, szExtraText1);
static_assert(kRecordDates + kDatesSize == offsetof(TKR2HeaderStruct, byPriority));
static_assert(kRecordDownload + kDownloadSize == offsetof(TKR2HeaderStruct, aszTexts));

// The text table has to end exactly where the first extra text starts: 546 + 330 = 876.
static_assert(kRawTexts + TKR2_TEXT_COUNT * TKR2_TEXT_LENGTH == kRawExtraText1);
static_assert(kRawExtraText2 + TKR2_TEXT_LENGTH <= kRawDictationPosition);

// Low byte first: FD FF gives 0xFFFD, the value of kOnlyHeader1.
WORD Get16(const BYTE* at) {
  return static_cast<WORD>(at[0] | at[1] << 8);
}

DWORD Get32(const BYTE* at) {
  return static_cast<DWORD>(at[0]) | static_cast<DWORD>(at[1]) << 8 | static_cast<DWORD>(at[2]) << 16 |
         static_cast<DWORD>(at[3]) << 24;
}

void Put16(BYTE* at, WORD value) {
  at[0] = static_cast<BYTE>(value & 0xFF);
  at[1] = static_cast<BYTE>(value >> 8);
}

void Put32(BYTE* at, DWORD value) {
  // The reverse of Get32: 3000 is stored as B8 0B 00 00.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>((value >> (8 * i)) & 0xFF);
}

// Byte 0 is left out of the comparison because it varies: ReadDssHeader uses it as the number of
// header blocks.
bool IsDssHeader(const BYTE* raw) {
  return std::memcmp(raw + 1, "dss", 3) == 0;
}

// The caller sets dwSize to say which record it has allocated. A short record ends before
// szExtraText1, so touching the extra texts of one would run past the caller's memory.
bool IsLongRecord(const TKR2HeaderStruct& record) {
  return record.dwSize == TKR2_HEADER_STRUCT_SIZE;
}

bool IsKnownRecordSize(const TKR2HeaderStruct& record) {
  return record.dwSize == TKR2_HEADER_STRUCT_SIZE || record.dwSize == TKR2_HEADER_STRUCT_SIZE_SHORT;
}

bool AllBytesAre(const BYTE* at, size_t count, BYTE value) {
  return std::all_of(at, at + count, [value](BYTE b) { return b == value; });
}

// *pdwLength_p comes in as the room in the buffer and goes out as the bytes that count. A WAV file
// without a usable comment is no error: the answer is SNX_OK with length 0, which GetTKR2FileKind
// reports as no DSS header.
DWORD ReadWavHeader(LPCSTR lpszFileName_p, BYTE* pbyBuffer_p, DWORD* pdwLength_p) {
  CWavFile wav;
  const DWORD opened = SNX_CATCH("ReadTKR2HeaderInfoIntoMemory at WavFile.open_file ", SNX_ERR, [&] {
    wav.open_file(lpszFileName_p, MMIO_READ);
    return SNX_OK;
  });
  if (opened != SNX_OK) {
    *pdwLength_p = 0;
    return opened;
  }
  DWORD size = 0;
  // A missing comment is an ordinary case here, so a raise from this read is swallowed and does
  // not become the function's answer.
  try {
    wav.read_icmt_chunk(reinterpret_cast<LPSTR>(pbyBuffer_p), *pdwLength_p, &size);
  } catch (...) {
    SNX_LOG_INFO("Wav file does not have a Comments chunk");
    size = 0;
  }
  wav.cleanup();
  // The comment's own size, so that header 1 alone is not taken for two
  // headers; a comment too short for a header leaves nothing behind.
  if (size < TKR2_RAW_HEADER_1_SIZE) {
    // *pdwLength_p still holds the room at this point, so the whole buffer is cleared; the short
    // size must not be stored before this.
    std::memset(pbyBuffer_p, 0, *pdwLength_p);
    size = 0;
  }
  *pdwLength_p = size;
  return SNX_OK;
}

// Copies as many header blocks as the file has and the buffer can hold. A TKR2 file whose first
// byte is 3 gives three blocks if there is room, and two or one in a smaller buffer; the length
// returned tells which.
DWORD ReadDssHeader(LPCSTR lpszFileName_p, BYTE* pbyBuffer_p, DWORD* pdwLength_p) {
  // Kept apart because *pdwLength_p is overwritten with results while the room is still needed.
  const DWORD room = *pdwLength_p;
  if (room < TKR2_RAW_HEADER_1_SIZE) {
    SNX_LOG_ERROR(SNX_ERR_BUFFER_TOO_SMALL, "Buffer too small for a DSS file header");
    *pdwLength_p = 0;
    return SNX_ERR_BUFFER_TOO_SMALL;
  }
  CDssFile dss;
  if (dss.create_file(lpszFileName_p, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, FALSE) != SNX_OK) {
    SNX_LOG_ERROR(SNX_ERR_OPEN_FILE, "TKR2DssFile.create_file()");
    *pdwLength_p = 0;
    return SNX_ERR_OPEN_FILE;
  }
  const BYTE* header1 = dss.get_fileheader();
  const BYTE* header2 = dss.get_fileheader_2();
  const BYTE* header3 = dss.get_fileheader_3();
  if (!header1 || !header2 || !header3) {
    *pdwLength_p = 0;
    return SNX_ERR_OPEN_FILE;
  }
  std::memcpy(pbyBuffer_p, header1, DSS_BLOCK_SIZE);
  *pdwLength_p = TKR2_RAW_HEADER_1_SIZE;
  // A file of another header kind, or one with a single block, has no header 2 of this layout, so
  // header 1 alone is handed over.
  if (header1[0] <= 1 || Get32(header1 + kRawHeaderKind) != kTkr2HeaderKind ||
      room < TKR2_RAW_HEADERS_1_2_SIZE) {
    return SNX_OK;
  }
  std::memcpy(pbyBuffer_p + DSS_BLOCK_SIZE, header2, DSS_BLOCK_SIZE);
  *pdwLength_p = TKR2_RAW_HEADERS_1_2_SIZE;
  if (header1[0] >= 3 && room >= TKR2_RAW_HEADERS_1_3_SIZE) {
    std::memcpy(pbyBuffer_p + 2 * DSS_BLOCK_SIZE, header3, DSS_BLOCK_SIZE);
    *pdwLength_p = TKR2_RAW_HEADERS_1_3_SIZE;
  }
  return SNX_OK;
}

DWORD WriteWavHeader(LPCSTR lpszFileName_p, const BYTE* pbyRaw_p, DWORD dwLength_p) {
  CWavFile wav;
  const DWORD result = SNX_CATCH("WriteTKR2HeaderDataToFile", SNX_ERR, [&] {
    wav.open_file(lpszFileName_p, MMIO_READWRITE | MMIO_DENYWRITE);
    wav.write_icmt_chunk(pbyRaw_p, dwLength_p);
    // close_file answers its failure as a code. It is raised here so that it ends up in `result`
    // like a failed write; otherwise the caller would be told that the comment is stored.
    const DWORD closed = wav.close_file();
    if (closed != SNX_OK) snx::Raise(closed);
    return SNX_OK;
  });
  wav.cleanup();
  return result;
}

DWORD WriteDssHeader(LPCSTR lpszFileName_p, const BYTE* pbyRaw_p, DWORD dwLength_p) {
  CDssFile dss;
  if (dss.create_file(lpszFileName_p, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, FALSE) != SNX_OK) {
    SNX_LOG_ERROR(SNX_ERR_OPEN_FILE, "TKR2DssFile.create_file()");
    return SNX_ERR_OPEN_FILE;
  }
  // The headers are overwritten in place from the start of the file; the sound behind them stays
  // where it is.
  if (BRXDSS_set_position_file(dss.get_file_handle(), 0, FILE_BEGIN) != 0) {
    SNX_LOG_ERROR(0, "BRXDSS_set_position_file()");
    return SNX_ERR_OPEN_FILE;
  }
  // The sound starts behind the headers the file has; a longer raw header
  // (read from a WAV comment, say) must not overwrite it.
  const DWORD length = std::min(dwLength_p, dss.get_data_start());
  if (BRXDSS_write_file(dss.get_file_handle(), pbyRaw_p, length, nullptr) != 0) {
    SNX_LOG_ERROR(0, "BRXDSS_write_file()");
    return SNX_ERR_WRITE_FILE;
  }
  return SNX_OK;
}

// The sound length of a WAV file in milliseconds: data bytes × 1000 / average
// bytes per second; 0 when the file cannot tell.
DWORD WavSoundLengthMs(LPCSTR lpszFileName_p) {
  CWavFile wav;
  DWORD length = 0;
  const DWORD result = SNX_CATCH("TKR2HeaderToIni at WavFile.open_file ", SNX_ERR, [&] {
    wav.open_file(lpszFileName_p, MMIO_READ | MMIO_DENYWRITE);
    const DWORD bytes_per_second = wav.get_format()->nAvgBytesPerSec;
    // Calculated as double because bytes times 1000 can outgrow a DWORD: 5000000 bytes at 16000
    // bytes a second give 312500 ms, but the product in between is 5000000000.
    length = static_cast<DWORD>(static_cast<double>(wav.get_data_size()) * 1000.0 / bytes_per_second);
    return SNX_OK;
  });
  if (result != SNX_OK) SNX_LOG_WARNING("Sound length of the WAV file unknown, 0 is written");
  return result == SNX_OK ? length : 0;
}

}  // namespace

DWORD ReadTKR2HeaderInfoIntoMemory(LPCSTR lpszFileName_p, BYTE* pbyBuffer_p, DWORD* pdwLength_p,
                                   BOOL bForceDss_p) {
  SNX_LOG_ENTRY("ReadTKR2HeaderInfoIntoMemory(...)");
  SNX_LOG_PARAM("lpszFileName_p", "%s", lpszFileName_p ? lpszFileName_p : "(null)");
  if (!lpszFileName_p) return SNX_ERR_FILE_NAME;
  if (!pbyBuffer_p || !pdwLength_p) return SNX_ERR_INVALID_POINTER;
  // The caller must have set *pdwLength_p to the real size of the buffer, since that many bytes
  // are cleared before the file is even opened.
  std::memset(pbyBuffer_p, 0, *pdwLength_p);
  // Only the value 1 forces DSS; another non-zero BOOL does not. Every name without the .DSS
  // extension is otherwise taken for a WAV file.
  if (!HasFileExtension(lpszFileName_p, ".DSS") && bForceDss_p != 1) {
    return ReadWavHeader(lpszFileName_p, pbyBuffer_p, pdwLength_p);
  }
  return ReadDssHeader(lpszFileName_p, pbyBuffer_p, pdwLength_p);
}

DWORD ReadTKR2HeaderDataToMemory(LPCSTR lpszFileName_p, BYTE* pbyBuffer_p, DWORD* pdwLength_p) {
  return ReadTKR2HeaderInfoIntoMemory(lpszFileName_p, pbyBuffer_p, pdwLength_p, FALSE);
}

// Sorts raw bytes by what header 1, and header 2 if present, say about themselves. The kind is
// preset, so it is defined even when the buffer turns out to be null. A length below one header is
// answered before the buffer is looked at, so a null buffer with length 0 is a valid question.
DWORD GetTKR2FileKind(const BYTE* pbyBuffer_p, DWORD dwLength_p, DWORD* pdwKind_p) {
  if (!pdwKind_p) return SNX_ERR_INVALID_POINTER;
  *pdwKind_p = TKR2_KIND_NO_DSS_HEADER;
  if (dwLength_p < TKR2_RAW_HEADER_1_SIZE) return SNX_OK;
  if (!pbyBuffer_p) return SNX_ERR_INVALID_POINTER;
  if (!IsDssHeader(pbyBuffer_p)) return SNX_OK;
  if (Get32(pbyBuffer_p + kRawHeaderKind) != kTkr2HeaderKind) {
    *pdwKind_p = TKR2_KIND_OTHER_DSS;
  } else if (dwLength_p >= TKR2_RAW_HEADERS_1_2_SIZE) {
    *pdwKind_p = Get16(pbyBuffer_p + kRawHeader2Valid) == 1 ? TKR2_KIND_DICTATION : TKR2_KIND_OTHER_DSS;
  } else {
    // Header 1 with no whole header 2 behind it: an instruction file when
    // header 1 says it stands alone, otherwise a dictation header cut short,
    // which can be read but not written.
    *pdwKind_p =
        Get16(pbyBuffer_p + kRawMoreHeaders) == kOnlyHeader1 ? TKR2_KIND_INSTRUCTION : TKR2_KIND_OTHER_DSS;
  }
  return SNX_OK;
}

DWORD MapTKR2HeaderDataToTKR2HeaderStruct(const BYTE* pbyRaw_p, DWORD dwLength_p,
                                          TKR2HeaderStruct* pRecord_p) {
  SNX_LOG_ENTRY("MapTKR2HeaderDataToTKR2HeaderStruct(...)");
  if (!pRecord_p) return SNX_ERR_INVALID_POINTER;
  // dwSize is an input although the rest of the record is output: it must be set before the call,
  // and it limits what is written below.
  if (!IsKnownRecordSize(*pRecord_p)) {
    SNX_LOG_ERROR(pRecord_p->dwSize, "Invalid dwSize parameter");
    return SNX_ERR_INVALID_PARAMETER;
  }
  // Tested before the pointer, so a null buffer of length 0 answers "no header" and not "invalid
  // pointer".
  if (dwLength_p < TKR2_RAW_HEADER_1_SIZE) {
    SNX_LOG_ERROR(SNX_ERR_ACCESS_DENIED, "No Header info");
    return SNX_ERR_ACCESS_DENIED;
  }
  if (!pbyRaw_p) return SNX_ERR_INVALID_POINTER;
  if (!IsDssHeader(pbyRaw_p)) {
    SNX_LOG_ERROR(SNX_ERR_ACCESS_DENIED, "Header info, but not from DSS");
    return SNX_ERR_ACCESS_DENIED;
  }
  TKR2HeaderStruct& r = *pRecord_p;
  r.dwHeaderKind = Get32(pbyRaw_p + kRawHeaderKind);
  OemToAnsiText(r.szText, reinterpret_cast<LPCSTR>(pbyRaw_p + kRawText), sizeof r.szText);
  r.dwNumber = Get32(pbyRaw_p + kRawNumber);
  r.bHasMoreHeaders = Get16(pbyRaw_p + kRawMoreHeaders) != kOnlyHeader1 ? 1 : 0;
  // Flags of 0x0008 give bFlag 0, and flags of 0x0000 give bFlag 1.
  r.bFlag = (Get16(pbyRaw_p + kRawFlags) & kFlagBit) == 0 ? 1 : 0;
  BYTE* record = reinterpret_cast<BYTE*>(&r);
  std::memcpy(record + kRecordDates, pbyRaw_p + kRawDates, kDatesSize);
  r.byPriority = pbyRaw_p[kRawPriority];

  const bool long_record = IsLongRecord(r);
  // Header 2 is used only when it is wholly there, header 1 is of the TKR2 kind and header 2
  // declares itself valid. If one of these fails, the bytes behind header 1 mean nothing here.
  if (dwLength_p >= TKR2_RAW_HEADERS_1_2_SIZE && r.dwHeaderKind == kTkr2HeaderKind &&
      Get16(pbyRaw_p + kRawHeader2Valid) == 1) {
    r.wHeader2Valid = 1;
    r.wNumber2 = Get16(pbyRaw_p + kRawNumber2);
    std::memcpy(r.abyData, pbyRaw_p + kRawData, sizeof r.abyData);
    std::memcpy(r.abyReadOnlyData, pbyRaw_p + kRawReadOnlyData, sizeof r.abyReadOnlyData);
    r.wCompressionId = Get16(pbyRaw_p + kRawCompressionId);
    r.dwLengthMs = Get32(pbyRaw_p + kRawLengthMs);
    std::memcpy(record + kRecordDownload, pbyRaw_p + kRawDownload, kDownloadSize);
    for (int i = 0; i < TKR2_TEXT_COUNT; ++i) {
      OemToAnsiText(r.aszTexts[i], reinterpret_cast<LPCSTR>(pbyRaw_p + kRawTexts + TKR2_TEXT_LENGTH * i),
                    TKR2_TEXT_LENGTH);
    }
    if (long_record) {
      const BYTE* extra1 = pbyRaw_p + kRawExtraText1;
      const BYTE* extra2 = pbyRaw_p + kRawExtraText2;
      // Texts the recorder never wrote are still erased flash.
      if (AllBytesAre(extra1, TKR2_TEXT_LENGTH, 0xFF) && AllBytesAre(extra2, TKR2_TEXT_LENGTH, 0xFF)) {
        std::memset(record + kRecordExtraTexts, 0, 2 * TKR2_TEXT_LENGTH);
      } else {
        // One text in use is enough for both to be converted; they are blanked only when both are
        // erased.
        OemToAnsiText(r.szExtraText1, reinterpret_cast<LPCSTR>(extra1), TKR2_TEXT_LENGTH);
        OemToAnsiText(r.szExtraText2, reinterpret_cast<LPCSTR>(extra2), TKR2_TEXT_LENGTH);
      }
    }
    SNX_LOG_INFO("Returning SNX_OK after reading Header2");
    return SNX_OK;
  }
  // Without a valid header 2 the rest of the record is zeroed, so a record used for several files
  // keeps nothing of the one before. For a short record the clearing stops at szExtraText1, where
  // the caller's memory ends.
  const size_t from = offsetof(TKR2HeaderStruct, wHeader2Valid);
  const size_t to = long_record ? sizeof r : offsetof(TKR2HeaderStruct, szExtraText1);
  std::memset(record + from, 0, to - from);
  SNX_LOG_INFO("Returning SNX_OK");
  return SNX_OK;
}

// Lays the record over raw bytes that are already there. The "dss" mark, the block count in byte 0
// and the two positions at 1016 and 1020 are not touched, so the buffer should hold the header as
// it was read from the file.
DWORD MapTKR2HeaderStructToTKR2HeaderData(BYTE* pbyRaw_p, DWORD dwLength_p,
                                          const TKR2HeaderStruct* pRecord_p) {
  SNX_LOG_ENTRY("MapTKR2HeaderStructToTKR2HeaderData(...)");
  if (!pRecord_p) return SNX_ERR_INVALID_POINTER;
  if (!IsKnownRecordSize(*pRecord_p)) {
    SNX_LOG_ERROR(pRecord_p->dwSize, "Invalid dwSize parameter");
    return SNX_ERR_INVALID_PARAMETER;
  }
  if (dwLength_p < TKR2_RAW_HEADER_1_SIZE) {
    SNX_LOG_ERROR(SNX_ERR_BUFFER_TOO_SMALL, "No Header info");
    return SNX_ERR_BUFFER_TOO_SMALL;
  }
  if (!pbyRaw_p) return SNX_ERR_INVALID_POINTER;
  const TKR2HeaderStruct& r = *pRecord_p;
  Put32(pbyRaw_p + kRawHeaderKind, r.dwHeaderKind);
  AnsiToOemText(reinterpret_cast<LPSTR>(pbyRaw_p + kRawText), r.szText, sizeof r.szText);
  Put32(pbyRaw_p + kRawNumber, r.dwNumber);
  Put16(pbyRaw_p + kRawMoreHeaders, r.bHasMoreHeaders ? kMoreHeaders : kOnlyHeader1);
  WORD flags = Get16(pbyRaw_p + kRawFlags);
  // Anything but 1 sets the flag bit and clears its companion: 0x0006 becomes 0x000A. A bFlag of 1
  // clears only the flag bit and leaves the companion as it is.
  if (r.bFlag != 1) {
    flags = static_cast<WORD>((flags | kFlagBit) & ~kFlagCompanionBit);
  } else {
    flags = static_cast<WORD>(flags & ~kFlagBit);
  }
  Put16(pbyRaw_p + kRawFlags, flags);
  const BYTE* record = reinterpret_cast<const BYTE*>(&r);
  std::memcpy(pbyRaw_p + kRawDates, record + kRecordDates, kDatesSize);
  pbyRaw_p[kRawPriority] = r.byPriority;
  // A buffer with header 1 alone is complete here; the offsets below would lie outside it.
  if (dwLength_p < TKR2_RAW_HEADERS_1_2_SIZE) return SNX_OK;

  // Header 2 is filled from the record whatever wHeader2Valid holds, so a record that was zeroed
  // from there on also clears these fields in the raw bytes.
  Put16(pbyRaw_p + kRawHeader2Valid, r.wHeader2Valid);
  Put16(pbyRaw_p + kRawNumber2, r.wNumber2);
  // abyReadOnlyData, which reading does fill, is not copied back; changes to it in the record have
  // no effect on the raw bytes.
  std::memcpy(pbyRaw_p + kRawData, r.abyData, sizeof r.abyData);
  Put16(pbyRaw_p + kRawCompressionId, r.wCompressionId);
  Put32(pbyRaw_p + kRawLengthMs, r.dwLengthMs);
  std::memcpy(pbyRaw_p + kRawDownload, record + kRecordDownload, kDownloadSize);
  for (int i = 0; i < TKR2_TEXT_COUNT; ++i) {
    AnsiToOemText(reinterpret_cast<LPSTR>(pbyRaw_p + kRawTexts + TKR2_TEXT_LENGTH * i), r.aszTexts[i],
                  TKR2_TEXT_LENGTH);
  }
  // With a short record the extra texts in the raw bytes stay as they were.
  if (IsLongRecord(r)) {
    AnsiToOemText(reinterpret_cast<LPSTR>(pbyRaw_p + kRawExtraText1), r.szExtraText1, TKR2_TEXT_LENGTH);
    AnsiToOemText(reinterpret_cast<LPSTR>(pbyRaw_p + kRawExtraText2), r.szExtraText2, TKR2_TEXT_LENGTH);
  }
  return SNX_OK;
}

DWORD WriteTKR2HeaderDataToFile(LPCSTR lpszFileName_p, const BYTE* pbyRaw_p, DWORD dwLength_p,
                                BOOL bForceDss_p) {
  SNX_LOG_ENTRY("WriteTKR2HeaderDataToFile(...)");
  SNX_LOG_PARAM("lpszFileName_p", "%s", lpszFileName_p ? lpszFileName_p : "(null)");
  SNX_LOG_PARAM("dwLength_p", "%u", dwLength_p);
  if (!lpszFileName_p) return SNX_ERR_FILE_NAME;
  if (!pbyRaw_p) return SNX_ERR_INVALID_POINTER;
  if (!HasFileExtension(lpszFileName_p, ".DSS") && bForceDss_p != 1) {
    return WriteWavHeader(lpszFileName_p, pbyRaw_p, dwLength_p);
  }
  return WriteDssHeader(lpszFileName_p, pbyRaw_p, dwLength_p);
}

DWORD WriteTKR2HeaderDataToFile(LPCSTR lpszFileName_p, const BYTE* pbyRaw_p, DWORD dwLength_p) {
  return WriteTKR2HeaderDataToFile(lpszFileName_p, pbyRaw_p, dwLength_p, FALSE);
}

// The record supplies the texts and dates, but the two positions exist only in the raw bytes,
// hence both parameters. The sound file itself is opened only for a WAV, to work out its length.
DWORD TKR2HeaderToIni(LPCSTR lpszSoundFile_p, LPCSTR lpszIniFile_p, const BYTE* pbyRaw_p, DWORD dwLength_p,
                      const TKR2HeaderStruct* pRecord_p) {
  SNX_LOG_ENTRY("TKR2HeaderToIni(...)");
  if (!lpszSoundFile_p || !lpszIniFile_p) return SNX_ERR_FILE_NAME;
  // A null raw buffer is accepted with length 0, because the raw bytes are read only when they
  // reach through header 2.
  if (!pRecord_p || (!pbyRaw_p && dwLength_p > 0)) return SNX_ERR_INVALID_POINTER;
  const TKR2HeaderStruct& r = *pRecord_p;
  const bool wav = HasFileExtension(lpszSoundFile_p, ".WAV");
  DictationIniValues values;
  values.sound_file = lpszSoundFile_p;
  values.format = wav ? "WAV" : "DSS";
  // The fields are six characters wide, so the size is given and not left to a terminator.
  // "091231" and "235959" join to "091231235959", the form that the recorder comments use too.
  values.created = std::string(r.szRecordStartDate, 6) + std::string(r.szRecordStartTime, 6);
  values.revised = std::string(r.szRevisionDate, 6) + std::string(r.szRevisionTime, 6);
  values.author = FieldText(r.aszTexts[TKR2_TEXT_AUTHOR], TKR2_TEXT_LENGTH);
  values.length_ms = wav ? WavSoundLengthMs(lpszSoundFile_p) : r.dwLengthMs;
  values.worktype = FieldText(r.aszTexts[TKR2_TEXT_WORKTYPE], TKR2_TEXT_LENGTH);
  values.priority = r.byPriority != 0;
  if (dwLength_p >= TKR2_RAW_HEADERS_1_2_SIZE) {
    const DWORD trans = Get32(pbyRaw_p + kRawTranscriptionPosition);
    const DWORD dict = Get32(pbyRaw_p + kRawDictationPosition);
    // A position behind the end of the sound is replaced by 0: with a length of 312 ms, 312 is
    // kept and 400 becomes 0. An unknown WAV length of 0 therefore resets both positions.
    values.trans_pos = trans > values.length_ms ? 0 : trans;
    values.dict_pos = dict > values.length_ms ? 0 : dict;
  }
  values.title = FieldText(r.aszTexts[TKR2_TEXT_TITLE], TKR2_TEXT_LENGTH);
  values.comment = FieldText(r.aszTexts[TKR2_TEXT_COMMENT], TKR2_TEXT_LENGTH);
  // Set even when the barcode text is empty. CTascoraWavFile::HeaderToIni leaves it alone, and the
  // INI files expected from there have no barcode line.
  values.has_barcode = true;
  values.barcode = FieldText(r.aszTexts[TKR2_TEXT_BARCODE], TKR2_TEXT_LENGTH);
  values.context = FieldText(r.aszTexts[TKR2_TEXT_CONTEXT], TKR2_TEXT_LENGTH);
  return WriteDictationIniFile(lpszIniFile_p, DictationIniText(values));
}
