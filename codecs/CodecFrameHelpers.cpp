#include "codecs/CodecFrameHelpers.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

namespace {

std::atomic<int32_t> g_level_max{20480};

template <typename Real>
int16_t real_to_pcm16(Real x) {
  if (std::isnan(x)) return 0;
  if (x >= Real(32766.5)) return 32767;
  if (x <= Real(-32767.5)) return -32768;
  return static_cast<int16_t>(x);  // truncation toward zero
}

}  // namespace

bool pcm_level(const int16_t* samples, int n, uint32_t* level) {
  if (level == nullptr) return true;
  *level = 0;
  if (samples == nullptr || n <= 0) return true;
  int64_t sum = 0;
  for (int i = 0; i < n; ++i) sum += std::abs(static_cast<int32_t>(samples[i]));
  const int64_t mean = sum / n;
  const int64_t value = mean * 100 / g_level_max.load(std::memory_order_relaxed);
  *level = static_cast<uint32_t>(value > 100 ? 100 : value);
  return true;
}

void set_pcm_level_max(int32_t maximum) {
  if (maximum <= 0) return;
  g_level_max.store(maximum, std::memory_order_relaxed);
}

int32_t pcm_level_max() {
  return g_level_max.load(std::memory_order_relaxed);
}

int16_t float_to_pcm16(float x) {
  return real_to_pcm16(x);
}

int16_t float_to_pcm16(double x) {
  return real_to_pcm16(x);
}

int16_t int_to_pcm16(int32_t v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int16_t>(v);
}
