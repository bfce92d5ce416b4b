// The dispatch functions of the codec stream layer.
#include "codecs/QlAcmDriver.h"

#include <new>
#include <utility>

#include "codecs/BuiltInStreams.h"
#include "codecs/codec_log.h"
#include "codecs/codec_logging_setup.h"

CODEC_LOG_UNIT("QlAcmDriver");

namespace {

// The built-in stream of an engine; null for engine 0 (and every unknown
// value). `built` tells whether an engine 1 or 2 stream exists in this build.
const BuiltInStreamOps* BuiltIn(ECodecType engine, bool& built_in) {
  // The flag depends on the engine value alone, while the returned pointer may be null even when
  // it is set. Callers therefore tell three cases apart: flag clear goes to the Windows ACM, flag
  // set with a null table is ACMERR_NOTPOSSIBLE, and otherwise the table is used.
  built_in = engine == CODEC_TYPE_SPEEX || engine == CODEC_TYPE_CELP;
  if (engine == CODEC_TYPE_SPEEX) return SpeexStreamOps();
  if (engine == CODEC_TYPE_CELP) return CelpStreamOps();
  return nullptr;
}

// Runs the body of an exported function inside codecs::GuardedEntry. Because this wrapper is
// noexcept, an exception that got past GuardedEntry would end the process instead of unwinding
// into a caller across the C interface.
template <typename Body>
MMRESULT Guarded(Body&& body) noexcept {
  return codecs::GuardedEntry(kCodecLogUnit, std::forward<Body>(body));
}

// Logs the failure and hands the code back, so an error path can be a single return statement.
// Paths that still have to release a header log separately and return later.
MMRESULT Failed(MMRESULT code, const char* text) {
  CODEC_LOG_ERROR(code, text);
  return code;
}

ACMSTREAMHEADER MakeHeader(LPBYTE source, DWORD source_length, LPBYTE destination, DWORD destination_length) {
  // Value initialisation clears the status flags, the used counts and the reserved fields, which
  // the ACM expects before a header is prepared. The header only points to the caller's buffers,
  // so they must stay valid until it is unprepared.
  ACMSTREAMHEADER header{};
  header.cbStruct = sizeof(ACMSTREAMHEADER);
  header.pbSrc = source;
  header.cbSrcLength = source_length;
  header.pbDst = destination;
  header.cbDstLength = destination_length;
  return header;
}

// The shared conversion step of AcmSyncStreamConvert and AcmGetPendingData. It expects a prepared
// header and leaves logging to its callers, which must unprepare the header on failure too. The
// produced byte count comes back in header.cbDstLengthUsed.
MMRESULT Convert(HACMSTREAM has, ACMSTREAMHEADER& header, DWORD flags, ECodecType engine) {
  bool built_in = false;
  const BuiltInStreamOps* ops = BuiltIn(engine, built_in);
  if (!built_in) return acmStreamConvert(has, &header, flags);
  if (has == nullptr) return MMSYSERR_INVALHANDLE;
  if (ops == nullptr) return ACMERR_NOTPOSSIBLE;
  return ops->convert(has, &header, flags);
}

void LogEngine(ECodecType engine) {
  CODEC_LOG_PARAM("eCodecType", "%d", static_cast<int>(engine));
}

}  // namespace

