/*
 * Implements the stream, metric, suggestion and driver calls of the Windows Audio Compression
 * Manager. acmStreamOpen picks a converter for a pair of formats and files it in a handle table;
 * the later stream calls find it there by handle and work under the stream's mutex. A header must
 * be prepared before it is converted and unprepared before the stream closes, which each stream
 * enforces with its own record of prepared headers. The entry points run their bodies inside
 * Guarded, so failures leave as result codes.
 */
#include "platform/acm/win_acm.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/acm/acm_drivers.h"
#include "platform/acm/installed_drivers.h"
#include "platform/acm/mp3_converter.h"
#include "platform/acm/pcm_converter.h"
#include "platform/acm/system_codecs.h"
#include "platform/system/handle_table.h"

namespace {

using platform::HandleTable;
using platform::acm::AddedDrivers;
using platform::acm::Converter;
using platform::acm::DriverStream;
using platform::acm::Mp3Converter;
using platform::acm::PcmConverter;

// What a header looked like when it was prepared.
struct PreparedHeader {
  // Pointers and lengths are kept apart because they are judged differently: a conversion may use
  // shorter lengths but must keep the pointers.
  LPBYTE source;
  DWORD source_length;
  LPBYTE destination;
  DWORD destination_length;
};

// The mutex covers the converter and the map, so calls on one stream run one after another while
// other streams go on. Headers are known by their address: a copy of a prepared header counts as
// unprepared.
struct Stream {
  std::mutex mutex;
  std::unique_ptr<Converter> converter;
  std::map<const ACMSTREAMHEADER*, PreparedHeader> prepared;
};

HandleTable<Stream, HACMSTREAM>& Streams() {
  // Built on first use, which C++ makes safe across threads, and shared by all stream calls.
  static HandleTable<Stream, HACMSTREAM> table(0x5A000);
  return table;
}

// The choke point: nothing thrown leaves an entry point.
// Every entry point sees the installed drivers, loaded at the first one.
template <typename Body>
MMRESULT Guarded(Body&& body) noexcept {
  try {
    // Inside the try, so that an exception while loading also becomes a result code.
    platform::acm::LoadInstalledDrivers();
    return body();
  } catch (const std::bad_alloc&) {
    return MMSYSERR_NOMEM;
  } catch (...) {
    return MMSYSERR_ERROR;
  }
}

bool IsPcm(const WAVEFORMATEX& format) {
  return format.wFormatTag == WAVE_FORMAT_PCM;
}

// Tries the manager's own converters before the added drivers, so a driver is asked only about
// pairs that none of them takes. On failure `converter` stays empty.
MMRESULT OpenConverter(const WAVEFORMATEX& source, const WAVEFORMATEX& destination, DWORD flags,
                       std::unique_ptr<Converter>& converter) {
  const bool query = (flags & ACM_STREAMOPENF_QUERY) != 0;
  if (IsPcm(source) && IsPcm(destination)) {
    // A PCM pair is settled here either way: one that PcmConverter does not take is refused
    // without asking the drivers.
    if (!PcmConverter::Accepts(source) || !PcmConverter::Accepts(destination)) return ACMERR_NOTPOSSIBLE;
    converter = std::make_unique<PcmConverter>(source, destination);
    return MMSYSERR_NOERROR;
  }
  if (Mp3Converter::Accepts(source, destination)) {
    converter = std::make_unique<Mp3Converter>(source, destination);
    return MMSYSERR_NOERROR;
  }
  if (platform::acm::SystemCodecAccepts(source, destination)) {
    // A query succeeds with `converter` still empty, which spares setting up a codec just to
    // answer it. The caller must therefore not use the converter after a query.
    if (!query) converter = platform::acm::OpenSystemCodec(source, destination);
    return MMSYSERR_NOERROR;
  }
  // The first driver in the list that yields a stream wins. The result codes of those that decline
  // are not passed on; if none yields a stream, the answer is ACMERR_NOTPOSSIBLE.
  for (auto& driver : AddedDrivers()) {
    MMRESULT result = ACMERR_NOTPOSSIBLE;
    auto stream = DriverStream::Open(driver, source, destination, flags, result);
    if (stream) {
      converter = std::move(stream);
      return MMSYSERR_NOERROR;
    }
  }
  return ACMERR_NOTPOSSIBLE;
}

// Whether the manager itself decodes `source` to `pcm`.
bool DecodesTo(const WAVEFORMATEX& source, const WAVEFORMATEX& pcm) {
  return Mp3Converter::Accepts(source, pcm) || platform::acm::SystemCodecAccepts(source, pcm);
}

// The manager's own suggestion: a PCM source converts to PCM within the
// fixed fields; a source it decodes gives 16-bit PCM at the source's rate
// and channels, within the fixed fields.
bool SuggestPcm(const WAVEFORMATEX& source, WAVEFORMATEX& destination, DWORD flags) {
  // A PCM source keeps its own width unless the caller fixes another, while a coded source always
  // starts from 16 bits.
  const bool pcm_source = IsPcm(source);
  if (pcm_source && !PcmConverter::Accepts(source)) return false;
  if ((flags & ACM_FORMATSUGGESTF_WFORMATTAG) && destination.wFormatTag != WAVE_FORMAT_PCM) return false;
  WAVEFORMATEX answer{WAVE_FORMAT_PCM,
                      source.nChannels,
                      source.nSamplesPerSec,
                      0,
                      0,
                      pcm_source ? source.wBitsPerSample : WORD{16},
                      0};
  if (flags & ACM_FORMATSUGGESTF_NCHANNELS) answer.nChannels = destination.nChannels;
  if (flags & ACM_FORMATSUGGESTF_NSAMPLESPERSEC) answer.nSamplesPerSec = destination.nSamplesPerSec;
  if (flags & ACM_FORMATSUGGESTF_WBITSPERSAMPLE) answer.wBitsPerSample = destination.wBitsPerSample;
  // Computed only after the fixed fields are in place, since both depend on them: one channel of
  // 16 bits at 16000 Hz gives 2 bytes a block and 32000 a second.
  answer.nBlockAlign = static_cast<WORD>(answer.nChannels * answer.wBitsPerSample / 8);
  answer.nAvgBytesPerSec = answer.nBlockAlign * answer.nSamplesPerSec;
  // The finished answer goes through the same acceptance checks that opening uses. A DSS source
  // with a fixed rate of 16000 passes, one with 11025 does not.
  if (pcm_source ? !PcmConverter::Accepts(answer) : !DecodesTo(source, answer)) return false;
  // Written only at this point, so a refusal leaves the caller's record unchanged.
  destination = answer;
  return true;
}

DWORD LargestFormatSize() {
  DWORD largest = std::max<DWORD>(sizeof(MPEGLAYER3WAVEFORMAT), platform::acm::LargestSystemCodecFormat());
  for (auto& driver : AddedDrivers()) {
    ACMFORMATTAGDETAILSA details{};
    details.cbStruct = sizeof details;
    // A driver that does not answer this message is passed over and leaves the maximum as it is.
    if (driver->Send(ACMDM_FORMATTAG_DETAILS, reinterpret_cast<LPARAM>(&details),
                     static_cast<LPARAM>(ACM_FORMATTAGDETAILSF_LARGESTSIZE)) == MMSYSERR_NOERROR)
      largest = std::max(largest, details.cbFormatSize);
  }
  return largest;
}

// Demands equality in all four fields. acmStreamConvert does not use it, because it allows shorter
// lengths.
bool PreparedMatches(const ACMSTREAMHEADER& header, const PreparedHeader& prepared) {
  return header.pbSrc == prepared.source && header.pbDst == prepared.destination &&
         header.cbSrcLength == prepared.source_length && header.cbDstLength == prepared.destination_length;
}

}  // namespace

