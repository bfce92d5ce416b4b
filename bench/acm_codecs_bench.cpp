// Decoding through the compression manager's system codecs against FFmpeg's
// own decoding of the same file in the same run (libavformat reading the
// file, libavcodec decoding it): 60 s of each coding. The manager runs
// through the codec layer's flat functions on engine 0, a second of source
// a conversion; the DSS codings go one unit a conversion, as the DSS
// conversion hands them over, and DSS standard play is resampled to 12000
// Hz on the way (FFmpeg's decoding stops at the decoder's 11025 Hz;
// BM_FfmpegResampled adds the same resampling). Compare
// BM_Manager/<coding> with BM_Ffmpeg/<coding>.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include "codecs/QlAcmDriver.h"
#include "platform/acm/codec_oracle_test_util.h"
#include "platform/acm/dss_file_test_util.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Sets the amount of work for every coding: 480000 samples at 8000 Hz, 60 * 8000 / 240 = 2000
// TrueSpeech blocks and 60 / 0.024 = 2500 standard-play frames.
constexpr double kSeconds = 60;

// One coding: its format record, its coded stream (whole units), the file
// FFmpeg reads, and how the manager is fed.
struct Coding {
  Bytes format;
  Bytes coded;
  std::string file;
  // The rate the manager is asked to produce, which is not always the rate FFmpeg decodes to.
  DWORD pcm_rate = 8000;
  DWORD piece = 0;  // source bytes a conversion
};

std::string TempFile(const std::string& name) {
  // Drawn once per process: all files of a run share the prefix, and runs side by side get
  // different names.
  static const std::string prefix = "acm_codecs_bench_" + std::to_string(std::random_device{}()) + "_";
  return (std::filesystem::temp_directory_path() / (prefix + name)).string();
}

// Runs `source` through an engine-0 stream in pieces; answers the bytes made.
std::size_t ThroughTheManager(const Bytes& format, DWORD pcm_rate, const Bytes& source, DWORD piece,
                              Bytes& out) {
  // 16-bit mono, so a sample frame is 2 bytes and a second is 2 * pcm_rate, for example 16000
  // bytes at 8000 Hz.
  WAVEFORMATEX pcm{WAVE_FORMAT_PCM, 1, pcm_rate, 2 * pcm_rate, 2, 16, 0};
  // The codec layer takes non-const pointers, so the format and below it the source are copied
  // rather than cast from the shared Coding.
  Bytes record = format;
  HACMSTREAM has = nullptr;
  if (AcmSyncStreamOpen(&has, reinterpret_cast<LPWAVEFORMATEX>(record.data()), &pcm, 4, CODEC_TYPE_ACM) != 0)
    throw std::runtime_error("stream not opened");
  DWORD room = 0;
  // Asks how much output one full piece can make. The buffer is sized once and overwritten by each
  // conversion; only the byte count is kept.
  AcmStreamSize(has, piece, &room, 0, CODEC_TYPE_ACM);
  out.resize(room);
  Bytes in = source;
  std::size_t made = 0;
  for (std::size_t at = 0; at < in.size(); at += piece) {
    DWORD written = 0;
    // The last piece may be short: 64000 bytes of TrueSpeech in pieces of 1056 make 60 full pieces
    // and one of 640.
    const auto length = static_cast<DWORD>(std::min<std::size_t>(piece, in.size() - at));
    AcmSyncStreamConvert(has, in.data() + at, length, out.data(), room, &written, CODEC_TYPE_ACM);
    made += written;
  }
  AcmStreamClose(has, CODEC_TYPE_ACM);
  return made;
}

