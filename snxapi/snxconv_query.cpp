// The header, chunk and query entry points: each opens one sound file, reads
// or changes a small part of it, and closes it on every path.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/system/win_crt.h"
#include "platform/system/win_file.h"
#include "snxapi/dss_file.h"
#include "snxapi/internal.h"
#include "snxapi/mp3_file.h"
#include "snxapi/snx_error.h"
#include "snxapi/snxapi.h"
#include "snxapi/spoken_instruction_markers.h"
#include "snxapi/tascora_wav_file.h"
#include "snxapi/tkr2_header.h"
#include "snxapi/wav_file.h"
#include "snxapi/wma_file.h"

SNX_LOG_UNIT("snxconv");

namespace {

constexpr DWORD kRawHeaderSize = 1024;
constexpr DWORD kWavReadFlags = MMIO_READ | MMIO_DENYWRITE;
constexpr DWORD kWavWriteFlags = MMIO_READWRITE | MMIO_DENYWRITE;

// Opens the WAV file, runs `body` on it and closes it; a code raised while
// opening is reported "catched in CWavFile::open()", one raised by `body`
// with `place`. A failing close after a successful body gives its code.
template <typename Body>
DWORD WithWavFile(LPCSTR name, DWORD flags, const char* place, Body&& body) {
  CWavFile wav;
  const DWORD opened =
      SNX_CATCH("CWavFile::open()", SNX_ERR, [&] { return wav.open_file(name, flags), SNX_OK; });
  if (opened != SNX_OK) return opened;
  const DWORD result = SNX_CATCH(place, SNX_ERR, [&]() -> DWORD { return body(wav); });
  if (result != SNX_OK) {
    wav.cleanup();
    return result;
  }
  const DWORD closed = wav.close_file();
  if (closed != SNX_OK) SNX_LOG_ERROR(closed, "Error closing the WAV file");
  return closed;
}

enum class SoundKind { kDss, kMp3, kWma, kWav };

SoundKind KindOfName(LPCSTR name) {
  if (HasFileExtension(name, ".DSS")) return SoundKind::kDss;
  if (HasFileExtension(name, ".MP3")) return SoundKind::kMp3;
  if (HasFileExtension(name, ".WMA")) return SoundKind::kWma;
  char ext[_MAX_EXT] = {};
  _splitpath(name, nullptr, nullptr, nullptr, ext);
  if (ext[0] == '\0') SNX_LOG_ERROR(0, "no Extension in Filename, it will be assumed that file is wav");
  return SoundKind::kWav;
}

// `name` with `suffix` put before its last extension ("a.wav", "_d" ->
// "a_d.wav"), or appended when it has none.
std::string WithSuffix(LPCSTR name, const char* suffix) {
  const std::string text(name);
  const std::size_t dot = text.find_last_of('.');
  const std::size_t separator = text.find_last_of("\\/");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return text + suffix;
  return text.substr(0, dot) + suffix + text.substr(dot);
}

// `name` with its last extension replaced by `extension` (".sfd").
std::string WithExtension(LPCSTR name, const char* extension) {
  const std::string text(name);
  const std::size_t dot = text.find_last_of('.');
  const std::size_t separator = text.find_last_of("\\/");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
    return text + extension;
  return text.substr(0, dot) + extension;
}

DWORD ReadDssFormat(LPCSTR name, WAVEFORMATEX* format, DWORD size) {
  CDssFile dss;
  const DWORD opened = dss.create_file(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, FALSE);
  if (opened != SNX_OK) {
    SNX_LOG_ERROR(opened, "catched in CDssFile:open()");
    return opened;
  }
  const DWORD read = dss.read_format(format, size);
  if (read != SNX_OK) SNX_LOG_ERROR(read, "Error reading DSS format");
  dss.cleanup();
  return read;
}

DWORD ReadMp3Format(LPCSTR name, WAVEFORMATEX* format, DWORD size) {
  CMp3File mp3;
  const DWORD opened = mp3.create_file(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL);
  if (opened != SNX_OK) {
    SNX_LOG_ERROR(opened, "catched in CMp3File:open()");
    return opened;
  }
  const DWORD read = mp3.read_format(format, size);
  if (read != SNX_OK) SNX_LOG_ERROR(read, "Error reading Mp3 format");
  mp3.cleanup();
  return read;
}

DWORD ReadWmaFormat(LPCSTR name, WAVEFORMATEX* format, DWORD size) {
  CWmaFile wma;
  const DWORD opened = wma.open_file(name);
  if (opened != SNX_OK) {
    SNX_LOG_ERROR(opened, "catched in CWmaFile:open()");
    return opened;
  }
  const DWORD read = wma.read_format(format, size);
  if (read != SNX_OK) SNX_LOG_ERROR(read, "Error reading WMA format");
  return read;
}

DWORD ReadWavFormat(LPCSTR name, WAVEFORMATEX* format, DWORD size) {
  return WithWavFile(name, kWavReadFlags, "CWavFile::get_sizeof_format()", [&](CWavFile& wav) -> DWORD {
    DWORD needed = 0;
    wav.get_sizeof_format(&needed);
    if (size < needed) {
      SNX_LOG_ERROR(SNX_ERR_WAVFMT_TOO_SMALL, "Error WAV format too small");
      return SNX_ERR_WAVFMT_TOO_SMALL;
    }
    const DWORD read = wav.read_format(format, needed);
    if (read != SNX_OK) SNX_LOG_ERROR(read, "Error reading WAV format");
    return read;
  });
}

// The milliseconds of `bytes` at `bytes_per_second`, truncated.
LONG Milliseconds(double bytes, double bytes_per_second) {
  return static_cast<LONG>(static_cast<DWORD>(bytes * 1000.0 / bytes_per_second));
}

DWORD Mp3Length(LPCSTR name, LONG* length) {
  CMp3File mp3;
  const DWORD opened = mp3.create_file(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL);
  if (opened != SNX_OK) return opened;
  *length = static_cast<LONG>(mp3.length_ms());
  mp3.cleanup();
  return SNX_OK;
}

DWORD WmaLength(LPCSTR name, LONG* length) {
  CWmaFile wma;
  const DWORD opened = wma.open_file(name);
  if (opened != SNX_OK) {
    SNX_LOG_ERROR(opened, "catched in CWmaFile::open()");
    return opened;
  }
  DWORD bytes = 0;
  const DWORD measured = wma.ascertain_data_length(&bytes);
  if (measured != SNX_OK) {
    SNX_LOG_ERROR(measured, "catched in CWmaFile::get_sizeof_data()");
    return measured;
  }
  const DWORD rate = wma.sample_info().nAvgBytesPerSec;
  if (rate == 0) {
    SNX_LOG_ERROR(SNX_ERR_INVALID_WAVFMT, "Average bytes per second are 0 -> return error");
    return SNX_ERR_INVALID_WAVFMT;
  }
  *length = Milliseconds(bytes, rate);
  return SNX_OK;
}

DWORD WavLength(LPCSTR name, LONG* length) {
  return WithWavFile(name, kWavReadFlags, "CWavFile::get_sizeof_data()", [&](CWavFile& wav) -> DWORD {
    DWORD data = 0;
    wav.get_sizeof_data(&data);
    DWORD format_size = 0;
    wav.get_sizeof_format(&format_size);
    std::vector<BYTE> block(std::max<DWORD>(format_size, sizeof(WAVEFORMATEX)), 0);
    auto* format = reinterpret_cast<WAVEFORMATEX*>(block.data());
    if (wav.read_format(format, format_size) != SNX_OK) {
      SNX_LOG_ERROR(SNX_ERR_INVALID_WAVFMT, "Error reading WAV format");
      return SNX_ERR_INVALID_WAVFMT;
    }
    if (format->nAvgBytesPerSec == 0) {
      SNX_LOG_ERROR(SNX_ERR_INVALID_WAVFMT, "Average bytes per second are 0 -> return error");
      return SNX_ERR_INVALID_WAVFMT;
    }
    *length = Milliseconds(data, format->nAvgBytesPerSec);
    return SNX_OK;
  });
}

// The raw TKR2 header of a file and its kind.
struct RawHeader {
  BYTE bytes[kRawHeaderSize] = {};
  DWORD length = kRawHeaderSize;
  DWORD kind = 0;
};

DWORD ReadRawHeader(LPCSTR name, RawHeader* raw) {
  raw->length = kRawHeaderSize;
  const DWORD read = ReadTKR2HeaderDataToMemory(name, raw->bytes, &raw->length);
  if (read != SNX_OK) return read;
  return GetTKR2FileKind(raw->bytes, raw->length, &raw->kind);
}

bool IsDictOrInstruction(DWORD kind) {
  return kind == TKR2_KIND_DICTATION || kind == TKR2_KIND_INSTRUCTION;
}

DWORD CheckRecordSize(const TKR2HeaderStruct* header) {
  if (header->dwSize == TKR2_HEADER_STRUCT_SIZE || header->dwSize == TKR2_HEADER_STRUCT_SIZE_SHORT)
    return SNX_OK;
  SNX_LOG_ERROR(header->dwSize, "Invalid dwSize parameter");
  return SNX_ERR_INVALID_PARAMETER;
}

template <typename Header, typename Getter>
DWORD ReadRecorderHeader(LPCSTR name, Header* header, Getter get) {
  if (!name) return SNX_ERR_FILE_NAME;
  if (!header) return SNX_ERR_INVALID_POINTER;
  CTascoraWavFile file;
  file.Open(name, kWavReadFlags);
  const DWORD result = (file.*get)(header);
  file.cleanup();
  return result == SNX_OK ? SNX_OK : SNX_ERR;
}

void CopyText(char* to, const char* from) {
  std::memcpy(to, from, RECORDER_TEXT_SIZE);
}

}  // namespace

