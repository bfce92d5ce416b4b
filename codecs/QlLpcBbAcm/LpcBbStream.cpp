#include "codecs/QlLpcBbAcm/LpcBbStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "codecs/QlAcmDriver.h"

namespace {

constexpr DWORD kRate = 16000;
constexpr DWORD kCodedBytesPerSecond = 12150;

WAVEFORMATEX PcmFormat() {
  return {WAVE_FORMAT_PCM, 1, kRate, 2 * kRate, 2, 16, 0};
}

WAVEFORMATEX LpcBbFormat() {
  return {WAVE_FORMAT_BRX_LPC_BB, 1, kRate, kCodedBytesPerSecond, LpcBbStream::kCodedBlockBytes, 0, 2};
}

// The fields that the suggestion flags fix in the caller's record must agree.
bool Agrees(const WAVEFORMATEX& answer, const WAVEFORMATEX& fixed, DWORD flags) {
  if ((flags & ACM_FORMATSUGGESTF_WFORMATTAG) && fixed.wFormatTag != answer.wFormatTag) return false;
  if ((flags & ACM_FORMATSUGGESTF_NCHANNELS) && fixed.nChannels != answer.nChannels) return false;
  if ((flags & ACM_FORMATSUGGESTF_NSAMPLESPERSEC) && fixed.nSamplesPerSec != answer.nSamplesPerSec)
    return false;
  if ((flags & ACM_FORMATSUGGESTF_WBITSPERSAMPLE) && fixed.wBitsPerSample != answer.wBitsPerSample)
    return false;
  return true;
}

// A length in 64 bits as a DWORD answer: 0 and overflow are not possible.
MMRESULT Answer(uint64_t length, DWORD& out) {
  if (length == 0 || length > UINT32_MAX) return ACMERR_NOTPOSSIBLE;
  out = static_cast<DWORD>(length);
  return MMSYSERR_NOERROR;
}

}  // namespace

bool LpcBbStream::IsPcm(const WAVEFORMATEX& format) {
  return format.wFormatTag == WAVE_FORMAT_PCM && format.nChannels == 1 && format.nSamplesPerSec == kRate &&
         format.wBitsPerSample == 16 && format.nBlockAlign == 2 && format.nAvgBytesPerSec == 2 * kRate;
}

bool LpcBbStream::IsLpcBb(const WAVEFORMATEX& format) {
  return format.wFormatTag == WAVE_FORMAT_BRX_LPC_BB && format.nChannels == 1 &&
         format.nSamplesPerSec == kRate && format.nBlockAlign == kCodedBlockBytes &&
         format.nAvgBytesPerSec == kCodedBytesPerSecond;
}

std::optional<LpcBbStream::Direction> LpcBbStream::DirectionOf(const WAVEFORMATEX& source,
                                                               const WAVEFORMATEX& destination) {
  if (IsPcm(source) && IsLpcBb(destination)) return Direction::kEncode;
  if (IsLpcBb(source) && IsPcm(destination)) return Direction::kDecode;
  return std::nullopt;
}

MMRESULT LpcBbStream::Suggest(const WAVEFORMATEX& source, WAVEFORMATEX* destination, DWORD room,
                              DWORD flags) {
  if (destination == nullptr) return MMSYSERR_INVALPARAM;
  const bool encode = IsPcm(source);
  if (!encode && !IsLpcBb(source)) return ACMERR_NOTPOSSIBLE;
  const WAVEFORMATEX answer = encode ? LpcBbFormat() : PcmFormat();
  const DWORD size = encode ? kCodedFormatSize : sizeof(WAVEFORMATEX);
  if (room < size || !Agrees(answer, *destination, flags)) return ACMERR_NOTPOSSIBLE;
  std::memcpy(destination, &answer, sizeof answer);
  // The extra word of the coded format carries nothing.
  if (encode) std::memset(reinterpret_cast<BYTE*>(destination) + sizeof answer, 0, size - sizeof answer);
  return MMSYSERR_NOERROR;
}

