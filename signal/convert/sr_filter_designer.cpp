#include "signal/convert/sr_filter_designer.h"

#include <array>
#include <cmath>
#include <span>

#include "signal/convert/iir_design.h"
#include "signal/convert/sexception.h"

namespace {

struct StoredSet {
  std::array<float, 6> a;  // a1 ... a6 (a0 is 1)
  std::array<float, 7> b;  // b0 ... b6
};

// Sets 1 to 11 (index 0 is set 1). Sets 4 to 11 were designed once with the
// run-time design (elliptic, order 6, 1 dB, 60 dB) at their ratio of passband
// edge to filter rate.
constexpr std::array<StoredSet, 11> kStoredSets{{
    // Set 1.
    {{-0.653053f, 1.57811f, -0.88566f, 0.73287f, -0.267594f, 0.0741494f},
     {0.0435695f, 0.172728f, 0.347915f, 0.432325f, 0.347915f, 0.172728f, 0.0435695f}},
    // Set 2: passband edge at 1/4 of the filter rate.
    {{-1.29209f, 2.31639f, -1.98028f, 1.54227f, -0.727149f, 0.23818f},
     {0.032775f, 0.112008f, 0.213997f, 0.260429f, 0.213997f, 0.112008f, 0.032775f}},
    // Set 3: passband edge at 1/8 of the filter rate.
    {{-4.35054f, 8.68906f, -9.98842f, 6.92749f, -2.74233f, 0.485578f},
     {0.00455027f, -0.00273555f, 0.00863725f, -0.00234178f, 0.00863725f, -0.00273555f, 0.00455027f}},
    // Set 4: passband edge at 1/6 of the filter rate.
    {{-3.45223188f, 6.16153955f, -6.68770504f, 4.62818146f, -1.9236033f, 0.382097483f},
     {0.00902518909f, 0.00903869234f, 0.0211593825f, 0.0180563983f, 0.0211593825f, 0.00903869234f,
      0.00902518909f}},
    // Set 5: passband edge at 1/14 of the filter rate.
    {{-5.27034664f, 11.8824005f, -14.6381073f, 10.3798456f, -4.01450205f, 0.661525965f},
     {0.00188507128f, -0.00587202981f, 0.0102584288f, -0.0118156681f, 0.0102584288f, -0.00587202981f,
      0.00188507128f}},
    // Set 6: passband edge at 1/16 of the filter rate.
    {{-5.39447403f, 12.3665667f, -15.4010458f, 10.9809122f, -4.24814796f, 0.696564496f},
     {0.00164503383f, -0.00589720672f, 0.0109602809f, -0.0130826682f, 0.0109602809f, -0.00589720672f,
      0.00164503383f}},
    // Set 7: passband edge at 1/22 of the filter rate.
    {{-5.6063385f, 13.2284536f, -16.8081646f, 12.1258707f, -4.70848751f, 0.76872462f},
     {0.00130090897f, -0.00584336044f, 0.0122734811f, -0.0154105388f, 0.0122734811f, -0.00584336044f,
      0.00130090897f}},
    // Set 8: passband edge at 1/20 of the filter rate.
    {{-5.55312777f, 13.0074282f, -16.4407253f, 11.8217812f, -4.58403301f, 0.748777628f},
     {0.00137909071f, -0.00586367399f, 0.0119324317f, -0.0148054808f, 0.0119324317f, -0.00586367399f,
      0.00137909071f}},
    // Set 9: passband edge at 1/32 of the filter rate.
    {{-5.75679445f, 13.8726025f, -17.9098511f, 13.0637636f, -5.10427761f, 0.834563792f},
     {0.0011150192f, -0.00579243759f, 0.0132718561f, -0.0171832275f, 0.0132718561f, -0.00579243759f,
      0.0011150192f}},
    // Set 10: passband edge at 1/28 of the filter rate.
    {{-5.71212339f, 13.6781378f, -17.5719604f, 12.7715311f, -4.97885466f, 0.813283443f},
     {0.00116419478f, -0.00580374338f, 0.0129703861f, -0.0166492406f, 0.0129703861f, -0.00580374338f,
      0.00116419478f}},
    // Set 11: passband edge at 1/80 of the filter rate.
    {{-5.91755533f, 14.601099f, -19.2281322f, 14.2533998f, -5.63902235f, 0.930210948f},
     {0.00099758408f, -0.00584235275f, 0.0143947769f, -0.0190999918f, 0.0143947769f, -0.00584235275f,
      0.00099758408f}},
}};

constexpr int kIdentity = 0;

struct EdgeSet {
  double edge;
  int set;
};

struct RateRow {
  double rate;
  int any_edge_set;  // kIdentity: only the listed edges have a set
  std::array<EdgeSet, 4> edges;
};

constexpr std::array<RateRow, 39> kRateTable{{
    {16000, 1, {}},
    {22000, 2, {}},
    {22050, 2, {}},
    {42000, 4, {}},
    {192000, 4, {}},
    {235200, 4, {}},
    {288000, 4, {}},
    {352800, 4, {}},
    {48000, 3, {}},
    {50400, 3, {}},
    {67200, 3, {}},
    {56000, 5, {}},
    {112000, 5, {}},
    {117600, 5, {}},
    {224000, 5, {}},
    {448000, 5, {}},
    {88000, 7, {}},
    {110250, 8, {}},
    {220500, 8, {}},
    {1764000, 8, {}},
    {392000, 10, {}},
    {1008000, 9, {}},
    {32000, kIdentity, {{{4000, 3}, {8000, 2}}}},
    {44000, kIdentity, {{{5500, 3}, {11000, 2}}}},
    {44100, kIdentity, {{{5512.5, 3}, {11025, 2}}}},
    {63000, kIdentity, {{{7875, 3}, {10500, 4}}}},
    {64000, kIdentity, {{{4000, 6}, {8000, 3}, {16000, 2}}}},
    {84000, kIdentity, {{{6000, 5}, {10500, 3}, {14000, 4}}}},
    {88200, kIdentity, {{{5512.5, 6}, {11025, 3}, {22050, 2}}}},
    {126000, kIdentity, {{{15750, 3}, {21000, 4}}}},
    {168000, kIdentity, {{{21000, 3}, {28000, 4}}}},
    {176000, kIdentity, {{{5500, 9}, {8000, 7}}}},
    {176400, kIdentity, {{{5512.5, 9}, {11025, 6}, {22050, 3}, {44100, 2}}}},
    {252000, kIdentity, {{{31500, 3}, {42000, 4}}}},
    {336000, kIdentity, {{{42000, 3}, {56000, 4}}}},
    {441000, kIdentity, {{{5512.5, 11}, {22050, 8}, {31500, 5}}}},
    {504000, kIdentity, {{{63000, 3}, {84000, 4}}}},
    {882000, kIdentity, {{{11025, 11}, {44100, 8}, {63000, 5}}}},
    {0, kIdentity, {}},  // end
}};

void SetIdentity(SRFilterCoefficients& lists) {
  lists.a.assign(8, 0.0f);
  lists.b.assign(8, 0.0f);
  lists.a[1] = 1.0f;
  lists.b[1] = 1.0f;
}

}  // namespace

