// The compressed single-file container: one file with its name and
// extension in a gzip stream.
//
// Payload (after gzip decoding), integers unsigned 32-bit little-endian:
//   17 bytes "BRX Tandor 042002", the file's size (low 32 bits), the name's
//   length and characters, the extension's length and characters, then the
//   file's bytes up to the end of the stream.
// The functions never throw a library exception: they answer a result code.
// Any other exception (a progress receiver cancelling) passes through.
//
// Pack and unpack write an owner-only temporary beside the output and move
// it over the output's name only when it is complete: on every failure, a
// cancel or a killed process included, what stood under that name is left
// as it was. An output name that is a link, a folder or a read-only file is
// refused with 44.
#pragma once

#include <cstdint>

#include "Tessel/brx_base/ql_file_name.h"
#include "Tessel/brx_base/ql_progress_indicator.h"

enum QlGzResult : uint32_t {
  kQlGzOk = 0,
  kQlGzException = 1,     // a library exception was caught; unpack: not a container
  kQlGzOpenFailed = 44,   // the source, container, target or output cannot be opened
  kQlGzReadFailed = 45,   // a missing or refused header field, or reading the data failed
  kQlGzWriteFailed = 46,  // a write into the gzip stream or into the output failed
  kQlGzSameFile = 111,    // pack: the target is the source
};

inline constexpr const char kQlGzMagic[] = "BRX Tandor 042002";
inline constexpr uint32_t kQlGzMagicLength = 17;
inline constexpr const char kQlGzDefaultExtension[] = "zrd";
inline constexpr uint32_t kQlGzDefaultChunk = 16384;
inline constexpr uint32_t kQlGzMaxChunk = 0x400000;
// Longest stored name or extension; a longer one is refused as a read failure.
inline constexpr uint32_t kQlGzMaxStoredText = 255;

// Tells whether `container` is a container. 0 with *isContainer 1 and the
// stored name and extension in `storedName` (no drive, no folders, absolute);
// 0 with *isContainer 0 when it is not one; 44, 45 or 1 otherwise, with
// `storedName` cleared.
uint32_t QlGzProbeContainer(const CQlFileName& container, uint32_t* isContainer, CQlFileName& storedName);

// Packs `source` into `target` (null: the source's name with the extension
// "zrd"). 111 when the target is the source, under whatever name.
uint32_t QlGzPackFile(const CQlFileName& source, const CQlFileName* target, CQlProgressIndicator* progress,
                      uint32_t chunkSize);

// Unpacks `container` under its stored name and extension into the folder of
// `destination` (null: the container's folder). A stored name or extension
// that is no plain name is refused with 45 before anything is created; a
// cut-off or corrupt stream gives 45 and leaves the output's name alone.
uint32_t QlGzUnpackFile(const CQlFileName& container, const CQlFileName* destination,
                        CQlProgressIndicator* progress, uint32_t chunkSize);
