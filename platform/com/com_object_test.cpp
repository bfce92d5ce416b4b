/*
 * Exercises COM objects end to end through one sample object, Counter, which has dispatch members,
 * an event connection point and error info support. Tests create it in the shared g_module, call
 * it through its interfaces and compare results, reference counts and the log that the sinks
 * write. Sinks append to the fixture's log in the order they are called, so the log shows both who
 * was called and when. Every test has to give back its references before it ends, because the
 * fixture then expects the module to count no objects.
 */
#include "platform/com/com_object.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/com/connection_point.h"
#include "platform/com/dispatch_table.h"

namespace {

using platform::BStr;
using platform::ComPtr;
using platform::Variant;

// Identifies the event interface. The connection point is built with it and Sink answers to it, so
// both sides have to use this same constant.
constexpr IID DIID_CounterEvents{
    0x5A1D0C11, 0x2B3C, 0x4D5E, {0x8F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}};
constexpr DISPID kEventTick = 1;

// The object under test. It leaves AddRef, Release and QueryInterface open, so it can only be
// created as ComObject<Counter>, which CreateComObject does.
class Counter : public platform::DispatchImpl<IDispatch, Counter>,
                public platform::ConnectionPointContainerImpl,
                public ISupportErrorInfo,
                public platform::ComObjectRoot {
 public:
  // The body runs after the members are initialised, so events_ is already constructed when it is
  // registered. Without this call the container could not find or enumerate it.
  Counter() { AddConnectionPoint(events_); }

  // One table serves all Counters: it is built on the first call and its handlers capture nothing,
  // taking the object as their first parameter instead.
  static const platform::DispatchTable<Counter>& DispatchMembers() {
    using M = platform::DispatchMember<Counter>;
    static const platform::DispatchTable<Counter> table({
        M{"Add",
          1,
          {VT_I4, VT_I4},
          VT_EMPTY,
          [](Counter&, VARIANT* a, VARIANT* r) {
            r->vt = VT_I4;
            // Here a[0] is the first argument as written, although callers pass arguments last
            // first. Add("10", 3) gives 10 - 3 = 7; reversed arguments would give -7.
            r->lVal = a[0].lVal - a[1].lVal;  // order-sensitive on purpose
            return S_OK;
          }},
        M{"Value",
          2,
          {},
          VT_I4,
          nullptr,
          [](Counter& c, VARIANT*, VARIANT* v) {
            v->vt = VT_I4;
            v->lVal = c.value_;
            return S_OK;
          },
          [](Counter& c, VARIANT*, VARIANT* v) {
            // The value is read as a LONG without a check of its type; a text that is no number is
            // expected to be refused before this handler runs.
            c.value_ = v->lVal;
            return S_OK;
          }},
        M{"Label",
          3,
          {VT_BOOL},
          VT_BSTR,
          nullptr,
          [](Counter& c, VARIANT* a, VARIANT* v) {
            v->vt = VT_BSTR;
            // The new string belongs to the result, and the caller's Variant frees it when
            // cleared. Any nonzero boolVal selects the label, so VARIANT_TRUE, which is -1, works.
            v->bstrVal = platform::BstrFromUtf8(a[0].boolVal ? c.label_ : "off");
            return S_OK;
          },
          [](Counter& c, VARIANT*, VARIANT* v) {
            c.label_ = platform::Utf8FromBstr(v->bstrVal);
            return S_OK;
          }},
        M{"Explode",
          4,
          {},
          VT_EMPTY,
          [](Counter&, VARIANT*, VARIANT*) -> HRESULT { throw std::runtime_error("device gone"); }},
        M{"Fetch",
          5,
          {VT_I4 | VT_BYREF},
          VT_EMPTY,
          [](Counter&, VARIANT* a, VARIANT*) {
            *a[0].plVal = 99;
            // The answer has gone out through the caller's pointer, so the result VARIANT stays
            // unset.
            return S_OK;
          },
          nullptr,
          nullptr,
          {"result"}},
    });
    return table;
  }

  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override {
    return iid == IID_IDispatch ? S_OK : S_FALSE;
  }

  platform::ConnectionPoint& events() { return events_; }
  // Sends one event with `n` as its only argument. A VT_I4 owns no memory, so the VARIANT needs no
  // clearing afterwards.
  HRESULT Fire(LONG n) {
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = n;
    return events_.FireDispatch(kEventTick, &arg, 1);
  }

 protected:
  // Each cast matters: the interfaces are separate bases at different addresses, and the void
  // pointer must point at exactly the one asked for. IID_IUnknown does not get this far, as
  // Inner::QueryInterface answers it first.
  void* GetInterface(REFIID iid) override {
    if (iid == IID_IDispatch) return static_cast<IDispatch*>(this);
    if (iid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
    if (iid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
    return nullptr;
  }

 private:
  LONG value_ = 0;
  std::string label_ = "on";
  // Refers back to the object that contains it, so it must not be used once the Counter is
  // destroyed.
  platform::ConnectionPoint events_{*this, *this, DIID_CounterEvents};
};

// Shared by all tests, and a global because objects keep a pointer to it until their destructor
// has lowered its count.
platform::ComModule g_module;

// Returns the sole reference. Inside CreateComObject the count goes to 1 for the creation, 2 for
// the interface handed out and back to 1.
ComPtr<IDispatch> NewCounter() {
  ComPtr<IDispatch> out;
  EXPECT_EQ(platform::CreateComObject<Counter>(g_module, nullptr, IID_IDispatch, out.PutVoid()), S_OK);
  return out;
}

// Reaches the members that no interface offers. The cast is unchecked, so the pointer must come
// from a Counter or a class derived from it; no reference is added, so `p` must stay alive
// meanwhile.
Counter& Impl(const ComPtr<IDispatch>& p) {
  return static_cast<Counter&>(*p.get());
}

// A sink of the event interface that runs a test's action on each call.
class Sink final : public IDispatch {
 public:
  using Action = std::function<void(Sink& self, LONG n)>;
  // The sink starts with one reference, owned by whoever called new. The log is held by reference
  // and has to outlive the sink.
  Sink(std::vector<std::string>& log, std::string name, Action action = nullptr)
      : log_(log), name_(std::move(name)), action_(std::move(action)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    // Answering DIID_CounterEvents is what lets the sink connect; an object that only knows
    // IDispatch is turned away by Advise.
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != DIID_CounterEvents) return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    EXPECT_EQ(id, kEventTick);
    LONG n = p->rgvarg[0].lVal;
    // Logged before the action runs, so an event fired from inside the action appears after the
    // one that caused it.
    log_.push_back(name_ + std::to_string(n));
    if (action_) action_(*this, n);
    // name_ is read after the action, which may have unadvised this very sink. Whoever fires the
    // event therefore has to hold a reference across the call. The name "failing" selects the
    // error result.
    return name_ == "failing" ? E_FAIL : S_OK;
  }

  // Filled in by Advise through Connect, so that an action can unadvise its own sink or another
  // one.
  DWORD cookie = 0;

 private:
  // Private so that a sink can only end through Release, never as a local variable or by an
  // outside delete.
  ~Sink() = default;
  std::vector<std::string>& log_;
  std::string name_;
  Action action_;
  ULONG refs_ = 1;
};

class ComObjectTest : public ::testing::Test {
 protected:
  // Runs after the test body's local holders are gone, so a Counter still counted here means that
  // a reference was leaked.
  void TearDown() override { EXPECT_EQ(g_module.ObjectCount(), 0); }

  // Advises a new sink; the connection point holds the only reference after.
  Sink* Connect(platform::ConnectionPoint& point, const std::string& name, Sink::Action action = nullptr) {
    Sink* sink = new Sink(log_, name, std::move(action));
    EXPECT_EQ(point.Advise(sink, &sink->cookie), S_OK);
    // Gives up the creator's reference. The returned pointer is only borrowed from here on and is
    // valid for as long as the sink stays connected.
    sink->Release();
    return sink;
  }

  std::vector<std::string> log_;
};

TEST_F(ComObjectTest, ReferenceCountingAndIdentity) {
  {
    ComPtr<IDispatch> counter = NewCounter();
    EXPECT_EQ(g_module.ObjectCount(), 1);
    EXPECT_EQ(g_module.CanUnloadNow(), S_FALSE);
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(counter.As(IID_IConnectionPointContainer, container), S_OK);
    ComPtr<IUnknown> a, b;
    ASSERT_EQ(counter.As(IID_IUnknown, a), S_OK);
    ASSERT_EQ(container.As(IID_IUnknown, b), S_OK);
    // COM identity: whichever interface is asked, IID_IUnknown has to give the same pointer. Both
    // requests end at the one inner unknown.
    EXPECT_EQ(a.get(), b.get());
    ComPtr<IUnknown> none;
    EXPECT_EQ(counter.As(IID_IClassFactory, none), E_NOINTERFACE);
    EXPECT_EQ(counter->QueryInterface(IID_IDispatch, nullptr), E_POINTER);
    EXPECT_EQ(counter->AddRef(), 5u);  // counter, container, a, b and this one
    EXPECT_EQ(counter->Release(), 4u);
  }
  // The holders went out of scope with the block above, which destroyed the object and brought the
  // module's count back to zero.
  EXPECT_EQ(g_module.CanUnloadNow(), S_OK);
}

// The outer object of an aggregate: holds the inner unknown, forwards
// what it does not know.
class Outer final : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown) {
      *out = this;
      AddRef();
      return S_OK;
    }
    // A found interface is counted on this outer object, not on the inner one, because the inner
    // unknown adds the reference to its controlling unknown.
    return inner->QueryInterface(iid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  // Deletes nothing at zero: the tests keep Outer on the stack and only look at the count.
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  // Owns the aggregated object; letting go of it destroys the aggregate.
  ComPtr<IUnknown> inner;
  ULONG refs = 1;
};

TEST_F(ComObjectTest, AggregationFollowsTheRules) {
  Outer outer;
  ComPtr<IDispatch> wrong;
  // Refused before anything is constructed: an interface other than the inner unknown would leave
  // the outer object without control of the aggregate's lifetime.
  EXPECT_EQ(platform::CreateComObject<Counter>(g_module, &outer, IID_IDispatch, wrong.PutVoid()),
            CLASS_E_NOAGGREGATION);
  ASSERT_EQ(platform::CreateComObject<Counter>(g_module, &outer, IID_IUnknown, outer.inner.PutVoid()), S_OK);
  EXPECT_EQ(outer.refs, 1u);  // creating the aggregate does not count on the outer object

  IDispatch* dispatch = nullptr;
  ASSERT_EQ(outer.QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  EXPECT_EQ(outer.refs, 2u);  // the interface's reference is the outer object's
  dispatch->AddRef();
  EXPECT_EQ(outer.refs, 3u);
  IUnknown* identity = nullptr;
  // The call travels from the Counter's interface to Outer, which answers itself and counts 4. The
  // three releases below bring that back to 1.
  ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, &outer);  // the controlling unknown
  identity->Release();
  dispatch->Release();
  dispatch->Release();
  EXPECT_EQ(outer.refs, 1u);

  // The inner unknown answers itself for IID_IUnknown.
  IUnknown* inner = nullptr;
  ASSERT_EQ(outer.inner->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&inner)), S_OK);
  EXPECT_EQ(inner, outer.inner.get());
  inner->Release();
  EXPECT_EQ(g_module.ObjectCount(), 1);
  // Drops the last reference on the aggregate's own count, which deletes it even though the outer
  // object lives on.
  outer.inner.Reset();
  EXPECT_EQ(g_module.ObjectCount(), 0);
}

