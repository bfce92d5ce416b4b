#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/com/com_interfaces.h"

namespace {

// The element type is kept in the 4 bytes in front of the array record, as
// on Windows; the prefix keeps the record 16-byte aligned.
constexpr std::size_t kPrefix = 16;

ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
      return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
      return sizeof(void*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

USHORT FeaturesOf(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR:
      return FADF_BSTR | FADF_HAVEVARTYPE;
    case VT_UNKNOWN:
      return FADF_UNKNOWN | FADF_HAVEVARTYPE;
    case VT_DISPATCH:
      return FADF_DISPATCH | FADF_HAVEVARTYPE;
    case VT_VARIANT:
      return FADF_VARIANT | FADF_HAVEVARTYPE;
    default:
      return FADF_HAVEVARTYPE;
  }
}

DWORD& StoredVartype(SAFEARRAY* array) {
  return *(reinterpret_cast<DWORD*>(array) - 1);
}

VARTYPE VartypeOf(SAFEARRAY* array) {
  return static_cast<VARTYPE>(StoredVartype(array));
}

std::size_t RecordBytes(UINT dims) {
  return sizeof(SAFEARRAY) + (dims - 1) * sizeof(SAFEARRAYBOUND);
}

// Number of elements, or nothing when the bytes would not fit in memory.
std::optional<std::size_t> ElementCount(const SAFEARRAY* array) {
  std::size_t count = 1;
  for (USHORT d = 0; d < array->cDims; ++d) {
    std::size_t n = array->rgsabound[d].cElements;
    if (n != 0 && count > std::numeric_limits<std::size_t>::max() / n / array->cbElements)
      return std::nullopt;
    count *= n;
  }
  return count;
}

std::byte* ElementAt(SAFEARRAY* array, std::size_t index) {
  return static_cast<std::byte*>(array->pvData) + index * array->cbElements;
}

// Offset of the element; `indices[0]` is the first dimension given to
// SafeArrayCreate, stored last in rgsabound.
std::optional<std::size_t> CellIndex(SAFEARRAY* array, const LONG* indices) {
  std::size_t index = 0;
  std::size_t stride = 1;
  for (USHORT d = 0; d < array->cDims; ++d) {
    const SAFEARRAYBOUND& bound = array->rgsabound[array->cDims - 1 - d];
    long long offset = static_cast<long long>(indices[d]) - bound.lLbound;
    if (offset < 0 || offset >= static_cast<long long>(bound.cElements)) return std::nullopt;
    index += static_cast<std::size_t>(offset) * stride;
    stride *= bound.cElements;
  }
  return index;
}

void ReleaseElement(VARTYPE vt, std::byte* cell) {
  switch (vt) {
    case VT_BSTR: {
      BSTR* text = reinterpret_cast<BSTR*>(cell);
      SysFreeString(*text);
      *text = nullptr;
      break;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      IUnknown** unknown = reinterpret_cast<IUnknown**>(cell);
      if (*unknown) (*unknown)->Release();
      *unknown = nullptr;
      break;
    }
    case VT_VARIANT:
      VariantClear(reinterpret_cast<VARIANT*>(cell));
      break;
    default:
      break;
  }
}

// Copies one value of type `vt` from `from` into the cleared cell `to`:
// strings are duplicated, interfaces referenced, variants copied.
HRESULT CopyElement(VARTYPE vt, std::byte* to, const void* from, ULONG size) {
  switch (vt) {
    case VT_BSTR: {
      BSTR source = *static_cast<const BSTR*>(from);
      BSTR copy = source ? SysAllocStringLen(source, SysStringLen(source)) : nullptr;
      if (source && !copy) return E_OUTOFMEMORY;
      *reinterpret_cast<BSTR*>(to) = copy;
      return S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      IUnknown* source = *static_cast<IUnknown* const*>(from);
      if (source) source->AddRef();
      *reinterpret_cast<IUnknown**>(to) = source;
      return S_OK;
    }
    case VT_VARIANT: {
      VARIANT* target = reinterpret_cast<VARIANT*>(to);
      VariantInit(target);
      return VariantCopy(target, static_cast<const VARIANT*>(from));
    }
    default:
      std::memcpy(to, from, size);
      return S_OK;
  }
}

}  // namespace

