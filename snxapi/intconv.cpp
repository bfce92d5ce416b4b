/*
 * Runs, sizes and plans one conversion step, with the conversion type picking the AFC handle, one
 * of two codec streams or a plain byte copy. Handles and streams are borrowed: nothing here opens
 * or closes them. For a codec stream the caller first asks for a format and engine, opens the
 * stream with both, then sizes its buffers and converts. When a library call fails, its own error
 * number goes into the log line and the caller gets an SNX code.
 */
#include "snxapi/intconv.h"

#include <cstring>
#include <vector>

#include "signal/convert/afc_stream.h"
#include "snxapi/snx_error.h"

SNX_LOG_UNIT("Intconv");

namespace {

constexpr DWORD kCelpFbFrame = 40;
constexpr DWORD kCelpFrame = 24;

// Every type other than XFMT_PCM_CONV yields the encode stream, so call this only from the two
// codec cases. The pointer not chosen is never touched and may be null.
ConvStream* StreamOf(INT convType, ConvStream* pDecode, ConvStream* pEncode) {
  return convType == XFMT_PCM_CONV ? pDecode : pEncode;
}

// Keeps the 24 CELP bytes of each whole 40-byte CELPFB frame.
DWORD CelpFbToCelp(const BYTE* source, DWORD size, BYTE* destination, DWORD* produced) {
  // A part frame at the end is dropped with a warning, not refused: 100 bytes become 80, which is
  // two frames and 48 output bytes. Fewer than 40 bytes give 0 output and still SNX_OK.
  if (size % kCelpFbFrame != 0) {
    SNX_LOG_WARNING("Warning: data in Buffer is not block aligned");
    size -= size % kCelpFbFrame;
  }
  const DWORD frames = size / kCelpFbFrame;
  for (DWORD i = 0; i < frames; ++i)
    std::memcpy(destination + i * kCelpFrame, source + i * kCelpFbFrame, kCelpFrame);
  *produced = frames * kCelpFrame;
  return SNX_OK;
}

}  // namespace

DWORD process_single_stream(INT convType, const BYTE* pbySrcBuffer, DWORD dwSrcBufferSize, BYTE* pbyDstBuffer,
                            DWORD dwDstBufferSize, DWORD* pdwDstSize_p, DWORD* phAfc, ConvStream* pDecode,
                            ConvStream* pEncode) {
  // Stands ahead of the switch, so an empty source succeeds even with an unknown type and null
  // handles or streams.
  if (dwSrcBufferSize == 0) {
    *pdwDstSize_p = 0;
    return SNX_OK;
  }
  switch (convType) {
    case AFC_CONV: {
      DWORD used = 0;
      const WORD result = AFC_streamConvert(phAfc, pbySrcBuffer, dwSrcBufferSize, &used, pbyDstBuffer,
                                            dwDstBufferSize, pdwDstSize_p);
      if (result != 0) {
        SNX_LOG_ERROR(result, "Error AFC_streamConvert");
        return SNX_ERR_ACM_STREAM;
      }
      return SNX_OK;
    }
    case XFMT_PCM_CONV:
    case PCM_YFMT_CONV: {
      const ConvStream* stream = StreamOf(convType, pDecode, pEncode);
      const MMRESULT result =
          AcmSyncStreamConvert(stream->hStream, const_cast<LPBYTE>(pbySrcBuffer), dwSrcBufferSize,
                               pbyDstBuffer, dwDstBufferSize, pdwDstSize_p, stream->engine());
      if (result != MMSYSERR_NOERROR) {
        SNX_LOG_ERROR(result, "Error celp stream convert");
        return SNX_ERR_ACM_STREAM;
      }
      return SNX_OK;
    }
    case CELPFB_CELP_CONV:
      return CelpFbToCelp(pbySrcBuffer, dwSrcBufferSize, pbyDstBuffer, pdwDstSize_p);
    default:
      SNX_LOG_ERROR(SNX_ERR_OPEN_STREAM, "Invalid conversion type");
      return SNX_ERR_OPEN_STREAM;
  }
}

