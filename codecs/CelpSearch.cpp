#include "codecs/CelpSearch.h"

#include <algorithm>
#include <bit>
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

// The thresholds rise, so the first index whose threshold is not below the
// value is the count of thresholds below it.
template <size_t N>
int32_t Quantise(const float (&thresholds)[N], float value) {
  int32_t i = 0;
  for (float threshold : thresholds) i += value > threshold ? 1 : 0;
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

constexpr int kLanes = 4;
constexpr int kMaxGroups = (kCelpMaxCandidates + kLanes - 1) / kLanes;

// The history as three decimated, reversed sequences, so that the samples
// of four neighbouring candidates (3 apart) at one step lie side by side:
// phase f, place u holds history[top - f - 3 u], top the newest sample any
// candidate reaches.
class CandidateLanes {
 public:
  CandidateLanes(const float* history, const CelpGeometry& geometry)
      : top_(geometry.max_lag_index + geometry.subframe - 1) {
    const int groups = (geometry.candidates + kLanes - 1) / kLanes;
    // The oldest sample: row 2, the last lane of the last group.
    const int oldest = geometry.max_lag_index - 2 * geometry.subframe - 3 * (kLanes * groups - 1);
    for (int f = 0; f < 3; ++f) {
      for (int u = 0; top_ - f - 3 * u >= oldest; ++u) phases_[f][u] = history[top_ - f - 3 * u];
    }
  }
  // The samples at step 0 of the candidates 0, 1, 2, ... of the row whose
  // first candidate starts at history[start]; Step moves on by one.
  class Cursor {
   public:
    Cursor(const CandidateLanes& lanes, int start)
        : lanes_(lanes), back_(lanes.top_ - start), phase_(back_ % 3), place_(back_ / 3) {}
    const float* Samples() const { return lanes_.phases_[phase_] + place_; }
    void Step() {
      if (--phase_ < 0) {
        phase_ = 2;
        --place_;
      }
    }

   private:
    const CandidateLanes& lanes_;
    int back_;
    int phase_;
    int place_;
  };

 private:
  int top_;
  float phases_[3][(kCelpMaxHistory + 3 * kLanes) / 3 + 1] = {};
};

// Correlation with d and, when `energies` is given, the inverse tilted
// energy 1 / (tiny + sum of u[n]^2), u[n] = x[n] + tilt u[n-1], of each
// candidate x[n] = history[start + n - 3 e] of one row, four candidates side
// by side in each of the `Groups`. Lanes past Q compute values that are
// dropped.
template <int Groups>
void RowPass(const CandidateLanes& lanes, int start, const float* d, const CelpGeometry& geometry, float tilt,
             float* correlation, float* energies) {
  celp::Lanes c[Groups] = {};
  celp::Lanes u[Groups] = {};
  celp::Lanes energy[Groups] = {};
  const celp::Lanes tilts = celp::Splat(tilt);
  CandidateLanes::Cursor cursor(lanes, start);
  for (int n = 0; n < geometry.subframe; ++n, cursor.Step()) {
    const float* x = cursor.Samples();
    const celp::Lanes dn = celp::Splat(d[n]);
    for (int g = 0; g < Groups; ++g) {
      const celp::Lanes v = celp::Load(x + kLanes * g);
      c[g] += v * dn;
      if (energies != nullptr) {
        u[g] = v + tilts * u[g];
        energy[g] += u[g] * u[g];
      }
    }
  }
  for (int e = 0; e < geometry.candidates; ++e) {
    correlation[e] = c[e / kLanes][e % kLanes];
    if (energies != nullptr) energies[e] = 1.0f / (kCelpTiny + energy[e / kLanes][e % kLanes]);
  }
}

void RowPass(const CandidateLanes& lanes, int start, const float* d, const CelpGeometry& geometry, float tilt,
             float* correlation, float* energies) {
  static_assert(kMaxGroups == 4);
  if (geometry.candidates > 2 * kLanes) {
    RowPass<4>(lanes, start, d, geometry, tilt, correlation, energies);
  } else {
    RowPass<2>(lanes, start, d, geometry, tilt, correlation, energies);
  }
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
  const CandidateLanes lanes(history, geometry);
  BestScore best("cba_preselection");
  for (int r = 0; r < kCelpCandidateRows; ++r) {
    float correlation[kCelpMaxCandidates];
    const bool fresh = all_rows || r == 0;
    RowPass(lanes, geometry.max_lag_index - r * length, d, geometry, tilt, correlation,
            fresh ? cache[r] : nullptr);
    for (int e = 0; e < count; ++e)
      best.Offer(correlation[e] * correlation[e] * cache[r][e], r * length + 3 * e);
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
      float shifted[kCelpMaxSubframe];
      shifted[0] = segment[0] * h[0];
      for (int n = 1; n < length; ++n) shifted[n] = y[n - 1] + segment[0] * h[n];
      std::copy(shifted, shifted + length, y);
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
  auto pair_of = [&pair](int i, int j) { return i < j ? pair[i][j] : pair[j][i]; };

  // Pattern b adds to pattern b less its lowest bit k that pulse's match, its
  // own energy with its pairing to the marked pulse, and its pairings to the
  // pulses of the higher bits.
  float correlation[kCelpPatterns];
  float energy[kCelpPatterns];
  const int marked = order[0];
  correlation[0] = static_cast<float>(pulses.signs[marked]) * d2[pulses.phase + marked * pulses.spacing];
  energy[0] = pair[marked][marked];
  for (int b = 1; b < kCelpPatterns; ++b) {
    const int k = std::countr_zero(static_cast<unsigned>(b));
    const int rest = b & (b - 1);
    const int j = order[k + 1];
    float added = pair[j][j] + pair_of(marked, j);
    for (int bit = k + 1; bit < kCelpPulses - 1; ++bit) {
      if ((rest >> bit) & 1) added += pair_of(order[bit + 1], j);
    }
    correlation[b] =
        correlation[rest] + static_cast<float>(pulses.signs[j]) * d2[pulses.phase + j * pulses.spacing];
    energy[b] = energy[rest] + added;
  }

  BestScore best("cbf_preselection");
  for (int b = 0; b < kCelpPatterns; ++b)
    best.Offer(correlation[b] * correlation[b] / (kCelpTiny + energy[b]), b);
  return best.Index();
}

CelpFixedChoice cbf_search(const int8_t signs[kCelpPulses], const CelpPulseFrame& pulses, const float* h,
                           const float* t2, int32_t subframe, float reference, int32_t length) {
  CelpFixedChoice choice{};
  // The pattern through 1 / Aw(z): a sum of shifted impulse responses, each
  // over the whole block (h is zero before 0; an absent pulse adds zeros).
  float hz[2 * kCelpMaxSubframe] = {};  // hz[L + m] = h[m]
  std::copy(h, h + length, hz + kCelpMaxSubframe);
  celp::Block40 y{};
  for (int j = 0; j < kCelpPulses; ++j) {
    const celp::Lanes s = celp::Splat(static_cast<float>(signs[j]));
    const float* hj = hz + kCelpMaxSubframe - (pulses.phase + j * pulses.spacing);
    for (int q = 0; q < kCelpMaxSubframe / 4; ++q) y.v[q] += s * celp::Load(hj + 4 * q);
  }
  for (int q = 0; q < length / 4; ++q) celp::Store(choice.filtered + 4 * q, y.v[q]);
  const float* filtered = choice.filtered;
  const float c = celp::Dot(filtered, t2, length);
  const float energy = kCelpTiny + celp::Dot(filtered, filtered, length);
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
