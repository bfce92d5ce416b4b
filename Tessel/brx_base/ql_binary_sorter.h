// Keeps an array list ordered by binary search.
#pragma once

#include <cstdint>

#include "Tessel/brx_base/ql_object.h"
#include "Tessel/brx_base/ql_value_list.h"

template <typename T>
struct CQlComparator {
  static bool Equal(const T& a, const T& b) { return a == b; }
  static bool Less(const T& a, const T& b) { return a < b; }
};

// Characters order as signed values, whatever the platform's char.
template <>
struct CQlComparator<char> {
  static bool Equal(char a, char b) { return a == b; }
  static bool Less(char a, char b) { return static_cast<signed char>(a) < static_cast<signed char>(b); }
};

template <typename T, typename TList = CQlValueList<T>, typename TComparator = CQlComparator<T>>
class CQlBinarySorter : public CQlObject {
 public:
  TList& GetList() { return list_; }
  const TList& GetList() const { return list_; }

  // Where x belongs among the elements low..high.
  int32_t FindPosition(const T& x, int32_t low, int32_t high) const {
    return FindPosition(x, low, high, static_cast<int32_t>(list_.GetCount()));
  }
  void Insert(const T& x) { list_.Insert(x, FindPosition(x, 0, static_cast<int32_t>(list_.GetCount()) - 1)); }
  // The element equal to x, or null.
  T* Find(const T& x) {
    const auto count = static_cast<int32_t>(list_.GetCount());
    int32_t p = FindPosition(x, 0, count - 1);
    if (p >= count || !TComparator::Equal(list_.GetAt(p), x)) return nullptr;
    return &list_.GetAt(p);
  }
  // Insertion sort: each element is moved to its place in the sorted part before it.
  void Sort() {
    const auto count = static_cast<int32_t>(list_.GetCount());
    for (int32_t i = 1; i < count; ++i) {
      int32_t p = FindPosition(list_.GetAt(i), 0, i - 1, i);
      if (p >= i) continue;
      T moving = list_.GetAt(i);
      for (int32_t k = i; k > p; --k) list_.GetAt(k) = list_.GetAt(k - 1);
      list_.GetAt(p) = moving;
    }
  }

 private:
  // The search over the first `limit` elements.
  int32_t FindPosition(const T& x, int32_t low, int32_t high, int32_t limit) const {
    while (low < high) {
      int32_t mid = (low + high) / 2;
      if (mid >= limit) break;
      if (TComparator::Less(x, list_.GetAt(mid))) {
        if (mid == 0) break;
        high = mid - 1;
      } else {
        low = mid + 1;
      }
    }
    if (low >= limit) return low;
    if (TComparator::Less(x, list_.GetAt(low)) && low != 0) --low;
    return TComparator::Less(list_.GetAt(low), x) ? low + 1 : low;
  }

  TList list_;
};
