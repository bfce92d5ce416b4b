#include "codecs/QlSpeexDriver.h"

#include <mutex>
#include <new>
#include <set>
#include <utility>

#include "codecs/BuiltInStreams.h"
#include "codecs/SpeexStream.h"
#include "codecs/codec_log.h"
#include "codecs/codec_logging_setup.h"

CODEC_LOG_UNIT("QlSpeexDriver");

namespace {

// The streams this unit handed out and has not deleted: a handle is followed
// only when it is one of them.
class LiveStreams {
 public:
  void Add(CSpeexStream* stream) {
    std::lock_guard lock(mutex_);
    streams_.insert(stream);
  }
  void Remove(CSpeexStream* stream) {
    std::lock_guard lock(mutex_);
    streams_.erase(stream);
  }
  CSpeexStream* Find(HACMSTREAM has) {
    auto* stream = reinterpret_cast<CSpeexStream*>(has);
    std::lock_guard lock(mutex_);
    return streams_.contains(stream) ? stream : nullptr;
  }

 private:
  std::mutex mutex_;
  std::set<CSpeexStream*> streams_;
};

LiveStreams& Live() {
  static LiveStreams live;
  return live;
}

template <typename Body>
MMRESULT Guarded(Body&& body) noexcept {
  return codecs::GuardedEntry(kCodecLogUnit, std::forward<Body>(body));
}

MMRESULT Failed(MMRESULT code, const char* text) {
  CODEC_LOG_ERROR(code, text);
  return code;
}

// Runs `body` on the live stream behind `has`, else 5.
template <typename Body>
MMRESULT OnStream(HACMSTREAM has, Body&& body) {
  CSpeexStream* stream = Live().Find(has);
  if (stream == nullptr) return Failed(MMSYSERR_INVALHANDLE, "invalid handle");
  return body(*stream);
}

}  // namespace

extern "C" {

MMRESULT SpeexDriverInitLogging() {
  codecs::InitUnitLogging("QlSpeexDriver.ini", "QlSpeexDriver");
  return MMSYSERR_NOERROR;
}

MMRESULT SpeexDriverFormatSuggest(const WAVEFORMATEX* pwfxSrc, LPWAVEFORMATEX pwfxDst, DWORD cbwfxDst) {
  return Guarded([&]() -> MMRESULT {
    CODEC_LOG_ENTRY("SpeexDriverFormatSuggest()");
    if (pwfxSrc == nullptr || pwfxDst == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
    return CSpeexStream::FormatSuggest(pwfxSrc, pwfxDst, cbwfxDst);
  });
}

MMRESULT SpeexDriverStreamOpen(LPHACMSTREAM phas, const WAVEFORMATEX* pwfxSrc, const WAVEFORMATEX* pwfxDst) {
  return Guarded([&]() -> MMRESULT {
    CODEC_LOG_ENTRY("SpeexDriverStreamOpen()");
    if (phas == nullptr || pwfxDst == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
    *phas = nullptr;
    if (pwfxSrc == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
    std::unique_ptr<CSpeexStream> stream(new (std::nothrow) CSpeexStream(*pwfxSrc, *pwfxDst));
    if (!stream) return Failed(MMSYSERR_NOMEM, "out of memory");
    const MMRESULT result = stream->Open(pwfxSrc, pwfxDst);
    if (result != MMSYSERR_NOERROR) return result;
    Live().Add(stream.get());
    *phas = reinterpret_cast<HACMSTREAM>(stream.release());
    return MMSYSERR_NOERROR;
  });
}

MMRESULT SpeexDriverStreamClose(HACMSTREAM has) {
  return Guarded([&]() -> MMRESULT {
    CODEC_LOG_ENTRY("SpeexDriverStreamClose()");
    return OnStream(has, [&](CSpeexStream& stream) -> MMRESULT {
      const MMRESULT result = stream.Close();
      if (result != MMSYSERR_NOERROR) return result;
      Live().Remove(&stream);
      delete &stream;
      return MMSYSERR_NOERROR;
    });
  });
}

MMRESULT SpeexDriverStreamSize(HACMSTREAM has, DWORD cbInput, LPDWORD pdwOutputBytes, DWORD fdwSize) {
  return Guarded([&]() -> MMRESULT {
    CODEC_LOG_ENTRY("SpeexDriverStreamSize()");
    if (has == nullptr) return Failed(MMSYSERR_INVALHANDLE, "invalid handle");
    if (pdwOutputBytes == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
    return OnStream(has, [&](CSpeexStream& stream) { return stream.Size(cbInput, pdwOutputBytes, fdwSize); });
  });
}

MMRESULT SpeexDriverStreamPrepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash) {
  return Guarded([&]() -> MMRESULT {
    CODEC_LOG_ENTRY("SpeexDriverStreamPrepareHeader()");
    if (has == nullptr) return Failed(MMSYSERR_INVALHANDLE, "invalid handle");
    if (pash == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
    return OnStream(has, [&](CSpeexStream& stream) { return stream.PrepareHeader(pash); });
  });
}

MMRESULT SpeexDriverStreamUnprepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash) {
  return Guarded([&]() -> MMRESULT {
    CODEC_LOG_ENTRY("SpeexDriverStreamUnprepareHeader()");
    if (has == nullptr) return Failed(MMSYSERR_INVALHANDLE, "invalid handle");
    if (pash == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
    return OnStream(has, [&](CSpeexStream& stream) { return stream.UnprepareHeader(pash); });
  });
}

MMRESULT SpeexDriverStreamConvert(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwConvert) {
  return Guarded([&]() -> MMRESULT {
    CODEC_LOG_ENTRY("SpeexDriverStreamConvert()");
    if (has == nullptr) return Failed(MMSYSERR_INVALHANDLE, "invalid handle");
    if (pash == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
    return OnStream(has, [&](CSpeexStream& stream) { return stream.Convert(pash, fdwConvert); });
  });
}

}  // extern "C"

const BuiltInStreamOps* SpeexStreamOps() {
  static const BuiltInStreamOps ops{"CSpeexStream::PrepareHeader()",  SpeexDriverStreamOpen,
                                    SpeexDriverStreamClose,           SpeexDriverStreamSize,
                                    SpeexDriverStreamUnprepareHeader, SpeexDriverStreamConvert,
                                    SpeexDriverFormatSuggest};
  return &ops;
}