extern "C" {

// Opens a stream on the chosen engine and stores its handle in phas. The handle does not record
// its engine here, so the caller must keep eCodecType and pass the same value to every later call
// on that stream.
MMRESULT AcmSyncStreamOpen(LPHACMSTREAM phas, LPWAVEFORMATEX pwfxSrc, LPWAVEFORMATEX pwfxDst, DWORD fdwOpen,
                           ECodecType eCodecType) {
  // The return type is spelled out because the body returns both MMRESULT values and the plain
  // integer constant MMSYSERR_NOERROR, which type deduction would reject. The other entry points
  // do it for the same reason.
  return Guarded([&]() -> MMRESULT {
    CODEC_LOG_ENTRY("AcmSyncStreamOpen()");
    CODEC_LOG_PARAM("phas", "%p", static_cast<void*>(phas));
    CODEC_LOG_PARAM("pwfxSrc", "%p", static_cast<void*>(pwfxSrc));
    CODEC_LOG_PARAM("pwfxDst", "%p", static_cast<void*>(pwfxDst));
    CODEC_LOG_PARAM("fdwOpen", "%u", fdwOpen);
    LogEngine(eCodecType);
    bool built_in = false;
    const BuiltInStreamOps* ops = BuiltIn(eCodecType, built_in);
    MMRESULT result = MMSYSERR_NOERROR;
    if (!built_in) {
      // A null driver handle lets the ACM pick any installed driver that can do the conversion. No
      // filter or callback is passed. Null pointers are not checked on this route, since a query
      // open may legitimately come without phas.
      result = acmStreamOpen(phas, nullptr, pwfxSrc, pwfxDst, nullptr, 0, 0, fdwOpen);
    } else if (pwfxSrc == nullptr || pwfxDst == nullptr || phas == nullptr) {
      // A refused built-in open clears the handle where it can, so that the caller is not left
      // with a stale value that looks like an open stream.
      if (phas != nullptr) *phas = nullptr;
      result = MMSYSERR_INVALPARAM;
    } else if (ops == nullptr) {
      *phas = nullptr;
      result = ACMERR_NOTPOSSIBLE;
    } else {
      // fdwOpen is not passed on: open flags have an effect only on the ACM route.
      result = ops->open(phas, pwfxSrc, pwfxDst);
    }
    if (result != MMSYSERR_NOERROR) return Failed(result, "Error acm stream open");
    return MMSYSERR_NOERROR;
  });
}

// eCodecType must be the engine the stream was opened with, because it alone decides whether the
// handle goes to acmStreamClose or to the built-in table.
MMRESULT AcmStreamClose(HACMSTREAM has, ECodecType eCodecType) {
  return Guarded([&]() -> MMRESULT {
    CODEC_LOG_ENTRY("AcmStreamClose()");
    CODEC_LOG_PARAM("has", "%p", static_cast<void*>(has));
    LogEngine(eCodecType);
    bool built_in = false;
    const BuiltInStreamOps* ops = BuiltIn(eCodecType, built_in);
    MMRESULT result = MMSYSERR_NOERROR;
    if (!built_in) {
      result = acmStreamClose(has, 0);
    } else if (has == nullptr) {
      result = MMSYSERR_INVALHANDLE;
    } else if (ops == nullptr) {
      result = ACMERR_NOTPOSSIBLE;
    } else {
      result = ops->close(has);
    }
    if (result != MMSYSERR_NOERROR) return Failed(result, "Error acm stream close");
    return MMSYSERR_NOERROR;
  });
}

// Converts a byte count on one side of the stream into the buffer size needed on the other.
// dwFlags gives the direction: in ACM terms, ACM_STREAMSIZEF_SOURCE means dwInputBytes counts
// source bytes, and ACM_STREAMSIZEF_DESTINATION means it counts destination bytes.
MMRESULT AcmStreamSize(HACMSTREAM has, DWORD dwInputBytes, LPDWORD pdwOutputBytes, DWORD dwFlags,
                       ECodecType eCodecType) {
  return Guarded([&]() -> MMRESULT {
    CODEC_LOG_ENTRY("AcmStreamSize()");
    CODEC_LOG_PARAM("has", "%p", static_cast<void*>(has));
    CODEC_LOG_PARAM("dwInputBytes", "%u", dwInputBytes);
    CODEC_LOG_PARAM("pdwOutputBytes", "%p", static_cast<void*>(pdwOutputBytes));
    CODEC_LOG_PARAM("dwFlags", "%u", dwFlags);
    LogEngine(eCodecType);
    bool built_in = false;
    const BuiltInStreamOps* ops = BuiltIn(eCodecType, built_in);
    MMRESULT result = MMSYSERR_NOERROR;
    // For built-in engines the handle is checked first, then the output pointer, then whether the
    // engine is available, so a null handle is reported as such even when the engine has no table.
    if (!built_in) {
      result = acmStreamSize(has, dwInputBytes, pdwOutputBytes, dwFlags);
    } else if (has == nullptr) {
      result = MMSYSERR_INVALHANDLE;
    } else if (pdwOutputBytes == nullptr) {
      result = MMSYSERR_INVALPARAM;
    } else if (ops == nullptr) {
      result = ACMERR_NOTPOSSIBLE;
    } else {
      result = ops->size(has, dwInputBytes, pdwOutputBytes, dwFlags);
    }
    if (result != MMSYSERR_NOERROR) return Failed(result, "Error acm stream size");
    // The output is read only here, after success; on an error it may never have been written.
    CODEC_LOG_RESULT("*pdwOutputBytes", "%u", *pdwOutputBytes);
    return MMSYSERR_NOERROR;
  });
}

// Prepares a header before conversion. Built-in engines have no prepare operation in their table,
// only a name to log, so the work is done here by setting the status flag. Failures are returned
// without an error entry; the converting functions log them.
MMRESULT AcmStreamPrepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, ECodecType eCodecType) {
  return Guarded([&]() -> MMRESULT {
    CODEC_LOG_ENTRY("AcmStreamPrepareHeader()");
    CODEC_LOG_PARAM("has", "%p", static_cast<void*>(has));
    CODEC_LOG_PARAM("pash", "%p", static_cast<void*>(pash));
    LogEngine(eCodecType);
    bool built_in = false;
    const BuiltInStreamOps* ops = BuiltIn(eCodecType, built_in);
    if (!built_in) return acmStreamPrepareHeader(has, pash, 0);
    if (has == nullptr) return MMSYSERR_INVALHANDLE;
    if (pash == nullptr) return MMSYSERR_INVALPARAM;
    if (ops == nullptr) return ACMERR_NOTPOSSIBLE;
    BrxLogEntry(kCodecModuleName, kCodecLogUnit, __LINE__, ops->prepare_entry);
    // The flag is added with OR so that other status bits in a caller's header survive.
    pash->fdwStatus |= ACMSTREAMHEADER_STATUSF_PREPARED;
    return MMSYSERR_NOERROR;
  });
}

