/*
 * Commands go straight to the driver object the device holds, with opening and closing sent to
 * their own entry points. A null log context falls back to the control-device category.
 */
#include "audio/controls/qlaudio/CQlXAudButtonDevice.h"

#include "platform/driverproto/driver_protocol.h"

CQlXAudButtonDevice::CQlXAudButtonDevice(CQlXAudioLogging* logger, const CQlXLogContext* context)
    : CQlXAudDriverDevice(logger,
                          context != nullptr ? *context : CQlXLogContext{kLogCategoryControlDevice, 0}) {}

CQlXAudButtonDevice::~CQlXAudButtonDevice() = default;

DWORD CQlXAudButtonDevice::SendCommand(UINT command, DWORD flags, DWORD_PTR block) {
  if (command == MCI_OPEN) return m_oDriver.Open(block);
  if (command == MCI_CLOSE) return m_oDriver.Close(MCI_CLOSE, flags, block);
  return m_oDriver.SendControlCommand(command, flags, block);
}
