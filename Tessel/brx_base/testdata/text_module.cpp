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

// A version block: its 40-byte head ("VS_VERSION_INFO" in UTF-16), then the
// fixed part with file version 9.8.7.6 and product version 1.2.3.4.
constexpr unsigned char kVersion[] = {
    0x5C, 0, 0x34, 0, 0,   0, 'V', 0, 'S',  0,    '_',  0,    'V', 0, 'E', 0,
    'R',  0, 'S',  0, 'I', 0, 'O', 0, 'N',  0,    '_',  0,    'I', 0, 'N', 0,
    'F',  0, 'O',  0, 0,   0, 0,   0, 0xBD, 0x04, 0xEF, 0xFE, 0,   0, 1,   0,  // signature, structure version
    8,    0, 9,    0, 6,   0, 7,   0,                                          // file version
    2,    0, 1,    0, 4,   0, 3,   0,                                          // product version
};

constexpr QlResourceEntry kResources[] = {{16, nullptr, 1, nullptr, 0, kVersion, sizeof kVersion}};

constexpr QlResourceTable kTable = {kResources, 1, kStrings, sizeof kStrings / sizeof kStrings[0]};

}  // namespace

extern "C" QL_MODULE_EXPORT const QlResourceTable* QlModuleResources() {
  return &kTable;
}

extern "C" QL_MODULE_EXPORT int QlBrxTextModuleMark() {
  return 13;
}
