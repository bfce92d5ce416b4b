// RIFF chunk navigation over an open multimedia file.
#pragma once

#include "platform/mmio/mmio_file.h"
#include "platform/mmio/win_mmio.h"

namespace platform {

MMRESULT DescendChunk(MmioFile& file, MMCKINFO& chunk, const MMCKINFO* parent, UINT flags);
MMRESULT AscendChunk(MmioFile& file, MMCKINFO& chunk);
MMRESULT CreateChunk(MmioFile& file, MMCKINFO& chunk, UINT flags);

}  // namespace platform
