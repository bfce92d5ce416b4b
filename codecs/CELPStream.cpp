/*
 * Converts 16-bit mono PCM to CELP and back in frames of 10 ms, behind the calls of an ACM stream.
 * Open checks the pair of formats and creates the codecs, Size tells how much room a conversion
 * needs, and Convert hands a header to Code, which picks Decode or Encode. Both of these take
 * their byte counts from ComputeSize, as Size does, and run the codec over at most 32 frames at a
 * time. The codecs keep state between calls, so Open, Size and Convert take the stream's critical
 * section, and the start flag or a caught exception resets that state.
 */
#include "codecs/CELPStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>

#include "codecs/CQlCELPCodec.h"
#include "codecs/CQlLPCCodec.h"
#include "codecs/CriticalSection.h"
#include "codecs/codec_log.h"
#include "codecs/stream_header.h"
#include "platform/system/wave_format_tags.h"

CODEC_LOG_UNIT("CELPStream");

namespace {

// Open admits 16-bit mono PCM only.
constexpr std::uint64_t kPcmSampleBytes = 2;
// Frames a codec call takes: the PCM of a run goes through a buffer of the
// stream's own, so that the caller's bytes need no alignment.
constexpr DWORD kRunFrames = 32;

// Logs the error and hands the code back, so that a refusal is a single return statement.
MMRESULT Failed(MMRESULT code, const char* text) {
  CODEC_LOG_ERROR(code, text);
  return code;
}

bool IsCelp(const WAVEFORMATEX& format) {
  return format.wFormatTag == WAVE_FORMAT_BRX_CELP;
}

bool IsPcm(const WAVEFORMATEX& format) {
  return format.wFormatTag == WAVE_FORMAT_PCM;
}

// The two kinds of CELP share one format tag; only the block size tells them apart.
bool IsFilterBank(const WAVEFORMATEX& format) {
  return IsCelp(format) && format.nBlockAlign == kCelpFbFrameBytes;
}

// Both numbers are 10 ms of sound. Either side's format can be passed in, since Serves admits only
// pairs with equal rates.
std::uint64_t FrameSamples(const WAVEFORMATEX& format) {
  return format.nSamplesPerSec == 16000 ? 160 : 80;
}

// What the codecs can serve: the frame geometry exists for 8000 and 16000 Hz
// only, the filter bank for 16000 Hz, and the codecs read and write 16-bit
// mono samples in frames of the coded side's rate.
bool Serves(const WAVEFORMATEX& source, const WAVEFORMATEX& destination) {
  // Nothing here resamples, so the rates have to be equal.
  if (source.nSamplesPerSec != destination.nSamplesPerSec) return false;
  const DWORD rate = source.nSamplesPerSec;
  if (rate != 8000 && rate != 16000) return false;
  auto pcm = [](const WAVEFORMATEX& f) {
    return IsPcm(f) && f.nChannels == 1 && f.wBitsPerSample == 16 && f.nBlockAlign == kPcmSampleBytes;
  };
  auto coded = [rate](const WAVEFORMATEX& f) {
    return IsCelp(f) && f.nChannels == 1 &&
           (f.nBlockAlign == kCelpFrameBytes || (f.nBlockAlign == kCelpFbFrameBytes && rate == 16000));
  };
  // Exactly one side is PCM and the other coded; PCM to PCM and CELP to CELP are refused.
  return (pcm(source) && coded(destination)) || (coded(source) && pcm(destination));
}

// The codec's count for a run of frames: at most kRunFrames, so it fits.
int CountOf(DWORD frames) {
  // The count is ten a frame at either rate, not the number of samples: a run of 32 frames gives
  // 320, though it holds 5120 samples at 16000 Hz.
  return static_cast<int>(frames) * 10;
}

}  // namespace

// Size and Convert work from these copies of the formats, while Open checks the formats passed to
// it, so both have to describe the same conversion.
CCELPStream::CCELPStream(const WAVEFORMATEX& source, const WAVEFORMATEX& destination)
    : source_(source), destination_(destination) {
  InitializeCriticalSection(&section_);
}

CCELPStream::~CCELPStream() {
  // The codecs go first and the section last; no other call may still be using the stream by then.
  ReleaseCodecs();
  DeleteCriticalSection(&section_);
}

