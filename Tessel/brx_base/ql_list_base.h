// Bases of the library's array lists, and their binary form.
//
// Binary form of every array list: the count as 4 little-endian bytes, then
// the elements (plain values as their raw bytes, objects each in their own
// form). Reading believes the stored count only as far as the stream bears
// it out: a short read keeps the elements really read.
//
// Index arguments are clamped, never refused: an index beyond the last
// element selects the last, a negative one the first. Selecting an element of
// an empty list throws std::out_of_range.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "Tessel/brx_base/ql_object.h"
#include "Tessel/brx_base/ql_string.h"

namespace ql_list_detail {

inline void WriteCount(std::ostream& os, uint32_t n) {
  char bytes[4] = {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                   static_cast<char>((n >> 16) & 0xFF), static_cast<char>((n >> 24) & 0xFF)};
  os.write(bytes, 4);
}

// 0 when the stream does not hold 4 bytes.
inline uint32_t ReadCount(std::istream& is) {
  unsigned char b[4] = {0, 0, 0, 0};
  is.read(reinterpret_cast<char*>(b), 4);
  if (is.gcount() != 4) return 0;
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

}  // namespace ql_list_detail

// The counted-text form of a string element.
inline void QlWriteListElement(std::ostream& os, const CQlString& s) {
  os << s;
}
inline bool QlReadListElement(std::istream& is, CQlString& s) {
  is >> s;
  return !is.fail();
}

namespace ql_list_detail {

template <typename T>
void WriteElements(std::ostream& os, const T* data, uint32_t count) {
  WriteCount(os, count);
  if constexpr (std::is_trivially_copyable_v<T>) {
    if (count > 0)
      os.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(sizeof(T) * count));
  } else {
    for (uint32_t i = 0; i < count; ++i) QlWriteListElement(os, data[i]);
  }
}

// The elements the stream really holds, up to the stored count.
template <typename T>
std::vector<T> ReadElements(std::istream& is) {
  uint32_t count = ReadCount(is);
  std::vector<T> items;
  if constexpr (std::is_trivially_copyable_v<T>) {
    constexpr uint32_t kStep = 65536;
    while (count > 0) {
      uint32_t step = std::min(count, kStep);
      size_t old = items.size();
      items.resize(old + step);
      is.read(reinterpret_cast<char*>(items.data() + old), static_cast<std::streamsize>(sizeof(T) * step));
      auto whole = static_cast<size_t>(is.gcount()) / sizeof(T);
      items.resize(old + whole);
      if (whole < step) break;
      count -= step;
    }
  } else {
    for (; count > 0; --count) {
      T item;
      if (!QlReadListElement(is, item)) break;
      items.push_back(std::move(item));
    }
  }
  return items;
}

}  // namespace ql_list_detail

template <typename T>
class CQlListBase : public CQlObject {
 public:
  CQlListBase() = default;
  ~CQlListBase() override = default;

  virtual uint32_t GetCount() const { return count_; }
  virtual T& operator[](int32_t index) { return GetAt(index < 0 ? 0 : index); }
  virtual const T& operator[](int32_t index) const { return GetAt(index < 0 ? 0 : index); }
  virtual T& GetAt(int32_t index) { return data_[Clamp(index)]; }
  virtual const T& GetAt(int32_t index) const { return data_[Clamp(index)]; }
  virtual const T* GetData() const { return count_ == 0 ? nullptr : data_; }
  virtual T* GetData() { return count_ == 0 ? nullptr : data_; }

 protected:
  CQlListBase(const CQlListBase&) : CQlObject() {}
  CQlListBase& operator=(const CQlListBase&) { return *this; }

  uint32_t Clamp(int32_t index) const {
    if (count_ == 0) throw std::out_of_range("element of an empty list");
    if (index < 0) return 0;
    return std::min(static_cast<uint32_t>(index), count_ - 1);
  }
  // A position for an insertion: negative or beyond the count means the end.
  uint32_t InsertPosition(int32_t position) const {
    return position < 0 || static_cast<uint32_t>(position) > count_ ? count_
                                                                    : static_cast<uint32_t>(position);
  }

  T* data_ = nullptr;
  uint32_t count_ = 0;
};

