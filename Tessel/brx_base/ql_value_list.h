// Array lists of objects: an exact list (storage of exactly the count) and a
// list that grows in chunks (storage a multiple of the chunk size).
#pragma once

#include <memory>
#include <vector>

#include "Tessel/brx_base/ql_list_base.h"

template <typename T>
class CQlValueList : public CQlValueListBase<T> {
 public:
  CQlValueList() = default;
  explicit CQlValueList(uint32_t n) { SetCount(n); }
  CQlValueList(const CQlValueList& other) : CQlValueListBase<T>(other) { *this = other; }
  ~CQlValueList() override { delete[] this->data_; }

  CQlValueList& operator=(const CQlValueList& other) {
    if (this == &other) return *this;
    Replace(other.data_, other.count_);
    return *this;
  }

  virtual void Insert(const T* items, uint32_t n, int32_t position) {
    if (items == nullptr || n == 0) return;
    std::vector<T> in(items, items + n);  // the items may be this list's own
    uint32_t pos = this->InsertPosition(position);
    auto fresh = std::make_unique<T[]>(this->count_ + n);
    for (uint32_t i = 0; i < pos; ++i) fresh[i] = std::move(this->data_[i]);
    for (uint32_t i = 0; i < n; ++i) fresh[pos + i] = std::move(in[i]);
    for (uint32_t i = pos; i < this->count_; ++i) fresh[i + n] = std::move(this->data_[i]);
    Adopt(fresh.release(), this->count_ + n);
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
    auto fresh = std::make_unique<T[]>(this->count_ - 1);
    for (uint32_t i = 0, j = 0; i < this->count_; ++i)
      if (i != at) fresh[j++] = std::move(this->data_[i]);
    Adopt(fresh.release(), this->count_ - 1);
  }
  virtual void SetCount(uint32_t n) {
    if (n == 0) {
      RemoveAll();
      return;
    }
    auto fresh = std::make_unique<T[]>(n);
    for (uint32_t i = 0; i < std::min(n, this->count_); ++i) fresh[i] = std::move(this->data_[i]);
    Adopt(fresh.release(), n);
  }
  void RemoveAll() override { Adopt(nullptr, 0); }
  int32_t Read(std::istream& is) override {
    RemoveAll();
    std::vector<T> items = ql_list_detail::ReadElements<T>(is);
    Replace(items.data(), static_cast<uint32_t>(items.size()));
    return 0;
  }

 private:
  void Replace(const T* items, uint32_t n) {
    if (n == 0) {
      RemoveAll();
      return;
    }
    auto fresh = std::make_unique<T[]>(n);
    for (uint32_t i = 0; i < n; ++i) fresh[i] = items[i];
    Adopt(fresh.release(), n);
  }
  void Adopt(T* fresh, uint32_t n) {
    delete[] this->data_;
    this->data_ = fresh;
    this->count_ = n;
  }
};

template <typename T>
class CQlChunkValueList : public CQlValueListBase<T> {
 public:
  CQlChunkValueList() = default;
  CQlChunkValueList(uint32_t n, uint32_t chunkSize) : chunkSize_(chunkSize == 0 ? 1 : chunkSize) {
    SetCount(n);
  }
  CQlChunkValueList(const CQlChunkValueList& other)
      : CQlValueListBase<T>(other), chunkSize_(other.chunkSize_) {
    *this = other;
  }
  ~CQlChunkValueList() override { delete[] this->data_; }

  uint32_t GetCapacity() const { return capacity_; }
  uint32_t GetChunkSize() const { return chunkSize_; }

  // Keeps this list's chunk size; new storage only when the other's count
  // does not fit.
  CQlChunkValueList& operator=(const CQlChunkValueList& other) {
    if (this == &other) return *this;
    if (other.count_ == 0) {
      Clear(false);
      return *this;
    }
    if (other.count_ > capacity_) {
      auto fresh = std::make_unique<T[]>(Rounded(other.count_));
      Adopt(fresh.release(), Rounded(other.count_));
    }
    for (uint32_t i = 0; i < other.count_; ++i) this->data_[i] = other.data_[i];
    for (uint32_t i = other.count_; i < this->count_; ++i) this->data_[i] = T();
    this->count_ = other.count_;
    return *this;
  }

