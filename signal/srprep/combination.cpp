/*
 * Steps through digit strings like an odometer and, without repetition, skips those that do not
 * ascend strictly. An Init call must come first; it sets the digits and the number of strings
 * left, which decides when Next ends.
 */
#include "signal/srprep/combination.h"

#include "signal/srprep/dsp_math.h"

namespace SRPREP {

void CCombination::Init(int n, int k, bool repetition) {
  symbols_ = n;
  repetition_ = repetition;
  if (n < 1 || k < 1) {
    digits_.clear();
    remaining_ = 0;
    return;
  }
  digits_.assign(static_cast<std::size_t>(k), 0);
  // One step before the first string, so that the first increment in Next gives all zeros.
  digits_.back() = -1;
  remaining_ = repetition ? int_power(n, k) : binomial(n, k);
}

void CCombination::InitGrowing(int n, int largest, bool repetition) {
  largest_ = largest;
  // Size 0 makes Init clear the digits, which NextGrowing takes as the end.
  Init(n, largest < 1 ? 0 : 1, repetition);
}

bool CCombination::Acceptable() const {
  if (repetition_) return true;
  for (std::size_t i = 1; i < digits_.size(); ++i) {
    if (digits_[i] <= digits_[i - 1]) return false;
  }
  return true;
}

bool CCombination::Next() {
  if (remaining_ <= 0) return false;
  do {
    std::size_t i = digits_.size();
    for (;;) {
      if (i == 0) {  // every string passed: the count was wrong, stop rather than loop
        remaining_ = 0;
        return false;
      }
      --i;
      // The last digit moves fastest, giving lexicographic order. Over 4 symbols {0,3} carries to
      // {1,0}, which is rejected along with {1,1}, and {1,2} is returned.
      if (++digits_[i] < symbols_) break;
      digits_[i] = 0;
    }
  } while (!Acceptable());
  --remaining_;
  return true;
}

bool CCombination::NextGrowing() {
  while (!Next()) {
    if (Size() < 1 || Size() >= largest_) return false;
    // A size above the number of symbols has a count of 0 without repetition, so the loop passes
    // straight over it.
    Init(symbols_, Size() + 1, repetition_);
  }
  return true;
}

}  // namespace SRPREP
