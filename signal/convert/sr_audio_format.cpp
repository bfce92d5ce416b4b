/*
 * Translates a WAVEFORMATEX into the library's own format record: the initialisers copy its
 * numbers, then the tag sets the kind and overrides what a coded format fixes.
 */
#include "signal/convert/sr_audio_format.h"

SRAudioFormat::SRAudioFormat(const WAVEFORMATEX& format)
    : rate(static_cast<double>(format.nSamplesPerSec)),
      bits(format.wBitsPerSample),
      channels(format.nChannels) {
  switch (format.wFormatTag) {
    case WAVE_FORMAT_PCM:
      kind = kSrFormatPcm;
      break;
    case WAVE_FORMAT_BRX_LPC_BB:
      kind = kSrFormatLpc16000;
      rate = 16000.0;
      bits = 0;
      break;
    case WAVE_FORMAT_BRX_CELP:
      bits = 0;
      // Any CELP rate other than exactly 16000 counts as 8000: 11025 gives kind 4 at 8000.0.
      kind = format.nSamplesPerSec == 16000 ? kSrFormatCelp16000 : kSrFormatCelp8000;
      rate = format.nSamplesPerSec == 16000 ? 16000.0 : 8000.0;
      break;
    case WAVE_FORMAT_ORVANE_SPEEX:
      kind = kSrFormatSpeex16000;
      rate = 16000.0;
      bits = 16;
      break;
    default:
      kind = kSrFormatNone;
      break;
  }
}

void WaveFormatToSRAudioFormat(SRAudioFormat& format, const WAVEFORMATEX& wave) {
  format = SRAudioFormat(wave);
}
