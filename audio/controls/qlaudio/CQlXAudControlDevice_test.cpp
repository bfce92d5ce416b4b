/*
 * These tests run the control device against a simulated driver shared by the whole process and a
 * registry folder made for each test. They compare what the driver received, what was logged and
 * what was answered. Two table-driven suites cover the plain commands, one for the exact flags and
 * block and one for a driver that fails; the single tests after them cover opening, buffer limits,
 * connection queries and hands-free mode. The simulation's settings persist until changed or
 * reset, while OpenFresh drops the traffic of the open, so that the first recorded command is the
 * one under test.
 */
#include "audio/controls/qlaudio/CQlXAudControlDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "audio/controls/qlaudio/CQlXAudRecordingLogging.h"
#include "platform/com/registry_access.h"
#include "platform/ctrldrv/ControlDriverSimulation.h"
#include "platform/driverproto/driver_protocol.h"
#include "platform/registry/win_registry.h"
#include "platform/system/win_process.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using qlaudio_test::RecordingLogging;

// A made-up handle value; the tests only look for it in the callback field of the blocks the
// driver receives.
const HWND kWindow = reinterpret_cast<HWND>(static_cast<DWORD_PTR>(0x4711));
constexpr DWORD kWindowWord = 0x4711;

// A fresh simulated driver and a registry of the test's own.
class ControlDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The simulation is one object for the whole process, so settings left by an earlier test
    // would otherwise leak into this one.
    sim.Reset();
    // The process id and the test's name keep test processes that run side by side out of each
    // other's registry.
    folder_ = fs::temp_directory_path() / ("ctldev-" + std::to_string(GetCurrentProcessId()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier run under the same process id would bring old registry values
    // with it.
    fs::remove_all(folder_);
    // The name of a parameterised test contains a slash, which makes this path one level deeper;
    // create_directories makes the levels in between.
    fs::create_directories(folder_);
    ::setenv("QL_REGISTRY_DIR", folder_.c_str(), 1);
    // Has to come before the open, because the device copies the handle into the block of each
    // command as it is sent.
    device.set_callback_window(kWindow);
  }
  void TearDown() override {
    ::unsetenv("QL_REGISTRY_DIR");
    // With an error code the removal reports failure without throwing, so a leftover folder does
    // not fail the test.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // A failed ASSERT in here ends only this helper; the calling test runs on.
  void OpenFresh() {
    ASSERT_EQ(device.Open(), qlxaudOK);
    // Dropping the open command makes index 0 the first command the test itself causes.
    sim.received.clear();
    logging.lines.clear();
  }

  ControlDriverSimulation& sim = GetControlDriverSimulation();
  // Declared before the device, so it is destroyed after it: the device's destructor may still
  // close the driver and log.
  RecordingLogging logging;
  CQlXAudControlDevice device{&logging};
  fs::path folder_;
};

// What the driver should have seen of one command.
struct Expected {
  UINT command;
  DWORD flags;
  // The word the simulation takes from the block: the value of a setting, the item of a status
  // query or the buffer size of a text query.
  DWORD value;
  bool window;  // the block carries the callback window
  // Set only for the text queries that bring their own buffer, so the other rows can leave it out.
  bool buffer = false;
};

struct CommandCase {
  const char* name;
  std::function<void(CQlXAudControlDevice&)> action;
  // In the order they are sent; an empty list means that the action must not reach the driver at
  // all.
  std::vector<Expected> expected;
};

// googletest finds this by argument lookup and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << c.name;
}

class ControlDeviceCommands : public ControlDeviceTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(ControlDeviceCommands, ReachTheDriverWithTheirFlagsAndBlock) {
  sim.sliderPosition = 6;
  // A connected device: its identity, the groups it belongs to, and the word the driver answers
  // when it is asked for.
  sim.connected.push_back({0x148c0911, {0x400000}, 1});
  OpenFresh();
  GetParam().action(device);
  const std::vector<Expected>& expected = GetParam().expected;
  // An ASSERT, because the loop below indexes both lists by the same number.
  ASSERT_EQ(sim.received.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ControlDriverSimulation::Received& got = sim.received[i];
    // Puts the position of the command into each failure message, for actions that send more than
    // one.
    SCOPED_TRACE(i);
    EXPECT_EQ(got.command, expected[i].command);
    EXPECT_EQ(got.flags, expected[i].flags);
    EXPECT_TRUE(got.block);
    EXPECT_EQ(got.value, expected[i].value);
    // Status and text queries send blocks without a window, so a callback of 0 is expected for
    // them.
    EXPECT_EQ(got.callback, expected[i].window ? kWindowWord : 0u);
    EXPECT_EQ(got.buffer, expected[i].buffer);
  }
  // Several rows ignore the method's result; a checked command that was refused would still show
  // up here as an error line.
  EXPECT_TRUE(logging.Errors().empty());
}

