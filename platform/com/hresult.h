// HRESULT values with their Windows numbers, names and texts, in one table.
#pragma once

#include <new>

#include "platform/system/win_types.h"

using SCODE = LONG;

// X(name, value, text)
#define QL_HRESULT_TABLE(X)                                                                               \
  X(S_OK, 0x00000000, "The operation succeeded.")                                                         \
  X(S_FALSE, 0x00000001, "The operation succeeded with a false result.")                                  \
  X(E_NOTIMPL, 0x80004001, "Not implemented.")                                                            \
  X(E_NOINTERFACE, 0x80004002, "No such interface supported.")                                            \
  X(E_POINTER, 0x80004003, "Invalid pointer.")                                                            \
  X(E_ABORT, 0x80004004, "Operation aborted.")                                                            \
  X(E_FAIL, 0x80004005, "Unspecified error.")                                                             \
  X(E_UNEXPECTED, 0x8000FFFF, "Catastrophic failure.")                                                    \
  X(E_ACCESSDENIED, 0x80070005, "Access is denied.")                                                      \
  X(E_HANDLE, 0x80070006, "The handle is invalid.")                                                       \
  X(E_OUTOFMEMORY, 0x8007000E, "Not enough memory resources are available.")                              \
  X(E_INVALIDARG, 0x80070057, "The parameter is incorrect.")                                              \
  X(DISP_E_UNKNOWNINTERFACE, 0x80020001, "Unknown interface.")                                            \
  X(DISP_E_MEMBERNOTFOUND, 0x80020003, "Member not found.")                                               \
  X(DISP_E_PARAMNOTFOUND, 0x80020004, "Parameter not found.")                                             \
  X(DISP_E_TYPEMISMATCH, 0x80020005, "Type mismatch.")                                                    \
  X(DISP_E_UNKNOWNNAME, 0x80020006, "Unknown name.")                                                      \
  X(DISP_E_NONAMEDARGS, 0x80020007, "No named arguments.")                                                \
  X(DISP_E_BADVARTYPE, 0x80020008, "Bad variable type.")                                                  \
  X(DISP_E_EXCEPTION, 0x80020009, "Exception occurred.")                                                  \
  X(DISP_E_OVERFLOW, 0x8002000A, "Out of present range.")                                                 \
  X(DISP_E_BADINDEX, 0x8002000B, "Invalid index.")                                                        \
  X(DISP_E_UNKNOWNLCID, 0x8002000C, "Unknown language.")                                                  \
  X(DISP_E_ARRAYISLOCKED, 0x8002000D, "Memory is locked.")                                                \
  X(DISP_E_BADPARAMCOUNT, 0x8002000E, "Invalid number of parameters.")                                    \
  X(DISP_E_PARAMNOTOPTIONAL, 0x8002000F, "Parameter not optional.")                                       \
  X(DISP_E_BADCALLEE, 0x80020010, "Invalid callee.")                                                      \
  X(DISP_E_NOTACOLLECTION, 0x80020011, "Does not support a collection.")                                  \
  X(DISP_E_DIVBYZERO, 0x80020012, "Division by zero.")                                                    \
  X(TYPE_E_REGISTRYACCESS, 0x8002801C, "Error accessing the OLE registry.")                               \
  X(TYPE_E_LIBNOTREGISTERED, 0x8002801D, "Library not registered.")                                       \
  X(TYPE_E_ELEMENTNOTFOUND, 0x8002802B, "Element not found.")                                             \
  X(TYPE_E_CANTLOADLIBRARY, 0x80029C4A, "Error loading type library/DLL.")                                \
  X(CLASS_E_NOAGGREGATION, 0x80040110, "Class does not support aggregation (or class object is remote).") \
  X(CLASS_E_CLASSNOTAVAILABLE, 0x80040111, "ClassFactory cannot supply requested class.")                 \
  X(REGDB_E_READREGDB, 0x80040150, "Could not read key from registry.")                                   \
  X(REGDB_E_WRITEREGDB, 0x80040151, "Could not write key to registry.")                                   \
  X(REGDB_E_CLASSNOTREG, 0x80040154, "Class not registered.")                                             \
  X(CONNECT_E_NOCONNECTION, 0x80040200, "There is no connection for this connection ID.")                 \
  X(CONNECT_E_ADVISELIMIT, 0x80040201,                                                                    \
    "This implementation's limit for advisory connections has been reached.")                             \
  X(CONNECT_E_CANNOTCONNECT, 0x80040202, "Connection attempt failed.")                                    \
  X(CO_E_NOTINITIALIZED, 0x800401F0, "CoInitialize has not been called.")                                 \
  X(CO_E_CLASSSTRING, 0x800401F3, "Invalid class string.")                                                \
  X(CO_E_DLLNOTFOUND, 0x800401F8, "DLL for class not found.")                                             \
  X(CO_E_ERRORINDLL, 0x800401F9, "Error in the DLL.")                                                     \
  X(RPC_E_CHANGED_MODE, 0x80010106, "Cannot change thread mode after it is set.")                         \
  X(NS_E_NO_MORE_SAMPLES, 0xC00D0BCF, "No more samples in the current range.")

