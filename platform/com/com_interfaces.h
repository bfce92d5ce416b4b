// The standard COM and OLE Automation interfaces, as pure C++ interfaces whose
// virtual functions stand in Windows' member order, so their tables have the
// layout of COM's. Destructors are protected and not virtual: objects go
// through Release only.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/oleauto.h"

// Stays an incomplete type; the interfaces below use it only through pointers, which needs no
// definition.
struct ITypeInfo;  // type information is not offered through IDispatch here

// These values are fixed by COM and compared as a whole, so a single wrong digit makes
// QueryInterface miss the interface. As inline constants they can be defined in a header that many
// sources include.
inline constexpr IID IID_IUnknown{
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IClassFactory{
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IDispatch{
    0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_ITypeInfo{
    0x00020401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_ITypeLib{
    0x00020402, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IErrorInfo{
    0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_ISupportErrorInfo{
    0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
// This identifier and the next three differ only in the last digit of the first group, 4 to 7, so
// a mix-up still names a real interface.
inline constexpr IID IID_IConnectionPointContainer{
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IEnumConnectionPoints{
    0xB196B285, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IConnectionPoint{
    0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IEnumConnections{
    0xB196B287, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IPropertyNotifySink{
    0x9BFBBC02, 0xEFF1, 0x101A, {0x84, 0xED, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

// The base of every interface here. Its three functions take slots 0 to 2 of each table, and the
// functions an interface adds start at slot 3.
struct IUnknown {
  // On success `out` carries a reference that the caller must release; on failure it is set to
  // null.
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  // Gives up one reference. The caller must not use the pointer afterwards, since the object may
  // be gone.
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

struct IClassFactory : IUnknown {
  // `outer` non-null asks for an aggregated object: then only IID_IUnknown
  // may be asked for, and the answer is the object's inner unknown.
  virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) = 0;
  // TRUE and FALSE calls must balance: each lock keeps the server loaded until it is undone.
  virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// Late-bound calls take two steps: GetIDsOfNames turns names into ids, and Invoke calls by id.
// After the three functions of IUnknown, Invoke stands in slot 6.
struct IDispatch : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
  // The first name is the member and any further ones are its arguments, so `ids` needs room for
  // `count` entries.
  virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                                  DISPID* ids) = 0;
  // By COM's convention the arguments in `params` stand in reverse order, the last one first.
  virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                                           VARIANT* result, EXCEPINFO* exception, UINT* arg_error) = 0;

 protected:
  ~IDispatch() = default;
};

struct ISupportErrorInfo : IUnknown {
  // S_OK means that failures of this interface come with an error object; S_FALSE means they do
  // not.
  virtual HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) = 0;

 protected:
  ~ISupportErrorInfo() = default;
};

// Declared ahead because the connection point and its container name each other in their
// signatures.
struct IConnectionPointContainer;
struct IConnectionPoint;

// One live connection as an enumerator reports it. The receiver owns a reference on pUnk and must
// release it; dwCookie is the value that Unadvise takes.
struct CONNECTDATA {
  IUnknown* pUnk;
  DWORD dwCookie;
};

struct IEnumConnections : IUnknown {
  // S_FALSE tells that fewer than `count` entries were left. `fetched` may be null only when
  // `count` is 1.
  virtual HRESULT STDMETHODCALLTYPE Next(ULONG count, CONNECTDATA* out, ULONG* fetched) = 0;
  virtual HRESULT STDMETHODCALLTYPE Skip(ULONG count) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
  // The copy starts at the current position and then moves independently.
  virtual HRESULT STDMETHODCALLTYPE Clone(IEnumConnections** out) = 0;

 protected:
  ~IEnumConnections() = default;
};

struct IEnumConnectionPoints : IUnknown {
  // Each pointer handed out carries a reference for the caller to release.
  virtual HRESULT STDMETHODCALLTYPE Next(ULONG count, IConnectionPoint** out, ULONG* fetched) = 0;
  virtual HRESULT STDMETHODCALLTYPE Skip(ULONG count) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
  virtual HRESULT STDMETHODCALLTYPE Clone(IEnumConnectionPoints** out) = 0;

 protected:
  ~IEnumConnectionPoints() = default;
};

// The source side of events for one outgoing interface. A client connects its sink with Advise and
// must keep the cookie, the only handle for ending the connection.
struct IConnectionPoint : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** out) = 0;
  // The connection point holds a reference on the sink until Unadvise, so a sink that also holds
  // the source forms a cycle until then.
  virtual HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) = 0;
  virtual HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** out) = 0;

 protected:
  ~IConnectionPoint() = default;
};

struct IConnectionPointContainer : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** out) = 0;
  // `iid` names the outgoing interface, the one the client's sink implements, not one to call on
  // this object.
  virtual HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** out) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

struct IPropertyNotifySink : IUnknown {
  // Comes after the change; DISPID_UNKNOWN stands for several properties at once.
  virtual HRESULT STDMETHODCALLTYPE OnChanged(DISPID id) = 0;
  // Comes before the change, and the sink may refuse it by answering S_FALSE.
  virtual HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID id) = 0;

 protected:
  ~IPropertyNotifySink() = default;
};
