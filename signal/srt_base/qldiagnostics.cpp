/*
 * Chooses a report's stream by its level and, for the log file, writes a "(category topic level)"
 * prefix before handing the stream back.
 */
#include "signal/srt_base/qldiagnostics.h"

#include <fstream>
#include <mutex>

#include "signal/srt_base/qlobjectsizecalculator.h"

namespace SRT_BASE {

std::ostream& Report(const char* category, std::uint64_t topic, int level) {
  if (level >= 0) return CQlObjectSizeCalculator::Instance();
  static std::once_flag opened;
  static std::ofstream* file = nullptr;
  // Reached only for levels below 0, so other reports never create the file.
  std::call_once(opened,
                 [] { file = new std::ofstream("srt_base.log"); });  // lives to the end of the process
  *file << '(' << (category == nullptr ? "" : category) << ' ' << topic << ' ' << level << ')';
  return *file;
}

}  // namespace SRT_BASE
