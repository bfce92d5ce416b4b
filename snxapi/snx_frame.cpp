/*
 * Turns a worker's progress into per cent for the caller's callback, whose answer 2 is the only
 * one that cancels. ReportProgress scales the work done to the worker's share and hands it to
 * ReportPercent. The quality records are converted here too.
 */
#include "snxapi/snx_frame.h"

#include <algorithm>
#include <cmath>

std::atomic<LONG> g_lFilterFlags{1};

namespace snx {

DWORD ProgressPercent(double done, double total, DWORD start, DWORD end) {
  const double low = std::min(start, end);
  const double high = std::max(start, end);
  // Written as a negation so that a NaN total also ends here.
  if (!(total > 0)) return end;
  // `end` is widened first: an unsigned subtraction would wrap when `end` is below `start`.
  // Example: 1 of 3 in 0 to 50 gives floor(17.17) = 17.
  double percent = std::floor(done / total * (static_cast<double>(end) - start) + start + 0.5);
  if (std::isnan(percent)) percent = start;
  return static_cast<DWORD>(std::clamp(percent, low, high));
}

bool ReportPercent(const Progress& progress, DWORD percent) {
  if (!progress.pfnCallback) return false;
  // Both conventions are one here; bCallConvWINAPI only says which the caller
  // asked for.
  return progress.pfnCallback(progress.lCallback, SNX_PROGRESS_MESSAGE, percent) == 2;
}

bool ReportProgress(const Progress& progress, double done, double total) {
  if (!progress.pfnCallback) return false;
  return ReportPercent(progress, ProgressPercent(done, total, progress.dwStart, progress.dwEnd));
}

QLSNXSoundQualityResult ToQlsnx(const SNXSoundQualityResult& result) {
  QLSNXSoundQualityResult out{};
  out.byResult = result.byResult;
  out.lSNR = result.lSNR;
  out.dClipping = result.dClipping;
  out.dConstantPass = result.dConstantPass;
  out.lSignalLevel = result.lSignalLevel;
  return out;
}

QLSNXSoundQualityParameters ToQlsnx(const SNXSoundQualityParameters& parameters) {
  QLSNXSoundQualityParameters out{};
  out.lMinSNR = parameters.lMinSNR;
  out.lMinSignalLevel = parameters.lMinSignalLevel;
  out.dMaxClipping = parameters.dMaxClipping;
  out.dMaxConstantPass = parameters.dMaxConstantPass;
  return out;
}

}  // namespace snx
