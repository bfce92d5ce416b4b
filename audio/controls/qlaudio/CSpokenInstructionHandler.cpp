/*
 * Keeps the start and end positions of spoken instructions in step with a sound file while it is
 * recorded, played and edited. LoadFromFile fills the list from the file's markers and decides
 * whether instructions are supported at all. OnStateChange then picks how positions are handled,
 * and OnPositionChanged applies the step from m_dwLastPosition to the new position to the pairs,
 * so a state change has to arrive before its positions. DeleteFromTo edits the list after copying
 * it for UndoDelete. Clients exchange the list through GetList and SetList, and WriteToFile puts
 * it back into the file.
 */
#include "audio/controls/qlaudio/CSpokenInstructionHandler.h"

#include <cstring>
#include <string_view>

#include "platform/com/hresult.h"
#include "platform/system/win_file.h"
#include "snxapi/snxapi.h"

namespace {

constexpr CQlXLogContext kHandlerContext{kLogCategoryControl, 0};
constexpr LONG kPairsDimension = 2;

constexpr char kFormatIncorrect[] =
    "SetList() - format of array is incorrect. must be of format array(0 to 1, 0 to n)";
constexpr char kVartypeUnreadable[] = "SetList() - error getting vartype of spoken instruction list";
constexpr char kWrongVartype[] =
    "SetList() - list is of wrong vartype supported types: (VT_I4, VT_UI2, VT_UI4, VT_INT, VT_UINT)";
constexpr char kBoundsUnreadable[] = "SetList() - error getting bounds of array";
constexpr char kElementUnreadable[] = "SetList() - error getting element";
constexpr char kTooManyEntries[] = "SetList() - entries exceed max";
constexpr char kNameTooLong[] = "LoadFromFile() - file name too long, the list cannot be written back";

bool IsIntegerVartype(VARTYPE vt) {
  return vt == VT_I2 || vt == VT_I4 || vt == VT_UI2 || vt == VT_UI4 || vt == VT_INT || vt == VT_UINT;
}

// One element of an integer array as a position; negative values wrap as
// they do in a 32-bit word.
HRESULT ReadPosition(SAFEARRAY* array, VARTYPE vt, LONG first, LONG second, DWORD* position) {
  LONG indices[2] = {first, second};
  // SafeArrayGetElement writes as many bytes as an element has, so 16-bit types need a 16-bit
  // target. A VT_I2 of -1 is widened with its sign to 0xFFFFFFFF, while a VT_UI2 of 0xFFFF stays
  // 65535.
  if (vt == VT_I2 || vt == VT_UI2) {
    WORD value = 0;
    const HRESULT hr = SafeArrayGetElement(array, indices, &value);
    if (FAILED(hr)) return hr;
    *position = vt == VT_I2 ? static_cast<DWORD>(static_cast<LONG>(static_cast<SHORT>(value))) : value;
    return S_OK;
  }
  DWORD value = 0;
  const HRESULT hr = SafeArrayGetElement(array, indices, &value);
  if (FAILED(hr)) return hr;
  *position = value;
  return S_OK;
}

// The extension after the name's last '.', compared without case.
bool HasExtension(std::string_view name, std::string_view extension) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.size() - dot - 1 != extension.size()) return false;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    // Only the letters of the name are lowered, so `extension` must be passed in lower case.
    char c = name[dot + 1 + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != extension[i]) return false;
  }
  return true;
}