TEST_F(ComObjectTest, ClassFactoryAggregationAndServerLocks) {
  auto create = [](IUnknown* outer, REFIID iid, void** out) {
    return platform::CreateComObject<Counter>(g_module, outer, iid, out);
  };
  // Create already returns one reference, so Attach takes it over. The ComPtr constructor would
  // add a second one that nobody releases.
  auto factory = ComPtr<IClassFactory>::Attach(platform::ClassFactory::Create(g_module, create, true));
  auto solitary = ComPtr<IClassFactory>::Attach(platform::ClassFactory::Create(g_module, create, false));
  Outer outer;
  ComPtr<IUnknown> made;
  // The next two calls fail for different reasons: here the factory allows aggregation but the
  // interface is wrong, then the interface is right but the factory does not allow it.
  EXPECT_EQ(factory->CreateInstance(&outer, IID_IDispatch, made.PutVoid()), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(solitary->CreateInstance(&outer, IID_IUnknown, made.PutVoid()), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->CreateInstance(&outer, IID_IUnknown, made.PutVoid()), S_OK);
  made.Reset();
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, nullptr), E_POINTER);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, made.PutVoid()), S_OK);
  made.Reset();
  // Both factories are still alive here. A ClassFactory does not count itself in the module; only
  // created objects and LockServer locks do.
  EXPECT_EQ(g_module.CanUnloadNow(), S_OK);
  factory->LockServer(TRUE);
  EXPECT_EQ(g_module.CanUnloadNow(), S_FALSE);
  factory->LockServer(FALSE);
  factory->LockServer(FALSE);  // one unlock too many is ignored
  EXPECT_EQ(g_module.LockCount(), 0);
}

