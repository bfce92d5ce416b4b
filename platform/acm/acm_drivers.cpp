/*
 * Keeps the added drivers in two places, an id table for lookup and a list for the order of
 * asking, and turns stream calls into driver messages. AddDriver enters a driver in both once it
 * has answered DRV_OPEN, and RemoveDriver takes it out of both before it sends the closing
 * messages. Each opened DriverStream holds a count on its driver from before ACMDM_STREAM_OPEN
 * until after ACMDM_STREAM_CLOSE, and that count is what makes removal answer ACMERR_BUSY. Shared
 * pointers keep a Driver object alive for whoever still holds one after its removal.
 */
#include "platform/acm/acm_drivers.h"

#include <algorithm>
#include <cstring>

#include "platform/system/handle_table.h"

namespace platform::acm {
namespace {

HandleTable<Driver, HACMDRIVERID>& DriverIds() {
  static HandleTable<Driver, HACMDRIVERID> table(0x5B000);
  return table;
}

struct DriverList {
  std::mutex mutex;
  std::vector<std::shared_ptr<Driver>> drivers;
};

DriverList& Drivers() {
  static DriverList list;
  return list;
}

}  // namespace

// Answers a copy, so callers can message the drivers without holding the lock. A driver in the
// copy may be removed in the meantime; Retain then refuses it.
std::vector<std::shared_ptr<Driver>> AddedDrivers() {
  std::lock_guard lock(Drivers().mutex);
  return Drivers().drivers;
}

std::shared_ptr<Driver> FindDriver(HACMDRIVERID id) {
  return DriverIds().Find(id);
}

// During the first three messages the procedure sees a null id and a zero instance, since both are
// filled in only afterwards.
MMRESULT AddDriver(ACMDRIVERPROC proc, HACMDRIVERID& id) {
  id = nullptr;
  if (proc == nullptr) return MMSYSERR_INVALPARAM;
  auto driver = std::make_shared<Driver>();
  driver->proc = proc;
  driver->Send(DRV_LOAD, 0, 0);
  driver->Send(DRV_ENABLE, 0, 0);
  driver->instance = static_cast<DWORD_PTR>(driver->Send(DRV_OPEN, 0, 0));
  if (driver->instance == 0) {
    driver->Send(DRV_DISABLE, 0, 0);
    driver->Send(DRV_FREE, 0, 0);
    return MMSYSERR_ERROR;
  }
  driver->id = DriverIds().Add(driver);
  {
    // The lock covers the list alone and no message is sent under it, so a procedure that calls
    // back into these functions does not deadlock on it.
    std::lock_guard lock(Drivers().mutex);
    Drivers().drivers.push_back(driver);
  }
  id = driver->id;
  return MMSYSERR_NOERROR;
}

MMRESULT RemoveDriver(HACMDRIVERID id) {
  auto driver = DriverIds().Find(id);
  if (!driver) return MMSYSERR_INVALHANDLE;
  {
    std::lock_guard lock(Drivers().mutex);
    // Marking comes before any change to the list or table, so a busy driver stays fully
    // registered.
    if (!driver->MarkRemoved()) return ACMERR_BUSY;
    auto& list = Drivers().drivers;
    list.erase(std::remove(list.begin(), list.end(), driver), list.end());
  }
  DriverIds().Remove(id);
  driver->Send(DRV_CLOSE, 0, 0);
  driver->Send(DRV_DISABLE, 0, 0);
  driver->Send(DRV_FREE, 0, 0);
  return MMSYSERR_NOERROR;
}

// PCM formats carry no extra bytes whatever their cbSize says, and the copy's cbSize is cleared to
// match. For other tags a cbSize of 32 adds 32 bytes after the structure.
std::vector<BYTE> CopyFormat(const WAVEFORMATEX& format) {
  const std::size_t extra = format.wFormatTag == WAVE_FORMAT_PCM ? 0 : format.cbSize;
  std::vector<BYTE> copy(sizeof(WAVEFORMATEX) + extra);
  std::memcpy(copy.data(), &format, copy.size());
  if (format.wFormatTag == WAVE_FORMAT_PCM) reinterpret_cast<WAVEFORMATEX*>(copy.data())->cbSize = 0;
  return copy;
}

// The instance record points into this object's own vectors, so they must not be resized while the
// stream lives.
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
  // A refusal and a successful query both give the count back here. The stream returned for a
  // query keeps opened_ false, so its destructor neither sends a close nor releases a second time.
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
  // The known length goes into one field and the answer is read from the other: for a destination
  // query of 1000 bytes, cbDstLength is 1000 and cbSrcLength holds the result.
  const bool to_source = (flags & ACM_STREAMSIZEF_QUERYMASK) == ACM_STREAMSIZEF_DESTINATION;
  (to_source ? size.cbDstLength : size.cbSrcLength) = input;
  const auto result = static_cast<MMRESULT>(driver_->Send(
      ACMDM_STREAM_SIZE, reinterpret_cast<LPARAM>(&instance_), reinterpret_cast<LPARAM>(&size)));
  if (result != MMSYSERR_NOERROR) return result;
  output = to_source ? size.cbSrcLength : size.cbDstLength;
  return output == 0 ? ACMERR_NOTPOSSIBLE : MMSYSERR_NOERROR;
}

// The driver works on a separate record whose used lengths start at zero; the caller's header
// changes only after the answer has passed the checks.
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