bool FileExists(const char* name) {
  return name != nullptr && GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

CSpokenInstructionHandler::CSpokenInstructionHandler(CQlXAudioLogging* logger) : m_pLogger(logger) {
  Reset();
}

void CSpokenInstructionHandler::LogError(int line, const char* text) {
  // The logger may be null, and then nothing is written. `line` is that of the caller, passed as
  // __LINE__.
  if (m_pLogger) m_pLogger->Write(ErrorContext(kHandlerContext), kLogError, __FILE__, line, "%s", text);
}

HRESULT CSpokenInstructionHandler::LoadFromFile(const char* name) {
  // Stays false until the end, so the early return below leaves the handler refusing GetList,
  // SetList and StartInstruction.
  m_bSupported = false;
  m_szFileName[0] = '\0';
  if (name != nullptr) {
    if (std::strlen(name) < sizeof m_szFileName) {
      std::strcpy(m_szFileName, name);
    } else {
      // Loading goes on with `name` itself; only the remembered name stays empty, which makes
      // WriteToFile fail once there is something to write.
      LogError(__LINE__, kNameTooLong);
    }
  }
  m_oList.Clear();
  m_bFileHasMarkers = false;
  if (FileExists(name)) {
    const DWORD result = QLSNXReadSpokenInstructionMarkers(name, m_oList.MarkerBytes());
    // Absent markers mean no support only for these two extensions. Other files, and a name that
    // does not exist, go on with an empty list and support.
    if (result == SNX_ERR_NOT_PRESENT && (HasExtension(name, "dss") || HasExtension(name, "ds2"))) {
      return qlxaudSpokenInstructionsNotSupported;
    }
  }
  // The reader filled the list's bytes directly, so the number of pairs has to be worked out
  // afterwards.
  m_oList.CountLeadingPairs();
  if (!m_oList.IsEmpty()) {
    m_bChanged = true;
    m_bFileHasMarkers = true;
  }
  m_bSupported = true;
  return qlxaudOK;
}

HRESULT CSpokenInstructionHandler::GetList(VARIANT* out) {
  if (out == nullptr) return qlxaudPOINTER;
  // VariantInit does not release what the variant held, so the caller has to clear a used one
  // first.
  VariantInit(out);
  if (!m_bSupported) return qlxaudSpokenInstructionsNotSupported;
  // The first index chooses start (0) or end (1), the second the pair. An empty list gives an
  // array of 2 by 0 elements.
  SAFEARRAYBOUND bounds[2] = {{kPairsDimension, 0}, {static_cast<ULONG>(m_oList.Count()), 0}};
  SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
  if (array == nullptr) return E_OUTOFMEMORY;
  for (LONG i = 0; i < m_oList.Count(); ++i) {
    LONG start[2] = {0, i};
    LONG end[2] = {1, i};
    LONG start_value = static_cast<LONG>(m_oList.At(i).dwStart);
    LONG end_value = static_cast<LONG>(m_oList.At(i).dwEnd);
    SafeArrayPutElement(array, start, &start_value);
    SafeArrayPutElement(array, end, &end_value);
  }
  // The array now belongs to the caller's variant and is freed with it.
  out->vt = VT_ARRAY | VT_I4;
  out->parray = array;
  // Fetching the list counts as having seen the change.
  m_bChanged = false;
  return qlxaudOK;
}

HRESULT CSpokenInstructionHandler::SetList(SAFEARRAY* array) {
  if (!m_bSupported) return qlxaudSpokenInstructionsNotSupported;
  if (array == nullptr) return qlxaudPOINTER;
  if (SafeArrayGetDim(array) != 2) {
    LogError(__LINE__, kFormatIncorrect);
    return qlxaudINVALIDARG;
  }
  VARTYPE vt = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(array, &vt))) {
    LogError(__LINE__, kVartypeUnreadable);
    return qlxaudINVALIDARG;
  }
  if (!IsIntegerVartype(vt)) {
    LogError(__LINE__, kWrongVartype);
    return qlxaudINVALIDARG;
  }
  LONG lower[2] = {};
  LONG upper[2] = {};
  for (UINT d = 0; d < 2; ++d) {
    // SafeArray dimensions are counted from 1.
    if (FAILED(SafeArrayGetLBound(array, d + 1, &lower[d])) ||
        FAILED(SafeArrayGetUBound(array, d + 1, &upper[d]))) {
      LogError(__LINE__, kBoundsUnreadable);
      return qlxaudINVALIDARG;
    }
  }
  // Widened first, because the difference of two extreme LONG bounds would overflow. ReadPairs
  // asks for the indices 0 and 1, so bounds of 1 to 2 pass here and still end in qlxaudINVALIDARG.
  if (static_cast<long long>(upper[0]) - lower[0] + 1 != kPairsDimension) {
    LogError(__LINE__, kFormatIncorrect);
    return qlxaudINVALIDARG;
  }
  return ReadPairs(array, vt, lower[1], upper[1]);
}

