// The format table of the codec stream layer: checks and maps between
// WAVEFORMATEX and CodingInfo, compares formats, tells granularities.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "codecs/QlAcmDriver.h"
#include "codecs/codec_log.h"

// Maps wave-format records to the compact CodingInfo and back, compares two records and tells a
// format's smallest unit, all driven by one constant table with a row per coding code. The
// exported functions look up a row by tag or by code, check the caller's record against it and
// report a refusal through one helper that logs and returns the code. The only state is the
// constant table and the caller's own records, so the calls need no order among themselves.
// Outputs are filled while the checks run, so a refused call can leave them partly written.
CODEC_LOG_UNIT("QlAcmDriver");

namespace {

// Marks the rows whose records keep the cbSize the caller set, MPEG layer 3 and DSP Group
// TrueSpeech. AcmMapCodingInfo refuses both codes before it casts cb_size to a WORD, where -1
// would turn into 65535.
constexpr int kCbSizeUnchanged = -1;
constexpr int kComputed = -1;  // PCM values follow from the record itself

// One accepted value list; an empty list accepts anything.
struct Values {
  // Only the first `count` places are meaningful. The rest are zero, and the search stops before
  // them, so a rate of 0 does not match a spare place.
  DWORD value[3];
  int count;

  // With {8000, 11025} and a count of 2, 11025 is found at index 1 and accepted, while 16000 runs
  // to the end and is refused.
  bool Accepts(DWORD v) const { return count == 0 || std::find(value, value + count, v) != value + count; }
};

// One row of the format table. The granularity is given per rate where the
// rates differ (`granularity_ms` parallel to `rates`, `other_rate_ms` for
// the rest); a negative granularity means 1000 / rate.
struct FormatRow {
  WORD tag;
  // Goes to the log only. The A-law and mu-law rows share one text, so the log line alone does not
  // tell which of them matched.
  const char* logged_as;
  // Unique in the table, unlike the tag, so a lookup by code needs no second criterion.
  WORD code;
  WORD block_for_code;  // CELP and CELPFB share a tag; 0 elsewhere
  // The three lists are checked independently of each other. A record may pair the first rate with
  // the last byte rate and still pass.
  Values rates;
  Values average_bytes;
  Values block_aligns;
  int bits;  // kComputed for PCM (8 or 16)
  int cb_size;
  // Read by the index of the matching rate when the row lists several rates. With one rate or
  // none, only the first entry counts.
  double granularity_ms[3];
  double other_rate_ms;
  // Kept apart from cb_size because a row can set cbSize to 2 without writing a word, as the
  // LPC_BB and CELP rows do.
  DWORD extra_word;  // the word behind cbSize 2 when one is written, else 0
  bool writes_extra_word;
};

// Stands for a unit of one sample, whose duration is 1000 / rate. It is compared with ==, which
// works because -1.0 is stored exactly and copied unchanged into the rows.
constexpr double kPerSample = -1.0;

// One row per wave format: tag, logged name, coding, CELP block, rates,
// average bytes, block aligns, bits, cbSize, granularity (ms per rate),
// granularity at another rate, extra word and whether it is written.
// clang-format off
constexpr FormatRow kFormats[] = {
    {WAVE_FORMAT_PCM, "WAVE_FORMAT_PCM", CODING_PCM, 0, {{}, 0}, {{}, 0}, {{}, 0}, kComputed, 0, {kPerSample}, kPerSample, 0, false},
    {WAVE_FORMAT_BRX_LPC_BB, "WAVE_FORMAT_BRX_LPC_BB", CODING_LPC_BB, 0, {{16000}, 1}, {{12150}, 1}, {{243}, 1}, 0, 2, {20}, 20, 0, false},
    {WAVE_FORMAT_BRX_CELP, "WAVE_FORMAT_BRX_CELP", CODING_CELP, 24, {{}, 0}, {{2400}, 1}, {{24}, 1}, 0, 2, {10}, 10, 0, false},
    {WAVE_FORMAT_BRX_CELP, "WAVE_FORMAT_BRX_CELP", CODING_CELPFB, 40, {{16000}, 1}, {{4000}, 1}, {{40}, 1}, 0, 2, {10}, 10, 0, false},
    {WAVE_FORMAT_BRX_DSS, "WAVE_FORMAT_BRX_DSS", CODING_DSS, 0, {{8000, 12000, 16000}, 3}, {{1167, 1750, 3563}, 3}, {{42, 57}, 2}, 0, 0, {36, 24, 16}, 0, 0, false},
    {WAVE_FORMAT_BRX_TRUESP, "WAVE_FORMAT_BRX_TRUESP", CODING_TRUESP, 0, {{8000}, 1}, {{834}, 1}, {{25}, 1}, 0, 0, {30}, 30, 0, false},
    {WAVE_FORMAT_GSM610, "WAVE_FORMAT_GSM610", CODING_GSM610, 0, {{8000, 11025}, 2}, {{1625, 2239}, 2}, {{65}, 1}, 0, 2, {40, 29.02494331}, 29.02494331, 320, true},
    {WAVE_FORMAT_IMA_ADPCM, "WAVE_FORMAT_IMA_ADPCM", CODING_IMA_ADPCM, 0, {{8000}, 1}, {{4055}, 1}, {{256}, 1}, 4, 2, {63.125}, 63.125, 505, true},
    {WAVE_FORMAT_MPEGLAYER3, "WAVE_FORMAT_MPEGLAYER3", CODING_MPEGLAYER3, 0, {{}, 0}, {{}, 0}, {{}, 0}, 0, kCbSizeUnchanged, {0}, 0, 0, false},
    {WAVE_FORMAT_SYCOM7396, "WAVE_FORMAT_SYCOM7396", CODING_SYCOM7396, 0, {{8000, 11025}, 2}, {{1200, 1653}, 2}, {{18}, 1}, 0, 0, {15, 10.889253}, 10.889253, 0, false},
    {WAVE_FORMAT_DSPGROUP_TRUESPEECH, "WAVE_FORMAT_DSPGROUP_TRUESPEECH", CODING_DSPGROUP_TRUESPEECH, 0, {{8000}, 1}, {{1067}, 1}, {{32}, 1}, 1, kCbSizeUnchanged, {30}, 30, 0, false},
    {WAVE_FORMAT_ALAW, "WAVE_FORMAT_ALAW or WAVE_FORMAT_MULAW", CODING_ALAW, 0, {{8000}, 1}, {{8000}, 1}, {{1}, 1}, 8, 0, {kPerSample}, kPerSample, 0, false},
    {WAVE_FORMAT_MULAW, "WAVE_FORMAT_ALAW or WAVE_FORMAT_MULAW", CODING_MULAW, 0, {{8000}, 1}, {{8000}, 1}, {{1}, 1}, 8, 0, {kPerSample}, kPerSample, 0, false},
    {WAVE_FORMAT_DIALOGIC_OKI_ADPCM, "WAVE_FORMAT_DIALOGIC_OKI_ADPCM", CODING_DIALOGIC_OKI_ADPCM, 0, {{8000}, 1}, {{3000}, 1}, {{48}, 1}, 3, 2, {16}, 16, 128, true},
    {WAVE_FORMAT_ORVANE_SPEEX, "WAVE_FORMAT_ORVANE_SPEEX", CODING_SPEEX, 0, {{16000}, 1}, {{3475}, 1}, {{139}, 1}, 16, 0, {40}, 40, 0, false},
};
// clang-format on

const FormatRow* RowOfTag(WORD tag) {
  // The first match wins. For the tag shared by CELP and CELPFB this is the CELP row, so a caller
  // that cares about the difference must choose again by block alignment.
  for (const auto& row : kFormats)
    if (row.tag == tag) return &row;
  return nullptr;
}

// Takes the layer's code, not the WAVE tag; the two number ranges overlap, so mixing them up can
// find a wrong row instead of none.
const FormatRow* RowOfCode(WORD code) {
  for (const auto& row : kFormats)
    if (row.code == code) return &row;
  return nullptr;
}

// Returns the code it logs, so that each check can log and leave in a single return statement.
MMRESULT Invalid(const char* text) {
  CODEC_LOG_ERROR(MMSYSERR_INVALPARAM, text);
  return MMSYSERR_INVALPARAM;
}

// PCM has no value lists; block and byte rate are recomputed from bits, channels and rate and must
// agree exactly. Fields are stored as they pass, so a bad block alignment leaves the rate and bits
// already in `info`.
MMRESULT MapPcm(const WAVEFORMATEX& wfx, CodingInfo& info) {
  info.dwSamplesPerSec = wfx.nSamplesPerSec;
  if (wfx.wBitsPerSample != 8 && wfx.wBitsPerSample != 16) return Invalid("Invalid bits per sample");
  info.wBitsPerSample = wfx.wBitsPerSample;
  // Multiplying before dividing keeps the result whole: 16 bits and 2 channels give 32 / 8 = 4
  // bytes, and at 44100 the byte rate must then be 176400.
  const DWORD block = wfx.wBitsPerSample * wfx.nChannels / 8u;
  if (wfx.nBlockAlign != block) return Invalid("Invalid block alignment");
  info.wBlockAlign = wfx.nBlockAlign;
  if (wfx.nAvgBytesPerSec != block * wfx.nSamplesPerSec) return Invalid("Invalid average bytes per second");
  return MMSYSERR_NOERROR;
}

// Checks run in a fixed order and the first failure decides the logged text. Stereo passes the
// caller's general channel check but is refused here, since the coded formats are mono.
MMRESULT MapCoded(const FormatRow& row, const WAVEFORMATEX& wfx, CodingInfo& info) {
  if (wfx.nChannels != 1) return Invalid("Invalid channels");
  // This row has empty lists and a placeholder 0 for bits. Leaving early copies the record's own
  // values instead of comparing its bits with that 0.
  if (row.code == CODING_MPEGLAYER3) {
    info.dwSamplesPerSec = wfx.nSamplesPerSec;
    info.wBlockAlign = wfx.nBlockAlign;
    info.wBitsPerSample = wfx.wBitsPerSample;
    return MMSYSERR_NOERROR;
  }
  if (!row.rates.Accepts(wfx.nSamplesPerSec)) return Invalid("Invalid samples per second");
  info.dwSamplesPerSec = wfx.nSamplesPerSec;
  if (!row.average_bytes.Accepts(wfx.nAvgBytesPerSec)) return Invalid("Invalid average bytes per second");
  if (!row.block_aligns.Accepts(wfx.nBlockAlign)) return Invalid("Invalid block alignment");
  info.wBlockAlign = wfx.nBlockAlign;
  if (wfx.wBitsPerSample != row.bits) return Invalid("Invalid bits per sample");
  info.wBitsPerSample = wfx.wBitsPerSample;
  return MMSYSERR_NOERROR;
}

// Called only after a mapping has succeeded, so the logged values are complete. The WORD fields
// are cast to match %u.
void LogCodingInfo(const CodingInfo& info) {
  CODEC_LOG_RESULT("pcodInfo -> wFormatTag", "%u", static_cast<unsigned>(info.wFormatTag));
  CODEC_LOG_RESULT("pcodInfo -> wChannels", "%u", static_cast<unsigned>(info.wChannels));
  CODEC_LOG_RESULT("pcodInfo -> wBlockAlign", "%u", static_cast<unsigned>(info.wBlockAlign));
  CODEC_LOG_RESULT("pcodInfo -> wBitsPerSample", "%u", static_cast<unsigned>(info.wBitsPerSample));
  CODEC_LOG_RESULT("pcodInfo -> dwSamplesPerSec", "%u", info.dwSamplesPerSec);
}

// The counterpart for the opposite direction. It logs the seven fixed fields and not the extra
// word that may follow them.
void LogWaveFormat(const WAVEFORMATEX& wfx) {
  CODEC_LOG_RESULT("pwfxHlp -> wFormatTag ", "%u", static_cast<unsigned>(wfx.wFormatTag));
  CODEC_LOG_RESULT("pwfxHlp -> nChannels ", "%u", static_cast<unsigned>(wfx.nChannels));
  CODEC_LOG_RESULT("pwfxHlp -> nSamplesPerSec ", "%u", wfx.nSamplesPerSec);
  CODEC_LOG_RESULT("pwfxHlp -> nAvgBytesPerSec ", "%u", wfx.nAvgBytesPerSec);
  CODEC_LOG_RESULT("pwfxHlp -> nBlockAlign ", "%u", static_cast<unsigned>(wfx.nBlockAlign));
  CODEC_LOG_RESULT("pwfxHlp -> wBitsPerSample ", "%u", static_cast<unsigned>(wfx.wBitsPerSample));
  CODEC_LOG_RESULT("pwfxHlp -> cbSize ", "%u", static_cast<unsigned>(wfx.cbSize));
}

// The byte rate a coded format's record gets for its rate: the first value
// at the first rate, the second at every other.
DWORD AverageBytesFor(const FormatRow& row, DWORD rate) {
  // GSM 6.10 has 1625 and 2239: rate 8000 gets the first, and 11025 or an unlisted 22050 gets the
  // second. Rows with three byte rates need a choice of their own, which AcmMapCodingInfo makes
  // for DSS. PCM's empty list must not come here.
  if (row.average_bytes.count <= 1 || rate == row.rates.value[0]) return row.average_bytes.value[0];
  return row.average_bytes.value[1];
}

// The table's duration of a row at a rate; false when it gives none.
bool TableDuration(const FormatRow& row, DWORD rate, double& ms) {
  // Testing the first entry is enough, because a per-sample row uses the marker for all its rates.
  // At 8000 the result is 0.125 ms; rate 0 has to be turned away before the division.
  if (row.granularity_ms[0] == kPerSample) {
    if (rate == 0) return false;
    ms = 1000.0 / rate;
    return true;
  }
  // The rate is ignored here, so CELP yields 10 ms at whatever rate the record names.
  if (row.rates.count <= 1) {
    ms = row.granularity_ms[0];
    return true;
  }
  // The index ties both arrays together: GSM at 11025 matches index 1 and takes 29.02494331.
  // Reordering the rates of a row means reordering its durations too.
  for (int i = 0; i < row.rates.count; ++i) {
    if (row.rates.value[i] == rate) {
      ms = row.granularity_ms[i];
      return true;
    }
  }
  // Reached by GSM and SYCOM records with an unlisted rate; the caller sorts out DSS beforehand.
  ms = row.other_rate_ms;
  return true;
}

}  // namespace