// Undoes AcmStreamPrepareHeader for the same stream and engine. Unlike preparing, this does go
// through the built-in table. On the ACM route the header must have the buffer pointers and
// lengths it had when it was prepared.
MMRESULT AcmStreamUnprepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, ECodecType eCodecType) {
  return Guarded([&]() -> MMRESULT {
    CODEC_LOG_ENTRY("AcmStreamUnprepareHeader()");
    CODEC_LOG_PARAM("has", "%p", static_cast<void*>(has));
    CODEC_LOG_PARAM("pash", "%p", static_cast<void*>(pash));
    LogEngine(eCodecType);
    bool built_in = false;
    const BuiltInStreamOps* ops = BuiltIn(eCodecType, built_in);
    if (!built_in) return acmStreamUnprepareHeader(has, pash, 0);
    if (has == nullptr) return MMSYSERR_INVALHANDLE;
    if (pash == nullptr) return MMSYSERR_INVALPARAM;
    if (ops == nullptr) return ACMERR_NOTPOSSIBLE;
    return ops->unprepare(has, pash);
  });
}

// Converts one buffer in a single call by preparing a local header, converting and unpreparing it.
// The output count is written for empty input and after a successful conversion; on earlier
// failures it keeps its old value. If only the final unprepare fails, the count is already set
// although an error is returned.
MMRESULT AcmSyncStreamConvert(HACMSTREAM has, LPBYTE pSrcData, DWORD dwSrcLength, LPBYTE pDstData,
                              DWORD dwDstLength, LPDWORD pdwDstLengthUsed, ECodecType eCodecType) {
  return Guarded([&]() -> MMRESULT {
    CODEC_LOG_ENTRY("AcmSyncStreamConvert()");
    CODEC_LOG_PARAM("has", "%p", static_cast<void*>(has));
    CODEC_LOG_PARAM("pSrcData", "%p", static_cast<void*>(pSrcData));
    CODEC_LOG_PARAM("dwSrcLength", "%u", dwSrcLength);
    CODEC_LOG_PARAM("pDstData", "%p", static_cast<void*>(pDstData));
    CODEC_LOG_PARAM("dwDstLength", "%u", dwDstLength);
    CODEC_LOG_PARAM("pdwDstLengthUsed", "%p", static_cast<void*>(pdwDstLengthUsed));
    LogEngine(eCodecType);
    if (pdwDstLengthUsed == nullptr)
      return Failed(MMSYSERR_INVALPARAM, "Invalid parameter 'pdwDstLengthUsed'");
    // Empty input succeeds before the handle or the buffers are looked at, so it works even with a
    // null handle.
    if (dwSrcLength == 0) {
      *pdwDstLengthUsed = 0;
      return MMSYSERR_NOERROR;
    }
    // A null destination is accepted only together with a length of 0; whether that can be
    // converted is left to the engine.
    if (pSrcData == nullptr || (pDstData == nullptr && dwDstLength != 0))
      return Failed(MMSYSERR_INVALPARAM, "Invalid parameter 'pSrcData' or 'pDstData'");
    ACMSTREAMHEADER ash = MakeHeader(pSrcData, dwSrcLength, pDstData, dwDstLength);
    MMRESULT result = AcmStreamPrepareHeader(has, &ash, eCodecType);
    if (result != MMSYSERR_NOERROR) return Failed(result, "Error stream prepare header");
    // Under ACM_STREAMCONVERTF_BLOCKALIGN the ACM converts whole source blocks only: with blocks
    // of 320 bytes, 700 bytes of input leave 60 unconverted. The source count used is not
    // returned, so callers should pass whole blocks.
    result = Convert(has, ash, ACM_STREAMCONVERTF_BLOCKALIGN, eCodecType);
    if (result != MMSYSERR_NOERROR) {
      CODEC_LOG_ERROR(result, "Error acm stream convert");
      // The result of this call is dropped on purpose, so the caller receives the conversion
      // error, which is the cause.
      AcmStreamUnprepareHeader(has, &ash, eCodecType);
      return result;
    }
    *pdwDstLengthUsed = ash.cbDstLengthUsed;
    CODEC_LOG_RESULT("ash.cbDstLengthUsed", "%u", ash.cbDstLengthUsed);
    result = AcmStreamUnprepareHeader(has, &ash, eCodecType);
    if (result != MMSYSERR_NOERROR) return Failed(result, "Error stream unprepare header");
    return MMSYSERR_NOERROR;
  });
}

