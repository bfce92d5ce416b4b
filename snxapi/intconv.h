// One conversion stage of the sound-file library's conversions, run, sized
// and planned alike whatever is behind it: a PCM-to-PCM converter of the flat
// AFC_stream functions, a decoding or encoding stream of the codec stream
// layer, or the direct step that keeps the CELP part of CELPFB frames.
//
// Every function answers an SNX code after writing its error line; none
// throws.
#pragma once

#include "codecs/QlAcmDriver.h"
#include "platform/system/win_types.h"

enum ConvType : INT {
  AFC_CONV = 0,       // PCM to PCM: the AFC handle
  XFMT_PCM_CONV = 1,  // decoding: the decode stream
  PCM_YFMT_CONV = 2,  // encoding: the encode stream
  CELPFB_CELP_CONV = 3,
};

// A stream of the codec stream layer and the engine it runs on; every call on
// it names that engine. The built-in Speex stream runs as itself, not on the
// compression manager, which has no Speex codec.
struct ConvStream {
  HACMSTREAM hStream = nullptr;
  ECodecType eEngine = CODEC_TYPE_ACM;

  ECodecType engine() const { return eEngine; }
};

// Converts one buffer; `*pdwDstSize_p` receives the bytes produced. A source
// size of 0 produces 0 and succeeds. 27 when the stage fails, 12 for an
// unknown type.
DWORD process_single_stream(INT convType, const BYTE* pbySrcBuffer, DWORD dwSrcBufferSize, BYTE* pbyDstBuffer,
                            DWORD dwDstBufferSize, DWORD* pdwDstSize_p, DWORD* phAfc, ConvStream* pDecode,
                            ConvStream* pEncode);

// The output size for `dwSrcSize_p` input bytes; 12 on any failure.
DWORD size_conv_stream(INT convType, DWORD dwSrcSize_p, DWORD* pdwDstSize_p, DWORD* phAfc,
                       ConvStream* pDecode, ConvStream* pEncode);

// The input size needed for `dwDstSize_p` output bytes of a codec stream; 11
// for the PCM converter, which cannot answer it; 12 otherwise.
DWORD size_conv_stream_backwards(INT convType, DWORD* pdwSrcSize_p, DWORD dwDstSize_p, ConvStream* pDecode,
                                 ConvStream* pEncode);

// The format the codec stream layer converts `pwfxSrc` into, copied into
// `pwfxDst` (room for `dwDstSize` bytes); `*peEngine` (may be null) receives
// the engine that will do it. 12 when nothing suggests a format or it does
// not fit.
DWORD suggest_conv_format(const WAVEFORMATEX* pwfxSrc, WAVEFORMATEX* pwfxDst, DWORD dwDstSize,
                          ECodecType* peEngine);
