/*
 * Matches pairs of wave formats against one constant table and builds the libavcodec coder for the
 * row that fits. A pair is tried as decoding first and then as encoding, and the same lookups
 * serve both the yes-or-no question and the opening of a stream, so the two agree on which pairs
 * match. The row's numbers become a plan for a unit coder, which is handed to a BlockConverter.
 * Nothing here keeps state between calls.
 */
#include "platform/acm/system_codecs.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/acm/av_unit_coders.h"
#include "platform/acm/block_converter.h"
#include "platform/acm/dss_units.h"
#include "platform/system/wave_format_tags.h"

namespace platform::acm {
namespace {

// A row fixes both sides of a conversion: block_align is also the unit's size in bytes, and
// unit_samples counts what the codec itself handles per unit. GSM pairs 65 coded bytes with 320
// samples, which is 640 bytes of PCM.
struct SystemCodec {
  WORD tag;
  std::array<DWORD, 2> rates;  // 0: none
  WORD block_align;
  WORD bits;               // 0: not checked
  WORD samples_per_block;  // the extra word when the record has one; 0: none
  int unit_samples;
  DWORD units_per_packet;
  const char* decoder;
  const char* encoder;  // null: decoding only
  int encoder_block_size;
  UnitPacker packer;
  DWORD largest_format;
};

constexpr DWORD kPlainFormat = sizeof(WAVEFORMATEX);
constexpr DWORD kWithSamplesWord = sizeof(WAVEFORMATEX) + 2;
// TRUESPEECHWAVEFORMAT: a revision word, the samples per block and 28
// reserved bytes behind the wave format.
constexpr DWORD kTrueSpeechFormat = sizeof(WAVEFORMATEX) + 32;
// Units a packet: the decoders of sample codings and of block codings take
// many at once, as libavformat hands them over.
constexpr DWORD kG711Batch = 4096;
// Rows with a packer use 1 instead, because a packer builds one packet out of one unit.
constexpr DWORD kBlockBatch = 32;

// clang-format off
constexpr SystemCodec kCodecs[] = {
    {WAVE_FORMAT_GSM610, {8000, 11025}, 65, 0, 320, 320, kBlockBatch, "gsm_ms", "libgsm_ms", 0, nullptr, kWithSamplesWord},
    {WAVE_FORMAT_IMA_ADPCM, {8000, 0}, 256, 4, 505, 505, kBlockBatch, "adpcm_ima_wav", "adpcm_ima_wav", 256, nullptr, kWithSamplesWord},
    {WAVE_FORMAT_ALAW, {8000, 0}, 1, 8, 0, 1, kG711Batch, "pcm_alaw", "pcm_alaw", 0, nullptr, kPlainFormat},
    {WAVE_FORMAT_MULAW, {8000, 0}, 1, 8, 0, 1, kG711Batch, "pcm_mulaw", "pcm_mulaw", 0, nullptr, kPlainFormat},
    {WAVE_FORMAT_DSPGROUP_TRUESPEECH, {8000, 0}, 32, 0, 0, 240, kBlockBatch, "truespeech", nullptr, 0, nullptr, kTrueSpeechFormat},
    {WAVE_FORMAT_BRX_TRUESP, {8000, 0}, kTruespUnitBytes, 0, 0, kTruespUnitSamples, 1, "g723_1", nullptr, 0, &TruespPacket, kPlainFormat},
    {WAVE_FORMAT_BRX_DSS, {12000, 0}, kDssSpUnitBytes, 0, 0, kDssSpUnitSamples, 1, "dss_sp", nullptr, 0, &DssSpPacket, kPlainFormat},
};
// clang-format on

// The PCM rates a standard-play DSS unit decodes to, each a whole number of
// samples per unit.
constexpr DWORD kDssPcmRates[] = {16000, 12000, 8000};

// The derived fields must agree with the rate as well: at 8000 Hz the record has to say 2 bytes a
// block and 16000 bytes a second.
bool IsPcm16Mono(const WAVEFORMATEX& format) {
  return format.wFormatTag == WAVE_FORMAT_PCM && format.nChannels == 1 && format.wBitsPerSample == 16 &&
         format.nBlockAlign == 2 && format.nAvgBytesPerSec == 2 * format.nSamplesPerSec;
}

// Reads two bytes behind the record, so the caller must first have seen a cbSize of at least 2.
// The copy keeps it independent of the record's alignment.
WORD ExtraWord(const WAVEFORMATEX& format) {
  WORD word = 0;
  std::memcpy(&word, reinterpret_cast<const BYTE*>(&format) + sizeof(WAVEFORMATEX), sizeof word);
  return word;
}

bool IsCodedFormat(const SystemCodec& codec, const WAVEFORMATEX& format) {
  if (format.wFormatTag != codec.tag || format.nChannels != 1 || format.nBlockAlign != codec.block_align)
    return false;
  const DWORD rate = format.nSamplesPerSec;  // the record is packed: no reference to its fields
  // Unused slots of the table hold 0, so without the first test a record with a rate of 0 would
  // match them.
  const bool listed_rate =
      rate != 0 && std::find(codec.rates.begin(), codec.rates.end(), rate) != codec.rates.end();
  if (!listed_rate) return false;
  if (codec.bits != 0 && format.wBitsPerSample != codec.bits) return false;
  // The order of the tests matters: the word is read only when cbSize announces it. A GSM record
  // without the word passes, one that says 160 instead of 320 does not.
  return codec.samples_per_block == 0 || format.cbSize < 2 || ExtraWord(format) == codec.samples_per_block;
}

bool IsDecodedRate(const SystemCodec& codec, DWORD coded_rate, DWORD pcm_rate) {
  // MakeDecoder resamples DSS from the codec's own rate, so the coded rate plays no part here. The
  // other rows have no resampler and need equal rates.
  if (codec.tag == WAVE_FORMAT_BRX_DSS)
    return std::find(std::begin(kDssPcmRates), std::end(kDssPcmRates), pcm_rate) != std::end(kDssPcmRates);
  return pcm_rate == coded_rate;
}

const SystemCodec* FindDecoder(const WAVEFORMATEX& source, const WAVEFORMATEX& destination) {
  if (!IsPcm16Mono(destination)) return nullptr;
  for (const SystemCodec& codec : kCodecs)
    if (IsCodedFormat(codec, source) &&
        IsDecodedRate(codec, source.nSamplesPerSec, destination.nSamplesPerSec))
      return &codec;
  return nullptr;
}

// Rows with a null encoder are skipped, so PCM to TrueSpeech or DSS finds nothing and yields null.
const SystemCodec* FindEncoder(const WAVEFORMATEX& source, const WAVEFORMATEX& destination) {
  if (!IsPcm16Mono(source)) return nullptr;
  for (const SystemCodec& codec : kCodecs)
    if (codec.encoder != nullptr && IsCodedFormat(codec, destination) &&
        source.nSamplesPerSec == destination.nSamplesPerSec)
      return &codec;
  return nullptr;
}

AvCodecSettings Settings(const SystemCodec& codec, const char* name, bool encoder, DWORD rate) {
  AvCodecSettings settings;
  settings.name = name;
  settings.encoder = encoder;
  settings.sample_rate = static_cast<int>(rate);
  settings.block_align = codec.block_align;
  // Only the 4-bit coding passes its width on. The 8 bits of A-law and mu-law serve as a check of
  // the record and arrive here as 0.
  settings.bits_per_coded_sample = codec.bits == 4 ? 4 : 0;
  settings.block_size = encoder ? codec.encoder_block_size : 0;
  return settings;
}

std::unique_ptr<UnitCoder> MakeDecoder(const SystemCodec& codec, DWORD coded_rate, DWORD pcm_rate) {
  AvDecoderPlan plan;
  plan.codec = Settings(codec, codec.decoder, false, coded_rate);
  plan.unit_bytes = codec.block_align;
  plan.unit_samples = codec.unit_samples;
  plan.units_per_packet = codec.units_per_packet;
  plan.packer = codec.packer;
  // DSS alone goes on to a resampler, which needs a fixed count of samples out per unit: at 16000
  // Hz 264 * 16000 / 11000 = 384. Multiplying first keeps the division exact, where 16000 / 11000
  // would be cut to 1.
  if (codec.tag != WAVE_FORMAT_BRX_DSS) return std::make_unique<AvUnitDecoder>(plan);
  // 264 samples at 11000 Hz make a whole number at each PCM rate.
  const int unit_out = static_cast<int>(static_cast<DWORD>(kDssSpUnitSamples) * pcm_rate / kDssSpRate);
  return std::make_unique<AvUnitDecoder>(
      plan,
      std::make_unique<FrameResampler>(kDssSpRate, static_cast<int>(pcm_rate), kDssSpUnitSamples, unit_out),
      unit_out);
}

std::unique_ptr<UnitCoder> MakeEncoder(const SystemCodec& codec, DWORD rate) {
  AvEncoderPlan plan;
  plan.codec = Settings(codec, codec.encoder, true, rate);
  plan.unit_bytes = codec.block_align;
  plan.unit_samples = codec.unit_samples;
  plan.units_per_packet = codec.units_per_packet;
  return std::make_unique<AvUnitEncoder>(plan);
}

}  // namespace

bool SystemCodecAccepts(const WAVEFORMATEX& source, const WAVEFORMATEX& destination) {
  return FindDecoder(source, destination) != nullptr || FindEncoder(source, destination) != nullptr;
}

std::unique_ptr<Converter> OpenSystemCodec(const WAVEFORMATEX& source, const WAVEFORMATEX& destination) {
  if (const SystemCodec* codec = FindDecoder(source, destination))
    return std::make_unique<BlockConverter>(
        MakeDecoder(*codec, source.nSamplesPerSec, destination.nSamplesPerSec));
  // Reached only when no row decodes the pair; null is returned when none encodes it either.
  if (const SystemCodec* codec = FindEncoder(source, destination))
    return std::make_unique<BlockConverter>(MakeEncoder(*codec, source.nSamplesPerSec));
  return nullptr;
}

DWORD LargestSystemCodecFormat() {
  DWORD largest = 0;
  for (const SystemCodec& codec : kCodecs) largest = std::max(largest, codec.largest_format);
  return largest;
}

}  // namespace platform::acm