// Base of the lists of objects.
template <typename T>
class CQlValueListBase : public CQlListBase<T> {
 public:
  virtual bool operator==(const CQlValueListBase& other) const {
    if (this->count_ != other.count_) return false;
    for (uint32_t i = 0; i < this->count_; ++i)
      if (!(this->data_[i] == other.data_[i])) return false;
    return true;
  }
  virtual bool operator!=(const CQlValueListBase& other) const { return !(*this == other); }
  virtual void RemoveAll() = 0;
  virtual int32_t Write(std::ostream& os) const {
    ql_list_detail::WriteElements(os, this->data_, this->count_);
    return 0;
  }
  virtual int32_t Read(std::istream& is) = 0;

  // The binary form on the process's standard streams.
  int32_t WriteStdOut() const;
  int32_t ReadStdIn();

 protected:
  CQlValueListBase() = default;
  CQlValueListBase(const CQlValueListBase& other) : CQlListBase<T>(other) {}
  CQlValueListBase& operator=(const CQlValueListBase&) { return *this; }
};

template <typename T>
std::ostream& operator<<(std::ostream& os, const CQlValueListBase<T>& list) {
  list.Write(os);
  return os;
}

template <typename T>
std::istream& operator>>(std::istream& is, CQlValueListBase<T>& list) {
  list.Read(is);
  return is;
}

// Raises CQlSeriousException code 2 after logging the exhaustion; defined
// with the scalar lists.
[[noreturn]] void QlRaiseListAllocError();

// Base of the lists of plain values: storage from malloc, compared and copied
// byte-wise, zero beyond the count.
template <typename T>
class CQlScalarValueListBase : public CQlListBase<T> {
  static_assert(std::is_trivially_copyable_v<T>, "plain values only");

 public:
  ~CQlScalarValueListBase() override { std::free(this->data_); }

  virtual bool operator==(const CQlScalarValueListBase& other) const {
    if (this->count_ != other.count_) return false;
    return this->count_ == 0 || std::memcmp(this->data_, other.data_, sizeof(T) * this->count_) == 0;
  }
  virtual bool operator!=(const CQlScalarValueListBase& other) const { return !(*this == other); }
  virtual void RemoveAll() = 0;
  virtual int32_t Write(std::ostream& os) const {
    ql_list_detail::WriteElements(os, this->data_, this->count_);
    return 0;
  }
  virtual int32_t Read(std::istream& is) = 0;
  [[noreturn]] virtual void HandleAllocError() { QlRaiseListAllocError(); }

  int32_t WriteStdOut() const;
  int32_t ReadStdIn();

 protected:
  CQlScalarValueListBase() = default;
  CQlScalarValueListBase(const CQlScalarValueListBase& other) : CQlListBase<T>(other) {}
  CQlScalarValueListBase& operator=(const CQlScalarValueListBase&) { return *this; }

  // Storage of n values, the first `keep` taken from the old block, the rest zero.
  T* Allocate(uint32_t n, const T* old, uint32_t keep) {
    if (n == 0) return nullptr;
    auto* fresh = static_cast<T*>(std::calloc(n, sizeof(T)));
    if (fresh == nullptr) HandleAllocError();
    if (old != nullptr && keep > 0) std::memcpy(fresh, old, sizeof(T) * std::min(keep, n));
    return fresh;
  }
  void Adopt(T* fresh) {
    std::free(this->data_);
    this->data_ = fresh;
  }
};

template <typename T>
std::ostream& operator<<(std::ostream& os, const CQlScalarValueListBase<T>& list) {
  list.Write(os);
  return os;
}

template <typename T>
std::istream& operator>>(std::istream& is, CQlScalarValueListBase<T>& list) {
  list.Read(is);
  return is;
}

std::ostream& QlStdOut();
std::istream& QlStdIn();

template <typename T>
int32_t CQlValueListBase<T>::WriteStdOut() const {
  return Write(QlStdOut());
}
template <typename T>
int32_t CQlValueListBase<T>::ReadStdIn() {
  return Read(QlStdIn());
}
template <typename T>
int32_t CQlScalarValueListBase<T>::WriteStdOut() const {
  return Write(QlStdOut());
}
template <typename T>
int32_t CQlScalarValueListBase<T>::ReadStdIn() {
  return Read(QlStdIn());
}
