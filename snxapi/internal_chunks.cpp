// The quality-check format test and the LIST and cue chunks a conversion
// carries from its source into its destination.
#include <cstring>
#include <optional>
#include <vector>

#include "platform/system/wave_format_tags.h"
#include "snxapi/internal.h"
#include "snxapi/snx_error.h"
#include "snxapi/wav_file.h"

SNX_LOG_UNIT("Internal");

namespace {

// A cue point is six DWORDs of 4 bytes. The caller of insert_cue_chunk must supply all 24 bytes,
// since that function takes no length.
constexpr DWORD kCuePointSize = 24;
constexpr DWORD kChunkHeader = 8;
constexpr DWORD kWavReadFlags = MMIO_READ | MMIO_DENYWRITE;
constexpr DWORD kWavWriteFlags = MMIO_READWRITE | MMIO_DENYWRITE;

// Builds the value byte by byte, lowest first, as RIFF stores it, so at needs no alignment and the
// host byte order plays no part.
DWORD Dword(const BYTE* at) {
  return static_cast<DWORD>(at[0]) | static_cast<DWORD>(at[1]) << 8 | static_cast<DWORD>(at[2]) << 16 |
         static_cast<DWORD>(at[3]) << 24;
}

void PutDword(BYTE* at, DWORD value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

bool IsId(const BYTE* at, const char* id) {
  return std::memcmp(at, id, 4) == 0;
}

}  // namespace

bool IsFormatSupportedBySndQ(const WAVEFORMATEX& format) {
  switch (format.wFormatTag) {
    case WAVE_FORMAT_PCM:
      // One channel at two bytes per sample means 16-bit mono: 8000 Hz needs an average of 16000,
      // so 8-bit mono with an average of 8000 is turned down.
      return format.nSamplesPerSec >= 8000 && format.nAvgBytesPerSec == 2 * format.nSamplesPerSec &&
             format.nChannels == 1;
    case WAVE_FORMAT_ALAW:
    case WAVE_FORMAT_MULAW:
      return format.nChannels == 1;
    case WAVE_FORMAT_BRX_CELP:
      return true;
    case WAVE_FORMAT_BRX_DSS:
      return format.nSamplesPerSec >= 12000;
    case WAVE_FORMAT_SYCOM7396:
      return format.nSamplesPerSec >= 11025;
    default:
      SNX_LOG_ERROR(format.wFormatTag, "This format is not supported by Quillon sound quality check");
      return false;
  }
}

// Rebuilds the list in a second buffer by walking from header to header, then copies it back over
// the caller's bytes. The size stays dwSize; a null pointer or a list of at most 4 bytes is left
// as it is and counts as success.
DWORD move_format_history_chunk_to_end(BYTE* pbyList, DWORD dwSize) {
  if (!pbyList || dwSize <= 4) return SNX_OK;
  std::vector<BYTE> reordered;
  reordered.reserve(dwSize);
  DWORD at = 0;
  if (IsId(pbyList, "INFO")) {
    reordered.insert(reordered.end(), pbyList, pbyList + 4);
    at = 4;
  }
  std::optional<std::pair<DWORD, DWORD>> history;  // offset and length of the last one
  while (at + kChunkHeader <= dwSize) {
    const DWORD body = Dword(pbyList + at + 4);
    // Compares by subtraction because at + 8 + body could wrap in 32 bits for a huge length field;
    // the loop condition keeps the right side from going below zero.
    if (body > dwSize - at - kChunkHeader) break;  // cut: not a subchunk of this list
    // RIFF pads odd bodies to an even length, so a body of 3 takes 8 + 4 = 12 bytes. The pad byte
    // may be missing at the very end, hence the minimum on the next line.
    const DWORD padded = body + (body & 1);
    const DWORD length = kChunkHeader + std::min(padded, dwSize - at - kChunkHeader);
    // A later ISRF overwrites the remembered one, which drops the earlier one from the result.
    if (IsId(pbyList + at, "ISRF")) {
      history = {at, length};
    } else {
      reordered.insert(reordered.end(), pbyList + at, pbyList + at + length);
    }
    at += length;
  }
  if (history)
    reordered.insert(reordered.end(), pbyList + history->first, pbyList + history->first + history->second);
  // Whatever was not carried over becomes zeros at the end, so the copy back fills the buffer
  // exactly.
  reordered.resize(dwSize, 0);
  std::memcpy(pbyList, reordered.data(), dwSize);
  return SNX_OK;
}

DWORD copy_list_chunk(LPCSTR pcszSrcFile, LPCSTR pcszDestFile, const WAVEFORMATEX* pSourceFormat) {
  SNX_LOG_ENTRY("copy_list_chunk(...)");
  if (!pcszDestFile || !pcszSrcFile) {
    SNX_LOG_ERROR(SNX_ERR_FILE_NAME, "SNX_ERR_FILE_NAME, filename is NULL");
    return SNX_ERR_FILE_NAME;
  }
  SNX_LOG_PARAM("pcszSrcFile", "%s", pcszSrcFile);
  SNX_LOG_PARAM("pcszDestFile", "%s", pcszDestFile);
  CWavFile source, destination;
  const DWORD result = SNX_CATCH("copy_list_chunk", SNX_ERR, [&]() -> DWORD {
    source.open_file(pcszSrcFile, kWavReadFlags);
    destination.open_file(pcszDestFile, kWavWriteFlags);
    DWORD size = 0;
    // A source without a LIST does not end the work: the source format is still entered in the
    // destination's history below.
    if (source.get_sizeof_list(&size) == SNX_OK && size > 0) {
      std::vector<BYTE> list(size, 0);
      DWORD read = 0;
      source.read_list_chunk(list.data(), size, &read);
      move_format_history_chunk_to_end(list.data(), read);
      destination.write_list_chunk(list.data(), read);
    }
    if (pSourceFormat) destination.update_source_format_history(pSourceFormat);
    // The destination is closed first, and an error there is the one returned.
    const DWORD closed = destination.close_file();
    if (closed != SNX_OK) return closed;
    return source.close_file();
  });
  // Stands behind the guarded block so that both files are cleaned up after a failure too.
  source.cleanup();
  destination.cleanup();
  return result;
}

DWORD insert_cue_chunk(LPCSTR pcszWAVFileName, const BYTE* pbyCuePoint) {
  SNX_LOG_ENTRY("insert_cue_chunk(...)");
  if (!pcszWAVFileName) {
    SNX_LOG_ERROR(SNX_ERR_FILE_NAME, "SNX_ERR_FILE_NAME, filename is NULL");
    return SNX_ERR_FILE_NAME;
  }
  if (!pbyCuePoint) {
    SNX_LOG_ERROR(SNX_ERR_INVALID_CHUNKINFO, "SNX_ERR_INVALID_CHUNKINFO, chunk info is NULL");
    return SNX_ERR_INVALID_CHUNKINFO;
  }
  CWavFile file;
  const DWORD written = SNX_CATCH("write_cue_chunk", SNX_ERR, [&]() -> DWORD {
    file.open_file(pcszWAVFileName, kWavWriteFlags);
    // The chunk body is the count of points, here 1, followed by the point itself: 4 + 24 = 28
    // bytes.
    BYTE body[4 + kCuePointSize] = {};
    PutDword(body, 1);
    std::memcpy(body + 4, pbyCuePoint, kCuePointSize);
    file.write_cue_chunk(body, sizeof body);
    return SNX_OK;
  });
  // A failed write skips the regular close, so its error is returned and not replaced by one from
  // closing.
  if (written != SNX_OK) {
    file.cleanup();
    return written;
  }
  const DWORD closed = file.close_file();
  if (closed != SNX_OK) SNX_LOG_ERROR(closed, "Error closing the WAV file");
  return closed;
}
