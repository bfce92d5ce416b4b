#include "codecs/CelpSearch.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "codecs/CelpFilters.h"

namespace {

// Thresholds of the gain quantisers: index i takes every value up to
// threshold i; a larger value takes the index past the last threshold.
constexpr float kAdaptiveGainThresholds[] = {
    0.1622f, 0.2542f, 0.3285f, 0.39f,   0.4457f, 0.4952f, 0.5425f, 0.5887f, 0.6341f, 0.6783f, 0.7227f,
    0.7664f, 0.8104f, 0.8556f, 0.9005f, 0.9487f, 0.9989f, 1.0539f, 1.1183f, 1.1933f, 1.2877f, 1.4136f,
    1.5842f, 1.8559f, 2.3603f, 3.8348f, 7.6697f, 15.339f, 30.679f, 61.357f, 122.71f,
};
static_assert(std::size(kAdaptiveGainThresholds) == kCelpAdaptiveGainLevels - 1);

constexpr float kFixedGainThresholds[] = {
    2.4726f,   3.1895f,   4.2182f,   5.6228f,   7.3781f,   9.53f,     12.1013f,  15.2262f,
    19.0319f,  23.6342f,  29.1562f,  35.3606f,  42.8301f,  51.1987f,  60.644f,   70.9884f,
    82.3374f,  95.3755f,  109.8997f, 126.3037f, 144.3995f, 165.5142f, 190.9742f, 220.6299f,
    258.2699f, 305.5086f, 368.5894f, 453.5156f, 573.6164f, 801.6422f,
};
static_assert(std::size(kFixedGainThresholds) == kCelpFixedGainLevels - 1);

constexpr float kRelativeGainThresholds[] = {0.25f, 0.5378f, 0.7795f, 1.023f, 1.3356f, 1.8869f, 4.2f};
static_assert(std::size(kRelativeGainThresholds) == kCelpRelativeGainLevels - 1);

template <size_t N>
int32_t Quantise(const float (&thresholds)[N], float value) {
  int32_t i = 0;
  while (i < static_cast<int32_t>(N) && value > thresholds[i]) ++i;
  return i;
}

// The first highest of a run of scores, not-a-number scores left out.
class BestScore {
 public:
  explicit BestScore(const char* search) : search_(search) {}
  bool Offer(float score, int32_t index) {
    if (std::isnan(score) || (index_ >= 0 && !(score > score_))) return false;
    score_ = score;
    index_ = index;
    return true;
  }
  int32_t Index() const {
    if (index_ < 0) throw std::out_of_range(std::string("invalid index in function ") + search_);
    return index_;
  }

 private:
  const char* search_;
  float score_ = 0.0f;
  int32_t index_ = -1;
};

// The inverse tilted energies 1 / (tiny + sum of u[n]^2), u[n] = x[n] +
// tilt u[n-1], of the candidates x[n] = start[n - 3 e], e < Q, n < L. Four
// candidates run side by side: lane l of group g is candidate 4 g + l, and
// table[j] holds start[j], start[j - 3], start[j - 6] and start[j - 9], the
// lanes' samples at one step. Lanes past Q read samples that exist (the
// history reaches four candidates further back) and are dropped.
void InverseTiltedEnergies(const float* start, const CelpGeometry& geometry, float tilt, float* inverse) {
  constexpr int kLanes = 4;
  constexpr int kMaxGroups = (kCelpMaxCandidates + kLanes - 1) / kLanes;
  constexpr int kGroupStep = 3 * kLanes;  // samples between the first candidates of two groups
  const int length = geometry.subframe;
  const int count = geometry.candidates;
  const int groups = (count + kLanes - 1) / kLanes;
  const int lowest = -kGroupStep * (groups - 1);
  celp::Lanes table[kCelpMaxSubframe + kGroupStep * (kMaxGroups - 1)];
  for (int j = lowest; j < length; ++j) {
    table[j - lowest] = celp::Lanes{start[j], start[j - 3], start[j - 6], start[j - 9]};
  }
  celp::Lanes u[kMaxGroups] = {};
  celp::Lanes energy[kMaxGroups] = {};
  const celp::Lanes tilts = celp::Splat(tilt);
  for (int n = 0; n < length; ++n) {
    for (int g = 0; g < groups; ++g) {
      u[g] = table[n - kGroupStep * g - lowest] + tilts * u[g];
      energy[g] += u[g] * u[g];
    }
  }
  for (int e = 0; e < count; ++e) inverse[e] = 1.0f / (kCelpTiny + energy[e / kLanes][e % kLanes]);
}

}  // namespace

int32_t cba_preselection(const float* history, const float* d, const CelpGeometry& geometry, float tilt,
                         float cache[kCelpCandidateRows][kCelpMaxCandidates], bool all_rows) {
  const int length = geometry.subframe;
  const int count = geometry.candidates;
  if (!all_rows) {
    std::copy(cache[1], cache[1] + count, cache[2]);
    std::copy(cache[0], cache[0] + count, cache[1]);
  }
  const int rows = all_rows ? kCelpCandidateRows : 1;
  for (int r = 0; r < rows; ++r)
    InverseTiltedEnergies(history + geometry.max_lag_index - r * length, geometry, tilt, cache[r]);
  BestScore best("cba_preselection");
  for (int r = 0; r < kCelpCandidateRows; ++r) {
    for (int e = 0; e < count; ++e) {
      const int32_t index = r * length + 3 * e;
      const float c = celp::Dot(history + geometry.max_lag_index - index, d, length);
      best.Offer(c * c * cache[r][e], index);
    }
  }
  return best.Index();
}

