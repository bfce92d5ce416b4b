// Connection points: the outgoing interfaces of an object and their sinks.
//
// Firing guarantees. Sinks are kept in a stable array in the order of their
// Advise; a firing walks it by index and takes each sink's reference for the
// time of its call. So, during a firing, a sink may Unadvise itself or
// another sink, Advise a new one, or call back into the object (and even fire
// again), with these results:
//   - a sink removed during the firing and not yet called is not called;
//   - a sink added during the firing is first called by the next firing;
//   - a sink that unadvises itself finishes its call safely (its reference
//     is held until the call returns);
//   - a failing sink does not keep the next one from being called.
// Removed entries leave the array only when no firing is in progress, so
// cookies of live connections never change. A connection point is used on
// its object's apartment thread only and takes no lock.
#pragma once

#include <functional>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"

namespace platform {

// One outgoing interface of an object. Its references are the object's: it
// is a member of `owner` and AddRef/Release go to the owner's controlling
// unknown. A firing holds a reference to the owner, so a sink may release
// the object's last outside reference; firing from the owner's destructor is
// safe too.
class ConnectionPoint final : public IConnectionPoint {
 public:
  ConnectionPoint(ComObjectRoot& owner, IConnectionPointContainer& container, const IID& iid)
      : owner_(owner), container_(container), iid_(iid) {}
  ~ConnectionPoint() = default;
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_.ControllingUnknown()->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_.ControllingUnknown()->Release(); }
  // E_POINTER for a null pointer.
  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** out) override;
  // Asks `sink` for the outgoing interface and keeps that reference;
  // CONNECT_E_CANNOTCONNECT when it has not got it, E_POINTER for null
  // pointers. Cookies are never 0 and never reused.
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
  // CONNECT_E_NOCONNECTION for a cookie that is not connected.
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
  // A snapshot of the connections at the time of the call.
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** out) override;

  const IID& iid() const { return iid_; }
  std::size_t ConnectionCount() const;
  // Calls `call` with every sink (the outgoing interface, as IUnknown*)
  // under the guarantees above.
  void ForEachSink(const std::function<void(IUnknown* sink)>& call);
  // Invokes `id` with DISPATCH_METHOD on every sink of a dispinterface;
  // `args` in dispatch order (last argument first). Answers the last
  // called sink's result, S_OK when none was called.
  HRESULT FireDispatch(DISPID id, VARIANT* args, UINT count);

 private:
  struct Entry {
    DWORD cookie;
    ComPtr<IUnknown> sink;
  };
  void Compact();

  ComObjectRoot& owner_;
  IConnectionPointContainer& container_;
  const IID iid_;
  std::vector<Entry> entries_;
  DWORD next_cookie_ = 1;
  int firing_ = 0;
};

// IConnectionPointContainer for an object that holds ConnectionPoint
// members; a base of the object (IUnknown comes from ComObject).
class ConnectionPointContainerImpl : public IConnectionPointContainer {
 public:
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** out) override;
  // CONNECT_E_NOCONNECTION for an interface the object does not source.
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

 protected:
  ~ConnectionPointContainerImpl() = default;
  // Not owned: the points are members of the same object.
  void AddConnectionPoint(ConnectionPoint& point) { points_.push_back(&point); }

 private:
  std::vector<ConnectionPoint*> points_;
};

}  // namespace platform
