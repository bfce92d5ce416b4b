// Stands in for the kernel module whose string table holds the kernel ranges.
#include "platform/system/module_resources.h"

namespace {

constexpr QlStringEntry kStrings[] = {
    {50000, 0, "kernel first"},
    {50079, 0, "kernel last"},
    {51000, 0, "kernel second range"},
};

constexpr QlResourceTable kTable = {nullptr, 0, kStrings, sizeof kStrings / sizeof kStrings[0]};

}  // namespace

extern "C" QL_MODULE_EXPORT const QlResourceTable* QlModuleResources() {
  return &kTable;
}
