/*
 * Counts references for objects that may be aggregated, and makes them through a class factory.
 * Interface calls go to the controlling unknown, while the count that ends the object's life is
 * changed only through its inner unknown. Attach must run once construction has succeeded, since
 * it ties the object to its module and outer object.
 */
#include "platform/com/com_object.h"

namespace platform {

ComObjectRoot::~ComObjectRoot() {
  // Null when a constructor threw before Attach; the module never counted that object.
  if (module_) module_->RemoveObject();
}

void ComObjectRoot::Attach(ComModule& module, IUnknown* outer) {
  module_ = &module;
  outer_ = outer;
  module.AddObject();
}

HRESULT ComObjectRoot::Inner::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown) {
    *out = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  void* found = root_.GetInterface(iid);
  if (!found) return E_NOINTERFACE;
  // The interface's AddRef goes to the controlling unknown, as the caller's
  // Release will.
  root_.ControllingUnknown()->AddRef();
  *out = found;
  return S_OK;
}

ULONG ComObjectRoot::Inner::AddRef() {
  return ++root_.refs_;
}

ULONG ComObjectRoot::Inner::Release() {
  // Kept in a local because the object may be gone before the return.
  ULONG left = --root_.refs_;
  if (left == 0) {
    // References taken and given back while the object is destroyed (an
    // event fired from its destructor holds one) must not destroy it twice.
    root_.refs_ = kDestroying;
    // A nested AddRef and Release now go from 0x40000000 to 0x40000001 and back, missing zero.
    delete &root_;
  }
  return left;
}

IClassFactory* ClassFactory::Create(ComModule& module, Creator creator, bool aggregatable) {
  return new (std::nothrow) ClassFactory(module, std::move(creator), aggregatable);
}

ClassFactory::ClassFactory(ComModule& module, Creator creator, bool aggregatable)
    : module_(module), creator_(std::move(creator)), aggregatable_(aggregatable) {}

HRESULT ClassFactory::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
  *out = static_cast<IClassFactory*>(this);
  AddRef();
  return S_OK;
}

ULONG ClassFactory::AddRef() {
  return ++refs_;
}

ULONG ClassFactory::Release() {
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // An outer object may only receive the inner unknown, hence the IID_IUnknown condition.
  if (outer && (!aggregatable_ || iid != IID_IUnknown)) return CLASS_E_NOAGGREGATION;
  return GuardedHresult([&]() -> HRESULT { return creator_(outer, iid, out); });
}

HRESULT ClassFactory::LockServer(BOOL lock) {
  if (lock)
    module_.Lock();
  else
    module_.Unlock();
  return S_OK;
}

}  // namespace platform
