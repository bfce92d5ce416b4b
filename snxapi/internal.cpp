/*
 * Answers questions about DSS frames by compression id and adds small helpers for error mapping,
 * divisors and format comparison. The id indexes one constant table for names, unit sizes and
 * durations, while the size on disk comes from a switch that also looks into the frame for ids 1
 * and 3. BRXDSS_transfer_to_buffer builds on that switch to lay a frame out as a decoder unit. The
 * only changing state is the set of announce flags, shared by the whole process.
 */
#include "snxapi/internal.h"

#include <cstring>

#include "snxapi/snx_error.h"

SNX_LOG_UNIT("Internal");

namespace snx {

std::atomic<bool> g_abFrameKindLogged[kFrameKindCount];

void ResetFrameKindLogging() {
  for (auto& flag : g_abFrameKindLogged) flag.store(false, std::memory_order_relaxed);
}

}  // namespace snx

namespace {

// One row per compression id: its name, its frame sizes and the time a frame
// holds (288 samples at 12000 Hz, 240 at 8000 Hz, 288 at 8000 Hz).
struct CompressionIdInfo {
  const char* name;
  DWORD plain_frame_size;       // an uncompressed frame
  DWORD compressed_frame_size;  // a compressed frame (ids 1 and 3), else the plain size
  BYTE last_byte;               // the decoder unit's last byte
  DWORD frame_ms;
};

// The row position is the compression id, so rows must keep the order of the DSS_ID constants. A
// new row also needs its case in BRXDSS_get_size_of_frame, which does not read this table.
constexpr CompressionIdInfo kCompressionIds[] = {
    {"HHH CompressionId: DSS (Standardplay)   w i t h o u t   Compression", 41, 41, 0, 24},
    {"HHH CompressionId: DSS (Standardplay)   w i t h   Compression", 41, 9, 1, 24},
    {"HHH CompressionId: TRUESPEECH (Longplay)   w i t h o u t   Compression", 24, 24, 0, 30},
    {"HHH CompressionId: TRUESPEECH (Longplay)   w i t h  Compression", 24, 4, 1, 30},
    {"HHH CompressionId: DSS (LongPlay)", 41, 41, 0, 36},
};
constexpr BYTE kIdCount = sizeof kCompressionIds / sizeof kCompressionIds[0];

// The kinds of frames, each announced once per job.
enum FrameKind {
  kDssPlain,
  kDssCompressedPlain,
  kDssCompressed,
  kTrueSpPlain,
  kTrueSpCompressedPlain,
  kTrueSpCompressed
};
// Indexed by FrameKind, as are the logged flags, so the enum, these lines and snx::kFrameKindCount
// must change together.
constexpr const char* kFrameKindLines[snx::kFrameKindCount] = {
    "HHH Frame DSS without Compression",
    "HHH DSS with Compression, Frame   n o t   compressed",
    "HHH DSS with Compression, Frame compressed",
    "HHH Frame TRUESPEECH without Compression",
    "HHH TRUESPEECH with Compression, Frame   n o t   compressed",
    "HHH TRUESPEECH with Compression, Frame compressed",
};

void AnnounceFrameKind(FrameKind kind) {
  // The exchange hands back the old value, so when several threads meet the same kind at once just
  // one sees false and writes the line. Relaxed order is enough because the flag guards no other
  // data.
  if (snx::g_abFrameKindLogged[kind].exchange(true, std::memory_order_relaxed)) return;
  SNX_LOG_INFO(kFrameKindLines[kind]);
}

}  // namespace

DWORD BRXDSS_get_size_of_frame(const BYTE* pbyFrame_p, BYTE byCompressionId_p, DWORD* pdwSize_p) {
  *pdwSize_p = 0;
  switch (byCompressionId_p) {
    case DSS_ID_SP_WITHOUT_COMPRESSION:
    case DSS_ID_LP:
      AnnounceFrameKind(kDssPlain);
      *pdwSize_p = 41;
      return SNX_OK;
    case DSS_ID_SP_WITH_COMPRESSION:
      // For id 1 the top bit of the first byte marks a frame stored whole: 0x80 gives 41 bytes,
      // 0x7F gives 9.
      if (pbyFrame_p[0] & 0x80) {
        AnnounceFrameKind(kDssCompressedPlain);
        *pdwSize_p = 41;
      } else {
        AnnounceFrameKind(kDssCompressed);
        *pdwSize_p = 9;
      }
      return SNX_OK;
    case DSS_ID_TRUESP_WITHOUT_COMPRESSION:
      AnnounceFrameKind(kTrueSpPlain);
      *pdwSize_p = 24;
      return SNX_OK;
    case DSS_ID_TRUESP_WITH_COMPRESSION:
      // The sense is reversed against id 1: here a set bit means compressed, so a second byte of
      // 0x02 gives 4 bytes and 0x01 gives 24.
      if (pbyFrame_p[1] & 0x02) {
        AnnounceFrameKind(kTrueSpCompressed);
        *pdwSize_p = 4;
      } else {
        AnnounceFrameKind(kTrueSpCompressedPlain);
        *pdwSize_p = 24;
      }
      return SNX_OK;
    default:
      SNX_LOG_ERROR(SNX_ERR_INVALID_COMPRESSIONID, "SNX_ERR_INVALID_COMPRESSIONID byCompressionId_p");
      return SNX_ERR_INVALID_COMPRESSIONID;
  }
}

