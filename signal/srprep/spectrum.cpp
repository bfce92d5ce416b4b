/*
 * Computes the spectral products of one frame of samples on demand, from the complex spectrum
 * through power and log power to the cepstrum, a smoothed log spectrum and an LPC envelope. SetUp
 * must succeed first; until then the product methods answer null. Given a frame, they store it and
 * forget earlier results; given null, they go on with the stored frame. Flags in computed_ keep a
 * product from being worked out twice. The peak methods find, fit, subtract and refine sinusoids,
 * using the window's own response, either tabulated in kernel_ or worked out in closed form.
 */
#include "signal/srprep/spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "signal/srprep/correlation.h"
#include "signal/srprep/dsp_math.h"
#include "signal/srprep/dsp_vector.h"
#include "signal/srprep/dsp_window.h"

namespace SRPREP {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr float kLogOfNothing = -300.0f;
constexpr double kKernelFloor = 1e-10;  // 100 dB down
constexpr double kTestSineHz = 500.0;
constexpr double kLifterKaiser = 8.0;
constexpr double kVoicingThreshold = 0.003;

std::size_t Index(int i) {
  return static_cast<std::size_t>(i);
}

}  // namespace

bool CSpectrum::SetUpSeconds(double frame_seconds, double rate, double weighting) {
  return SetUp(nearest_int(frame_seconds * rate), rate, weighting);
}

// Only stored here. SetUp builds the window from these values, and ComputeComplex reads the type
// as well, so a SetUp has to follow before the next frame.
void CSpectrum::SetWindow(int type, double parameter, double low_pass_hz) {
  window_type_ = type;
  window_parameter_ = parameter;
  window_low_pass_ = low_pass_hz;
}

bool CSpectrum::SetUp(int frame_length, double rate, double weighting) {
  // n_ stays 0 on each early return below, and Ready refuses to work while it is 0, so a failed
  // set-up also retires the previous one.
  n_ = 0;
  Reset();
  if (frame_length < 2 || !(rate > 0.0)) return false;
  const int n = static_cast<int>(nearest_power_of_two(nearest_int(frame_length * zero_padding_), 0));
  CFft fft;
  if (!fft.Plan(n)) return false;
  std::vector<float> window(Index(frame_length));
  // The sinc factor takes its cut-off as a fraction of half the rate.
  if (!build_window(window.data(), frame_length, window_type_, window_parameter_,
                    2.0 * window_low_pass_ / rate)) {
    return false;
  }
  const double sum = vector_sum(window.data(), frame_length);
  if (!(sum != 0.0)) return false;
  length_ = frame_length;
  rate_ = rate;
  n_ = n;
  fft_ = std::move(fft);
  // After scaling, the window sums to 2 / window_gain_ whatever its length and shape: a sum of 480
  // with a gain of 1 gives the factor 1 / 240, and 480 / 240 = 2.
  window_scale_ = 0.5 / sum * 4.0 / window_gain_;
  vector_scale(window.data(), frame_length, static_cast<float>(window_scale_));
  window_ = std::move(window);
  weighted_window_.clear();
  if (weighting != 0.0) {
    weighted_window_.resize(Index(frame_length));
    hann_weighting(window_.data(), weighted_window_.data(), frame_length, 1.0 / (n_ * weighting));
  }
  lifter_length_ = std::min(Bins(), nearest_int(rate / lifter_frequency_));
  frame_.assign(Index(length_), 0.0f);
  for (auto* product : {&complex_, &log_, &cepstrum_, &smoothed_, &envelope_})
    product->assign(Index(n_ + 2), 0.0f);
  power_.assign(Index(Bins()), 0.0f);
  lpc_.SetUp(std::max(2, nearest_int(rate / 1000.0) + 2), length_, CLpc::kAutocorrelation);

  // The window's noise bandwidth, measured on a test sine.
  std::vector<float> sine_frame(Index(length_));
  sine(sine_frame.data(), length_, kTestSineHz / rate, 0.0);
  const float* power = PowerSpectrum(sine_frame.data());
  float largest = 0.0f;
  vector_max(power, Bins(), &largest);
  noise_bandwidth_ = largest > 0.0f ? vector_sum(power, Bins()) / largest : 0.0;
  // The test sine must not remain as a frame that a null request would answer from.
  Reset();
  have_frame_ = false;

  BuildKernel();
  BuildLifter();
  return true;
}