// 0x814 is MCI_STATUS and 0x100 is MCI_STATUS_ITEM. Written as numbers, they make a changed
// constant in the protocol header fail the test.
Expected StatusOf(DWORD item) {
  return {0x814, 0x100, item, false};
}

// Each row is a name, an action and the commands it must cause. The name becomes part of the
// test's name, so it has to be unique and made of letters and digits. Volume, trigger and smart
// rows use different members of a range, which shows that the whole range leads to one pair of
// codes.
INSTANTIATE_TEST_SUITE_P(
    All, ControlDeviceCommands,
    ::testing::Values(
        CommandCase{"Activate", [](auto& d) { EXPECT_EQ(d.Activate(), qlxaudOK); }, {{0xC00, 2, 0, true}}},
        CommandCase{"Deactivate", [](auto& d) { EXPECT_EQ(d.Deactivate(), qlxaudOK); }, {{0xC01, 2, 0, true}}},
        CommandCase{"Display", [](auto& d) { EXPECT_EQ(d.SetDisplayState(7), qlxaudOK); },
                    {{0xC03, 0x10002, 7, true}}},
        CommandCase{"Lamp", [](auto& d) { d.SetLED(2, qlxaudColorRed, qlxaudLEDBlinkFast); },
                    {{0xC03, 0x10002, 0x01020102, true}}},
        CommandCase{"GroupConnected",
                    [](auto& d) {
                      // The answers are not looked at in this row, only the command; the
                      // connection test further down checks them.
                      DWORD value = 5;
                      bool connected = true;
                      d.IsGroupConnected(0x400000, value, connected);
                    },
                    {{0xC04, 0x400000, 0, true}}},
        CommandCase{"DeviceConnected",
                    [](auto& d) {
                      // The expected block value 2321 is the preset the device puts in, not this
                      // 5: the caller's variable is not sent.
                      DWORD value = 5;
                      d.IsDeviceConnected(0x148c0911, value);
                    },
                    {{0xC04, 0x148c0911, 2321, true}}},
        CommandCase{"StandbyOn", [](auto& d) { d.SetRecordStandbyMode(true); }, {{0xC05, 0x80000, 202, true}}},
        CommandCase{"StandbyOff", [](auto& d) { d.SetRecordStandbyMode(false); }, {{0xC05, 0x80000, 203, true}}},
        CommandCase{"DirectOn", [](auto& d) { d.SetDirectRecord(true); }, {{0xC05, 0x22000, 0, true}}},
        CommandCase{"DirectOff", [](auto& d) { d.SetDirectRecord(false); }, {{0xC05, 0x24000, 0, true}}},
        CommandCase{"PointingOn", [](auto& d) { EXPECT_EQ(d.SetPointingDevice(true), qlxaudOK); },
                    {{0xC05, 0x80000, 215, true}}},
        CommandCase{"PointingOff", [](auto& d) { d.SetPointingDevice(false); }, {{0xC05, 0x80000, 216, true}}},
        CommandCase{"SerialPort", [](auto& d) { EXPECT_EQ(d.SetFootControlSerialPort(3), qlxaudOK); },
                    {{0xC05, 0x10000, 3, true}}},
        CommandCase{"TriggerOff", [](auto& d) { d.SetButtonConfiguration(qlxaudTriggerReleased, false); },
                    {{0xC05, 0x80000, 214, true}}},
        CommandCase{"Smart1On", [](auto& d) { d.SetButtonConfiguration(qlxaudSmart1Pressed, true); },
                    {{0xC05, 0x80000, 209, true}}},
        CommandCase{"Smart2Off", [](auto& d) { d.SetButtonConfiguration(qlxaudSmart2Released, false); },
                    {{0xC05, 0x80000, 212, true}}},
        CommandCase{"VolumeOn", [](auto& d) { d.SetButtonConfiguration(qlxaudVolDownPressed, true); },
                    {{0xC05, 0x80000, 204, true}}},
        CommandCase{"VolumeOff", [](auto& d) { d.SetButtonConfiguration(qlxaudVolUpPressed, false); },
                    {{0xC05, 0x80000, 205, true}}},
        CommandCase{"MotionOn", [](auto& d) { d.SetButtonConfiguration(qlxaudMotionControlLaidDown, true); },
                    {{0xC05, 0x80000, 206, true}}},
        CommandCase{"MotionOff", [](auto& d) { d.SetButtonConfiguration(qlxaudMotionControlPickedUp, false); },
                    {{0xC05, 0x80000, 208, true}}},
        CommandCase{"OtherButton", [](auto& d) { EXPECT_EQ(d.SetButtonConfiguration(qlxaudPlayPressed, true), 0); },
                    {}},
        CommandCase{"Firmware",
                    [](auto& d) {
                      // The expected text is what the simulation holds after a reset.
                      std::string text;
                      EXPECT_EQ(d.GetFirmwareVersion(text), qlxaudOK);
                      EXPECT_EQ(text, "1.0");
                    },
                    {{0x80A, 19, 260, false, true}}},
        CommandCase{"Serial",
                    [](auto& d) {
                      std::string text;
                      EXPECT_EQ(d.GetSerialNumber(text), qlxaudOK);
                      EXPECT_EQ(text, "SIM-0001");
                    },
                    {{0x80A, 21, 260, false, true}}},
        CommandCase{"NameOfAnUnknownIdentity",
                    [](auto& d) {
                      // After a reset the simulated identity has no entry in the name table, so
                      // two commands are expected: the identity query and then the driver's own
                      // name.
                      std::string text;
                      EXPECT_EQ(d.GetDeviceName(text), qlxaudOK);
                      EXPECT_EQ(text, "Simulated dictation microphone");
                    },
                    {StatusOf(0x10004), {0x80A, 18, 260, false, true}}},
        CommandCase{"Barcode",
                    [](auto& d) {
                      // Left uninitialised, as the method terminates the buffer itself. The driver
                      // sees neither a buffer nor a size, because the text comes back through a
                      // pointer.
                      char text[8];
                      d.GetBarcodeString(text, sizeof text);
                    },
                    {{0x80A, 17, 0, false, false}}},
        CommandCase{"SerialPortQuery",
                    [](auto& d) {
                      // Starts at 9 so that the 0 checked below must have been written by the
                      // query.
                      DWORD port = 9;
                      EXPECT_EQ(d.GetFootControlSerialPort(port), qlxaudOK);
                      EXPECT_EQ(port, 0u);
                    },
                    {StatusOf(0x10001)}},
        CommandCase{"DirectMode", [](auto& d) { EXPECT_FALSE(d.IsDirectModeOn()); }, {StatusOf(0x10002)}},
        CommandCase{"BarcodeEnabled", [](auto& d) { EXPECT_FALSE(d.IsBarcodeEnabled()); }, {StatusOf(0x10003)}},
        CommandCase{"Pointing", [](auto& d) { EXPECT_FALSE(d.IsPointingDeviceOn()); }, {StatusOf(215)}},
        CommandCase{"Resource",
                    [](auto& d) {
                      DWORD value = 0;
                      d.GetDeviceResource(value);
                    },
                    {StatusOf(0x10004)}},
        CommandCase{"Vendor",
                    [](auto& d) {
                      DWORD value = 0;
                      d.GetVendorId(value);
                    },
                    {StatusOf(0x10005)}},
        CommandCase{"Slider", [](auto& d) { EXPECT_EQ(d.GetSliderState(), qlxaudRecordPressed); },
                    {StatusOf(0x10006)}},
        CommandCase{"BarcodeOn", [](auto& d) { EXPECT_EQ(d.SetBarcodeEnabled(true), qlxaudOK); },
                    {StatusOf(0x10003), {0xC05, 0x40000, 0x20, true}}},
        CommandCase{"Close", [](auto& d) { EXPECT_EQ(d.Close(), qlxaudOK); }, {{0x804, 0, 0, true}}}),
    [](const auto& test) { return std::string(test.param.name); });

