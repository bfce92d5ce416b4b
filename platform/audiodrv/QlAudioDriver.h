// The audio driver: instances of sound files (and one global instance) that
// record, play, wind and edit dictations, driven by numbered commands.
//
// Commands, flags, blocks, status items, messages and error numbers are those
// of driver_protocol.h; a block is passed as its address. Results are 0 or
// the error number in the low 16 bits. Asynchronous work (play, record, wind)
// runs on the calling thread's scheduler; its notifications are posted to the
// instance's latest callback window, never to 0, with the instance id in the
// low word of lParam.
//
// Its users load it at run time ("QlAudioDrv.dll") and make drivers with
// QlAudioDriverCreate; every operation is virtual, so nothing else needs to
// be linked. This build simulates the sound hardware: AudioDriverSimulation.h
// says what the microphone hears and records what the loudspeaker played.
//
// A file is held as 16-bit samples while it is open and written in its own
// coding when it is saved (WaveStore.h, SoundCodec.h; DSS dictations,
// DssStore.h, only play). A new file takes its format from its open flag, or
// from an MCI_SET of the format that follows the open (the CELP flag stands
// for that too). A file the driver may not write or cannot code opens
// read-only (status QL_STATUS_FILE_READ_ONLY).
#pragma once

#include "platform/driverproto/driver_protocol.h"
#include "platform/system/win_types.h"

// Every operation is pure and the destructor inline, so a user that loads
// the library at run time needs nothing of it at link time.
class QlAudioDriver {
 public:
  virtual ~QlAudioDriver() = default;

  // `device_id` names the instance (0 for MCI_OPEN, which writes the new id
  // to the block's wDeviceID).
  virtual DWORD SendControlCommand(UINT device_id, UINT command, DWORD flags, DWORD_PTR block) = 0;
  virtual DWORD AutomaticAudioAdjustment(UINT device_id, DWORD_PTR window, int a, int b) = 0;
  virtual DWORD IsAutomaticAudioAdjustmentEnabled(UINT device_id, int& enabled) = 0;
  // The command and the audio element of the latest status change.
  virtual DWORD GetStatusChangeInfo(_ShAudioData& data) = 0;

 protected:
  QlAudioDriver() = default;
  QlAudioDriver(const QlAudioDriver&) = delete;
  QlAudioDriver& operator=(const QlAudioDriver&) = delete;
};

extern "C" {
// A new driver object, deleted through its virtual destructor.
QlAudioDriver* QlAudioDriverCreate();
}
using PFN_QlAudioDriverCreate = QlAudioDriver* (*)();
