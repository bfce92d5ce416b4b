// Enumerates the digit strings of k digits over n symbols: all n^k of them
// with repetition, else the k-element combinations of 0..n-1 in
// lexicographic order (strictly ascending digits).
#pragma once

#include <cstdint>
#include <vector>

namespace SRPREP {

class CCombination {
 public:
  // k digits over n symbols; nothing to enumerate for n or k below 1.
  void Init(int n, int k, bool repetition);
  // Sizes 1, 2, ... up to the largest, each enumerated in full; nothing for a
  // largest size below 1.
  void InitGrowing(int n, int largest, bool repetition);
  // Moves to the next string; false when none remains.
  bool Next();
  // Like Next, going on with the next size when one is exhausted.
  bool NextGrowing();

  const std::vector<int>& Digits() const { return digits_; }
  int Size() const { return static_cast<int>(digits_.size()); }
  std::int64_t Remaining() const { return remaining_; }

 private:
  bool Acceptable() const;

  int symbols_ = 0;
  bool repetition_ = false;
  std::vector<int> digits_;
  std::int64_t remaining_ = 0;
  int largest_ = 0;
};

}  // namespace SRPREP