TEST_F(ComObjectTest, SinksMayUnadviseThemselvesAndOthersDuringFiring) {
  ComPtr<IDispatch> counter = NewCounter();
  auto& point = Impl(counter).events();
  // Declared ahead of the lambda, which captures it by reference and so sees the value assigned
  // further down, before the first event is fired.
  Sink* second = nullptr;
  Sink* first = Connect(point, "first", [&](Sink& self, LONG n) {
    if (n != 1) return;
    EXPECT_EQ(point.Unadvise(self.cookie), S_OK);     // itself
    EXPECT_EQ(point.Unadvise(second->cookie), S_OK);  // a later sink, not yet called
    Connect(point, "added");                          // first called on the next event
  });
  second = Connect(point, "second");
  Connect(point, "third");
  // Has to be checked before firing, since the first event disconnects this sink and the pointer
  // is not to be used after that.
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Impl(counter).Fire(1), S_OK);
  // The second sink was removed before its turn and is skipped, while the one added during the
  // event is not called yet. Of the four sinks, "third" and "added" remain for the next event.
  EXPECT_EQ(log_, (std::vector<std::string>{"first1", "third1"}));
  log_.clear();
  Impl(counter).Fire(2);
  EXPECT_EQ(log_, (std::vector<std::string>{"third2", "added2"}));
  EXPECT_EQ(point.ConnectionCount(), 2u);
}

