/*
 * Checks the dictation device's wrappers by the commands they send, the mapped result they answer
 * and the file flags they leave. Most tests replace the virtual SendCommand with a script, so
 * block building, state changes and error mapping above it run for real. A test sets the scripted
 * answer and status items first, calls a wrapper, then reads the recorded commands. That record
 * keeps growing, so it is cleared before a test expects it to be empty. The final test uses the
 * simulated driver and a real file instead.
 */
#include "audio/controls/qlaudio/CQlXAudDictationDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/audiodrv/AudioDriverSimulation.h"
#include "platform/msgloop/clock.h"
#include "platform/msgloop/scheduler.h"

namespace {

// A dictation device whose driver is a script: it records every command and
// answers status items from a table.
class ScriptedDevice : public CQlXAudDictationDevice {
 public:
  ScriptedDevice() : CQlXAudDictationDevice(nullptr) {}

  // One recorded command. The two blocks stay zeroed unless the command is MCI_SETEX or MCI_SET.
  struct Sent {
    UINT command;
    DWORD flags;
    QL_SETEX_PARMS setex{};
    MCI_WAVE_SET_PARMS set{};
  };

  // Blocks are copied by value because a wrapper's block may live only as long as the call. An
  // open fills in device id 7 even when the answer is an error, so the device has to go by the
  // result, not by the id.
  DWORD SendCommand(UINT command, DWORD flags, DWORD_PTR block) override {
    Sent sent{command, flags};
    if (command == MCI_SETEX) sent.setex = *reinterpret_cast<QL_SETEX_PARMS*>(block);
    if (command == MCI_SET) sent.set = *reinterpret_cast<MCI_WAVE_SET_PARMS*>(block);
    if (command == MCI_OPEN) reinterpret_cast<MCI_OPEN_PARMS*>(block)->wDeviceID = 7;
    if (command == MCI_STATUS) {
      auto* status = reinterpret_cast<MCI_STATUS_PARMS*>(block);
      status->dwReturn = items[status->dwItem];
    }
    sent_.push_back(sent);
    return answer;
  }

