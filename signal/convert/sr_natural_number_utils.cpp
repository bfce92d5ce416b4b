/*
 * Does whole-number arithmetic on sample rates by way of prime factors. PrimFactors feeds both
 * LeastComMult and GreatestComDiv, which compare factor lists and multiply the result with
 * Product. LeastComMultReal first scales each real rate to a natural number with
 * FindLeastNatNumRepeated, then uses both of them. Overflow doesn't stop a calculation; it is
 * reported through the wrapped flag.
 */
#include "signal/convert/sr_natural_number_utils.h"

#include <algorithm>
#include <cmath>

#include "signal/convert/sexception.h"

namespace {

constexpr double kLargestNatural = 4294967295.0;
constexpr const char* kClass = "SRNaturalNumberUtils";

// The 32-bit product of `factors`; `wrapped` is set when it overflowed.
std::uint32_t Product(const std::vector<std::uint32_t>& factors, bool& wrapped) {
  std::uint64_t product = 1;
  for (std::uint32_t factor : factors) {
    product *= factor;
    // The flag is only ever set, so the caller must start it at false. Cutting back to 32 bits
    // after each step keeps the next product within 64 bits.
    if (product > 0xFFFFFFFFu) wrapped = true;
    product &= 0xFFFFFFFFu;
  }
  return static_cast<std::uint32_t>(product);
}

// Removes the first element of `list` equal to `value`; false when none.
bool RemoveFirst(std::vector<std::uint32_t>& list, std::uint32_t value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

SRNaturalNumberUtils::~SRNaturalNumberUtils() = default;

std::uint32_t SRNaturalNumberUtils::ToNatNum(double x) {
  if (std::isnan(x)) return 0;
  if (x > kLargestNatural) return 0xFFFFFFFFu;
  if (x < 0.0) return 0;
  // The largest natural plus 0.5 would be out of range for the cast, which is undefined, hence the
  // second clamp.
  return static_cast<std::uint32_t>(std::min(x + 0.5, kLargestNatural));
}

bool SRNaturalNumberUtils::IsItPrim(std::uint32_t n) {
  if (n == 0) ThrowSException(kSrZeroInput, kClass, "IsItPrim");
  for (std::uint32_t d = 2; d < n; ++d) {
    if (n % d == 0) return false;
  }
  return true;
}

// The smallest prime divisor d (2 <= d <= round(sqrt n) + 1) goes last,
// after the factors of n / d; the recursion reaches 1 through 2 and 3 and
// keeps it, so 4 gives (1, 2, 2) while a prime of 5 or more is alone.
void SRNaturalNumberUtils::PrimFactors(std::uint32_t n, std::vector<std::uint32_t>& factors) {
  factors.clear();
  const std::uint64_t limit = static_cast<std::uint64_t>(ToNatNum(std::sqrt(static_cast<double>(n)))) + 1;
  for (std::uint64_t d = 2; d <= limit; ++d) {
    const auto divisor = static_cast<std::uint32_t>(d);
    if (n % divisor != 0 || !IsItPrim(divisor)) continue;
    // The recursive call clears the list first, so the divisor can be added only afterwards. For
    // 12 the calls go 12, 6, 3, 1 and the list becomes (1, 3, 2, 2).
    PrimFactors(n / divisor, factors);
    factors.push_back(divisor);
    return;
  }
  factors.push_back(n);
}

std::uint32_t SRNaturalNumberUtils::LeastComMult(std::uint32_t a, std::uint32_t b) {
  bool wrapped = false;
  return LeastComMult(a, b, wrapped);
}

std::uint32_t SRNaturalNumberUtils::LeastComMult(std::uint32_t a, std::uint32_t b, bool& wrapped) {
  std::vector<std::uint32_t> fa;
  std::vector<std::uint32_t> fb;
  PrimFactors(a, fa);
  PrimFactors(b, fb);
  // One match is removed for each factor, so repeats count. For 4 and 6, (1, 2, 2) leaves only the
  // 3 of (1, 3, 2), and the product is 12.
  for (std::uint32_t factor : fa) RemoveFirst(fb, factor);
  fa.insert(fa.end(), fb.begin(), fb.end());
  return Product(fa, wrapped);
}

std::uint32_t SRNaturalNumberUtils::GreatestComDiv(std::uint32_t a, std::uint32_t b) {
  std::vector<std::uint32_t> fa;
  std::vector<std::uint32_t> fb;
  PrimFactors(a, fa);
  PrimFactors(b, fb);
  std::vector<std::uint32_t> common;
  for (std::uint32_t factor : fa) {
    if (RemoveFirst(fb, factor)) common.push_back(factor);
  }
  // With nothing in common the list is empty and the product is 1. The divisor can't exceed its
  // inputs, so the flag is not passed on.
  bool wrapped = false;
  return Product(common, wrapped);
}

std::uint32_t SRNaturalNumberUtils::FindLeastNatNumRepeated(double x) {
  // Written as a negation so that NaN is refused too.
  if (!(x <= kLargestNatural)) ThrowSException(kSrNaturalNumberNotFound, kClass, "FindLeastNatNumRepeated");
  const double whole = std::trunc(x);
  // The fraction is rounded to thousandths, and its rounded reciprocal is the multiplier tried.
  // 5512.5 has 0.5, so 2 * 5512.5 = 11025; 2.4 has 0.4, so 3 * 2.4 = 7.2, which is refused.
  const double fraction = ToNatNum((x - whole) * 1000.0) / 1000.0;
  if (fraction == 0.0) return whole < 0.0 ? 0 : static_cast<std::uint32_t>(whole);
  const double multiple = ToNatNum(1.0 / fraction) * x;
  if (!(multiple <= kLargestNatural) || multiple - std::round(multiple) >= 0.0005) {
    ThrowSException(kSrNaturalNumberNotFound, kClass, "FindLeastNatNumRepeated");
  }
  return multiple < 0.0 ? 0 : static_cast<std::uint32_t>(multiple);
}

double SRNaturalNumberUtils::LeastComMultReal(double a, double b) {
  bool wrapped = false;
  return LeastComMultReal(a, b, wrapped);
}

double SRNaturalNumberUtils::LeastComMultReal(double a, double b, bool& wrapped) {
  const std::uint32_t na = FindLeastNatNumRepeated(a);
  // a is now na / qa. For 2.5 and 1.5 these are 5 / 2 and 3 / 2, and the result is the multiple 15
  // over the divisor 2, or 7.5.
  const std::uint32_t qa = ToNatNum(na / a);
  const std::uint32_t nb = FindLeastNatNumRepeated(b);
  const std::uint32_t qb = ToNatNum(nb / b);
  const std::uint32_t divisor = GreatestComDiv(qa, qb);
  const std::uint32_t multiple = LeastComMult(na, nb, wrapped);
  // Avoids a division by zero and reports the case through the same flag as an overflow.
  if (divisor == 0) {
    wrapped = true;
    return 0.0;
  }
  return static_cast<double>(multiple) / divisor;
}
