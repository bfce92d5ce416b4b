// The audio driver's test fixture: a window that writes down the driver's
// notifications, a folder of the test's own, virtual time, and helpers that
// send the commands as the control does.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audiodrv/AudioDriverSimulation.h"
#include "platform/audiodrv/QlAudioDriver.h"
#include "platform/msgloop/clock.h"
#include "platform/msgloop/scheduler.h"
#include "platform/msgloop/win_user.h"
#include "platform/system/win_time.h"

namespace audiodrv_test {

namespace fs = std::filesystem;

// A notification as it reached the window. The tick is taken on arrival, so a test can subtract
// its own start tick to check an interval.
struct Note {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  DWORD tick;
};
// A window procedure gets no pointer to the fixture, hence a global. Being inline it is one vector
// however many test files include the header, and SetUp must empty it.
inline std::vector<Note> g_notes;

inline LRESULT NoteProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Only these numbers are written down. A driver message outside the range would go to the
  // default procedure, and NotesOf would find nothing without any error.
  if (message == MM_MCINOTIFY || (message >= 0x600 && message <= 0x60C)) {
    g_notes.push_back({message, wparam, lparam, GetTickCount()});
    return 0;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

class AudioDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    // The simulation outlives the tests, so scripts, failures and played ranges of the test before
    // must go first.
    sim.Reset();
    g_notes.clear();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Names of parameterised tests contain slashes, which would turn the one folder into nested
    // ones.
    for (char& c : name)
      if (c == '/') c = '_';
    // The process id and the test name keep the folders of tests running side by side apart; what
    // an earlier process with the same id left is removed.
    folder_ = fs::temp_directory_path() / ("audiodrv-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    WNDCLASSA wc{};
    wc.lpfnWndProc = NoteProc;
    wc.lpszClassName = "AudioDriverTest";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "AudioDriverTest", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    driver_.reset(QlAudioDriverCreate());
  }

  void TearDown() override {
    // Instances are closed while the window they post to still exists. Pending tasks are dropped
    // after that, so none of them runs in the next test.
    for (UINT id : opened_) Send(id, MCI_CLOSE, 0, nullptr);
    DestroyWindow(window_);
    platform::Scheduler::Current().DiscardPending();
    std::error_code ec;
    // With an error code the removal does not throw, so a folder that cannot be removed does not
    // fail the test.
    fs::remove_all(folder_, ec);
  }

  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

  DWORD Send(UINT id, UINT command, DWORD flags, void* block) {
    return driver_->SendControlCommand(id, command, flags, reinterpret_cast<DWORD_PTR>(block));
  }

  // Opens a sound file; answers the instance id, or 0 with the error in `error`.
  UINT Open(const std::string& path, DWORD flags, DWORD* error = nullptr) {
    MCI_OPEN_PARMS open{};
    open.dwCallback = reinterpret_cast<DWORD_PTR>(window_);
    open.lpstrDeviceType = "dictaudio";
    open.lpstrElementName = path.c_str();
    // The driver refuses an alias in use, so a counter gives each open of a test its own. The
    // string is a named local because the block holds only its pointer during the Send.
    const std::string alias = "alias" + std::to_string(aliases_++);
    open.lpstrAlias = alias.c_str();
    const DWORD result = Send(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_OPEN_ALIAS | flags, &open);
    if (error != nullptr) *error = result;
    if (result != 0) return 0;
    // Only an open that succeeded is noted, for TearDown to close.
    opened_.push_back(open.wDeviceID);
    return open.wDeviceID;
  }

  UINT NewFile(const char* name = "new.wav") {
    const UINT id = Open(PathOf(name), QL_OPEN_NEW_FILE | QL_OPEN_FORMAT_PCM16K);
    EXPECT_NE(id, 0u);
    return id;
  }

  DWORD_PTR Status(UINT id, DWORD item) {
    MCI_STATUS_PARMS status{};
    status.dwItem = item;
    // EXPECT and not ASSERT, because a fatal assertion cannot stand in a function that returns a
    // value.
    EXPECT_EQ(Send(id, MCI_STATUS, MCI_STATUS_ITEM, &status), 0u) << item;
    return status.dwReturn;
  }

  // Records `ms` of virtual time at the current position and stops. A failed ASSERT leaves only
  // this helper, not the test that called it.
  void Record(UINT id, DWORD ms, DWORD flags = MCI_RECORD_INSERT) {
    MCI_RECORD_PARMS record{reinterpret_cast<DWORD_PTR>(window_), 0, 0};
    ASSERT_EQ(Send(id, MCI_RECORD, MCI_NOTIFY | flags, &record), 0u);
    Run(ms);
    MCI_GENERIC_PARMS stop{reinterpret_cast<DWORD_PTR>(window_)};
    ASSERT_EQ(Send(id, MCI_STOP, 0, &stop), 0u);
    // Running for no time delivers the notifications the stop has posted, so the caller can check
    // them at once.
    Run(0);
  }

  DWORD Save(UINT id, const std::string& path) {
    MCI_SAVE_PARMS save{0, path.c_str()};
    return Send(id, MCI_SAVE, MCI_SAVE_FILE, &save);
  }

  DWORD Delete(UINT id, DWORD from, DWORD to) {
    MCI_WAVE_DELETE_PARMS range{0, from, to};
    return Send(id, MCI_DELETE, MCI_FROM | MCI_TO, &range);
  }

  // Sets a new file's format as the control does, from its table row.
  DWORD SetFormat(UINT id, const WAVEFORMATEX& wave) {
    MCI_WAVE_SET_PARMS set{};
    set.wFormatTag = wave.wFormatTag;
    set.nChannels = wave.nChannels;
    set.nSamplesPerSec = wave.nSamplesPerSec;
    set.nAvgBytesPerSec = wave.nAvgBytesPerSec;
    set.nBlockAlign = wave.nBlockAlign;
    set.wBitsPerSample = wave.wBitsPerSample;
    return Send(id, MCI_SET, MCI_WAVE_SET_FORMAT_ALL, &set);
  }

  // Plays [from, to) to the end and answers what the loudspeaker heard.
  std::vector<std::int16_t> PlayAll(UINT id, DWORD from, DWORD to) {
    // Emptied first, so that the answer holds this playback alone.
    sim.heard.clear();
    MCI_PLAY_PARMS play{reinterpret_cast<DWORD_PTR>(window_), from, to};
    EXPECT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO, &play), 0u);
    // The extra 100 ms let the last tick and the closing notification come through: 0 to 6000 runs
    // for 6100 ms.
    Run(to - from + 100);
    return sim.heard;
  }

  void Seek(UINT id, DWORD to) {
    MCI_SEEK_PARMS seek{reinterpret_cast<DWORD_PTR>(window_), to};
    ASSERT_EQ(Send(id, MCI_SEEK, MCI_TO, &seek), 0u);
  }

  void Run(std::uint64_t ms) { platform::Scheduler::Current().RunFor(ms); }

  std::vector<Note> NotesOf(UINT message) const {
    std::vector<Note> out;
    for (const Note& n : g_notes) {
      if (n.message == message) out.push_back(n);
    }
    return out;
  }

  // Declared first, so virtual time is in place before the driver is made and is given up only
  // after the driver is destroyed.
  platform::VirtualTimeScope time_;
  AudioDriverSimulation& sim = GetAudioDriverSimulation();
  std::unique_ptr<QlAudioDriver> driver_;
  HWND window_ = nullptr;
  fs::path folder_;
  // The ids TearDown closes. A test that closes an instance itself clears this list, and one that
  // opens without Open adds its id.
  std::vector<UINT> opened_;
  int aliases_ = 0;
};

}  // namespace audiodrv_test
