#include "codecs/QlLpcBbAcm/QlLpcBbAcm.h"

#include <cstring>
#include <memory>
#include <new>

#include "codecs/QlAcmDriver.h"
#include "codecs/QlLpcBbAcm/LpcBbStream.h"

namespace {

constexpr LRESULT kDriverDone = 1;
constexpr DWORD kSupportsCodec = 0x00000001;  // ACMDRIVERDETAILS_SUPPORTF_CODEC
constexpr DWORD kPcmFormatSize = 16;          // a PCM record ends before cbSize

struct FormatTag {
  DWORD tag;
  DWORD format_size;
  const char* name;  // PCM's name is the manager's own
};

constexpr FormatTag kFormatTags[] = {
    {WAVE_FORMAT_PCM, kPcmFormatSize, ""},
    {WAVE_FORMAT_BRX_LPC_BB, LpcBbStream::kCodedFormatSize, "LPC_BB"},
};
constexpr DWORD kFormatTagCount = sizeof kFormatTags / sizeof kFormatTags[0];

const FormatTag* FindTag(DWORD tag) {
  for (const FormatTag& row : kFormatTags)
    if (row.tag == tag) return &row;
  return nullptr;
}

const FormatTag* LargestTag() {
  const FormatTag* largest = &kFormatTags[0];
  for (const FormatTag& row : kFormatTags)
    if (row.format_size > largest->format_size) largest = &row;
  return largest;
}

MMRESULT FormatTagDetails(ACMFORMATTAGDETAILSA* details, DWORD kind) {
  if (details == nullptr || details->cbStruct < sizeof(ACMFORMATTAGDETAILSA)) return MMSYSERR_INVALPARAM;
  const FormatTag* row = nullptr;
  switch (kind) {
    case ACM_FORMATTAGDETAILSF_INDEX:
      if (details->dwFormatTagIndex < kFormatTagCount) row = &kFormatTags[details->dwFormatTagIndex];
      break;
    case ACM_FORMATTAGDETAILSF_FORMATTAG:
      row = FindTag(details->dwFormatTag);
      break;
    case ACM_FORMATTAGDETAILSF_LARGESTSIZE:
      // WAVE_FORMAT_UNKNOWN (0) asks for the largest of all tags.
      row = details->dwFormatTag == 0 ? LargestTag() : FindTag(details->dwFormatTag);
      break;
    default:
      return MMSYSERR_NOTSUPPORTED;
  }
  if (row == nullptr) return ACMERR_NOTPOSSIBLE;
  details->dwFormatTagIndex = static_cast<DWORD>(row - kFormatTags);
  details->dwFormatTag = row->tag;
  details->cbFormatSize = row->format_size;
  details->fdwSupport = kSupportsCodec;
  details->cStandardFormats = 1;
  std::strncpy(details->szFormatTag, row->name, sizeof details->szFormatTag - 1);
  details->szFormatTag[sizeof details->szFormatTag - 1] = '\0';
  return MMSYSERR_NOERROR;
}

MMRESULT FormatSuggest(const ACMDRVFORMATSUGGEST* suggest) {
  if (suggest == nullptr || suggest->pwfxSrc == nullptr || suggest->pwfxDst == nullptr ||
      suggest->cbwfxSrc < kPcmFormatSize)
    return MMSYSERR_INVALPARAM;
  return LpcBbStream::Suggest(*suggest->pwfxSrc, suggest->pwfxDst, suggest->cbwfxDst, suggest->fdwSuggest);
}

LpcBbStream* StreamOf(const ACMDRVSTREAMINSTANCE* instance) {
  return instance == nullptr ? nullptr : reinterpret_cast<LpcBbStream*>(instance->dwDriver);
}

MMRESULT StreamOpen(ACMDRVSTREAMINSTANCE* instance) {
  if (instance == nullptr || instance->pwfxSrc == nullptr || instance->pwfxDst == nullptr)
    return MMSYSERR_INVALPARAM;
  const auto direction = LpcBbStream::DirectionOf(*instance->pwfxSrc, *instance->pwfxDst);
  if (!direction) return ACMERR_NOTPOSSIBLE;
  if (instance->fdwOpen & ACM_STREAMOPENF_QUERY) return MMSYSERR_NOERROR;
  auto stream = std::make_unique<LpcBbStream>(*direction);
  instance->dwDriver = reinterpret_cast<DWORD_PTR>(stream.release());
  return MMSYSERR_NOERROR;
}

MMRESULT StreamClose(ACMDRVSTREAMINSTANCE* instance) {
  if (instance == nullptr) return MMSYSERR_INVALPARAM;
  delete StreamOf(instance);
  instance->dwDriver = 0;
  return MMSYSERR_NOERROR;
}

MMRESULT StreamSize(const ACMDRVSTREAMINSTANCE* instance, ACMDRVSTREAMSIZE* size) {
  const LpcBbStream* stream = StreamOf(instance);
  if (stream == nullptr || size == nullptr || size->cbStruct < sizeof(ACMDRVSTREAMSIZE))
    return MMSYSERR_INVALPARAM;
  return stream->Size(*size);
}

MMRESULT StreamConvert(const ACMDRVSTREAMINSTANCE* instance, ACMDRVSTREAMHEADER* header) {
  LpcBbStream* stream = StreamOf(instance);
  if (stream == nullptr || header == nullptr || header->cbStruct < sizeof(ACMDRVSTREAMHEADER))
    return MMSYSERR_INVALPARAM;
  return stream->Convert(*header);
}

template <typename Record>
Record* As(LPARAM value) {
  return reinterpret_cast<Record*>(value);
}

LRESULT Dispatch(UINT message, LPARAM first, LPARAM second) {
  switch (message) {
    case DRV_LOAD:
    case DRV_ENABLE:
    case DRV_OPEN:  // the answer is the driver instance: one serves every stream
    case DRV_CLOSE:
    case DRV_DISABLE:
    case DRV_FREE:
      return kDriverDone;
    case ACMDM_FORMATTAG_DETAILS:
      return FormatTagDetails(As<ACMFORMATTAGDETAILSA>(first), static_cast<DWORD>(second));
    case ACMDM_FORMAT_SUGGEST:
      return FormatSuggest(As<ACMDRVFORMATSUGGEST>(first));
    case ACMDM_STREAM_OPEN:
      return StreamOpen(As<ACMDRVSTREAMINSTANCE>(first));
    case ACMDM_STREAM_CLOSE:
      return StreamClose(As<ACMDRVSTREAMINSTANCE>(first));
    case ACMDM_STREAM_SIZE:
      return StreamSize(As<ACMDRVSTREAMINSTANCE>(first), As<ACMDRVSTREAMSIZE>(second));
    case ACMDM_STREAM_CONVERT:
      return StreamConvert(As<ACMDRVSTREAMINSTANCE>(first), As<ACMDRVSTREAMHEADER>(second));
    default:
      return MMSYSERR_NOTSUPPORTED;
  }
}

}  // namespace

extern "C" LRESULT DriverProc(DWORD_PTR, HACMDRIVERID, UINT uMsg, LPARAM lParam1, LPARAM lParam2) {
  try {
    return Dispatch(uMsg, lParam1, lParam2);
  } catch (const std::bad_alloc&) {
    return MMSYSERR_NOMEM;
  } catch (...) {
    return MMSYSERR_ERROR;
  }
}
