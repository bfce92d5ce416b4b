// The tests' own text module: a few error texts and the two multimedia
// fallbacks, numbered by code as the library's text modules are.
#include "platform/system/module_resources.h"

namespace {

constexpr QlStringEntry kStrings[] = {
    {2, 0, "Out of memory"},
    {13, 0, "Buffer too small"},
    {12512, 0, "Not a multimedia code"},
    {12999, 0, "multimedia fallback"},
    {13999, 0, "second multimedia fallback"},
    {50000, 0, "text module, not the kernel"},
};

constexpr QlResourceTable kTable = {nullptr, 0, kStrings, sizeof kStrings / sizeof kStrings[0]};

}  // namespace

extern "C" QL_MODULE_EXPORT const QlResourceTable* QlModuleResources() {
  return &kTable;
}

extern "C" QL_MODULE_EXPORT int QlBrxTextModuleMark() {
  return 13;
}
