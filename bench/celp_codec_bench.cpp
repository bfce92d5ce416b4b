// The CELP codec on speech (espeak-ng through sox; a synthetic voiced signal
// when they are missing): encoding and decoding at 16 and 8 kHz, beside bare
// libspeex wideband encoding (quality 8, complexity 3, as the Speex stream
// codes) and decoding of the same 16 kHz input in the same run. The counter
// "x_realtime" is seconds of audio per second of one core; "allocs" counts
// heap allocations per frame inside the timed loop.
#include <benchmark/benchmark.h>
#include <speex/speex.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "bench/allocation_count.h"
#include "codecs/CQlCELPCodec.h"
#include "codecs/CelpFrame.h"
#include "codecs/celp_test_util.h"

namespace {

// Encodes and decodes whole recordings frame by frame and turns the loop totals into comparable
// figures. CelpMaterial prepares speech and coded frames before timing starts, TimeFrames runs one
// pass over all frames per iteration and sums the allocations, and Report divides the totals by
// frames and iterations. SpeexWideband gives libspeex the same role for the two comparison runs,
// which do not read the allocation counter and pass a constant 0. Report has to follow the timed
// loop, since it uses the final iteration count.
void Report(benchmark::State& state, int rate, std::size_t samples, std::uint64_t allocations,
            std::size_t frames) {
  const double seconds = static_cast<double>(samples) / rate;
  state.counters["x_realtime"] =
      benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames * state.iterations()));
}

// The speech of one rate with its frames coded once, and a codec for the
// rate.
struct CelpMaterial {
  explicit CelpMaterial(int rate) : pcm(celp_test::SpeechOrVoicedSignal(rate)) {
    // The rate must be set before the geometry is read, because the frame length taken from it
    // sizes everything below.
    codec.ResetCodec(rate);
    frame = static_cast<std::size_t>(codec.geometry().frame);
    // Integer division drops an incomplete last frame. With 160 samples to a frame, 16050 samples
    // give 100 frames and the last 50 are not coded.
    frames = pcm.size() / frame;
    coded.resize(frames * kCelpFrameBytes);
    decoded.resize(frames * frame);
    // Coding once here gives the decode benchmark its input outside the timed loop.
    codec.EncodeFrames(pcm.data(), coded.data(), count());
  }
  // The codec calls take ten units per frame, neither samples nor bytes: 500 frames are passed as
  // 5000.
  int count() const { return static_cast<int>(frames * 10); }

  // A reference, not a copy: the vector returned by SpeechOrVoicedSignal must outlive this object.
  const std::vector<int16_t>& pcm;
  CQlCELPCodec codec;
  std::size_t frame = 0;
  std::size_t frames = 0;
  std::vector<uint8_t> coded;
  std::vector<int16_t> decoded;
};

// Runs `body` (all frames of the material) once per iteration, counting the
// allocations it makes.
template <typename Body>
void TimeFrames(benchmark::State& state, int rate, const CelpMaterial& material, Body body) {
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    // The difference of two readings confines the count to the body, leaving out allocations made
    // while the material was set up.
    const std::uint64_t before = g_allocations.load(std::memory_order_relaxed);
    body();
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
  }
  Report(state, rate, material.frames * material.frame, allocations, material.frames);
}

void CelpEncode(benchmark::State& state, int rate) {
  CelpMaterial m(rate);
  TimeFrames(state, rate, m, [&m] {
    // The reset is part of the body, so its time and allocations count too. It precedes every
    // pass, as the input starts again at its first frame.
    m.codec.ResetPCMToCELP();
    m.codec.EncodeFrames(m.pcm.data(), m.coded.data(), m.count());
    benchmark::DoNotOptimize(m.coded.data());
  });
}

void CelpDecode(benchmark::State& state, int rate) {
  CelpMaterial m(rate);
  TimeFrames(state, rate, m, [&m] {
    m.codec.ResetCELPToPCM();
    m.codec.DecodeFrames(m.coded.data(), m.decoded.data(), m.count());
    benchmark::DoNotOptimize(m.decoded.data());
  });
}

