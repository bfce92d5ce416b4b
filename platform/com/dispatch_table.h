// IDispatch from a table: an object lists its methods and properties once
// (name, DISPID, argument types, handlers) and GetIDsOfNames and Invoke come
// from that list.
//
// Invoke takes the arguments in Windows' order (rgvarg[cArgs - 1] is the
// first), converts each to its declared type with VariantChangeType (VT_VARIANT
// takes the value as it comes, a VT_BYREF type must be passed exactly so) and
// hands them to the handler in declaration order. Results:
//   DISP_E_UNKNOWNINTERFACE  riid is not IID_NULL
//   DISP_E_MEMBERNOTFOUND    no member with the DISPID, or not of that kind
//   DISP_E_BADPARAMCOUNT     the number of arguments is not the declared one
//   DISP_E_PARAMNOTFOUND     a property put without the DISPID_PROPERTYPUT value
//   DISP_E_NONAMEDARGS       named arguments anywhere else
//   DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW
//                            an argument does not convert; *arg_error is its
//                            index in rgvarg
//   DISP_E_EXCEPTION         the handler threw; EXCEPINFO carries E_FAIL (or
//                            E_OUTOFMEMORY) and the exception's text
//   otherwise what the handler answers.
#pragma once

#include <cstring>
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/com/com_ptr.h"

namespace platform {

template <typename T>
struct DispatchMember {
  // Arguments, converted and in declaration order.
  using Method = std::function<HRESULT(T& object, VARIANT* args, VARIANT* result)>;
  using Getter = std::function<HRESULT(T& object, VARIANT* args, VARIANT* value)>;
  using Setter = std::function<HRESULT(T& object, VARIANT* args, VARIANT* value)>;

  const char* name;
  DISPID id;
  std::vector<VARTYPE> params;  // without a property's value
  VARTYPE value_type;           // a property's value type (for puts)
  Method method;
  Getter get;
  Setter put;
  std::vector<const char*> param_names;  // optional, for GetIDsOfNames
};

namespace dispatch_detail {

bool NameEquals(const OLECHAR* wide, const char* name);
HRESULT Coerce(VARIANT& out, const VARIANT& in, VARTYPE type);
HRESULT ExceptionResult(EXCEPINFO* exception, HRESULT scode, const char* text);

}  // namespace dispatch_detail

// Converted arguments, cleared at the end of the call (references passed in
// by the caller are not owned: clearing a VT_BYREF variant frees nothing).
struct VariantArray {
  explicit VariantArray(std::size_t n) : items(n) {
    for (auto& v : items) VariantInit(&v);
  }
  ~VariantArray() {
    for (auto& v : items) VariantClear(&v);
  }
  VariantArray(const VariantArray&) = delete;
  VariantArray& operator=(const VariantArray&) = delete;
  std::vector<VARIANT> items;
};

template <typename T>
class DispatchTable {
 public:
  explicit DispatchTable(std::vector<DispatchMember<T>> members) : members_(std::move(members)) {}

  const DispatchMember<T>* Find(DISPID id) const {
    for (const auto& m : members_)
      if (m.id == id) return &m;
    return nullptr;
  }

  HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, DISPID* ids) const {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!names || !ids || count == 0) return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    const DispatchMember<T>* member = nullptr;
    for (const auto& m : members_)
      if (names[0] && dispatch_detail::NameEquals(names[0], m.name)) member = &m;
    if (!member) return DISP_E_UNKNOWNNAME;
    ids[0] = member->id;
    HRESULT hr = S_OK;
    for (UINT i = 1; i < count; ++i) {
      for (std::size_t p = 0; p < member->param_names.size(); ++p)
        if (names[i] && dispatch_detail::NameEquals(names[i], member->param_names[p]))
          ids[i] = static_cast<DISPID>(p);
      if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }

