/*
 * Resamples 16-bit mono audio unit by unit through one libswresample context that lives across
 * calls. Process puts what the context releases behind the samples in pending_ and hands out one
 * unit from the front. Reset replaces the context and empties that queue.
 */
#include "platform/acm/frame_resampler.h"

#include <algorithm>
#include <stdexcept>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace platform::acm {

void FrameResampler::SwrFree::operator()(SwrContext* context) const {
  swr_free(&context);
}

FrameResampler::FrameResampler(int rate_in, int rate_out, int unit_in, int unit_out)
    : rate_in_(rate_in), rate_out_(rate_out), unit_in_(unit_in), unit_out_(unit_out) {
  // Compared as products to avoid fractions: 264 in and 288 out fit 11000 to 12000 Hz, since both
  // products are 3168000.
  if (static_cast<long long>(unit_in) * rate_out != static_cast<long long>(unit_out) * rate_in)
    throw std::runtime_error("resampling ratio is not whole per unit");
  Open();
}

FrameResampler::~FrameResampler() = default;

void FrameResampler::Open() {
  SwrContext* raw = nullptr;
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  if (swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_S16, rate_out_, &mono, AV_SAMPLE_FMT_S16, rate_in_, 0,
                          nullptr) < 0)
    throw std::runtime_error("resampler not allocated");
  // Owned before swr_init, so the context is freed even if that call fails and throws.
  context_.reset(raw);
  if (swr_init(raw) < 0) throw std::runtime_error("resampler not opened");
  pending_.clear();
  started_ = false;
}

void FrameResampler::Reset() {
  Open();
}

void FrameResampler::Process(const std::int16_t* in, std::int16_t* out) {
  // Room for what one unit gives plus what the filter may release at once.
  const int room = unit_out_ + swr_get_out_samples(context_.get(), unit_in_);
  scratch_.resize(static_cast<std::size_t>(room));
  const auto* in_bytes = reinterpret_cast<const std::uint8_t*>(in);
  auto* out_bytes = reinterpret_cast<std::uint8_t*>(scratch_.data());
  // An error is negative and counts as no samples.
  const int made = std::max(swr_convert(context_.get(), &out_bytes, room, &in_bytes, unit_in_), 0);
  if (!started_) {
    started_ = true;
    // If the first 288-sample unit yields only 272, 16 zeros go in front and later output stays
    // shifted by those 16.
    if (made < unit_out_) pending_.assign(static_cast<std::size_t>(unit_out_ - made), 0);
  }
  pending_.insert(pending_.end(), scratch_.begin(), scratch_.begin() + made);
  const auto given = std::min(pending_.size(), static_cast<std::size_t>(unit_out_));
  std::copy_n(pending_.begin(), given, out);
  std::fill(out + given, out + unit_out_, std::int16_t{0});
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(given));
}

}  // namespace platform::acm