// Holds either an encoder or a decoder, chosen at construction. Encode may only be called on the
// one and Decode on the other, because state_ is an untyped pointer and nothing checks the match.
class SpeexWideband {
 public:
  explicit SpeexWideband(bool encoder)
      : encoder_(encoder),
        state_(encoder ? speex_encoder_init(&speex_wb_mode) : speex_decoder_init(&speex_wb_mode)) {
    speex_bits_init(&bits_);
    if (encoder_) {
      int quality = 8, complexity = 3, vad = 0;
      speex_encoder_ctl(state_, SPEEX_SET_QUALITY, &quality);
      speex_encoder_ctl(state_, SPEEX_SET_COMPLEXITY, &complexity);
      speex_encoder_ctl(state_, SPEEX_SET_VAD, &vad);
      // Encode and Decode handle exactly this many samples per call, so callers must step through
      // their buffers by frame().
      speex_encoder_ctl(state_, SPEEX_GET_FRAME_SIZE, &frame_);
    } else {
      speex_decoder_ctl(state_, SPEEX_GET_FRAME_SIZE, &frame_);
    }
  }
  ~SpeexWideband() {
    speex_bits_destroy(&bits_);
    // The state has to go back to the destroy function of its own kind, which is why the flag is
    // kept.
    if (encoder_) {
      speex_encoder_destroy(state_);
    } else {
      speex_decoder_destroy(state_);
    }
  }
  // A copy would share state_ and the bit buffer, and both destructors would then free them.
  SpeexWideband(const SpeexWideband&) = delete;
  SpeexWideband& operator=(const SpeexWideband&) = delete;

  int frame() const { return frame_; }
  // One frame of samples into `out`; returns the bytes written.
  int Encode(int16_t* samples, char* out, int room) {
    // Without the reset the bits of earlier frames would stay in the buffer and be written out
    // again with this one.
    speex_bits_reset(&bits_);
    speex_encode_int(state_, samples, &bits_);
    return speex_bits_write(&bits_, out, room);
  }
  void Decode(char* in, int length, int16_t* samples) {
    speex_bits_read_from(&bits_, in, length);
    speex_decode_int(state_, &bits_, samples);
  }

 private:
  bool encoder_;
  void* state_;
  SpeexBits bits_{};
  int frame_ = 320;
};

void SpeexEncode(benchmark::State& state) {
  // A copy of its own, since Encode takes a non-const sample pointer.
  std::vector<int16_t> pcm = celp_test::SpeechOrVoicedSignal(16000);
  SpeexWideband coder(true);
  const auto frames = pcm.size() / static_cast<std::size_t>(coder.frame());
  char out[256];
  for (auto _ : state) {
    for (std::size_t f = 0; f < frames; ++f) {
      benchmark::DoNotOptimize(
          coder.Encode(pcm.data() + f * static_cast<std::size_t>(coder.frame()), out, sizeof out));
    }
  }
  Report(state, 16000, frames * static_cast<std::size_t>(coder.frame()), 0, frames);
}

void SpeexDecode(benchmark::State& state) {
  std::vector<int16_t> pcm = celp_test::SpeechOrVoicedSignal(16000);
  SpeexWideband encoder(true);
  SpeexWideband decoder(false);
  const auto frame = static_cast<std::size_t>(encoder.frame());
  const auto frames = pcm.size() / frame;
  std::vector<std::vector<char>> coded(frames, std::vector<char>(256));
  for (std::size_t f = 0; f < frames; ++f) {
    // Each buffer starts at 256 bytes and shrinks to the length actually written, so that size()
    // later tells the decoder where the frame ends.
    coded[f].resize(static_cast<std::size_t>(encoder.Encode(pcm.data() + f * frame, coded[f].data(), 256)));
  }
  std::vector<int16_t> out(frame);
  for (auto _ : state) {
    // Every frame overwrites the same output, which therefore needs room for one frame only.
    for (auto& bytes : coded) decoder.Decode(bytes.data(), static_cast<int>(bytes.size()), out.data());
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, 16000, frames * frame, 0, frames);
}

void BM_CelpEncode16k(benchmark::State& state) {
  CelpEncode(state, 16000);
}
void BM_SpeexWidebandEncode16k(benchmark::State& state) {
  SpeexEncode(state);
}
void BM_CelpDecode16k(benchmark::State& state) {
  CelpDecode(state, 16000);
}
void BM_SpeexWidebandDecode16k(benchmark::State& state) {
  SpeexDecode(state);
}
void BM_CelpEncode8k(benchmark::State& state) {
  CelpEncode(state, 8000);
}
void BM_CelpDecode8k(benchmark::State& state) {
  CelpDecode(state, 8000);
}

BENCHMARK(BM_CelpEncode16k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpeexWidebandEncode16k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CelpDecode16k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpeexWidebandDecode16k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CelpEncode8k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CelpDecode8k)->Unit(benchmark::kMillisecond);

}  // namespace
