// The list of spoken instructions of the open sound file: up to 32 passages,
// each a pair of millisecond positions, kept in step with recording and
// deleting.
//
// Only the client's apartment thread calls here.
#pragma once

#include "audio/controls/qlaudio/CQlXAudioLogging.h"

class CSpokenInstructionHandler {
 public:
  // `logger` is the control's and outlives the handler.
  explicit CSpokenInstructionHandler(CQlXAudioLogging* logger) : m_pLogger(logger) {}
  virtual ~CSpokenInstructionHandler() = default;
  CSpokenInstructionHandler(const CSpokenInstructionHandler&) = delete;
  CSpokenInstructionHandler& operator=(const CSpokenInstructionHandler&) = delete;

  CQlXAudioLogging* logger() const { return m_pLogger; }

 private:
  CQlXAudioLogging* m_pLogger;
};