// The driver's open takes no flags, so they are looked at on the way out.
class OpenWatchingDevice : public CQlXAudControlDevice {
 public:
  using CQlXAudControlDevice::CQlXAudControlDevice;
  // Sits between the device and the driver: it notes the open and passes each command on
  // unchanged, so the device behaves as usual.
  DWORD SendCommand(UINT command, DWORD flags, DWORD_PTR block) override {
    if (command == MCI_OPEN) {
      const auto* open = reinterpret_cast<const MCI_OPEN_PARMS*>(block);
      // Type and alias are copied into strings here, because the alias belongs to a local variable
      // of Open and is gone once that returns.
      opens.push_back({flags, open->lpstrDeviceType, open->lpstrElementName == nullptr, open->lpstrAlias});
    }
    return CQlXAudControlDevice::SendCommand(command, flags, block);
  }
  struct Opened {
    DWORD flags;
    std::string type;
    bool noElement;
    std::string alias;
  };
  std::vector<Opened> opens;
};

TEST_F(ControlDeviceTest, OpenSendsTheDeviceTypeAFreshAliasAndTheWindow) {
  // A device of its own beside the fixture's, which stays closed, so the one command received must
  // come from this one.
  OpenWatchingDevice watched(&logging);
  watched.set_callback_window(kWindow);
  ASSERT_EQ(watched.Open(), qlxaudOK);
  EXPECT_TRUE(watched.is_open());
  // Opening sets the display word to 1 without sending a display command, which is why only one
  // command is counted next.
  EXPECT_EQ(watched.display_state(), 1u);
  ASSERT_EQ(sim.received.size(), 1u);
  EXPECT_EQ(sim.received[0].callback, kWindowWord);
  ASSERT_EQ(watched.Close(), qlxaudOK);
  // The second open is there for its alias, which has to differ from the first one.
  ASSERT_EQ(watched.Open(), qlxaudOK);
  ASSERT_EQ(watched.opens.size(), 2u);
  EXPECT_EQ(watched.opens[0].flags, 0x2502u);
  EXPECT_EQ(watched.opens[0].type, "DictCtrl");
  EXPECT_TRUE(watched.opens[0].noElement);
  EXPECT_THAT(watched.opens[0].alias, ::testing::StartsWith("QlAudioAlias"));
  EXPECT_NE(watched.opens[0].alias, watched.opens[1].alias);
}

