// Array lists of plain values: an exact list and a list that grows in chunks,
// and the untyped pointer list built on the latter. Allocation failures
// raise CQlSeriousException code 2.
#pragma once

#include "Tessel/brx_base/ql_list_base.h"

template <typename T>
class CQlScalarValueList : public CQlScalarValueListBase<T> {
 public:
  CQlScalarValueList() = default;
  explicit CQlScalarValueList(uint32_t n) { SetCount(n); }
  CQlScalarValueList(const CQlScalarValueList& other) : CQlScalarValueListBase<T>(other) { *this = other; }

  CQlScalarValueList& operator=(const CQlScalarValueList& other) {
    if (this == &other) return *this;
    T* fresh = this->Allocate(other.count_, other.data_, other.count_);
    this->Adopt(fresh);
    this->count_ = other.count_;
    return *this;
  }
  virtual void Insert(const T* items, uint32_t n, int32_t position) {
    if (items == nullptr || n == 0) return;
    uint32_t pos = this->InsertPosition(position);
    T* fresh = this->Allocate(this->count_ + n, this->data_, pos);
    std::memcpy(fresh + pos, items, sizeof(T) * n);
    if (this->count_ > pos) std::memcpy(fresh + pos + n, this->data_ + pos, sizeof(T) * (this->count_ - pos));
    this->Adopt(fresh);
    this->count_ += n;
  }
  virtual void Insert(const T& item, int32_t position) { Insert(&item, 1, position); }
  virtual void Append(const T* items, uint32_t n) { Insert(items, n, -1); }
  // An index beyond the end removes the last element.
  virtual void Remove(int32_t index) {
    if (this->count_ == 0) return;
    if (this->count_ == 1) {
      RemoveAll();
      return;
    }
    uint32_t at = this->Clamp(index);
    T* fresh = this->Allocate(this->count_ - 1, this->data_, at);
    std::memcpy(fresh + at, this->data_ + at + 1, sizeof(T) * (this->count_ - at - 1));
    this->Adopt(fresh);
    --this->count_;
  }
  virtual void SetCount(uint32_t n) {
    if (n == 0) {
      RemoveAll();
      return;
    }
    this->Adopt(this->Allocate(n, this->data_, this->count_));
    this->count_ = n;
  }
  void RemoveAll() override {
    this->Adopt(nullptr);
    this->count_ = 0;
  }
  int32_t Read(std::istream& is) override {
    RemoveAll();
    std::vector<T> items = ql_list_detail::ReadElements<T>(is);
    Insert(items.data(), static_cast<uint32_t>(items.size()), 0);
    return 0;
  }
};

template <typename T>
class CQlChunkScalarValueList : public CQlScalarValueListBase<T> {
 public:
  CQlChunkScalarValueList() = default;
  CQlChunkScalarValueList(uint32_t n, uint32_t chunkSize) : chunkSize_(chunkSize == 0 ? 1 : chunkSize) {
    SetCount(n);
  }
  CQlChunkScalarValueList(const CQlChunkScalarValueList& other)
      : CQlScalarValueListBase<T>(other), chunkSize_(other.chunkSize_) {
    *this = other;
  }

  uint32_t GetCapacity() const { return capacity_; }
  uint32_t GetChunkSize() const { return chunkSize_; }

