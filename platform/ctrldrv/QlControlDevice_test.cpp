/*
 * Drives QlControlDevice against the shared simulation and checks its results, the state it leaves
 * behind and the messages that reach a real window. The fixture resets the simulation, points
 * QL_REGISTRY_DIR at a folder of its own and creates a window whose procedure collects button and
 * barcode messages in g_received. Posted messages arrive only when Pump runs the scheduler, so a
 * test has to pump before it looks at g_received. The simulation and g_received outlive a single
 * test, which is why SetUp clears both.
 */
#include "platform/ctrldrv/QlControlDevice.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ctrldrv/ControlDriverSimulation.h"
#include "platform/driverproto/driver_protocol.h"
#include "platform/msgloop/scheduler.h"
#include "platform/msgloop/win_user.h"
#include "platform/registry/win_registry.h"

namespace {

namespace fs = std::filesystem;

struct Received {
  UINT message;
  LPARAM lparam;
};
// Global because the window procedure is a plain function with no access to the fixture.
std::vector<Received> g_received;

LRESULT CollectingProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == QL_MSG_BUTTON || message == QL_MSG_BARCODE) {
    g_received.push_back({message, lparam});
    return 0;
  }
  // Other messages, such as those of creating and destroying the window, are passed on
  // uncollected, so the counts in the tests cover driver messages only.
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

class ControlDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    sim.Reset();
    g_received.clear();
    // The process id and the test name keep runs that happen side by side out of each other's
    // registry.
    folder_ = fs::temp_directory_path() / ("ctrldrv-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
    ::setenv("QL_REGISTRY_DIR", folder_.c_str(), 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = CollectingProc;
    wc.lpszClassName = "ControlDriverTest";
    // The result is not checked, since an earlier test in the same process may have registered the
    // class already; the assertion on the window decides.
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "ControlDriverTest", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }

  void TearDown() override {
    DestroyWindow(window_);
    // Drops what a test posted but never pumped, so it cannot turn up in the next test.
    platform::Scheduler::Current().DiscardPending();
    ::unsetenv("QL_REGISTRY_DIR");
    // With an error code, a failing cleanup does not throw and so does not fail the test.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  DWORD Open() {
    MCI_OPEN_PARMS open{};
    open.dwCallback = reinterpret_cast<DWORD_PTR>(window_);
    open.lpstrDeviceType = "DictCtrl";
    open.lpstrAlias = "alias";
    const DWORD result = driver.Open(reinterpret_cast<DWORD_PTR>(&open));
    // The id is written only on success; after a refusal it is still 0 and not worth checking.
    if (result == 0) {
      EXPECT_EQ(open.wDeviceID, 1u);
    }
    return result;
  }

  DWORD Send(UINT command, DWORD flags, void* block) {
    return driver.SendControlCommand(command, flags, reinterpret_cast<DWORD_PTR>(block));
  }

  void Pump() { platform::Scheduler::Current().RunPending(); }

  ControlDriverSimulation& sim = GetControlDriverSimulation();
  // Destroyed after TearDown, which marks the simulation closed, so a test may end with the driver
  // still open.
  QlControlDevice driver;
  HWND window_ = nullptr;
  fs::path folder_;
};

TEST_F(ControlDriver, ButtonsReachTheWindowOnlyWhileActivated) {
  ASSERT_EQ(Open(), 0u);
  // This press must be lost rather than delayed: the count of 3 further down would otherwise be 4.
  sim.PressButton(QL_DEVICE_MICROPHONE, 4);
  Pump();
  EXPECT_TRUE(g_received.empty()) << "not activated yet";

  MCI_GENERIC_PARMS generic{reinterpret_cast<DWORD_PTR>(window_)};
  ASSERT_EQ(Send(MCI_CONTROL_ACTIVATE, MCI_WAIT, &generic), 0u);
  sim.PressButton(QL_DEVICE_MICROPHONE, 4);
  sim.ReleaseButton(QL_DEVICE_MICROPHONE, 4);
  sim.ScanBarcode("4711");
  Pump();
  ASSERT_EQ(g_received.size(), 3u);
  EXPECT_EQ(g_received[0].message, QL_MSG_BUTTON);
  EXPECT_EQ(g_received[0].lparam, static_cast<LPARAM>(MAKELONG(4, 1)));
  EXPECT_EQ(g_received[1].lparam, static_cast<LPARAM>(MAKELONG(5, 1)));
  EXPECT_EQ(g_received[2].message, QL_MSG_BARCODE);

  // No buffer is supplied, because the barcode query answers with a pointer to the driver's own
  // text.
  MCI_INFO_PARMS info{};
  ASSERT_EQ(Send(MCI_INFO, QL_CTRL_INFO_BARCODE, &info), 0u);
  ASSERT_NE(info.lpstrReturn, nullptr);
  EXPECT_STREQ(info.lpstrReturn, "4711");

  ASSERT_EQ(Send(MCI_CONTROL_DEACTIVATE, MCI_WAIT, &generic), 0u);
  sim.PressButton(QL_DEVICE_FOOT_CONTROL, 12);
  Pump();
  EXPECT_EQ(g_received.size(), 3u);
}