extern "C" {

BOOL AcmWfxEqual(LPWAVEFORMATEX pwfx1, LPWAVEFORMATEX pwfx2) {
  CODEC_LOG_ENTRY("AcmWfxEqual()");
  CODEC_LOG_PARAM("pwfx1", "%p", static_cast<void*>(pwfx1));
  CODEC_LOG_PARAM("pwfx2", "%p", static_cast<void*>(pwfx2));
  // The null tests come first so that the field reads are short-circuited. Two null pointers
  // therefore count as not equal.
  const bool equal = pwfx1 != nullptr && pwfx2 != nullptr && pwfx1->wFormatTag == pwfx2->wFormatTag &&
                     pwfx1->nChannels == pwfx2->nChannels && pwfx1->nSamplesPerSec == pwfx2->nSamplesPerSec &&
                     pwfx1->nAvgBytesPerSec == pwfx2->nAvgBytesPerSec &&
                     pwfx1->nBlockAlign == pwfx2->nBlockAlign &&
                     pwfx1->wBitsPerSample == pwfx2->wBitsPerSample && pwfx1->cbSize == pwfx2->cbSize;
  CODEC_LOG_INFO(equal ? "Wfx structures equal" : "Wfx structures not equal");
  return equal ? TRUE : FALSE;
}

// Finds the row by tag, narrows it by block alignment for CELP, then lets MapPcm or MapCoded check
// and copy the rest. The caller's record is changed in one place only, its cbSize, and only on
// success.
MMRESULT AcmMapWaveFormatEx(LPWAVEFORMATEX pwfxHlp, CodingInfo* pcodInfo) {
  CODEC_LOG_ENTRY("AcmMapWaveFormatEx()");
  CODEC_LOG_PARAM("pwfxHlp", "%p", static_cast<void*>(pwfxHlp));
  CODEC_LOG_PARAM("pcodInfo", "%p", static_cast<void*>(pcodInfo));
  if (pwfxHlp == nullptr) return Invalid("Invalid parameter 'pwfxHlp'");
  if (pcodInfo == nullptr) return Invalid("Invalid parameter 'pcodInfo'");
  WAVEFORMATEX& wfx = *pwfxHlp;
  CodingInfo& info = *pcodInfo;
  // A general bound for all formats; the coded ones are narrowed to one channel later.
  if (wfx.nChannels != 1 && wfx.nChannels != 2) return Invalid("Invalid channels");
  info.wChannels = wfx.nChannels;
  const FormatRow* row = RowOfTag(wfx.wFormatTag);
  if (row == nullptr) return Invalid("Invalid format tag");
  CODEC_LOG_INFO(row->logged_as);
  // The block alignment decides between the two codings: 24 selects CELP, 40 selects CELPFB and 30
  // is refused. The chosen row then supplies its own rate and byte-rate lists.
  if (row->tag == WAVE_FORMAT_BRX_CELP) {
    if (wfx.nBlockAlign != 24 && wfx.nBlockAlign != 40) return Invalid("Invalid block alignment");
    row = RowOfCode(wfx.nBlockAlign == 40 ? CODING_CELPFB : CODING_CELP);
    if (row == nullptr) return Invalid("Invalid format tag");
  }
  // Stored before the detailed checks, so a refusal further on still leaves the code in `info`.
  info.wFormatTag = row->code;
  const MMRESULT result = row->code == CODING_PCM ? MapPcm(wfx, info) : MapCoded(*row, wfx, info);
  if (result != MMSYSERR_NOERROR) return result;
  if (row->cb_size != kCbSizeUnchanged) wfx.cbSize = static_cast<WORD>(row->cb_size);
  LogCodingInfo(info);
  return MMSYSERR_NOERROR;
}

// Takes channels, rate, block alignment and bits from the compact record and adds tag, byte rate,
// cbSize and extra word from the row. The rate is not compared with the row's list: GSM at 22050
// is built with 2239 bytes per second.
MMRESULT AcmMapCodingInfo(CodingInfo* pcodInfo, LPWAVEFORMATEX pwfxHlp) {
  CODEC_LOG_ENTRY("AcmMapCodingInfo()");
  CODEC_LOG_PARAM("pcodInfo", "%p", static_cast<void*>(pcodInfo));
  CODEC_LOG_PARAM("pwfxHlp", "%p", static_cast<void*>(pwfxHlp));
  if (pcodInfo == nullptr) return Invalid("Invalid parameter 'pcodInfo'");
  if (pwfxHlp == nullptr) return Invalid("Invalid parameter 'pwfxHlp'");
  const CodingInfo& info = *pcodInfo;
  WAVEFORMATEX& wfx = *pwfxHlp;
  const FormatRow* row = RowOfCode(info.wFormatTag);
  // Stands before the first write, so a refused code leaves the destination untouched. Later
  // refusals do not: the tag is in place by then.
  if (row == nullptr || row->code == CODING_MPEGLAYER3 || row->code == CODING_DSPGROUP_TRUESPEECH)
    return Invalid("Invalid format tag");
  wfx.wFormatTag = row->tag;
  if (info.wChannels != 1 && info.wChannels != 2) return Invalid("Invalid channels");
  wfx.nChannels = info.wChannels;
  wfx.nBlockAlign = info.wBlockAlign;
  if (row->code == CODING_PCM && info.wBitsPerSample != 8 && info.wBitsPerSample != 16)
    return Invalid("Invalid bits per sample");
  wfx.wBitsPerSample = info.wBitsPerSample;
  wfx.nSamplesPerSec = info.dwSamplesPerSec;
  if (row->code == CODING_PCM) {
    // Two channels of 16 bits at 22050 give 2 * 16 * 22050 / 8 = 88200.
    wfx.nAvgBytesPerSec = info.wChannels * info.wBitsPerSample * info.dwSamplesPerSec / 8u;
  } else if (row->code == CODING_DSS) {
    // DSS has three byte rates, one more than AverageBytesFor can choose from. A rate other than
    // 16000 and 12000 falls to 1167.
    wfx.nAvgBytesPerSec = info.dwSamplesPerSec == 16000   ? 3563u
                          : info.dwSamplesPerSec == 12000 ? 1750u
                                                          : 1167u;
  } else {
    wfx.nAvgBytesPerSec = AverageBytesFor(*row, info.dwSamplesPerSec);
  }
  wfx.cbSize = static_cast<WORD>(row->cb_size);
  // The word goes directly behind the fixed record, which is why the destination needs two more
  // bytes than WAVEFORMATEX. GSM writes 320, IMA ADPCM 505 and OKI ADPCM 128.
  if (row->writes_extra_word) {
    const auto extra = static_cast<WORD>(row->extra_word);
    std::memcpy(reinterpret_cast<BYTE*>(pwfxHlp) + sizeof(WAVEFORMATEX), &extra, sizeof extra);
  }
  LogWaveFormat(wfx);
  return MMSYSERR_NOERROR;
}

MMRESULT AcmGetGranularityFromFormat(LPWAVEFORMATEX pwfxHlp, double* pdGranuMs, LPDWORD pdwGranuBytes) {
  CODEC_LOG_ENTRY("AcmGetGranularityFromFormat()");
  CODEC_LOG_PARAM("pwfxHlp", "%p", static_cast<void*>(pwfxHlp));
  CODEC_LOG_PARAM("pdGranuMs", "%p", static_cast<void*>(pdGranuMs));
  CODEC_LOG_PARAM("pdwGranuBytes", "%p", static_cast<void*>(pdwGranuBytes));
  if (pwfxHlp == nullptr) return Invalid("Invalid parameter 'pwfxHlp'");
  if (pdGranuMs == nullptr) return Invalid("Invalid parameter 'pdGranuMs'");
  if (pdwGranuBytes == nullptr) return Invalid("Invalid parameter 'pdwGranuBytes'");
  // All three pointers are known to be non-null from here on, so both outputs are zeroed before
  // the first refusal that depends on the format.
  const WAVEFORMATEX& wfx = *pwfxHlp;
  *pdGranuMs = 0.0;
  *pdwGranuBytes = 0;
  // Both CELP rows last 10 ms and the bytes come from the record itself, so the first row found
  // serves either block size.
  const FormatRow* row = RowOfTag(wfx.wFormatTag);
  if (row == nullptr) return Invalid("Invalid format tag");
  double ms = 0.0;
  DWORD bytes = wfx.nBlockAlign;
  if (row->code == CODING_MPEGLAYER3) {
    // The MPEG fields lie behind the record; a record without them, or with
    // values that give no unit, is refused rather than read past or divided by.
    if (wfx.cbSize < MPEGLAYER3_WFX_EXTRA_BYTES) return Invalid("Invalid MPEG layer 3 format");
    // The cast relies on the cbSize test above, which makes the caller vouch for the bytes behind
    // the fixed record.
    const auto& mp3 = *reinterpret_cast<const MPEGLAYER3WAVEFORMAT*>(pwfxHlp);
    if (mp3.nFramesPerBlock == 0 || wfx.nAvgBytesPerSec == 0) return Invalid("Invalid MPEG layer 3 format");
    // Whole-number division: a block of 418 bytes with 2 frames gives 209 bytes, and at 4000 bytes
    // per second that lasts 52.25 ms.
    bytes = static_cast<DWORD>(mp3.nBlockSize / mp3.nFramesPerBlock);
    ms = static_cast<double>(bytes) / static_cast<double>(wfx.nAvgBytesPerSec) * 1000.0;
  } else if (row->code == CODING_DSS && !row->rates.Accepts(wfx.nSamplesPerSec)) {
    // The call still succeeds: DSS at 44100 reports 0 ms together with the record's block
    // alignment.
    ms = 0.0;  // the table has no duration for such a rate
  } else if (!TableDuration(*row, wfx.nSamplesPerSec, ms)) {
    // Only per-sample rows with a rate of 0 end here; both outputs stay 0.
    return Invalid("Invalid samples per second");
  }
  *pdGranuMs = ms;
  *pdwGranuBytes = bytes;
  // The log drops the fraction, so 29.02 ms appears as 29; the caller gets the full value.
  CODEC_LOG_RESULT("*pdGranuMs", "%d", static_cast<int>(ms));
  CODEC_LOG_RESULT("*pdwGranuBytes", "%u", bytes);
  return MMSYSERR_NOERROR;
}

}  // extern "C"