TEST_F(ComObjectTest, FailingSinkDoesNotStopTheOthersAndNestedFiringIsSafe) {
  ComPtr<IDispatch> counter = NewCounter();
  auto& point = Impl(counter).events();
  Connect(point, "failing");
  Connect(point, "nested", [&](Sink&, LONG n) {
    // The condition ends the recursion: event 1 fires event 2, which fires nothing more.
    if (n == 1) Impl(counter).Fire(2);
  });
  EXPECT_EQ(Impl(counter).Fire(1), S_OK);  // the last sink's result
  // The inner event reaches both sinks before the outer call returns, so event 2 is logged in full
  // after "nested1". The E_FAIL from "failing" neither stops the round nor becomes its result,
  // because "nested" answers S_OK last.
  EXPECT_EQ(log_, (std::vector<std::string>{"failing1", "nested1", "failing2", "nested2"}));
}

TEST_F(ComObjectTest, AdviseUnadviseAndEnumeration) {
  ComPtr<IDispatch> counter = NewCounter();
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(counter.As(IID_IConnectionPointContainer, container), S_OK);
  ComPtr<IConnectionPoint> point;
  // The object has no connection point for this interface; only DIID_CounterEvents was registered.
  EXPECT_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, point.Put()), CONNECT_E_NOCONNECTION);
  ASSERT_EQ(container->FindConnectionPoint(DIID_CounterEvents, point.Put()), S_OK);
  IID iid{};
  EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, DIID_CounterEvents);
  ComPtr<IConnectionPointContainer> back;
  EXPECT_EQ(point->GetConnectionPointContainer(back.Put()), S_OK);
  EXPECT_EQ(back.get(), container.get());

  DWORD cookie = 77;
  EXPECT_EQ(point->Advise(nullptr, &cookie), E_POINTER);
  Sink* sink = new Sink(log_, "s");
  ASSERT_EQ(point->Advise(sink, &cookie), S_OK);
  EXPECT_NE(cookie, 0u);
  sink->Release();

  ComPtr<IEnumConnections> connections;
  ASSERT_EQ(point->EnumConnections(connections.Put()), S_OK);
  CONNECTDATA data[2]{};
  ULONG fetched = 0;
  // Asking for two when one is left gives S_FALSE, yet the one found is delivered and counted in
  // `fetched`.
  EXPECT_EQ(connections->Next(2, data, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  EXPECT_EQ(data[0].dwCookie, cookie);
  // The enumerator hands out a counted pointer that the caller has to release. TearDown would not
  // notice a leak here, because sinks are not counted in the module.
  data[0].pUnk->Release();
  // The fetched count may be left out only when a single item is asked for, as in the Next(1, ...)
  // calls below.
  EXPECT_EQ(connections->Next(2, data, nullptr), E_POINTER);

  EXPECT_EQ(point->Unadvise(cookie + 100), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point->Unadvise(cookie), S_OK);
  // A cookie is good for one Unadvise; the second attempt finds no connection.
  EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);

  ComPtr<IEnumConnectionPoints> points;
  ASSERT_EQ(container->EnumConnectionPoints(points.Put()), S_OK);
  IConnectionPoint* found = nullptr;
  EXPECT_EQ(points->Next(1, &found, nullptr), S_OK);
  EXPECT_EQ(found, point.get());
  found->Release();
  EXPECT_EQ(points->Next(1, &found, nullptr), S_FALSE);
}

