#include "audio/controls/qlaudio/CQlXAudAudioDevice.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "platform/driverproto/driver_protocol.h"
#include "platform/system/win_mm.h"
#include "platform/system/win_module.h"

namespace {

constexpr HRESULT kFail = static_cast<HRESULT>(0x80004005);
std::string g_driver_library = "QlAudioDrv.dll";

// The driver library stays loaded for the life of the process once it has
// been found, as a delay-loaded library would. A missing library or entry
// point raises, as a failed delay load does.
PFN_QlAudioDriverCreate DriverFactory() {
  static std::string loaded_name;
  static PFN_QlAudioDriverCreate factory = nullptr;
  if (factory != nullptr && loaded_name == g_driver_library) return factory;
  HMODULE module = LoadLibraryA(g_driver_library.c_str());
  if (module == nullptr) throw std::runtime_error("cannot load " + g_driver_library);
  auto create = reinterpret_cast<PFN_QlAudioDriverCreate>(GetProcAddress(module, "QlAudioDriverCreate"));
  if (create == nullptr) throw std::runtime_error(g_driver_library + " lacks QlAudioDriverCreate");
  loaded_name = g_driver_library;
  factory = create;
  return factory;
}

// The element name of a status change: a decimal number, or -1 when empty;
// anything else names no device.
std::optional<int> ElementId(const char* name, std::size_t size) {
  const std::size_t length = strnlen(name, size);
  if (length == 0) return -1;
  int value = 0;
  auto [end, error] = std::from_chars(name, name + length, value);
  if (error != std::errc() || end != name + length) return std::nullopt;
  return value;
}

}  // namespace

void CQlXAudAudioDevice::SetDriverLibrary(const char* name) {
  g_driver_library = name != nullptr ? name : "";
}

CQlXAudAudioDevice::CQlXAudAudioDevice(CQlXAudioLogging* logger, const CQlXLogContext* context)
    : CQlXAudDriverDevice(logger,
                          context != nullptr ? *context : CQlXLogContext{kLogCategoryAudioDevice, 0}) {}

CQlXAudAudioDevice::~CQlXAudAudioDevice() = default;

HRESULT CQlXAudAudioDevice::CreateAudioDriverCore() {
  if (m_pDriver) return 0;
  m_pDriver.reset(DriverFactory()());
  if (!m_pDriver) {
    LogError("ERROR on new QlAudioDriver()");
    return kFail;
  }
  return 0;
}

HRESULT CQlXAudAudioDevice::CreateAudioDriver() {
  try {
    return CreateAudioDriverCore();
  } catch (...) {
    LogError(
        "ERROR catched from CreateAudioDriverCore() - Probably delay load of QlAudioDrv.dll not working");
    return kFail;
  }
}

DWORD CQlXAudAudioDevice::SendCommand(UINT command, DWORD flags, DWORD_PTR block) {
  if (!m_pDriver && CreateAudioDriver() != 0) {
    LogError("ERROR from CQlXAudAudioDevice::CreateAudioDriver()");
    return static_cast<DWORD>(kFail);
  }
  return m_pDriver->SendControlCommand(m_nDeviceId, command, flags, block);
}

HRESULT CQlXAudAudioDevice::AutomaticAudioAdjustment(int a, int b) {
  LogTrace("CQlXAudAudioDevice::AutomaticAudioAdjustment()");
  if (!m_pDriver && CreateAudioDriver() != 0) return CQlXAudHelper::MapMciError(static_cast<DWORD>(kFail));
  m_dwLastDriverError =
      m_pDriver->AutomaticAudioAdjustment(m_nDeviceId, reinterpret_cast<DWORD_PTR>(m_hCallbackWnd), a, b);
  return CQlXAudHelper::MapMciError(m_dwLastDriverError);
}

HRESULT CQlXAudAudioDevice::IsAutomaticAudioAdjustmentEnabled(int& enabled) {
  LogTrace("CQlXAudAudioDevice::IsAutomaticAudioAdjustmentEnabled()");
  if (!m_pDriver && CreateAudioDriver() != 0) return CQlXAudHelper::MapMciError(static_cast<DWORD>(kFail));
  m_dwLastDriverError = m_pDriver->IsAutomaticAudioAdjustmentEnabled(m_nDeviceId, enabled);
  return CQlXAudHelper::MapMciError(m_dwLastDriverError);
}

HRESULT CQlXAudAudioDevice::GetStatusChangeInfo(QlXAudioDeviceState& state, int recording_id,
                                                int playback_id) {
  LogTrace("CQlXAudAudioDevice::GetStatusChangeInfo()");
  if (!m_pDriver && CreateAudioDriver() != 0) return CQlXAudHelper::MapMciError(static_cast<DWORD>(kFail));
  _ShAudioData data{};
  m_dwLastDriverError = m_pDriver->GetStatusChangeInfo(data);
  const std::optional<int> element = ElementId(data.szElementName, sizeof data.szElementName);
  if (!element || (*element != recording_id && *element != playback_id)) {
    LogTrace("\t\tGetStatusChangeInfo returns no status, wrong iAudioElementName = %d", element.value_or(-1));
    return CQlXAudHelper::MapMciError(m_dwLastDriverError);
  }
  switch (data.dwCommand) {
    case MCI_PLAY:
    case MCI_PLAY_LIST:
      state = qlxaudAudioDeviceStatePlay;
      break;
    case MCI_STOP:
    case MCI_PAUSE:
      state = qlxaudAudioDeviceStateStop;
      break;
    case MCI_RECORD:
      state = qlxaudAudioDeviceStateRecord;
      break;
    default:
      break;
  }
  LogTrace("\t\tGetStatusChangeInfo returns status = %d", static_cast<int>(state));
  return CQlXAudHelper::MapMciError(m_dwLastDriverError);
}
