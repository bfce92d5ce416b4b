// The module QlXAudio. Its exports are defined by the subsystem libraries it
// links whole; this unit only gives the shared library its identity.
namespace {
[[maybe_unused]] constexpr const char kModuleName[] = "QlXAudio";
}  // namespace