CelpAdaptiveChoice cba_search(const float* history, const float* h, const float* t, int32_t first,
                              const CelpGeometry& geometry) {
  const int length = geometry.subframe;
  CelpAdaptiveChoice choice{};
  float y[kCelpMaxSubframe];
  float best_c = 0.0f;
  float best_energy = 1.0f;
  BestScore best("cba_search");
  for (int32_t index = first; index < first + 3; ++index) {
    const float* segment = history + geometry.max_lag_index - index;
    if (index == first) {
      celp::Convolve(segment, h, y, length);
    } else {
      for (int n = length - 1; n > 0; --n) y[n] = y[n - 1] + segment[0] * h[n];
      y[0] = segment[0] * h[0];
    }
    const float c = celp::Dot(y, t, length);
    const float energy = kCelpTiny + celp::Dot(y, y, length);
    if (best.Offer(c * c / energy, index)) {
      best_c = c;
      best_energy = energy;
      std::copy(y, y + length, choice.filtered);
    }
  }
  choice.lag_index = best.Index();
  const float g = best_c / best_energy;
  const int32_t m = Quantise(kAdaptiveGainThresholds, std::fabs(g));
  choice.code = g < 0.0f ? -(m + 1) : m;
  choice.gain = celp_adaptive_gain(choice.code);
  return choice;
}

void celp_pattern_signs(const CelpPulseFrame& pulses, int32_t pattern, int8_t signs[kCelpPulses]) {
  int bit = 0;
  for (int j = 0; j < kCelpPulses; ++j) {
    if (j == pulses.marked) {
      signs[j] = pulses.signs[j];
      continue;
    }
    signs[j] = (pattern >> bit) & 1 ? pulses.signs[j] : int8_t{0};
    ++bit;
  }
}

int32_t cbf_preselection(const float* d2, const CelpPulseFrame& pulses, float tilt, int32_t length) {
  // The tilted energy of a pattern, sum of u[n]^2 with u[n] = pattern[n] +
  // tilt u[n-1], is the sum over its pulse pairs i <= j of
  // s_i s_j tilt^(p_j - p_i) W_j (twice for i < j), W_j = sum of tilt^(2 m)
  // for m = 0 .. L - 1 - p_j: the pairs are worked out once for all sixteen.
  float w[kCelpPulses];
  float power = 1.0f;  // tilt^(2 m)
  float sum = 0.0f;
  for (int m = 0, j = kCelpPulses - 1; m < length && j >= 0; ++m) {
    sum += power;
    power *= tilt * tilt;
    if (m == length - 1 - (pulses.phase + j * pulses.spacing)) w[j--] = sum;
  }
  float step = 1.0f;  // tilt^spacing
  for (int i = 0; i < pulses.spacing; ++i) step *= tilt;
  float distance[kCelpPulses] = {1.0f};  // tilt^(k spacing)
  for (int k = 1; k < kCelpPulses; ++k) distance[k] = distance[k - 1] * step;
  float pair[kCelpPulses][kCelpPulses] = {};
  for (int j = 0; j < kCelpPulses; ++j) {
    pair[j][j] = w[j];
    for (int i = 0; i < j; ++i)
      pair[i][j] = 2.0f * static_cast<float>(pulses.signs[i] * pulses.signs[j]) * distance[j - i] * w[j];
  }

  // The pulses by their place in the pattern number: the marked one first,
  // then the others in increasing position (bits 0 to 3).
  int order[kCelpPulses] = {pulses.marked};
  for (int j = 0, at = 1; j < kCelpPulses; ++j) {
    if (j != pulses.marked) order[at++] = j;
  }
  float match[kCelpPulses];  // s_j d2[p_j]
  for (int j = 0; j < kCelpPulses; ++j) {
    match[j] = static_cast<float>(pulses.signs[j]) * d2[pulses.phase + j * pulses.spacing];
  }

  BestScore best("cbf_preselection");
  for (int b = 0; b < kCelpPatterns; ++b) {
    bool present[kCelpPulses] = {};
    present[order[0]] = true;
    for (int bit = 0; bit < kCelpPulses - 1; ++bit) present[order[bit + 1]] = ((b >> bit) & 1) != 0;
    float correlation = 0.0f;
    float energy = 0.0f;
    for (int j = 0; j < kCelpPulses; ++j) {
      if (!present[j]) continue;
      correlation += match[j];
      for (int i = 0; i <= j; ++i) {
        if (present[i]) energy += pair[i][j];
      }
    }
    best.Offer(correlation * correlation / (kCelpTiny + energy), b);
  }
  return best.Index();
}

CelpFixedChoice cbf_search(const int8_t signs[kCelpPulses], const CelpPulseFrame& pulses, const float* h,
                           const float* t2, int32_t subframe, float reference, int32_t length) {
  CelpFixedChoice choice{};
  // The pattern through 1 / Aw(z): a sum of shifted impulse responses.
  float* y = choice.filtered;
  for (int j = 0; j < kCelpPulses; ++j) {
    const int at = pulses.phase + j * pulses.spacing;
    if (signs[j] == 0 || at >= length) continue;
    const float s = signs[j];
    for (int n = at; n < length; ++n) y[n] += s * h[n - at];
  }
  const float c = celp::Dot(y, t2, length);
  const float energy = kCelpTiny + celp::Dot(y, y, length);
  const float g = c / energy;
  if (subframe == 0) {
    choice.index = Quantise(kFixedGainThresholds, g);
    choice.gain = kCelpFixedGain[choice.index];
  } else {
    choice.index = Quantise(kRelativeGainThresholds, g / reference);
    choice.gain = kCelpRelativeGain[choice.index] * reference;
  }
  if (std::isnan(2.0f * choice.gain * c - choice.gain * choice.gain * energy)) {
    throw std::out_of_range("invalid index in function cbf_search");
  }
  return choice;
}