HRESULT CSpokenInstructionHandler::ReadPairs(SAFEARRAY* array, VARTYPE vt, LONG first, LONG last) {
  // Read into a new list first: a bad element leaves the client's list as
  // it was instead of emptying it.
  CInstructionList pairs;
  const long long entries = static_cast<long long>(last) - first + 1;
  // The 64-bit counter can step past a `last` equal to the largest LONG. An empty dimension has
  // `last` one below `first`, so no round runs and the list becomes empty.
  for (long long j = first; j <= last && !pairs.IsFull(); ++j) {
    SpokenInstructionPair pair{};
    const LONG index = static_cast<LONG>(j);
    if (FAILED(ReadPosition(array, vt, 0, index, &pair.dwStart)) ||
        FAILED(ReadPosition(array, vt, 1, index, &pair.dwEnd))) {
      LogError(__LINE__, kElementUnreadable);
      return qlxaudINVALIDARG;
    }
    pairs.InsertAt(pairs.Count(), pair.dwStart, pair.dwEnd);
  }
  // Surplus entries are logged and dropped; the pairs read so far are still taken over and the
  // call succeeds.
  if (entries > CInstructionList::kMaxPairs) LogError(__LINE__, kTooManyEntries);
  m_oList = pairs;
  m_bChanged = true;
  return qlxaudOK;
}

HRESULT CSpokenInstructionHandler::StartInstruction(DWORD position) {
  if (!m_bSupported) return qlxaudSpokenInstructionsNotSupported;
  SetRecordStart(position);
  // A new instruction starts as an empty pair, such as 5000 to 5000. With inserting, a first
  // notification of 5200 makes it 5000 to 5200.
  if (m_oList.Find(position, true, true) < 0) {
    m_oList.Add(position, position);
    m_bChanged = true;
  }
  return qlxaudOK;
}

void CSpokenInstructionHandler::SetRecordStart(DWORD position) {
  m_dwLastPosition = position;
  m_dwInstructionStart = position;
  // Tells the first notification of a qlxRecord recording to split a pair lying at the start
  // position.
  m_bRecordStartPending = true;
}

void CSpokenInstructionHandler::OnStateChange(QlXAudioState state) {
  if (!m_bSupported) return;
  // Record pause passes through stop, with the recording's last position
  // notification still to come.
  const QlXAudioState recorded = m_bEndOfRecording ? m_eHandledState : m_ePrevState;
  m_bActive = false;
  m_bEndOfPlayback = false;
  m_bEndOfRecording = false;
  m_eHandledState = state;
  const bool was_recording = recorded == qlxRecord || recorded == qlxRecordSpokenInstruction;
  if (state == qlxRecord || state == qlxRecordSpokenInstruction || state == qlxPlayback) {
    m_bActive = true;
  } else if ((state == qlxStop || state == qlxRecordPause) && was_recording) {
    // The recording's last position notification still comes.
    m_bActive = true;
    m_bEndOfRecording = true;
    m_eHandledState = recorded;
  } else if (m_ePrevState == qlxPlayback) {
    m_bActive = true;
    m_bEndOfPlayback = true;
    m_eHandledState = qlxPlayback;
    m_bPlaybackMark = false;
  }
  m_ePrevState = state;
}

void CSpokenInstructionHandler::OnPositionChanged(DWORD position, bool insert) {
  // The last position follows every notification, so that pairs handed in
  // while the list was idle or empty move only by what is recorded later.
  if (m_bSupported && m_bActive && !m_oList.IsEmpty()) FollowPosition(position, insert);
  EndRecordingFollow();
  m_dwLastPosition = position;
}

void CSpokenInstructionHandler::Reposition(DWORD position) {
  // A seek moves the reference point only; no pair changes.
  EndRecordingFollow();
  m_dwLastPosition = position;
}

// Only a stopped recording's own last notification still follows it: once
// that has come, or the client seeks or edits first, positions are no
// recording's.
void CSpokenInstructionHandler::EndRecordingFollow() {
  if (!m_bEndOfRecording) return;
  m_bEndOfRecording = false;
  m_bActive = false;
}

