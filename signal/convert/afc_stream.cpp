/*
 * Runs sample rate converters behind plain numeric handles, which a mutex-guarded table shared by
 * the whole process maps to converter objects. Opening checks both formats, builds a converter and
 * registers it; converting, sizing and flushing look it up and work on it, and a failure there
 * removes it and clears the caller's handle. Exceptions become result codes before they can reach
 * the C interface. The table's lock covers lookups and changes of the table, not the conversion
 * itself.
 */
#include "signal/convert/afc_stream.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>

#include "signal/convert/afc_result.h"
#include "signal/convert/sexception.h"
#include "signal/convert/sr_free_input_af_converter.h"

namespace {

using afc::Guarded;
using afc::kMissing;
using afc::kOk;
using afc::kZeroSize;

constexpr std::array<DWORD, 10> kRates{8000, 12000, 16000, 32000, 64000, 11025, 22050, 44100, 88200, 176400};

using Converter = std::shared_ptr<SRFreeInputAFConverter>;

// The live converters by handle. A call holds its converter's shared
// ownership, so a close that races it frees the converter only after it.
class ConverterTable {
 public:
  DWORD Add(Converter converter) {
    std::lock_guard lock(mutex_);
    // Skips 0, which means no stream, and numbers still in use once the counter has wrapped: after
    // 0xFFFFFFFF comes 0, which is passed over for 1 or the next free number.
    do {
      ++next_;
    } while (next_ == 0 || converters_.count(next_) != 0);
    converters_.emplace(next_, std::move(converter));
    return next_;
  }

  // Returns a copy of the shared pointer, made under the lock; null when the handle is unknown.
  Converter Find(DWORD handle) {
    std::lock_guard lock(mutex_);
    auto it = converters_.find(handle);
    return it == converters_.end() ? nullptr : it->second;
  }

  // Removes `handle` when it still designates `converter` (any converter
  // when null).
  void Remove(DWORD handle, const SRFreeInputAFConverter* converter = nullptr) {
    // Declared outside the locked block, so a converter whose last owner this is gets destroyed
    // after the mutex is released.
    Converter removed;
    {
      std::lock_guard lock(mutex_);
      auto it = converters_.find(handle);
      if (it == converters_.end() || (converter != nullptr && it->second.get() != converter)) return;
      removed = std::move(it->second);
      converters_.erase(it);
    }
  }

 private:
  std::mutex mutex_;
  DWORD next_ = 0;
  std::map<DWORD, Converter> converters_;
};

ConverterTable& Table() {
  // Initialization of a local static is thread-safe, so first calls from several threads share one
  // table.
  static ConverterTable* table = new ConverterTable;  // outlives every static destructor
  return *table;
}

// Runs `body` on the converter of *handle; a failure destroys the converter
// and clears the handle.
template <typename Body>
WORD OnConverter(DWORD* handle, Body body) {
  // Two guards are needed. The inner one turns an exception of `body` into a result, so that the
  // removal below still runs; the outer one covers the table calls. An unknown handle returns
  // before the removal, so the caller's variable keeps its value.
  return Guarded([&]() -> WORD {
    Converter converter = Table().Find(*handle);
    if (!converter) return kMissing;
    const WORD result = Guarded([&] { return body(*converter); });
    if (result != kOk) {
      // Passing the converter keeps another stream alive if the number was closed and given out
      // again during the call.
      Table().Remove(*handle, converter.get());
      *handle = 0;
    }
    return result;
  });
}

}  // namespace