// ---------------------------------------------------------------------------
// Format and length.

extern "C" DWORD SNXReadWAVFormat(LPCSTR pcszWAVFileName, WAVEFORMATEX* pWAVFormat, LONG lWAVFormatSize) {
  SNX_LOG_ENTRY("-----SNXReadWAVFormat(...)");
  SNX_LOG_PARAM("pcszWAVFileName", "%s", pcszWAVFileName ? pcszWAVFileName : "(null)");
  SNX_LOG_PARAM("lWAVFormatSize", "%d", lWAVFormatSize);
  if (!pcszWAVFileName) {
    SNX_LOG_ERROR(SNX_ERR_FILE_NAME, "SNX_ERR_FILE_NAME, filename is NULL");
    return SNX_ERR_FILE_NAME;
  }
  if (!pWAVFormat) {
    SNX_LOG_ERROR(SNX_ERR_INVALID_WAVFMT, "SNX_ERR_INVALID_WAVFMT, wave format is NULL");
    return SNX_ERR_INVALID_WAVFMT;
  }
  if (lWAVFormatSize <= 0) {
    SNX_LOG_ERROR(SNX_ERR_WAVFMT_TOO_SMALL, "SNX_ERR_WAVFMT_TOO_SMALL, size of wave format is 0");
    return SNX_ERR_WAVFMT_TOO_SMALL;
  }
  const auto size = static_cast<DWORD>(lWAVFormatSize);
  const DWORD result = SNX_CATCH("SNXReadWAVFormat", SNX_ERR, [&]() -> DWORD {
    switch (KindOfName(pcszWAVFileName)) {
      case SoundKind::kDss:
        return ReadDssFormat(pcszWAVFileName, pWAVFormat, size);
      case SoundKind::kMp3:
        return ReadMp3Format(pcszWAVFileName, pWAVFormat, size);
      case SoundKind::kWma:
        return ReadWmaFormat(pcszWAVFileName, pWAVFormat, size);
      case SoundKind::kWav:
        return ReadWavFormat(pcszWAVFileName, pWAVFormat, size);
    }
    return SNX_ERR;
  });
  if (result == SNX_OK) SNX_LOG_DETAIL("pWAVFormat->wFormatTag", "%u", pWAVFormat->wFormatTag);
  return result;
}