// Pasting u onto the number makes the literal unsigned, and the cast then keeps its 32 bits as a
// signed HRESULT, so values with the top bit set turn negative: 0x80004005 becomes -2147467259.
// The pasting needs a bare literal in the value column; a parenthesised expression there would not
// compile. The text column is not used here.
#define QL_HRESULT_CONSTANT(name, value, text) inline constexpr HRESULT name = static_cast<HRESULT>(value##u);
// Defines one global constant per table row. The lookup array in hresult.cpp expands the same
// rows, so a new row gains its constant, name and text together. The expansion has to stand above
// the functions below, because they use S_OK, E_OUTOFMEMORY and E_FAIL.
QL_HRESULT_TABLE(QL_HRESULT_CONSTANT)
#undef QL_HRESULT_CONSTANT

inline constexpr bool SUCCEEDED(HRESULT hr) {
  // The sign alone decides, so S_FALSE (1) counts as success just like S_OK (0). Comparing with
  // S_OK instead would treat S_FALSE as an error.
  return hr >= 0;
}
inline constexpr bool FAILED(HRESULT hr) {
  // The exact complement of SUCCEEDED: failure values have the top bit set and are therefore
  // negative as HRESULT.
  return hr < 0;
}
// The HRESULT of a Win32 error number (FACILITY_WIN32); 0 stays S_OK.
inline constexpr HRESULT HRESULT_FROM_WIN32(DWORD error) {
  // Keeps the low 16 bits of the error and puts 0x8007 above them: 5 becomes 0x80070005, which is
  // E_ACCESSDENIED. Zero needs its own branch, since the formula would turn it into the failure
  // 0x80070000. Higher bits are dropped, so the argument has to be a plain Win32 error number; an
  // HRESULT such as 0x80004005 would come out as 0x80074005.
  return error == 0 ? S_OK : static_cast<HRESULT>((error & 0xFFFFu) | 0x80070000u);
}

namespace platform {

// "E_FAIL" for E_FAIL; null for a value outside the table.
const char* HResultName(HRESULT hr);
// The system's text for the value; null outside the table.
const char* HResultText(HRESULT hr);

// Runs `body` (which answers an HRESULT) so that no exception leaves a COM
// method: std::bad_alloc becomes E_OUTOFMEMORY, any other exception E_FAIL.
template <typename Body>
HRESULT GuardedHresult(Body&& body) noexcept {
  // The function is noexcept, so an exception that got past these handlers would end the process
  // through std::terminate. Locals of the body are destroyed during unwinding, before a handler
  // answers.
  try {
    // The body's own answer passes through unchanged, failures and S_FALSE included; only
    // exceptions are translated. The body runs once, on the caller's thread, before this function
    // returns.
    return body();
  } catch (const std::bad_alloc&) {
    // Catches failed allocations by new and by standard containers, and also types derived from
    // std::bad_alloc such as std::bad_array_new_length. This handler has to come first, because
    // handlers are tried in order and the next one takes everything.
    return E_OUTOFMEMORY;
  } catch (...) {
    // Everything else ends here, including thrown values that are not std::exception. The message
    // of the exception is lost, so a body that wants a more precise code has to return it instead
    // of throwing.
    return E_FAIL;
  }
}

}  // namespace platform
