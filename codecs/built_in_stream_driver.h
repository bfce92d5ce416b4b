// The flat driver entry points of a built-in stream (Speex, CELP), one
// object per driver unit. A handle is the stream object; a handle that is
// not a live stream of the unit (null, closed, forged) gives 5 instead of
// being followed. Every entry writes its entry line under the unit's name
// first; nothing is thrown (GuardedEntry).
//
// `Stream` offers the static FormatSuggest and the members Open, Close, Size,
// PrepareHeader, UnprepareHeader and Convert with the compression manager's
// arguments, each answering an MMRESULT.
#pragma once

#include <memory>
#include <mutex>
#include <new>
#include <set>

#include "codecs/codec_log.h"
#include "platform/acm/win_acm.h"

namespace codecs {

template <typename Stream>
class BuiltInStreamDriver {
 public:
  explicit BuiltInStreamDriver(const char* unit) : unit_(unit) {}
  BuiltInStreamDriver(const BuiltInStreamDriver&) = delete;
  BuiltInStreamDriver& operator=(const BuiltInStreamDriver&) = delete;

  // 11 for a null format; otherwise Stream::FormatSuggest.
  MMRESULT FormatSuggest(const char* entry, const WAVEFORMATEX* source, LPWAVEFORMATEX destination,
                         DWORD destination_size) {
    return Guarded(entry, [&]() -> MMRESULT {
      if (source == nullptr || destination == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
      return Stream::FormatSuggest(source, destination, destination_size);
    });
  }

  // Creates a stream with copies of both records and opens it; `*phas` is
  // null unless it succeeds. 11 for a null pointer, 7 when no memory, the
  // open's code otherwise (the refused stream is deleted).
  MMRESULT Open(const char* entry, LPHACMSTREAM phas, const WAVEFORMATEX* source,
                const WAVEFORMATEX* destination) {
    return Guarded(entry, [&]() -> MMRESULT {
      if (phas == nullptr || destination == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
      *phas = nullptr;
      if (source == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
      std::unique_ptr<Stream> stream(new (std::nothrow) Stream(*source, *destination));
      if (!stream) return Failed(MMSYSERR_NOMEM, "out of memory");
      const MMRESULT result = stream->Open(source, destination);
      if (result != MMSYSERR_NOERROR) return result;
      Add(stream.get());
      *phas = reinterpret_cast<HACMSTREAM>(stream.release());
      return MMSYSERR_NOERROR;
    });
  }

  // Closes the stream and deletes it when the close succeeded; the handle
  // is dead afterwards.
  MMRESULT Close(const char* entry, HACMSTREAM has) {
    return Guarded(entry, [&]() -> MMRESULT {
      return OnStream(has, [&](Stream& stream) -> MMRESULT {
        const MMRESULT result = stream.Close();
        if (result != MMSYSERR_NOERROR) return result;
        Remove(&stream);
        delete &stream;
        return MMSYSERR_NOERROR;
      });
    });
  }

  MMRESULT Size(const char* entry, HACMSTREAM has, DWORD input, LPDWORD output, DWORD flags) {
    return Guarded(entry, [&]() -> MMRESULT {
      if (has == nullptr) return Failed(MMSYSERR_INVALHANDLE, "invalid handle");
      if (output == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
      return OnStream(has, [&](Stream& stream) { return stream.Size(input, output, flags); });
    });
  }

  MMRESULT PrepareHeader(const char* entry, HACMSTREAM has, LPACMSTREAMHEADER header) {
    return OnHeader(entry, has, header, [&](Stream& stream) { return stream.PrepareHeader(header); });
  }

  MMRESULT UnprepareHeader(const char* entry, HACMSTREAM has, LPACMSTREAMHEADER header) {
    return OnHeader(entry, has, header, [&](Stream& stream) { return stream.UnprepareHeader(header); });
  }

  MMRESULT Convert(const char* entry, HACMSTREAM has, LPACMSTREAMHEADER header, DWORD flags) {
    return OnHeader(entry, has, header, [&](Stream& stream) { return stream.Convert(header, flags); });
  }

 private:
  template <typename Body>
  MMRESULT Guarded(const char* entry, Body&& body) noexcept {
    return GuardedEntry(unit_, [&]() -> MMRESULT {
      BrxLogEntry(kCodecModuleName, unit_, __LINE__, entry);
      return body();
    });
  }

  MMRESULT Failed(MMRESULT code, const char* text) {
    BrxLogError(kCodecModuleName, unit_, __LINE__, code, text);
    return code;
  }

  // Runs `body` on the live stream behind `has`, else 5.
  template <typename Body>
  MMRESULT OnStream(HACMSTREAM has, Body&& body) {
    Stream* stream = Find(has);
    if (stream == nullptr) return Failed(MMSYSERR_INVALHANDLE, "invalid handle");
    return body(*stream);
  }

  // 5 for a null handle, 11 for a null header, else `body` on the stream.
  template <typename Body>
  MMRESULT OnHeader(const char* entry, HACMSTREAM has, LPACMSTREAMHEADER header, Body&& body) {
    return Guarded(entry, [&]() -> MMRESULT {
      if (has == nullptr) return Failed(MMSYSERR_INVALHANDLE, "invalid handle");
      if (header == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
      return OnStream(has, body);
    });
  }

  void Add(Stream* stream) {
    std::lock_guard lock(mutex_);
    live_.insert(stream);
  }
  void Remove(Stream* stream) {
    std::lock_guard lock(mutex_);
    live_.erase(stream);
  }
  Stream* Find(HACMSTREAM has) {
    auto* stream = reinterpret_cast<Stream*>(has);
    std::lock_guard lock(mutex_);
    return live_.contains(stream) ? stream : nullptr;
  }

  const char* unit_;
  std::mutex mutex_;
  std::set<Stream*> live_;  // handed out and not deleted
};

}  // namespace codecs
