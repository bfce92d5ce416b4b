#include "platform/audiodrv/SoundCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "codecs/QlAcmDriver.h"
#include "platform/driverproto/driver_protocol.h"

namespace qlaudiodrv {

namespace {

constexpr std::size_t kRecordRoom = 256;  // for a suggested or mapped record
constexpr DWORD kMaxPcmRate = 192000;
constexpr std::size_t kMaxCodedBytesPerConversion = 2000;

std::vector<BYTE> Pcm16Record(DWORD rate) {
  return SoundFormat::Pcm(rate).Record();
}

LPWAVEFORMATEX AsWave(std::vector<BYTE>& record) {
  return reinterpret_cast<LPWAVEFORMATEX>(record.data());
}

// The engine the codec stream layer suggests for decoding `coded`; the same
// engine encodes it. Without a suggestion it is the compression manager,
// which may still convert what it cannot suggest for.
ECodecType EngineOf(const SoundFormat& coded) {
  std::vector<BYTE> source = coded.Record();
  DWORD room = 0;
  if (AcmMetricsWfxSize(&room) != MMSYSERR_NOERROR) room = 0;
  std::vector<BYTE> suggestion(std::max<std::size_t>(room, kRecordRoom), 0);
  ECodecType engine = CODEC_TYPE_ACM;
  if (AcmFormatWfxSuggest(AsWave(source), AsWave(suggestion), static_cast<DWORD>(suggestion.size()),
                          &engine) != MMSYSERR_NOERROR) {
    return CODEC_TYPE_ACM;
  }
  return engine;
}

}  // namespace

// One open stream of the codec stream layer with the engine it runs on.
class CodecStream {
 public:
  static std::unique_ptr<CodecStream> Open(std::vector<BYTE> source, std::vector<BYTE> destination,
                                           ECodecType engine) {
    HACMSTREAM handle = nullptr;
    if (AcmSyncStreamOpen(&handle, AsWave(source), AsWave(destination), ACM_STREAMOPENF_NONREALTIME,
                          engine) != MMSYSERR_NOERROR ||
        handle == nullptr) {
      return nullptr;
    }
    return std::unique_ptr<CodecStream>(new CodecStream(handle, engine));
  }
  ~CodecStream() { AcmStreamClose(handle_, engine_); }
  CodecStream(const CodecStream&) = delete;
  CodecStream& operator=(const CodecStream&) = delete;

  // Converts `source` into `output` (sized by the stream); `last` ends the
  // stream. False when the engine refuses.
  bool Convert(std::span<BYTE> source, bool last, std::vector<BYTE>& output) {
    DWORD room = 0;
    if (AcmStreamSize(handle_, static_cast<DWORD>(source.size()), &room, ACM_STREAMSIZEF_SOURCE, engine_) !=
        MMSYSERR_NOERROR) {
      return false;
    }
    output.resize(std::max<DWORD>(room, 1));
    DWORD used = 0;
    if (last) {
      AcmAudioBufferInfo in{};
      in.pbData = source.data();
      AcmAudioBufferInfo out{};
      out.pbData = output.data();
      const auto length = static_cast<DWORD>(source.size());
      if (AcmGetPendingData(handle_, &in, length, length, &out, static_cast<DWORD>(output.size()), engine_) !=
          MMSYSERR_NOERROR) {
        return false;
      }
      used = out.dwBytesWritten;
    } else if (AcmSyncStreamConvert(handle_, source.data(), static_cast<DWORD>(source.size()), output.data(),
                                    static_cast<DWORD>(output.size()), &used, engine_) != MMSYSERR_NOERROR) {
      return false;
    }
    output.resize(std::min<std::size_t>(used, output.size()));
    return true;
  }

 private:
  CodecStream(HACMSTREAM handle, ECodecType engine) : handle_(handle), engine_(engine) {}

  HACMSTREAM handle_;
  ECodecType engine_;
};

namespace {

// The PCM samples one coded block stands for, from the codec stream layer's
// table of granularities; 0 for a format the table does not know.
std::size_t SamplesPerBlock(const SoundFormat& coded) {
  std::vector<BYTE> record = coded.Record();
  double milliseconds = 0;
  DWORD bytes = 0;
  if (AcmGetGranularityFromFormat(AsWave(record), &milliseconds, &bytes) != MMSYSERR_NOERROR ||
      !(milliseconds > 0)) {
    return 0;
  }
  return std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(milliseconds * coded.rate / 1000)));
}

// Opens the stream that decodes `coded` into 16-bit mono PCM at its rate, or
// the one that encodes such PCM into it, on the engine of the coding; null
// when the layer has no engine for it or the engine refuses the pair.
std::unique_ptr<CodecStream> OpenStream(const SoundFormat& coded, bool decode) {
  if (coded.IsPcm() || coded.channels != 1 || coded.blockAlign == 0 || coded.rate == 0 ||
      coded.rate > kMaxPcmRate) {
    return nullptr;
  }
  const ECodecType engine = EngineOf(coded);
  return decode ? CodecStream::Open(coded.Record(), Pcm16Record(coded.rate), engine)
                : CodecStream::Open(Pcm16Record(coded.rate), coded.Record(), engine);
}

}  // namespace

Coding CodingOf(const SoundFormat& format) {
  if (format.IsPcm()) {
    const bool holdable = (format.bits == 8 || format.bits == 16) &&
                          (format.channels == 1 || format.channels == 2) && format.rate > 0 &&
                          format.rate <= kMaxPcmRate;
    return holdable ? Coding::kPcm : Coding::kNone;
  }
  SoundDecoder decoder;
  if (decoder.Open(format) != 0) return Coding::kNone;
  SoundEncoder encoder;
  return encoder.Open(format) == 0 ? Coding::kCoded : Coding::kDecodeOnly;
}

