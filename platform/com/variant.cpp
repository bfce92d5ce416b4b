/*
 * Initialises, clears, copies and converts VARIANT values. A conversion first resolves a
 * by-reference source with Dereference, which gives a borrowed view. A request for the same type
 * then goes to CopyValue, while other scalar conversions pass through Load into the neutral Value
 * and through Store into the target type. The copying and converting functions build their result
 * in a local variant, clear the destination and only then assign, so a failed copy or conversion
 * leaves the destination as it was. By-reference variants own nothing: clearing one frees nothing,
 * and copying one copies the pointer.
 */
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/com/com_interfaces.h"

namespace {

// Accepts a base type plus the array and by-reference flags; another flag bit makes the type
// unknown. VT_ARRAY | VT_I4 passes, whereas VT_BYREF alone fails because its base is VT_EMPTY.
bool IsKnownType(VARTYPE vt) {
  VARTYPE base = vt & VT_TYPEMASK;
  if (vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF)) return false;
  if (base == 15 || (base > VT_HRESULT && base != 36)) return false;
  if ((vt & (VT_ARRAY | VT_BYREF)) && base == VT_EMPTY) return false;
  return true;
}

// Copies the variant's value, by reference or not, into `dest`, whose old
// content the caller has cleared; strings, arrays and interfaces are owned
// afresh.
HRESULT CopyValue(VARIANT* dest, const VARIANT& src) {
  // The bitwise copy is enough for plain numbers and by-reference pointers; the branches below
  // replace or count what must be owned. `dest` is written only on success, so callers may pass an
  // uninitialised variant and need not clear it after a failure.
  VARIANT out = src;
  if (!(src.vt & VT_BYREF)) {
    if (src.vt & VT_ARRAY) {
      HRESULT hr = SafeArrayCopy(src.parray, &out.parray);
      if (FAILED(hr)) return hr;
    } else if (src.vt == VT_BSTR && src.bstrVal) {
      // Copying by stored length keeps zeros embedded in the string. A null string skips this
      // branch and stays null.
      out.bstrVal = SysAllocStringLen(src.bstrVal, SysStringLen(src.bstrVal));
      if (!out.bstrVal) return E_OUTOFMEMORY;
    } else if ((src.vt == VT_UNKNOWN || src.vt == VT_DISPATCH) && src.punkVal) {
      src.punkVal->AddRef();
    }
  }
  *dest = out;
  return S_OK;
}

// The value a by-reference variant points at, as a plain variant that does
// not own it (CopyValue takes ownership afresh).
HRESULT Dereference(const VARIANT& src, VARIANT& plain) {
  VariantInit(&plain);
  if (!(src.vt & VT_BYREF)) {
    plain = src;
    return S_OK;
  }
  if (!src.byref) return E_INVALIDARG;
  VARTYPE vt = src.vt & ~VT_BYREF;
  if (vt == VT_VARIANT) {
    // Only one level of indirection is followed: a reference to a variant that is itself by
    // reference is refused.
    if (src.pvarVal->vt & VT_BYREF) return E_INVALIDARG;
    plain = *src.pvarVal;
    return S_OK;
  }
  plain.vt = vt;
  // Must come before the switch, whose cases compare the bare type and would not match one with
  // VT_ARRAY set.
  if (vt & VT_ARRAY) {
    plain.parray = *src.pparray;
    return S_OK;
  }
  switch (vt) {
    case VT_I1:
    case VT_UI1:
      plain.bVal = *src.pbVal;
      break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      plain.iVal = *src.piVal;
      break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
    case VT_HRESULT:
    case VT_R4:
      // The cases are grouped by size and copy raw bits through one union member, so a float
      // passes through lVal unchanged rather than being converted to an integer.
      plain.lVal = *src.plVal;
      break;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_DATE:
    case VT_CY:
      plain.llVal = *src.pllVal;
      break;
    case VT_BSTR:
      plain.bstrVal = *src.pbstrVal;
      break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
      plain.punkVal = *src.ppunkVal;
      break;
    default:
      return DISP_E_BADVARTYPE;
  }
  return S_OK;
}

// A source value on its way to another type.
struct Value {
  // `kind` tells which of the fields below is meaningful. kOther marks a value that Store refuses
  // for every target.
  enum class Kind { kEmpty, kNull, kInteger, kReal, kBool, kString, kUnknown, kDispatch, kError, kOther };
  Kind kind = Kind::kOther;
  long long integer = 0;
  double real = 0;
  bool boolean = false;
  std::u16string text;
  // Borrowed from the loaded variant without AddRef, so it must not be used after that variant is
  // cleared.
  IUnknown* object = nullptr;
  SCODE scode = 0;
};