void CSpokenInstructionHandler::FollowPosition(DWORD position, bool insert) {
  // Uses the handled state, not the current one: after a stop it still names the recording or
  // playback whose last position is due.
  switch (m_eHandledState) {
    case qlxRecordSpokenInstruction:
      if (insert) {
        FollowInstructionInsert(position);
      } else {
        FollowMarkedEnd(position);
      }
      break;
    case qlxPlayback:
      if (m_bPlaybackMark) FollowMarkedEnd(position);
      if (m_bEndOfPlayback) m_bActive = false;
      break;
    case qlxRecord:
      if (insert) {
        FollowRecordInsert(position);
      } else {
        FollowRecordOverwrite(position);
      }
      break;
    default:
      break;
  }
}

// The instruction being recorded grows and everything behind it moves.
void CSpokenInstructionHandler::FollowInstructionInsert(DWORD position) {
  m_bRecordStartPending = false;
  const DWORD delta = position - m_dwLastPosition;
  if (delta == 0) return;
  for (int i = 0; i < m_oList.Count(); ++i) {
    SpokenInstructionPair& pair = m_oList.At(i);
    // With a step from 1000 to 1200, a pair 1500 to 1600 becomes 1700 to 1800, and a pair 800 to
    // 1000 becomes 800 to 1200. A pair starting exactly at 1000 grows and does not move.
    if (pair.dwStart > m_dwLastPosition) {
      pair.dwStart += delta;
      pair.dwEnd += delta;
      m_bChanged = true;
    } else if (pair.dwEnd >= m_dwLastPosition) {
      pair.dwEnd += delta;
      m_bChanged = true;
    }
  }
}

// The instruction that reached the last position reaches this one.
void CSpokenInstructionHandler::FollowMarkedEnd(DWORD position) {
  for (int i = 0; i < m_oList.Count(); ++i) {
    SpokenInstructionPair& pair = m_oList.At(i);
    // With a step from 1000 to 1300, a pair 400 to 1000 becomes 400 to 1300; one that already
    // reaches 1300 is left alone. Growth may run into the next pair, hence the merge, and only the
    // first match is extended.
    if (pair.dwStart <= m_dwLastPosition && m_dwLastPosition <= pair.dwEnd && pair.dwEnd < position) {
      pair.dwEnd = position;
      m_oList.MergeWithNext(i);
      m_bChanged = true;
      return;
    }
  }
}

void CSpokenInstructionHandler::FollowRecordInsert(DWORD position) {
  if (m_bRecordStartPending) {
    m_bRecordStartPending = false;
    m_oList.SplitAt(m_oList.Find(m_dwLastPosition, false, false), position);
  }
  bool moved = false;
  const DWORD delta = position - m_dwLastPosition;
  if (delta != 0) {
    for (int i = 0; i < m_oList.Count(); ++i) {
      SpokenInstructionPair& pair = m_oList.At(i);
      // Unlike in FollowInstructionInsert, a pair starting exactly at the last position moves: for
      // a step from 1000 to 1200, 1000 to 1500 becomes 1200 to 1700.
      if (pair.dwStart < m_dwLastPosition) continue;
      pair.dwStart += delta;
      pair.dwEnd += delta;
      moved = true;
    }
  }
  m_bChanged = moved;
}

void CSpokenInstructionHandler::FollowRecordOverwrite(DWORD position) {
  bool changed = false;
  if (m_bRecordStartPending) {
    m_bRecordStartPending = false;
    changed = m_oList.SplitAt(m_oList.Find(m_dwLastPosition, false, false), position);
  }
  if (position > m_dwLastPosition) {
    // What the recording has overwritten since it began is gone.
    changed = m_oList.RemoveInside(m_dwInstructionStart, position) || changed;
    const int cut = m_oList.Find(position, false, false);
    // A pair found at the new position loses its front: at 1200, a pair 1100 to 1300 is left as
    // 1200 to 1300.
    if (cut >= 0) {
      m_oList.SetStart(cut, position);
      changed = true;
    }
  }
  m_bChanged = changed;
}

