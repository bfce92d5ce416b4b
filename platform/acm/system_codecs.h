// The codecs a Windows system has installed, served by the manager itself on
// libavcodec, one per wave format tag (mono only):
//
//   WAVE_FORMAT_GSM610 (0x0031)   65-byte blocks of 320 samples, 8000 or
//                                 11025 Hz; decodes and encodes
//   WAVE_FORMAT_IMA_ADPCM (0x0011) 256-byte blocks of 505 samples, 8000 Hz,
//                                 4 bits; decodes and encodes
//   WAVE_FORMAT_ALAW (0x0006), WAVE_FORMAT_MULAW (0x0007)
//                                 one byte a sample, 8000 Hz, 8 bits; decode
//                                 and encode
//   WAVE_FORMAT_DSPGROUP_TRUESPEECH (0x0022) 32-byte blocks of 240 samples,
//                                 8000 Hz; decodes only
//   WAVE_FORMAT_BRX_TRUESP (0xFFFC) DSS ids 2 and 3, 25-byte units of 240
//                                 samples, 8000 Hz; decodes only (see
//                                 dss_units.h)
//   WAVE_FORMAT_BRX_DSS (0x0121)  DSS standard play (ids 0 and 1) at 12000
//                                 Hz, 42-byte units; decodes only, to 16000,
//                                 12000 or 8000 Hz: 384, 288 or 192 samples
//                                 a unit
//
// The PCM side is 16-bit mono at the coded format's rate (DSS: one of its
// three). Everything else of these tags is not possible: DSS encoding, DSS
// long play (0x0121 at 8000 Hz), the 57-byte 0x0121 units at 16000 Hz and
// TrueSpeech encoding have no codec here.
#pragma once

#include <memory>

#include "platform/acm/acm_converter.h"

namespace platform::acm {

// True when a system codec converts `source` to `destination`.
bool SystemCodecAccepts(const WAVEFORMATEX& source, const WAVEFORMATEX& destination);

// The stream of an accepted pair. Throws std::runtime_error when libavcodec
// cannot set the codec up.
std::unique_ptr<Converter> OpenSystemCodec(const WAVEFORMATEX& source, const WAVEFORMATEX& destination);

// The size of the largest format record a system codec takes.
DWORD LargestSystemCodecFormat();

}  // namespace platform::acm
