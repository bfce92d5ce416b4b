/*
 * Translates between named audio formats, wave format records and MCI wave parameters. A fixed
 * table leads from a name to a record, and Recognise leads back by tag and, where needed, rate and
 * bytes per second; a new format needs an entry in both. The one custom format is state of the
 * object: it starts with the values of qlxCELP and is replaced by SetCustomFormat, while the
 * conversions to and from MCI parameters do not use it.
 */
#include "audio/controls/qlaudio/CQlXFormatConverter.h"

#include <cstring>
#include <optional>

namespace {

constexpr WORD kTagPcm = 1;
constexpr WORD kTagALaw = 6;
constexpr WORD kTagMuLaw = 7;
constexpr WORD kTagImaAdpcm = 17;
constexpr WORD kTagGsm610 = 49;
constexpr WORD kTagCelp = 0x0120;
constexpr WORD kTagLpcBb = 0x0098;
constexpr WORD kTagDss = 0x0121;
constexpr WORD kTagSpeex = 0x5700;

struct FormatRow {
  QlXAudioFormat format;
  WORD tag;
  DWORD rate;
  DWORD bytesPerSecond;
  WORD blockAlign;
  WORD bits;
  WORD cbSize;
  std::optional<WORD> extra;  // the first word of cbExtra, where the row writes one
};

// The first two rows hold the same values, so a record made for qlxQuillonDefault is recognised as
// qlxCELP. In the GSM and IMA rows the bytes per second agree with rate * blockAlign / extra,
// rounded down: 11025 * 65 / 320 = 2239 and 8000 * 256 / 505 = 4055.
constexpr FormatRow kFormats[] = {
    {qlxQuillonDefault, kTagCelp, 16000, 2400, 24, 0, 2, 0},
    {qlxCELP, kTagCelp, 16000, 2400, 24, 0, 2, 0},
    {qlxCELPFB, kTagCelp, 16000, 4000, 40, 0, 2, 0},
    {qlxLPCBB, kTagLpcBb, 16000, 12150, 243, 0, 2, std::nullopt},
    {qlxPCM16Bit16kHzMono, kTagPcm, 16000, 32000, 2, 16, 0, std::nullopt},
    {qlxPCM16Bit11025HzMono, kTagPcm, 11025, 22050, 2, 16, 0, std::nullopt},
    {qlxPCM16Bit8kHzMono, kTagPcm, 8000, 16000, 2, 16, 0, std::nullopt},
    {qlxPCM16Bit22050HzMono, kTagPcm, 22050, 44100, 2, 16, 0, std::nullopt},
    {qlxCELP8kHzMono, kTagCelp, 8000, 2400, 24, 0, 2, std::nullopt},
    {qlxSTANDARDPLAY, kTagDss, 12000, 1750, 42, 0, 0, std::nullopt},
    {qlxLONGPLAYmobile, kTagDss, 8000, 1167, 42, 0, 0, std::nullopt},
    {qlxGSM610_11025HzMono, kTagGsm610, 11025, 2239, 65, 0, 2, 320},
    {qlxGSM610_8kHzMono, kTagGsm610, 8000, 1625, 65, 0, 2, 320},
    {qlxIMAADPCM4Bit8kHzMono, kTagImaAdpcm, 8000, 4055, 256, 4, 2, 505},
    {qlxCCITTALaw8Bit8kHzMono, kTagALaw, 8000, 8000, 1, 8, 0, std::nullopt},
    {qlxCCITTuLaw8Bit8kHzMono, kTagMuLaw, 8000, 8000, 1, 8, 0, std::nullopt},
    {qlxQUALITYPLAY, kTagDss, 16000, 3563, 57, 0, 0, std::nullopt},
    {qlxSpeex, kTagSpeex, 16000, 3475, 139, 16, 0, 0},
};

void WriteExtraWord(QlXAudioWAVEFORMATEX& record, WORD value) {
  std::memcpy(record.cbExtra, &value, sizeof value);
}

void FillRow(const FormatRow& row, QlXAudioWAVEFORMATEX& record) {
  record.wFormatTag = row.tag;
  record.nChannels = 1;
  record.nSamplesPerSec = row.rate;
  record.nAvgBytesPerSec = row.bytesPerSecond;
  record.nBlockAlign = row.blockAlign;
  record.wBitsPerSample = row.bits;
  record.cbSize = row.cbSize;
  // An extra of 0 is written, a missing one is not: the caller's bytes in cbExtra then stay as
  // they were.
  if (row.extra) WriteExtraWord(record, *row.extra);
}

std::optional<QlXAudioFormat> Recognise(const QlXAudioWAVEFORMATEX& r) {
  const DWORD rate = r.nSamplesPerSec;
  const DWORD bps = r.nAvgBytesPerSec;
  switch (r.wFormatTag) {
    case kTagGsm610:
      if (rate == 11025) return qlxGSM610_11025HzMono;
      if (rate == 8000) return qlxGSM610_8kHzMono;
      return std::nullopt;
    case kTagLpcBb:
      return qlxLPCBB;
    case kTagCelp:
      // The rate alone does not separate the two 16 kHz forms: 4000 bytes per second is qlxCELPFB,
      // 2400 is qlxCELP and 3000 is unknown.
      if (rate == 16000 && bps == 4000) return qlxCELPFB;
      if (rate == 16000 && bps == 2400) return qlxCELP;
      if (rate == 8000) return qlxCELP8kHzMono;
      return std::nullopt;
    case kTagDss:
      if (rate == 12000) return qlxSTANDARDPLAY;
      if (rate == 8000) return qlxLONGPLAYmobile;
      if (rate == 16000) return qlxQUALITYPLAY;
      return std::nullopt;
    case kTagSpeex:
      return qlxSpeex;
    case kTagPcm:
      // The caller admits no more than one channel, so rate and bytes per second settle the sample
      // size: 16000 and 32000 mean two bytes a sample, while 8 bit mono at that rate has 16000 and
      // is not matched.
      if (rate == 16000 && bps == 32000) return qlxPCM16Bit16kHzMono;
      if (rate == 8000 && bps == 16000) return qlxPCM16Bit8kHzMono;
      if (rate == 11025 && bps == 22050) return qlxPCM16Bit11025HzMono;
      if (rate == 22050 && bps == 44100) return qlxPCM16Bit22050HzMono;
      return std::nullopt;
    case kTagALaw:
      if (rate == 8000 && bps == 8000) return qlxCCITTALaw8Bit8kHzMono;
      return std::nullopt;
    case kTagMuLaw:
      if (rate == 8000 && bps == 8000) return qlxCCITTuLaw8Bit8kHzMono;
      return std::nullopt;
    case kTagImaAdpcm:
      if (rate == 8000 && bps == 4055) return qlxIMAADPCM4Bit8kHzMono;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

CQlXFormatConverter::CQlXFormatConverter() : m_oCustomFormat{} {
  // Gives the custom format usable values from the start, so GetWaveFormat can answer true for it
  // before any SetCustomFormat.
  GetWaveFormat(qlxCELP, m_oCustomFormat);
}

bool CQlXFormatConverter::GetWaveFormat(QlXAudioFormat format, QlXAudioWAVEFORMATEX& record) const {
  if (format == qlxCustomAudioFormat) {
    GetCustomFormat(record);
    return true;
  }
  for (const FormatRow& row : kFormats) {
    if (row.format == format) {
      FillRow(row, record);
      return true;
    }
  }
  // An unknown format leaves the record untouched.
  return false;
}

void CQlXFormatConverter::GetCustomFormat(QlXAudioWAVEFORMATEX& record) const {
  record = m_oCustomFormat;
}

bool CQlXFormatConverter::SetCustomFormat(const QlXAudioWAVEFORMATEX& record) {
  // A rejected record leaves the former custom format in force.
  if (record.wFormatTag == 0 || record.nChannels == 0 || record.nSamplesPerSec == 0) return false;
  m_oCustomFormat = record;
  return true;
}

void CQlXFormatConverter::WaveSetParmsToWaveFormat(const MCI_WAVE_SET_PARMS& parms,
                                                   QlXAudioWAVEFORMATEX& record) {
  record = QlXAudioWAVEFORMATEX{};
  record.wFormatTag = parms.wFormatTag;
  record.nChannels = parms.nChannels;
  record.nSamplesPerSec = parms.nSamplesPerSec;
  record.nAvgBytesPerSec = parms.nAvgBytesPerSec;
  record.nBlockAlign = parms.nBlockAlign;
  record.wBitsPerSample = parms.wBitsPerSample;
  // The MCI parameters have no place for the extra bytes, so they are supplied by tag, with the
  // values the table uses; other tags keep cbSize 0.
  switch (parms.wFormatTag) {
    case kTagImaAdpcm:
      record.cbSize = 2;
      WriteExtraWord(record, 505);
      break;
    case kTagGsm610:
      record.cbSize = 2;
      WriteExtraWord(record, 320);
      break;
    case kTagCelp:
      record.cbSize = 2;
      WriteExtraWord(record, 0);
      break;
    default:
      break;
  }
}

void CQlXFormatConverter::WaveFormatToWaveSetParms(const QlXAudioWAVEFORMATEX& record,
                                                   MCI_WAVE_SET_PARMS& parms) {
  // Six fields are copied; cbSize and cbExtra are dropped, and the rest of parms keeps what the
  // caller put there.
  parms.wFormatTag = record.wFormatTag;
  parms.nChannels = record.nChannels;
  parms.nSamplesPerSec = record.nSamplesPerSec;
  parms.nAvgBytesPerSec = record.nAvgBytesPerSec;
  parms.nBlockAlign = record.nBlockAlign;
  parms.wBitsPerSample = record.wBitsPerSample;
}

bool CQlXFormatConverter::GetAudioFormat(const QlXAudioWAVEFORMATEX& record, QlXAudioFormat& format) {
  // Set first, so each false return leaves the custom format as the answer; a stereo record ends
  // that way even when its tag and rate are known.
  format = qlxCustomAudioFormat;
  if (record.nChannels > 1) return false;
  const auto known = Recognise(record);
  if (!known) return false;
  format = *known;
  return true;
}
