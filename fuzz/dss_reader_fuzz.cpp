// Arbitrary bytes as a DSS file: opened, counted, every frame handed out and
// the markers read. No crash, no read outside a block.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "platform/system/win_file.h"
#include "snxapi/dss_file.h"
#include "snxapi/internal.h"
#include "snxapi/snx_error.h"
#include "snxapi/spoken_instruction_markers.h"

namespace {

// Both statics are set up on the first input and reused, so every input overwrites the same path.
const std::string& ScratchFile() {
  static const fuzz::ScratchFolder folder("dss_reader_fuzz");
  static const std::string path = folder / "input.dss";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = ScratchFile();
  {
    // The inner scope closes the stream, so the bytes are written out before the reader opens the
    // file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    // This scope ends the reader's life before the markers are read by path and the file is
    // removed.
    CDssFile dss;
    if (dss.create_file(path.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                        TRUE) == SNX_OK) {
      WAVEFORMATEX format{};
      (void)dss.read_format(&format, sizeof format);
      BYTE unit[DSS_MAX_BLOCKALIGN];
      DWORD align = 0, frame_size = 0;
      BYTE id = 0;
      try {
        // Ends on a nonzero return or an SnxError; either is a normal end for damaged input.
        while (dss.transfer_from_file_to_buffer(unit, &align, &frame_size, &id) == 0) {
          // A unit may be partly filled, but its frame can't exceed the block size reported with
          // it.
          if (frame_size > align) __builtin_trap();
        }
      } catch (const snx::SnxError&) {
      }
    }
  }
  // Runs even when the reader refused the file.
  BYTE markers[SNX_MARKER_ARRAY_SIZE];
  (void)ReadSpokenInstructionMarkersToArray(path.c_str(), markers);
  std::filesystem::remove(path);
  return 0;
}
