// The foot controls' pedal assignment in the registry, which the driver reads
// when the device is opened, and the hands-free mode it expresses.
#include <algorithm>
#include <iterator>
#include <string>

#include "audio/controls/qlaudio/CQlXAudControlDevice.h"
#include "platform/com/registry_access.h"
#include "platform/registry/registry_dword.h"
#include "platform/registry/win_registry.h"

namespace {

constexpr char kAudioKey[] = "Quillon\\Audio";
constexpr char kAssignmentKey[] = "ButtonAssignment";
constexpr char kPedalNames[3][2] = {"1", "2", "3"};

// Driver button codes of pedals 1 to 3 (4 play, 6 record, 12 fast rewind,
// 14 fast forward). Hands-free mode puts record where fast forward was. The
// rows are in the order they are written; the mode is read from the last.
struct FootControlModel {
  const char* key;
  DWORD off[3];
  DWORD on[3];
};
constexpr FootControlModel kModels[] = {
    {"0338", {12, 14, 4}, {12, 6, 4}},
    {"0338_serial", {14, 4, 12}, {6, 4, 12}},
    {"4715", {12, 4, 14}, {12, 4, 6}},
};
constexpr const FootControlModel& kModeModel = kModels[2];

// "Quillon\Audio\<model>\default", read-only or created for writing; empty
// when either step fails.
platform::RegKey OpenModelKey(const char* model, bool write) {
  platform::RegKey audio;
  platform::RegKey key;
  const std::string sub = std::string(model) + "\\default";
  if (write) {
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kAudioKey, 0, nullptr, 0, KEY_WRITE, nullptr, audio.Put(),
                        nullptr) != ERROR_SUCCESS) {
      return {};
    }
    if (RegCreateKeyExA(audio.get(), sub.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(), nullptr) !=
        ERROR_SUCCESS) {
      return {};
    }
    return key;
  }
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kAudioKey, 0, KEY_READ, audio.Put()) != ERROR_SUCCESS) return {};
  if (RegOpenKeyExA(audio.get(), sub.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return {};
  return key;
}

}  // namespace

bool CQlXAudControlDevice::ReadPedalAssignment(const char* model) {
  const platform::RegKey parent = OpenModelKey(model, false);
  if (parent.get() == nullptr) return false;
  platform::RegKey assignment;
  if (RegOpenKeyExA(parent.get(), kAssignmentKey, 0, KEY_QUERY_VALUE, assignment.Put()) != ERROR_SUCCESS) {
    return false;
  }
  for (int pedal = 0; pedal < 3; ++pedal) {
    // A missing value, or one the driver would not take for a pedal code,
    // keeps the word we had.
    if (const auto code = platform::ReadRegistryDword(assignment.get(), kPedalNames[pedal]))
      m_adwPedalAssignment[pedal] = *code;
  }
  return true;
}

void CQlXAudControlDevice::WritePedalAssignment(const char* model, const DWORD (&codes)[3]) {
  std::copy(std::begin(codes), std::end(codes), std::begin(m_adwPedalAssignment));
  const platform::RegKey parent = OpenModelKey(model, true);
  if (parent.get() == nullptr) return;
  platform::RegKey assignment;
  if (RegCreateKeyExA(parent.get(), kAssignmentKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, assignment.Put(),
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  for (int pedal = 0; pedal < 3; ++pedal) {
    RegSetValueExA(assignment.get(), kPedalNames[pedal], 0, REG_DWORD,
                   reinterpret_cast<const BYTE*>(&codes[pedal]), sizeof codes[pedal]);
  }
}

bool CQlXAudControlDevice::IsHandsFreeMode() {
  if (!ReadPedalAssignment(kModeModel.key)) return false;
  return std::equal(std::begin(m_adwPedalAssignment), std::end(m_adwPedalAssignment),
                    std::begin(kModeModel.on));
}

void CQlXAudControlDevice::WriteHandsFreeMode(bool on) {
  for (const FootControlModel& model : kModels) WritePedalAssignment(model.key, on ? model.on : model.off);
}

HRESULT CQlXAudControlDevice::SetHandsFreeMode(bool on) {
  const bool was = IsHandsFreeMode();
  WriteHandsFreeMode(on);
  if (on == was || !is_open()) return qlxaudOK;
  // The driver reads the assignment only when it is opened.
  const bool was_activated = activated();
  HRESULT result = Close();
  if (result == qlxaudOK) {
    result = Open();
    if (result == qlxaudOK) return was_activated ? Activate() : qlxaudOK;
  }
  // The driver did not take the new mode: the registry goes back to the one
  // it has, and a device it closed is opened (and activated) again.
  WriteHandsFreeMode(was);
  if (!is_open() && Open() == qlxaudOK && was_activated) Activate();
  return result;
}
