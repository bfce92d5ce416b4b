#include "Tessel/brx_base/ql_national_language_handler.h"

#include "platform/system/win_mm.h"
#include "platform/system/win_module.h"

namespace {

constexpr int kResourceRoom = 255;  // 254 characters and the terminator
const char* const kTextModuleName = "qltextus.dll";
const char* const kKernelModuleName = "qlkrnl.dll";

enum class Range { kMci1, kMci2, kKvl, kSu, kKernel, kOther };

struct RangeEntry {
  uint32_t first;
  uint32_t last;
  Range range;
};
// In the order the ranges are tested.
constexpr RangeEntry kRanges[] = {
    {12000, 12511, Range::kMci1}, {13000, 13511, Range::kMci2},   {25000, 29999, Range::kKvl},
    {20000, 20999, Range::kSu},   {50000, 50079, Range::kKernel}, {51000, 51079, Range::kKernel},
};

Range RangeOf(uint32_t code) {
  for (const RangeEntry& r : kRanges)
    if (code >= r.first && code <= r.last) return r.range;
  return Range::kOther;
}

}  // namespace

CQlNationalLanguageHandler::CQlNationalLanguageHandler() : module_(CQlFileName(kTextModuleName), true) {}

CQlNationalLanguageHandler& CQlNationalLanguageHandler::GetInstance() {
  static CQlNationalLanguageHandler instance;
  return instance;
}

bool CQlNationalLanguageHandler::SetTextModule(const CQlString& name) {
  module_.Unload();
  return module_.Load(name);
}

bool CQlNationalLanguageHandler::ModuleString(HMODULE module, uint32_t id, CQlString& out) const {
  if (module == nullptr) return false;
  char buffer[kResourceRoom] = {};
  int n = LoadStringA(module, id, buffer, kResourceRoom);
  if (n <= 0) return false;
  out.Assign(buffer, 0, n);
  return true;
}

void CQlNationalLanguageHandler::MciText(CQlString& text, uint32_t n, uint32_t fallbackId) {
  char buffer[kResourceRoom] = {};
  if (mciGetErrorStringA(n, buffer, kResourceRoom) && buffer[0] != 0) {
    text = buffer;
    return;
  }
  CQlString fallback;
  if (!ModuleString(module_.GetModuleHandle(), fallbackId, fallback)) fallback = "Unknown error code xxx.";
  text.Format("MMSYSTEM%u %s", n, fallback.GetBuffer());
}

bool CQlNationalLanguageHandler::GetErrorText(CQlString& text, uint32_t code) {
  text = "";
  switch (RangeOf(code)) {
    case Range::kMci1:
    case Range::kMci2: {
      bool first = RangeOf(code) == Range::kMci1;
      MciText(text, code - (first ? 12000 : 13000), first ? 12999 : 13999);
      text += " (";
      text += code;
      text += ")";
      return true;
    }
    case Range::kKvl:
      text = "Error: KVL";
      text += code;
      return true;
    case Range::kSu:
      text = "Error: SU";
      text += code;
      return true;
    case Range::kKernel:
      // Looked up in the module as the process has it; never loaded for this.
      return ModuleString(GetModuleHandleA(kKernelModuleName), code, text);
    case Range::kOther:
      break;
  }
  if (ModuleString(module_.GetModuleHandle(), code, text)) {
    text += " (error code ";
    text += code;
    text += ")";
    return true;
  }
  text = "Unknown error code (";
  text += code;
  text += ")";
  return false;
}