// Fires from its destructor, as a control that deinitialises itself there.
class FiringToTheEnd : public Counter {
 public:
  // Runs before Counter's members are destroyed, so events_ and its sinks still work. The
  // ComObject layer is already gone, however, so a reference taken now has to go through
  // ControllingUnknown() and not through the object's own interfaces.
  ~FiringToTheEnd() override { Fire(9); }
};

TEST_F(ComObjectTest, FiringFromTheDestructorDoesNotDestroyTwice) {
  ComPtr<IDispatch> object;
  ASSERT_EQ(platform::CreateComObject<FiringToTheEnd>(g_module, nullptr, IID_IDispatch, object.PutVoid()),
            S_OK);
  Connect(Impl(object).events(), "last");
  // Releases the only reference, so the destructor fires while the count stands at kDestroying. A
  // single "last9" in the log shows that it ran once.
  object.Reset();
  EXPECT_EQ(log_, (std::vector<std::string>{"last9"}));
}

TEST_F(ComObjectTest, SinkWithoutTheInterfaceCannotConnect) {
  ComPtr<IDispatch> counter = NewCounter();
  ComPtr<IDispatch> other = NewCounter();  // a dispatch object, but not a sink of the events
  // Starts nonzero so that the check below proves that a failed Advise clears the cookie.
  DWORD cookie = 5;
  EXPECT_EQ(Impl(counter).events().Advise(other.get(), &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
}

// Arguments in dispatch order: the last argument first.
struct Call {
  std::vector<VARIANT> args;
  std::vector<DISPID> named;
  // The result points into the two vectors, so it is valid only while this Call lives and its
  // vectors are not resized.
  DISPPARAMS params() {
    return {args.data(), named.data(), static_cast<UINT>(args.size()), static_cast<UINT>(named.size())};
  }
};

VARIANT I4(LONG v) {
  VARIANT out;
  VariantInit(&out);
  out.vt = VT_I4;
  out.lVal = v;
  return out;
}

TEST_F(ComObjectTest, InvokeConvertsArgumentsInWindowsOrder) {
  ComPtr<IDispatch> counter = NewCounter();
  BStr ten(u"10");
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  // The VARIANT only borrows the string: `ten` frees it, and a plain VARIANT has no destructor
  // that would free it again.
  text.bstrVal = ten.get();
  Call call{{I4(3), text}, {}};  // Add("10", 3)
  DISPPARAMS params = call.params();
  Variant result;
  ASSERT_EQ(counter->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, result.get(), nullptr, nullptr), S_OK);
  EXPECT_EQ(result->vt, VT_I4);
  EXPECT_EQ(result->lVal, 7);

  // A property put passes the new value as an argument named DISPID_PROPERTYPUT; the refusal test
  // below shows what happens without that name.
  DISPID put_id = DISPID_PROPERTYPUT;
  Call put{{I4(41)}, {put_id}};
  params = put.params();
  ASSERT_EQ(counter->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr), S_OK);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // Callers may set both flags when they cannot tell a method from a property. Value has no method
  // handler, so its getter answers.
  ASSERT_EQ(counter->Invoke(2, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, result.get(),
                            nullptr, nullptr),
            S_OK);
  EXPECT_EQ(result->lVal, 41);

  LONG slot = 0;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = &slot;
  Call fetch{{ref}, {}};
  params = fetch.params();
  ASSERT_EQ(counter->Invoke(5, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(slot, 99);
}

TEST_F(ComObjectTest, InvokeRefusesWrongCallsWithDispatchErrors) {
  ComPtr<IDispatch> counter = NewCounter();
  BStr word(u"many");
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = word.get();
  VARIANT big;
  VariantInit(&big);
  big.vt = VT_R8;
  // Well beyond 2147483647, the largest LONG, so the conversion to VT_I4 has to overflow.
  big.dblVal = 1e10;
  DISPID put_id = DISPID_PROPERTYPUT;
  DISPID other_id = 7;
  struct Case {
    const char* what;
    DISPID id;
    WORD flags;
    Call call;
    HRESULT hr;
    UINT arg_error;
  };
  // The last column is the position in the reversed argument array, so a bad first argument of two
  // is reported as 1 and a bad second one as 0. The value 1000 means that Invoke is expected to
  // leave the index untouched. The put of a method passes three values, the right number for two
  // arguments and a new value, so only the lacking setter can be the cause.
  Case cases[] = {
      {"too few arguments", 1, DISPATCH_METHOD, {{I4(1)}, {}}, DISP_E_BADPARAMCOUNT, 1000},
      {"too many arguments", 1, DISPATCH_METHOD, {{I4(1), I4(2), I4(3)}, {}}, DISP_E_BADPARAMCOUNT, 1000},
      {"text for a number, first argument", 1, DISPATCH_METHOD, {{I4(1), text}, {}}, DISP_E_TYPEMISMATCH, 1},
      {"overflow, second argument", 1, DISPATCH_METHOD, {{big, I4(1)}, {}}, DISP_E_OVERFLOW, 0},
      {"unknown member", 99, DISPATCH_METHOD, {{}, {}}, DISP_E_MEMBERNOTFOUND, 1000},
      {"property called as method", 2, DISPATCH_METHOD, {{}, {}}, DISP_E_MEMBERNOTFOUND, 1000},
      {"put of a method",
       1,
       DISPATCH_PROPERTYPUT,
       {{I4(1), I4(2), I4(3)}, {put_id}},
       DISP_E_MEMBERNOTFOUND,
       1000},
      {"put without the value name", 2, DISPATCH_PROPERTYPUT, {{I4(1)}, {}}, DISP_E_PARAMNOTFOUND, 1000},
      {"put with another name", 2, DISPATCH_PROPERTYPUT, {{I4(1)}, {other_id}}, DISP_E_NONAMEDARGS, 1000},
      {"put of a bad value", 2, DISPATCH_PROPERTYPUT, {{text}, {put_id}}, DISP_E_TYPEMISMATCH, 0},
      {"named argument to a method",
       1,
       DISPATCH_METHOD,
       {{I4(1), I4(2)}, {other_id}},
       DISP_E_NONAMEDARGS,
       1000},
      {"by-reference argument passed by value", 5, DISPATCH_METHOD, {{I4(1)}, {}}, DISP_E_TYPEMISMATCH, 0},
  };
  for (auto& c : cases) {
    DISPPARAMS params = c.call.params();
    // Set again for each case, so that an index written by an earlier case cannot pass for this
    // one's.
    UINT arg_error = 1000;
    Variant result;
    EXPECT_EQ(counter->Invoke(c.id, IID_NULL, 0, c.flags, &params, result.get(), nullptr, &arg_error), c.hr)
        << c.what;
    EXPECT_EQ(arg_error, c.arg_error) << c.what;
  }
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // Invoke's interface parameter is reserved and must be IID_NULL, even when the member and flags
  // are right.
  EXPECT_EQ(counter->Invoke(2, IID_IDispatch, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  EXPECT_EQ(counter->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, nullptr, nullptr, nullptr),
            E_INVALIDARG);
}

TEST_F(ComObjectTest, ThrowingHandlerBecomesDispatchException) {
  ComPtr<IDispatch> counter = NewCounter();
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXCEPINFO info{};
  EXPECT_EQ(counter->Invoke(4, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, &info, nullptr),
            DISP_E_EXCEPTION);
  // The C++ exception does not cross the interface: its message arrives as the description, with
  // E_FAIL as the code.
  EXPECT_EQ(info.scode, E_FAIL);
  EXPECT_EQ(platform::Utf8FromBstr(info.bstrDescription), "device gone");
  // The description belongs to the caller, and EXCEPINFO does not free it by itself.
  SysFreeString(info.bstrDescription);
}

TEST_F(ComObjectTest, PropertyWithArgumentAndNamesIgnoringCase) {
  ComPtr<IDispatch> counter = NewCounter();
  // An array rather than a literal, because LPOLESTR points to characters that are not const.
  OLECHAR name[] = u"lAbEl";
  LPOLESTR names[] = {name};
  DISPID id = 0;
  ASSERT_EQ(counter->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  EXPECT_EQ(id, 3);
  OLECHAR fetch[] = u"Fetch";
  OLECHAR result_name[] = u"RESULT";
  OLECHAR bogus[] = u"bogus";
  LPOLESTR with_param[] = {fetch, result_name, bogus};
  DISPID ids[3];
  // The first name is the member and the others are its parameters, numbered from 0. One unknown
  // name fails the call, but the ids that were found are still filled in: 5 for Fetch and 0 for
  // its parameter.
  EXPECT_EQ(counter->GetIDsOfNames(IID_NULL, with_param, 3, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 5);
  EXPECT_EQ(ids[1], 0);
  EXPECT_EQ(ids[2], DISPID_UNKNOWN);
  LPOLESTR unknown[] = {bogus};
  EXPECT_EQ(counter->GetIDsOfNames(IID_NULL, unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, DISPID_UNKNOWN);

  VARIANT flag;
  VariantInit(&flag);
  flag.vt = VT_I4;
  flag.lVal = 1;  // converted to VARIANT_TRUE
  Call get{{flag}, {}};
  DISPPARAMS params = get.params();
  Variant result;
  ASSERT_EQ(counter->Invoke(3, IID_NULL, 0, DISPATCH_PROPERTYGET, &params, result.get(), nullptr, nullptr),
            S_OK);
  // The converted flag selects the label, still at its initial "on"; a false flag would have given
  // "off".
  EXPECT_EQ(platform::Utf8FromBstr(result->bstrVal), "on");
  UINT count = 5;
  EXPECT_EQ(counter->GetTypeInfoCount(&count), S_OK);
  // Zero tells callers that no type information is available; the 5 set before shows that the call
  // wrote it.
  EXPECT_EQ(count, 0u);
  ComPtr<ISupportErrorInfo> errors;
  ASSERT_EQ(counter.As(IID_ISupportErrorInfo, errors), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IDispatch), S_OK);
}

}  // namespace