// Makes the coded input with the manager's own encoder, from PCM to `format`, in a single
// conversion of the whole signal. The output buffer is as large as the PCM, which suffices because
// these codings do not expand it.
Bytes Encoded(const Bytes& format, DWORD block) {
  const auto signal = mp3_test::TestSignal(8000, 1, kSeconds);
  const Bytes pcm = codec_oracle::ToBytes(signal);
  WAVEFORMATEX pcm_format{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
  Bytes record = format, coded(pcm.size());
  HACMSTREAM has = nullptr;
  if (AcmSyncStreamOpen(&has, &pcm_format, reinterpret_cast<LPWAVEFORMATEX>(record.data()), 4,
                        CODEC_TYPE_ACM) != 0)
    throw std::runtime_error("encoder not opened");
  Bytes in = pcm;
  DWORD written = 0;
  AcmSyncStreamConvert(has, in.data(), static_cast<DWORD>(in.size()), coded.data(),
                       static_cast<DWORD>(coded.size()), &written, CODEC_TYPE_ACM);
  AcmStreamClose(has, CODEC_TYPE_ACM);
  // Integer division cuts the result to whole blocks: 1000 bytes written with a block of 256 leave
  // 768.
  coded.resize(written / block * block);
  return coded;
}

// G.723.1 frames of FFmpeg's encoder, 6.3 kbit/s.
Bytes G7231Frames() {
  const AVCodec* codec = avcodec_find_encoder_by_name("g723_1");
  AVCodecContext* context = avcodec_alloc_context3(codec);
  context->sample_rate = 8000;
  context->bit_rate = 6300;
  context->sample_fmt = AV_SAMPLE_FMT_S16;
  av_channel_layout_default(&context->ch_layout, 1);
  if (avcodec_open2(context, codec, nullptr) < 0) throw std::runtime_error("g723_1 encoder not opened");
  const auto signal = mp3_test::TestSignal(8000, 1, kSeconds);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  Bytes frames;
  // A frame is 240 samples, 30 ms at 8000 Hz, and a shorter remainder is left out. At 6300 bit/s
  // it holds 189 bits, hence the 24-byte steps in which MakeCodings cuts the result.
  for (std::size_t at = 0; at + 240 <= signal.size(); at += 240) {
    // The unref at the end of each pass resets the frame's fields along with its buffer, so count,
    // format and layout must be set again before a new buffer can be allocated.
    frame->nb_samples = 240;
    frame->format = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&frame->ch_layout, 1);
    av_frame_get_buffer(frame, 0);
    std::copy_n(signal.data() + at, 240, reinterpret_cast<std::int16_t*>(frame->data[0]));
    avcodec_send_frame(context, frame);
    av_frame_unref(frame);
    // One frame sent need not mean one packet back, so whatever is ready is taken until the
    // encoder asks for more.
    while (avcodec_receive_packet(context, packet) == 0) {
      frames.insert(frames.end(), packet->data, packet->data + packet->size);
      av_packet_unref(packet);
    }
  }
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&context);
  return frames;
}

// Low byte first, as format records store it: 320 becomes 0x40, 0x01.
Bytes Word(WORD value) {
  return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
}

// Writes the same format and coded bytes to the WAV file that the manager gets from memory, so
// both sides decode identical input.
Coding WavCoding(const std::string& name, const WAVEFORMATEX& wfx, const Bytes& extra, const Bytes& coded) {
  Coding c;
  c.format = codec_oracle::FormatBytes(wfx, extra);
  c.coded = coded;
  c.file = TempFile(name + ".wav");
  mp3_test::WriteAll(c.file, codec_oracle::CodedWav(c.format, c.coded));
  // About a second, rounded down to whole blocks so that no conversion splits one: for IMA ADPCM
  // 4055 / 256 = 15 blocks, or 3840 bytes.
  c.piece = wfx.nAvgBytesPerSec / wfx.nBlockAlign * wfx.nBlockAlign;
  return c;
}

// DSS units, one a conversion, and the DSS file FFmpeg reads.
Coding DssCoding(const std::string& name, const std::vector<Bytes>& frames, std::uint8_t id,
                 std::uint8_t ffmpeg_codec, const WAVEFORMATEX& wfx, DWORD pcm_rate) {
  Coding c;
  c.format = codec_oracle::FormatBytes(wfx);
  for (const Bytes& frame : frames) {
    // The units for the manager and the file for FFmpeg are both built from `frames`, so the two
    // must be made from the same unmodified list.
    const Bytes unit = dss_test::Unit(frame, wfx.nBlockAlign, id == 1 || id == 3);
    c.coded.insert(c.coded.end(), unit.begin(), unit.end());
  }
  c.file = TempFile(name + ".dss");
  mp3_test::WriteAll(c.file, dss_test::BuildFile(frames, id, ffmpeg_codec));
  c.pcm_rate = pcm_rate;
  // Exactly one unit a conversion, which relies on every unit being nBlockAlign bytes long.
  c.piece = wfx.nBlockAlign;
  return c;
}

