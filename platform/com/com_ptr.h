// Owning holders for interface pointers and BSTRs.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/com/com_interfaces.h"

namespace platform {

// Holds one reference to an interface. Attach and Detach move a reference in
// and out without counting; Assign adds one.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Adds a reference to `p`.
  explicit ComPtr(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(const ComPtr& o) {
    ComPtr(o).Swap(*this);
    return *this;
  }
  ComPtr& operator=(ComPtr&& o) noexcept {
    ComPtr(std::move(o)).Swap(*this);
    return *this;
  }
  ComPtr& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  ~ComPtr() { Reset(); }

  // Takes over a reference the caller owns.
  static ComPtr Attach(T* p) {
    ComPtr out;
    out.p_ = p;
    return out;
  }
  T* Detach() { return std::exchange(p_, nullptr); }
  void Reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For out-parameters: releases what is held and answers the slot.
  T** Put() {
    Reset();
    return &p_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  void Swap(ComPtr& o) noexcept { std::swap(p_, o.p_); }

  // QueryInterface into another holder.
  template <typename U>
  HRESULT As(REFIID iid, ComPtr<U>& out) const {
    if (!p_) return E_POINTER;
    return p_->QueryInterface(iid, out.PutVoid());
  }

 private:
  T* p_ = nullptr;
};

// Owns one BSTR.
class BStr {
 public:
  BStr() = default;
  explicit BStr(const OLECHAR* text) : s_(SysAllocString(text)) {}
  explicit BStr(std::u16string_view text)
      : s_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  static BStr FromUtf8(std::string_view text) { return Attach(BstrFromUtf8(text)); }
  static BStr Attach(BSTR s) {
    BStr out;
    out.s_ = s;
    return out;
  }
  BStr(const BStr& o) : s_(o.s_ ? SysAllocStringLen(o.s_, SysStringLen(o.s_)) : nullptr) {}
  BStr(BStr&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
  BStr& operator=(BStr o) noexcept {
    std::swap(s_, o.s_);
    return *this;
  }
  ~BStr() { SysFreeString(s_); }

  BSTR get() const { return s_; }
  BSTR Detach() { return std::exchange(s_, nullptr); }
  BSTR* Put() {
    SysFreeString(std::exchange(s_, nullptr));
    return &s_;
  }
  UINT size() const { return SysStringLen(s_); }
  std::u16string_view view() const { return s_ ? std::u16string_view(s_, size()) : std::u16string_view(); }
  std::string Utf8() const { return Utf8FromBstr(s_); }

 private:
  BSTR s_ = nullptr;
};

// Owns one VARIANT and clears it at the end.
class Variant {
 public:
  Variant() { VariantInit(&v_); }
  Variant(const Variant& o) : Variant() { VariantCopy(&v_, &o.v_); }
  Variant& operator=(const Variant& o) {
    VariantCopy(&v_, &o.v_);
    return *this;
  }
  ~Variant() { VariantClear(&v_); }
  VARIANT* get() { return &v_; }
  const VARIANT* get() const { return &v_; }
  VARIANT* operator->() { return &v_; }
  const VARIANT* operator->() const { return &v_; }

 private:
  VARIANT v_;
};

}  // namespace platform
