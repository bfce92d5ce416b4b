// A typed list of pointers over the library's untyped pointer list. It never
// deletes what its pointers point to.
#pragma once

#include <memory>

#include "Tessel/brx_base/ql_scalar_value_list.h"

template <typename P>
class CQlPtrList;

template <typename T>
class CQlPtrList<T*> : public CQlObject {
 public:
  CQlPtrList() : list_(std::make_unique<CQlVoidPtrList>(0, 1)) {}
  CQlPtrList(uint32_t count, uint32_t chunkSize)
      : list_(std::make_unique<CQlVoidPtrList>(count, chunkSize)) {}
  CQlPtrList(const CQlPtrList& other) : CQlObject(), list_(std::make_unique<CQlVoidPtrList>(*other.list_)) {}
  ~CQlPtrList() override = default;

  CQlPtrList& operator=(const CQlPtrList& other) {
    if (this != &other) *list_ = *other.list_;
    return *this;
  }
  bool operator==(const CQlPtrList& other) const { return *list_ == *other.list_; }
  bool operator!=(const CQlPtrList& other) const { return !(*this == other); }

  // The index of the first equal pointer, or -1.
  int32_t Find(const T* p) const {
    for (uint32_t i = 0; i < list_->GetCount(); ++i)
      if (list_->GetData()[i] == p) return static_cast<int32_t>(i);
    return -1;
  }
  void Insert(T* const* items, uint32_t n, int32_t position) {
    list_->Insert(reinterpret_cast<void* const*>(items), n, position);
  }
  void Insert(T* p, int32_t position) {
    void* v = p;
    list_->Insert(&v, 1, position);
  }
  void Append(T* const* items, uint32_t n) { list_->Append(reinterpret_cast<void* const*>(items), n); }
  void Append(T* p) { Insert(p, -1); }
  void RemoveRange(int32_t first, int32_t last) { list_->RemoveRange(first, last); }
  void Remove(int32_t index) { list_->Remove(index); }
  void RemoveAll() { list_->RemoveAll(); }
  T* GetAt(int32_t index) const { return static_cast<T*>(list_->GetAt(index)); }
  T** GetData() { return reinterpret_cast<T**>(list_->GetData()); }
  T* const* GetData() const { return reinterpret_cast<T* const*>(list_->GetData()); }
  int32_t Write(std::ostream& os) const { return list_->Write(os); }
  int32_t Read(std::istream& is) { return list_->Read(is); }

  uint32_t GetCount() const { return list_->GetCount(); }
  void SetCount(uint32_t n) { list_->SetCount(n); }
  uint32_t GetChunkSize() const { return list_->GetChunkSize(); }
  // Refuses 0.
  bool SetChunkSize(uint32_t n) { return list_->SetChunkSize(n); }

 private:
  std::unique_ptr<CQlVoidPtrList> list_;
};