// Tabulates the window's power response relative to its value at zero frequency. The transform is
// kernel_oversampling_ times longer than the frame's, so entry i belongs to a distance of i /
// kernel_oversampling_ bins.
void CSpectrum::BuildKernel() {
  const int size = kernel_oversampling_ * n_;
  CFft fft;
  fft.Plan(size);
  std::vector<float> padded(Index(size + 2), 0.0f);
  std::copy(window_.begin(), window_.end(), padded.begin());
  fft.RealForward(padded.data());
  const int bins = size / 2 + 1;
  std::vector<float> power(Index(bins));
  complex_power(padded.data(), power.data(), bins);
  kernel_.clear();
  if (!(power[0] > 0.0f)) return;
  for (int i = 0; i < bins; ++i) {
    const float value = power[Index(i)] / power[0];
    // The table ends at the first value not above the floor, so its size itself marks where the
    // response has dropped by 100 dB.
    if (!(value > kKernelFloor)) break;
    kernel_.push_back(value);
  }
}

void CSpectrum::BuildLifter() {
  lifter_.assign(Index(lifter_length_), 0.0f);
  if (lifter_length_ < 1) return;
  const int points = 2 * lifter_length_ - 1;
  for (int i = 0; i < lifter_length_; ++i) {
    // The falling half of a symmetric window: a length of 5 takes points 4 to 8 of 9, with the
    // peak at entry 0.
    lifter_[Index(i)] =
        static_cast<float>(window_value(kWindowKaiser, lifter_length_ - 1 + i, points, kLifterKaiser));
  }
  // Normalised on a flat log spectrum of 1: its cepstrum is N at 0 only.
  std::vector<float> flat(Index(n_ + 2), 0.0f);
  flat[0] = static_cast<float>(n_) * lifter_[0];
  fft_.RealForward(flat.data());
  if (flat[0] != 0.0f) vector_scale(lifter_.data(), lifter_length_, 1.0f / flat[0]);
}

void CSpectrum::Reset() {
  std::fill(std::begin(computed_), std::end(computed_), false);
  have_frame_ = false;
}

// A frame is copied (length_ samples) and makes the computed products stale; null keeps the stored
// frame and whatever is computed. Answers false when there is nothing to work on.
bool CSpectrum::Ready(const float* frame) {
  if (n_ == 0) return false;
  if (frame != nullptr) {
    Reset();
    std::copy(frame, frame + length_, frame_.begin());
    have_frame_ = true;
    computed_[kFrame] = true;
  }
  return have_frame_;
}

void CSpectrum::ComputeComplex() {
  if (computed_[kComplex]) return;
  // The transform works in place, so the part past length_, the zero padding, must be cleared
  // again for each frame.
  std::fill(complex_.begin(), complex_.end(), 0.0f);
  if (window_type_ == kWindowRectangular) {
    std::copy(frame_.begin(), frame_.end(), complex_.begin());
  } else {
    vector_multiply(frame_.data(), window_.data(), complex_.data(), length_);
  }
  fft_.RealForward(complex_.data());
  computed_[kComplex] = true;
}

const float* CSpectrum::ComplexSpectrum(const float* frame) {
  if (!Ready(frame)) return nullptr;
  ComputeComplex();
  return complex_.data();
}

const float* CSpectrum::PowerSpectrum(const float* frame) {
  if (!Ready(frame)) return nullptr;
  if (!computed_[kPower]) {
    ComputeComplex();
    complex_power(complex_.data(), power_.data(), Bins());
    computed_[kPower] = true;
  }
  return power_.data();
}

const float* CSpectrum::LogPower(const float* frame) {
  // The earlier stage runs first: with a new frame it clears computed_, so this stage's own flag
  // may be tested only afterwards.
  if (PowerSpectrum(frame) == nullptr) return nullptr;
  if (!computed_[kLog]) {
    log_floor(power_.data(), log_.data(), Bins(), kLogOfNothing);
    computed_[kLog] = true;
  }
  return log_.data();
}

const float* CSpectrum::Cepstrum(const float* frame) {
  if (LogPower(frame) == nullptr) return nullptr;
  if (!computed_[kCepstrum]) {
    std::fill(cepstrum_.begin(), cepstrum_.end(), 0.0f);
    for (int k = 0; k < Bins(); ++k) cepstrum_[Index(2 * k)] = log_[Index(k)];
    fft_.RealInverse(cepstrum_.data());
    computed_[kCepstrum] = true;
  }
  return cepstrum_.data();
}

const float* CSpectrum::SmoothedLogSpectrum(const float* frame) {
  if (Cepstrum(frame) == nullptr) return nullptr;
  if (!computed_[kSmoothed]) {
    std::fill(smoothed_.begin(), smoothed_.end(), 0.0f);
    vector_multiply(cepstrum_.data(), lifter_.data(), smoothed_.data(), lifter_length_);
    fft_.RealForward(smoothed_.data());
    computed_[kSmoothed] = true;
  }
  return smoothed_.data();
}

