#include "audio/controls/qlaudio/CQlXAudControlDevice.h"

namespace {
constexpr CQlXLogContext kControlDeviceContext{kLogCategoryControlDevice, 0};
}  // namespace

CQlXAudControlDevice::CQlXAudControlDevice(CQlXAudioLogging* logger)
    : CQlXAudButtonDevice(logger, &kControlDeviceContext) {}

CQlXAudControlDevice::~CQlXAudControlDevice() = default;
