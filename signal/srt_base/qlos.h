// Operating-system questions of the signal code: %NAME% references in paths,
// the processor type (with an environment override for tests on other
// machines), module versions, the folder for diagnostic log files and unique
// temporary files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "signal/runtime/snxcodes.h"
#include "signal/srt_base/qlfilename.h"
#include "signal/srt_base/qlobject.h"

namespace SRT_BASE {

struct CQlModuleVersion {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t build = 0;
  std::uint16_t revision = 0;
};

class CQlOS : public CQlObject {
 public:
  // The environment variable that overrules the detected processor type.
  static constexpr const char* kCpuTypeVariable = "KVL_OVERRULE_CPUTYPE_OF_THIS_MACHINE";
  // Expansion stops after this many replacements, so a variable that refers
  // to itself (directly or through others) cannot grow the text for ever.
  static constexpr int kMaxReplacements = 64;
  static constexpr std::size_t kMaxExpandedLength = 32767;

  static CQlOS& Instance();

  // Replaces each %NAME% by the variable's value, also inside inserted
  // values; a reference to a missing variable stays. Never throws.
  void ExpandVariables(std::string& text) const;
  std::string ExpandVariables(const std::string& text) const;
  std::string ExpandVariables(const char* text) const;

  // The processor type named by the override variable (any name but the
  // exact type names gives CPU_OTHER), or the detected one when the variable
  // is missing or names CPU_NULL. Never throws.
  Snx::CpuType GetCpuType() const;

  // The product version from the version resource of the loaded module of
  // that name; false when there is none.
  bool GetModuleVersion(const std::string& module, CQlModuleVersion& version) const;

  // The system's temporary folder; the log folder is its "LogFiles" folder
  // (not created here). Throw Snx::Error as the file-system functions do.
  CQlFileName GetTempFolder() const;
  CQlFileName GetLogFolder() const;

  // Creates a new empty file with a unique name in the folder of `folder`
  // (the system's temporary folder when it names none) and answers its path;
  // throws Snx::Error FAIL "CreateTmpFile" when that fails.
  CQlFileName MakeTempFileName(const CQlFileName* folder = nullptr) const;
};

// The product version in a version resource: the fixed record found by its
// signature inside the block; false when the block holds none.
bool ReadProductVersion(const void* block, std::size_t size, CQlModuleVersion& version);

}  // namespace SRT_BASE
