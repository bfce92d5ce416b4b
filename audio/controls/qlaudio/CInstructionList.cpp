/*
 * Edits a fixed array of position pairs in place, keeping used pairs packed at the front and the
 * slots behind them free. Add and SplitAt grow the list through InsertAt, and merging and
 * selective removal shrink it through RemoveAt, so shifting and freeing happen in one place each.
 * Add keeps a list sorted by start, but InsertAt and SetStart take what they are given, and
 * merging relies on that order.
 */
#include "audio/controls/qlaudio/CInstructionList.h"

#include <bit>
#include <cstddef>

#include "snxapi/spoken_instruction_markers.h"

// The pairs are handed to the marker functions as they lie in memory.
static_assert(CInstructionList::kMarkerBytes == SNX_MARKER_ARRAY_SIZE);
static_assert(offsetof(SpokenInstructionPair, dwStart) == 0);
static_assert(offsetof(SpokenInstructionPair, dwEnd) == 4);
static_assert(std::endian::native == std::endian::little);

void CInstructionList::CountLeadingPairs() {
  // Only the start word decides: {1, 2}, {free, 5}, {6, 7} counts one pair, and the loop below
  // then wipes {6, 7} as well.
  m_nCount = 0;
  while (m_nCount < kMaxPairs && At(m_nCount).dwStart != kFreePosition) ++m_nCount;
  for (int i = m_nCount; i < kMaxPairs; ++i) At(i) = {kFreePosition, kFreePosition};
}

void CInstructionList::Add(DWORD start, DWORD end) {
  if (IsFull()) return;
  const int at = FindFirstStartingAtOrAfter(start);
  if (at < 0) {
    InsertAt(m_nCount, start, end);
    return;
  }
  SpokenInstructionPair& pair = At(at);
  // With {100, 200} stored, adding (100, 300) widens it, while (100, 150) or a second (100, 200)
  // becomes a pair of its own in front.
  if (pair.dwStart == start && pair.dwEnd < end) {
    pair.dwEnd = end;
    return;
  }
  InsertAt(at, start, end);
}

bool CInstructionList::InsertAt(int index, DWORD start, DWORD end) {
  if (IsFull() || index < 0 || index > m_nCount) return false;
  // Copies from the top down, since going up would overwrite each pair before it was moved.
  for (int i = m_nCount; i > index; --i) At(i) = At(i - 1);
  At(index) = {start, end};
  ++m_nCount;
  return true;
}

void CInstructionList::RemoveAt(int index) {
  if (!IsUsedIndex(index)) return;
  for (int i = index; i + 1 < m_nCount; ++i) At(i) = At(i + 1);
  --m_nCount;
  // The count is already lowered, so it now indexes the slot just vacated.
  At(m_nCount) = {kFreePosition, kFreePosition};
}

bool CInstructionList::RemoveRange(int first, int last) {
  const int before = m_nCount;
  const int top = last < m_nCount - 1 ? last : m_nCount - 1;
  // Goes downwards because RemoveAt shifts the later pairs, and an upward walk would skip some.
  for (int i = top; i >= first && i >= 0; --i) RemoveAt(i);
  return m_nCount != before;
}

void CInstructionList::Clear() {
  m_aPairs.fill({kFreePosition, kFreePosition});
  m_nCount = 0;
}

int CInstructionList::Find(DWORD position, bool include_start, bool include_end) const {
  for (int i = 0; i < m_nCount; ++i) {
    const SpokenInstructionPair& pair = At(i);
    // An empty pair {300, 300} is found at 300 only when both bounds are included.
    const bool after_start = include_start ? pair.dwStart <= position : pair.dwStart < position;
    const bool before_end = include_end ? position <= pair.dwEnd : position < pair.dwEnd;
    if (after_start && before_end) return i;
  }
  return -1;
}

int CInstructionList::FindFirstStartingAtOrAfter(DWORD position) const {
  for (int i = 0; i < m_nCount; ++i) {
    if (At(i).dwStart >= position) return i;
  }
  return -1;
}

int CInstructionList::FindLastEndingBefore(DWORD position) const {
  for (int i = m_nCount - 1; i >= 0; --i) {
    if (At(i).dwEnd < position) return i;
  }
  return -1;
}

bool CInstructionList::MergeWithNext(int index) {
  if (m_nCount < 2 || index < 0 || index + 1 >= m_nCount) return false;
  SpokenInstructionPair& pair = At(index);
  const SpokenInstructionPair& next = At(index + 1);
  // If the next pair ends no later, it is simply dropped. Otherwise {100, 200} and {200, 300}
  // join, but a next start of 201 is refused.
  if (pair.dwEnd < next.dwEnd) {
    if (pair.dwEnd < next.dwStart) return false;
    pair.dwEnd = next.dwEnd;
  }
  RemoveAt(index + 1);
  return true;
}

bool CInstructionList::MergeAll() {
  bool merged = false;
  for (int i = m_nCount - 2; i >= 0; --i) {
    // MergeWithNext stands left of the || so that it still runs once something has merged. Working
    // backwards carries a joined end along: {150, 300} takes in {300, 400}, then {100, 200} takes
    // in {150, 400}.
    if (At(i).dwEnd >= At(i + 1).dwStart) merged = MergeWithNext(i) || merged;
  }
  return merged;
}

bool CInstructionList::RemoveInside(DWORD after, DWORD before) {
  bool removed = false;
  for (int i = m_nCount - 1; i >= 0; --i) {
    if (At(i).dwStart > after && At(i).dwEnd < before) {
      RemoveAt(i);
      removed = true;
    }
  }
  return removed;
}

bool CInstructionList::RemoveEmptyAt(DWORD position) {
  for (int i = m_nCount - 1; i >= 0; --i) {
    if (At(i).dwStart == position && At(i).dwEnd == position) {
      RemoveAt(i);
      return true;
    }
  }
  return false;
}

bool CInstructionList::SplitAt(int index, DWORD position) {
  // A full list keeps the pair whole rather than drop another one.
  if (!IsUsedIndex(index) || IsFull()) return false;
  // Saved first, because the next line overwrites the end that the second half needs.
  const DWORD old_end = At(index).dwEnd;
  At(index).dwEnd = position;
  return InsertAt(index + 1, position, old_end);
}

void CInstructionList::SetStart(int index, DWORD position) {
  if (IsUsedIndex(index)) At(index).dwStart = position;
}

void CInstructionList::RoundDown(DWORD duration) {
  if (duration == 0) return;
  for (int i = 0; i < m_nCount; ++i) {
    // With a duration of 20, {1225, 1235} becomes the empty pair {1220, 1220}.
    At(i).dwStart -= At(i).dwStart % duration;
    At(i).dwEnd -= At(i).dwEnd % duration;
  }
}