extern "C" {

MMRESULT acmStreamOpen(LPHACMSTREAM phas, HACMDRIVER had, const WAVEFORMATEX* pwfxSrc,
                       const WAVEFORMATEX* pwfxDst, void* pwfltr, DWORD_PTR, DWORD_PTR, DWORD fdwOpen) {
  return Guarded([&]() -> MMRESULT {
    // Cleared ahead of the checks, so a refused call does not leave an old handle behind.
    if (phas != nullptr) *phas = nullptr;
    const bool query = (fdwOpen & ACM_STREAMOPENF_QUERY) != 0;
    if (pwfxSrc == nullptr || pwfxDst == nullptr || (phas == nullptr && !query)) return MMSYSERR_INVALPARAM;
    if (fdwOpen & ~(ACM_STREAMOPENF_QUERY | ACM_STREAMOPENF_ASYNC | ACM_STREAMOPENF_NONREALTIME))
      return MMSYSERR_INVALFLAG;
    if (fdwOpen & ACM_STREAMOPENF_ASYNC) return MMSYSERR_NOTSUPPORTED;
    // Opening on one particular driver is not offered; the choice is left to OpenConverter.
    if (had != nullptr) return MMSYSERR_INVALHANDLE;
    if (pwfltr != nullptr) return MMSYSERR_NOTSUPPORTED;
    auto stream = std::make_shared<Stream>();
    const MMRESULT result = OpenConverter(*pwfxSrc, *pwfxDst, fdwOpen, stream->converter);
    // After a query the new stream is dropped here, along with any converter that was built for
    // it.
    if (result != MMSYSERR_NOERROR || query) return result;
    *phas = Streams().Add(std::move(stream));
    return MMSYSERR_NOERROR;
  });
}

MMRESULT acmStreamClose(HACMSTREAM has, DWORD fdwClose) {
  return Guarded([&]() -> MMRESULT {
    auto stream = Streams().Find(has);
    if (!stream) return MMSYSERR_INVALHANDLE;
    if (fdwClose != 0) return MMSYSERR_INVALFLAG;
    {
      // The inner scope releases the mutex before the table lets go of the stream that owns it.
      std::lock_guard lock(stream->mutex);
      // A header still prepared keeps the stream open; the caller must unprepare it and close
      // again.
      if (!stream->prepared.empty()) return ACMERR_BUSY;
    }
    Streams().Remove(has);
    return MMSYSERR_NOERROR;
  });
}

MMRESULT acmStreamSize(HACMSTREAM has, DWORD cbInput, LPDWORD pdwOutputBytes, DWORD fdwSize) {
  return Guarded([&]() -> MMRESULT {
    auto stream = Streams().Find(has);
    if (!stream) return MMSYSERR_INVALHANDLE;
    if (pdwOutputBytes == nullptr || cbInput == 0) return MMSYSERR_INVALPARAM;
    if (fdwSize & ~ACM_STREAMSIZEF_QUERYMASK) return MMSYSERR_INVALFLAG;
    // The line above refuses bits outside the mask; this one refuses values within it that name
    // neither the source nor the destination.
    if ((fdwSize & ACM_STREAMSIZEF_QUERYMASK) > ACM_STREAMSIZEF_DESTINATION) return MMSYSERR_INVALFLAG;
    std::lock_guard lock(stream->mutex);
    // The converter writes to a local, so the caller's number changes only on success.
    DWORD output = 0;
    const MMRESULT result = stream->converter->Size(cbInput, output, fdwSize);
    if (result == MMSYSERR_NOERROR) *pdwOutputBytes = output;
    return result;
  });
}

MMRESULT acmStreamPrepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwPrepare) {
  return Guarded([&]() -> MMRESULT {
    auto stream = Streams().Find(has);
    if (!stream) return MMSYSERR_INVALHANDLE;
    // Only a smaller structure is refused; a larger one still contains all the fields used here.
    if (pash == nullptr || pash->cbStruct < sizeof(ACMSTREAMHEADER)) return MMSYSERR_INVALPARAM;
    if (fdwPrepare != 0) return MMSYSERR_INVALFLAG;
    if (pash->pbSrc == nullptr || pash->pbDst == nullptr) return MMSYSERR_INVALPARAM;
    std::lock_guard lock(stream->mutex);
    // The flag alone proves nothing, since it may be left over from another stream or from memory
    // never cleared. Only together with an entry in this stream's map does it mean that the header
    // is already prepared.
    if ((pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) && stream->prepared.contains(pash))
      return ACMERR_BUSY;
    // Overwrites an entry left at the same address, as when a header's memory was reused without
    // being unprepared.
    stream->prepared[pash] = {pash->pbSrc, pash->cbSrcLength, pash->pbDst, pash->cbDstLength};
    pash->fdwStatus = (pash->fdwStatus & ~ACMSTREAMHEADER_STATUSF_DONE) | ACMSTREAMHEADER_STATUSF_PREPARED;
    return MMSYSERR_NOERROR;
  });
}

