#include "audio/controls/qlaudio/CQlXAudAudioDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/controls/qlaudio/CQlXAudButtonDevice.h"
#include "audio/controls/qlaudio/CQlXAudRecordingLogging.h"
#include "platform/audiodrv/AudioDriverSimulation.h"
#include "platform/ctrldrv/ControlDriverSimulation.h"
#include "platform/driverproto/driver_protocol.h"

namespace {

using ::testing::HasSubstr;

using qlaudio_test::RecordingLogging;

// The device with access to what the control's wrappers set.
class TestAudioDevice : public CQlXAudAudioDevice {
 public:
  using CQlXAudAudioDevice::CQlXAudAudioDevice;
  void set_device_id(UINT id) { m_nDeviceId = id; }
};

class CommandLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    GetAudioDriverSimulation().Reset();
    GetControlDriverSimulation().Reset();
    CQlXAudAudioDevice::SetDriverLibrary("QlAudioDrv.dll");
  }
  void TearDown() override { CQlXAudAudioDevice::SetDriverLibrary("QlAudioDrv.dll"); }

  UINT OpenGlobal(TestAudioDevice& device) {
    MCI_OPEN_PARMS open{};
    open.lpstrDeviceType = "dictaudio";
    const std::string alias =
        "global-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
    open.lpstrAlias = alias.c_str();
    EXPECT_EQ(device.SendCommandChecked(MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ALIAS | QL_OPEN_GLOBAL_INSTANCE,
                                        reinterpret_cast<DWORD_PTR>(&open), "open"),
              0u);
    device.set_device_id(open.wDeviceID);
    return open.wDeviceID;
  }

  RecordingLogging logging;
  const CQlXLogContext context{kLogCategoryAudioDevice, 0};
};

TEST_F(CommandLayer, FailedCommandsAreLoggedWithTheSystemText) {
  TestAudioDevice device(&logging, &context);
  OpenGlobal(device);
  logging.lines.clear();
  GetAudioDriverSimulation().failNextCommand = 0x00010000 | MCIERR_OUTOFRANGE;
  EXPECT_EQ(device.SendSimpleCommand(MCI_STOP, 0, "stop it"), 0x00010000u | MCIERR_OUTOFRANGE);
  EXPECT_EQ(device.last_driver_error(), 0x00010000u | MCIERR_OUTOFRANGE);
  ASSERT_EQ(logging.lines.size(), 1u);
  EXPECT_THAT(logging.lines[0].text, HasSubstr("MCIERROR 282: "));
  EXPECT_THAT(logging.lines[0].text, HasSubstr(": Cmd:stop it"));
  EXPECT_EQ(logging.lines[0].level, kLogError);
  EXPECT_EQ(logging.lines[0].context.dwFlags, kLogErrorFlag);
  EXPECT_EQ(logging.lines[0].context.dwCategory, kLogCategoryAudioDevice);

  logging.lines.clear();
  GetAudioDriverSimulation().failNextCommand = 0x00050000;  // high word only: success
  EXPECT_EQ(device.SendSimpleCommand(MCI_STOP, 0, "stop"), 0x00050000u);
  EXPECT_TRUE(logging.lines.empty());
}

TEST_F(CommandLayer, StatusQueriesAnswerMappedResults) {
  TestAudioDevice device(&logging, &context);
  OpenGlobal(device);
  DWORD value = 99;
  EXPECT_EQ(device.QueryStatus(MCI_STATUS_MODE, value, "GetMode"), qlxaudOK);
  EXPECT_EQ(value, MCI_MODE_STOP);
  EXPECT_EQ(device.QueryStatus(0x777, value, "Bogus"), qlxaudUnsupportedWaveFormat) << "274 maps so";
}

TEST_F(CommandLayer, AMissingDriverLibraryFailsEveryCallAndIsTriedAgain) {
  CQlXAudAudioDevice::SetDriverLibrary("NoSuchDriver.dll");
  TestAudioDevice device(&logging, &context);
  EXPECT_EQ(device.SendSimpleCommand(MCI_STOP, 0, "stop"), 0x80004005u);
  int enabled = 0;
  EXPECT_EQ(device.IsAutomaticAudioAdjustmentEnabled(enabled), qlxaudInternal);
  bool caught = false, creation = false;
  for (const auto& line : logging.lines) {
    caught |= line.text.find("Probably delay load of QlAudioDrv.dll not working") != std::string::npos;
    creation |= line.text == "ERROR from CQlXAudAudioDevice::CreateAudioDriver()";
  }
  EXPECT_TRUE(caught);
  EXPECT_TRUE(creation);
  CQlXAudAudioDevice::SetDriverLibrary("QlAudioDrv.dll");
  DWORD mode = 0;
  OpenGlobal(device);
  EXPECT_EQ(device.QueryStatus(MCI_STATUS_MODE, mode, "GetMode"), qlxaudOK) << "the next call loads it";
}

TEST_F(CommandLayer, CommandsBeforeInitializeCarryNoWindow) {
  TestAudioDevice device(&logging, &context);
  EXPECT_EQ(device.callback_window(), nullptr);
  device.set_callback_window(reinterpret_cast<HWND>(0x1234));
  EXPECT_EQ(device.callback_window(), reinterpret_cast<HWND>(0x1234));
}

TEST_F(CommandLayer, StatusChangesOfOtherDevicesLeaveTheState) {
  TestAudioDevice device(&logging, &context);
  const UINT id = OpenGlobal(device);
  ASSERT_NE(id, 0u);
  QlXAudioDeviceState state = qlxaudAudioDeviceStateRecord;
  // No change yet: the record is empty, which names device -1.
  EXPECT_EQ(device.GetStatusChangeInfo(state, 3, 4), qlxaudOK);
  EXPECT_EQ(state, qlxaudAudioDeviceStateRecord);
  EXPECT_THAT(logging.lines.back().text, HasSubstr("wrong iAudioElementName = -1"));
}

TEST_F(CommandLayer, ButtonDeviceRoutesOpenAndCloseToTheDriver) {
  const CQlXLogContext control{kLogCategoryControlDevice, 0};
  CQlXAudButtonDevice device(&logging, &control);
  MCI_OPEN_PARMS open{};
  open.lpstrDeviceType = "DictCtrl";
  EXPECT_EQ(device.SendCommandChecked(MCI_OPEN, 0x2502, reinterpret_cast<DWORD_PTR>(&open), "MCI_OPEN"), 0u);
  EXPECT_TRUE(GetControlDriverSimulation().open);
  DWORD port = 7;
  GetControlDriverSimulation().serialPort = 3;
  EXPECT_EQ(device.QueryStatus(QL_CTRL_STATUS_SERIAL_PORT, port, "FootControlSerialPort"), qlxaudOK);
  EXPECT_EQ(port, 3u);
  EXPECT_EQ(device.SendSimpleCommand(MCI_CLOSE, 0, "MCI_CLOSE"), 0u);
  EXPECT_FALSE(GetControlDriverSimulation().open);
  EXPECT_NE(device.SendSimpleCommand(MCI_CONTROL_ACTIVATE, MCI_WAIT, "Activate control device"), 0u);
  EXPECT_THAT(logging.lines.back().text, HasSubstr("Cmd:Activate control device"));
  EXPECT_EQ(logging.lines.back().context.dwCategory, kLogCategoryControlDevice);
}

}  // namespace
