#include "platform/audiodrv/QlAudioDriver.h"

#include "platform/audiodrv/AudioDriverCore.h"
#include "platform/audiodrv/AudioDriverSimulation.h"

using qlaudiodrv::AudioDriverCore;

QlAudioDriver::QlAudioDriver() = default;
QlAudioDriver::~QlAudioDriver() = default;

DWORD QlAudioDriver::SendControlCommand(UINT device_id, UINT command, DWORD flags, DWORD_PTR block) {
  return AudioDriverCore::Get().Command(device_id, command, flags, block);
}

DWORD QlAudioDriver::AutomaticAudioAdjustment(UINT device_id, DWORD_PTR, int a, int b) {
  AudioDriverSimulation& sim = GetAudioDriverSimulation();
  if (AudioDriverCore::Get().Find(device_id) == nullptr) return MCIERR_INVALID_DEVICE_ID;
  if (!sim.automaticAdjustmentSupported) return MCIERR_UNSUPPORTED_FUNCTION;
  sim.adjustments.push_back(a);
  sim.adjustments.push_back(b);
  return 0;
}

DWORD QlAudioDriver::IsAutomaticAudioAdjustmentEnabled(UINT device_id, int& enabled) {
  if (AudioDriverCore::Get().Find(device_id) == nullptr) return MCIERR_INVALID_DEVICE_ID;
  enabled = GetAudioDriverSimulation().automaticAdjustmentSupported ? 1 : 0;
  return 0;
}

DWORD QlAudioDriver::GetStatusChangeInfo(_ShAudioData& data) {
  return AudioDriverCore::Get().StatusChangeInfo(data);
}

extern "C" QlAudioDriver* QlAudioDriverCreate() {
  return new QlAudioDriver;
}
