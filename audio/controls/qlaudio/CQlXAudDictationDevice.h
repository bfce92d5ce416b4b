// One instance of the audio driver seen from the control: the open sound
// file's device, the global device, and the device inside each tone player.
// One wrapper per driver action; each builds its block, sends it with a
// label for the error line, updates the file flags and answers the driver's
// result mapped to a QlXAudioError (the raw result stays the last driver
// error).
//
// Only the client's apartment thread calls here; an event sink may call it.
#pragma once

#include <string>

#include "audio/controls/qlaudio/CQlXAudAudioDevice.h"
#include "audio/controls/qlaudio/CQlXFormatConverter.h"
#include "platform/driverproto/driver_protocol.h"

class CQlXAudDictationDevice : public CQlXAudAudioDevice {
 public:
  CQlXAudDictationDevice(CQlXAudioLogging* logger, const CQlXLogContext* context = nullptr);
  ~CQlXAudDictationDevice() override;

  // Opening and closing.
  HRESULT OpenFile(const char* path, QlXAudioFormat format, bool read_only, bool new_file);
  HRESULT OpenGlobalDevice();
  HRESULT Close();

  // Transport; each action ends with MM_MCINOTIFY to the callback window.
  HRESULT Play();
  HRESULT PlayFromTo(DWORD from, DWORD to);
  HRESULT PlayList(const char* list);
  HRESULT Record(bool overwrite);
  HRESULT Stop();
  HRESULT Seek(DWORD position);
  HRESULT Wind(DWORD from, DWORD to);
  HRESULT WindToEnd();
  HRESULT WindToStart();

  // Editing and saving.
  HRESULT DeleteFromTo(DWORD from, DWORD to);
  HRESULT UndoLastDelete();
  HRESULT Save(const char* path);

  // Device selection and format.
  HRESULT SetDevice(int recording_id, int playback_id);
  HRESULT SetTimeFormat(DWORD format);
  HRESULT SetWaveFormat(const MCI_WAVE_SET_PARMS& parms);
  HRESULT SetAudioFormat(QlXAudioFormat format);
  HRESULT SetCustomFormat(const QlXAudioWAVEFORMATEX& record);
  HRESULT GetWaveFormat(QlXAudioWAVEFORMATEX& record);
  HRESULT GetAudioFormat(QlXAudioFormat& format);
  HRESULT ReadWaveFormat(MCI_WAVE_SET_PARMS& parms);
  HRESULT GetAvgBytesPerSec(DWORD& value);
  HRESULT GetBlockAlign(DWORD& value);
  HRESULT GetBlockDuration(DWORD& milliseconds);

  // Settings of the open file (MCI_SETEX).
  HRESULT SetDiskSpaceWarning(DWORD value);
  HRESULT SetWindingSpeed(DWORD value);
  HRESULT SetAutoBackspace(DWORD milliseconds);
  HRESULT SetVORLevel(DWORD level);
  HRESULT SetEOSTime(DWORD milliseconds);
  HRESULT SetInputSignalInterval(DWORD milliseconds);
  HRESULT SetOutputSignalInterval(DWORD milliseconds);
  // 0 stops the position and length events; the driver is told 120.
  HRESULT SetPositionInterval(DWORD milliseconds);
  HRESULT SetDownloadLengthInterval(DWORD milliseconds);
  // Checks the text (never logged) and hands it to the driver of a DS2 file.
  HRESULT SetPassword(const char* text);
  HRESULT SetAudioFeedback(bool on);
  HRESULT SetExtendedParameters(const QL_SETEX_PARMS& settings, bool download);

  // Global settings (on the global device).
  HRESULT SetGlobalData(const QL_GLOBALDATA_PARMS& data, DWORD flags, const char* label);
  HRESULT SetGlobalPlaybackSpeed(DWORD value);
  HRESULT SetGlobalTone(DWORD value);
  HRESULT SetGlobalWaveVolume(DWORD value);
  HRESULT QueryGlobalStatus(DWORD item, DWORD& value, const char* label);

  // Queries.
  HRESULT GetLength(DWORD& value);
  HRESULT GetPosition(DWORD& value);
  HRESULT GetMode(DWORD& value);
  HRESULT GetLastNotifyError(DWORD& value);
  HRESULT IsFileReadOnly(DWORD& read_only);
  HRESULT GetDriverVersion(std::string& text);
  HRESULT GetFileInfo(DWORD item, std::string& text);
  HRESULT GetFileExt(DWORD& a, DWORD& b);
  HRESULT IsEncrypted(DWORD& encrypted);

  // Extensions of the open file and of any path.
  bool IsDss() const { return IsDssFileName(m_strFileName.c_str()); }
  bool IsDs2() const { return IsDs2FileName(m_strFileName.c_str()); }
  bool IsWma() const;
  static bool IsDssFileName(const char* path);
  static bool IsDs2FileName(const char* path);

  const std::string& file_name() const { return m_strFileName; }
  bool is_compressed_media() const { return m_bCompressedMedia; }
  bool is_modified() const { return m_bModified; }
  void set_modified() { m_bModified = true; }
  bool can_undo() const { return m_bUndo; }
  bool position_events() const { return m_bPositionEvents; }
  QlXFileType new_file_type() const { return m_eNewFileType; }
  void set_new_file_type(QlXFileType type) { m_eNewFileType = type; }
  int recording_device_id() const { return m_nRecDeviceId; }
  int playback_device_id() const { return m_nPlayDeviceId; }
  CQlXFormatConverter& converter() { return m_oConverter; }

 private:
  HRESULT Checked(UINT command, DWORD flags, void* block, const char* label);
  HRESULT Transport(UINT command, DWORD flags, void* block, const char* label, bool input);
  HRESULT SetEx(DWORD flags, QL_SETEX_PARMS& block, const char* label);
  // One word of the settings block, selected by its flag.
  HRESULT SetWord(DWORD QL_SETEX_PARMS::*field, DWORD value, DWORD flags, const char* label);
  HRESULT Status(DWORD item, DWORD& value, const char* label) { return QueryStatus(item, value, label); }
  bool TraceOn();
  // A refusal that sends nothing: logged, last driver error 0.
  HRESULT Refuse(const char* text, HRESULT result);
  void ForgetFile();

  std::string m_strFileName;
  bool m_bCompressedMedia = false;
  bool m_bModified = false;
  bool m_bUndo = false;
  bool m_bPositionEvents = true;
  QlXFileType m_eNewFileType = qlxaudDictation;
  CQlXFormatConverter m_oConverter;
  int m_nRecDeviceId = -1;
  int m_nPlayDeviceId = -1;
};
