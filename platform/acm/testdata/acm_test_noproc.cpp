// A module that looks like a driver but exports no DriverProc.
extern "C" __attribute__((visibility("default"))) int DriverVersion() {
  return 1;
}