bool CompleteFormat(SoundFormat& format) {
  if (format.IsPcm()) {
    if (format.bits == 0 || format.channels == 0) return false;
    format = SoundFormat::Pcm(format.rate, format.channels, format.bits);
    return true;
  }
  std::vector<BYTE> record = format.Record();
  CodingInfo info{};
  if (AcmMapWaveFormatEx(AsWave(record), &info) != MMSYSERR_NOERROR) return false;
  std::vector<BYTE> mapped(kRecordRoom, 0);
  if (AcmMapCodingInfo(&info, AsWave(mapped)) != MMSYSERR_NOERROR) return false;
  const std::size_t size = sizeof(WAVEFORMATEX) + AsWave(mapped)->cbSize;
  return size <= mapped.size() && SoundFormat::FromRecord(mapped.data(), size, format);
}

// --- decoding ---------------------------------------------------------------

SoundDecoder::SoundDecoder() = default;
SoundDecoder::~SoundDecoder() = default;

DWORD SoundDecoder::Open(const SoundFormat& format) {
  stream_ = OpenStream(format, true);
  if (!stream_) return QLERR_UNSUPPORTED_WAVE_FORMAT;
  blockBytes_ = format.blockAlign;
  // About a second of coded bytes, but no more than the Speex stream's bit
  // buffer holds (2000 bytes): a longer source makes libspeex grow it with a
  // notice on the console.
  const std::size_t bytes = std::min<std::size_t>(format.bytesPerSecond, kMaxCodedBytesPerConversion);
  chunkBytes_ = std::max<std::size_t>(1, bytes / blockBytes_) * blockBytes_;
  return 0;
}

DWORD SoundDecoder::Decode(std::span<const BYTE> coded, SoundBuffer& sound) {
  pending_.insert(pending_.end(), coded.begin(), coded.end());
  while (pending_.size() - start_ > chunkBytes_) {
    if (const DWORD error = Convert(chunkBytes_, false, sound)) return error;
  }
  if (start_ > pending_.size() / 2) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  return 0;
}

DWORD SoundDecoder::Finish(SoundBuffer& sound) {
  const std::size_t whole = (pending_.size() - start_) / blockBytes_ * blockBytes_;
  const DWORD error = whole > 0 ? Convert(whole, true, sound) : 0;
  pending_.clear();
  start_ = 0;
  return error;
}

DWORD SoundDecoder::Convert(std::size_t bytes, bool last, SoundBuffer& sound) {
  if (!stream_) return QLERR_UNSUPPORTED_WAVE_FORMAT;
  const std::span<BYTE> source(pending_.data() + start_, bytes);
  if (!stream_->Convert(source, last, output_)) return MCIERR_INVALID_FILE;
  start_ += bytes;
  samples_.resize(output_.size() / 2);
  std::memcpy(samples_.data(), output_.data(), samples_.size() * 2);
  sound.Insert(sound.size(), samples_);
  return 0;
}

// --- encoding ---------------------------------------------------------------

SoundEncoder::SoundEncoder() = default;
SoundEncoder::~SoundEncoder() = default;

DWORD SoundEncoder::Open(const SoundFormat& format) {
  stream_ = OpenStream(format, false);
  if (!stream_) return QLERR_UNSUPPORTED_WAVE_FORMAT;
  samplesPerBlock_ = SamplesPerBlock(format);
  if (samplesPerBlock_ == 0) {
    stream_.reset();
    return QLERR_UNSUPPORTED_WAVE_FORMAT;
  }
  // About a second of sound a conversion, in whole blocks.
  chunkSamples_ = std::max<std::size_t>(1, format.rate / samplesPerBlock_) * samplesPerBlock_;
  return 0;
}

std::size_t SoundEncoder::PaddedLength(std::size_t frames) const {
  if (samplesPerBlock_ == 0) return frames;
  return (frames + samplesPerBlock_ - 1) / samplesPerBlock_ * samplesPerBlock_;
}

DWORD SoundEncoder::Encode(std::span<const std::int16_t> samples, std::vector<BYTE>& coded) {
  pending_.insert(pending_.end(), samples.begin(), samples.end());
  std::size_t start = 0;
  // The last conversion ends the stream: at least one block waits for it.
  while (pending_.size() - start > chunkSamples_) {
    if (const DWORD error = Convert(start, chunkSamples_, false, coded)) return error;
    start += chunkSamples_;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start));
  return 0;
}

DWORD SoundEncoder::Finish(std::vector<BYTE>& coded) {
  if (pending_.empty()) return 0;
  pending_.resize(PaddedLength(pending_.size()), 0);
  const DWORD error = Convert(0, pending_.size(), true, coded);
  pending_.clear();
  return error;
}

DWORD SoundEncoder::Convert(std::size_t start, std::size_t count, bool last, std::vector<BYTE>& coded) {
  if (!stream_) return QLERR_UNSUPPORTED_WAVE_FORMAT;
  const std::span<BYTE> source(reinterpret_cast<BYTE*>(pending_.data() + start), count * 2);
  if (!stream_->Convert(source, last, output_)) return MCIERR_FILE_NOT_SAVED;
  coded.insert(coded.end(), output_.begin(), output_.end());
  return 0;
}

}  // namespace qlaudiodrv
