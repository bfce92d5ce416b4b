/*
 * Moves the marker array between the caller and the "IKEY" subchunk of a WAV file's LIST. The
 * subchunk starts with an identifying text, directly followed by the array. Reading accepts the
 * array only behind that text, and writing puts both down together. Errors raised by CWavFile end
 * here as return codes.
 */
#include <array>
#include <cstring>

#include "platform/mmio/win_mmio.h"
#include "snxapi/snx_error.h"
#include "snxapi/spoken_instruction_markers.h"
#include "snxapi/wav_file.h"

SNX_LOG_UNIT("Internal");

namespace {
// Without the terminating zero, which is not stored.
constexpr DWORD kKeyLength = sizeof SNX_IKEY_TEXT - 1;
}  // namespace

DWORD ReadWavMarkers(LPCSTR lpszFileName, BYTE* pbyMarkers) {
  CWavFile wav;
  const DWORD opened = SNX_CATCH("ReadSpokenInstructionMarkersToArray at WavFile.open_file ", SNX_ERR, [&] {
    wav.open_file(lpszFileName, 0);
    return SNX_OK;
  });
  if (opened != SNX_OK) {
    wav.cleanup();
    return opened;
  }
  std::array<BYTE, SNX_IKEY_SIZE> key{};
  DWORD size = 0;
  try {
    // Any failure here, even an oversized subchunk, is reported as no markers present, and the
    // caller's array stays untouched.
    wav.read_listinfo_subchunk("IKEY", key.data(), SNX_IKEY_SIZE, &size);
  } catch (...) {
    SNX_LOG_INFO("Wav file does not have a key chunk");
    wav.cleanup();
    return SNX_ERR_NOT_PRESENT;
  }
  wav.cleanup();
  if (size < SNX_IKEY_SIZE || std::memcmp(key.data(), SNX_IKEY_TEXT, kKeyLength) != 0) {
    SNX_LOG_WARNING("Not valid Spoken instructions key chunk");
    return SNX_ERR_NOT_PRESENT;
  }
  std::memcpy(pbyMarkers, key.data() + kKeyLength, SNX_MARKER_ARRAY_SIZE);
  return SNX_OK;
}

DWORD WriteWavMarkers(LPCSTR lpszFileName, const BYTE* pbyMarkers) {
  CWavFile wav;
  const DWORD result = SNX_CATCH("WriteSpokenInstructionMarkersToFile", SNX_ERR, [&] {
    wav.open_file(lpszFileName, MMIO_READWRITE | MMIO_DENYWRITE);
    std::array<BYTE, SNX_IKEY_SIZE> key{};
    std::memcpy(key.data(), SNX_IKEY_TEXT, kKeyLength);
    std::memcpy(key.data() + kKeyLength, pbyMarkers, SNX_MARKER_ARRAY_SIZE);
    wav.write_listinfo_subchunk("IKEY", key.data(), SNX_IKEY_SIZE);
    const DWORD closed = wav.close_file();
    if (closed != SNX_OK) snx::Raise(closed);
    return SNX_OK;
  });
  wav.cleanup();
  return result;
}