// Works from the stored samples without window_. The LPC cepstrum fills the real parts and the
// inverse transform sums its cosines, so the envelope lies in consecutive places, unlike the
// interleaved SmoothedLogSpectrum.
const float* CSpectrum::LPCEnvelope(const float* frame) {
  if (!Ready(frame)) return nullptr;
  if (!computed_[kLpc]) {
    std::fill(envelope_.begin(), envelope_.end(), 0.0f);
    std::vector<float> c(Index(lifter_length_), 0.0f);
    lpc_.Cepstrum(c.data(), lifter_length_, frame_.data());
    for (int k = 0; k < lifter_length_; ++k) envelope_[Index(2 * k)] = c[Index(k)];
    fft_.RealInverse(envelope_.data());
    computed_[kLpc] = true;
  }
  return envelope_.data();
}

// Looks for a periodicity between 2.5 and 20 ms (400 down to 50 Hz) in the first 35 ms of the
// frame; at 16000 Hz that is lags 40 to 320 in up to 560 samples.
bool CSpectrum::IsVoiced() {
  if (!Ready(nullptr)) return false;
  const int n = std::min(length_, nearest_int(0.035 * rate_));
  const int lo = nearest_int(0.0025 * rate_);
  const int hi = std::min(n - 1, nearest_int(0.02 * rate_));
  if (hi - lo < 2) return false;
  std::vector<float> a(Index(hi - lo + 1));
  normalised_autocorrelation(frame_.data(), frame_.data(), n, a.data(), lo, hi);
  const int count = static_cast<int>(a.size());
  float largest = 0.0f;
  const int m = vector_max(a.data(), count, &largest);
  // A maximum at either end of the lag range may be just the slope of a peak outside it, so only
  // an inner one counts.
  if (m <= 0 || m >= count - 1 || !is_peak(a.data() + m)) return false;
  const float smallest = *std::min_element(a.begin(), a.end());
  const float energy = vector_energy(frame_.data(), n);
  return (largest - smallest) / energy > kVoicingThreshold;
}

// Walks the kernel to the first entry at least `db` down and rounds the distance down to whole
// bins: with an oversampling of 8, entry 37 gives 4. If no entry is that low, the table's size is
// taken.
int CSpectrum::MainLobeHalfWidth(double db) const {
  const double level = std::pow(10.0, -db / 10.0);
  const int size = static_cast<int>(kernel_.size());
  int index = size;
  for (int i = 0; i < size; ++i) {
    if (!(kernel_[Index(i)] > level)) {
      index = i;
      break;
    }
  }
  return index / kernel_oversampling_;
}

// Puts the record at `index`, or at the end for an index out of range, and flags it and each new
// neighbour closer than `distance` bins. The difference is signed, so a record that lies before
// its left neighbour is flagged too.
void CSpectrum::InsertPeak(std::vector<SpectralPeak>& list, SpectralPeak record, double distance, int index) {
  const int size = static_cast<int>(list.size());
  if (index < 0 || index > size) index = size;
  if (!list.empty()) {
    if (index > 0 && record.position - list[Index(index - 1)].position < distance) {
      record.flag = 1;
      list[Index(index - 1)].flag = 1;
    }
    if (index < size && list[Index(index)].position - record.position < distance) {
      record.flag = 1;
      list[Index(index)].flag = 1;
    }
  }
  list.insert(list.begin() + index, record);
}

void CSpectrum::ValidatePeak(const SpectralPeak& peak, std::vector<SpectralPeak>& result) const {
  const int p = nearest_int(peak.position);
  const int w60 = MainLobeHalfWidth(60.0);
  const int w100 = MainLobeHalfWidth(100.0);
  const Valleys valleys = find_valleys(power_.data(), Bins(), p);
  // A valley at bin 0 counts as none, and one beyond the 100 dB width is too far off to belong to
  // this peak.
  const bool left_usable = valleys.left != 0 && p - valleys.left <= w100;
  const bool right_usable = valleys.right != 0 && valleys.right - p <= w100;
  bool use_left = left_usable;
  bool use_right = right_usable;
  if (left_usable && right_usable) {
    use_left = power_[Index(valleys.left)] > power_[Index(valleys.right)];
    use_right = !use_left;
  }
  const double distance = 2.0 * w60;
  const auto valley = [this](int bin) {
    return SpectralPeak{std::sqrt(power_[Index(bin)]), static_cast<float>(bin), 0.0f, 0};
  };
  if (use_left) InsertPeak(result, valley(valleys.left), distance, -1);
  InsertPeak(result, peak, distance, -1);
  if (use_right) InsertPeak(result, valley(valleys.right), distance, -1);
}

