// Building COM objects: reference counting with aggregation, the module's
// lock count and a class factory.
//
//   class Thing : public IThing, public platform::ComObjectRoot {
//    protected:
//     void* GetInterface(REFIID iid) override {
//       if (iid == IID_IThing) return static_cast<IThing*>(this);
//       return nullptr;
//     }
//     ...IThing's methods...
//   };
//   platform::CreateComObject<Thing>(module, outer, iid, out);
//
// IUnknown's three methods come from ComObject<T>. When the object is
// aggregated, every interface delegates them to the outer object; the outer
// object holds the object's inner ("non-delegating") unknown, whose
// QueryInterface for IID_IUnknown answers itself and whose reference count
// is the object's own.
#pragma once

#include <atomic>
#include <functional>
#include <new>
#include <utility>

#include "platform/com/com_interfaces.h"

namespace platform {

// The counts that decide whether a server module may be unloaded: live
// objects and LockServer locks. One per module.
class ComModule {
 public:
  void AddObject() { ++objects_; }
  void RemoveObject() { --objects_; }
  void Lock() { ++locks_; }
  // An unlock without a lock is ignored.
  void Unlock() {
    long n = locks_.load();
    while (n > 0 && !locks_.compare_exchange_weak(n, n - 1)) {
    }
  }
  long ObjectCount() const { return objects_.load(); }
  long LockCount() const { return locks_.load(); }
  // S_OK when no object and no lock is alive, else S_FALSE.
  HRESULT CanUnloadNow() const { return objects_.load() == 0 && locks_.load() == 0 ? S_OK : S_FALSE; }

 private:
  std::atomic<long> objects_{0};
  std::atomic<long> locks_{0};
};

class ComObjectRoot {
 public:
  ComObjectRoot(const ComObjectRoot&) = delete;
  ComObjectRoot& operator=(const ComObjectRoot&) = delete;

  // The unknown that answers for the object: the outer object's when
  // aggregated, else the inner one.
  IUnknown* ControllingUnknown() { return outer_ ? outer_ : &inner_; }
  IUnknown* InnerUnknown() { return &inner_; }
  bool IsAggregated() const { return outer_ != nullptr; }

 protected:
  ComObjectRoot() : inner_(*this) {}
  virtual ~ComObjectRoot();

  // The object's interfaces other than IUnknown; null when it has not got `iid`.
  virtual void* GetInterface(REFIID iid) = 0;

 private:
  template <typename T>
  friend class ComObject;
  template <typename T, typename... Args>
  friend HRESULT CreateComObject(ComModule&, IUnknown*, REFIID, void**, Args&&...);

  class Inner final : public IUnknown {
   public:
    explicit Inner(ComObjectRoot& root) : root_(root) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

   private:
    ComObjectRoot& root_;
  };

  void Attach(ComModule& module, IUnknown* outer);

  static constexpr ULONG kDestroying = 0x40000000;

  Inner inner_;
  std::atomic<ULONG> refs_{0};
  IUnknown* outer_ = nullptr;  // not owned: the outer object owns us
  ComModule* module_ = nullptr;
};

// The most derived class of every object: IUnknown for all of T's
// interfaces, delegating to the controlling unknown.
template <typename T>
class ComObject final : public T {
 public:
  template <typename... Args>
  explicit ComObject(Args&&... args) : T(std::forward<Args>(args)...) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    return this->ControllingUnknown()->QueryInterface(iid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return this->ControllingUnknown()->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return this->ControllingUnknown()->Release(); }
};

// Makes a T (its constructor taking `args`), counted in `module`, and asks it
// for `iid`. With `outer` only IID_IUnknown may be asked for
// (CLASS_E_NOAGGREGATION otherwise) and the inner unknown is answered. E_POINTER
// for a null `out`, E_OUTOFMEMORY, or what the constructor's exception or
// QueryInterface gives (the object is gone then).
template <typename T, typename... Args>
HRESULT CreateComObject(ComModule& module, IUnknown* outer, REFIID iid, void** out, Args&&... args) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  ComObject<T>* object = nullptr;
  const HRESULT made = GuardedHresult([&]() -> HRESULT {
    object = new ComObject<T>(std::forward<Args>(args)...);
    return S_OK;
  });
  if (FAILED(made)) return made;
  object->Attach(module, outer);
  IUnknown* inner = object->InnerUnknown();
  inner->AddRef();
  HRESULT hr = inner->QueryInterface(iid, out);
  inner->Release();
  return hr;
}

// A class factory around a creation function.
class ClassFactory final : public IClassFactory {
 public:
  using Creator = std::function<HRESULT(IUnknown* outer, REFIID iid, void** out)>;

  // Answers a new factory with one reference, or null when memory runs out.
  // A factory that is not `aggregatable` answers CLASS_E_NOAGGREGATION to an
  // outer object.
  static IClassFactory* Create(ComModule& module, Creator creator, bool aggregatable);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

 private:
  ClassFactory(ComModule& module, Creator creator, bool aggregatable);
  ~ClassFactory() = default;

  ComModule& module_;
  Creator creator_;
  bool aggregatable_;
  std::atomic<ULONG> refs_{1};
};

}  // namespace platform
