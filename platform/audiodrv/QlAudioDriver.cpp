/*
 * Puts the driver's virtual interface over state shared by the whole process: commands, instance
 * lookups and status changes go to AudioDriverCore, audio adjustment to the simulation. The
 * objects hold no data, so deleting one closes no instance.
 */
#include "platform/audiodrv/QlAudioDriver.h"

#include "platform/audiodrv/AudioDriverCore.h"
#include "platform/audiodrv/AudioDriverSimulation.h"

namespace {

using qlaudiodrv::AudioDriverCore;

// Every driver object is a view of the one process-wide core: instance ids
// are unique in the process, whichever object opened them.
class SimulatedAudioDriver final : public QlAudioDriver {
 public:
  DWORD SendControlCommand(UINT device_id, UINT command, DWORD flags, DWORD_PTR block) override {
    return AudioDriverCore::Get().Command(device_id, command, flags, block);
  }

  DWORD AutomaticAudioAdjustment(UINT device_id, DWORD_PTR, int a, int b) override {
    AudioDriverSimulation& sim = GetAudioDriverSimulation();
    // The id is checked first, so an unknown instance gets the same error whether adjustment is
    // supported or not.
    if (AudioDriverCore::Get().Find(device_id) == nullptr) return MCIERR_INVALID_DEVICE_ID;
    if (!sim.automaticAdjustmentSupported) return MCIERR_UNSUPPORTED_FUNCTION;
    // Each call adds two entries, so call n has its values at 2n and 2n + 1, counted from 0.
    sim.adjustments.push_back(a);
    sim.adjustments.push_back(b);
    return 0;
  }

  DWORD IsAutomaticAudioAdjustmentEnabled(UINT device_id, int& enabled) override {
    if (AudioDriverCore::Get().Find(device_id) == nullptr) return MCIERR_INVALID_DEVICE_ID;
    // Lack of support is an answer here and no error; for an unknown id `enabled` stays untouched.
    enabled = GetAudioDriverSimulation().automaticAdjustmentSupported ? 1 : 0;
    return 0;
  }

  DWORD GetStatusChangeInfo(_ShAudioData& data) override {
    return AudioDriverCore::Get().StatusChangeInfo(data);
  }
};

}  // namespace

extern "C" QlAudioDriver* QlAudioDriverCreate() {
  return new SimulatedAudioDriver;
}