// The byte rate is compared in 64 bits, because twice a large 32-bit rate would wrap round:
// 0x80000000 would give 0. The rate itself is not limited here.
bool CCELPStream::PCMIsValidFormat(const WAVEFORMATEX* format) {
  if (format == nullptr) return false;
  return IsPcm(*format) && format->nChannels == 1 && format->wBitsPerSample == 16 &&
         format->nBlockAlign == 2 &&
         format->nAvgBytesPerSec == 2 * static_cast<std::uint64_t>(format->nSamplesPerSec);
}

// Stricter than Serves, which does not look at the byte rate, the bits or cbSize. At 100 frames a
// second the 24-byte frame makes 2400 bytes a second at either rate; the filter bank has 4000 and
// exists at 16000 Hz only.
bool CCELPStream::CELPIsValidFormat(const WAVEFORMATEX* format) {
  if (format == nullptr) return false;
  if (!IsCelp(*format) || format->nChannels != 1 || format->wBitsPerSample != 0 || format->cbSize != 2)
    return false;
  const DWORD rate = format->nSamplesPerSec, bytes = format->nAvgBytesPerSec;
  const WORD block = format->nBlockAlign;
  return (rate == 16000 && bytes == 2400 && block == kCelpFrameBytes) ||
         (rate == 8000 && bytes == 2400 && block == kCelpFrameBytes) ||
         (rate == 16000 && bytes == 4000 && block == kCelpFbFrameBytes);
}