MMRESULT acmStreamUnprepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwUnprepare) {
  return Guarded([&]() -> MMRESULT {
    auto stream = Streams().Find(has);
    if (!stream) return MMSYSERR_INVALHANDLE;
    if (pash == nullptr || pash->cbStruct < sizeof(ACMSTREAMHEADER)) return MMSYSERR_INVALPARAM;
    if (fdwUnprepare != 0) return MMSYSERR_INVALFLAG;
    std::lock_guard lock(stream->mutex);
    auto it = stream->prepared.find(pash);
    if (!(pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) || it == stream->prepared.end())
      return ACMERR_UNPREPARED;
    // The lengths must be back at their prepared values: a header prepared with 4000 source bytes
    // and converted with 1000 has to say 4000 again.
    if (!PreparedMatches(*pash, it->second)) return MMSYSERR_INVALPARAM;
    stream->prepared.erase(it);
    pash->fdwStatus &= ~ACMSTREAMHEADER_STATUSF_PREPARED;
    return MMSYSERR_NOERROR;
  });
}

MMRESULT acmStreamConvert(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwConvert) {
  return Guarded([&]() -> MMRESULT {
    auto stream = Streams().Find(has);
    if (!stream) return MMSYSERR_INVALHANDLE;
    if (pash == nullptr || pash->cbStruct < sizeof(ACMSTREAMHEADER)) return MMSYSERR_INVALPARAM;
    if (fdwConvert & ~(ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_END))
      return MMSYSERR_INVALFLAG;
    std::lock_guard lock(stream->mutex);
    // The search is in this stream's own map, so a header prepared for another stream is refused
    // even though its flag is set.
    auto it = stream->prepared.find(pash);
    if (!(pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) || it == stream->prepared.end())
      return ACMERR_UNPREPARED;
    // The buffers must be those prepared; the lengths may only shrink.
    const PreparedHeader& prepared = it->second;
    if (pash->pbSrc != prepared.source || pash->pbDst != prepared.destination ||
        pash->cbSrcLength > prepared.source_length || pash->cbDstLength > prepared.destination_length)
      return MMSYSERR_INVALPARAM;
    pash->fdwStatus &= ~ACMSTREAMHEADER_STATUSF_DONE;
    // Zeroed beforehand, so a converter that returns early without setting the counts reports
    // nothing used and nothing written.
    pash->cbSrcLengthUsed = 0;
    pash->cbDstLengthUsed = 0;
    const MMRESULT result = stream->converter->Convert(*pash, fdwConvert);
    // Set whatever result the converter returns, so a caller that watches the flag also sees a
    // failed conversion end.
    pash->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
    return result;
  });
}

