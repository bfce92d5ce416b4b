// The reader objects behind WMCreateSyncReader.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/system/win_error.h"
#include "platform/system/win_path.h"
#include "platform/system/win_text.h"
#include "platform/wmvcore/asf_audio_decoder.h"
#include "platform/wmvcore/wmsdk.h"

namespace platform::wm {
namespace {

// Built on first use and shared by every object created here; the language makes the
// initialisation of a local static thread-safe.
ComModule& Module() {
  static ComModule module;
  return module;
}

constexpr ULONGLONG kUnitsPerSecond = 10'000'000;  // 100 ns units

// The cast to void** drops the pointer's type, so `iid` has to be the id of `Interface`; the
// compiler cannot check that they match.
template <typename Interface, typename T, typename... Args>
HRESULT Make(Interface** out, REFIID iid, Args&&... args) {
  return CreateComObject<T>(Module(), nullptr, iid, reinterpret_cast<void**>(out),
                            std::forward<Args>(args)...);
}

// Owns one decoded piece. The pointer it hands out leads into `bytes_` without a copy, so it is
// valid only as long as the buffer object lives.
class SampleBuffer : public INSSBuffer, public ComObjectRoot {
 public:
  explicit SampleBuffer(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {}

  HRESULT STDMETHODCALLTYPE GetBufferAndLength(BYTE** buffer, DWORD* length) override {
    // Either pointer may be null when the caller wants just the other value, but not both.
    if (!buffer && !length) return E_POINTER;
    if (buffer) *buffer = bytes_.data();
    if (length) *length = static_cast<DWORD>(bytes_.size());
    return S_OK;
  }

 protected:
  void* GetInterface(REFIID iid) override {
    return iid == IID_INSSBuffer ? static_cast<INSSBuffer*>(this) : nullptr;
  }

 private:
  std::vector<BYTE> bytes_;
};

// Keeps its own copy of the format, so it can still answer after the reader has been closed.
class OutputProps : public IWMOutputMediaProps, public ComObjectRoot {
 public:
  explicit OutputProps(const WAVEFORMATEX& format) : format_(format) {}

  // Meant to be called twice: with a null `type` to learn the size, then with a block of at least
  // that size. A block that is too small is left untouched, and `*size` tells what is needed.
  HRESULT STDMETHODCALLTYPE GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) override {
    if (!size) return E_POINTER;
    const DWORD needed = sizeof(WM_MEDIA_TYPE) + sizeof(WAVEFORMATEX);
    if (!type) {
      *size = needed;
      return S_OK;
    }
    if (*size < needed) {
      *size = needed;
      return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    }
    // The wave format goes directly behind the media type in the caller's block, and the media
    // type points to it there. Copying the structure alone elsewhere leaves that pointer aimed at
    // the first block.
    auto* block = reinterpret_cast<BYTE*>(type) + sizeof(WM_MEDIA_TYPE);
    *type = WM_MEDIA_TYPE{
        WMMEDIATYPE_Audio, WMMEDIASUBTYPE_PCM,   TRUE, FALSE, format_.nBlockAlign, WMFORMAT_WaveFormatEx,
        nullptr,           sizeof(WAVEFORMATEX), block};
    std::memcpy(block, &format_, sizeof(WAVEFORMATEX));
    *size = needed;
    return S_OK;
  }

 protected:
  void* GetInterface(REFIID iid) override {
    return iid == IID_IWMOutputMediaProps ? static_cast<IWMOutputMediaProps*>(this) : nullptr;
  }

 private:
  WAVEFORMATEX format_;
};

// The file name as the A functions of this layer take it.
HRESULT NativeName(LPCWSTR filename, std::string* native) {
  std::u16string_view wide(filename);
  std::string ansi;
  bool lossy = false;
  // A character the code page cannot hold would become '?' and might name a different file, so
  // such a name is refused.
  if (!EncodeCodePage(GetACP(), wide, &ansi, '?', &lossy) || lossy)
    return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
  const DWORD converted = ToNativePath(ansi.c_str(), native);
  return converted == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(converted);
}

// A null `decoder_` means closed: reading, SetRange and GetOutputProps then answer E_UNEXPECTED.
// Open is accepted only in that state, so changing files takes a Close in between.
class SyncReader : public IWMSyncReader, public ComObjectRoot {
 public:
  HRESULT STDMETHODCALLTYPE Open(LPCWSTR filename) override {
    if (!filename) return E_POINTER;
    if (decoder_) return E_UNEXPECTED;
    std::string native;
    if (const HRESULT named = NativeName(filename, &native); FAILED(named)) return named;
    DWORD error = ERROR_SUCCESS;
    decoder_ = AsfAudioDecoder::Open(native, &error);
    if (decoder_) return S_OK;
    // A file that opens but is not decodable audio becomes a plain E_FAIL; other causes, such as a
    // missing file, keep their Win32 number.
    return error == ERROR_BAD_FORMAT ? E_FAIL : HRESULT_FROM_WIN32(error);
  }

