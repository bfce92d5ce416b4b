// Arbitrary bytes as a WAV file: opened (plain or scrambled), its data, cue
// point, INFO subchunks and format history read, then markers written into it
// and read back. No crash, no sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "platform/mmio/win_mmio.h"
#include "platform/system/win_process.h"
#include "platform/system/win_system.h"
#include "snxapi/snx_error.h"
#include "snxapi/snxapi.h"
#include "snxapi/spoken_instruction_markers.h"
#include "snxapi/wav_file.h"

namespace {

const std::string& ScratchFile() {
  // Both statics are set up on the first call. The scramble variable must be in place before a
  // file is opened, and the caller asks for the path first. Its text is the process id, an
  // underscore and 90, which is 0x5A in decimal.
  static const fuzz::ScratchFolder folder("wav_reader_fuzz");
  static const std::string path = [] {
    // Scrambled files open with the value 0x5A.
    SetEnvironmentVariableA(SNX_SCRAMBLE_VARIABLE, (std::to_string(GetCurrentProcessId()) + "_90").c_str());
    return folder / "input.wav";
  }();
  return path;
}

// Each read that may throw has its own try block, so one refused chunk does not keep the later
// reads from running. Only a failed open ends the pass.
void ReadEverything(const std::string& path) {
  CWavFile wav;
  try {
    wav.open_file(path.c_str(), 0);
  } catch (const snx::SnxError&) {
    return;
  }
  std::vector<BYTE> buffer(4096);
  DWORD total = 0;
  try {
    // Stops at the first read of 0 bytes. The total is declared outside the try block, so bytes
    // read before an exception still count in the check below.
    for (DWORD n; (n = wav.read_data(buffer.data(), static_cast<DWORD>(buffer.size()))) > 0;) total += n;
  } catch (const snx::SnxError&) {
  }
  if (total > wav.get_data_size()) __builtin_trap();
  // Room for one cue point record, six 4-byte fields.
  BYTE cue[24];
  (void)wav.read_cue_chunk(cue);
  DWORD size = 0;
  (void)wav.get_sizeof_list(&size);
  for (const char* id : {"ICMT", "ISRC", "IKEY", "ISFT"}) {
    try {
      wav.read_listinfo_subchunk(id, buffer.data(), static_cast<DWORD>(buffer.size()), &size);
      // The reported size may not exceed the 4096 bytes offered, even for a longer subchunk.
      if (size > buffer.size()) __builtin_trap();
    } catch (const snx::SnxError&) {
    }
  }
  try {
    wav.read_list_chunk(buffer.data(), static_cast<DWORD>(buffer.size()), &size);
  } catch (const snx::SnxError&) {
  }
  (void)wav.read_source_format_history();
  try {
    DWORD ms = 0;
    wav.read_data_ms(buffer.data(), static_cast<DWORD>(buffer.size()), 0, 10, &ms);
  } catch (const snx::SnxError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = ScratchFile();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ReadEverything(path);
  BYTE markers[SNX_MARKER_ARRAY_SIZE];
  std::memset(markers, 0x11, sizeof markers);
  // A file that refuses the markers is fine, but once they are written they must read back byte
  // for byte.
  if (QLSNXWriteSpokenInstructionMarkers(path.c_str(), markers) == SNX_OK) {
    BYTE back[SNX_MARKER_ARRAY_SIZE];
    if (QLSNXReadSpokenInstructionMarkers(path.c_str(), back) != SNX_OK) __builtin_trap();
    if (std::memcmp(back, markers, sizeof back) != 0) __builtin_trap();
    // Reads the file again because writing the markers has changed it.
    ReadEverything(path);
  }
  std::filesystem::remove(path);
  return 0;
}
