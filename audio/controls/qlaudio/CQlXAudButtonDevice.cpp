#include "audio/controls/qlaudio/CQlXAudButtonDevice.h"

#include "audio/controls/qlaudio/CQlXAudAudioDevice.h"
#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "platform/driverproto/driver_protocol.h"

CQlXAudButtonDevice::CQlXAudButtonDevice(CQlXAudioLogging* logger, const CQlXLogContext* context)
    : m_pLogger(logger),
      m_oLogContext(context != nullptr ? *context : CQlXLogContext{kLogCategoryControlDevice, 0}) {}

CQlXAudButtonDevice::~CQlXAudButtonDevice() = default;

DWORD CQlXAudButtonDevice::SendCommand(UINT command, DWORD flags, DWORD_PTR block) {
  if (command == MCI_OPEN) return m_oDriver.Open(block);
  if (command == MCI_CLOSE) return m_oDriver.Close(MCI_CLOSE, flags, block);
  return m_oDriver.SendControlCommand(command, flags, block);
}

DWORD CQlXAudButtonDevice::SendCommandChecked(UINT command, DWORD flags, DWORD_PTR block, const char* label) {
  const DWORD result = SendCommand(command, flags, block);
  if ((result & 0xFFFF) != 0) LogDriverError(m_pLogger, m_oLogContext, result, label);
  m_dwLastDriverError = result;
  return result;
}

DWORD CQlXAudButtonDevice::SendSimpleCommand(UINT command, DWORD flags, const char* label) {
  MCI_GENERIC_PARMS generic{reinterpret_cast<DWORD_PTR>(m_hCallbackWnd)};
  return SendCommandChecked(command, flags, reinterpret_cast<DWORD_PTR>(&generic), label);
}

HRESULT CQlXAudButtonDevice::QueryStatus(DWORD item, DWORD& value, const char* label) {
  MCI_STATUS_PARMS status{};
  status.dwItem = item;
  const DWORD result =
      SendCommandChecked(MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status), label);
  if ((result & 0xFFFF) == 0) {
    value = static_cast<DWORD>(status.dwReturn);
    if (m_pLogger != nullptr) {
      m_pLogger->Write(m_oLogContext, kLogTrace, __FILE__, __LINE__, "\t\tstatus returned %d",
                       static_cast<int>(value));
    }
  }
  m_dwLastDriverError = result;
  return CQlXAudHelper::MapMciError(result);
}