extern "C" {

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds) {
  ULONG size = ElementSize(vt);
  if (size == 0 || dims == 0 || dims > 0xFFFF || !bounds) return nullptr;
  std::byte* block = static_cast<std::byte*>(std::calloc(1, kPrefix + RecordBytes(dims)));
  if (!block) return nullptr;
  SAFEARRAY* array = reinterpret_cast<SAFEARRAY*>(block + kPrefix);
  array->cDims = static_cast<USHORT>(dims);
  array->fFeatures = FeaturesOf(vt);
  array->cbElements = size;
  StoredVartype(array) = vt;
  for (UINT d = 0; d < dims; ++d) array->rgsabound[dims - 1 - d] = bounds[d];
  auto count = ElementCount(array);
  if (count) array->pvData = std::calloc(*count ? *count : 1, size);
  if (!count || !array->pvData) {
    std::free(block);
    return nullptr;
  }
  return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lower_bound, ULONG elements) {
  SAFEARRAYBOUND bound{elements, lower_bound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (!array) return S_OK;
  if (array->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  VARTYPE vt = VartypeOf(array);
  std::size_t count = ElementCount(array).value_or(0);
  for (std::size_t i = 0; i < count; ++i) ReleaseElement(vt, ElementAt(array, i));
  std::free(array->pvData);
  std::free(reinterpret_cast<std::byte*>(array) - kPrefix);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!array) return S_OK;
  std::vector<SAFEARRAYBOUND> bounds(array->cDims);
  for (USHORT d = 0; d < array->cDims; ++d) bounds[d] = array->rgsabound[array->cDims - 1 - d];
  VARTYPE vt = VartypeOf(array);
  SAFEARRAY* copy = SafeArrayCreate(vt, array->cDims, bounds.data());
  if (!copy) return E_OUTOFMEMORY;
  std::size_t count = ElementCount(array).value_or(0);
  for (std::size_t i = 0; i < count; ++i) {
    HRESULT hr = CopyElement(vt, ElementAt(copy, i), ElementAt(array, i), array->cbElements);
    if (FAILED(hr)) {
      SafeArrayDestroy(copy);
      return hr;
    }
  }
  *out = copy;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) {
  return array ? array->cDims : 0;
}

UINT SafeArrayGetElemsize(SAFEARRAY* array) {
  return array ? array->cbElements : 0;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt) {
  if (!array || !vt) return E_INVALIDARG;
  *vt = VartypeOf(array);
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  *bound = array->rgsabound[array->cDims - dim].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = array->rgsabound[array->cDims - dim];
  *bound = static_cast<LONG>(static_cast<long long>(b.lLbound) + b.cElements - 1);
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* out) {
  if (!array || !indices || !out) return E_INVALIDARG;
  auto index = CellIndex(array, indices);
  if (!index) return DISP_E_BADINDEX;
  VARTYPE vt = VartypeOf(array);
  if (vt == VT_VARIANT) VariantInit(static_cast<VARIANT*>(out));
  return CopyElement(vt, static_cast<std::byte*>(out), ElementAt(array, *index), array->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value) {
  if (!array || !indices) return E_INVALIDARG;
  auto index = CellIndex(array, indices);
  if (!index) return DISP_E_BADINDEX;
  VARTYPE vt = VartypeOf(array);
  // Strings and interfaces are passed as themselves, everything else by address.
  const void* from = value;
  if (vt == VT_BSTR || vt == VT_UNKNOWN || vt == VT_DISPATCH) from = &value;
  if (!value && vt != VT_BSTR && vt != VT_UNKNOWN && vt != VT_DISPATCH) return E_INVALIDARG;
  std::vector<std::byte> fresh(array->cbElements);
  HRESULT hr = CopyElement(vt, fresh.data(), from, array->cbElements);
  if (FAILED(hr)) return hr;
  std::byte* cell = ElementAt(array, *index);
  ReleaseElement(vt, cell);
  std::memcpy(cell, fresh.data(), array->cbElements);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array) {
  if (!array) return E_INVALIDARG;
  if (array->cLocks == 0xFFFF) return E_UNEXPECTED;
  ++array->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
  if (!array) return E_INVALIDARG;
  if (array->cLocks == 0) return E_UNEXPECTED;
  --array->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
  if (!array || !data) return E_INVALIDARG;
  HRESULT hr = SafeArrayLock(array);
  if (SUCCEEDED(hr)) *data = array->pvData;
  return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
  return SafeArrayUnlock(array);
}

}  // extern "C"