MMRESULT acmMetrics(HACMOBJ hao, UINT uMetric, LPVOID pMetric) {
  return Guarded([&]() -> MMRESULT {
    if (hao != nullptr) return MMSYSERR_INVALHANDLE;
    if (pMetric == nullptr) return MMSYSERR_INVALPARAM;
    // Both metrics answered below are written as a DWORD, so pMetric must point to room for one.
    auto* out = static_cast<DWORD*>(pMetric);
    switch (uMetric) {
      case ACM_METRIC_MAX_SIZE_FORMAT:
        *out = LargestFormatSize();
        return MMSYSERR_NOERROR;
      // Counts the drivers in the list only; the manager's own converters do not appear in the
      // number.
      case ACM_METRIC_COUNT_DRIVERS:
        *out = static_cast<DWORD>(AddedDrivers().size());
        return MMSYSERR_NOERROR;
      default:
        return MMSYSERR_NOTSUPPORTED;
    }
  });
}

MMRESULT acmFormatSuggest(HACMDRIVER had, const WAVEFORMATEX* pwfxSrc, LPWAVEFORMATEX pwfxDst, DWORD cbwfxDst,
                          DWORD fdwSuggest) {
  return Guarded([&]() -> MMRESULT {
    if (had != nullptr) return MMSYSERR_INVALHANDLE;
    if (pwfxSrc == nullptr || pwfxDst == nullptr) return MMSYSERR_INVALPARAM;
    if (fdwSuggest & ~ACM_FORMATSUGGESTF_TYPEMASK) return MMSYSERR_INVALFLAG;
    if (cbwfxDst < sizeof(WAVEFORMATEX)) return MMSYSERR_INVALPARAM;
    // The driver message takes a pointer that is not const, so the drivers are given this copy and
    // not the caller's record.
    const auto source = platform::acm::CopyFormat(*pwfxSrc);
    // Here the drivers come first, the reverse of OpenConverter: the first one to answer decides,
    // and SuggestPcm is asked only when all decline.
    for (auto& driver : AddedDrivers()) {
      ACMDRVFORMATSUGGEST suggest{sizeof(ACMDRVFORMATSUGGEST),
                                  fdwSuggest,
                                  reinterpret_cast<LPWAVEFORMATEX>(const_cast<BYTE*>(source.data())),
                                  static_cast<DWORD>(source.size()),
                                  pwfxDst,
                                  cbwfxDst};
      if (driver->Send(ACMDM_FORMAT_SUGGEST, reinterpret_cast<LPARAM>(&suggest), 0) == MMSYSERR_NOERROR)
        return MMSYSERR_NOERROR;
    }
    return SuggestPcm(*pwfxSrc, *pwfxDst, fdwSuggest) ? MMSYSERR_NOERROR : ACMERR_NOTPOSSIBLE;
  });
}