bool CSpokenInstructionHandler::DeleteFromTo(DWORD from, DWORD to) {
  EndRecordingFollow();
  if (!m_bSupported || from > to) return false;
  // Copied before any edit, replacing the copy of the previous deletion even if this one changes
  // nothing.
  m_oUndoList = m_oList;
  bool changed = false;
  for (int i = 0; i < m_oList.Count(); ++i) {
    SpokenInstructionPair& pair = m_oList.At(i);
    if (pair.dwStart <= from && from < pair.dwEnd) {
      // Deleting 1000 to 1500 turns a pair 800 to 1300 into 800 to 1000, and a pair 800 to 2000
      // into 800 to 1500. The end is final here, as the shift below skips starts up to `from`.
      const DWORD end = pair.dwEnd < to ? from : pair.dwEnd - to + from;
      changed = changed || end != pair.dwEnd;
      pair.dwEnd = end;
    } else if (from <= pair.dwStart && pair.dwStart <= to) {
      // A pair cut above already sits where the sound closes up; moving its
      // start as well would shorten it twice.
      changed = changed || pair.dwStart != to;
      // The start is moved to the end of the cut first and shifted with the rest later: 1200 to
      // 1800 becomes 1500 to 1800, then 1000 to 1300.
      pair.dwStart = to;
    }
  }
  changed = m_oList.RemoveInside(from, to) || changed;
  const DWORD length = to - from;
  if (length != 0) {
    for (int i = 0; i < m_oList.Count(); ++i) {
      SpokenInstructionPair& pair = m_oList.At(i);
      if (pair.dwStart <= from) continue;
      pair.dwStart -= length;
      pair.dwEnd -= length;
      changed = true;
    }
  }
  changed = m_oList.RemoveEmptyAt(from) || changed;
  // Closing the gap can bring pairs together: 800 to 1200 and 1400 to 1800 end as 800 to 1000 and
  // 1000 to 1300.
  changed = m_oList.MergeAll() || changed;
  if (changed) m_bChanged = true;
  return changed;
}

bool CSpokenInstructionHandler::UndoDelete() {
  EndRecordingFollow();
  if (!m_bSupported) return false;
  if (m_oUndoList.IsEmpty()) {
    m_oUndoList.Clear();
    return false;
  }
  // The copy is kept, so a second call restores the same list again. An empty copy counts as
  // nothing to undo.
  m_oList = m_oUndoList;
  return true;
}

void CSpokenInstructionHandler::AlignToBlocks(DWORD duration_ms) {
  if (!m_bSupported || duration_ms == 0 || m_oList.IsEmpty()) return;
  m_oList.RoundDown(duration_ms);
}

void CSpokenInstructionHandler::SaveCopy() {
  // Separate from the undo copy, so deletions do not touch it. Before the first SaveCopy it is
  // empty.
  if (m_bSupported) m_oSavedList = m_oList;
}

void CSpokenInstructionHandler::RestoreSaved() {
  if (m_bSupported) m_oList = m_oSavedList;
}

bool CSpokenInstructionHandler::WriteMarkers(const char* name) {
  return static_cast<LONG>(QLSNXWriteSpokenInstructionMarkers(name, m_oList.MarkerBytes())) <= 0;
}

bool CSpokenInstructionHandler::WriteToFile() {
  if (!m_bSupported) return false;
  // Nothing to store and nothing to erase: success without touching the file, even without a file
  // name. An emptied list is still written if the file has markers, or they would remain there.
  if (m_oList.IsEmpty() && !m_bChanged && !m_bFileHasMarkers) return true;
  if (m_szFileName[0] == '\0') return false;
  if (!WriteMarkers(m_szFileName)) return false;
  m_bFileHasMarkers = m_bFileHasMarkers || !m_oList.IsEmpty();
  return true;
}

bool CSpokenInstructionHandler::WriteToFileAs(const char* name) {
  // Leaves m_szFileName and m_bFileHasMarkers as they are, so WriteToFile goes on with the loaded
  // file.
  return WriteMarkers(name);
}

void CSpokenInstructionHandler::Reset() {
  // The support flag and the file name are not reset here; LoadFromFile sets both anew.
  m_oList.Clear();
  m_oSavedList.Clear();
  m_oUndoList.Clear();
  m_dwInstructionStart = 0;
  m_bChanged = false;
  m_bRecordStartPending = false;
  m_dwLastPosition = 0;
  m_bActive = false;
  m_bEndOfPlayback = false;
  m_bEndOfRecording = false;
  m_bPlaybackMark = false;
  m_ePrevState = qlxNoSoundFile;
  m_eHandledState = qlxNoSoundFile;
  m_bFileHasMarkers = false;
}