// Offers the counterpart of the source: plain CELP for PCM, and 16-bit PCM for either kind of
// CELP. Channels and rate are written before the source is checked, so the destination is
// meaningful only when the call succeeds.
MMRESULT CCELPStream::FormatSuggest(const WAVEFORMATEX* source, WAVEFORMATEX* destination,
                                    DWORD destination_size) {
  CODEC_LOG_ENTRY("CCELPStream::FormatSuggest()");
  if (source == nullptr || destination == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
  if (destination_size < sizeof(WAVEFORMATEX))
    return Failed(MMSYSERR_INVALPARAM, "WAVEFORMATEX size mismatch");
  destination->nChannels = 1;
  destination->nSamplesPerSec = source->nSamplesPerSec;
  if (IsPcm(*source)) {
    if (!PCMIsValidFormat(source)) return Failed(ACMERR_NOTPOSSIBLE, "invalid source PCM format");
    destination->wFormatTag = WAVE_FORMAT_BRX_CELP;
    destination->nBlockAlign = kCelpFrameBytes;
    destination->wBitsPerSample = 0;
    destination->cbSize = 2;
    // 24 bytes a frame of the rate's samples per frame.
    destination->nAvgBytesPerSec = static_cast<DWORD>(static_cast<std::uint64_t>(source->nSamplesPerSec) *
                                                      kCelpFrameBytes / FrameSamples(*source));
    return MMSYSERR_NOERROR;
  }
  if (IsCelp(*source)) {
    if (!CELPIsValidFormat(source)) return Failed(ACMERR_NOTPOSSIBLE, "invalid source CELP format");
    destination->wFormatTag = WAVE_FORMAT_PCM;
    destination->nBlockAlign = 2;
    destination->nAvgBytesPerSec = 2 * source->nSamplesPerSec;
    destination->wBitsPerSample = 16;
    destination->cbSize = 0;
    return MMSYSERR_NOERROR;
  }
  return Failed(ACMERR_NOTPOSSIBLE, "unsupported source wave format");
}

// Without celp_ the stream counts as not open, and Convert refuses until Open succeeds.
void CCELPStream::ReleaseCodecs() {
  lpc_.reset();
  celp_.reset();
}

MMRESULT CCELPStream::Open(const WAVEFORMATEX* source, const WAVEFORMATEX* destination) {
  CODEC_LOG_ENTRY("CCELPStream::Open()");
  if (source == nullptr || destination == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
  CriticalSection lock(&section_);
  // Any other pair would have the codecs read and write past the buffers the
  // sizes were computed for.
  if (!Serves(*source, *destination)) return Failed(ACMERR_NOTPOSSIBLE, "unsupported conversion format");
  // These flags are set before the codecs are created, as the LPC codec is needed only for
  // encoding to the filter bank. Decode and Encode later choose the codec call by them.
  destination_is_fb_ = IsFilterBank(*destination);
  source_is_fb_ = IsFilterBank(*source);
  // A second Open keeps the codecs it finds. The non-throwing new gives null when memory runs out,
  // and the test below handles that for both codecs together.
  if (!celp_) celp_.reset(new (std::nothrow) CQlCELPCodec());
  if (celp_ && destination_is_fb_ && !lpc_) lpc_.reset(new (std::nothrow) CQlLPCCodec());
  if (!celp_ || (destination_is_fb_ && !lpc_)) {
    ReleaseCodecs();
    return Failed(MMSYSERR_NOMEM, "out of memory");
  }
  const MMRESULT result = Reset(source, destination);
  // If the reset fails the codecs are released, so that Convert does not run on codecs in an
  // unknown state.
  if (result != MMSYSERR_NOERROR) ReleaseCodecs();
  return result;
}

// Takes no lock itself; Open and Convert call it with the section held.
MMRESULT CCELPStream::Reset(const WAVEFORMATEX* source, const WAVEFORMATEX* destination) {
  CODEC_LOG_ENTRY("CCELPStream::Reset()");
  if (source == nullptr || destination == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
  // The destination's rate serves for both directions, since the rates of a served pair are equal.
  if (!celp_ || !celp_->ResetCodec(static_cast<int32_t>(destination->nSamplesPerSec)))
    return Failed(MMSYSERR_ERROR, "ResetCodec() failed");
  if (IsPcm(*source) && IsCelp(*destination)) {
    if (!celp_->ResetPCMToCELP()) return Failed(MMSYSERR_ERROR, "ResetPCMToCELP() failed");
    // A stream that does not encode to the filter bank may have no LPC codec, hence the test for
    // null.
    if (lpc_ && !lpc_->ResetPCMToLPC()) return Failed(MMSYSERR_ERROR, "ResetPCMToLPC() failed");
  }
  return MMSYSERR_NOERROR;
}

// Releases nothing: the codecs stay until the destructor or a failed Open.
MMRESULT CCELPStream::Close() {
  CODEC_LOG_ENTRY("CCELPStream::Close()");
  return MMSYSERR_NOERROR;
}

MMRESULT CCELPStream::Size(DWORD input, LPDWORD output, DWORD flags) {
  CODEC_LOG_ENTRY("CCELPStream::Size()");
  if (output == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
  CriticalSection lock(&section_);
  // Asked how much source fits a given destination, the two formats change places and part frames
  // are rounded down. With PCM at 16000 Hz as the destination, 700 bytes hold 350 samples, two
  // whole frames, so the answer is 48 bytes of CELP; rounding up would give three frames, more
  // than the room holds.
  if ((flags & ACM_STREAMSIZEF_QUERYMASK) == ACM_STREAMSIZEF_DESTINATION)
    return ComputeSize(&destination_, &source_, input, output, nullptr, true);
  return ComputeSize(&source_, &destination_, input, output, nullptr, false);
}

// Works out the output size and, if asked, how much of the input it accounts for. It uses 64-bit
// arithmetic and refuses results beyond a DWORD. Past the null checks, a refusal leaves both
// counts at 0.
MMRESULT CCELPStream::ComputeSize(const WAVEFORMATEX* from, const WAVEFORMATEX* to, DWORD input,
                                  LPDWORD output, LPDWORD used, bool block_align) {
  CODEC_LOG_ENTRY("CCELPStream::ComputeSize()");
  if (from == nullptr || to == nullptr) return Failed(MMSYSERR_INVALPARAM, "null pointer");
  if (output == nullptr) return Failed(MMSYSERR_INVALPARAM, "output bytes 0");
  *output = 0;
  if (used != nullptr) *used = 0;
  const std::uint64_t frame_samples = FrameSamples(*from);
  std::uint64_t out = 0, taken = 0;
  if (IsCelp(*from) && IsPcm(*to)) {
    const std::uint64_t block = from->nBlockAlign;
    // A block size of 0 must not reach the division; it ends up in the refusal below, like an
    // input shorter than one block.
    const std::uint64_t blocks = block == 0 ? 0 : input / block;
    if (blocks == 0) return Failed(ACMERR_NOTPOSSIBLE, "block count 0");
    // At 16000 Hz, 100 bytes of 24-byte frames are 4 blocks: 2 * 4 * 160 = 1280 bytes come out and
    // 96 are taken.
    out = kPcmSampleBytes * blocks * frame_samples;
    if (out > 0xFFFFFFFFu) return Failed(ACMERR_NOTPOSSIBLE, "invalid sample count");
    taken = blocks * block;
  } else if (IsPcm(*from) && IsCelp(*to)) {
    const std::uint64_t samples = input / kPcmSampleBytes;
    std::uint64_t frames = samples / frame_samples;
    // At 16000 Hz, 1000 bytes are 500 samples, three frames and 20 samples over. Without block
    // alignment that counts as 4 frames, 96 bytes out and 1000 taken; with it as 3 frames, 72
    // bytes out and 960 taken.
    if (!block_align && samples % frame_samples != 0) ++frames;
    if (frames == 0) return Failed(ACMERR_NOTPOSSIBLE, "block count 0");
    out = frames * to->nBlockAlign;
    if (out > 0xFFFFFFFFu) return Failed(ACMERR_NOTPOSSIBLE, "invalid block count");
    taken = block_align ? frames * frame_samples * kPcmSampleBytes : input;
  } else {
    return Failed(ACMERR_NOTPOSSIBLE, "unsupported conversion format");
  }
  *output = static_cast<DWORD>(out);
  if (used != nullptr) *used = static_cast<DWORD>(taken);
  return MMSYSERR_NOERROR;
}

MMRESULT CCELPStream::PrepareHeader(LPACMSTREAMHEADER header) {
  CODEC_LOG_ENTRY("CCELPStream::PrepareHeader()");
  return codecs::PrepareStreamHeader(kCodecLogUnit, header);
}

MMRESULT CCELPStream::UnprepareHeader(LPACMSTREAMHEADER header) {
  CODEC_LOG_ENTRY("CCELPStream::UnprepareHeader()");
  return codecs::UnprepareStreamHeader(kCodecLogUnit, header);
}

// Checks the header, then codes it with the section held, so two conversions on one stream cannot
// mix their codec state. The header is marked done only on success.
MMRESULT CCELPStream::Convert(LPACMSTREAMHEADER header, DWORD flags) {
  CODEC_LOG_ENTRY("CCELPStream::Convert()");
  if (const MMRESULT refused = codecs::CheckConvertHeader(kCodecLogUnit, header); refused != MMSYSERR_NOERROR)
    return refused;
  CriticalSection lock(&section_);
  if (!celp_) return Failed(ACMERR_NOTPOSSIBLE, "unsupported conversion format");
  // A new recording must not be coded with what the codecs remember of the last one.
  if (flags & ACM_STREAMCONVERTF_START) {
    const MMRESULT result = Reset(&source_, &destination_);
    if (result != MMSYSERR_NOERROR) return result;
  }
  const MMRESULT result = Code(*header, flags);
  if (result == MMSYSERR_NOERROR) header->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
  return result;
}

MMRESULT CCELPStream::Code(ACMSTREAMHEADER& header, DWORD flags) {
  const bool decode = IsCelp(source_) && IsPcm(destination_);
  if (!decode && !(IsPcm(source_) && IsCelp(destination_)))
    return Failed(ACMERR_NOTPOSSIBLE, "unsupported conversion format");
  // Exceptions end here and become an error code, since the caller expects an MMRESULT.
  try {
    return decode ? Decode(header, flags) : Encode(header, flags);
  } catch (const std::exception& error) {
    CODEC_LOG_ERROR(ACMERR_NOTPOSSIBLE, error.what());
  } catch (...) {
    CODEC_LOG_ERROR(ACMERR_NOTPOSSIBLE, "unexpected failure");
  }
  // The coder stopped inside a frame, its state no longer the one the other
  // side holds: the direction starts afresh, and a new encoder's first frame
  // tells the decoder to do the same.
  header.cbSrcLengthUsed = 0;
  header.cbDstLengthUsed = 0;
  // Only the direction this stream runs in is reset, and for encoding the LPC codec together with
  // the CELP codec, because the two work on the same frames.
  if (decode) {
    celp_->ResetCELPToPCM();
  } else {
    celp_->ResetPCMToCELP();
    if (lpc_) lpc_->ResetPCMToLPC();
  }
  return ACMERR_NOTPOSSIBLE;
}

MMRESULT CCELPStream::Decode(ACMSTREAMHEADER& header, DWORD flags) {
  CODEC_LOG_ENTRY("CCELPStream::Decode()");
  header.cbSrcLengthUsed = 0;
  header.cbDstLengthUsed = 0;
  const DWORD block = source_.nBlockAlign;
  // Less than one block is taken as a whole and gives no sound, with success. ComputeSize would
  // refuse it, and the remainder at the end of a recording would then look like an error.
  if (header.cbSrcLength < block) {
    header.cbSrcLengthUsed = header.cbSrcLength;
    return MMSYSERR_NOERROR;
  }
  DWORD output = 0, used = 0;
  const MMRESULT result = ComputeSize(&source_, &destination_, header.cbSrcLength, &output, &used,
                                      (flags & ACM_STREAMCONVERTF_BLOCKALIGN) != 0);
  if (result != MMSYSERR_NOERROR) return Failed(result, "Size() failed");
  // The room for the whole output is checked before the first frame is decoded, so a refusal here
  // leaves the codec's state and the destination untouched.
  if (output > header.cbDstLength) return Failed(ACMERR_NOTPOSSIBLE, "insufficient dest buffer");
  const DWORD frames = used / block;
  const auto frame_bytes = static_cast<DWORD>(kPcmSampleBytes * FrameSamples(source_));
  int16_t pcm[kRunFrames * kCelpMaxFrame];
  for (DWORD first = 0; first < frames; first += kRunFrames) {
    // 70 frames are decoded as runs of 32, 32 and 6.
    const DWORD run = std::min(kRunFrames, frames - first);
    const BYTE* coded = header.pbSrc + static_cast<std::size_t>(first) * block;
    uint32_t level = 0;
    const bool decoded = source_is_fb_ ? celp_->CELPFBToPCM(coded, pcm, CountOf(run), &level)
                                       : celp_->CELPToPCM(coded, pcm, CountOf(run), &level);
    if (!decoded)
      return Failed(ACMERR_NOTPOSSIBLE, source_is_fb_ ? "CELPFBToPCM() failed" : "CELPToPCM() failed");
    std::memcpy(header.pbDst + static_cast<std::size_t>(first) * frame_bytes, pcm,
                static_cast<std::size_t>(run) * frame_bytes);
  }
  // The counts are set only after the last run. If a run fails they stay at 0, though the
  // destination may already hold the sound of earlier runs.
  header.cbSrcLengthUsed = used;
  header.cbDstLengthUsed = output;
  return MMSYSERR_NOERROR;
}

MMRESULT CCELPStream::Encode(ACMSTREAMHEADER& header, DWORD flags) {
  CODEC_LOG_ENTRY("CCELPStream::Encode()");
  header.cbSrcLengthUsed = 0;
  header.cbDstLengthUsed = 0;
  DWORD output = 0, used = 0;
  const MMRESULT result = ComputeSize(&source_, &destination_, header.cbSrcLength, &output, &used,
                                      (flags & ACM_STREAMCONVERTF_BLOCKALIGN) != 0);
  if (result != MMSYSERR_NOERROR) return Failed(result, "Size() failed");
  // Whole frames only. Without BLOCKALIGN the sizes count a part frame at
  // the end of the source; its missing samples are not made up, and what is
  // not coded is not reported as taken.
  const auto frame_bytes = static_cast<DWORD>(kPcmSampleBytes * FrameSamples(source_));
  // With 1000 bytes at 16000 Hz and no block alignment, used is 1000 and the division by 320
  // leaves 3 frames. 72 bytes are written and 960 reported as taken, so the caller still has the
  // last 40. Less than one frame gives 0 frames and success, whereas with block alignment
  // ComputeSize has already refused it.
  const DWORD frames = used / frame_bytes;
  const DWORD block = destination_.nBlockAlign;
  const std::uint64_t written = static_cast<std::uint64_t>(frames) * block;
  // The test uses the bytes really written, not the size from ComputeSize, which may count one
  // frame more: in the example 72 bytes of room are enough, not 96.
  if (written > header.cbDstLength) return Failed(ACMERR_NOTPOSSIBLE, "insufficient dest buffer");
  int16_t pcm[kRunFrames * kCelpMaxFrame];
  for (DWORD first = 0; first < frames; first += kRunFrames) {
    const DWORD run = std::min(kRunFrames, frames - first);
    // The samples are copied to the aligned buffer first, since the codec reads them as int16_t.
    std::memcpy(pcm, header.pbSrc + static_cast<std::size_t>(first) * frame_bytes,
                static_cast<std::size_t>(run) * frame_bytes);
    BYTE* coded = header.pbDst + static_cast<std::size_t>(first) * block;
    uint32_t level = 0;
    // The LPC codec is there whenever the destination is the filter bank, because Open fails
    // without it.
    const bool encoded = destination_is_fb_ ? celp_->PCMToCELPFB(pcm, coded, CountOf(run), &level, lpc_.get())
                                            : celp_->PCMToCELP(pcm, coded, CountOf(run), &level);
    if (!encoded)
      return Failed(ACMERR_NOTPOSSIBLE, destination_is_fb_ ? "PCMToCELPFB() failed" : "PCMToCELP() failed");
  }
  header.cbSrcLengthUsed = frames * frame_bytes;
  header.cbDstLengthUsed = static_cast<DWORD>(written);
  return MMSYSERR_NOERROR;
}