Value Load(const VARIANT& v) {
  Value value;
  using K = Value::Kind;
  switch (v.vt) {
    case VT_EMPTY:
      value.kind = K::kEmpty;
      break;
    case VT_NULL:
      value.kind = K::kNull;
      break;
    case VT_I1:
      value = {K::kInteger, v.cVal};
      break;
    case VT_UI1:
      value = {K::kInteger, v.bVal};
      break;
    case VT_I2:
      value = {K::kInteger, v.iVal};
      break;
    case VT_UI2:
      value = {K::kInteger, v.uiVal};
      break;
    case VT_I4:
    case VT_INT:
      value = {K::kInteger, v.lVal};
      break;
    case VT_UI4:
    case VT_UINT:
      value = {K::kInteger, static_cast<long long>(v.ulVal)};
      break;
    case VT_I8:
      value = {K::kInteger, v.llVal};
      break;
    case VT_R4:
      value.kind = K::kReal;
      value.real = v.fltVal;
      break;
    case VT_R8:
      value.kind = K::kReal;
      value.real = v.dblVal;
      break;
    case VT_BOOL:
      value.kind = K::kBool;
      value.boolean = v.boolVal != VARIANT_FALSE;
      break;
    case VT_BSTR:
      value.kind = K::kString;
      // A null string loads as empty text, which is still kString: it converts to an empty string
      // but not to a number, unlike VT_EMPTY, which counts as 0.
      if (v.bstrVal) value.text.assign(v.bstrVal, SysStringLen(v.bstrVal));
      break;
    case VT_UNKNOWN:
      value.kind = K::kUnknown;
      value.object = v.punkVal;
      break;
    case VT_DISPATCH:
      value.kind = K::kDispatch;
      value.object = v.pdispVal;
      break;
    case VT_ERROR:
      value.kind = K::kError;
      value.scode = v.scode;
      break;
    default:
      break;
  }
  return value;
}

// Folds only the ASCII capitals of `a`, so `b` must be given in lower case.
bool EqualsIgnoringCase(const std::u16string& a, const char* b) {
  std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char16_t c = a[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != static_cast<char16_t>(b[i])) return false;
  }
  return true;
}

// A number written in the text (blanks around it allowed); nothing otherwise.
std::optional<double> ParseNumber(const std::u16string& text) {
  std::string narrow;
  for (char16_t c : text) {
    if (c > 0x7F) return std::nullopt;
    narrow.push_back(static_cast<char>(c));
  }
  std::size_t first = narrow.find_first_not_of(" \t");
  std::size_t last = narrow.find_last_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  narrow = narrow.substr(first, last - first + 1);
  // This filter keeps out forms that strtod would accept, such as "inf", "nan" and "0x10". It also
  // rejects blanks inside the text, since only the outer ones were trimmed.
  for (char c : narrow)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' || c == 'e' ||
          c == 'E'))
      return std::nullopt;
  char* end = nullptr;
  // strtod sets errno on a range error but does not reset it on success, so an old ERANGE could be
  // mistaken for a new one.
  errno = 0;
  double d = std::strtod(narrow.c_str(), &end);
  // The whole text must be consumed: "1e" and "1-2" pass the character filter but stop strtod
  // early.
  if (end != narrow.c_str() + narrow.size()) return std::nullopt;
  if (errno == ERANGE && std::isinf(d)) return HUGE_VAL;  // overflows every target
  return d;
}

struct IntegerRange {
  VARTYPE vt;
  long long min;
  long long max;
};

constexpr IntegerRange kIntegerRanges[] = {
    {VT_I1, -128, 127},
    {VT_UI1, 0, 255},
    {VT_I2, -32768, 32767},
    {VT_UI2, 0, 65535},
    {VT_I4, -2147483648LL, 2147483647LL},
    {VT_INT, -2147483648LL, 2147483647LL},
    {VT_UI4, 0, 4294967295LL},
    {VT_UINT, 0, 4294967295LL},
    {VT_I8, -9223372036854775807LL - 1, 9223372036854775807LL},
};

