// The private interface of a correction component's object, handed to the
// control through the IQlCorrection property. The control relies only on the
// positions of the members it forwards to; the reserved slots keep those
// positions in the virtual table.
#pragma once

#include "platform/com/com_interfaces.h"
#include "platform/com/oleauto.h"

struct IQlCorrectionPrivate : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
  virtual HRESULT STDMETHODCALLTYPE Play() = 0;  // position 4
  virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
  virtual HRESULT STDMETHODCALLTYPE Attach(IUnknown* control) = 0;  // position 6
  virtual HRESULT STDMETHODCALLTYPE PlayFromTo(LONG From, LONG To) = 0;
  virtual HRESULT STDMETHODCALLTYPE PlayList(VARIANT PlayList) = 0;
  virtual HRESULT STDMETHODCALLTYPE CloseFile() = 0;
  virtual HRESULT STDMETHODCALLTYPE Record() = 0;  // position 10
  virtual HRESULT STDMETHODCALLTYPE DeleteFromTo(LONG From, LONG To) = 0;
  virtual HRESULT STDMETHODCALLTYPE SaveFile() = 0;
  virtual HRESULT STDMETHODCALLTYPE SaveFileAs(BSTR NewFileName) = 0;
  virtual HRESULT STDMETHODCALLTYPE FastForward() = 0;
  virtual HRESULT STDMETHODCALLTYPE FastRewind() = 0;  // position 15
  virtual HRESULT STDMETHODCALLTYPE put_SoundPosition(LONG Position) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SoundPosition(LONG* Position) = 0;
  virtual HRESULT STDMETHODCALLTYPE WindFromTo(LONG From, LONG To) = 0;  // position 18

 protected:
  ~IQlCorrectionPrivate() = default;
};
