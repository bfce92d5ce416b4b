// Walks an array list; position -1 is before the first element, the count
// after the last.
#pragma once

#include "Tessel/brx_base/ql_list_base.h"

template <typename T>
class CQlListIterator : public CQlObject {
 public:
  explicit CQlListIterator(CQlListBase<T>& list) : list_(list) { First(); }

  void First() { SetPosition(0); }
  void Last() { SetPosition(static_cast<int32_t>(list_.GetCount()) - 1); }
  void Next() { SetPosition(position_ + 1); }
  void Previous() { SetPosition(position_ - 1); }
  void SetPosition(int32_t i) {
    const auto count = static_cast<int32_t>(list_.GetCount());
    if (i < 0) {
      position_ = -1;
    } else if (i >= count) {
      position_ = count;
    } else {
      position_ = i;
    }
  }
  bool IsAfterEnd() const { return position_ > static_cast<int32_t>(list_.GetCount()) - 1; }
  int32_t GetPosition() const { return position_; }
  T* Current() const {
    if (position_ < 0 || position_ >= static_cast<int32_t>(list_.GetCount())) return nullptr;
    return &list_.GetAt(position_);
  }

 private:
  CQlListBase<T>& list_;
  int32_t position_ = -1;
};
