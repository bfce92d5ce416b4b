// The control's status and global-data queries: one driver item each, asked
// of the device that holds it under the label its log line names.
#include "audio/controls/qlaudio/CQlXAudMain.h"

HRESULT CQlXAudMain::GetDirectMode(DWORD& value) {
  return m_oControlDev.GetDirectMode(value);
}

HRESULT CQlXAudMain::GetFootControlSerialPort(DWORD& value) {
  return m_oControlDev.GetFootControlSerialPort(value);
}

HRESULT CQlXAudMain::GetDownloadLength(DWORD& value) {
  return m_oFileDev.QueryStatus(QL_STATUS_DOWNLOAD_LENGTH, value, "GetDownloadLength");
}

HRESULT CQlXAudMain::GetDownloadlenInterval(DWORD& value) {
  return m_oFileDev.QueryStatus(QL_STATUS_DOWNLOAD_INTERVAL, value, "GetDownloadlenInterval");
}

HRESULT CQlXAudMain::GetEOSTime(DWORD& value) {
  return m_oFileDev.QueryStatus(QL_STATUS_EOS_TIME, value, "GetEOSTime");
}

HRESULT CQlXAudMain::GetMonkeyChatter(DWORD& value) {
  return m_oFileDev.QueryStatus(QL_STATUS_AUDIO_FEEDBACK, value, "GetMonkeyChatter");
}

HRESULT CQlXAudMain::GetPosition(DWORD& value) {
  return m_oFileDev.GetPosition(value);
}

HRESULT CQlXAudMain::GetGlobalPlaybackSpeed(DWORD& value) {
  return GlobalDev.QueryGlobalStatus(QL_GLOBALSTATUS_PLAYBACK_SPEED, value, "GetGlobalPlaybackSpeed");
}

HRESULT CQlXAudMain::GetGlobalTone(DWORD& value) {
  return GlobalDev.QueryGlobalStatus(QL_GLOBALSTATUS_TONE, value, "GetGlobalTone");
}