  HRESULT STDMETHODCALLTYPE Close() override {
    decoder_.reset();
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE SetRange(QWORD start, LONGLONG duration) override {
    if (!decoder_) return E_UNEXPECTED;
    // Only the whole file can be chosen, so in effect this call rewinds.
    if (start != 0 || duration != 0) return E_INVALIDARG;
    // Nothing handed out yet: the reader already stands at the start.
    if (decoder_->frames_out() == 0 && !ended_) return S_OK;
    // Also reached with a frame count of 0 when the end was met without any samples; the drained
    // decoder must then be reopened.
    ended_ = false;
    return decoder_->Rewind() ? S_OK : E_FAIL;
  }

  HRESULT STDMETHODCALLTYPE GetNextSample(WORD stream, INSSBuffer** sample, QWORD* time, QWORD* duration,
                                          DWORD* flags, DWORD* output, WORD* stream_number) override {
    if (!sample) return E_POINTER;
    *sample = nullptr;
    if (!decoder_) return E_UNEXPECTED;
    // Both 0 and 1 select the single audio stream, which is reported back as number 1.
    if (stream > 1) return E_INVALIDARG;
    // Taken before decoding, because NextSample moves the count on; the difference afterwards is
    // the length of this piece.
    const ULONGLONG start = decoder_->frames_out();
    switch (decoder_->NextSample(&pcm_)) {
      case AsfAudioDecoder::Next::kEnd:
        ended_ = true;
        return NS_E_NO_MORE_SAMPLES;
      case AsfAudioDecoder::Next::kError:
        return E_FAIL;
      case AsfAudioDecoder::Next::kSample:
        break;
    }
    const ULONGLONG rate = decoder_->format().nSamplesPerSec;
    // Multiplying first keeps the fraction: 22050 frames at 44100 Hz give 5,000,000 units, half a
    // second. Each time comes from the total count, so rounding does not add up from piece to
    // piece.
    if (time) *time = start * kUnitsPerSecond / rate;
    if (duration) *duration = (decoder_->frames_out() - start) * kUnitsPerSecond / rate;
    if (flags) *flags = 0;
    if (output) *output = 0;
    if (stream_number) *stream_number = 1;
    // The bytes move into the buffer object without a copy. `pcm_` needs no repair, as the next
    // decoding step resizes it.
    return Make<INSSBuffer, SampleBuffer>(sample, IID_INSSBuffer, std::move(pcm_));
  }

  HRESULT STDMETHODCALLTYPE GetOutputProps(DWORD output, IWMOutputMediaProps** props) override {
    if (!props) return E_POINTER;
    *props = nullptr;
    if (!decoder_) return E_UNEXPECTED;
    if (output != 0) return E_INVALIDARG;
    return Make<IWMOutputMediaProps, OutputProps>(props, IID_IWMOutputMediaProps, decoder_->format());
  }

 protected:
  void* GetInterface(REFIID iid) override {
    return iid == IID_IWMSyncReader ? static_cast<IWMSyncReader*>(this) : nullptr;
  }

 private:
  std::unique_ptr<AsfAudioDecoder> decoder_;
  std::vector<BYTE> pcm_;
  bool ended_ = false;
};

}  // namespace
}  // namespace platform::wm

// Clears `*reader` before checking the other arguments, so the caller finds null there after a
// refusal. Certificates and rights are not accepted; the reader starts closed and needs Open.
HRESULT WMCreateSyncReader(IUnknown* certificate, DWORD rights, IWMSyncReader** reader) {
  if (!reader) return E_POINTER;
  *reader = nullptr;
  if (certificate || rights != 0) return E_INVALIDARG;
  return platform::wm::Make<IWMSyncReader, platform::wm::SyncReader>(reader, IID_IWMSyncReader);
}
