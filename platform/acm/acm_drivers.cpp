#include "platform/acm/acm_drivers.h"

#include <cstring>

namespace platform::acm {

std::vector<BYTE> CopyFormat(const WAVEFORMATEX& format) {
  const std::size_t extra = format.wFormatTag == WAVE_FORMAT_PCM ? 0 : format.cbSize;
  std::vector<BYTE> copy(sizeof(WAVEFORMATEX) + extra);
  std::memcpy(copy.data(), &format, copy.size());
  if (format.wFormatTag == WAVE_FORMAT_PCM) reinterpret_cast<WAVEFORMATEX*>(copy.data())->cbSize = 0;
  return copy;
}

DriverStream::DriverStream(std::shared_ptr<Driver> driver, const WAVEFORMATEX& source,
                           const WAVEFORMATEX& destination)
    : driver_(std::move(driver)), source_(CopyFormat(source)), destination_(CopyFormat(destination)) {
  instance_.cbStruct = sizeof instance_;
  instance_.pwfxSrc = reinterpret_cast<LPWAVEFORMATEX>(source_.data());
  instance_.pwfxDst = reinterpret_cast<LPWAVEFORMATEX>(destination_.data());
}

std::unique_ptr<DriverStream> DriverStream::Open(std::shared_ptr<Driver> driver, const WAVEFORMATEX& source,
                                                 const WAVEFORMATEX& destination, DWORD flags,
                                                 MMRESULT& result) {
  result = ACMERR_NOTPOSSIBLE;
  if (!driver->Retain()) return nullptr;
  std::unique_ptr<DriverStream> stream(new DriverStream(driver, source, destination));
  stream->instance_.fdwOpen = flags;
  result =
      static_cast<MMRESULT>(driver->Send(ACMDM_STREAM_OPEN, reinterpret_cast<LPARAM>(&stream->instance_), 0));
  if (result != MMSYSERR_NOERROR || (flags & ACM_STREAMOPENF_QUERY)) {
    driver->Release();
    return result == MMSYSERR_NOERROR ? std::move(stream) : nullptr;
  }
  stream->opened_ = true;
  return stream;
}

DriverStream::~DriverStream() {
  if (!opened_) return;
  driver_->Send(ACMDM_STREAM_CLOSE, reinterpret_cast<LPARAM>(&instance_), 0);
  driver_->Release();
}

MMRESULT DriverStream::Size(DWORD input, DWORD& output, DWORD flags) {
  ACMDRVSTREAMSIZE size{sizeof(ACMDRVSTREAMSIZE), flags, 0, 0};
  const bool to_source = (flags & ACM_STREAMSIZEF_QUERYMASK) == ACM_STREAMSIZEF_DESTINATION;
  (to_source ? size.cbDstLength : size.cbSrcLength) = input;
  const auto result = static_cast<MMRESULT>(driver_->Send(
      ACMDM_STREAM_SIZE, reinterpret_cast<LPARAM>(&instance_), reinterpret_cast<LPARAM>(&size)));
  if (result != MMSYSERR_NOERROR) return result;
  output = to_source ? size.cbSrcLength : size.cbDstLength;
  return output == 0 ? ACMERR_NOTPOSSIBLE : MMSYSERR_NOERROR;
}

MMRESULT DriverStream::Convert(ACMSTREAMHEADER& header, DWORD flags) {
  ACMDRVSTREAMHEADER seen{};
  seen.cbStruct = sizeof seen;
  seen.fdwStatus = header.fdwStatus;
  seen.dwUser = header.dwUser;
  seen.pbSrc = header.pbSrc;
  seen.cbSrcLength = header.cbSrcLength;
  seen.dwSrcUser = header.dwSrcUser;
  seen.pbDst = header.pbDst;
  seen.cbDstLength = header.cbDstLength;
  seen.dwDstUser = header.dwDstUser;
  seen.fdwConvert = flags;
  const auto result = static_cast<MMRESULT>(driver_->Send(
      ACMDM_STREAM_CONVERT, reinterpret_cast<LPARAM>(&instance_), reinterpret_cast<LPARAM>(&seen)));
  if (result != MMSYSERR_NOERROR) return result;
  // A driver that claims more than it was given must not make the caller
  // read or write past its buffers.
  if (seen.cbSrcLengthUsed > header.cbSrcLength || seen.cbDstLengthUsed > header.cbDstLength)
    return MMSYSERR_ERROR;
  header.cbSrcLengthUsed = seen.cbSrcLengthUsed;
  header.cbDstLengthUsed = seen.cbDstLengthUsed;
  return MMSYSERR_NOERROR;
}

}  // namespace platform::acm