  virtual void Insert(const T* items, uint32_t n, int32_t position) {
    if (items == nullptr || n == 0) return;
    std::vector<T> in(items, items + n);  // the items may be this list's own
    uint32_t pos = this->InsertPosition(position);
    uint32_t total = this->count_ + n;
    if (total > capacity_) {
      auto fresh = std::make_unique<T[]>(Rounded(total));
      for (uint32_t i = 0; i < pos; ++i) fresh[i] = std::move(this->data_[i]);
      for (uint32_t i = pos; i < this->count_; ++i) fresh[i + n] = std::move(this->data_[i]);
      Adopt(fresh.release(), Rounded(total));
    } else {
      for (uint32_t i = this->count_; i > pos; --i) this->data_[i - 1 + n] = std::move(this->data_[i - 1]);
    }
    for (uint32_t i = 0; i < n; ++i) this->data_[pos + i] = std::move(in[i]);
    this->count_ = total;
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
    uint32_t rest = this->count_ - 1;
    if (Rounded(rest) != capacity_) {
      auto fresh = std::make_unique<T[]>(Rounded(rest));
      for (uint32_t i = 0, j = 0; i < this->count_; ++i)
        if (i != at) fresh[j++] = std::move(this->data_[i]);
      Adopt(fresh.release(), Rounded(rest));
    } else {
      for (uint32_t i = at; i < rest; ++i) this->data_[i] = std::move(this->data_[i + 1]);
      this->data_[rest] = T();
    }
    this->count_ = rest;
  }
  // Count 0; with `free` the storage goes too.
  virtual void Clear(bool free) {
    if (free) {
      RemoveAll();
      return;
    }
    this->count_ = 0;
  }
  virtual void SetCount(uint32_t n) {
    if (n == 0) {
      RemoveAll();
      return;
    }
    if (Rounded(n) != capacity_) {
      auto fresh = std::make_unique<T[]>(Rounded(n));
      for (uint32_t i = 0; i < std::min(n, this->count_); ++i) fresh[i] = std::move(this->data_[i]);
      Adopt(fresh.release(), Rounded(n));
    } else {
      for (uint32_t i = this->count_; i < n; ++i) this->data_[i] = T();
      for (uint32_t i = n; i < this->count_; ++i) this->data_[i] = T();
    }
    this->count_ = n;
  }
  // Refuses 0.
  virtual bool SetChunkSize(uint32_t n) {
    if (n == 0) return false;
    chunkSize_ = n;
    return true;
  }
  void RemoveAll() override {
    Adopt(nullptr, 0);
    this->count_ = 0;
  }
  // The storage afterwards holds exactly the elements read.
  int32_t Read(std::istream& is) override {
    RemoveAll();
    std::vector<T> items = ql_list_detail::ReadElements<T>(is);
    if (items.empty()) return 0;
    auto n = static_cast<uint32_t>(items.size());
    auto fresh = std::make_unique<T[]>(n);
    for (uint32_t i = 0; i < n; ++i) fresh[i] = std::move(items[i]);
    Adopt(fresh.release(), n);
    this->count_ = n;
    return 0;
  }

 private:
  uint32_t Rounded(uint32_t n) const {
    uint64_t r = (static_cast<uint64_t>(n) + chunkSize_ - 1) / chunkSize_ * chunkSize_;
    if (r > 0xFFFFFFFFu) throw std::length_error("list too long");
    return static_cast<uint32_t>(r);
  }
  void Adopt(T* fresh, uint32_t capacity) {
    delete[] this->data_;
    this->data_ = fresh;
    capacity_ = capacity;
  }

  uint32_t capacity_ = 0;
  uint32_t chunkSize_ = 1;
};
