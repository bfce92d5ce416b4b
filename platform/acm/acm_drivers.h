// The drivers added by their procedure, and the streams they run.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/acm/acm_converter.h"
#include "platform/acm/acm_driver.h"

namespace platform::acm {

struct Driver {
  ACMDRIVERPROC proc = nullptr;
  DWORD_PTR instance = 0;  // the answer to DRV_OPEN
  HACMDRIVERID id = nullptr;

  LRESULT Send(UINT message, LPARAM first, LPARAM second) const {
    return proc(instance, id, message, first, second);
  }

  // A stream counts itself before it asks the driver, so that the driver
  // cannot be removed under it; false once the driver is removed.
  bool Retain() {
    std::lock_guard lock(mutex_);
    if (removed_) return false;
    ++open_streams_;
    return true;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    --open_streams_;
  }
  // False while a stream holds the driver.
  bool MarkRemoved() {
    std::lock_guard lock(mutex_);
    if (open_streams_ > 0) return false;
    removed_ = true;
    return true;
  }

 private:
  std::mutex mutex_;
  int open_streams_ = 0;
  bool removed_ = false;
};

// A copy of a wave format with the extra bytes its cbSize announces.
std::vector<BYTE> CopyFormat(const WAVEFORMATEX& format);

// The drivers added by their procedure (acmDriverAddA and the installed
// drivers), in the order they are asked.
std::vector<std::shared_ptr<Driver>> AddedDrivers();
// The driver behind an id, or null.
std::shared_ptr<Driver> FindDriver(HACMDRIVERID id);
// acmDriverAddA for a procedure: DRV_LOAD, DRV_ENABLE and DRV_OPEN, whose 0
// answer is MMSYSERR_ERROR (the driver is then disabled and freed again).
MMRESULT AddDriver(ACMDRIVERPROC proc, HACMDRIVERID& id);
// acmDriverRemove: ACMERR_BUSY while a stream holds the driver,
// MMSYSERR_INVALHANDLE for an unknown id.
MMRESULT RemoveDriver(HACMDRIVERID id);

// A stream that an added driver runs; it keeps its formats and the instance
// record the driver saw at open and counts itself on the driver.
class DriverStream final : public Converter {
 public:
  // Asks `driver` to open the pair; null with `result` set when it refuses.
  static std::unique_ptr<DriverStream> Open(std::shared_ptr<Driver> driver, const WAVEFORMATEX& source,
                                            const WAVEFORMATEX& destination, DWORD flags, MMRESULT& result);
  ~DriverStream() override;

  MMRESULT Size(DWORD input, DWORD& output, DWORD flags) override;
  MMRESULT Convert(ACMSTREAMHEADER& header, DWORD flags) override;

 private:
  DriverStream(std::shared_ptr<Driver> driver, const WAVEFORMATEX& source, const WAVEFORMATEX& destination);

  std::shared_ptr<Driver> driver_;
  std::vector<BYTE> source_;
  std::vector<BYTE> destination_;
  ACMDRVSTREAMINSTANCE instance_{};
  bool opened_ = false;
};

}  // namespace platform::acm