  // An item that is not listed is created on first lookup and reads 0.
  std::map<DWORD, DWORD> items;
  // Applies to every following command until it is changed, opens and status queries included.
  DWORD answer = 0;
  std::vector<Sent> sent_;
};

TEST(CQlXAudDictationDevice, PositionIntervalZeroSends120AndStopsTheEvents) {
  ScriptedDevice device;
  ASSERT_EQ(device.SetPositionInterval(0), qlxaudOK);
  ASSERT_EQ(device.sent_.size(), 1u);
  EXPECT_EQ(device.sent_[0].flags, QL_SETEX_POSLEN_INTERVAL);
  EXPECT_EQ(device.sent_[0].setex.dwPosLenInterval, 120u);
  EXPECT_FALSE(device.position_events());
  // A nonzero interval turns the events back on after 0 had stopped them.
  device.SetPositionInterval(250);
  EXPECT_TRUE(device.position_events());
}

TEST(CQlXAudDictationDevice, SetDeviceSendsOnlyTheChosenDevices) {
  ScriptedDevice device;
  EXPECT_EQ(device.SetDevice(-1, 5), qlxaudOK);
  ASSERT_EQ(device.sent_.size(), 1u);
  EXPECT_EQ(device.sent_[0].flags, MCI_WAVE_OUTPUT);
  EXPECT_EQ(device.sent_[0].set.wOutput, 5u);
  // Two times -1 is a success without a command: the count stays at the one command sent above.
  EXPECT_EQ(device.SetDevice(-1, -1), qlxaudOK);
  EXPECT_EQ(device.sent_.size(), 1u) << "nothing to send";
  EXPECT_EQ(device.recording_device_id(), -1);
  EXPECT_EQ(device.playback_device_id(), -1);
}

TEST(CQlXAudDictationDevice, NewFileFlagsAndFormat) {
  struct Case {
    QlXAudioFormat format;
    const char* path;
    DWORD flags;
    bool sets_format;
  };
  const DWORD base = MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_OPEN_ALIAS | QL_OPEN_NEW_FILE;
  // Only the 11025 Hz case needs a second command to set the wave format; the others are settled
  // by the open flags. The upper case .DSS name also shows that the extension is matched without
  // regard to case, as it is the one case without QL_OPEN_NOT_DICTATION.
  const Case cases[] = {
      {qlxPCM16Bit11025HzMono, "C:\\a.wav", base | QL_OPEN_FORMAT_CELP | QL_OPEN_NOT_DICTATION, true},
      {qlxSystemDefault, "C:\\a.wav", base | QL_OPEN_NOT_DICTATION, false},
      {qlxPCM16Bit16kHzMono, "C:\\a.wav", base | QL_OPEN_FORMAT_PCM16K | QL_OPEN_NOT_DICTATION, false},
      {qlxSTANDARDPLAY, "C:\\a.DSS", base | QL_OPEN_FORMAT_CELPFB, false},
  };
  for (const Case& c : cases) {
    // A fresh device for each case, because an open one refuses another OpenFile with
    // qlxaudIncorrectState.
    ScriptedDevice device;
    ASSERT_EQ(device.OpenFile(c.path, c.format, false, true), qlxaudOK) << c.format;
    ASSERT_GE(device.sent_.size(), 1u);
    EXPECT_EQ(device.sent_[0].flags, c.flags) << c.format;
    EXPECT_EQ(device.sent_.size() == 2, c.sets_format) << c.format;
    if (c.sets_format) {
      EXPECT_EQ(device.sent_[1].flags, MCI_WAVE_SET_FORMAT_ALL);
      EXPECT_EQ(device.sent_[1].set.nSamplesPerSec, 11025u);
    }
    EXPECT_EQ(device.device_id(), 7u);
  }
  // For an existing file the format argument adds no flag. The .ds2 name alone would count as
  // dictation; the special instruction type is what brings in QL_OPEN_NOT_DICTATION.
  ScriptedDevice special;
  special.set_new_file_type(qlxaudSpecialInstruction);
  special.OpenFile("x.ds2", qlxSTANDARDPLAY, true, false);
  EXPECT_EQ(special.sent_[0].flags,
            MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_OPEN_ALIAS | QL_OPEN_READ_ONLY | QL_OPEN_NOT_DICTATION);
}

TEST(CQlXAudDictationDevice, RefusalsSendNothing) {
  ScriptedDevice device;
  // The failed open leaves a nonzero last driver error, so the later check for 0 proves that the
  // refusal reset it.
  device.answer = 275;
  EXPECT_NE(device.OpenFile("a.wav", qlxPCM16Bit16kHzMono, false, false), qlxaudOK);
  device.answer = 0;
  device.sent_.clear();
  EXPECT_EQ(device.UndoLastDelete(), qlxaudNothingToUndo);
  EXPECT_EQ(device.last_driver_error(), 0u) << "a refusal leaves no driver error behind";
  device.answer = 275;
  EXPECT_NE(device.OpenFile("a.wav", qlxPCM16Bit16kHzMono, false, false), qlxaudOK);
  device.answer = 0;
  device.sent_.clear();
  EXPECT_EQ(device.SetAudioFormat(static_cast<QlXAudioFormat>(99)), qlxaudUnsupportedWaveFormat);
  EXPECT_EQ(device.last_driver_error(), 0u);
  EXPECT_EQ(device.OpenFile(std::string(300, 'a').c_str(), qlxPCM16Bit16kHzMono, false, false),
            qlxaudINVALIDARG)
      << "a name cut to the field would be another file's";
  EXPECT_EQ(device.OpenFile("a.wav", static_cast<QlXAudioFormat>(99), false, true),
            qlxaudUnsupportedWaveFormat);
  EXPECT_EQ(device.UndoLastDelete(), qlxaudNothingToUndo);
  EXPECT_EQ(device.SetPassword(nullptr), qlxaudINVALIDARG);
  EXPECT_EQ(device.SetPassword("secret"), qlxaudIncorrectUsage) << "no file open";
  EXPECT_TRUE(device.sent_.empty());
  // From here on a file is open, which moves the refusals to the checks behind the "no file open"
  // one.
  ASSERT_EQ(device.OpenFile("a.wav", qlxPCM16Bit16kHzMono, false, false), qlxaudOK);
  device.sent_.clear();
  EXPECT_EQ(device.OpenFile("b.wav", qlxPCM16Bit16kHzMono, false, false), qlxaudIncorrectState);
  EXPECT_EQ(device.SetPassword(""), qlxaudInvalidPassword);
  // The length is checked before the file type: 15 characters get as far as the refusal because
  // a.wav is no DS2 file, while 16 stop at the length.
  EXPECT_EQ(device.SetPassword("123456789012345"), qlxaudIncorrectUsage)
      << "15 characters pass the length check";
  EXPECT_EQ(device.SetPassword("1234567890123456"), qlxaudINVALIDARG);
  // Starts at 5 to show that the refusal still writes 0 to the output.
  DWORD encrypted = 5;
  EXPECT_EQ(device.IsEncrypted(encrypted), qlxaudIncorrectUsage);
  EXPECT_EQ(encrypted, 0u);
  EXPECT_TRUE(device.sent_.empty());
  EXPECT_EQ(device.last_driver_error(), 0u);
}

TEST(CQlXAudDictationDevice, BlockDurationAndBusyDevices) {
  ScriptedDevice device;
  // Block duration is block align * 1000 / bytes per second: 42 * 1000 / 1750 = 24 ms. A rate of 0
  // answers qlxaudFALSE instead of dividing.
  device.items[MCI_WAVE_STATUS_BLOCKALIGN] = 42;
  device.items[MCI_WAVE_STATUS_AVGBYTESPERSEC] = 1750;
  DWORD ms = 0;
  EXPECT_EQ(device.GetBlockDuration(ms), qlxaudOK);
  EXPECT_EQ(ms, 24u);
  device.items[MCI_WAVE_STATUS_AVGBYTESPERSEC] = 0;
  EXPECT_EQ(device.GetBlockDuration(ms), qlxaudFALSE);

  // The shared error table has no entry for MCIERR_DEVICE_OPEN and would give qlxaudInternal; the
  // wrapper picks the output or input error by the direction of the action.
  device.answer = MCIERR_DEVICE_OPEN;
  EXPECT_EQ(device.Play(), qlxaudWaveOutputDevicesInUse);
  EXPECT_EQ(device.Record(false), qlxaudWaveInputDevicesInUse);
  // A failed delete must not offer an undo; only the successful one below sets the flag, and a
  // successful undo clears it again.
  device.answer = MCIERR_OUTOFRANGE;
  EXPECT_EQ(device.DeleteFromTo(0, 10), qlxaudOutOfRange);
  EXPECT_FALSE(device.can_undo());
  device.answer = 0;
  EXPECT_EQ(device.DeleteFromTo(0, 10), qlxaudOK);
  EXPECT_TRUE(device.can_undo());
  EXPECT_TRUE(device.is_modified());
  EXPECT_EQ(device.UndoLastDelete(), qlxaudOK);
  EXPECT_FALSE(device.can_undo());
}

TEST(CQlXAudDictationDevice, CompressedFilesSayWhatIsMissing) {
  ScriptedDevice device;
  ASSERT_EQ(device.OpenFile("talk.WMA", qlxUnspecified, true, false), qlxaudOK);
  EXPECT_TRUE(device.is_compressed_media());
  device.answer = MCIERR_CANNOT_LOAD_DRIVER;
  EXPECT_EQ(device.Play(), qlxaudWindowsMediaNotInstalled);
  DWORD read_only = 0;
  // The scripted status item reads 0, so the 1 comes from the device itself.
  device.answer = 0;
  device.IsFileReadOnly(read_only);
  EXPECT_EQ(read_only, 1u) << "compressed media are read-only";
  // For a compressed file even a driver's "file not found" is reported as missing Windows Media,
  // and the failed open keeps no file name.
  ScriptedDevice failing;
  failing.answer = MCIERR_FILE_NOT_FOUND;
  EXPECT_EQ(failing.OpenFile("x.wma", qlxUnspecified, false, false), qlxaudWindowsMediaNotInstalled);
  EXPECT_TRUE(failing.file_name().empty());
}

// The wrappers against the simulated driver: a recording really lands in the
// file.
TEST(CQlXAudDictationDevice, RecordsAndSavesThroughTheDriver) {
  // Virtual time makes RunFor(1500) yield exactly 1500 ms of audio, so length and file size can be
  // compared exactly.
  platform::VirtualTimeScope time;
  GetAudioDriverSimulation().Reset();
  GetAudioDriverSimulation().microphone = {{5000, 10000}};
  const auto folder = std::filesystem::temp_directory_path() / "qlaudio-dictation-device";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "dictation.wav").string();
  {
    // The inner scope destroys the device before pending work is dropped and the file is measured.
    CQlXAudDictationDevice device(nullptr);
    ASSERT_EQ(device.OpenFile(path.c_str(), qlxPCM16Bit16kHzMono, false, true), qlxaudOK);
    ASSERT_EQ(device.SetTimeFormat(MCI_FORMAT_MILLISECONDS), qlxaudOK);
    ASSERT_EQ(device.Record(false), qlxaudOK);
    platform::Scheduler::Current().RunFor(1500);
    ASSERT_EQ(device.Stop(), qlxaudOK);
    DWORD length = 0;
    ASSERT_EQ(device.GetLength(length), qlxaudOK);
    EXPECT_EQ(length, 1500u);
    QlXAudioFormat format{};
    ASSERT_EQ(device.GetAudioFormat(format), qlxaudOK);
    EXPECT_EQ(format, qlxPCM16Bit16kHzMono);
    ASSERT_EQ(device.Save(path.c_str()), qlxaudOK);
    EXPECT_FALSE(device.is_modified());
    EXPECT_EQ(device.Close(), qlxaudOK);
    EXPECT_FALSE(device.is_open());
  }
  platform::Scheduler::Current().DiscardPending();
  // 16000 samples of 2 bytes per second are 32 bytes per ms, so 1500 ms give 48000 bytes after the
  // 44-byte WAV header.
  EXPECT_EQ(std::filesystem::file_size(path), 44u + 1500u * 32u);
  std::filesystem::remove_all(folder);
}

}  // namespace
