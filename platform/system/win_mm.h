// The odds and ends of the multimedia library that callers use outside
// RIFF files and sounds: MCI error texts and the numbers of wave devices.
//
// The numbers of wave devices come from the environment variables
// QL_WAVEIN_DEVICES and QL_WAVEOUT_DEVICES (a decimal count); without them
// there is one device of each kind.
#pragma once

#include "platform/system/win_types.h"

using MCIERROR = DWORD;
using MMRESULT = UINT;

inline constexpr DWORD MCIERR_BASE = 256;
inline constexpr UINT MAXERRORLENGTH = 256;

namespace platform {

inline constexpr const char* kWaveInDevicesVariable = "QL_WAVEIN_DEVICES";
inline constexpr const char* kWaveOutDevicesVariable = "QL_WAVEOUT_DEVICES";

struct MciErrorEntry {
  DWORD number;
  const char* name;  // the MCIERR_ name; null for a number Windows leaves unused
  const char* text;
};

// The entry of an MCI error number (256 to 329), or null.
const MciErrorEntry* FindMciError(DWORD number);

}  // namespace platform

extern "C" {

// Our text for MCI error numbers 256 to 329 (the full 32-bit value must be
// one of them), cut to size - 1 and terminated. FALSE with an emptied buffer
// for any other number, FALSE for a null buffer or size 0.
BOOL mciGetErrorStringA(MCIERROR error, LPSTR buffer, UINT size);

UINT waveInGetNumDevs();
UINT waveOutGetNumDevs();
}
