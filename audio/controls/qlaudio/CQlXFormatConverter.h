// Translation between the public format enumeration, the wave-format record
// and the wave fields of the driver's MCI_SET block; holds the custom format
// a client sets for qlxCustomAudioFormat.
#pragma once

#include "audio/controls/qlaudio/QlAudioTypes.h"
#include "platform/driverproto/driver_protocol.h"

class CQlXFormatConverter {
 public:
  // The custom format starts as CELP at 16000 Hz.
  CQlXFormatConverter();
  virtual ~CQlXFormatConverter() = default;

  // Writes the fields of `format`'s row into `record` (the rest keeps what it
  // held); false for qlxUnspecified, qlxSystemDefault and unknown values.
  bool GetWaveFormat(QlXAudioFormat format, QlXAudioWAVEFORMATEX& record) const;
  void GetCustomFormat(QlXAudioWAVEFORMATEX& record) const;
  // Refuses (false, nothing stored) a record without tag, channels or rate.
  bool SetCustomFormat(const QlXAudioWAVEFORMATEX& record);

  static void WaveSetParmsToWaveFormat(const MCI_WAVE_SET_PARMS& parms, QlXAudioWAVEFORMATEX& record);
  static void WaveFormatToWaveSetParms(const QlXAudioWAVEFORMATEX& record, MCI_WAVE_SET_PARMS& parms);
  // Recognises a record as one of the concrete formats; otherwise sets
  // qlxCustomAudioFormat and answers false.
  static bool GetAudioFormat(const QlXAudioWAVEFORMATEX& record, QlXAudioFormat& format);

 private:
  QlXAudioWAVEFORMATEX m_oCustomFormat;
};
