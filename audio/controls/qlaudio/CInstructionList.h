// The spoken instructions of one sound file: up to 32 passages, each a pair
// of millisecond positions (start, end). The pairs lie exactly as the marker
// array of the sound file (32 pairs of little-endian 32-bit words, 256
// bytes), so the array can be read and written in place. Used pairs come
// first; a free pair holds kFreePosition in both words.
//
// Indices out of range make an operation do nothing; no operation lets the
// list grow beyond kMaxPairs.
#pragma once

#include <array>

#include "platform/system/win_types.h"

struct SpokenInstructionPair {
  DWORD dwStart;
  DWORD dwEnd;
};
static_assert(sizeof(SpokenInstructionPair) == 8);

class CInstructionList {
 public:
  static constexpr int kMaxPairs = 32;
  static constexpr DWORD kFreePosition = 0xFFFFFFFF;
  static constexpr DWORD kMarkerBytes = 256;

  CInstructionList() { Clear(); }
  virtual ~CInstructionList() = default;
  CInstructionList(const CInstructionList&) = default;
  CInstructionList& operator=(const CInstructionList&) = default;

  int Count() const { return m_nCount; }
  bool IsEmpty() const { return m_nCount == 0; }
  bool IsFull() const { return m_nCount >= kMaxPairs; }
  const SpokenInstructionPair& At(int index) const { return m_aPairs[static_cast<std::size_t>(index)]; }
  SpokenInstructionPair& At(int index) { return m_aPairs[static_cast<std::size_t>(index)]; }

  // The 256 bytes of the marker array.
  BYTE* MarkerBytes() { return reinterpret_cast<BYTE*>(m_aPairs.data()); }
  const BYTE* MarkerBytes() const { return reinterpret_cast<const BYTE*>(m_aPairs.data()); }
  // After the marker bytes were filled from outside: the used pairs are the
  // leading ones whose start is not free; every later pair is made free.
  void CountLeadingPairs();

  // Ignored on a full list. At the first pair whose start >= `start`: a
  // pair with the same start and a smaller end is widened to `end`, else the
  // new pair goes before it; without such a pair it is appended.
  void Add(DWORD start, DWORD end);
  // Shifts the pairs from `index` up and stores the pair there; false (and
  // nothing changed) on a full list or an index beyond the count.
  bool InsertAt(int index, DWORD start, DWORD end);
  void RemoveAt(int index);
  // Removes the pairs `first` to `last` (clamped to the count); true when
  // any was removed.
  bool RemoveRange(int first, int last);
  void Clear();

  // The first pair containing `position`, each bound inside when its flag
  // says so; -1 when none.
  int Find(DWORD position, bool include_start, bool include_end) const;
  int FindFirstStartingAtOrAfter(DWORD position) const;
  int FindLastEndingBefore(DWORD position) const;

  // Joins pair `index + 1` into pair `index` when they overlap or touch, or
  // when it lies inside it; true when joined.
  bool MergeWithNext(int index);
  // Joins every pair whose end reaches the next pair's start; true when any.
  bool MergeAll();
  // Removes every pair with start > `after` and end < `before`; true when any.
  bool RemoveInside(DWORD after, DWORD before);
  // Removes the last pair that starts and ends at `position`; true when one.
  bool RemoveEmptyAt(DWORD position);
  // Cuts the pair at `position`: it ends there and (position, old end)
  // follows it. On a full list nothing changes and the result is false.
  bool SplitAt(int index, DWORD position);
  void SetStart(int index, DWORD position);
  // Rounds every start and end down to a multiple of `duration` (> 0).
  void RoundDown(DWORD duration);

 private:
  bool IsUsedIndex(int index) const { return index >= 0 && index < m_nCount; }

  std::array<SpokenInstructionPair, kMaxPairs> m_aPairs;
  int m_nCount = 0;
};
static_assert(sizeof(std::array<SpokenInstructionPair, CInstructionList::kMaxPairs>) ==
              CInstructionList::kMarkerBytes);
