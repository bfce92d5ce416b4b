// The list of spoken instructions of the open sound file: up to 32 passages,
// each a pair of millisecond positions, read from the file when it is
// opened, kept in step with recording, marking and deleting, and written
// back when a saved file is closed or saved under a new name.
//
// While the open file does not support spoken instructions (a DSS or DS2
// file without a marker block) every operation does nothing; those with a
// result answer qlxaudSpokenInstructionsNotSupported (HRESULT), false (bool)
// or nothing.
//
// Only the client's apartment thread calls here.
#pragma once

#include "audio/controls/qlaudio/CInstructionList.h"
#include "audio/controls/qlaudio/CQlXAudioLogging.h"
#include "audio/controls/qlaudio/QlAudioTypes.h"
#include "platform/com/oleauto.h"
#include "platform/system/win_types.h"

class CSpokenInstructionHandler {
 public:
  // `logger` is the control's and outlives the handler (may be null: then
  // nothing is logged). Starts as Reset() leaves it, not supported.
  explicit CSpokenInstructionHandler(CQlXAudioLogging* logger);
  virtual ~CSpokenInstructionHandler() = default;
  CSpokenInstructionHandler(const CSpokenInstructionHandler&) = delete;
  CSpokenInstructionHandler& operator=(const CSpokenInstructionHandler&) = delete;

  // Reads the markers of the file `name` into the current list and keeps the
  // name for WriteToFile. qlxaudSpokenInstructionsNotSupported when a ".dss"
  // or ".ds2" file has no marker block; every other case gives qlxaudOK and
  // a supported list, empty when the file is missing or holds no readable
  // markers. A name of MAX_PATH characters or more is read but not kept
  // (an error line), so WriteToFile then writes nothing.
  HRESULT LoadFromFile(const char* name);

  // The list as a new two-dimensional VT_I4 array (2 x count) in `out`;
  // clears the changed flag. qlxaudPOINTER for a null `out`, E_OUTOFMEMORY
  // when the array cannot be made (`out` left VT_EMPTY).
  HRESULT GetList(VARIANT* out);
  // Replaces the list with the pairs of a 2 x n array of a 16- or 32-bit
  // integer type, in their order, the first 32 when there are more (an error
  // line). qlxaudPOINTER for a null array; qlxaudINVALIDARG with an error
  // line for any other shape or type or an unreadable element, the list
  // left as it was.
  HRESULT SetList(SAFEARRAY* array);

  // An instruction begins at `position` (recording or marking during
  // playback); nothing is added when a pair already holds the position.
  HRESULT StartInstruction(DWORD position);
  // A recording begins at `position`.
  void SetRecordStart(DWORD position);
  // The control's state hook, told every state change.
  void OnStateChange(QlXAudioState state);
  // Every position notification of the open file; `insert` is the record
  // mode. After a recording has stopped only its last notification still
  // moves the list.
  void OnPositionChanged(DWORD position, bool insert);
  // The client moved the position: nothing moves with it, and a recording
  // that has ended is followed no further.
  void Reposition(DWORD position);

  // The range from `from` to `to` was cut out of the sound: pairs are cut,
  // shortened, moved, removed and merged to match. True when the list
  // changed. The list before is kept for UndoDelete. Nothing for from > to.
  // Like a seek, it and UndoDelete end the following of a stopped recording.
  bool DeleteFromTo(DWORD from, DWORD to);
  // Brings back the list kept by the last DeleteFromTo; false when that
  // list was empty.
  bool UndoDelete();
  // Rounds every position down to a whole block of `duration_ms` (0: none).
  void AlignToBlocks(DWORD duration_ms);

  void SaveCopy();      // saved list := current list
  void RestoreSaved();  // current list := saved list

  // Writes the list into the file given to LoadFromFile. True when written,
  // and without writing when there is nothing to store (an empty, unchanged
  // list of a file that held no markers). False when not supported, without
  // a kept name, or when the writer fails.
  bool WriteToFile();
  // Writes the list into the file `name`, supported or not; true when
  // written.
  bool WriteToFileAs(const char* name);

  // Empties the three lists and clears positions, flags and states; the
  // supported flag stays.
  void Reset();

  bool IsSupported() const { return m_bSupported; }
  bool IsChanged() const { return m_bChanged; }
  void ClearChanged() { m_bChanged = false; }
  void SetPlaybackMark(bool on) { m_bPlaybackMark = on; }

  CQlXAudioLogging* logger() const { return m_pLogger; }
  // The current list, for the control's tests and diagnostics.
  const CInstructionList& list() const { return m_oList; }

 private:
  void LogError(int line, const char* text);
  bool WriteMarkers(const char* name);
  HRESULT ReadPairs(SAFEARRAY* array, VARTYPE vt, LONG first, LONG last);
  void FollowPosition(DWORD position, bool insert);
  void EndRecordingFollow();
  void FollowInstructionInsert(DWORD position);
  void FollowMarkedEnd(DWORD position);
  void FollowRecordInsert(DWORD position);
  void FollowRecordOverwrite(DWORD position);

  char m_szFileName[MAX_PATH] = {};
  CQlXAudioLogging* m_pLogger;
  DWORD m_dwInstructionStart = 0;
  bool m_bChanged = false;
  bool m_bRecordStartPending = false;
  DWORD m_dwLastPosition = 0;
  CInstructionList m_oList;
  CInstructionList m_oSavedList;
  CInstructionList m_oUndoList;
  QlXAudioState m_ePrevState = qlxNoSoundFile;
  QlXAudioState m_eHandledState = qlxNoSoundFile;
  bool m_bActive = false;
  bool m_bSupported = false;
  bool m_bEndOfPlayback = false;
  // A recording has stopped and its last position notification is still to
  // come.
  bool m_bEndOfRecording = false;
  bool m_bPlaybackMark = false;
  // The file held markers when loaded, or got some from WriteToFile: an
  // emptied list must then be written too, or the old markers would stay.
  bool m_bFileHasMarkers = false;
};
