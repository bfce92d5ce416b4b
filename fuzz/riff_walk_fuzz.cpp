// Walks every chunk of arbitrary bytes with the RIFF file functions: each
// descent must stay inside its parent and the file, and every walk must end.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "platform/mmio/win_mmio.h"

namespace {

const std::string& ScratchFile() {
  static const fuzz::ScratchFolder folder("riff_walk_fuzz");
  static const std::string path = folder / "input.wav";
  return path;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

// Descends into each chunk below `parent` (or at the top when null), reads a
// little of its data, walks into RIFF and LIST chunks, and ascends.
void Walk(HMMIO h, const MMCKINFO* parent, std::uint64_t file_size, int depth) {
  const std::uint64_t limit = parent ? std::uint64_t{parent->dwDataOffset} + parent->cksize : file_size;
  std::uint64_t last = 0;
  while (true) {
    MMCKINFO chunk{};
    if (mmioDescend(h, &chunk, parent, 0) != MMSYSERR_NOERROR) return;
    const std::uint64_t end = std::uint64_t{chunk.dwDataOffset} + chunk.cksize;
    Check(end <= limit && end <= file_size);
    Check(chunk.dwDataOffset >= last + 8);  // every step moves forward
    last = chunk.dwDataOffset;
    char data[16];
    const LONG got = mmioRead(h, data, sizeof data);
    Check(got >= 0 && got <= static_cast<LONG>(sizeof data));
    if ((chunk.ckid == FOURCC_RIFF || chunk.ckid == FOURCC_LIST) && depth < 64) {
      mmioSeek(h, static_cast<LONG>(chunk.dwDataOffset + 4), SEEK_SET);
      Walk(h, &chunk, file_size, depth + 1);
    }
    if (mmioAscend(h, &chunk, 0) != MMSYSERR_NOERROR) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string name = ScratchFile();
  HMMIO h = mmioOpenA(name.data(), nullptr, MMIO_READ | MMIO_ALLOCBUF);
  if (!h) return 0;
  Walk(h, nullptr, size, 0);
  // The searching descents must end too.
  for (UINT flags : {MMIO_FINDRIFF, MMIO_FINDLIST, MMIO_FINDCHUNK}) {
    mmioSeek(h, 0, SEEK_SET);
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    chunk.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(h, &chunk, nullptr, flags) == MMSYSERR_NOERROR) {
      Check(std::uint64_t{chunk.dwDataOffset} + chunk.cksize <= size);
    }
  }
  mmioClose(h, 0);
  std::error_code ec;
  std::filesystem::remove(ScratchFile(), ec);
  return 0;
}
