/*
 * Drives libavcodec through its send and receive calls, with one context, frame and packet reused
 * for the codec's whole life. Decoding sends a packet and then receives frames until none is left,
 * which also makes room for the next packet. Encoding fills the frame, sends it and collects the
 * packets that are ready in the same call. The frame_held flag is shared by both paths and by
 * Reset, and tells them whether the frame's buffers must be let go before reuse.
 */
#include "platform/acm/av_codec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

namespace platform::acm {
namespace {

// The libavcodec free functions take the address of a pointer and null it, so each deleter passes
// its own parameter.
struct ContextFree {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct DictionaryFree {
  void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

// PCM is little-endian, as the host is.
static_assert(std::endian::native == std::endian::little);

}  // namespace

struct AvCodec::State {
  std::unique_ptr<AVCodecContext, ContextFree> context;
  std::unique_ptr<AVFrame, FrameFree> frame;
  std::unique_ptr<AVPacket, PacketFree> packet;
  bool frame_held = false;
};

AvCodec::AvCodec(const AvCodecSettings& settings) : state_(std::make_unique<State>()) {
  const AVCodec* codec = settings.encoder ? avcodec_find_encoder_by_name(settings.name)
                                          : avcodec_find_decoder_by_name(settings.name);
  if (codec == nullptr) throw std::runtime_error(std::string("no codec ") + settings.name);
  state_->context.reset(avcodec_alloc_context3(codec));
  state_->frame.reset(av_frame_alloc());
  state_->packet.reset(av_packet_alloc());
  if (!state_->context || !state_->frame || !state_->packet) throw std::bad_alloc();
  AVCodecContext* context = state_->context.get();
  // The offset is added to the level of this context's messages. With trace at 56 and fatal at 8
  // it is 64, so an error at 16 becomes 80 and stays above even the most talkative log setting. It
  // is set before opening so that it covers complaints made there too.
  context->log_level_offset = AV_LOG_TRACE + AV_LOG_FATAL;
  context->sample_rate = settings.sample_rate;
  av_channel_layout_default(&context->ch_layout, settings.channels);
  if (settings.block_align > 0) context->block_align = settings.block_align;
  if (settings.bits_per_coded_sample > 0) context->bits_per_coded_sample = settings.bits_per_coded_sample;
  std::unique_ptr<AVDictionary, DictionaryFree> options;
  if (settings.encoder) {
    // GSM 6.10 at 11025 Hz is a format of the system's codec, not of the
    // standard, which libavcodec's encoder refuses unless told otherwise.
    context->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
    // Encode copies 16-bit samples into the frame unconverted, so the encoder's first format has
    // to be a 16-bit one.
    context->sample_fmt = codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    if (settings.block_size > 0) {
      AVDictionary* raw = nullptr;
      av_dict_set_int(&raw, "block_size", settings.block_size, 0);
      options.reset(raw);
    }
  }
  // avcodec_open2 takes the dictionary by address and leaves the options it did not use in its
  // place. Ownership is therefore given up before the call and taken back before the result is
  // checked, so that a throw frees the remainder.
  AVDictionary* raw = options.release();
  const int opened = avcodec_open2(context, codec, &raw);
  options.reset(raw);
  if (opened < 0) throw std::runtime_error(std::string("codec not opened: ") + settings.name);
}

// Defined here because the unique_ptr can delete State only where the type is complete.
AvCodec::~AvCodec() = default;

int AvCodec::frame_size() const {
  return state_->context->frame_size;
}

void AvCodec::Reset() {
  if (state_->frame_held) av_frame_unref(state_->frame.get());
  state_->frame_held = false;
  avcodec_flush_buffers(state_->context.get());
}

bool AvCodec::Send(const BYTE* packet, std::size_t size) {
  // One buffer of our own serves every packet: the decoder takes a reference
  // instead of a copy, and lets go of it once it has decoded the packet.
  AVPacket* av_packet = state_->packet.get();
  // A buffer the decoder still refers to must not be overwritten, so it is replaced, as is one
  // that is too small. The 4096-byte minimum avoids repeated growth: after a first packet of 65
  // bytes, packets up to 4096 bytes fit the same buffer.
  if (av_packet->buf == nullptr || !av_buffer_is_writable(av_packet->buf) ||
      av_packet->buf->size < size + AV_INPUT_BUFFER_PADDING_SIZE) {
    av_packet_unref(av_packet);
    if (av_new_packet(av_packet, static_cast<int>(std::max<std::size_t>(size, 4096))) < 0)
      throw std::bad_alloc();
  }
  av_packet->data = av_packet->buf->data;
  av_packet->size = static_cast<int>(size);
  if (size > 0) std::memcpy(av_packet->data, packet, size);
  // libavcodec may read past the end of a packet, and the reused buffer can hold bytes of a longer
  // earlier one there.
  std::memset(av_packet->data + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
  return avcodec_send_packet(state_->context.get(), av_packet) >= 0;
}

AVFrame* AvCodec::Receive() {
  AVFrame* frame = state_->frame.get();
  if (state_->frame_held) av_frame_unref(frame);
  // Any nonzero answer, whether more input is wanted or decoding failed, gives null and ends the
  // loop in Decode.
  state_->frame_held = avcodec_receive_frame(state_->context.get(), frame) == 0;
  return state_->frame_held ? frame : nullptr;
}

bool AvCodec::Encode(const std::int16_t* samples, int count, std::vector<BYTE>& bytes) {
  AVCodecContext* context = state_->context.get();
  AVFrame* frame = state_->frame.get();
  if (state_->frame_held) av_frame_unref(frame);
  state_->frame_held = false;
  frame->nb_samples = count;
  frame->format = context->sample_fmt;
  frame->sample_rate = context->sample_rate;
  if (av_channel_layout_copy(&frame->ch_layout, &context->ch_layout) < 0) throw std::bad_alloc();
  // The buffer is sized from the sample count, format and channel layout, so those have to be set
  // first.
  if (av_frame_get_buffer(frame, 0) < 0) throw std::bad_alloc();
  state_->frame_held = true;
  // Mono: the interleaved and the planar layout are the same.
  std::memcpy(frame->data[0], samples, static_cast<std::size_t>(count) * sizeof(std::int16_t));
  if (avcodec_send_frame(context, frame) < 0) return false;
  AVPacket* packet = state_->packet.get();
  // One frame may give no packet yet or several; the loop takes whatever is ready and appends it.
  for (;;) {
    av_packet_unref(packet);
    if (avcodec_receive_packet(context, packet) != 0) break;
    bytes.insert(bytes.end(), packet->data, packet->data + packet->size);
  }
  av_packet_unref(packet);
  return true;
}

std::int16_t SampleFromFloat(float value) {
  // Clipping comes before the narrowing cast, which would otherwise wrap: 1.0 scales to 32768 and
  // becomes 32767, while -1.0 fits exactly as -32768.
  const long scaled = std::lrint(static_cast<double>(value) * 32768.0);
  return static_cast<std::int16_t>(std::clamp(scaled, -32768L, 32767L));
}

std::size_t CopyFirstChannel(const AVFrame& frame, BYTE* out, std::size_t room) {
  const std::size_t count = std::min(room, static_cast<std::size_t>(std::max(frame.nb_samples, 0)));
  const auto format = static_cast<AVSampleFormat>(frame.format);
  // The step between samples of the first channel: 1 when planar, 2 for interleaved stereo.
  const std::size_t stride = av_sample_fmt_is_planar(format)
                                 ? 1
                                 : static_cast<std::size_t>(std::max(frame.ch_layout.nb_channels, 1));
  // Planar formats are folded into their packed twins, so two cases cover four formats.
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_S16: {
      const auto* values = reinterpret_cast<const std::int16_t*>(frame.extended_data[0]);
      if (stride == 1) {
        std::memcpy(out, values, count * sizeof(std::int16_t));
        return count;
      }
      // Copied bytewise, since `out` need not be aligned for 16-bit values.
      for (std::size_t i = 0; i < count; ++i)
        std::memcpy(out + 2 * i, values + i * stride, sizeof(std::int16_t));
      return count;
    }
    case AV_SAMPLE_FMT_FLT: {
      const auto* values = reinterpret_cast<const float*>(frame.extended_data[0]);
      for (std::size_t i = 0; i < count; ++i) {
        const std::int16_t sample = SampleFromFloat(values[i * stride]);
        std::memcpy(out + 2 * i, &sample, sizeof sample);
      }
      return count;
    }
    default:
      return 0;
  }
}

}  // namespace platform::acm
