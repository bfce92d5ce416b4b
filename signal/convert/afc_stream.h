// The flat AFC_stream interface: mono 8- or 16-bit PCM between any two of
// ten sample rates, fed in buffers of any length, with numeric results.
//
// A handle is a number from a table of live converters (0 is no stream); a
// stale or forged handle is refused with 2 and never followed. Results:
// 0 success, 1 an unexpected failure, 2 a missing pointer or handle, 3 a
// zero size, otherwise the converter's code (102 an unsupported format,
// 303 a destination too small, ...). A convert, size or flush call that
// fails destroys the stream and sets the caller's handle to 0.
#pragma once

#include "platform/system/win_types.h"

extern "C" {

// 0, or 102 unless the record is mono PCM with 8 or 16 bits at 8000, 11025,
// 12000, 16000, 22050, 32000, 44100, 64000, 88200 or 176400 Hz. `is_source`
// changes nothing.
WORD AFC_streamCheckFormat(const WAVEFORMATEX* format, BOOL is_source);

// Opens a stream and stores its handle in *handle. A refused format leaves
// *handle alone; a failure while building destroys the stream *handle
// designated and sets it to 0.
WORD AFC_streamOpen(DWORD* handle, const WAVEFORMATEX* source, const WAVEFORMATEX* destination);

// Converts `source_size` bytes (all are taken, *source_used = source_size)
// into at most `destination_size` bytes (*destination_used = bytes made;
// 0 while fewer than one input unit is held).
WORD AFC_streamConvert(DWORD* handle, const BYTE* source, DWORD source_size, DWORD* source_used,
                       BYTE* destination, DWORD destination_size, DWORD* destination_used);

// The destination size that suffices for converting `source_size` bytes;
// 303 when it does not fit in 32 bits.
WORD AFC_streamDestLength(DWORD* handle, DWORD source_size, DWORD* destination_size);

// Converts what the stream still holds (padded to one input unit): one
// output unit, or nothing when nothing is held.
WORD AFC_streamFlush(DWORD* handle, BYTE* destination, DWORD destination_size, DWORD* destination_used);

// Destroys the stream; a null address or a handle of 0 is nothing to close.
// The caller's variable keeps its value.
WORD AFC_streamClose(DWORD* handle);
}
