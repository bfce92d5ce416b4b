// The synchronous reader of Windows Media audio files: an ASF file opened by
// name, its first audio stream decoded and handed out sample by sample as
// interleaved 16-bit PCM at the file's own rate, with at most two channels
// (more are mixed down to two).
//
// The reader is made by WMCreateSyncReader; every interface comes back with
// one reference that the caller releases. Nothing here calls back into the
// caller, and one reader is used by one thread at a time.
#pragma once

#include "platform/com/com_interfaces.h"
#include "platform/com/hresult.h"
#include "platform/system/win_types.h"

using QWORD = ULONGLONG;

inline constexpr IID IID_INSSBuffer{
    0xE1CD3524, 0x03D7, 0x11D2, {0x9E, 0xED, 0x00, 0x60, 0x97, 0xD2, 0xD7, 0xCF}};
inline constexpr IID IID_IWMOutputMediaProps{
    0x96406BD7, 0x2B2B, 0x11D3, {0xB3, 0x6B, 0x00, 0xC0, 0x4F, 0x61, 0x08, 0xFF}};
inline constexpr IID IID_IWMSyncReader{
    0x9397F121, 0x7705, 0x4DC9, {0xB0, 0x49, 0x98, 0xB6, 0x98, 0x18, 0x84, 0x14}};

inline constexpr GUID WMMEDIATYPE_Audio{
    0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr GUID WMMEDIASUBTYPE_PCM{
    0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr GUID WMFORMAT_WaveFormatEx{
    0x05589F81, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};

// A media type; GetMediaType places the format block right behind it, in the
// same buffer.
struct WM_MEDIA_TYPE {
  GUID majortype;
  GUID subtype;
  BOOL bFixedSizeSamples;
  BOOL bTemporalCompression;
  ULONG lSampleSize;
  GUID formattype;
  IUnknown* pUnk;
  ULONG cbFormat;
  BYTE* pbFormat;
};

// One decoded sample's bytes, owned by the buffer object.
struct INSSBuffer : IUnknown {
  // E_POINTER when both pointers are null.
  virtual HRESULT STDMETHODCALLTYPE GetBufferAndLength(BYTE** buffer, DWORD* length) = 0;

 protected:
  ~INSSBuffer() = default;
};

struct IWMOutputMediaProps : IUnknown {
  // With `type` null, `*size` receives the bytes the media type and its format
  // block (a WAVEFORMATEX of PCM) need; otherwise both are written there.
  // E_POINTER for a null size, HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER)
  // when `*size` is too small.
  virtual HRESULT STDMETHODCALLTYPE GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) = 0;

 protected:
  ~IWMOutputMediaProps() = default;
};

struct IWMSyncReader : IUnknown {
  // Opens the file and its first audio stream; the reader then stands at the
  // start. E_UNEXPECTED when a file is open already, E_POINTER for a null name, a
  // Win32 error as HRESULT when the file cannot be opened, E_FAIL when it is
  // no ASF file with a decodable audio stream.
  virtual HRESULT STDMETHODCALLTYPE Open(LPCWSTR filename) = 0;
  // S_OK also when nothing is open.
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
  // Only the whole file is offered: start 0 and duration 0 put the reader back
  // at the start; anything else is E_INVALIDARG. E_UNEXPECTED when
  // nothing is open.
  virtual HRESULT STDMETHODCALLTYPE SetRange(QWORD start, LONGLONG duration) = 0;
  // The next decoded sample of stream `stream` (0: any stream), its time and
  // duration in 100 ns units, flags 0, output 0 and stream number 1.
  // NS_E_NO_MORE_SAMPLES at the end, E_UNEXPECTED when nothing is
  // open, E_FAIL when the file's data cannot be decoded.
  virtual HRESULT STDMETHODCALLTYPE GetNextSample(WORD stream, INSSBuffer** sample, QWORD* time,
                                                  QWORD* duration, DWORD* flags, DWORD* output,
                                                  WORD* stream_number) = 0;
  // The properties of output 0, the only one. E_INVALIDARG for another
  // output, E_UNEXPECTED when nothing is open.
  virtual HRESULT STDMETHODCALLTYPE GetOutputProps(DWORD output, IWMOutputMediaProps** props) = 0;

 protected:
  ~IWMSyncReader() = default;
};

// `certificate` must be null and `rights` 0 (no protected content here):
// E_INVALIDARG otherwise, E_POINTER for a null `reader`.
HRESULT WMCreateSyncReader(IUnknown* certificate, DWORD rights, IWMSyncReader** reader);