// Drains what a stream still holds at the end of the data. The header is prepared for the full
// dwSrcLengthMax but converted with dwSrcLength, which may be 0 when nothing new is left to feed.
// With a maximum of 640 and a length of 0, cbSrcLength goes 640, 0 and back to 640 before the
// header is unprepared.
MMRESULT AcmGetPendingData(HACMSTREAM has, AcmAudioBufferInfo* paudioinfSrc, DWORD dwSrcLengthMax,
                           DWORD dwSrcLength, AcmAudioBufferInfo* paudioinfDst, DWORD dwDstLength,
                           ECodecType eCodecType) {
  return Guarded([&]() -> MMRESULT {
    CODEC_LOG_ENTRY("AcmGetPendingData()");
    CODEC_LOG_PARAM("has", "%p", static_cast<void*>(has));
    CODEC_LOG_PARAM("paudioinfSrc", "%p", static_cast<void*>(paudioinfSrc));
    CODEC_LOG_PARAM("dwSrcLengthMax", "%u", dwSrcLengthMax);
    CODEC_LOG_PARAM("dwSrcLength", "%u", dwSrcLength);
    CODEC_LOG_PARAM("paudioinfDst", "%p", static_cast<void*>(paudioinfDst));
    CODEC_LOG_PARAM("dwDstLength", "%u", dwDstLength);
    LogEngine(eCodecType);
    // dwSrcLength may not exceed the maximum because the conversion must stay inside the range
    // that was prepared. The stream handle is checked further down, when the header is prepared.
    if (paudioinfSrc == nullptr || paudioinfDst == nullptr || paudioinfSrc->pbData == nullptr ||
        paudioinfDst->pbData == nullptr || dwSrcLength > dwSrcLengthMax)
      return Failed(MMSYSERR_INVALPARAM, "Invalid parameter");
    ACMSTREAMHEADER ash = MakeHeader(paudioinfSrc->pbData, dwSrcLengthMax, paudioinfDst->pbData, dwDstLength);
    MMRESULT result = AcmStreamPrepareHeader(has, &ash, eCodecType);
    if (result != MMSYSERR_NOERROR) return Failed(result, "Error stream prepare header");
    // The length is reduced only after preparing, so that the whole buffer is covered by the
    // preparation.
    ash.cbSrcLength = dwSrcLength;
    // ACM_STREAMCONVERTF_END asks the engine to give out the data it has kept back. Block
    // alignment is not requested, so a last partial block may be passed.
    result = Convert(has, ash, ACM_STREAMCONVERTF_END, eCodecType);
    if (result != MMSYSERR_NOERROR) {
      CODEC_LOG_ERROR(result, "Error acm stream convert");
      // Unprepared with the length it was prepared with: the manager would
      // refuse any other, and a header left prepared keeps the stream from
      // ever closing.
      ash.cbSrcLength = dwSrcLengthMax;
      AcmStreamUnprepareHeader(has, &ash, eCodecType);
      return result;
    }
    // Both counters of the destination receive the same value. They are set before the header is
    // unprepared and stay untouched if the conversion fails.
    paudioinfDst->dwBytesWritten = ash.cbDstLengthUsed;
    paudioinfDst->dwBytesWrittenToo = ash.cbDstLengthUsed;
    CODEC_LOG_RESULT("ash.cbDstLengthUsed", "%u", ash.cbDstLengthUsed);
    // The manager unprepares only a header with the lengths it was prepared with.
    ash.cbSrcLength = dwSrcLengthMax;
    result = AcmStreamUnprepareHeader(has, &ash, eCodecType);
    if (result != MMSYSERR_NOERROR) return Failed(result, "Error stream unprepare header");
    return MMSYSERR_NOERROR;
  });
}

