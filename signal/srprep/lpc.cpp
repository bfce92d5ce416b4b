#include "signal/srprep/lpc.h"

#include <algorithm>
#include <cmath>

#include "signal/srprep/correlation.h"

namespace SRPREP {

bool CLpc::SetUp(int order, int frame_length, int method) {
  if (order < 1 || frame_length < 1) return false;
  if (method != kAutocorrelation && method != kBurg) return false;
  order_ = order;
  length_ = frame_length;
  method_ = method;
  const auto p = static_cast<std::size_t>(order);
  a_.assign(p + 1, 0.0f);
  k_.assign(p, 0.0f);
  r_.assign(p + 1, 0.0f);
  work_.assign(static_cast<std::size_t>(method == kBurg ? 2 * frame_length : frame_length), 0.0f);
  return true;
}

bool CLpc::Analyse(const float* frame) {
  if (order_ < 1 || frame == nullptr) return false;
  std::fill(a_.begin(), a_.end(), 0.0f);
  std::fill(k_.begin(), k_.end(), 0.0f);
  return method_ == kBurg ? Burg(frame) : LevinsonDurbin(frame);
}

bool CLpc::LevinsonDurbin(const float* frame) {
  const int p = order_;
  autocorrelation(frame, frame, length_, p, r_.data());
  std::vector<float> previous(a_.size(), 0.0f);
  float error = r_[0];
  bool complete = true;
  for (int i = 1; i <= p; ++i) {
    // A silent frame (or one rounded to no error) would divide by zero.
    if (!(error > 0.0f)) {
      complete = false;
      break;
    }
    float sum = r_[static_cast<std::size_t>(i)];
    for (int j = 1; j < i; ++j) sum -= a_[static_cast<std::size_t>(j)] * r_[static_cast<std::size_t>(i - j)];
    const float k = sum / error;
    k_[static_cast<std::size_t>(i - 1)] = k;
    if (k >= 1.0f || k <= -1.0f) {
      complete = false;
      break;
    }
    previous = a_;
    a_[static_cast<std::size_t>(i)] = k;
    for (int j = 1; j < i; ++j) {
      a_[static_cast<std::size_t>(j)] =
          previous[static_cast<std::size_t>(j)] - k * previous[static_cast<std::size_t>(i - j)];
    }
    error *= 1.0f - k * k;
  }
  float residual = r_[0];
  for (int j = 1; j <= p; ++j) residual -= a_[static_cast<std::size_t>(j)] * r_[static_cast<std::size_t>(j)];
  a_[0] = residual;
  return complete;
}

bool CLpc::Burg(const float* frame) {
  const int n = length_;
  float* f = work_.data();
  float* b = work_.data() + n;
  float energy = 0.0f;
  for (int i = 0; i < n; ++i) {
    f[i] = frame[i];
    b[i] = frame[i];
    energy += frame[i] * frame[i];
  }
  if (energy == 0.0f) return false;
  std::vector<float> previous(a_.size(), 0.0f);
  float error = energy;
  for (int m = 1; m <= order_; ++m) {
    // Forward error at i against backward error at i - 1, over the overlap.
    float cross = 0.0f;
    float power = 0.0f;
    for (int i = m; i < n; ++i) {
      cross += f[i] * b[i - 1];
      power += f[i] * f[i] + b[i - 1] * b[i - 1];
    }
    // Errors predicted away entirely leave nothing to reflect.
    const float k = power > 0.0f ? 2.0f * cross / power : 0.0f;
    k_[static_cast<std::size_t>(m - 1)] = k;
    previous = a_;
    a_[static_cast<std::size_t>(m)] = k;
    for (int j = 1; j < m; ++j) {
      a_[static_cast<std::size_t>(j)] =
          previous[static_cast<std::size_t>(j)] - k * previous[static_cast<std::size_t>(m - j)];
    }
    // Downwards, so that b[i - 1] is still the value before this step.
    for (int i = n - 1; i >= m; --i) {
      const float forward = f[i];
      const float backward = b[i - 1];
      f[i] = forward - k * backward;
      b[i] = backward - k * forward;
    }
    error *= 1.0f - k * k;
  }
  a_[0] = error;
  return true;
}

bool CLpc::Cepstrum(float* out, int count, const float* frame) {
  if (order_ < 1) return false;
  if (frame != nullptr && !Analyse(frame)) return false;
  if (count < 1) return true;
  const int p = order_;
  std::vector<float> c(static_cast<std::size_t>(count), 0.0f);
  c[0] = static_cast<float>(std::log(static_cast<double>(a_[0])));
  for (int n = 1; n < count; ++n) {
    float sum = n <= p ? a_[static_cast<std::size_t>(n)] : 0.0f;
    for (int k = std::max(1, n - p); k < n; ++k) {
      sum += static_cast<float>(k) / static_cast<float>(n) * c[static_cast<std::size_t>(k)] *
             a_[static_cast<std::size_t>(n - k)];
    }
    c[static_cast<std::size_t>(n)] = sum;
  }
  bool unchanged = true;
  for (int n = 1; n < count; ++n) {
    float& value = c[static_cast<std::size_t>(n)];
    if (std::isnan(value)) {
      value = 0.0f;
      unchanged = false;
    } else if (value > kCepstrumHigh) {
      value = kCepstrumHigh;
      unchanged = false;
    } else if (value < kCepstrumLow) {
      value = kCepstrumLow;
      unchanged = false;
    }
  }
  for (int n = 0; n < count; ++n) out[n] = c[static_cast<std::size_t>(n)];
  return unchanged;
}

}  // namespace SRPREP
