// What every SNXAPI entry point shares: the progress callback of both
// entry-point families, the quality records in their two layouts and the
// process-wide filter flags.
#pragma once

#include <atomic>
#include <cstddef>

#include "platform/system/win_types.h"

// The progress callback: (caller's value, message 0xE0, percent) -> answer;
// SNX_CANCEL (2) cancels. The SNX functions call it as cdecl, the QLSNX
// functions as stdcall; this platform has one calling convention, so the two
// types are the same and both names are kept for the callers.
using SNX_PROGRESS_CALLBACK = DWORD (*)(LONG_PTR lCallback, UINT uMsg, DWORD dwPercent);
using QLSNX_PROGRESS_CALLBACK = DWORD(WINAPI*)(LONG_PTR lCallback, UINT uMsg, DWORD dwPercent);

inline constexpr UINT SNX_PROGRESS_MESSAGE = 0xE0;

namespace snx {

// The progress of one worker: the caller's callback (may be null), its value,
// the convention it is called in, and the worker's share of the whole job in
// per cent.
struct Progress {
  SNX_PROGRESS_CALLBACK pfnCallback = nullptr;
  LONG_PTR lCallback = 0;
  BOOL bCallConvWINAPI = FALSE;
  DWORD dwStart = 0;
  DWORD dwEnd = 100;
};

// floor(done / total * (end - start) + start + 0.5) in double precision. A
// total of 0 (nothing to do) counts as done; the result never leaves the
// range between start and end.
DWORD ProgressPercent(double done, double total, DWORD start, DWORD end);

// Reports `done` of `total` to the callback; true when it answered cancel.
// Without a callback nothing is reported and the answer is "go on".
bool ReportProgress(const Progress& progress, double done, double total);

// Reports `percent` as it is; true when the callback answered cancel.
bool ReportPercent(const Progress& progress, DWORD percent);

}  // namespace snx

// The quality result, byte-packed as the SNX functions hand it out.
#pragma pack(push, 1)
struct SNXSoundQualityResult {
  BYTE byResult;  // overall verdict; non-zero: the recording met the thresholds
  INT lSNR;       // signal-to-noise ratio, dB
  double dClipping;
  double dConstantPass;
  INT lSignalLevel;
};
#pragma pack(pop)
static_assert(sizeof(SNXSoundQualityResult) == 25);
static_assert(offsetof(SNXSoundQualityResult, lSNR) == 1);
static_assert(offsetof(SNXSoundQualityResult, dClipping) == 5);
static_assert(offsetof(SNXSoundQualityResult, dConstantPass) == 13);
static_assert(offsetof(SNXSoundQualityResult, lSignalLevel) == 21);

// The same five fields naturally aligned, as the QLSNX functions hand it out:
// 28 bytes, the size of the caller's record (no tail padding to 32).
#pragma pack(push, 4)
struct QLSNXSoundQualityResult {
  BYTE byResult;
  INT lSNR;
  double dClipping;
  double dConstantPass;
  INT lSignalLevel;
};
#pragma pack(pop)
static_assert(sizeof(QLSNXSoundQualityResult) == 28);
static_assert(offsetof(QLSNXSoundQualityResult, lSNR) == 4);
static_assert(offsetof(QLSNXSoundQualityResult, dClipping) == 8);
static_assert(offsetof(QLSNXSoundQualityResult, dConstantPass) == 16);
static_assert(offsetof(QLSNXSoundQualityResult, lSignalLevel) == 24);

// The quality thresholds, byte-packed (SNX order).
#pragma pack(push, 1)
struct SNXSoundQualityParameters {
  INT lMinSNR;
  double dMaxClipping;
  double dMaxConstantPass;
  INT lMinSignalLevel;
};
#pragma pack(pop)
static_assert(sizeof(SNXSoundQualityParameters) == 24);
static_assert(offsetof(SNXSoundQualityParameters, dMaxClipping) == 4);
static_assert(offsetof(SNXSoundQualityParameters, dMaxConstantPass) == 12);
static_assert(offsetof(SNXSoundQualityParameters, lMinSignalLevel) == 20);

// The quality thresholds naturally aligned (QLSNX order: both integers first).
struct QLSNXSoundQualityParameters {
  INT lMinSNR;
  INT lMinSignalLevel;
  double dMaxClipping;
  double dMaxConstantPass;
};
static_assert(sizeof(QLSNXSoundQualityParameters) == 24);
static_assert(offsetof(QLSNXSoundQualityParameters, lMinSignalLevel) == 4);
static_assert(offsetof(QLSNXSoundQualityParameters, dMaxClipping) == 8);
static_assert(offsetof(QLSNXSoundQualityParameters, dMaxConstantPass) == 16);

namespace snx {

// Field-by-field copies between the two layouts.
QLSNXSoundQualityResult ToQlsnx(const SNXSoundQualityResult& result);
QLSNXSoundQualityParameters ToQlsnx(const SNXSoundQualityParameters& parameters);

}  // namespace snx

// The process-wide filter flags: bit 0 the silence filter in place of silence
// detection, bit 1 the click filter. Initially 1; only 0 to 3 are accepted.
extern std::atomic<LONG> g_lFilterFlags;