TEST_F(ControlDeviceTest, ConfigurationChangesOnlyTheBarcodeBit) {
  // The barcode bit 0x20 is clear, while other bits on both sides of it are set: 0x103 with the
  // bit added is 0x123.
  sim.configuration = 0x103;
  OpenFresh();
  EXPECT_FALSE(device.IsBarcodeEnabled());
  ASSERT_EQ(device.SetBarcodeEnabled(true), qlxaudOK);
  EXPECT_EQ(sim.configuration, 0x123u);
  EXPECT_TRUE(device.IsBarcodeEnabled());
  ASSERT_EQ(device.SetBarcodeEnabled(false), qlxaudOK);
  EXPECT_EQ(sim.configuration, 0x103u);
}

TEST_F(ControlDeviceTest, SettingsReadBackWhatTheDriverHolds) {
  OpenFresh();
  // Each setting is written and then asked for again, so the value makes the round trip through
  // the driver and is not a copy held by the device.
  ASSERT_EQ(device.SetPointingDevice(true), qlxaudOK);
  EXPECT_TRUE(device.IsPointingDeviceOn());
  ASSERT_EQ(device.SetDirectRecord(true), qlxaudOK);
  EXPECT_TRUE(device.IsDirectModeOn());
  ASSERT_EQ(device.SetFootControlSerialPort(4), qlxaudOK);
  DWORD port = 0;
  ASSERT_EQ(device.GetFootControlSerialPort(port), qlxaudOK);
  EXPECT_EQ(port, 4u);
}

TEST_F(ControlDeviceTest, ConnectionTestsAnswerTheResultWordOrNotConnected) {
  // The last number, 3, is the answer expected from both the group query and the device query.
  sim.connected.push_back({0x148c0911, {0x400000}, 3});
  OpenFresh();
  // Starts at a number the driver does not answer, so a query that wrote nothing would be noticed.
  DWORD value = 9;
  bool connected = false;
  EXPECT_EQ(device.IsGroupConnected(0x400000, value, connected), qlxaudOK);
  EXPECT_TRUE(connected);
  EXPECT_EQ(value, 3u);
  // No device belongs to this group, so the driver answers 622, and the 3 from the query before
  // must be replaced by 0.
  EXPECT_EQ(device.IsGroupConnected(0x8000000, value, connected), qlxaudOK) << "622 is no failure";
  EXPECT_FALSE(connected);
  EXPECT_EQ(value, 0u);
  // Set back to 9, as the 0 left by the group query would hide less than a number that cannot be
  // an answer.
  value = 9;
  EXPECT_EQ(device.IsDeviceConnected(0x148c0911, value), qlxaudOK);
  EXPECT_EQ(value, 3u);
  // An identity that is not in the list, again answered with success and 0.
  EXPECT_EQ(device.IsDeviceConnected(0x2A15D8, value), qlxaudOK);
  EXPECT_EQ(value, 0u);
}

