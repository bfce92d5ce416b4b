#include "platform/com/connection_point.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

namespace platform {
namespace {

// The items of an enumeration, each holding one reference.
template <typename Item>
struct Items {
  std::vector<Item> items;
  ~Items() {
    for (auto& item : items) Unknown(item)->Release();
  }
  static IUnknown* Unknown(const CONNECTDATA& data) { return data.pUnk; }
  static IUnknown* Unknown(IConnectionPoint* point) { return point; }
};

template <typename Interface, typename Item>
class Enumerator final : public Interface {
 public:
  Enumerator(const IID& iid, std::shared_ptr<Items<Item>> items, std::size_t position)
      : iid_(iid), items_(std::move(items)), position_(position) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != iid_) return E_NOINTERFACE;
    *out = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Next(ULONG count, Item* out, ULONG* fetched) override {
    if (!out || (!fetched && count != 1)) return E_POINTER;
    ULONG n = 0;
    const auto& items = items_->items;
    while (n < count && position_ < items.size()) {
      out[n] = items[position_++];
      Items<Item>::Unknown(out[n])->AddRef();
      ++n;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    std::size_t left = items_->items.size() - position_;
    position_ += std::min<std::size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(Interface** out) override {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) Enumerator(iid_, items_, position_);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

 private:
  ~Enumerator() = default;

  const IID& iid_;
  std::shared_ptr<Items<Item>> items_;
  std::size_t position_;
  std::atomic<ULONG> refs_{1};
};

}  // namespace

HRESULT ConnectionPoint::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_IConnectionPoint) return E_NOINTERFACE;
  *out = static_cast<IConnectionPoint*>(this);
  AddRef();
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = iid_;
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
  if (!out) return E_POINTER;
  AddRef();
  *out = &container_;
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (!sink || !cookie) return E_POINTER;
  *cookie = 0;
  ComPtr<IUnknown> outgoing;
  if (FAILED(sink->QueryInterface(iid_, outgoing.PutVoid())) || !outgoing) return CONNECT_E_CANNOTCONNECT;
  if (next_cookie_ == 0) return CONNECT_E_ADVISELIMIT;
  entries_.push_back(Entry{next_cookie_, std::move(outgoing)});
  *cookie = next_cookie_++;
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [cookie](const Entry& e) { return e.cookie == cookie && e.sink; });
  if (cookie == 0 || it == entries_.end()) return CONNECT_E_NOCONNECTION;
  // The sink may be in its own call: ForEachSink holds a reference of its own.
  ComPtr<IUnknown> released = std::move(it->sink);
  Compact();
  return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  auto items = std::make_shared<Items<CONNECTDATA>>();
  for (const auto& entry : entries_) {
    if (!entry.sink) continue;
    entry.sink->AddRef();
    items->items.push_back(CONNECTDATA{entry.sink.get(), entry.cookie});
  }
  *out =
      new (std::nothrow) Enumerator<IEnumConnections, CONNECTDATA>(IID_IEnumConnections, std::move(items), 0);
  return *out ? S_OK : E_OUTOFMEMORY;
}

std::size_t ConnectionPoint::ConnectionCount() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                [](const Entry& e) { return static_cast<bool>(e.sink); }));
}

void ConnectionPoint::Compact() {
  if (firing_ > 0) return;
  std::erase_if(entries_, [](const Entry& e) { return !e.sink; });
}

void ConnectionPoint::ForEachSink(const std::function<void(IUnknown* sink)>& call) {
  // The object must outlive the firing even if a sink releases it. The
  // controlling unknown is reached without the object's own virtual
  // functions, which are gone while its destructor fires.
  ComPtr<IUnknown> keep(owner_.ControllingUnknown());
  struct Depth {
    ConnectionPoint& point;
    explicit Depth(ConnectionPoint& p) : point(p) { ++point.firing_; }
    ~Depth() {
      --point.firing_;
      point.Compact();
    }
  } depth(*this);
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    ComPtr<IUnknown> sink = entries_[i].sink;
    if (sink) call(sink.get());
  }
}

HRESULT ConnectionPoint::FireDispatch(DISPID id, VARIANT* args, UINT count) {
  HRESULT last = S_OK;
  ForEachSink([&](IUnknown* sink) {
    DISPPARAMS params{args, nullptr, count, 0};
    VARIANT result;
    VariantInit(&result);
    last = static_cast<IDispatch*>(sink)->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                                 &result, nullptr, nullptr);
    VariantClear(&result);
  });
  return last;
}

HRESULT ConnectionPointContainerImpl::EnumConnectionPoints(IEnumConnectionPoints** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  auto items = std::make_shared<Items<IConnectionPoint*>>();
  for (ConnectionPoint* point : points_) {
    point->AddRef();
    items->items.push_back(point);
  }
  *out = new (std::nothrow)
      Enumerator<IEnumConnectionPoints, IConnectionPoint*>(IID_IEnumConnectionPoints, std::move(items), 0);
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT ConnectionPointContainerImpl::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (ConnectionPoint* point : points_) {
    if (point->iid() != iid) continue;
    point->AddRef();
    *out = point;
    return S_OK;
  }
  return CONNECT_E_NOCONNECTION;
}

}  // namespace platform
