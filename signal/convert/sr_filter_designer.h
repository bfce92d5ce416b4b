// SRFilterDesigner: the IIR low-pass of a rate converter stage, designed at
// run time, else taken from the stored sixth-order filters.
#pragma once

#include <cstdint>
#include <vector>

struct SRFilterDesignPars {
  SRFilterDesignPars() = default;
  SRFilterDesignPars(const SRFilterDesignPars&) = default;
  SRFilterDesignPars& operator=(const SRFilterDesignPars&) = default;
  virtual ~SRFilterDesignPars() = default;

  std::uint32_t order = 0;
  double rate = 0.0;            // the rate the filter runs at, Hz
  double ripple_db = 1.0;       // passband ripple
  double attenuation_db = 1.0;  // stopband attenuation
  double stopband_edge = 0.0;   // read by neither design
  double passband_edge = 0.0;
  double second_edge = 0.0;
  std::uint32_t type = 4;  // 0 low-pass, 1 band-pass, 2 high-pass, 3 band-stop, 4 no filter
  std::uint32_t kind = 2;  // 0 Butterworth, 1 Chebyshev, 2 elliptic
};

// Denominator A and numerator B; index 0 of each holds 0, the coefficients
// follow (A[1] = a0, B[1] = b0).
struct SRFilterCoefficients {
  std::vector<float> a;
  std::vector<float> b;
};

class SRFilterDesigner {
 public:
  SRFilterDesigner() = default;
  SRFilterDesigner(const SRFilterDesigner&) = delete;
  SRFilterDesigner& operator=(const SRFilterDesigner&) = delete;
  virtual ~SRFilterDesigner();

  // The run-time design; when it gives no usable filter, DesignFilter.
  virtual void Design(const SRFilterDesignPars& spec, SRFilterCoefficients& lists);
  // A stored filter by exact filter rate and passband edge (the identity
  // for type 4 and for a known rate with an edge its row does not name).
  // Throws 202 for a rate not in the table.
  virtual void DesignFilter(const SRFilterDesignPars& spec, SRFilterCoefficients& lists);
  // True when the design gave non-zero leading coefficients and a stable
  // denominator (tested on the float coefficients).
  virtual bool DesignAtRunTime(const SRFilterDesignPars& spec, SRFilterCoefficients& lists);
  // Called after the run-time design; does nothing here.
  virtual void AfterDesign(const SRFilterDesignPars& spec, SRFilterCoefficients& lists, double attenuation);
};

// Stored set 1 ... 11 as lists of 8 entries; false for another number.
bool StoredFilterSet(int set, SRFilterCoefficients& lists);

// True when every root of a[0] + a[1] z^-1 + ... lies inside the unit circle.
bool IsStableDenominator(const float* a, std::size_t count);