extern "C" DWORD WINAPI QLSNXReadWAVFormat(LPCSTR pcszWAVFileName, WAVEFORMATEX* pWAVFormat,
                                           LONG lWAVFormatSize) {
  return SNXReadWAVFormat(pcszWAVFileName, pWAVFormat, lWAVFormatSize);
}

extern "C" DWORD WINAPI QLSNXReadWAVFormatHistory(LPCSTR pcszWAVFileName, BYTE* pbWAVFormatHistory,
                                                  LONG lWAVFormatHistorySize,
                                                  LONG* plNumberOfFormatsInHistory,
                                                  LONG* plWAVFormatHistorySizeRequired) {
  SNX_LOG_ENTRY("-----QLSNXReadWAVFormatHistory(...)");
  SNX_LOG_PARAM("pcszWAVFileName", "%s", pcszWAVFileName ? pcszWAVFileName : "(null)");
  SNX_LOG_PARAM("lWAVFormatHistorySize", "%d", lWAVFormatHistorySize);
  if (!pcszWAVFileName) {
    SNX_LOG_ERROR(SNX_ERR_FILE_NAME, "SNX_ERR_FILE_NAME, filename is NULL");
    return SNX_ERR_FILE_NAME;
  }
  if (!plNumberOfFormatsInHistory || !plWAVFormatHistorySizeRequired) {
    SNX_LOG_ERROR(SNX_ERR_INVALID_POINTER, "SNX_ERR_INVALID_POINTER, invalid pointer");
    return SNX_ERR_INVALID_POINTER;
  }
  return WithWavFile(
      pcszWAVFileName, kWavReadFlags, "QLSNXReadWAVFormatHistory", [&](CWavFile& wav) -> DWORD {
        const DWORD read = wav.read_source_format_history();
        if (read != SNX_OK) {
          SNX_LOG_ERROR(read, "Error getting the source format history");
          return read;
        }
        const std::vector<BYTE>& history = wav.get_format_history();
        *plWAVFormatHistorySizeRequired = static_cast<LONG>(history.size());
        *plNumberOfFormatsInHistory = static_cast<LONG>(history.size() / SNX_ISRF_ENTRY_SIZE);
        SNX_LOG_DETAIL("*plWAVFormatHistorySizeRequired: ", "%d", *plWAVFormatHistorySizeRequired);
        SNX_LOG_DETAIL("*plNumberOfFormatsInHistory: ", "%d", *plNumberOfFormatsInHistory);
        if (!pbWAVFormatHistory) {
          SNX_LOG_INFO("only the plWAVFormatHistorySizeRequired information is requested -> return");
          return SNX_OK;
        }
        if (lWAVFormatHistorySize < 0 || static_cast<std::size_t>(lWAVFormatHistorySize) < history.size()) {
          SNX_LOG_ERROR(SNX_ERR_BUFFER_TOO_SMALL, "Error Source format history buffer too small");
          return SNX_ERR_BUFFER_TOO_SMALL;
        }
        if (!history.empty()) std::memcpy(pbWAVFormatHistory, history.data(), history.size());
        return SNX_OK;
      });
}