TEST_F(ControlDriver, PedalsFollowTheAssignmentInTheRegistry) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Quillon\\Audio\\4715\\default\\ButtonAssignment", 0, nullptr,
                            0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Only the third code differs from the 4715 default of 12, 4, 14, so receiving 6 for pedal 3
  // proves that the registry was read. The values must be in place before Open, which is when they
  // are read.
  const DWORD handsFree[3] = {12, 4, 6};
  for (int i = 0; i < 3; ++i) {
    const std::string name = std::to_string(i + 1);
    RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&handsFree[i]),
                   sizeof(DWORD));
  }
  RegCloseKey(key);

  ASSERT_EQ(Open(), 0u);
  MCI_GENERIC_PARMS generic{reinterpret_cast<DWORD_PTR>(window_)};
  Send(MCI_CONTROL_ACTIVATE, MCI_WAIT, &generic);
  sim.PressPedal(3);
  Pump();
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0].lparam, static_cast<LPARAM>(MAKELONG(6, 2)))
      << "pedal 3 records in hands-free mode";
}

// Only a REG_DWORD of four bytes is a pedal code; anything else leaves the
// pedal with the model's default, as the control reads it.
TEST_F(ControlDriver, OnlyAFourByteDwordIsAPedalCode) {
  struct Case {
    const char* what;
    DWORD type;
    std::vector<BYTE> bytes;
    WORD pedal;
  };
  // The expected code is 6 where the value is accepted and the default 14 where it is not. The
  // eight-byte dword also starts with the bytes of 6, so it would pass if only the first four
  // bytes were looked at.
  const Case cases[] = {
      {"dword", REG_DWORD, {6, 0, 0, 0}, 6},
      {"binary of four bytes", REG_BINARY, {6, 0, 0, 0}, 14},
      {"dword of two bytes", REG_DWORD, {6, 0}, 14},
      {"dword of eight bytes", REG_DWORD, {6, 0, 0, 0, 0, 0, 0, 0}, 14},
      {"qword", REG_QWORD, {6, 0, 0, 0, 0, 0, 0, 0}, 14},
  };
  for (const Case& c : cases) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Quillon\\Audio\\4715\\default\\ButtonAssignment", 0,
                              nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "3", 0, c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(Open(), 0u) << c.what;
    EXPECT_EQ(sim.pedalCodes[2], c.pedal) << c.what;
    // Without closing, the next round's Open would be refused and the new value never read. Close
    // accepts a block of 0.
    ASSERT_EQ(driver.Close(MCI_CLOSE, 0, 0), 0u);
  }
}

TEST_F(ControlDriver, WithoutAssignmentPedalsUseTheModelsDefault) {
  sim.footControlModel = "0338";
  ASSERT_EQ(Open(), 0u);
  // Pedal 2 tells the models apart: its default is 14 for the 0338 but 4 for the 4715.
  EXPECT_EQ(sim.pedalCodes[1], 14);
}

TEST_F(ControlDriver, ConnectionTestByGroupAndIdentity) {
  // The entry is an identity, the groups it belongs to and the result to answer, so 9 and
  // 0x148c0911 both find it while 8 does not.
  sim.connected.push_back({0x148c0911, {7, 9}, 3});
  ASSERT_EQ(Open(), 0u);
  QL_CONTROL_VALUE_PARMS value{};
  EXPECT_EQ(Send(MCI_CONTROL_DEVICE_CONNECTED, 9, &value), 0u);
  EXPECT_EQ(value.dwValue, 3u);
  value.dwValue = QL_DEVICE_CONNECTED_PRESET;
  EXPECT_EQ(Send(MCI_CONTROL_DEVICE_CONNECTED, 0x148c0911, &value), 0u);
  EXPECT_EQ(Send(MCI_CONTROL_DEVICE_CONNECTED, 8, &value), QLERR_DEVICE_NOT_CONNECTED);
}

