/*
 * Splices a suffix into the stored dump file name, which later calls then build on.
 */
#include "signal/quality/sr_histo_pars.h"

#include "signal/srt_base/qlfilename.h"

SRHistoPars::~SRHistoPars() = default;

void SRHistoPars::SetLogNameSuffix(const std::string& suffix) {
  SRT_BASE::CQlFileName name(log_file_name);
  name.AppendToName(suffix);
  log_file_name = name.GetFullName();
}