std::map<std::string, Coding> MakeCodings() {
  std::map<std::string, Coding> codings;
  // The byte rates follow from block size and samples per block: GSM 8000 / 320 * 65 = 1625, IMA
  // ADPCM 8000 * 256 / 505 = 4055 rounded down, TrueSpeech 8000 * 32 / 240 = 1067 rounded up.
  const WAVEFORMATEX gsm{WAVE_FORMAT_GSM610, 1, 8000, 1625, 65, 0, 0};
  const WAVEFORMATEX ima{WAVE_FORMAT_IMA_ADPCM, 1, 8000, 4055, 256, 4, 0};
  const WAVEFORMATEX alaw{WAVE_FORMAT_ALAW, 1, 8000, 8000, 1, 8, 0};
  const WAVEFORMATEX mulaw{WAVE_FORMAT_MULAW, 1, 8000, 8000, 1, 8, 0};
  const WAVEFORMATEX truespeech{WAVE_FORMAT_DSPGROUP_TRUESPEECH, 1, 8000, 1067, 32, 1, 0};
  codings["Gsm610"] =
      WavCoding("gsm", gsm, Word(320), Encoded(codec_oracle::FormatBytes(gsm, Word(320)), 65));
  codings["ImaAdpcm"] =
      WavCoding("ima", ima, Word(505), Encoded(codec_oracle::FormatBytes(ima, Word(505)), 256));
  codings["ALaw"] = WavCoding("alaw", alaw, {}, Encoded(codec_oracle::FormatBytes(alaw), 1));
  codings["MuLaw"] = WavCoding("mulaw", mulaw, {}, Encoded(codec_oracle::FormatBytes(mulaw), 1));
  // The extra bytes are 1, 0, 240, 0 and then zeros up to a length of 32.
  Bytes truespeech_extra = Word(1);
  truespeech_extra.push_back(240);
  truespeech_extra.push_back(0);
  truespeech_extra.resize(32, 0);
  // TrueSpeech is not encoded here: its blocks are pseudo-random bytes from a fixed seed, 2000
  // blocks of 32 bytes.
  codings["TrueSpeech"] =
      WavCoding("truespeech", truespeech, truespeech_extra,
                codec_oracle::PseudoRandom(static_cast<std::size_t>(kSeconds * 8000 / 240) * 32, 3));

  const Bytes g7231 = G7231Frames();
  std::vector<Bytes> truesp_frames;
  for (std::size_t at = 0; at + 24 <= g7231.size(); at += 24) {
    Bytes frame(g7231.begin() + static_cast<long>(at), g7231.begin() + static_cast<long>(at + 24));
    // Swaps a copy of each frame, so `g7231` keeps the encoder's byte order while both the units
    // and the file get the swapped one.
    dss_test::SwapPairs(frame.data(), frame.size());
    truesp_frames.push_back(std::move(frame));
  }
  codings["Truesp"] =
      DssCoding("truesp", truesp_frames, 2, 2, {WAVE_FORMAT_BRX_TRUESP, 1, 8000, 834, 25, 0, 0}, 8000);
  // Noise frames of 41 bytes, each seeded with its own index so that they differ from one another.
  std::vector<Bytes> dss_frames;
  for (std::size_t i = 0; i < static_cast<std::size_t>(kSeconds / 0.024); ++i)
    dss_frames.push_back(codec_oracle::PseudoRandom(41, static_cast<std::uint32_t>(i)));
  codings["DssStandardPlay"] =
      DssCoding("sp", dss_frames, 0, 0, {WAVE_FORMAT_BRX_DSS, 1, 12000, 1750, 42, 0, 0}, 12000);
  return codings;
}

// The codings, made at first use; their files go with the program.
struct Codings {
  std::map<std::string, Coding> by_name = MakeCodings();
  ~Codings() {
    // The error_code overload of remove does not throw on a file that cannot be removed, which
    // matters inside a destructor.
    std::error_code ignored;
    for (const auto& entry : by_name) std::filesystem::remove(entry.second.file, ignored);
  }
};

// The first call builds every coding, even if a filter selects a single benchmark. The benchmarks
// call it before their timed loop, so this cost stays out of the results. An unknown name throws
// from at().
const Coding& Get(const std::string& name) {
  static const Codings codings;
  return codings.by_name.at(name);
}

struct SwrFree {
  // swr_free wants the address of the pointer and nulls it; here that is only the local parameter.
  void operator()(SwrContext* context) const { swr_free(&context); }
};

