// IDispatch for each dual interface of an object that has several: every
// interface gets its own GetIDsOfNames and Invoke, answered from the table
// that T::DispatchTableOf(static_cast<const Interface*>(nullptr)) gives, so
// a DISPID means the member of the interface it was asked through.
//
// The table's entries call the interface's own virtual members, so an
// automation client reaches exactly what a vtable client reaches.
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "audio/controls/qlaudio/QlAudioTypes.h"
#include "platform/com/dispatch_table.h"

template <typename Interface, typename T>
using CQlXDualDispatch = platform::DispatchImpl<Interface, T, platform::MembersOfInterface>;

namespace qlaudio_dispatch {

// How a member's argument or value travels in a VARIANT.
template <typename V, typename = void>
struct Arg;

template <>
struct Arg<LONG> {
  static constexpr VARTYPE kType = VT_I4;
  static LONG From(const VARIANT& v) { return v.lVal; }
  static void To(VARIANT* v, LONG x) {
    v->vt = VT_I4;
    v->lVal = x;
  }
};
template <typename E>
struct Arg<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr VARTYPE kType = VT_I4;
  static E From(const VARIANT& v) { return static_cast<E>(v.lVal); }
  static void To(VARIANT* v, E x) {
    v->vt = VT_I4;
    v->lVal = static_cast<LONG>(x);
  }
};
template <>
struct Arg<VARIANT_BOOL> {
  static constexpr VARTYPE kType = VT_BOOL;
  static VARIANT_BOOL From(const VARIANT& v) { return v.boolVal; }
  static void To(VARIANT* v, VARIANT_BOOL x) {
    v->vt = VT_BOOL;
    v->boolVal = x;
  }
};
// Strings are lent to the member during the call; a returned one is the
// caller's.
template <>
struct Arg<BSTR> {
  static constexpr VARTYPE kType = VT_BSTR;
  static BSTR From(const VARIANT& v) { return v.bstrVal; }
  static void To(VARIANT* v, BSTR x) {
    v->vt = VT_BSTR;
    v->bstrVal = x;
  }
};
template <>
struct Arg<IDispatch*> {
  static constexpr VARTYPE kType = VT_DISPATCH;
  static IDispatch* From(const VARIANT& v) { return v.pdispVal; }
  static void To(VARIANT* v, IDispatch* x) {
    v->vt = VT_DISPATCH;
    v->pdispVal = x;
  }
};
template <>
struct Arg<VARIANT> {
  static constexpr VARTYPE kType = VT_VARIANT;
  static VARIANT From(const VARIANT& v) { return v; }
};

template <typename T, typename I, typename... A, std::size_t... N>
HRESULT CallMember(T& object, HRESULT (STDMETHODCALLTYPE I::*member)(A...), VARIANT* args,
                   std::index_sequence<N...>) {
  return (static_cast<I&>(object).*member)(Arg<std::decay_t<A>>::From(args[N])...);
}

// A method: its arguments in order, no value.
template <typename T, typename I, typename... A>
platform::DispatchMember<T> Method(const char* name, DISPID id,
                                   HRESULT (STDMETHODCALLTYPE I::*member)(A...)) {
  platform::DispatchMember<T> m{name, id, {Arg<std::decay_t<A>>::kType...}, VT_EMPTY, {}, {}, {}, {}};
  m.method = [member](T& object, VARIANT* args, VARIANT*) {
    return CallMember(object, member, args, std::index_sequence_for<A...>{});
  };
  return m;
}

template <typename... A>
using LastOf = std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>;

template <typename T, typename I, typename... A, std::size_t... N>
HRESULT CallGetter(T& object, HRESULT (STDMETHODCALLTYPE I::*member)(A...), VARIANT* args, VARIANT* value,
                   std::index_sequence<N...>) {
  using V = std::remove_pointer_t<LastOf<A...>>;
  if constexpr (std::is_same_v<V, VARIANT>) {
    return (static_cast<I&>(object).*member)(Arg<std::tuple_element_t<N, std::tuple<A...>>>::From(args[N])...,
                                             value);
  } else {
    V out{};
    HRESULT hr = (static_cast<I&>(object).*member)(
        Arg<std::tuple_element_t<N, std::tuple<A...>>>::From(args[N])..., &out);
    if (SUCCEEDED(hr)) Arg<V>::To(value, out);
    return hr;
  }
}

template <typename T, typename I, typename... A, std::size_t... N>
HRESULT CallSetter(T& object, HRESULT (STDMETHODCALLTYPE I::*member)(A...), VARIANT* args, VARIANT* value,
                   std::index_sequence<N...>) {
  using V = LastOf<A...>;
  return (static_cast<I&>(object).*member)(Arg<std::tuple_element_t<N, std::tuple<A...>>>::From(args[N])...,
                                           Arg<V>::From(*value));
}

template <typename... A, std::size_t... N>
std::vector<VARTYPE> IndexTypes(std::index_sequence<N...>) {
  return {Arg<std::tuple_element_t<N, std::tuple<A...>>>::kType...};
}

// A read-only property: the getter's arguments are the indices, then the
// out value.
template <typename T, typename I, typename... G>
platform::DispatchMember<T> Getter(const char* name, DISPID id, HRESULT (STDMETHODCALLTYPE I::*get)(G...)) {
  using Indices = std::make_index_sequence<sizeof...(G) - 1>;
  using V = std::remove_pointer_t<LastOf<G...>>;
  platform::DispatchMember<T> m{name, id, IndexTypes<G...>(Indices{}), Arg<V>::kType, {}, {}, {}, {}};
  m.get = [get](T& object, VARIANT* args, VARIANT* value) {
    return CallGetter(object, get, args, value, Indices{});
  };
  return m;
}

// A write-only property: the indices, then the value.
template <typename T, typename I, typename... S>
platform::DispatchMember<T> Setter(const char* name, DISPID id, HRESULT (STDMETHODCALLTYPE I::*put)(S...)) {
  using Indices = std::make_index_sequence<sizeof...(S) - 1>;
  platform::DispatchMember<T> m{name, id, IndexTypes<S...>(Indices{}), Arg<LastOf<S...>>::kType, {}, {},
                                {},   {}};
  m.put = [put](T& object, VARIANT* args, VARIANT* value) {
    return CallSetter(object, put, args, value, Indices{});
  };
  return m;
}

// A method whose last argument is its out value, which the caller receives
// as the call's result.
template <typename T, typename I, typename... A>
platform::DispatchMember<T> MethodReturning(const char* name, DISPID id,
                                            HRESULT (STDMETHODCALLTYPE I::*member)(A...)) {
  platform::DispatchMember<T> m = Getter<T>(name, id, member);
  m.method = std::move(m.get);
  m.get = nullptr;
  return m;
}

// A read-write property.
template <typename T, typename I, typename... G, typename... S>
platform::DispatchMember<T> Property(const char* name, DISPID id, HRESULT (STDMETHODCALLTYPE I::*get)(G...),
                                     HRESULT (STDMETHODCALLTYPE I::*put)(S...)) {
  platform::DispatchMember<T> m = Getter<T>(name, id, get);
  m.put = Setter<T>(name, id, put).put;
  return m;
}

}  // namespace qlaudio_dispatch