// The unit is a plain frame plus one byte, even for ids whose frames may be compressed: 42 for ids
// 0, 1 and 4, 25 for ids 2 and 3.
DWORD SNX_get_size_of_blockalign(BYTE byCompressionId_p, DWORD* pdwSize_p) {
  *pdwSize_p = 0;
  if (byCompressionId_p >= kIdCount) {
    SNX_LOG_ERROR(SNX_ERR_INVALID_COMPRESSIONID, "SNX_ERR_INVALID_COMPRESSIONID byCompressionId_p");
    return SNX_ERR_INVALID_COMPRESSIONID;
  }
  *pdwSize_p = kCompressionIds[byCompressionId_p].plain_frame_size + 1;
  SNX_LOG_DETAIL("*pdwSize_p", "%u", *pdwSize_p);
  return SNX_OK;
}

DWORD SNX_get_frame_duration_ms(BYTE byCompressionId_p, DWORD* pdwMs_p) {
  *pdwMs_p = 0;
  if (byCompressionId_p >= kIdCount) {
    SNX_LOG_ERROR(SNX_ERR_INVALID_COMPRESSIONID, "SNX_ERR_INVALID_COMPRESSIONID byCompressionId_p");
    return SNX_ERR_INVALID_COMPRESSIONID;
  }
  *pdwMs_p = kCompressionIds[byCompressionId_p].frame_ms;
  return SNX_OK;
}

DWORD BRXDSS_transfer_to_buffer(const BYTE* pbyFrame_p, BYTE byCompressionId_p, BYTE* pbyDestBuffer,
                                DWORD dwBufferSize_p, DWORD* pdwFrameSize_p) {
  // Cleared before the checks, so after a refusal the destination holds zeros and no old frame.
  std::memset(pbyDestBuffer, 0, dwBufferSize_p);
  const DWORD result = BRXDSS_get_size_of_frame(pbyFrame_p, byCompressionId_p, pdwFrameSize_p);
  if (result != SNX_OK) {
    SNX_LOG_ERROR(result, "by SNX_get_size_of_frame(...)");
    return result;
  }
  // A destination smaller than the frame (or than the flag byte behind it)
  // would be written past its end.
  const bool flagged = kCompressionIds[byCompressionId_p].last_byte != 0;
  if (*pdwFrameSize_p + (flagged ? 1 : 0) > dwBufferSize_p) {
    SNX_LOG_ERROR(SNX_ERR_INVALID_COMPRESSIONID,
                  "SNX_ERR_INVALID_COMPRESSIONID, destination buffer too small");
    return SNX_ERR_INVALID_COMPRESSIONID;
  }
  std::memcpy(pbyDestBuffer, pbyFrame_p, *pdwFrameSize_p);
  // The flag goes to the end of the unit, not directly behind the frame: a 9-byte frame in 42
  // bytes leaves indexes 9 to 40 zero and puts 1 at index 41.
  if (flagged) pbyDestBuffer[dwBufferSize_p - 1] = 1;
  SNX_LOG_DETAIL("*pdwFrameSize_p", "%u", *pdwFrameSize_p);
  return SNX_OK;
}

void SNX_log_compressionId(BYTE byCompressionId_p) {
  SNX_LOG_INFO(byCompressionId_p < kIdCount ? kCompressionIds[byCompressionId_p].name
                                            : "HHH CompressionId Unvalid");
}

DWORD SNX_map_mmio_to_snx_error(UINT uMmioError_p, BOOL bThrowOrReturn_p) {
  const snx::MmioErrorMapping row = snx::MapMmioError(uMmioError_p);
  if (row.snx_code == SNX_OK) {
    SNX_LOG_INFO(row.text.data());
    return SNX_OK;
  }
  SNX_LOG_ERROR(uMmioError_p, row.text.data());
  // Only the exact value 1 throws; any other non-zero BOOL returns the code.
  if (bThrowOrReturn_p == 1) snx::Raise(row.snx_code);
  return row.snx_code;
}

bool InternalEuklidAlgorithm(DWORD dwNum1, DWORD dwNum2, DWORD dwType, DWORD* pdwReturn) {
  if (dwNum1 == 0 || dwNum2 == 0) {
    SNX_LOG_WARNING("one value is 0");
    return false;
  }
  DWORD a = dwNum1 > dwNum2 ? dwNum1 : dwNum2;
  DWORD b = dwNum1 > dwNum2 ? dwNum2 : dwNum1;
  // For 18 and 12 the pair (a, b) runs 18, 12, then 12, 6, then 6, 0, giving 6; the least common
  // multiple is 216 / 6 = 36. Zeros were refused above, so the division by `a` never meets 0.
  while (b != 0) {
    const DWORD r = a % b;
    a = b;
    b = r;
  }
  *pdwReturn = dwType == 1 ? a : static_cast<DWORD>(dwNum1 * dwNum2) / a;
  SNX_LOG_DETAIL("*pdwReturn", "%u", *pdwReturn);
  return true;
}

// Two codec formats that differ just in the content of their extra bytes count as the same here,
// as long as cbSize agrees.
bool IsSameWaveFormat(const WAVEFORMATEX& first, const WAVEFORMATEX& second) {
  return first.wFormatTag == second.wFormatTag && first.nChannels == second.nChannels &&
         first.nSamplesPerSec == second.nSamplesPerSec && first.nAvgBytesPerSec == second.nAvgBytesPerSec &&
         first.nBlockAlign == second.nBlockAlign && first.wBitsPerSample == second.wBitsPerSample &&
         first.cbSize == second.cbSize;
}
