#include "signal/srt_base/qlos.h"

#include <cstring>

#include "platform/system/win_module.h"
#include "signal/runtime/number_text.h"
#include "signal/runtime/snxerror.h"
#include "signal/runtime/snxfile.h"
#include "signal/runtime/snxstring.h"
#include "signal/runtime/snxsysinfo.h"
#include "signal/runtime/snxtime.h"

namespace SRT_BASE {
namespace {

constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BDu;
constexpr const char* kTrimmed = " \t\r\n";

std::uint32_t Word32(const unsigned char* bytes) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

CQlOS& CQlOS::Instance() {
  static CQlOS instance;
  return instance;
}

void CQlOS::ExpandVariables(std::string& text) const {
  std::size_t start = 0;
  for (int replacements = 0; replacements < kMaxReplacements;) {
    const std::size_t open = text.find('%', start);
    if (open == std::string::npos) return;
    const std::size_t close = text.find('%', open + 1);
    if (close == std::string::npos) return;
    std::string value;
    try {
      value = Snx::GetEnvVariable(text.substr(open + 1, close - open - 1));
    } catch (const Snx::Error&) {
      // Keep the reference; its closing '%' may open the next one.
      start = open + 1;
      continue;
    }
    if (text.size() - (close - open + 1) + value.size() > kMaxExpandedLength) return;
    text.replace(open, close - open + 1, value);
    ++replacements;
    start = 0;
  }
}

std::string CQlOS::ExpandVariables(const std::string& text) const {
  std::string copy = text;
  ExpandVariables(copy);
  return copy;
}

std::string CQlOS::ExpandVariables(const char* text) const {
  return ExpandVariables(std::string(text ? text : ""));
}

Snx::CpuType CQlOS::GetCpuType() const {
  try {
    const Snx::CpuType named = Snx::ToVal<Snx::CpuType>(Snx::GetEnvVariable(kCpuTypeVariable));
    if (named != Snx::CPU_NULL) return named;
  } catch (const Snx::Error&) {
    // Missing or unreadable: detect.
  }
  return Snx::DetectCpuType();
}

bool ReadProductVersion(const void* block, std::size_t size, CQlModuleVersion& version) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  // The fixed record: signature, structure version, file version (2 words),
  // product version (2 words), ...
  constexpr std::size_t kRecordBytes = 24;
  for (std::size_t at = 0; bytes != nullptr && at + kRecordBytes <= size; at += 4) {
    if (Word32(bytes + at) != kFixedInfoSignature) continue;
    const std::uint32_t most = Word32(bytes + at + 16);
    const std::uint32_t least = Word32(bytes + at + 20);
    version.major = HIWORD(most);
    version.minor = LOWORD(most);
    version.build = HIWORD(least);
    version.revision = LOWORD(least);
    return true;
  }
  return false;
}

bool CQlOS::GetModuleVersion(const std::string& module, CQlModuleVersion& version) const {
  const HMODULE handle = GetModuleHandleA(module.c_str());
  if (handle == nullptr) return false;
  const HRSRC resource = FindResourceA(handle, MAKEINTRESOURCEA(1), RT_VERSION);
  if (resource == nullptr) return false;
  const HGLOBAL data = LoadResource(handle, resource);
  const void* block = data == nullptr ? nullptr : LockResource(data);
  return block != nullptr && ReadProductVersion(block, SizeofResource(handle, resource), version);
}

CQlFileName CQlOS::GetTempFolder() const {
  return CQlFileName(Snx::GetTmpDir());
}

CQlFileName CQlOS::GetLogFolder() const {
  CQlFileName folder(Snx::GetTmpDir());
  folder.AppendDirectory("LogFiles");
  folder.MakeFolderName();
  return folder;
}

CQlFileName CQlOS::MakeTempFileName(const CQlFileName* folder) const {
  CQlFileName where(folder == nullptr ? std::string() : folder->GetFullName());
  where.SetName("");
  where.SetExtension("");
  std::string path = where.GetFullName();
  if (where.GetDirectoryCount() == 0) path = Snx::Trimmed(Snx::GetTmpDir(), kTrimmed);
  const std::string prefix = UInt64ToString(static_cast<std::uint64_t>(Snx::GetClockMs()) % 23357u);
  return CQlFileName(Snx::Trimmed(Snx::CreateTmpFile(path, prefix), kTrimmed));
}

}  // namespace SRT_BASE