// A failing command: its error line with the label, the raw result kept,
// the mapped result answered.
struct FailureCase {
  const char* name;
  std::function<HRESULT(CQlXAudControlDevice&)> action;
  // The text the error line must carry after "Cmd:", which ties the line to the command that
  // failed.
  const char* label;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class ControlDeviceFailures : public ControlDeviceTest, public ::testing::WithParamInterface<FailureCase> {};

// Together this is 0x00030108: the low word decides the mapped error, and the whole number must
// come back as the last driver error.
constexpr DWORD kFailure = 0x00030000 | 264;  // a high word the driver may add; 264 is out of memory

TEST_P(ControlDeviceFailures, AreLoggedKeptAndMapped) {
  OpenFresh();
  // Set after the open, because it applies to the next command sent and is then used up.
  sim.failNextCommand = kFailure;
  EXPECT_EQ(GetParam().action(device), qlxaudOutOfMemory);
  // The raw word is kept with its high part, although the answer above was mapped from 264 alone.
  EXPECT_EQ(device.last_driver_error(), kFailure);
  const std::vector<std::string> errors = logging.Errors();
  // Exactly one line, so a failure is not logged again by a layer above.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("MCIERROR 264: "));
  EXPECT_THAT(errors[0], HasSubstr(std::string(": Cmd:") + GetParam().label));
}

// The simulation fails whichever command comes next, so each row needs only the action and its
// label. Rows that fill a variable also check, inside the action, what a failure does to it.
INSTANTIATE_TEST_SUITE_P(
    All, ControlDeviceFailures,
    ::testing::Values(
        FailureCase{"Activate", [](auto& d) { return d.Activate(); }, "Activate control device"},
        FailureCase{"Deactivate", [](auto& d) { return d.Deactivate(); }, "Deactivate control device"},
        FailureCase{"Display", [](auto& d) { return d.SetDisplayState(3); },
                    "setting Displaystate of ControlDevice"},
        FailureCase{"Group",
                    [](auto& d) {
                      DWORD value = 0;
                      // Starts as true, so that the check below proves the failed query cleared
                      // it.
                      bool connected = true;
                      const HRESULT hr = d.IsGroupConnected(3, value, connected);
                      EXPECT_FALSE(connected);
                      return hr;
                    },
                    "Querying if a Device (or group of devices) is (are) connected"},
        FailureCase{"Standby", [](auto& d) { return d.SetRecordStandbyMode(true); },
                    "error setting extended parameters (record standby)"},
        FailureCase{"Direct", [](auto& d) { return d.SetDirectRecord(true); },
                    "error setting direct recording support"},
        FailureCase{"Pointing", [](auto& d) { return d.SetPointingDevice(true); },
                    "error setting Device configuration (mousebuttons on)"},
        FailureCase{"SerialPort", [](auto& d) { return d.SetFootControlSerialPort(1); },
                    "error setting serial port for FootControl"},
        FailureCase{"Button", [](auto& d) { return d.SetButtonConfiguration(qlxaudTriggerPressed, true); },
                    "error setting extended parameters"},
        FailureCase{"SerialPortQuery",
                    [](auto& d) {
                      DWORD port = 7;
                      const HRESULT hr = d.GetFootControlSerialPort(port);
                      EXPECT_EQ(port, 7u) << "left as it was";
                      return hr;
                    },
                    "FootControlSerialPort"},
        FailureCase{"Firmware",
                    [](auto& d) {
                      // Text that must survive: the string is assigned only after the driver has
                      // succeeded.
                      std::string text = "before";
                      const HRESULT hr = d.GetFirmwareVersion(text);
                      EXPECT_EQ(text, "before");
                      return hr;
                    },
                    "getting the firmware version"},
        FailureCase{"Serial",
                    [](auto& d) {
                      std::string text = "before";
                      const HRESULT hr = d.GetSerialNumber(text);
                      EXPECT_EQ(text, "before");
                      return hr;
                    },
                    "getting the serial number"},
        FailureCase{"BarcodeOnWithoutConfiguration",
                    [](auto& d) {
                      const HRESULT hr = d.SetBarcodeEnabled(true);
                      // Only the read went out. A write built on a configuration that could not be
                      // read would clear the driver's other bits.
                      EXPECT_EQ(GetControlDriverSimulation().received.size(), 1u)
                          << "no word built from nothing";
                      return hr;
                    },
                    "DeviceConfiguration"},
        FailureCase{"Close",
                    [](auto& d) {
                      const HRESULT hr = d.Close();
                      // A refused close keeps the device id, so the device is still open and its
                      // destructor tries again.
                      EXPECT_TRUE(d.is_open());
                      return hr;
                    },
                    "MCI_CLOSE"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ControlDeviceTest, FailedQueriesGiveTheirSafeAnswers) {
  // Everything is switched on before the open, so that each query has a true answer to lose.
  sim.configuration = 0x20;
  sim.pointingDevice = true;
  sim.directMode = true;
  sim.sliderPosition = 6;
  OpenFresh();
  // Each entry gives true when the driver's state came through; for the slider that means anything
  // but its fallback event.
  const std::vector<std::function<bool()>> queries = {
      [&] { return device.IsBarcodeEnabled(); },
      [&] { return device.IsPointingDeviceOn(); },
      [&] { return device.IsDirectModeOn(); },
      [&] { return device.GetSliderState() != qlxaudPlayPressed; },
  };
  for (std::size_t i = 0; i < queries.size(); ++i) {
    // The working answer comes first: without it, the false below could just mean that the setting
    // was off.
    ASSERT_TRUE(queries[i]()) << i;
    // Used up by the one query that follows, so the next entry starts with a driver that works
    // again.
    sim.failNextCommand = 264;
    EXPECT_FALSE(queries[i]()) << i;
  }
}

TEST_F(ControlDeviceTest, IdentityQueriesKeepTheLowWordOfAFailureAndLogNothing) {
  sim.resource = 0x148c0911;
  OpenFresh();
  DWORD value = 5;
  // The same failure as in the table above, but these queries keep 264 instead of the whole word
  // and write no error line.
  sim.failNextCommand = 0x00030000 | 264;
  EXPECT_EQ(device.GetDeviceResource(value), qlxaudOutOfMemory);
  EXPECT_EQ(value, 5u);
  EXPECT_EQ(device.last_driver_error(), 264u);
  EXPECT_TRUE(logging.Errors().empty());
  // The failure was used up, so the second query succeeds and replaces the 5.
  EXPECT_EQ(device.GetDeviceResource(value), qlxaudOK);
  EXPECT_EQ(value, 0x148c0911u);
}

TEST_F(ControlDeviceTest, ANameLongerThanTheBufferIsCut) {
  // 300 characters against a buffer of 260 leave 259 and the terminator.
  sim.name = std::string(300, 'n');
  // 259 characters are the longest text that fits whole, which pins the limit from the other side.
  sim.firmware = std::string(259, 'f');
  OpenFresh();
  std::string text;
  // The simulated identity is not in the name table, so the name really comes from the driver's
  // text.
  ASSERT_EQ(device.GetDeviceName(text), qlxaudOK);
  EXPECT_EQ(text, std::string(259, 'n'));
  ASSERT_EQ(device.GetFirmwareVersion(text), qlxaudOK);
  EXPECT_EQ(text, sim.firmware) << "a text that just fits is whole";
}

TEST_F(ControlDeviceTest, AKnownIdentityIsNamedFromTheTable) {
  sim.resource = 0x148c0911;
  OpenFresh();
  std::string text;
  ASSERT_EQ(device.GetDeviceName(text), qlxaudOK);
  // Compared with the table itself, so a changed display name does not break the test; the next
  // line rules out that both are empty.
  EXPECT_EQ(text, CQlXAudHelper::GetDeviceDisplayName(0x148c0911));
  EXPECT_FALSE(text.empty());
  ASSERT_EQ(sim.received.size(), 1u) << "the driver's own name is not asked for";
}

TEST_F(ControlDeviceTest, BarcodeIsCutToTheCallersBuffer) {
  struct Case {
    std::string scanned;
    std::size_t size;
    std::string expected;
  };
  // A text that fits, one longer than the buffer, one with no room for its terminator, a buffer
  // with room for the terminator alone, and no scanned text.
  const Case cases[] = {
      {"4711", 256, "4711"}, {std::string(300, 'b'), 256, std::string(255, 'b')},
      {"4711", 4, "471"},    {"4711", 1, ""},
      {"", 256, ""},
  };
  OpenFresh();
  for (const Case& c : cases) {
    sim.barcode = c.scanned;
    // Larger than the largest size passed, 256, so that the character just behind the stated size
    // can be looked at.
    char buffer[300];
    // Filled anew for each case, so the 'x' at that place cannot be left over from the case
    // before.
    std::memset(buffer, 'x', sizeof buffer);
    device.GetBarcodeString(buffer, c.size);
    EXPECT_EQ(std::string(buffer), c.expected) << c.size;
    EXPECT_EQ(buffer[c.size], 'x') << "nothing written past the buffer, size " << c.size;
  }
}

TEST_F(ControlDeviceTest, BarcodeFailureOrNoBufferLeavesNothingBehind) {
  sim.barcode = "4711";
  OpenFresh();
  // Holds text beforehand, since a failed query has to clear it and not leave an old scan to be
  // read as new.
  char buffer[8] = "old";
  sim.failNextCommand = 264;
  device.GetBarcodeString(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(logging.Errors().size(), 1u);
  sim.received.clear();
  device.GetBarcodeString(nullptr, 8);
  // Restored, because the failed query emptied it; a size of 0 must leave it alone, even its first
  // character.
  std::strcpy(buffer, "old");
  device.GetBarcodeString(buffer, 0);
  EXPECT_STREQ(buffer, "old");
  // Covers both calls: a missing buffer is noticed before a command is sent.
  EXPECT_TRUE(sim.received.empty());
}

TEST_F(ControlDeviceTest, AClosedDeviceSendsOnlyWhatTheDriverMustRefuse) {
  // The closed device answers these two by itself with success.
  EXPECT_EQ(device.Close(), qlxaudOK);
  EXPECT_EQ(device.SetButtonConfiguration(qlxaudTriggerPressed, true), qlxaudOK);
  EXPECT_TRUE(sim.received.empty()) << "neither close nor button configuration go out";

  // These methods do not check for an open device themselves; the failure comes back as the result
  // of the command.
  EXPECT_EQ(device.Activate(), qlxaudInternal);
  // A refused activation must not set the flag.
  EXPECT_FALSE(device.activated());
  EXPECT_EQ(device.SetDisplayState(2), qlxaudInternal);
  EXPECT_EQ(device.SetPointingDevice(true), qlxaudInternal);
  EXPECT_FALSE(device.IsBarcodeEnabled());
  EXPECT_EQ(device.GetSliderState(), qlxaudPlayPressed);
  std::string text = "kept";
  EXPECT_EQ(device.GetSerialNumber(text), qlxaudInternal);
  EXPECT_EQ(text, "kept");
  char buffer[4] = "old";
  // Even on a closed device the buffer is emptied before the query, so the old text is gone.
  device.GetBarcodeString(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
}

TEST_F(ControlDeviceTest, OpenTwiceIsRefusedAndADriverThatThrowsCounts615) {
  ASSERT_EQ(device.Open(), qlxaudOK);
  // Serves as a tripwire: any command sent by the second open would use it up, so finding 264
  // still there shows that none was.
  sim.failNextCommand = 264;
  EXPECT_EQ(device.Open(), qlxaudIncorrectState);
  EXPECT_EQ(sim.failNextCommand, 264u) << "nothing was sent";
  // The refused open clears the last error, since no driver result belongs to it.
  EXPECT_EQ(device.last_driver_error(), 0u);
  EXPECT_THAT(logging.Errors(), ::testing::Contains("Error: Control Device is already open!"));
  // Disarmed by hand, or the close on the next line would be the command that fails.
  sim.failNextCommand = 0;
  ASSERT_EQ(device.Close(), qlxaudOK);

  sim.openThrows = true;
  logging.lines.clear();
  // Driver error 615 is put in place of the exception and maps to qlxaudInternal.
  EXPECT_EQ(device.Open(), qlxaudInternal);
  EXPECT_EQ(device.last_driver_error(), 615u);
  EXPECT_FALSE(device.is_open());
  EXPECT_THAT(logging.Errors(), ::testing::Contains("Error Control Device: MCI_OPEN failed!"));
  sim.openThrows = false;
  // After the exception no device id is left behind, so the same object can be opened normally.
  EXPECT_EQ(device.Open(), qlxaudOK);
}

TEST_F(ControlDeviceTest, DestructionClosesAnOpenDevice) {
  {
    CQlXAudControlDevice other(&logging);
    ASSERT_EQ(other.Open(), qlxaudOK);
    // Leaves only what the destructor sends at the end of the block.
    sim.received.clear();
  }
  ASSERT_EQ(sim.received.size(), 1u);
  EXPECT_EQ(sim.received[0].command, 0x804u);
}

// The pedal assignment as the registry holds it.
std::vector<DWORD> Assignment(const char* model) {
  platform::RegKey key;
  const std::string path = std::string("Quillon\\Audio\\") + model + "\\default\\ButtonAssignment";
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return {};
  std::vector<DWORD> codes;
  for (const char* name : {"1", "2", "3"}) {
    // Declared inside the loop because the query overwrites the size with the length it found;
    // each value starts again from 4.
    DWORD code = 0, type = 0, size = sizeof code;
    if (RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&code), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD) {
      return {};
    }
    codes.push_back(code);
  }
  return codes;
}

// Type and size are stored as the caller gives them, even when they do not fit together, so that
// malformed values can be planted. The key is created if it is not there yet.
void WriteValue(const char* model, const char* name, DWORD type, const void* data, DWORD size) {
  platform::RegKey key;
  const std::string path = std::string("Quillon\\Audio\\") + model + "\\default\\ButtonAssignment";
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(), nullptr),
      ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key.get(), name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
}

TEST_F(ControlDeviceTest, HandsFreeModeWritesEveryModelAndReopensTheDriver) {
  EXPECT_FALSE(device.IsHandsFreeMode()) << "no key reads as off";
  OpenFresh();
  // Activated first, so that the reopening has a state to restore.
  ASSERT_EQ(device.Activate(), qlxaudOK);
  sim.received.clear();

  EXPECT_EQ(device.SetHandsFreeMode(true), qlxaudOK);
  // The row differs per model because the pedal codes stand in a different order: the 6 takes the
  // third, second and first place.
  EXPECT_EQ(Assignment("4715"), (std::vector<DWORD>{12, 4, 6}));
  EXPECT_EQ(Assignment("0338"), (std::vector<DWORD>{12, 6, 4}));
  EXPECT_EQ(Assignment("0338_serial"), (std::vector<DWORD>{6, 4, 12}));
  EXPECT_TRUE(device.IsHandsFreeMode());
  std::vector<UINT> commands;
  for (const auto& r : sim.received) commands.push_back(r.command);
  // Close, open and activate, in this order: the driver reads the assignment when it opens, and
  // opening alone does not bring the activation back.
  EXPECT_EQ(commands, (std::vector<UINT>{0x804, 0x803, 0xC00}));
  // Index 2 is the third pedal, which carried 14 before the change.
  EXPECT_EQ(sim.pedalCodes[2], 6) << "the driver read the new assignment";
  EXPECT_TRUE(device.activated());
  EXPECT_TRUE(sim.activated);

  sim.received.clear();
  // The registry is still written here, but an unchanged mode gives no reason to interrupt the
  // open device.
  EXPECT_EQ(device.SetHandsFreeMode(true), qlxaudOK);
  EXPECT_TRUE(sim.received.empty()) << "no change, no reopening";

  // Now the device is open but not activated, and the change must leave it that way.
  ASSERT_EQ(device.Deactivate(), qlxaudOK);
  sim.received.clear();
  EXPECT_EQ(device.SetHandsFreeMode(false), qlxaudOK);
  EXPECT_EQ(Assignment("4715"), (std::vector<DWORD>{12, 4, 14}));
  EXPECT_EQ(Assignment("0338"), (std::vector<DWORD>{12, 14, 4}));
  EXPECT_EQ(Assignment("0338_serial"), (std::vector<DWORD>{14, 4, 12}));
  EXPECT_FALSE(device.IsHandsFreeMode());
  ASSERT_EQ(sim.received.size(), 2u) << "closed and opened, not activated";
  EXPECT_FALSE(sim.activated);
}

TEST_F(ControlDeviceTest, HandsFreeModeOfAClosedDeviceOpensNothing) {
  // The mode lives in the registry, so it can be changed without a driver; the next open would
  // pick it up.
  EXPECT_EQ(device.SetHandsFreeMode(true), qlxaudOK);
  EXPECT_TRUE(device.IsHandsFreeMode());
  EXPECT_FALSE(device.is_open());
  EXPECT_TRUE(sim.received.empty());
}

TEST_F(ControlDeviceTest, ABadPedalValueDoesNotReadAsHandsFree) {
  // Pedals 1 and 2 already match the hands-free row 12, 4, 6, so the third value alone decides
  // each check below.
  const DWORD twelve = 12, four = 4;
  WriteValue("4715", "1", REG_DWORD, &twelve, sizeof twelve);
  WriteValue("4715", "2", REG_DWORD, &four, sizeof four);
  const BYTE half[2] = {6, 0};
  WriteValue("4715", "3", REG_BINARY, half, sizeof half);
  // A value that is not accepted leaves the working copy at its initial 0, so 12, 4, 0 is compared
  // with 12, 4, 6.
  EXPECT_FALSE(device.IsHandsFreeMode()) << "half a word is no pedal code";
  // The right length and the right bytes, so only the type can be the reason for turning it down.
  const BYTE word[4] = {6, 0, 0, 0};
  WriteValue("4715", "3", REG_BINARY, word, sizeof word);
  EXPECT_FALSE(device.IsHandsFreeMode()) << "four bytes of another type are no pedal code either";
  // The reverse: the right type with only two bytes of data.
  WriteValue("4715", "3", REG_DWORD, half, sizeof half);
  EXPECT_FALSE(device.IsHandsFreeMode()) << "nor is a short dword";
  // A number that would fit, but stored in eight bytes under another type.
  const std::uint64_t wide = 6;
  WriteValue("4715", "3", REG_QWORD, &wide, sizeof wide);
  EXPECT_FALSE(device.IsHandsFreeMode());
  // The valid value shows that the checks above failed because of the third pedal and nothing
  // else. It comes last because an accepted 6 stays in the working copy, and a bad value read
  // after it would keep that 6.
  const DWORD six = 6;
  WriteValue("4715", "3", REG_DWORD, &six, sizeof six);
  EXPECT_TRUE(device.IsHandsFreeMode());
}

}  // namespace