MMRESULT acmDriverAddA(LPHACMDRIVERID phadid, HINSTANCE, LPARAM lParam, DWORD, DWORD fdwAdd) {
  return Guarded([&]() -> MMRESULT {
    if (phadid == nullptr) return MMSYSERR_INVALPARAM;
    *phadid = nullptr;
    // Only a driver given as a function is taken, because lParam is read as that function's
    // address below.
    if ((fdwAdd & ACM_DRIVERADDF_TYPEMASK) != ACM_DRIVERADDF_FUNCTION) return MMSYSERR_NOTSUPPORTED;
    // ACM_DRIVERADDF_GLOBAL is accepted but not passed on, so it makes no difference to how the
    // driver is added.
    if (fdwAdd & ~(ACM_DRIVERADDF_TYPEMASK | ACM_DRIVERADDF_GLOBAL)) return MMSYSERR_INVALFLAG;
    return platform::acm::AddDriver(reinterpret_cast<ACMDRIVERPROC>(lParam), *phadid);
  });
}

MMRESULT acmDriverRemove(HACMDRIVERID hadid, DWORD fdwRemove) {
  return Guarded([&]() -> MMRESULT {
    // The id is checked before the flags, so an unknown id gives MMSYSERR_INVALHANDLE even when
    // the flags are wrong too.
    if (!platform::acm::FindDriver(hadid)) return MMSYSERR_INVALHANDLE;
    if (fdwRemove != 0) return MMSYSERR_INVALFLAG;
    return platform::acm::RemoveDriver(hadid);
  });
}

}  // extern "C"