extern "C" DWORD SNXWAVGetSndDataLength(LPCSTR pcszWAVFileName, LONG* plDataLengthMs) {
  SNX_LOG_ENTRY("-----SNXWAVGetSndDataLength(...)");
  SNX_LOG_PARAM("pcszWAVFileName", "%s", pcszWAVFileName ? pcszWAVFileName : "(null)");
  if (!pcszWAVFileName) {
    SNX_LOG_ERROR(SNX_ERR_FILE_NAME, "SNX_ERR_FILE_NAME, filename is NULL");
    return SNX_ERR_FILE_NAME;
  }
  if (!plDataLengthMs) {
    SNX_LOG_ERROR(SNX_ERR_INVALID_POINTER, "SNX_ERR_INVALID_POINTER, invalid pointer");
    return SNX_ERR_INVALID_POINTER;
  }
  LONG length = 0;
  const DWORD result = SNX_CATCH("SNXWAVGetSndDataLength", SNX_ERR, [&]() -> DWORD {
    if (HasFileExtension(pcszWAVFileName, ".MP3")) return Mp3Length(pcszWAVFileName, &length);
    if (HasFileExtension(pcszWAVFileName, ".WMA")) return WmaLength(pcszWAVFileName, &length);
    return WavLength(pcszWAVFileName, &length);
  });
  *plDataLengthMs = result == SNX_OK ? length : 0;
  return result;
}

extern "C" DWORD WINAPI QLSNXWAVGetSndDataLength(LPCSTR pcszWAVFileName, LONG* plDataLengthMs) {
  return SNXWAVGetSndDataLength(pcszWAVFileName, plDataLengthMs);
}

// ---------------------------------------------------------------------------
// Comment and source texts.

namespace {

DWORD CheckChunkArguments(LPCSTR name, const void* text) {
  if (!name) {
    SNX_LOG_ERROR(SNX_ERR_FILE_NAME, "SNX_ERR_FILE_NAME, filename is NULL");
    return SNX_ERR_FILE_NAME;
  }
  if (!text) {
    SNX_LOG_ERROR(SNX_ERR_INVALID_CHUNKINFO, "SNX_ERR_INVALID_CHUNKINFO, chunk info is NULL");
    return SNX_ERR_INVALID_CHUNKINFO;
  }
  return SNX_OK;
}

}  // namespace

extern "C" DWORD SNXWAVReadCmtChunk(LPCSTR pcszWAVFileName, LPSTR pszCmtChunkInfo, LONG lBufferSize) {
  SNX_LOG_ENTRY("-----SNXWAVReadCmtChunk(...)");
  SNX_LOG_PARAM("pcszWAVFileName", "%s", pcszWAVFileName ? pcszWAVFileName : "(null)");
  SNX_LOG_PARAM("lBufferSize", "%d", lBufferSize);
  if (const DWORD checked = CheckChunkArguments(pcszWAVFileName, pszCmtChunkInfo); checked != SNX_OK)
    return checked;
  return WithWavFile(pcszWAVFileName, kWavReadFlags, "SNXWAVReadCmtChunk", [&](CWavFile& wav) -> DWORD {
    wav.read_icmt_chunk(pszCmtChunkInfo, static_cast<DWORD>(std::max<LONG>(lBufferSize, 0)));
    return SNX_OK;
  });
}

extern "C" DWORD WINAPI QLSNXWAVReadCmtChunk(LPCSTR pcszWAVFileName, LPSTR pszCmtChunkInfo,
                                             LONG lBufferSize) {
  return SNXWAVReadCmtChunk(pcszWAVFileName, pszCmtChunkInfo, lBufferSize);
}