// Asks the ACM for the largest format structure of any installed driver; the null handle makes the
// query system-wide. A buffer of that size suits the pwfxDst and dwDstWfxSize arguments of
// AcmFormatWfxSuggest.
MMRESULT AcmMetricsWfxSize(LPDWORD pdwMaxWfxSize) {
  return Guarded([&]() -> MMRESULT {
    CODEC_LOG_ENTRY("AcmMetricsWfxSize()");
    CODEC_LOG_PARAM("pdwMaxWfxSize", "%p", static_cast<void*>(pdwMaxWfxSize));
    const MMRESULT result = acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, pdwMaxWfxSize);
    if (result != MMSYSERR_NOERROR) return Failed(result, "Error acm metrics");
    CODEC_LOG_RESULT("*pdwMaxWfxSize", "%u", *pdwMaxWfxSize);
    return MMSYSERR_NOERROR;
  });
}

// Finds a destination format for pwfxSrc and reports which engine offers it. Speex is asked first,
// then CELP, then the ACM, and the first to accept wins, so the order decides when several could
// handle the source. The engine stored in peCodecType is the one to pass to AcmSyncStreamOpen.
MMRESULT AcmFormatWfxSuggest(LPWAVEFORMATEX pwfxSrc, LPWAVEFORMATEX pwfxDst, DWORD dwDstWfxSize,
                             ECodecType* peCodecType) {
  return Guarded([&]() -> MMRESULT {
    CODEC_LOG_ENTRY("AcmFormatWfxSuggest()");
    CODEC_LOG_PARAM("pwfxSrc", "%p", static_cast<void*>(pwfxSrc));
    CODEC_LOG_PARAM("pwfxDst", "%p", static_cast<void*>(pwfxDst));
    CODEC_LOG_PARAM("dwDstWfxSize", "%u", dwDstWfxSize);
    CODEC_LOG_PARAM("peCodecType", "%p", static_cast<void*>(peCodecType));
    if (pwfxSrc == nullptr || peCodecType == nullptr) return Failed(MMSYSERR_INVALPARAM, "Invalid parameter");
    // The source fields are logged only after the null check above, because reading them
    // dereferences pwfxSrc.
    CODEC_LOG_PARAM("pwfxSrc->wFormatTag", "%u", static_cast<unsigned>(pwfxSrc->wFormatTag));
    CODEC_LOG_PARAM("pwfxSrc->nSamplesPerSec", "%u", pwfxSrc->nSamplesPerSec);
    CODEC_LOG_PARAM("pwfxSrc->nAvgBytesPerSec", "%u", pwfxSrc->nAvgBytesPerSec);
    CODEC_LOG_PARAM("pwfxSrc->nBlockAlign", "%u", static_cast<unsigned>(pwfxSrc->nBlockAlign));
    // Without a destination buffer the built-in engines are skipped, and the ACM decides the
    // result.
    if (pwfxDst != nullptr) {
      const BuiltInStreamOps* speex = SpeexStreamOps();
      // A refusal here is an ordinary outcome and is not logged as an error; the search simply
      // moves on.
      if (speex != nullptr && speex->suggest(pwfxSrc, pwfxDst, dwDstWfxSize) == MMSYSERR_NOERROR) {
        *peCodecType = CODEC_TYPE_SPEEX;
        return MMSYSERR_NOERROR;
      }
      const BuiltInStreamOps* celp = CelpStreamOps();
      if (celp != nullptr && celp->suggest(pwfxSrc, pwfxDst, dwDstWfxSize) == MMSYSERR_NOERROR) {
        *peCodecType = CODEC_TYPE_CELP;
        return MMSYSERR_NOERROR;
      }
    }
    *peCodecType = CODEC_TYPE_ACM;
    // The engine is already set to CODEC_TYPE_ACM at this point, so it holds that value even when
    // the suggestion fails. Flags of 0 place no restriction on the suggested format.
    const MMRESULT result = acmFormatSuggest(nullptr, pwfxSrc, pwfxDst, dwDstWfxSize, 0);
    if (result != MMSYSERR_NOERROR) return Failed(result, "Error acm format suggest");
    return MMSYSERR_NOERROR;
  });
}

// Sets up logging for this unit under its own name and settings file. It runs outside Guarded and
// looks at no result, so it reports success whenever InitUnitLogging returns.
MMRESULT AcmDriverInitLogging() {
  codecs::InitUnitLogging("QlAcmDriver.ini", "QlAcmDriver");
  return MMSYSERR_NOERROR;
}

}  // extern "C"