void CSpectrum::SortPeaks(std::vector<SpectralPeak>& list) {
  if (list.size() == 1) return;
  // The two strongest records stay: valleys recorded beside a peak are weaker
  // than it and must not push it out.
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::size_t best = i;
    for (std::size_t j = i + 1; j < list.size(); ++j) {
      if (list[j].amplitude > list[best].amplitude) best = j;
    }
    std::swap(list[i], list[best]);
  }
  if (list.size() > 2) list.resize(2);
  if (list.size() == 2 && list[1].position < list[0].position) std::swap(list[0], list[1]);
}

bool CSpectrum::FindPeak(int row, int target_bin, float* power, float* position) {
  if (row != 0 || PowerSpectrum(nullptr) == nullptr) return false;
  const int w = MainLobeHalfWidth(main_lobe_level_);
  std::vector<SpectralPeak> found;
  // The ends stay one bin inside the spectrum because the peak test and the parabola read both
  // neighbours. With target 40 and w = 4 it searches bins 36 to 43.
  for (int k = std::max(1, target_bin - w); k <= std::min(Bins() - 2, target_bin + w - 1); ++k) {
    if (!is_peak(power_.data() + k)) continue;
    const auto p = parabolic_peak(power_[Index(k - 1)], power_[Index(k)], power_[Index(k + 1)]);
    found.push_back(
        SpectralPeak{std::sqrt(std::fmax(p.value, 0.0f)), static_cast<float>(k) + p.offset, 0.0f, 0});
  }
  std::vector<SpectralPeak> validated;
  for (const auto& peak : found) ValidatePeak(peak, validated);
  SortPeaks(validated);
  if (validated.empty()) return false;
  const SpectralPeak* best = &validated[0];
  for (const auto& peak : validated) {
    if (std::fabs(peak.position - target_bin) < std::fabs(best->position - target_bin)) best = &peak;
  }
  if (power != nullptr) *power = best->amplitude * best->amplitude;
  if (position != nullptr) *position = best->position;
  return true;
}

// Lays the window's response over the peak at its interpolated position and sums the squared log
// ratios over the bins of the main lobe. An answer of 0 also stands for a bin at the edge or an
// empty kernel.
double CSpectrum::FitError(const float* spectrum, int bins, int k) const {
  if (k < 1 || k > bins - 2 || kernel_.empty()) return 0.0;
  const auto p = parabolic_peak(spectrum[k - 1], spectrum[k], spectrum[k + 1]);
  const double q = k + p.offset;
  const int limit = kernel_oversampling_ * MainLobeHalfWidth(main_lobe_level_);
  double error = 0.0;
  const auto add = [&](int bin) {
    // With k = 100, an offset of 0.25 and an oversampling of 8, bins 99, 100 and 101 read entries
    // 10, 2 and 6.
    const int index = nearest_int(std::fabs(bin - q) * kernel_oversampling_);
    if (index >= limit || index >= static_cast<int>(kernel_.size())) return false;
    const double misfit = std::log(spectrum[bin] / kernel_[Index(index)] / p.value);
    error += misfit * misfit;
    return true;
  };
  for (int bin = k - 1; bin >= 0 && add(bin); --bin) {
  }
  for (int bin = k; bin < bins && add(bin); ++bin) {
  }
  return error;
}

namespace {

// The Hann-type combination of three Dirichlet kernels at w and w -+ 2 pi / (L - 1).
ComplexValue HannKernel(double w, int length) {
  // 1 - cos(2 pi i / (L - 1)) is twice the Hann window; its cosine splits into two exponentials of
  // weight one half, hence the two shifted kernels subtracted at 0.5.
  const double shift = 2.0 * kPi / (length - 1);
  const ComplexValue centre = dirichlet_kernel(w, length);
  const ComplexValue below = dirichlet_kernel(w - shift, length);
  const ComplexValue above = dirichlet_kernel(w + shift, length);
  return ComplexValue{centre.re - 0.5 * (below.re + above.re), centre.im - 0.5 * (below.im + above.im)};
}

}  // namespace