TEST_F(ControlDriver, StatusItemsAndSettings) {
  sim.resource = 0x148c0911;
  sim.vendorId = 0x0911;
  ASSERT_EQ(Open(), 0u);
  struct Case {
    DWORD item;
    DWORD_PTR expected;
  };
  for (const Case c : {Case{QL_CTRL_STATUS_RESOURCE, 0x148c0911}, Case{QL_CTRL_STATUS_VENDOR_ID, 0x0911},
                       Case{QL_CTRL_STATUS_CONFIGURATION, 0}, Case{QL_CTRL_STATUS_POINTING_DEVICE, 0}}) {
    MCI_STATUS_PARMS status{};
    status.dwItem = c.item;
    EXPECT_EQ(Send(MCI_STATUS, MCI_STATUS_ITEM, &status), 0u) << c.item;
    EXPECT_EQ(status.dwReturn, c.expected) << c.item;
  }
  // No slider position has been set, so the item is refused instead of answered with 0.
  MCI_STATUS_PARMS slider{};
  slider.dwItem = QL_CTRL_STATUS_SLIDER;
  EXPECT_NE(Send(MCI_STATUS, MCI_STATUS_ITEM, &slider), 0u) << "no slider";

  QL_CONTROL_VALUE_PARMS value{0, 215};
  EXPECT_EQ(Send(MCI_BRXCTRL_SETEX, QL_CTRL_SETEX_BUTTON_CONFIGURATION, &value), 0u);
  EXPECT_TRUE(sim.pointingDevice);
  // The block still holds 0x20 when direct recording is switched on next; that command ignores the
  // value, and the configuration stays 0x20.
  value.dwValue = 0x20;
  EXPECT_EQ(Send(MCI_BRXCTRL_SETEX, QL_CTRL_SETEX_CONFIGURATION, &value), 0u);
  EXPECT_EQ(Send(MCI_BRXCTRL_SETEX, QL_CTRL_SETEX_DIRECT_RECORDING | MCI_SET_ON, &value), 0u);
  EXPECT_TRUE(sim.directMode);
  EXPECT_EQ(sim.configuration, 0x20u);
  value.dwValue = 0x01020102;
  EXPECT_EQ(Send(MCI_CONTROL_DISPLAY, MCI_WAIT | QL_CTRL_DISPLAY, &value), 0u);
  EXPECT_EQ(sim.displayWords, std::vector<DWORD>{0x01020102});

  // Eight bytes hold seven characters and the terminator, so the name is cut to "Simulat".
  char name[8];
  MCI_INFO_PARMS info{0, name, sizeof name};
  EXPECT_EQ(Send(MCI_INFO, QL_CTRL_INFO_NAME, &info), 0u);
  EXPECT_STREQ(name, "Simulat") << "cut to the caller's buffer";
}

TEST_F(ControlDriver, FailuresAndRefusals) {
  MCI_STATUS_PARMS status{};
  EXPECT_NE(Send(MCI_STATUS, MCI_STATUS_ITEM, &status), 0u) << "closed";
  sim.openThrows = true;
  // The exception leaves Open before the open flag is set, so the next Open can succeed.
  EXPECT_ANY_THROW(Open());
  sim.openThrows = false;
  ASSERT_EQ(Open(), 0u);
  EXPECT_EQ(Open(), MCIERR_DEVICE_OPEN);
  // No command number is set with it, so it hits whichever command comes next, once.
  sim.failNextCommand = 277;
  EXPECT_EQ(Send(MCI_CONTROL_ACTIVATE, MCI_WAIT, nullptr), 277u);
  EXPECT_EQ(Send(MCI_CONTROL_ACTIVATE, MCI_WAIT, nullptr), 0u) << "only the next command fails";
  // 0xC02 is MCI_CONTROL_CONFIGURE, which the protocol defines but this driver does not handle.
  EXPECT_EQ(Send(0xC02, 0, nullptr), MCIERR_UNRECOGNIZED_COMMAND);
  MCI_GENERIC_PARMS generic{};
  EXPECT_EQ(driver.Close(MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&generic)), 0u);
  EXPECT_FALSE(sim.open);
}

TEST_F(ControlDriver, EveryCommandIsRecordedAsReceivedFailuresIncluded) {
  ASSERT_EQ(Open(), 0u);
  // Open was logged as well; clearing the log makes the commands below start at index 0.
  sim.received.clear();
  sim.failNextCommand = 277;
  QL_CONTROL_VALUE_PARMS value{reinterpret_cast<DWORD_PTR>(window_), 202};
  // 277 comes from the injected failure, yet the command must still be logged with its flags,
  // callback and value.
  EXPECT_EQ(Send(MCI_BRXCTRL_SETEX, QL_CTRL_SETEX_BUTTON_CONFIGURATION, &value), 277u);
  MCI_STATUS_PARMS status{};
  status.dwItem = QL_CTRL_STATUS_VENDOR_ID;
  Send(MCI_STATUS, MCI_STATUS_ITEM, &status);
  char text[16];
  MCI_INFO_PARMS info{0, text, sizeof text};
  Send(MCI_INFO, QL_CTRL_INFO_SERIAL, &info);
  Send(MCI_CONTROL_DEACTIVATE, MCI_WAIT, nullptr);
  ASSERT_EQ(sim.received.size(), 4u);
  EXPECT_EQ(sim.received[0].command, MCI_BRXCTRL_SETEX);
  EXPECT_EQ(sim.received[0].flags, QL_CTRL_SETEX_BUTTON_CONFIGURATION);
  EXPECT_EQ(sim.received[0].callback, reinterpret_cast<DWORD_PTR>(window_));
  EXPECT_EQ(sim.received[0].value, 202u);
  EXPECT_TRUE(sim.configurationCodes.empty()) << "the failed command changed nothing";
  // What the logged value means depends on the command: the item for MCI_STATUS, the buffer size
  // (16 here) for MCI_INFO.
  EXPECT_EQ(sim.received[1].value, QL_CTRL_STATUS_VENDOR_ID);
  EXPECT_EQ(sim.received[2].value, sizeof text);
  EXPECT_TRUE(sim.received[2].buffer);
  EXPECT_FALSE(sim.received[3].block);
}

}  // namespace
