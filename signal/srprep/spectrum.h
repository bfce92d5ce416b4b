// Spectral analysis of one frame at a time: windowed complex spectrum,
// power, log power, cepstrum, cepstrally smoothed log spectrum and LPC
// envelope, each computed on demand and at most once per frame; a voicing
// decision; and peak finding, refinement and subtraction with the window's
// own spectral shape.
//
// The transform is the real forward FFT with its 1 / N scaling and the window
// is normalised so that a sine of amplitude A centred on a bin gives a peak of
// magnitude A / N there.
#pragma once

#include <cstdint>
#include <vector>

#include "signal/srprep/dsp_signal.h"
#include "signal/srprep/fft.h"
#include "signal/srprep/lpc.h"

namespace SRPREP {

struct SpectralPeak {
  float amplitude;
  float position;  // in bins
  float phase;
  std::uint8_t flag;
};

class CSpectrum {
 public:
  CSpectrum() = default;
  virtual ~CSpectrum() = default;

  // Frame length in samples (at least 2), rate in Hz (above 0) and, when not
  // 0, the weighting argument of the time-weighted window. False, nothing
  // usable, for other values.
  bool SetUp(int frame_length, double rate, double weighting = 0.0);
  // The frame length in seconds, rounded to samples.
  bool SetUpSeconds(double frame_seconds, double rate, double weighting = 0.0);
  // Stored for the next set-up.
  void SetWindow(int type, double parameter, double low_pass_hz);
  // Forgets the products of the frame given last.
  void Reset();

  // The products of the frame given (L samples), or with a null frame of the
  // one given last. Null before set-up, or when no frame has been given since
  // the last Reset.
  const float* ComplexSpectrum(const float* frame = nullptr);
  const float* PowerSpectrum(const float* frame = nullptr);
  const float* LogPower(const float* frame = nullptr);
  const float* Cepstrum(const float* frame = nullptr);
  const float* SmoothedLogSpectrum(const float* frame = nullptr);
  const float* LPCEnvelope(const float* frame = nullptr);

  // Voicing of the frame given last (false when none was given).
  bool IsVoiced();

  // The peak of the power spectrum nearest to the target bin, within the
  // 30 dB main-lobe half-width around it. False, the outs unchanged, when
  // there is none (or no power spectrum, or a history row other than 0).
  bool FindPeak(int row, int target_bin, float* power, float* position);

  // One refinement pass over the peaks, each measured with the responses of
  // the others taken out of the complex spectrum; true when a record changed.
  bool RefinePeaks(int row, std::vector<SpectralPeak>& peaks);
  // Takes the sinusoid of the peak at the bin out of the complex spectrum.
  void SubtractSinusoid(int bin);
  // The complex spectrum that a sinusoid of amplitude, phase and position
  // (in bins) leaves in the bin, by the closed form of a Hann-type window.
  ComplexValue WindowResponse(double amplitude, double phase, double position, int bin) const;
  // The phase that the window adds at the bin for a sinusoid at the position.
  double WindowPhase(double position, int bin) const;
  // Squared log misfit of the main lobe around peak bin k against the kernel.
  double FitError(const float* spectrum, int bins, int k) const;

  // Main-lobe half-width in bins at the level in dB below the peak.
  int MainLobeHalfWidth(double db) const;

  int FrameLength() const { return length_; }
  int TransformSize() const { return n_; }
  int Bins() const { return n_ / 2 + 1; }
  double BinSpacing() const { return rate_ / n_; }
  int LifterLength() const { return lifter_length_; }
  double EquivalentNoiseBandwidth() const { return noise_bandwidth_; }
  const std::vector<float>& Window() const { return window_; }
  const std::vector<float>& TimeWeightedWindow() const { return weighted_window_; }
  const std::vector<float>& Kernel() const { return kernel_; }
  const std::vector<float>& Lifter() const { return lifter_; }

 private:
  enum Product { kFrame, kComplex, kPower, kLog, kCepstrum, kSmoothed, kLpc, kProductCount };

  bool Ready(const float* frame);
  void ComputeComplex();
  void ValidatePeak(const SpectralPeak& peak, std::vector<SpectralPeak>& result) const;
  static void InsertPeak(std::vector<SpectralPeak>& list, SpectralPeak record, double distance, int index);
  static void SortPeaks(std::vector<SpectralPeak>& list);
  void BuildKernel();
  void BuildLifter();

  // Configuration.
  double zero_padding_ = 4.0;
  int kernel_oversampling_ = 16;
  double lifter_frequency_ = 700.0;
  int window_type_ = 2;
  double window_parameter_ = 8.0;
  double window_low_pass_ = 0.0;
  double window_gain_ = 1.0;
  double main_lobe_level_ = 30.0;

  // Set-up.
  int length_ = 0;
  double rate_ = 0.0;
  int n_ = 0;
  int lifter_length_ = 0;
  double window_scale_ = 0.0;
  double noise_bandwidth_ = 0.0;
  CFft fft_;
  CLpc lpc_;
  std::vector<float> window_;
  std::vector<float> weighted_window_;
  std::vector<float> kernel_;
  std::vector<float> lifter_;

  // The current frame's products.
  bool have_frame_ = false;
  bool computed_[kProductCount] = {};
  std::vector<float> frame_;
  std::vector<float> complex_;
  std::vector<float> power_;
  std::vector<float> log_;
  std::vector<float> cepstrum_;
  std::vector<float> smoothed_;
  std::vector<float> envelope_;
};

}  // namespace SRPREP
