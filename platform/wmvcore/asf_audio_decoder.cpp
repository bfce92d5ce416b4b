/*
 * Decodes the audio of an ASF file with FFmpeg, one piece at a time. Opening builds a chain of
 * demuxer, codec and resampler, kept together in one Streams object with the flags that mark how
 * far reading has come. NextSample pulls frames out of the codec, feeds it packets from the
 * demuxer whenever it asks for more, and passes each frame through Convert. At the end of the file
 * the codec is drained first and the resampler last. Rewinding replaces the whole chain with a new
 * one opened from the stored path.
 */
#include "platform/wmvcore/asf_audio_decoder.h"

#include <cerrno>
#include <mutex>

#include "platform/system/errno_map.h"
#include "platform/system/win_error.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

namespace platform::wm {

namespace {

constexpr int kMaxChannels = 2;

// The libraries report damaged data on the host's standard error; a reader
// inside someone else's process keeps quiet and answers with its results.
void QuietLibraries() {
  // The log level is one setting for the whole process, so it is set once, however many decoders
  // are opened and on whichever threads.
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// FFmpeg's release functions take the address of a pointer and set it to null. The deleters here
// hand over the address of their own parameter, which leaves unique_ptr's copy alone.
struct FormatClose {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFree {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct ResamplerFree {
  void operator()(SwrContext* context) const { swr_free(&context); }
};
struct FrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// A failure of the file itself keeps its cause; anything the demuxer refuses
// is a file of another kind.
DWORD Win32ErrorOf(int av_error, const std::string& path) {
  // AVERROR wraps an errno value as FFmpeg returns it. A missing file matches ENOENT and keeps
  // that cause, while FFmpeg's own codes, such as AVERROR_INVALIDDATA, match none of these and
  // fall through.
  for (int cause : {ENOENT, EACCES, EISDIR, ENOTDIR, ENAMETOOLONG, ELOOP, EIO})
    if (av_error == AVERROR(cause)) return Win32ErrorFromErrnoForPath(cause, path);
  return ERROR_BAD_FORMAT;
}

}  // namespace

// Everything that depends on the reading position lives here, so exchanging the object resets all
// of it. Members are destroyed in reverse order, the container last.
struct AsfAudioDecoder::Streams {
  std::unique_ptr<AVFormatContext, FormatClose> container;
  std::unique_ptr<AVCodecContext, CodecFree> codec;
  std::unique_ptr<SwrContext, ResamplerFree> resampler;
  std::unique_ptr<AVFrame, FrameFree> frame{av_frame_alloc()};
  std::unique_ptr<AVPacket, PacketFree> packet{av_packet_alloc()};
  int stream = -1;
  int out_channels = 0;
  bool input_ended = false;  // the decoder has been told that no packet follows
  // Set once the decoder reports its end. NextSample then skips its loop and answers kEnd on every
  // call until Rewind.
  bool drained = false;

  // Null with `*error` set when the file is no ASF file with a decodable
  // audio stream.
  static std::unique_ptr<Streams> Open(const std::string& path, DWORD* error);
};

std::unique_ptr<AsfAudioDecoder::Streams> AsfAudioDecoder::Streams::Open(const std::string& path,
                                                                         DWORD* error) {
  QuietLibraries();
  auto streams = std::make_unique<Streams>();
  *error = ERROR_BAD_FORMAT;
  if (!streams->frame || !streams->packet) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  AVFormatContext* container = nullptr;
  // Naming the demuxer turns off format detection, so a file of another kind is refused even if
  // FFmpeg could play it.
  const int opened = avformat_open_input(&container, path.c_str(), av_find_input_format("asf"), nullptr);
  if (opened < 0) {
    *error = Win32ErrorOf(opened, path);
    return nullptr;
  }
  // Ownership starts only here: when avformat_open_input fails it has already released the context
  // itself. From now on every early return closes the file through `streams`.
  streams->container.reset(container);
  if (avformat_find_stream_info(container, nullptr) < 0) return nullptr;
  const AVCodec* decoder = nullptr;
  streams->stream = av_find_best_stream(container, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (streams->stream < 0 || !decoder) return nullptr;
  const AVCodecParameters* parameters = container->streams[streams->stream]->codecpar;
  // The resampler is set up with both values, and SyncReader divides frame counts by the rate.
  if (parameters->sample_rate <= 0 || parameters->ch_layout.nb_channels <= 0) return nullptr;

  streams->codec.reset(avcodec_alloc_context3(decoder));
  if (!streams->codec || avcodec_parameters_to_context(streams->codec.get(), parameters) < 0 ||
      avcodec_open2(streams->codec.get(), decoder, nullptr) < 0)
    return nullptr;

  // A stream may give a channel count without saying which speakers are meant. The default layout
  // for that count fills the gap, since mixing needs to know the positions.
  AVChannelLayout in_layout{};
  if (parameters->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&in_layout, parameters->ch_layout.nb_channels);
  else if (av_channel_layout_copy(&in_layout, &parameters->ch_layout) < 0)
    return nullptr;
  // Mono stays mono, stereo stays stereo, and six channels become two.
  streams->out_channels = in_layout.nb_channels >= kMaxChannels ? kMaxChannels : 1;
  AVChannelLayout out_layout{};
  av_channel_layout_default(&out_layout, streams->out_channels);
  SwrContext* resampler = nullptr;
  // Both sides get the same rate, so only the sample format and the channels change. The codec
  // must be open by now, because its sample_fmt is the input format.
  const int made =
      swr_alloc_set_opts2(&resampler, &out_layout, AV_SAMPLE_FMT_S16, parameters->sample_rate, &in_layout,
                          streams->codec->sample_fmt, parameters->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&in_layout);
  av_channel_layout_uninit(&out_layout);
  // Owned before `made` is checked, so a resampler that fails to initialise is freed too.
  streams->resampler.reset(resampler);
  if (made < 0 || swr_init(resampler) < 0) return nullptr;
  *error = ERROR_SUCCESS;
  return streams;
}

std::unique_ptr<AsfAudioDecoder> AsfAudioDecoder::Open(const std::string& native_path, DWORD* error) {
  auto streams = Streams::Open(native_path, error);
  if (!streams) return nullptr;
  // The constructor is private, which rules out make_unique.
  return std::unique_ptr<AsfAudioDecoder>(new AsfAudioDecoder(native_path, std::move(streams)));
}

AsfAudioDecoder::AsfAudioDecoder(std::string native_path, std::unique_ptr<Streams> streams)
    : path_(std::move(native_path)), streams_(std::move(streams)) {
  const auto channels = static_cast<WORD>(streams_->out_channels);
  const auto rate = static_cast<DWORD>(streams_->codec->sample_rate);
  format_.wFormatTag = WAVE_FORMAT_PCM;
  format_.nChannels = channels;
  format_.nSamplesPerSec = rate;
  // Two bytes per sample: stereo gives 4 bytes per frame, and at 44100 Hz that makes 176400 bytes
  // per second.
  format_.nBlockAlign = static_cast<WORD>(2 * channels);
  format_.nAvgBytesPerSec = rate * format_.nBlockAlign;
  format_.wBitsPerSample = 16;
  format_.cbSize = 0;
}

AsfAudioDecoder::~AsfAudioDecoder() = default;

bool AsfAudioDecoder::Rewind() {
  DWORD error = ERROR_SUCCESS;
  // The new chain is complete before the old one is dropped, so after a failure the decoder keeps
  // its former position and frame count.
  auto streams = Streams::Open(path_, &error);
  if (!streams) return false;
  streams_ = std::move(streams);
  frames_out_ = 0;
  return true;
}

// Overwrites `*pcm` from its start. With `flush` no frame is read; the resampler only hands out
// what it still holds back.
bool AsfAudioDecoder::Convert(bool flush, std::vector<BYTE>* pcm) {
  Streams& s = *streams_;
  const int in_frames = flush ? 0 : s.frame->nb_samples;
  // An upper bound that includes samples buffered inside the resampler. The vector is sized for it
  // and cut down below to what was really produced.
  const int room = swr_get_out_samples(s.resampler.get(), in_frames);
  if (room <= 0) return false;
  pcm->resize(static_cast<std::size_t>(room) * format_.nBlockAlign);
  uint8_t* out[] = {pcm->data()};
  const uint8_t** in = flush ? nullptr : const_cast<const uint8_t**>(s.frame->extended_data);
  const int produced = swr_convert(s.resampler.get(), out, room, in, in_frames);
  if (produced <= 0) return false;
  pcm->resize(static_cast<std::size_t>(produced) * format_.nBlockAlign);
  frames_out_ += static_cast<ULONGLONG>(produced);
  return true;
}

// The order follows the codec's contract: ask for a frame first, and send a packet only after it
// answers EAGAIN, when it is ready to take one.
AsfAudioDecoder::Next AsfAudioDecoder::NextSample(std::vector<BYTE>* pcm) {
  Streams& s = *streams_;
  while (!s.drained) {
    const int received = avcodec_receive_frame(s.codec.get(), s.frame.get());
    if (received == 0) {
      const bool got = Convert(false, pcm);
      av_frame_unref(s.frame.get());
      if (got) return Next::kSample;
      // A frame that yields no output is not the end; going round again keeps empty pieces from
      // the caller.
      continue;
    }
    if (received == AVERROR_EOF) {
      // Set before the flush, so if the flush yields a last piece, the next call goes straight to
      // kEnd.
      s.drained = true;
      if (Convert(true, pcm)) return Next::kSample;
      break;
    }
    if (received != AVERROR(EAGAIN)) return Next::kError;
    if (s.input_ended) return Next::kError;  // the decoder wants input it was told is over

    const int read = av_read_frame(s.container.get(), s.packet.get());
    if (read == AVERROR_EOF) {
      s.input_ended = true;
      // A null packet starts draining: the next rounds receive the frames the codec still holds,
      // then AVERROR_EOF.
      avcodec_send_packet(s.codec.get(), nullptr);
      continue;
    }
    if (read < 0) return Next::kError;
    if (s.packet->stream_index == s.stream) {
      // A damaged packet is passed over; the decoder goes on with the next.
      avcodec_send_packet(s.codec.get(), s.packet.get());
    }
    // Done for packets of other streams as well, since av_read_frame hands over a reference with
    // every packet.
    av_packet_unref(s.packet.get());
  }
  // A flush without output may leave the vector at its provisional size.
  pcm->clear();
  return Next::kEnd;
}

}  // namespace platform::wm