  HRESULT Invoke(T& object, DISPID id, REFIID iid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* arg_error) const {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!params || params->cNamedArgs > params->cArgs || (params->cArgs && !params->rgvarg) ||
        (params->cNamedArgs && !params->rgdispidNamedArgs))
      return E_INVALIDARG;
    const DispatchMember<T>* member = Find(id);
    if (!member) return DISP_E_MEMBERNOTFOUND;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    UINT positional = params->cArgs;
    if (put) {
      if (!member->put) return DISP_E_MEMBERNOTFOUND;
      if (params->cNamedArgs == 0) return DISP_E_PARAMNOTFOUND;
      if (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
        return DISP_E_NONAMEDARGS;
      positional -= 1;
    } else {
      if (params->cNamedArgs) return DISP_E_NONAMEDARGS;
      bool as_method = (flags & DISPATCH_METHOD) && member->method;
      bool as_get = (flags & DISPATCH_PROPERTYGET) && member->get;
      if (!as_method && !as_get) return DISP_E_MEMBERNOTFOUND;
    }
    if (positional != member->params.size()) return DISP_E_BADPARAMCOUNT;

    VariantArray args(positional);
    for (UINT i = 0; i < positional; ++i) {
      UINT at = params->cArgs - 1 - i;
      HRESULT hr = dispatch_detail::Coerce(args.items[i], params->rgvarg[at], member->params[i]);
      if (FAILED(hr)) {
        if (arg_error) *arg_error = at;
        return hr;
      }
    }
    Variant value;
    if (put) {
      HRESULT hr = dispatch_detail::Coerce(*value.get(), params->rgvarg[0], member->value_type);
      if (FAILED(hr)) {
        if (arg_error) *arg_error = 0;
        return hr;
      }
    }
    VARIANT* raw_args = positional ? args.items.data() : nullptr;
    try {
      if (put) return member->put(object, raw_args, value.get());
      Variant out;
      bool as_method = (flags & DISPATCH_METHOD) && member->method;
      HRESULT hr =
          as_method ? member->method(object, raw_args, out.get()) : member->get(object, raw_args, out.get());
      if (result && SUCCEEDED(hr)) {
        VariantClear(result);
        *result = *out.get();
        VariantInit(out.get());
      }
      return hr;
    } catch (const std::bad_alloc&) {
      return dispatch_detail::ExceptionResult(exception, E_OUTOFMEMORY, "out of memory");
    } catch (const std::exception& e) {
      return dispatch_detail::ExceptionResult(exception, E_FAIL, e.what());
    } catch (...) {
      return dispatch_detail::ExceptionResult(exception, E_FAIL, "unknown exception");
    }
  }

 private:
  std::vector<DispatchMember<T>> members_;
};

// Where DispatchImpl finds an object's table: the one that T::DispatchMembers()
// answers, whatever interface it is asked through.
struct MembersOfObject {
  template <typename Interface, typename T>
  static const DispatchTable<T>& TableOf() {
    return T::DispatchMembers();
  }
};

// Where DispatchImpl finds an object's table when it has several dual
// interfaces: T::DispatchTableOf(static_cast<const Interface*>(nullptr)), so
// that a DISPID means the member of the interface it was asked through.
struct MembersOfInterface {
  template <typename Interface, typename T>
  static const DispatchTable<T>& TableOf() {
    return T::DispatchTableOf(static_cast<const Interface*>(nullptr));
  }
};

// IDispatch for `Interface` (IDispatch or an interface derived from it) of
// the object T, from the table that `Lookup` finds. Type information is not
// offered: GetTypeInfoCount answers 0.
template <typename Interface, typename T, typename Lookup = MembersOfObject>
class DispatchImpl : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    return Table().GetIDsOfNames(iid, names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* arg_error) override {
    return Table().Invoke(static_cast<T&>(*this), id, iid, flags, params, result, exception, arg_error);
  }

 protected:
  ~DispatchImpl() = default;

 private:
  static const DispatchTable<T>& Table() { return Lookup::template TableOf<Interface, T>(); }
};

}  // namespace platform
