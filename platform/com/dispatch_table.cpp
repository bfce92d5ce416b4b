#include "platform/com/dispatch_table.h"

namespace platform::dispatch_detail {

bool NameEquals(const OLECHAR* wide, const char* name) {
  auto fold = [](char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  std::size_t i = 0;
  for (; name[i]; ++i) {
    if (!wide[i] || fold(wide[i]) != fold(static_cast<unsigned char>(name[i]))) return false;
  }
  return wide[i] == 0;
}

HRESULT Coerce(VARIANT& out, const VARIANT& in, VARTYPE type) {
  if (type & VT_BYREF) {
    // Out-parameters must come as exactly the declared reference.
    if (in.vt != type || !in.byref) return DISP_E_TYPEMISMATCH;
    out = in;
    return S_OK;
  }
  if (type == VT_VARIANT) return VariantCopyInd(&out, &in);
  return VariantChangeType(&out, &in, 0, type);
}

HRESULT ExceptionResult(EXCEPINFO* exception, HRESULT scode, const char* text) {
  if (exception) {
    std::memset(exception, 0, sizeof(EXCEPINFO));
    exception->scode = scode;
    exception->bstrDescription = BstrFromUtf8(text);
  }
  return DISP_E_EXCEPTION;
}

}  // namespace platform::dispatch_detail
