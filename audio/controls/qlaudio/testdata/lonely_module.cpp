// A module that needs nothing beyond the C runtime, so that a test can copy
// it into any folder and load it from there.
extern "C" __attribute__((visibility("default"))) int QlLonelyModule() {
  return 1;
}