bool StoredFilterSet(int set, SRFilterCoefficients& lists) {
  if (set < 1 || set > static_cast<int>(kStoredSets.size())) return false;
  const StoredSet& stored = kStoredSets[static_cast<std::size_t>(set - 1)];
  lists.a.assign(8, 0.0f);
  lists.b.assign(8, 0.0f);
  lists.a[1] = 1.0f;
  for (std::size_t i = 0; i < 6; ++i) lists.a[i + 2] = stored.a[i];
  for (std::size_t i = 0; i < 7; ++i) lists.b[i + 1] = stored.b[i];
  return true;
}

namespace {

// A stored set whose float denominator is unstable (set 11: the narrowest
// band does not survive rounding to floats) is refused like a missing one.
void SetStored(SRFilterCoefficients& lists, int set) {
  StoredFilterSet(set, lists);
  if (!IsStableDenominator(&lists.a[1], lists.a.size() - 1)) {
    ThrowSException(kSrNoDesignedFilter, "CQlSRConDesigner", "DesignFilter");
  }
}

}  // namespace

SRFilterDesigner::~SRFilterDesigner() = default;

void SRFilterDesigner::Design(const SRFilterDesignPars& spec, SRFilterCoefficients& lists) {
  if (!DesignAtRunTime(spec, lists)) DesignFilter(spec, lists);
}

bool SRFilterDesigner::DesignAtRunTime(const SRFilterDesignPars& spec, SRFilterCoefficients& lists) {
  const std::size_t size = static_cast<std::size_t>(spec.order) + 2;
  lists.a.assign(size, 0.0f);
  lists.b.assign(size, 0.0f);
  sr::IirDesignRequest request;
  request.kind = static_cast<int>(spec.kind + 1);
  request.type = static_cast<int>(spec.type + 1);
  request.order = spec.order > 1000 ? 1000 : static_cast<int>(spec.order);
  request.ripple_db = spec.ripple_db;
  request.stopband = -spec.attenuation_db;
  request.rate = spec.rate;
  request.edge = spec.passband_edge;
  request.second_edge = spec.second_edge;
  sr::DesignIir(std::span<float>(lists.b).subspan(1), std::span<float>(lists.a).subspan(1), request);
  AfterDesign(spec, lists, -spec.attenuation_db);
  if (lists.a[1] == 0.0f || lists.b[1] == 0.0f) return false;
  return IsStableDenominator(lists.a.data() + 1, size - 1);
}

void SRFilterDesigner::AfterDesign(const SRFilterDesignPars&, SRFilterCoefficients&, double) {}

void SRFilterDesigner::DesignFilter(const SRFilterDesignPars& spec, SRFilterCoefficients& lists) {
  if (spec.type == 4) {
    SetIdentity(lists);
    return;
  }
  for (const RateRow& row : kRateTable) {
    if (row.rate == 0) break;
    if (row.rate != spec.rate) continue;
    if (row.any_edge_set != kIdentity) {
      SetStored(lists, row.any_edge_set);
      return;
    }
    for (const EdgeSet& entry : row.edges) {
      if (entry.set != kIdentity && entry.edge == spec.passband_edge) {
        SetStored(lists, entry.set);
        return;
      }
    }
    SetIdentity(lists);
    return;
  }
  ThrowSException(kSrNoDesignedFilter, "CQlSRConDesigner", "DesignFilter");
}

// The Schur-Cohn step-down: the polynomial is stable when every reflection
// coefficient lies strictly inside (-1, 1).
bool IsStableDenominator(const float* a, std::size_t count) {
  if (count == 0 || !(a[0] != 0.0f)) return false;
  std::vector<double> poly(a, a + count);
  for (double& value : poly) {
    if (!std::isfinite(value)) return false;
  }
  for (std::size_t n = count - 1; n > 0; --n) {
    const double k = poly[n] / poly[0];
    if (!(std::fabs(k) < 1.0)) return false;
    std::vector<double> next(n);
    for (std::size_t i = 0; i < n; ++i) next[i] = (poly[i] - k * poly[n - i]) / (1.0 - k * k);
    poly.swap(next);
  }
  return true;
}
