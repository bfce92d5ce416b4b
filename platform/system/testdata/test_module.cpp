// A module loaded by the tests of the module functions: two exports, one by
// ordinal, and a resource table.
#include "platform/system/module_resources.h"

namespace {

constexpr unsigned char kData[] = {1, 2, 3, 4, 5};
constexpr char kBeep[] = "RIFF";

constexpr QlResourceEntry kResources[] = {
    {10, nullptr, 7, nullptr, 0, kData, sizeof(kData)},
    {0, "WAVE", 0, "Beep", 0x0409, kBeep, 4},
};

constexpr QlStringEntry kStrings[] = {
    {1, 0, "Hello"},
    {17, 0,
     "Gr\xC3\xBC\xC3\x9F"
     "e \xE2\x82\xAC \xE2\x98\x83"},  // "Grüße € ☃": the snowman is no ANSI character
    {2, 0x0407, "Hallo"},
    {2, 0x0409, "Hello two"},
};

constexpr QlResourceTable kTable = {kResources, 2, kStrings, 4};

}  // namespace

extern "C" QL_MODULE_EXPORT int QlTestAdd(int a, int b) {
  return a + b;
}
extern "C" QL_MODULE_EXPORT int QlOrdinal_3() {
  return 3;
}
extern "C" QL_MODULE_EXPORT const QlResourceTable* QlModuleResources() {
  return &kTable;
}