MMRESULT LpcBbStream::Size(ACMDRVSTREAMSIZE& size) const {
  const DWORD kind = size.fdwSize & ACM_STREAMSIZEF_QUERYMASK;
  const bool encode = direction_ == Direction::kEncode;
  const uint64_t source_block = encode ? kPcmBlockBytes : kCodedBlockBytes;
  const uint64_t destination_block = encode ? kCodedBlockBytes : kPcmBlockBytes;
  if (kind == ACM_STREAMSIZEF_SOURCE) {
    // A part PCM block is coded padded; a part coded block cannot be decoded.
    const uint64_t blocks =
        encode ? (size.cbSrcLength + source_block - 1) / source_block : size.cbSrcLength / source_block;
    return Answer(blocks * destination_block, size.cbDstLength);
  }
  if (kind == ACM_STREAMSIZEF_DESTINATION)
    return Answer(size.cbDstLength / destination_block * source_block, size.cbSrcLength);
  return MMSYSERR_INVALFLAG;
}

MMRESULT LpcBbStream::Convert(ACMDRVSTREAMHEADER& header) {
  header.cbSrcLengthUsed = 0;
  header.cbDstLengthUsed = 0;
  if ((header.pbSrc == nullptr && header.cbSrcLength != 0) ||
      (header.pbDst == nullptr && header.cbDstLength != 0))
    return MMSYSERR_INVALPARAM;
  const bool encode = direction_ == Direction::kEncode;
  if ((header.fdwConvert & ACM_STREAMCONVERTF_START) && encode) codec_.ResetPCMToLPC();
  if ((header.fdwConvert & ACM_STREAMCONVERTF_START) && !encode) codec_.ResetLPCToPCM();
  if (encode)
    Encode(header, (header.fdwConvert & ACM_STREAMCONVERTF_BLOCKALIGN) != 0);
  else
    Decode(header);
  return MMSYSERR_NOERROR;
}

// The caller's buffers need not be aligned for 16-bit samples: every block
// goes through a frame of our own.
void LpcBbStream::Encode(ACMDRVSTREAMHEADER& header, bool block_align) {
  const DWORD whole = header.cbSrcLength / kPcmBlockBytes;
  const DWORD room = header.cbDstLength / kCodedBlockBytes;
  const DWORD blocks = std::min(whole, room);
  int16_t frame[CQlLPCCodec::kFrameSamples];
  uint32_t level = 0;
  for (DWORD b = 0; b < blocks; ++b) {
    std::memcpy(frame, header.pbSrc + b * kPcmBlockBytes, kPcmBlockBytes);
    codec_.EncodeLPCFrame(frame, header.pbDst + b * kCodedBlockBytes, &level);
  }
  header.cbSrcLengthUsed = blocks * kPcmBlockBytes;
  header.cbDstLengthUsed = blocks * kCodedBlockBytes;
  const DWORD rest = header.cbSrcLength - header.cbSrcLengthUsed;
  if (block_align || blocks < whole || rest == 0 || room == blocks) return;
  std::fill(std::begin(frame), std::end(frame), int16_t{0});
  std::memcpy(frame, header.pbSrc + header.cbSrcLengthUsed, rest / 2 * 2);  // an odd last byte is no sample
  codec_.EncodeLPCFrame(frame, header.pbDst + header.cbDstLengthUsed, &level);
  header.cbSrcLengthUsed = header.cbSrcLength;
  header.cbDstLengthUsed += kCodedBlockBytes;
}

void LpcBbStream::Decode(ACMDRVSTREAMHEADER& header) {
  const DWORD blocks = std::min(header.cbSrcLength / kCodedBlockBytes, header.cbDstLength / kPcmBlockBytes);
  int16_t frame[CQlLPCCodec::kFrameSamples];
  uint32_t level = 0;
  for (DWORD b = 0; b < blocks; ++b) {
    codec_.DecodeLPCFrame(header.pbSrc + b * kCodedBlockBytes, frame, &level);
    std::memcpy(header.pbDst + b * kPcmBlockBytes, frame, kPcmBlockBytes);
  }
  header.cbSrcLengthUsed = blocks * kCodedBlockBytes;
  header.cbDstLengthUsed = blocks * kPcmBlockBytes;
}
