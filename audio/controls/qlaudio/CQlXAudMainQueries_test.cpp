// The control's members that no path of the control calls: its status and
// global-data queries, the writability test of a file and the one-line
// setters, each through the simulated drivers.
#include <gmock/gmock.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "audio/controls/qlaudio/CQlXAudTestSupport.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_file.h"

namespace {

using qlaudio_test::ControlWithNewFile;

int g_positions_heard = 0;

LRESULT CountingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == QL_MSG_POSITION) {
    ++g_positions_heard;
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

class UncalledMembers;

struct MemberCase {
  const char* name;
  // Sets the drivers up, calls the member and answers what it found.
  std::function<DWORD(UncalledMembers&)> run;
  DWORD expected;
};

class UncalledMembers : public ControlWithNewFile, public ::testing::WithParamInterface<MemberCase> {
 public:
  IQlAudio& audio() { return *audio_.get(); }
  CQlXAudMain& control() { return *main_; }
  void RunFor(DWORD ms) { Run(ms); }
  HWND hidden_window() { return Window(); }
  std::string Path(const char* name) const { return (folder_ / name).string(); }
  using ControlWithNewFile::RecordFor;
  // A query's answer; `value` starts as 0xDEAD so that a value the query
  // did not write shows.
  DWORD Query(HRESULT (CQlXAudMain::*query)(DWORD&), HRESULT expected = qlxaudOK) {
    DWORD value = 0xDEAD;
    CQlXAudMain* control = main_;
    const HRESULT result = (control->*query)(value);
    EXPECT_EQ(result, expected);
    return value;
  }
  bool Writable(const std::string& path) {
    return main_->IsFileWritable(platform::BStr::FromUtf8(path).get());
  }
  std::string LogText() const { return Log(); }
};

TEST_P(UncalledMembers, AnswerWhatTheDriversHold) {
  EXPECT_EQ(GetParam().run(*this), GetParam().expected);
}

DWORD DirectMode(UncalledMembers& t) {
  GetControlDriverSimulation().directMode = true;
  return t.Query(&CQlXAudMain::GetDirectMode);
}

DWORD FootControlSerialPort(UncalledMembers& t) {
  GetControlDriverSimulation().serialPort = 3;
  return t.Query(&CQlXAudMain::GetFootControlSerialPort);
}

DWORD DownloadLength(UncalledMembers& t) {
  t.RecordFor(700);
  return t.Query(&CQlXAudMain::GetDownloadLength);
}

// The driver takes the interval for a file opened read-only.
DWORD DownloadlenInterval(UncalledMembers& t) {
  t.RecordFor(300);
  const std::string path = t.Path("letter.wav");
  EXPECT_EQ(t.audio().SaveFileAs(platform::BStr::FromUtf8(path).get()), qlxaudOK);
  EXPECT_EQ(t.audio().CloseFile(), qlxaudOK);
  EXPECT_EQ(t.audio().put_OpenReadOnly(VARIANT_TRUE), qlxaudOK);
  EXPECT_EQ(t.audio().OpenFile(platform::BStr::FromUtf8(path).get()), qlxaudOK);
  EXPECT_EQ(t.audio().put_NotificationIntervalDownloadLen(250), qlxaudOK);
  return t.Query(&CQlXAudMain::GetDownloadlenInterval);
}

DWORD EOSTime(UncalledMembers& t) {
  EXPECT_EQ(t.audio().put_EOSTime(300), qlxaudOK);
  return t.Query(&CQlXAudMain::GetEOSTime);
}

DWORD MonkeyChatter(UncalledMembers& t) {
  EXPECT_EQ(t.audio().put_AudioFeedback(VARIANT_TRUE), qlxaudOK);
  return t.Query(&CQlXAudMain::GetMonkeyChatter);
}

DWORD Position(UncalledMembers& t) {
  t.RecordFor(1000);
  EXPECT_EQ(t.audio().put_SoundPosition(400), qlxaudOK);
  return t.Query(&CQlXAudMain::GetPosition);
}

DWORD PositionWithoutFile(UncalledMembers& t) {
  EXPECT_EQ(t.audio().CloseFile(), qlxaudOK);
  DWORD value = 0xDEAD;
  EXPECT_NE(t.control().GetPosition(value), qlxaudOK);
  return value;
}

DWORD GlobalPlaybackSpeed(UncalledMembers& t) {
  EXPECT_EQ(t.audio().put_GlobalPlaybackSpeed(40), qlxaudOK);
  return t.Query(&CQlXAudMain::GetGlobalPlaybackSpeed);
}

DWORD GlobalTone(UncalledMembers& t) {
  EXPECT_EQ(t.audio().put_GlobalTone(30), qlxaudOK);
  return t.Query(&CQlXAudMain::GetGlobalTone);
}

DWORD WritableFile(UncalledMembers& t) {
  const std::string path = t.Path("free.wav");
  std::ofstream(path) << "RIFF";
  return t.Writable(path) ? 1 : 0;
}

DWORD FileHeldWithoutSharing(UncalledMembers& t) {
  const std::string path = t.Path("held.wav");
  std::ofstream(path) << "RIFF";
  HANDLE held =
      CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(held, INVALID_HANDLE_VALUE);
  const bool writable = t.Writable(path);
  CloseHandle(held);
  EXPECT_TRUE(t.Writable(path)) << "free again once let go";
  return writable ? 1 : 0;
}

DWORD MissingFile(UncalledMembers& t) {
  const bool writable = t.Writable(t.Path("missing.wav"));
  EXPECT_THAT(t.LogText(), ::testing::HasSubstr("Last error = 2"));
  return writable ? 1 : 0;
}

// The open file's notifications go to the window the setter names.
DWORD FileCallbackWindow(UncalledMembers& t) {
  WNDCLASSA kind{};
  kind.lpfnWndProc = CountingProc;
  kind.lpszClassName = "QlAudioQueriesTest";
  RegisterClassA(&kind);
  HWND window =
      CreateWindowExA(0, "QlAudioQueriesTest", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(t.control().SetFileCallbackWindow(window), window);
  g_positions_heard = 0;
  t.RecordFor(400);
  EXPECT_EQ(t.control().SetFileCallbackWindow(t.hidden_window()), t.hidden_window());
  DestroyWindow(window);
  return g_positions_heard > 0 ? 1 : 0;
}

// The vendor whose devices show every state change on their lamps.
DWORD VendorId(UncalledMembers& t) {
  ControlDriverSimulation& sim = GetControlDriverSimulation();
  EXPECT_EQ(t.audio().ActivateControlDevice(), qlxaudOK);
  sim.displayWords.clear();
  t.control().SetState(qlxStop);
  EXPECT_TRUE(sim.displayWords.empty()) << "no change, no lamps";
  EXPECT_EQ(t.control().SetVendorId(5592), 5592u);
  t.control().SetState(qlxStop);
  return static_cast<DWORD>(sim.displayWords.size());
}

// Without record standby a new file starts in stop.
DWORD RecordStandbyMode(UncalledMembers& t) {
  EXPECT_EQ(t.control().SetRecordStandbyMode(0), 0);
  EXPECT_EQ(t.audio().CloseFile(), qlxaudOK);
  EXPECT_EQ(t.audio().put_RecordStandbyAfterNewFile(VARIANT_TRUE), qlxaudOK);
  EXPECT_EQ(t.audio().NewFile(), qlxaudOK);
  return static_cast<DWORD>(t.control().state());
}

// A slider out of its start position keeps the driver from recording.
DWORD HasSlider(UncalledMembers& t) {
  EXPECT_EQ(t.control().SetHasSlider(TRUE), TRUE);
  t.control().set_slider_position(qlxaudStopPressed);
  const std::size_t before = GetAudioDriverSimulation().recordedOn.size();
  EXPECT_EQ(t.audio().Record(), qlxaudIncorrectState);
  return static_cast<DWORD>(GetAudioDriverSimulation().recordedOn.size() - before);
}

void PrintTo(const MemberCase& c, std::ostream* out) {
  *out << c.name;
}

std::string MemberCaseName(const ::testing::TestParamInfo<MemberCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Control, UncalledMembers,
                         ::testing::Values(MemberCase{"DirectMode", DirectMode, 1},
                                           MemberCase{"FootControlSerialPort", FootControlSerialPort, 3},
                                           MemberCase{"GetDownloadLength", DownloadLength, 700},
                                           MemberCase{"GetDownloadlenInterval", DownloadlenInterval, 250},
                                           MemberCase{"GetEOSTime", EOSTime, 300},
                                           MemberCase{"GetMonkeyChatter", MonkeyChatter, 1},
                                           MemberCase{"GetPosition", Position, 400},
                                           MemberCase{"GetPositionWithoutFile", PositionWithoutFile, 0xDEAD},
                                           MemberCase{"GetGlobalPlaybackSpeed", GlobalPlaybackSpeed, 40},
                                           MemberCase{"GetGlobalTone", GlobalTone, 30},
                                           MemberCase{"IsFileWritable", WritableFile, 1},
                                           MemberCase{"IsFileWritableHeld", FileHeldWithoutSharing, 0},
                                           MemberCase{"IsFileWritableMissing", MissingFile, 0},
                                           MemberCase{"SetFileCallbackWindow", FileCallbackWindow, 1},
                                           MemberCase{"SetVendorId", VendorId, 1},
                                           MemberCase{"SetRecordStandbyMode", RecordStandbyMode, qlxStop},
                                           MemberCase{"SetHasSlider", HasSlider, 0}),
                         MemberCaseName);

}  // namespace