  // Takes the other's chunk size as well as its values.
  CQlChunkScalarValueList& operator=(const CQlChunkScalarValueList& other) {
    if (this == &other) return *this;
    chunkSize_ = other.chunkSize_;
    SetCount(other.count_);
    if (other.count_ > 0) std::memcpy(this->data_, other.data_, sizeof(T) * other.count_);
    return *this;
  }
  virtual void Insert(const T* items, uint32_t n, int32_t position) {
    if (items == nullptr || n == 0) return;
    std::vector<T> in(items, items + n);  // the items may be this list's own
    uint32_t pos = this->InsertPosition(position);
    uint32_t total = this->count_ + n;
    if (total > capacity_) Resize(Rounded(total));
    std::memmove(this->data_ + pos + n, this->data_ + pos, sizeof(T) * (this->count_ - pos));
    std::memcpy(this->data_ + pos, in.data(), sizeof(T) * n);
    this->count_ = total;
  }
  virtual void Insert(const T& item, int32_t position) { Insert(&item, 1, position); }
  virtual void Append(const T* items, uint32_t n) { Insert(items, n, -1); }
  // The bounds are swapped when last < first, last is clamped to the end;
  // nothing when first is beyond the end.
  virtual void RemoveRange(int32_t first, int32_t last) {
    if (last < first) std::swap(first, last);
    if (last < 0) return;
    if (first < 0) first = 0;
    if (static_cast<uint32_t>(first) >= this->count_) return;
    uint32_t lastIndex = std::min(static_cast<uint32_t>(last), this->count_ - 1);
    uint32_t removed = lastIndex - static_cast<uint32_t>(first) + 1;
    if (removed == this->count_) {
      RemoveAll();
      return;
    }
    std::memmove(this->data_ + first, this->data_ + lastIndex + 1,
                 sizeof(T) * (this->count_ - lastIndex - 1));
    uint32_t rest = this->count_ - removed;
    std::memset(static_cast<void*>(this->data_ + rest), 0, sizeof(T) * removed);
    this->count_ = rest;
    if (Rounded(rest) != capacity_) Resize(Rounded(rest));
  }
  // Removes nothing for an index beyond the end (or below the start).
  virtual void Remove(int32_t index) {
    if (index < 0) return;
    RemoveRange(index, index);
  }
  virtual void Clear(bool free) {
    if (free) {
      RemoveAll();
      return;
    }
    if (this->count_ > 0) std::memset(static_cast<void*>(this->data_), 0, sizeof(T) * this->count_);
    this->count_ = 0;
  }
  virtual void SetCount(uint32_t n) {
    if (n == 0) {
      RemoveAll();
      return;
    }
    if (n < this->count_) std::memset(static_cast<void*>(this->data_ + n), 0, sizeof(T) * (this->count_ - n));
    if (Rounded(n) != capacity_) Resize(Rounded(n));
    this->count_ = n;
  }
  virtual bool SetChunkSize(uint32_t n) {
    if (n == 0) return false;
    chunkSize_ = n;
    return true;
  }
  void RemoveAll() override {
    this->Adopt(nullptr);
    this->count_ = 0;
    capacity_ = 0;
  }
  // The storage afterwards holds exactly the values read.
  int32_t Read(std::istream& is) override {
    RemoveAll();
    std::vector<T> items = ql_list_detail::ReadElements<T>(is);
    auto n = static_cast<uint32_t>(items.size());
    if (n == 0) return 0;
    Resize(n);
    std::memcpy(this->data_, items.data(), sizeof(T) * n);
    this->count_ = n;
    return 0;
  }

 protected:
  uint32_t Rounded(uint32_t n) const {
    uint64_t r = (static_cast<uint64_t>(n) + chunkSize_ - 1) / chunkSize_ * chunkSize_;
    if (r > 0xFFFFFFFFu) throw std::length_error("list too long");
    return static_cast<uint32_t>(r);
  }
  void Resize(uint32_t capacity) {
    this->Adopt(this->Allocate(capacity, this->data_, std::min(this->count_, capacity)));
    capacity_ = capacity;
  }

  uint32_t capacity_ = 0;
  uint32_t chunkSize_ = 1;
};

// The untyped pointer list. Its Write and Read answer a library exception's
// code (1 for code 0) instead of raising it.
class CQlVoidPtrList : public CQlChunkScalarValueList<void*> {
 public:
  CQlVoidPtrList() = default;
  CQlVoidPtrList(uint32_t n, uint32_t chunkSize) : CQlChunkScalarValueList<void*>(n, chunkSize) {}
  CQlVoidPtrList(const CQlVoidPtrList& other) = default;
  CQlVoidPtrList& operator=(const CQlVoidPtrList& other) {
    CQlChunkScalarValueList<void*>::operator=(other);
    return *this;
  }

  int32_t Write(std::ostream& os) const override;
  // Reads through Append, so the storage is rounded up to the chunk size.
  int32_t Read(std::istream& is) override;
};