extern "C" DWORD SNXWAVWriteCmtChunk(LPCSTR pcszWAVFileName, LPCSTR pcszCmtChunkInfo) {
  SNX_LOG_ENTRY("-----SNXWAVWriteCmtChunk(...)");
  SNX_LOG_PARAM("pcszWAVFileName", "%s", pcszWAVFileName ? pcszWAVFileName : "(null)");
  if (const DWORD checked = CheckChunkArguments(pcszWAVFileName, pcszCmtChunkInfo); checked != SNX_OK)
    return checked;
  return WithWavFile(pcszWAVFileName, kWavWriteFlags, "SNXWAVWriteCmtChunk", [&](CWavFile& wav) -> DWORD {
    wav.write_icmt_chunk(reinterpret_cast<const BYTE*>(pcszCmtChunkInfo),
                         static_cast<DWORD>(std::strlen(pcszCmtChunkInfo) + 1));
    return SNX_OK;
  });
}

extern "C" DWORD WINAPI QLSNXWAVWriteCmtChunk(LPCSTR pcszWAVFileName, LPCSTR pcszCmtChunkInfo) {
  return SNXWAVWriteCmtChunk(pcszWAVFileName, pcszCmtChunkInfo);
}

extern "C" DWORD SNXWAVReadSourceChunk(LPCSTR pcszWAVFileName, LPSTR pszSourceChunkInfo, LONG lBufferSize) {
  SNX_LOG_ENTRY("-----SNXWAVReadSourceChunk(...)");
  SNX_LOG_PARAM("pcszWAVFileName", "%s", pcszWAVFileName ? pcszWAVFileName : "(null)");
  SNX_LOG_PARAM("lBufferSize", "%d", lBufferSize);
  if (const DWORD checked = CheckChunkArguments(pcszWAVFileName, pszSourceChunkInfo); checked != SNX_OK)
    return checked;
  return WithWavFile(pcszWAVFileName, kWavReadFlags, "SNXWAVReadSourceChunk", [&](CWavFile& wav) -> DWORD {
    wav.read_source_chunk(pszSourceChunkInfo, static_cast<DWORD>(std::max<LONG>(lBufferSize, 0)));
    return SNX_OK;
  });
}

extern "C" DWORD WINAPI QLSNXWAVReadSourceChunk(LPCSTR pcszWAVFileName, LPSTR pszSourceChunkInfo,
                                                LONG lBufferSize) {
  return SNXWAVReadSourceChunk(pcszWAVFileName, pszSourceChunkInfo, lBufferSize);
}

extern "C" DWORD SNXWAVWriteSourceChunk(LPCSTR pcszWAVFileName, LPCSTR pcszSourceChunkInfo) {
  SNX_LOG_ENTRY("-----SNXWAVWriteSourceChunk(...)");
  SNX_LOG_PARAM("pcszWAVFileName", "%s", pcszWAVFileName ? pcszWAVFileName : "(null)");
  if (const DWORD checked = CheckChunkArguments(pcszWAVFileName, pcszSourceChunkInfo); checked != SNX_OK)
    return checked;
  return WithWavFile(pcszWAVFileName, kWavWriteFlags, "SNXWAVWriteSourceChunk", [&](CWavFile& wav) -> DWORD {
    wav.write_source_chunk(pcszSourceChunkInfo);
    return SNX_OK;
  });
}

extern "C" DWORD WINAPI QLSNXWAVWriteSourceChunk(LPCSTR pcszWAVFileName, LPCSTR pcszSourceChunkInfo) {
  return SNXWAVWriteSourceChunk(pcszWAVFileName, pcszSourceChunkInfo);
}

// ---------------------------------------------------------------------------
// TKR2 dictation header.

extern "C" DWORD WINAPI QLSNXIsValidTKR2File(LPCSTR lpszFileName, DWORD* pdwKind) {
  SNX_LOG_ENTRY("QLSNXIsValidTKR2File(...)");
  if (!lpszFileName) return SNX_ERR_FILE_NAME;
  if (!pdwKind) return SNX_ERR_INVALID_POINTER;
  return SNX_CATCH("QLSNXIsValidTKR2File", SNX_ERR, [&]() -> DWORD {
    RawHeader raw;
    const DWORD read = ReadRawHeader(lpszFileName, &raw);
    if (read != SNX_OK) return read;
    *pdwKind = raw.kind;
    return SNX_OK;
  });
}