extern "C" {

WORD AFC_streamCheckFormat(const WAVEFORMATEX* format, BOOL) {
  if (format == nullptr) return kMissing;
  if (format->nChannels != 1) return kSrNotSupportedWaveFormat;
  if (format->wBitsPerSample != 8 && format->wBitsPerSample != 16) return kSrNotSupportedWaveFormat;
  if (format->wFormatTag != WAVE_FORMAT_PCM) return kSrNotSupportedWaveFormat;
  for (DWORD rate : kRates) {
    if (format->nSamplesPerSec == rate) return kOk;
  }
  return kSrNotSupportedWaveFormat;
}

WORD AFC_streamOpen(DWORD* handle, const WAVEFORMATEX* source, const WAVEFORMATEX* destination) {
  if (handle == nullptr || source == nullptr || destination == nullptr) return kMissing;
  // Both checks come before `*handle` is read or written, which is why a refused format leaves it
  // alone.
  if (const WORD check = AFC_streamCheckFormat(source, TRUE); check != kOk) return check;
  if (const WORD check = AFC_streamCheckFormat(destination, FALSE); check != kOk) return check;
  return Guarded([&]() -> WORD {
    Converter converter;
    const WORD result = Guarded([&] {
      const SRPCMConverterParams pars(SRAudioFormat(*source), SRAudioFormat(*destination), kSrMultiStage);
      converter = std::make_shared<SRFreeInputAFConverter>(pars);
      return kOk;
    });
    if (result != kOk) {
      // The old value is read here, so `*handle` must hold 0 or an earlier handle even before a
      // first open.
      if (*handle != 0) Table().Remove(*handle);
      *handle = 0;
      return result;
    }
    *handle = Table().Add(std::move(converter));
    return kOk;
  });
}

WORD AFC_streamConvert(DWORD* handle, const BYTE* source, DWORD source_size, DWORD* source_used,
                       BYTE* destination, DWORD destination_size, DWORD* destination_used) {
  // These checks come before OnConverter, so a bad argument is reported without destroying the
  // stream. Their order decides the code when several arguments are bad.
  if (handle == nullptr || *handle == 0 || source == nullptr) return kMissing;
  if (source_size == 0) return kZeroSize;
  if (destination == nullptr) return kMissing;
  if (destination_size == 0) return kZeroSize;
  if (source_used == nullptr || destination_used == nullptr) return kMissing;
  return OnConverter(handle, [&](SRFreeInputAFConverter& converter) {
    SRJBuffer in;
    SRJBuffer out;
    // The input is only read: the converter copies it before any change.
    in.SetBuffer(const_cast<BYTE*>(source), source_size);
    // `out` starts with the room available; after Convert its size is the number of bytes made.
    out.SetBuffer(destination, destination_size);
    converter.Convert(in, out);
    *source_used = source_size;
    *destination_used = out.GetSizeBytes();
    return kOk;
  });
}

WORD AFC_streamDestLength(DWORD* handle, DWORD source_size, DWORD* destination_size) {
  if (handle == nullptr || *handle == 0) return kMissing;
  if (source_size == 0) return kZeroSize;
  if (destination_size == nullptr) return kMissing;
  return OnConverter(handle, [&](SRFreeInputAFConverter& converter) -> WORD {
    // Computed in 64 bits because the output can be far larger than the input: from 8000 to 176400
    // Hz it grows about 22 times. A size over 32 bits counts as a failure inside OnConverter, so
    // it also ends the stream.
    const std::uint64_t size = converter.GetOutputSize(source_size);
    if (size > 0xFFFFFFFFu) return kSrWrongBufferSize;
    *destination_size = static_cast<DWORD>(size);
    return kOk;
  });
}

WORD AFC_streamFlush(DWORD* handle, BYTE* destination, DWORD destination_size, DWORD* destination_used) {
  if (handle == nullptr || *handle == 0 || destination == nullptr) return kMissing;
  if (destination_size == 0) return kZeroSize;
  if (destination_used == nullptr) return kMissing;
  return OnConverter(handle, [&](SRFreeInputAFConverter& converter) {
    SRJBuffer out;
    out.SetBuffer(destination, destination_size);
    converter.Flush(out);
    *destination_used = out.GetSizeBytes();
    return kOk;
  });
}

WORD AFC_streamClose(DWORD* handle) {
  if (handle == nullptr || *handle == 0) return kOk;
  return Guarded([&] {
    // Drops the table's reference only. A number no longer in the table is ignored, so closing the
    // same handle twice also gives 0.
    Table().Remove(*handle);
    return kOk;
  });
}
}