// Null means that `vt` is not an integer type; Store relies on this to choose its path.
const IntegerRange* FindRange(VARTYPE vt) {
  for (const auto& range : kIntegerRanges)
    if (range.vt == vt) return &range;
  return nullptr;
}

HRESULT ToValueOfObject(IUnknown* object, Value::Kind kind, USHORT flags, Value& out);

// The value as a number, or the reason it is none.
HRESULT AsReal(const Value& value, double& out) {
  using K = Value::Kind;
  switch (value.kind) {
    case K::kEmpty:
      out = 0;
      return S_OK;
    case K::kInteger:
      out = static_cast<double>(value.integer);
      return S_OK;
    case K::kReal:
      out = value.real;
      return S_OK;
    case K::kBool:
      // True is -1 as a number, matching VARIANT_TRUE; the text form without VARIANT_ALPHABOOL
      // agrees with it.
      out = value.boolean ? -1.0 : 0.0;
      return S_OK;
    case K::kString: {
      auto number = ParseNumber(value.text);
      if (!number) return DISP_E_TYPEMISMATCH;
      out = *number;
      return S_OK;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

// Converts to the integer type described by `range` and sets the type of `out` only once the value
// is known to fit. True becomes 255 for VT_UI1 but -1 for VT_I2, because -1 would overflow an
// unsigned target.
HRESULT StoreInteger(const Value& value, const IntegerRange& range, VARIANT& out) {
  long long integer = 0;
  if (value.kind == Value::Kind::kInteger) {
    // Integers bypass AsReal because a double holds only 53 significant bits and would alter large
    // 64-bit values.
    integer = value.integer;
  } else if (value.kind == Value::Kind::kBool && value.boolean && range.min == 0) {
    integer = range.max;  // VARIANT_TRUE is all bits set
  } else {
    double real = 0;
    HRESULT hr = AsReal(value, real);
    if (FAILED(hr)) return hr;
    // Halves go to the even neighbour, as Automation rounds.
    real = std::nearbyint(real);
    if (!std::isfinite(real) || real < static_cast<double>(range.min) ||
        real > static_cast<double>(range.max))
      return DISP_E_OVERFLOW;
    // As a double the VT_I8 maximum rounds up to 2^63, so a value of exactly 2^63 passes the test
    // above. Casting it to long long would be undefined behaviour.
    if (real >= 9223372036854775807.0) return DISP_E_OVERFLOW;
    integer = static_cast<long long>(real);
  }
  // This is the range check for values that arrived as integers, such as 300 for VT_UI1.
  if (integer < range.min || integer > range.max) return DISP_E_OVERFLOW;
  out.vt = range.vt;
  switch (range.vt) {
    case VT_I1:
      out.cVal = static_cast<CHAR>(integer);
      break;
    case VT_UI1:
      out.bVal = static_cast<BYTE>(integer);
      break;
    case VT_I2:
      out.iVal = static_cast<SHORT>(integer);
      break;
    case VT_UI2:
      out.uiVal = static_cast<USHORT>(integer);
      break;
    case VT_I4:
    case VT_INT:
      out.lVal = static_cast<LONG>(integer);
      break;
    case VT_UI4:
    case VT_UINT:
      out.ulVal = static_cast<ULONG>(integer);
      break;
    default:
      out.llVal = integer;
      break;
  }
  return S_OK;
}

std::u16string Widen(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

HRESULT AsText(const Value& value, USHORT flags, std::u16string& out) {
  using K = Value::Kind;
  switch (value.kind) {
    case K::kEmpty:
      out.clear();
      return S_OK;
    case K::kString:
      out = value.text;
      return S_OK;
    case K::kInteger:
      out = Widen(std::to_string(value.integer));
      return S_OK;
    case K::kBool:
      if (flags & VARIANT_ALPHABOOL)
        out = value.boolean ? u"True" : u"False";
      else
        out = value.boolean ? u"-1" : u"0";
      return S_OK;
    case K::kReal: {
      char text[40];
      // Fifteen significant digits hide binary rounding noise: the sum of 0.1 and 0.2 prints as
      // "0.3". Large values switch to an exponent, so 1e20 prints as "1E+20".
      std::snprintf(text, sizeof text, "%.15G", value.real);
      out = Widen(text);
      return S_OK;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

// Text is compared with the two words first and then read as a number: "TRUE" and "2" are true,
// "0" is false, and "yes" is a type mismatch.
HRESULT AsBool(const Value& value, bool& out) {
  if (value.kind == Value::Kind::kBool) {
    out = value.boolean;
    return S_OK;
  }
  if (value.kind == Value::Kind::kString) {
    if (EqualsIgnoringCase(value.text, "true")) {
      out = true;
      return S_OK;
    }
    if (EqualsIgnoringCase(value.text, "false")) {
      out = false;
      return S_OK;
    }
  }
  double real = 0;
  HRESULT hr = AsReal(value, real);
  if (FAILED(hr)) return hr;
  out = real != 0;
  return S_OK;
}

HRESULT StoreObject(const Value& value, VARTYPE vt, VARIANT& out) {
  using K = Value::Kind;
  out.vt = vt;
  // With the type already set, the null pointer lets the caller clear `out` after a failure
  // without releasing anything.
  out.punkVal = nullptr;
  if (value.kind == K::kEmpty) return S_OK;
  if (value.kind != K::kUnknown && value.kind != K::kDispatch) return DISP_E_TYPEMISMATCH;
  if (!value.object) return S_OK;
  // True when source and target are both VT_DISPATCH or both VT_UNKNOWN; the pointer then fits as
  // it is and needs only a reference of its own. Otherwise QueryInterface supplies the pointer
  // together with a reference, so no AddRef follows it.
  if ((vt == VT_DISPATCH) == (value.kind == K::kDispatch)) {
    value.object->AddRef();
    out.punkVal = value.object;
    return S_OK;
  }
  void* asked = nullptr;
  HRESULT hr = value.object->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &asked);
  if (FAILED(hr)) return hr;
  out.punkVal = static_cast<IUnknown*>(asked);
  return S_OK;
}

// Converts a loaded value to `vt` into `out` (whose old content is ignored).
HRESULT Store(const Value& value, VARTYPE vt, USHORT flags, VARIANT& out, int depth) {
  using K = Value::Kind;
  // Failures below can return at once, because `out` is already a valid empty variant that the
  // caller can clear.
  VariantInit(&out);
  if (value.kind == K::kOther) return DISP_E_TYPEMISMATCH;
  if (value.kind == K::kDispatch && vt != VT_DISPATCH && vt != VT_UNKNOWN && vt != VT_EMPTY) {
    // An object converts through its value property.
    if (depth > 0 || (flags & VARIANT_NOVALUEPROP) || !value.object) return DISP_E_TYPEMISMATCH;
    Value inner;
    HRESULT hr = ToValueOfObject(value.object, K::kDispatch, flags, inner);
    if (FAILED(hr)) return hr;
    // An object whose value property is 7 becomes the string "7" when VT_BSTR is asked for.
    return Store(inner, vt, flags, out, depth + 1);
  }
  // Null turns into neither 0 nor an empty string, as an empty value does; only VT_NULL and
  // VT_EMPTY accept it.
  if (value.kind == K::kNull && vt != VT_NULL && vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
  if (value.kind == K::kError && vt != VT_ERROR) return DISP_E_TYPEMISMATCH;
  // Integer targets are finished here, so the switch below has no cases for them.
  if (const IntegerRange* range = FindRange(vt)) return StoreInteger(value, *range, out);
  switch (vt) {
    case VT_EMPTY:
      return S_OK;
    case VT_NULL:
      out.vt = VT_NULL;
      return S_OK;
    case VT_R8:
    case VT_R4: {
      double real = 0;
      HRESULT hr = AsReal(value, real);
      if (FAILED(hr)) return hr;
      if (vt == VT_R4) {
        if (std::isfinite(real) && std::fabs(real) > 3.402823466e38) return DISP_E_OVERFLOW;
        out.fltVal = static_cast<float>(real);
      } else {
        if (!std::isfinite(real)) return DISP_E_OVERFLOW;
        out.dblVal = real;
      }
      out.vt = vt;
      return S_OK;
    }
    case VT_BOOL: {
      bool boolean = false;
      HRESULT hr = AsBool(value, boolean);
      if (FAILED(hr)) return hr;
      out.vt = VT_BOOL;
      out.boolVal = boolean ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
    case VT_BSTR: {
      std::u16string text;
      HRESULT hr = AsText(value, flags, text);
      if (FAILED(hr)) return hr;
      // The type is set only after the allocation succeeds, so a failure leaves `out` empty.
      out.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      if (!out.bstrVal) return E_OUTOFMEMORY;
      out.vt = VT_BSTR;
      return S_OK;
    }
    case VT_ERROR:
      if (value.kind != K::kError) return DISP_E_TYPEMISMATCH;
      out.vt = VT_ERROR;
      out.scode = value.scode;
      return S_OK;
    case VT_UNKNOWN:
    case VT_DISPATCH:
      return StoreObject(value, vt, out);
    default:
      return DISP_E_BADVARTYPE;
  }
}

HRESULT ToValueOfObject(IUnknown* object, Value::Kind, USHORT, Value& out) {
  // The downcast is valid only for a pointer that came from a VT_DISPATCH variant; Store calls
  // this for kDispatch values alone.
  IDispatch* dispatch = static_cast<IDispatch*>(object);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = dispatch->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                &result, nullptr, nullptr);
  if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
  out = Load(result);
  // VariantClear below gives up the result's reference, so the loaded pointer must not be used
  // afterwards. Marking the value kOther makes Store refuse it; text is unaffected because Load
  // has copied it.
  if (out.kind == Value::Kind::kDispatch || out.kind == Value::Kind::kUnknown) out.kind = Value::Kind::kOther;
  VariantClear(&result);
  return S_OK;
}

}  // namespace

extern "C" {

void VariantInit(VARIANTARG* v) {
  if (!v) return;
  std::memset(v, 0, sizeof(VARIANT));
  v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* v) {
  if (!v) return E_INVALIDARG;
  // An unknown type is refused before anything is freed, since its payload cannot be interpreted.
  if (!IsKnownType(v->vt)) return DISP_E_BADVARTYPE;
  if (!(v->vt & VT_BYREF)) {
    if (v->vt & VT_ARRAY) {
      HRESULT hr = SafeArrayDestroy(v->parray);
      // When the array cannot be destroyed, the variant keeps its type and pointer and so still
      // owns the array.
      if (FAILED(hr)) return hr;
    } else if (v->vt == VT_BSTR) {
      SysFreeString(v->bstrVal);
    } else if ((v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) && v->punkVal) {
      v->punkVal->Release();
    }
  }
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  // Copying a variant onto itself succeeds at once, even if its type is unknown.
  if (dest == src) return S_OK;
  if (!IsKnownType(src->vt)) return DISP_E_BADVARTYPE;
  VARIANT copy;
  HRESULT hr = CopyValue(&copy, *src);
  if (FAILED(hr)) return hr;
  hr = VariantClear(dest);
  if (FAILED(hr)) {
    // The destination could not be cleared, so the finished copy has no owner and would leak if it
    // were not released here.
    VariantClear(&copy);
    return hr;
  }
  *dest = copy;
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  if (!IsKnownType(src->vt)) return DISP_E_BADVARTYPE;
  if (!(src->vt & VT_BYREF)) return VariantCopy(dest, src);
  VARIANT plain;
  HRESULT hr = Dereference(*src, plain);
  if (FAILED(hr)) return hr;
  VARIANT copy;
  // `plain` still shares its string, array or object with the referenced variable. It is therefore
  // copied and never cleared; clearing it would free something the caller owns.
  hr = CopyValue(&copy, plain);
  if (FAILED(hr)) return hr;
  hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  *dest = copy;
  return S_OK;
}

// `dest` and `src` may be the same variant, because the result is complete before the destination
// is cleared.
HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt) {
  if (!dest || !src) return E_INVALIDARG;
  if (!IsKnownType(src->vt) || !IsKnownType(vt) || (vt & VT_BYREF)) return DISP_E_BADVARTYPE;
  VARIANT plain;
  HRESULT hr = Dereference(*src, plain);
  if (FAILED(hr)) return hr;
  VARIANT result;
  // Needed because the failure path clears `result` even when CopyValue has not written to it.
  VariantInit(&result);
  // Asking for VT_VARIANT means "as it is": the value is copied with its own type. An unchanged
  // type also takes this path, which is how arrays and types that Load does not read can still be
  // copied.
  if (vt == VT_VARIANT || vt == plain.vt) {
    hr = CopyValue(&result, plain);
  } else if ((vt & VT_ARRAY) || (plain.vt & VT_ARRAY)) {
    hr = DISP_E_TYPEMISMATCH;  // arrays convert only to their own type
  } else {
    hr = Store(Load(plain), vt, flags, result, 0);
  }
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  *dest = result;
  return S_OK;
}

}  // extern "C"