extern "C" DWORD WINAPI QLSNXReadTKR2Header(LPCSTR lpszFileName, TKR2HeaderStruct* pHeader) {
  SNX_LOG_ENTRY("QLSNXReadTKR2Header(...)");
  if (!lpszFileName) return SNX_ERR_FILE_NAME;
  if (!pHeader) return SNX_ERR_INVALID_POINTER;
  if (const DWORD checked = CheckRecordSize(pHeader); checked != SNX_OK) return checked;
  return SNX_CATCH("QLSNXReadTKR2Header", SNX_ERR, [&]() -> DWORD {
    RawHeader raw;
    const DWORD read = ReadRawHeader(lpszFileName, &raw);
    if (read != SNX_OK) return read;
    if (raw.kind != TKR2_KIND_OTHER_DSS && !IsDictOrInstruction(raw.kind)) {
      SNX_LOG_ERROR(SNX_ERR_ACCESS_DENIED, "No TKR2 Dict or Ins file");
      return SNX_ERR_ACCESS_DENIED;
    }
    return MapTKR2HeaderDataToTKR2HeaderStruct(raw.bytes, raw.length, pHeader);
  });
}

extern "C" DWORD WINAPI QLSNXWriteTKR2Header(LPCSTR lpszFileName, const TKR2HeaderStruct* pHeader) {
  SNX_LOG_ENTRY("QLSNXWriteTKR2Header(...)");
  if (!lpszFileName) return SNX_ERR_FILE_NAME;
  if (!pHeader) return SNX_ERR_INVALID_POINTER;
  if (const DWORD checked = CheckRecordSize(pHeader); checked != SNX_OK) return checked;
  return SNX_CATCH("QLSNXWriteTKR2Header", SNX_ERR, [&]() -> DWORD {
    RawHeader raw;
    const DWORD read = ReadRawHeader(lpszFileName, &raw);
    if (read != SNX_OK) return read;
    if (!IsDictOrInstruction(raw.kind)) {
      SNX_LOG_ERROR(SNX_ERR_ACCESS_DENIED, "No TKR2 Dict or Ins file");
      return SNX_ERR_ACCESS_DENIED;
    }
    const DWORD mapped = MapTKR2HeaderStructToTKR2HeaderData(raw.bytes, raw.length, pHeader);
    if (mapped != SNX_OK) return mapped;
    return WriteTKR2HeaderDataToFile(lpszFileName, raw.bytes, raw.length);
  });
}

extern "C" DWORD WINAPI QLSNXTKR2HeaderToIni(LPCSTR lpszFileName, LPCSTR lpszIniFileName) {
  SNX_LOG_ENTRY("QLSNXTKR2HeaderToIni(...)");
  if (!lpszFileName || !lpszIniFileName) return SNX_ERR_FILE_NAME;
  return SNX_CATCH("QLSNXTKR2HeaderToIni", SNX_ERR, [&]() -> DWORD {
    RawHeader raw;
    const DWORD read = ReadRawHeader(lpszFileName, &raw);
    if (read != SNX_OK) return read;
    TKR2HeaderStruct record{};
    record.dwSize = TKR2_HEADER_STRUCT_SIZE;
    const DWORD mapped = MapTKR2HeaderDataToTKR2HeaderStruct(raw.bytes, raw.length, &record);
    if (mapped != SNX_OK) return mapped;
    if (!IsDictOrInstruction(raw.kind)) {
      SNX_LOG_ERROR(SNX_ERR_ACCESS_DENIED, "No TKR2 Dict or Ins file");
      return SNX_ERR_ACCESS_DENIED;
    }
    return TKR2HeaderToIni(lpszFileName, lpszIniFileName, raw.bytes, raw.length, &record);
  });
}

// ---------------------------------------------------------------------------
// First DSS header.

