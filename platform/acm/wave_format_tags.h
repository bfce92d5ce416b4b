// The wave format tags of the speech codecs: the registered tags of the
// system's codecs and the tags of the product's own formats, which have no
// registered name.
#pragma once

#include "platform/system/win_types.h"

inline constexpr WORD WAVE_FORMAT_ALAW = 0x0006;
inline constexpr WORD WAVE_FORMAT_MULAW = 0x0007;
inline constexpr WORD WAVE_FORMAT_IMA_ADPCM = 0x0011;
inline constexpr WORD WAVE_FORMAT_DIALOGIC_OKI_ADPCM = 0x0017;
inline constexpr WORD WAVE_FORMAT_DSPGROUP_TRUESPEECH = 0x0022;
inline constexpr WORD WAVE_FORMAT_GSM610 = 0x0031;
inline constexpr WORD WAVE_FORMAT_SYCOM7396 = 0x1C07;

inline constexpr WORD WAVE_FORMAT_BRX_LPC_BB = 0x0098;
inline constexpr WORD WAVE_FORMAT_BRX_CELP = 0x0120;
inline constexpr WORD WAVE_FORMAT_BRX_DSS = 0x0121;
inline constexpr WORD WAVE_FORMAT_BRX_TRUESP = 0xFFFC;
inline constexpr WORD WAVE_FORMAT_ORVANE_SPEEX = 0x5700;