// The complex value that a sinusoid at the fractional bin `position` leaves in `bin`, without its
// mirror image at the negative frequency. It matches spectra taken with the Hann-type window.
ComplexValue CSpectrum::WindowResponse(double amplitude, double phase, double position, int bin) const {
  if (n_ == 0) return ComplexValue{0.0, 0.0};
  const ComplexValue k = HannKernel((bin - position) * 2.0 * kPi / n_, length_);
  // Half the amplitude lies at the positive frequency; the kernel holds twice
  // the window's own transform; the 1 / N is the transform's.
  const double scale = amplitude * window_scale_ / (4.0 * n_);
  const double c = std::cos(phase);
  const double s = std::sin(phase);
  return ComplexValue{scale * (c * k.re - s * k.im), scale * (s * k.re + c * k.im)};
}

double CSpectrum::WindowPhase(double position, int bin) const {
  if (n_ == 0) return 0.0;
  const ComplexValue k = HannKernel((bin - position) * 2.0 * kPi / n_, length_);
  return std::atan2(k.im, k.re);
}

void CSpectrum::SubtractSinusoid(int bin) {
  if (PowerSpectrum(nullptr) == nullptr || bin < 1 || bin > Bins() - 2) return;
  const auto p = parabolic_peak(power_[Index(bin - 1)], power_[Index(bin)], power_[Index(bin + 1)]);
  // With window_gain_ at 1 a sine of amplitude A peaks at about A / n_, so 8000 with n_ = 1024
  // gives 7.8; multiplying by n_ undoes that.
  const double amplitude = std::sqrt(std::fmax(p.value, 0.0f)) * n_;
  const double position = bin + p.offset;
  const double phase =
      std::atan2(complex_[Index(2 * bin + 1)], complex_[Index(2 * bin)]) - WindowPhase(position, bin);
  const int w = MainLobeHalfWidth(60.0);
  for (int k = std::max(0, bin - w); k <= std::min(Bins() - 1, bin + w); ++k) {
    const ComplexValue r = WindowResponse(amplitude, phase, position, k);
    complex_[Index(2 * k)] -= static_cast<float>(r.re);
    complex_[Index(2 * k + 1)] -= static_cast<float>(r.im);
  }
  // kComplex stays set: recomputing it from the frame would bring the sinusoid back. The LPC
  // envelope comes from the samples, which have not changed, and keeps its flag.
  computed_[kPower] = computed_[kLog] = computed_[kCepstrum] = computed_[kSmoothed] = false;
}

// Measures each peak again after taking the other peaks' responses off its three bins. A refined
// peak replaces the old one at once, so later peaks already see it; the answer tells whether
// another round would start from different values.
bool CSpectrum::RefinePeaks(int row, std::vector<SpectralPeak>& peaks) {
  if (row != 0 || !Ready(nullptr)) return false;
  ComputeComplex();
  bool changed = false;
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    const int centre = nearest_int(peaks[i].position);
    // Such a peak lacks a neighbour to fit, so it stays as it is but is still taken off the
    // others.
    if (centre < 1 || centre > Bins() - 2) continue;
    float magnitude[3];
    float centre_re = 0.0f;
    float centre_im = 0.0f;
    for (int d = -1; d <= 1; ++d) {
      const int k = centre + d;
      double re = complex_[Index(2 * k)];
      double im = complex_[Index(2 * k + 1)];
      for (std::size_t j = 0; j < peaks.size(); ++j) {
        if (j == i) continue;
        const auto r = WindowResponse(peaks[j].amplitude * n_, peaks[j].phase, peaks[j].position, k);
        re -= r.re;
        im -= r.im;
      }
      magnitude[d + 1] = static_cast<float>(std::hypot(re, im));
      if (d == 0) {
        centre_re = static_cast<float>(re);
        centre_im = static_cast<float>(im);
      }
    }
    auto p = parabolic_peak(magnitude[0], magnitude[1], magnitude[2]);
    // A nearly flat parabola can throw its top far away; from 10 bins on the move is limited to
    // one bin, with the neighbour's magnitude: centre 50 and offset 12 give position 51.
    if (p.offset >= 10.0f) p = ParabolicPeak{1.0f, magnitude[2]};
    if (p.offset <= -10.0f) p = ParabolicPeak{-1.0f, magnitude[0]};
    const float position = static_cast<float>(centre) + p.offset;
    const SpectralPeak refined{
        p.value, position,
        static_cast<float>(std::atan2(centre_im, centre_re) - WindowPhase(position, centre)), peaks[i].flag};
    if (refined.amplitude != peaks[i].amplitude || refined.position != peaks[i].position ||
        refined.phase != peaks[i].phase) {
      changed = true;
    }
    peaks[i] = refined;
  }
  return changed;
}

}  // namespace SRPREP