extern "C" DWORD SNXReadDSSFileHeader(LPCSTR lpszFileName, BYTE* pbyHeader) {
  SNX_LOG_ENTRY("-----SNXReadDSSFileHeader(...)");
  if (!pbyHeader) return SNX_ERR_INVALID_POINTER;
  std::memset(pbyHeader, 0, DSS_HEADER_SIZE);
  if (!lpszFileName || lpszFileName[0] == '\0') return SNX_ERR_FILE_NAME;
  DWORD error = 0;
  HANDLE file = BRXDSS_open_file(lpszFileName, error, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (!file) return SNX_ERR_OPEN_FILE;
  DWORD read = 0;
  const DWORD result =
      BRXDSS_read_file(file, pbyHeader, DSS_HEADER_SIZE, &read) == SNX_OK && read == DSS_HEADER_SIZE
          ? SNX_OK
          : SNX_ERR_READ_FILE;
  BRXDSS_close_file(file);
  if (result != SNX_OK) std::memset(pbyHeader, 0, DSS_HEADER_SIZE);
  return result;
}

extern "C" DWORD WINAPI QLSNXReadDSSHeader(LPCSTR lpszFileName, DSSFileHeader* pHeader) {
  if (!pHeader) return SNX_ERR_INVALID_POINTER;
  BYTE local[DSS_HEADER_SIZE] = {};
  const DWORD result = SNXReadDSSFileHeader(lpszFileName, local);
  std::memcpy(pHeader, local, sizeof local);
  return result;
}

// ---------------------------------------------------------------------------
// Portable-recorder files.

extern "C" DWORD SNXWAVMobGetDevType(LPCSTR pcszWAVFileName, DWORD* pdevType) {
  SNX_LOG_ENTRY("-----SNXWAVMobGetDevType(...)");
  SNX_LOG_PARAM("pcszWAVFileName", "%s", pcszWAVFileName ? pcszWAVFileName : "(null)");
  if (!pcszWAVFileName) return SNX_ERR_FILE_NAME;
  if (!pdevType) return SNX_ERR_INVALID_POINTER;
  CTascoraWavFile file;
  file.Open(pcszWAVFileName, kWavReadFlags);
  const DWORD result = file.GetDeviceType(pdevType);
  file.cleanup();
  return result;
}

extern "C" DWORD WINAPI QLSNXWAVMobGetDevType(LPCSTR pcszWAVFileName, DWORD* pdevType) {
  return SNXWAVMobGetDevType(pcszWAVFileName, pdevType);
}

extern "C" DWORD SNXWAVMobGetTKRHeader(LPCSTR pcszWAVFileName, TKRRecorderHeader* pTKRHeader) {
  SNX_LOG_ENTRY("-----SNXWAVMobGetTKRHeader(...)");
  return ReadRecorderHeader(pcszWAVFileName, pTKRHeader, &CTascoraWavFile::GetTKRHeader);
}

extern "C" DWORD WINAPI QLSNXWAVMobGetTKRHeader(LPCSTR pcszWAVFileName, QLSNXTKRRecorderHeader* pTKRHeader) {
  if (!pTKRHeader) return pcszWAVFileName ? SNX_ERR_INVALID_POINTER : SNX_ERR_FILE_NAME;
  TKRRecorderHeader local{};
  const DWORD result = SNXWAVMobGetTKRHeader(pcszWAVFileName, &local);
  QLSNXTKRRecorderHeader out{};
  CopyText(out.szMaker, local.szMaker);
  CopyText(out.szField2, local.szField2);
  out.dwField3 = local.dwField3;
  CopyText(out.szField4, local.szField4);
  CopyText(out.szAuthor, local.szAuthor);
  CopyText(out.szField6, local.szField6);
  CopyText(out.szContext, local.szContext);
  out.dwField8 = local.dwField8;
  out.dwPriority = local.dwPriority;
  CopyText(out.szDateTime, local.szDateTime);
  *pTKRHeader = out;
  return result;
}

extern "C" DWORD SNXWAVMobGetPDAHeader(LPCSTR pcszWAVFileName, PDARecorderHeader* pPDAHeader) {
  SNX_LOG_ENTRY("-----SNXWAVMobGetPDAHeader(...)");
  return ReadRecorderHeader(pcszWAVFileName, pPDAHeader, &CTascoraWavFile::GetPDAHeader);
}

extern "C" DWORD WINAPI QLSNXWAVMobGetPDAHeader(LPCSTR pcszWAVFileName, QLSNXPDARecorderHeader* pPDAHeader) {
  if (!pPDAHeader) return pcszWAVFileName ? SNX_ERR_INVALID_POINTER : SNX_ERR_FILE_NAME;
  PDARecorderHeader local{};
  const DWORD result = SNXWAVMobGetPDAHeader(pcszWAVFileName, &local);
  QLSNXPDARecorderHeader out{};
  CopyText(out.szMaker, local.szMaker);
  CopyText(out.szField2, local.szField2);
  out.dwField3 = local.dwField3;
  CopyText(out.szField4, local.szField4);
  CopyText(out.szAuthor, local.szAuthor);
  CopyText(out.szField6, local.szField6);
  CopyText(out.szContext, local.szContext);
  out.dwField8 = local.dwField8;
  out.dwPriority = local.dwPriority;
  CopyText(out.szDateTime, local.szDateTime);
  CopyText(out.szField11, local.szField11);
  CopyText(out.szField12, local.szField12);
  CopyText(out.szField13, local.szField13);
  CopyText(out.szField14, local.szField14);
  CopyText(out.szField15, local.szField15);
  CopyText(out.szField16, local.szField16);
  out.dwField17 = local.dwField17;
  *pPDAHeader = out;
  return result;
}

extern "C" DWORD SNXWAVMobSplitFile(LPCSTR pcszWAVSrcFileName, LPCSTR pcszWAVDstFileName, BOOL bIni) {
  SNX_LOG_ENTRY("-----SNXWAVMobSplitFile(...)");
  SNX_LOG_PARAM("pcszWAVSrcFileName", "%s", pcszWAVSrcFileName ? pcszWAVSrcFileName : "(null)");
  SNX_LOG_PARAM("pcszWAVDstFileName", "%s", pcszWAVDstFileName ? pcszWAVDstFileName : "(null)");
  SNX_LOG_PARAM("bIni", "%d", bIni);
  if (!pcszWAVSrcFileName || !pcszWAVDstFileName) {
    SNX_LOG_ERROR(SNX_ERR_FILE_NAME, "SNX_ERR_FILE_NAME, one of the filenames is NULL");
    return SNX_ERR_FILE_NAME;
  }
  return SNX_CATCH("SNXWAVMobSplitFile", SNX_ERR, [&]() -> DWORD {
    const bool same = std::strcmp(pcszWAVSrcFileName, pcszWAVDstFileName) == 0;
    const std::string dictation =
        same ? WithSuffix(pcszWAVDstFileName, "_d") : std::string(pcszWAVDstFileName);
    const std::string instruction = WithSuffix(pcszWAVDstFileName, "_i");
    CTascoraWavFile file;
    file.Open(pcszWAVSrcFileName, kWavReadFlags);
    DWORD result = file.SplitDictation(dictation.c_str());
    if (result == SNX_OK) result = file.SplitInstruction(instruction.c_str());
    if (result == SNX_OK && bIni)
      result = file.HeaderToIni(WithExtension(pcszWAVDstFileName, ".sfd").c_str(), pcszWAVDstFileName);
    file.cleanup();
    if (result != SNX_OK) return result;
    if (same && GetFileAttributesA(dictation.c_str()) != INVALID_FILE_ATTRIBUTES) {
      if (!CopyFileA(dictation.c_str(), pcszWAVDstFileName, FALSE))
        SNX_RAISE(SNX_ERR_WRITE_FILE, "CopyFile failed");
      DeleteFileA(dictation.c_str());
    }
    return SNX_OK;
  });
}

extern "C" DWORD WINAPI QLSNXWAVMobSplitFile(LPCSTR pcszWAVSrcFileName, LPCSTR pcszWAVDstFileName,
                                             BOOL bIni) {
  return SNXWAVMobSplitFile(pcszWAVSrcFileName, pcszWAVDstFileName, bIni);
}

// ---------------------------------------------------------------------------
// Spoken instructions of a WAV file.

extern "C" DWORD WINAPI QLSNXWAVSeparateSpokenInstructions(LPCSTR pcszWAVSrcFileName,
                                                           LPCSTR pcszWAVDstFileName, BOOL bCreateDictation,
                                                           BOOL bCreateInstruction) {
  SNX_LOG_ENTRY("-----QLSNXWAVSeparateSpokenInstructions(...)");
  if (!pcszWAVSrcFileName || !pcszWAVDstFileName) {
    SNX_LOG_ERROR(0, "invalid filename");
    return SNX_ERR_FILE_NAME;
  }
  SNX_LOG_PARAM("pcszWAVSrcFileName", "%s", pcszWAVSrcFileName);
  SNX_LOG_PARAM("pcszWAVDstFileName", "%s", pcszWAVDstFileName);
  const bool same = std::strcmp(pcszWAVSrcFileName, pcszWAVDstFileName) == 0;
  const std::string dictation = same ? WithSuffix(pcszWAVDstFileName, "_d") : std::string(pcszWAVDstFileName);
  const std::string instruction = WithSuffix(pcszWAVDstFileName, "_i");
  CWavFile source;
  const DWORD separated = SNX_CATCH("CWavFile::SeparateSpokenInstructions()", SNX_ERR, [&]() -> DWORD {
    source.open_file(pcszWAVSrcFileName, kWavReadFlags);
    source.SeparateSpokenInstructions(pcszWAVSrcFileName, dictation.c_str(), instruction.c_str(),
                                      bCreateDictation, bCreateInstruction);
    return SNX_OK;
  });
  source.cleanup();
  if (separated != SNX_OK) return separated;
  if (bCreateDictation) {
    BYTE none[256];
    std::memset(none, 0xFF, sizeof none);
    if (copy_list_chunk(pcszWAVSrcFileName, dictation.c_str(), nullptr) != SNX_OK ||
        WriteSpokenInstructionMarkersToFile(dictation.c_str(), none) != SNX_OK)
      SNX_LOG_ERROR(0, " failed to update wav chunks");
    if (same) {
      if (!CopyFileA(dictation.c_str(), pcszWAVSrcFileName, FALSE)) {
        SNX_LOG_ERROR(GetLastError(), "CopyFile failed");
        return SNX_ERR_WRITE_FILE;
      }
      DeleteFileA(dictation.c_str());
    }
  }
  return SNX_OK;
}
