// A change of sample rate by a whole ratio per unit: every unit of
// `unit_in` samples gives exactly `unit_out` samples, from the first unit
// on. The resampler's delay is absorbed at the start: the first unit's
// output begins with as many zeros as the filter holds back, and the
// samples held back come out with the next unit. Runs on libswresample.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct SwrContext;

namespace platform::acm {

class FrameResampler {
 public:
  // `unit_out` / `unit_in` must equal `rate_out` / `rate_in`. Throws
  // std::runtime_error when libswresample refuses the rates.
  FrameResampler(int rate_in, int rate_out, int unit_in, int unit_out);
  ~FrameResampler();
  FrameResampler(const FrameResampler&) = delete;
  FrameResampler& operator=(const FrameResampler&) = delete;

  // `in` holds `unit_in` samples; `out` receives `unit_out`.
  void Process(const std::int16_t* in, std::int16_t* out);
  // Back to the state before the first unit.
  void Reset();

 private:
  struct SwrFree {
    void operator()(SwrContext* context) const;
  };

  void Open();

  int rate_in_;
  int rate_out_;
  int unit_in_;
  int unit_out_;
  std::unique_ptr<SwrContext, SwrFree> context_;
  std::vector<std::int16_t> pending_;  // resampled, not yet given out
  std::vector<std::int16_t> scratch_;
  bool started_ = false;
};

}  // namespace platform::acm