DWORD size_conv_stream(INT convType, DWORD dwSrcSize_p, DWORD* pdwDstSize_p, DWORD* phAfc,
                       ConvStream* pDecode, ConvStream* pEncode) {
  switch (convType) {
    case AFC_CONV: {
      const WORD result = AFC_streamDestLength(phAfc, dwSrcSize_p, pdwDstSize_p);
      if (result != 0) {
        SNX_LOG_ERROR(result, "Error AFC_streamDestLength");
        return SNX_ERR_OPEN_STREAM;
      }
      return SNX_OK;
    }
    case XFMT_PCM_CONV:
    case PCM_YFMT_CONV: {
      const ConvStream* stream = StreamOf(convType, pDecode, pEncode);
      const MMRESULT result = AcmStreamSize(stream->hStream, dwSrcSize_p, pdwDstSize_p, 0, stream->engine());
      if (result != MMSYSERR_NOERROR) {
        SNX_LOG_ERROR(result, "Error AcmStreamSize failed");
        return SNX_ERR_OPEN_STREAM;
      }
      return SNX_OK;
    }
    // CELPFB_CELP_CONV ends here too; its output size follows from the frame sizes, 24 bytes for
    // every whole 40.
    default:
      SNX_LOG_ERROR(SNX_ERR_OPEN_STREAM, "Invalid conversion type");
      return SNX_ERR_OPEN_STREAM;
  }
}

DWORD size_conv_stream_backwards(INT convType, DWORD* pdwSrcSize_p, DWORD dwDstSize_p, ConvStream* pDecode,
                                 ConvStream* pEncode) {
  switch (convType) {
    case AFC_CONV:
      SNX_LOG_ERROR(SNX_ERR, "size_conv_stream_backwards not implemented for pcm converter library");
      return 11;
    case XFMT_PCM_CONV:
    case PCM_YFMT_CONV: {
      const ConvStream* stream = StreamOf(convType, pDecode, pEncode);
      // With the destination flag the known size is the output, so the two size arguments trade
      // places against size_conv_stream.
      const MMRESULT result = AcmStreamSize(stream->hStream, dwDstSize_p, pdwSrcSize_p,
                                            ACM_STREAMSIZEF_DESTINATION, stream->engine());
      if (result != MMSYSERR_NOERROR) {
        SNX_LOG_ERROR(result, "Error AcmStreamSize failed");
        return SNX_ERR_OPEN_STREAM;
      }
      return SNX_OK;
    }
    default:
      SNX_LOG_ERROR(SNX_ERR_OPEN_STREAM, "Invalid conversion type");
      return SNX_ERR_OPEN_STREAM;
  }
}

DWORD suggest_conv_format(const WAVEFORMATEX* pwfxSrc, WAVEFORMATEX* pwfxDst, DWORD dwDstSize,
                          ECodecType* peEngine) {
  if (peEngine) *peEngine = CODEC_TYPE_ACM;
  DWORD largest = 0;
  const MMRESULT measured = acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &largest);
  if (measured != MMSYSERR_NOERROR || largest < sizeof(WAVEFORMATEX)) {
    SNX_LOG_ERROR(measured, "Error acm acmMetrics");
    return SNX_ERR_OPEN_STREAM;
  }
  // The suggestion lands in scratch memory of the largest format size, so the caller's record
  // stays untouched until the length is known to fit.
  std::vector<BYTE> scratch(largest, 0);
  auto* suggested = reinterpret_cast<WAVEFORMATEX*>(scratch.data());
  ECodecType engine = CODEC_TYPE_ACM;
  const MMRESULT result =
      AcmFormatWfxSuggest(const_cast<LPWAVEFORMATEX>(pwfxSrc), suggested, largest, &engine);
  if (result != MMSYSERR_NOERROR) {
    SNX_LOG_ERROR(result, "Error acm format suggest");
    return SNX_ERR_OPEN_STREAM;
  }
  // Set before the fit check, so a refusal for lack of room still reports the suggested engine.
  if (peEngine) *peEngine = engine;
  // The record is 18 bytes plus its extra bytes: a cbSize of 2 needs 20. The comparison with
  // `largest` keeps the copy from reading behind the scratch memory.
  const DWORD size = sizeof(WAVEFORMATEX) + suggested->cbSize;
  if (!pwfxDst || dwDstSize < size || size > largest) {
    SNX_LOG_ERROR(SNX_ERR_OPEN_STREAM, "Suggested format destination buffer too small");
    return SNX_ERR_OPEN_STREAM;
  }
  std::memcpy(pwfxDst, suggested, size);
  return SNX_OK;
}
