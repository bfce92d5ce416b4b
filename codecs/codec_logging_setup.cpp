#include "codecs/codec_logging_setup.h"

#include <string>

#include "codecs/codec_log.h"
#include "platform/system/win_module.h"

namespace codecs {

void InitUnitLogging(const char* ini_name, const char* unit) {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  std::string ini(path, length);
  const auto slash = ini.find_last_of("\\/");
  if (slash != std::string::npos) ini.resize(slash);
  // The folder comes from this system in its native form, so the native
  // separator joins the name.
  ini += '/';
  ini += ini_name;
  BrxLogOpenChannel(kCodecModuleName, unit, __LINE__, ini.c_str());
}

}  // namespace codecs