// FFmpeg reading and decoding the whole file, and resampling it from
// `resample_from` to `resample_to` Hz as its aresample filter would (0: no
// resampling); answers the samples.
std::int64_t FfmpegDecode(const std::string& path, int resample_from = 0, int resample_to = 0) {
  std::unique_ptr<SwrContext, SwrFree> resampler;
  std::vector<std::int16_t> resampled(8192);
  if (resample_from != 0) {
    SwrContext* raw = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_S16, resample_to, &mono, AV_SAMPLE_FMT_S16, resample_from,
                        0, nullptr);
    // Ownership passes to the smart pointer before swr_init, so the context is freed even when
    // that fails and throws.
    resampler.reset(raw);
    if (swr_init(raw) < 0) throw std::runtime_error("resampler not opened");
  }
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
    throw std::runtime_error("not opened");
  AVCodecParameters* parameters = format->streams[0]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  // Has to come before avcodec_open2, which sets the decoder up from the copied parameters.
  avcodec_parameters_to_context(context, parameters);
  if (avcodec_open2(context, codec, nullptr) < 0) throw std::runtime_error("decoder not opened");
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  std::int64_t samples = 0;
  while (av_read_frame(format, packet) >= 0) {
    // A packet the decoder rejects is skipped and reading goes on, so one damaged frame does not
    // end the measurement.
    if (avcodec_send_packet(context, packet) >= 0) {
      while (avcodec_receive_frame(context, frame) == 0) {
        // Without a resampler the decoded samples are only counted, so the plain benchmark carries
        // no conversion work.
        if (!resampler) {
          samples += frame->nb_samples;
          continue;
        }
        // Mono 16-bit audio has a single plane, so the address of one pointer serves as the plane
        // array. The same buffer is overwritten for each frame.
        auto* out = reinterpret_cast<std::uint8_t*>(resampled.data());
        samples += swr_convert(resampler.get(), &out, static_cast<int>(resampled.size()),
                               const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
      }
    }
    // av_read_frame hands out a new reference each time, so it is dropped here whether or not the
    // packet was accepted.
    av_packet_unref(packet);
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  // The decoder goes before the file. `parameters` belongs to `format` and is invalid once the
  // input is closed.
  avcodec_free_context(&context);
  avformat_close_input(&format);
  return samples;
}

void BM_Manager(benchmark::State& state, const std::string& name) {
  const Coding& c = Get(name);
  Bytes out;
  std::size_t made = 0;
  for (auto _ : state) {
    // Opening and closing the stream is part of the timing, just as FfmpegDecode opens the file
    // and the decoder in each iteration.
    made = ThroughTheManager(c.format, c.pcm_rate, c.coded, c.piece, out);
    benchmark::DoNotOptimize(made);
  }
  // Bytes to seconds of 16-bit mono: 960000 bytes at 8000 Hz give 60. A value far from kSeconds
  // shows that the manager did not decode the whole stream.
  state.counters["audio_s"] = static_cast<double>(made) / 2 / c.pcm_rate;
}

void BM_Ffmpeg(benchmark::State& state, const std::string& name) {
  const Coding& c = Get(name);
  // Damaged frames are expected input (the standard-play frames are noise):
  // the peer logs nothing, as the manager's decoders log nothing.
  av_log_set_level(AV_LOG_QUIET);
  std::int64_t samples = 0;
  for (auto _ : state) {
    samples = FfmpegDecode(c.file);
    benchmark::DoNotOptimize(samples);
  }
  // Counts samples at FFmpeg's output rate, not seconds, so it cannot be set directly against
  // audio_s.
  state.counters["samples"] = static_cast<double>(samples);
}

}  // namespace

// FFmpeg's decoding of the standard-play file resampled to the manager's
// 12000 Hz, the work the manager does for it.
void BM_FfmpegResampled(benchmark::State& state, const std::string& name) {
  const Coding& c = Get(name);
  av_log_set_level(AV_LOG_QUIET);
  std::int64_t samples = 0;
  for (auto _ : state) {
    samples = FfmpegDecode(c.file, 11000, static_cast<int>(c.pcm_rate));
    benchmark::DoNotOptimize(samples);
  }
  state.counters["samples"] = static_cast<double>(samples);
}

// `#name` turns the argument into the lookup key, so it must be spelled exactly like an entry made
// in MakeCodings. The last semicolon is left to the place of use.
#define ACM_CODING_BENCH(name)                                               \
  BENCHMARK_CAPTURE(BM_Manager, name, #name)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(BM_Ffmpeg, name, #name)->Unit(benchmark::kMillisecond)

ACM_CODING_BENCH(Gsm610);
ACM_CODING_BENCH(ImaAdpcm);
ACM_CODING_BENCH(ALaw);
ACM_CODING_BENCH(MuLaw);
ACM_CODING_BENCH(TrueSpeech);
ACM_CODING_BENCH(Truesp);
ACM_CODING_BENCH(DssStandardPlay);
// Registered for this coding alone: it is the one whose pcm_rate, 12000, differs from the 8000 Hz
// of the others.
BENCHMARK_CAPTURE(BM_FfmpegResampled, DssStandardPlay, "DssStandardPlay")->Unit(benchmark::kMillisecond);
