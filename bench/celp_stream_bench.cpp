// The CELP stream through the codec stream layer (engine 2) against the bare
// codec loop on the same speech (espeak-ng through sox; a synthetic voiced
// signal when they are missing), in both directions, for CELP at 16 and
// 8 kHz and for CELPFB. The stream converts 100 ms buffers with
// AcmSyncStreamConvert, the first of each pass with ACM_STREAMCONVERTF_START;
// the bare loop is one call of the codec over all frames after a reset. The
// figure that counts is the ratio of a Stream benchmark's time to its Codec
// peer's (at most 1.05); "x_realtime" is seconds of audio per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "codecs/CQlCELPCodec.h"
#include "codecs/CQlLPCCodec.h"
#include "codecs/QlAcmDriver.h"
#include "codecs/QlCELPDriver.h"
#include "codecs/celp_test_util.h"

namespace {

struct Format {
  int rate;
  bool filter_bank;

  WORD block() const { return filter_bank ? kCelpFbFrameBytes : kCelpFrameBytes; }
  std::size_t frame() const { return static_cast<std::size_t>(rate / 100); }
  WAVEFORMATEX pcm() const {
    const auto r = static_cast<DWORD>(rate);
    return {WAVE_FORMAT_PCM, 1, r, 2 * r, 2, 16, 0};
  }
  WAVEFORMATEX coded() const {
    return {WAVE_FORMAT_BRX_CELP, 1, static_cast<DWORD>(rate), filter_bank ? 4000u : 2400u, block(), 0, 2};
  }
};

// The whole frames of the speech, as PCM bytes and coded once.
struct Material {
  explicit Material(Format f) : format(f) {
    const std::vector<int16_t>& speech = celp_test::SpeechOrVoicedSignal(f.rate);
    frames = speech.size() / f.frame();
    pcm.assign(speech.begin(), speech.begin() + static_cast<long>(frames * f.frame()));
    coded.resize(frames * f.block());
    Encode(pcm.data(), coded.data());
    decoded.resize(pcm.size());
  }

  int count() const { return static_cast<int>(frames * 10); }
  // The bare loop: the codec reset, then one call over all frames.
  void Encode(const int16_t* in, uint8_t* out) {
    uint32_t level = 0;
    codec.ResetCodec(format.rate);
    lpc.ResetPCMToLPC();
    if (format.filter_bank) {
      codec.PCMToCELPFB(in, out, count(), &level, &lpc);
    } else {
      codec.PCMToCELP(in, out, count(), &level);
    }
  }
  void Decode(const uint8_t* in, int16_t* out) {
    uint32_t level = 0;
    codec.ResetCELPToPCM();
    if (format.filter_bank) {
      codec.CELPFBToPCM(in, out, count(), &level);
    } else {
      codec.CELPToPCM(in, out, count(), &level);
    }
  }

  Format format;
  std::size_t frames = 0;
  std::vector<int16_t> pcm;
  std::vector<uint8_t> coded;
  std::vector<int16_t> decoded;
  CQlCELPCodec codec;
  CQlLPCCodec lpc;
};

void Report(benchmark::State& state, const Material& m) {
  const double seconds = static_cast<double>(m.frames) / 100.0;
  state.counters["x_realtime"] =
      benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void CodecEncode(benchmark::State& state, Format format) {
  Material m(format);
  for (auto _ : state) {
    m.Encode(m.pcm.data(), m.coded.data());
    benchmark::DoNotOptimize(m.coded.data());
  }
  Report(state, m);
}

void CodecDecode(benchmark::State& state, Format format) {
  Material m(format);
  for (auto _ : state) {
    m.Decode(m.coded.data(), m.decoded.data());
    benchmark::DoNotOptimize(m.decoded.data());
  }
  Report(state, m);
}

// Converts `source` in buffers of `buffer` bytes into `destination`, `room`
// bytes a buffer. The layer's synchronous conversion never restarts, so the
// first buffer of a pass goes to the driver with ACM_STREAMCONVERTF_START.
void StreamPass(HACMSTREAM has, BYTE* source, std::size_t length, std::size_t buffer, BYTE* destination,
                std::size_t room, benchmark::State& state) {
  for (std::size_t at = 0, out = 0; at < length; at += buffer, out += room) {
    const auto piece = static_cast<DWORD>(std::min(buffer, length - at));
    MMRESULT result = MMSYSERR_NOERROR;
    if (at == 0) {
      ACMSTREAMHEADER header{};
      header.cbStruct = sizeof header;
      header.pbSrc = source;
      header.cbSrcLength = piece;
      header.pbDst = destination;
      header.cbDstLength = static_cast<DWORD>(room);
      CELPDriverStreamPrepareHeader(has, &header);
      result =
          CELPDriverStreamConvert(has, &header, ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_START);
    } else {
      DWORD written = 0;
      result = AcmSyncStreamConvert(has, source + at, piece, destination + out, static_cast<DWORD>(room),
                                    &written, CODEC_TYPE_CELP);
    }
    if (result != MMSYSERR_NOERROR) state.SkipWithError("conversion failed");
  }
}

// Opens the stream of the direction, runs passes over all of the material
// and closes it.
void StreamRun(benchmark::State& state, Format format, bool encode) {
  Material m(format);
  WAVEFORMATEX pcm = format.pcm(), coded = format.coded();
  HACMSTREAM has = nullptr;
  if (AcmSyncStreamOpen(&has, encode ? &pcm : &coded, encode ? &coded : &pcm, ACM_STREAMOPENF_NONREALTIME,
                        CODEC_TYPE_CELP) != MMSYSERR_NOERROR) {
    state.SkipWithError("open failed");
    return;
  }
  auto* pcm_bytes = reinterpret_cast<BYTE*>(encode ? m.pcm.data() : m.decoded.data());
  const std::size_t pcm_length = m.pcm.size() * 2, pcm_buffer = 10 * 2 * format.frame();  // 100 ms
  const std::size_t coded_buffer = 10 * format.block();
  for (auto _ : state) {
    if (encode) {
      StreamPass(has, pcm_bytes, pcm_length, pcm_buffer, m.coded.data(), coded_buffer, state);
    } else {
      StreamPass(has, m.coded.data(), m.coded.size(), coded_buffer, pcm_bytes, pcm_buffer, state);
    }
    benchmark::DoNotOptimize(encode ? m.coded.data() : pcm_bytes);
  }
  AcmStreamClose(has, CODEC_TYPE_CELP);
  Report(state, m);
}

void StreamEncode(benchmark::State& state, Format format) {
  StreamRun(state, format, true);
}

void StreamDecode(benchmark::State& state, Format format) {
  StreamRun(state, format, false);
}

constexpr Format kCelp16k{16000, false};
constexpr Format kCelp8k{8000, false};
constexpr Format kCelpFb{16000, true};

BENCHMARK_CAPTURE(CodecEncode, Celp16k, kCelp16k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StreamEncode, Celp16k, kCelp16k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CodecDecode, Celp16k, kCelp16k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StreamDecode, Celp16k, kCelp16k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CodecEncode, Celp8k, kCelp8k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StreamEncode, Celp8k, kCelp8k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CodecDecode, Celp8k, kCelp8k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StreamDecode, Celp8k, kCelp8k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CodecEncode, CelpFb, kCelpFb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StreamEncode, CelpFb, kCelpFb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CodecDecode, CelpFb, kCelpFb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StreamDecode, CelpFb, kCelpFb)->Unit(benchmark::kMillisecond);

}  // namespace
