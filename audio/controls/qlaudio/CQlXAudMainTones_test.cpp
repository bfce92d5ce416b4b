// The tone player through the control: tones added, played on their own
// driver instances while the control is idle, reported as begin and end
// events, and removed, also from inside their own events.
#include <gmock/gmock.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "audio/controls/qlaudio/CQlXAudTestSupport.h"

namespace {

using platform::BStr;
using platform::ComPtr;
using qlaudio_test::ControlTest;
using qlaudio_test::EventSink;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr DWORD kRate = 16000;

// Least significant byte first, as RIFF wants it: 16000 is 0x3E80 and is written 80 3E 00 00.
void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

// A RIFF WAVE file of 16-bit mono at 16 kHz, PCM unless `tag` says otherwise.
void WriteWave(const std::string& path, const std::vector<std::int16_t>& samples,
               WORD tag = WAVE_FORMAT_PCM) {
  constexpr WORD channels = 1;
  // Two bytes for a sample: 250 ms at 16 kHz are 4000 samples and 8000 bytes.
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  // The RIFF size leaves out the first 8 bytes of the file, so the 44-byte header counts as 36.
  Put32(out, 36 + data_bytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, tag);
  Put16(out, channels);
  Put32(out, kRate);
  Put32(out, kRate * 2 * channels);
  Put16(out, static_cast<std::uint16_t>(2 * channels));
  Put16(out, 16);
  out += "data";
  Put32(out, data_bytes);
  for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
  std::ofstream(path, std::ios::binary) << out;
}

// A tone whose every sample tells where it is.
std::vector<std::int16_t> Ramp(DWORD milliseconds) {
  // Widened before the multiplication. A millisecond gives exactly 16 samples, so 3001 ms are
  // 48016 and no length is rounded.
  std::vector<std::int16_t> samples(static_cast<std::size_t>(milliseconds) * kRate / 1000);
  // Values run from 1 to 20000 and then start again, so they fit 16 bits, and 0 does not occur:
  // silence or a gap would show in a comparison.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i % 20000 + 1);
  return samples;
}

// Adds the ITonePlayer interface of the same control and a sink for the tone events, on virtual
// time: a tone that plays out ends only when Run moves the clock, so a test can look at the
// moments between.
class TonePlayer : public ControlTest {
 protected:
  void SetUp() override {
    // The simulations are shared between tests, so they go back to their starting state before the
    // control is set up on them.
    GetAudioDriverSimulation().Reset();
    GetControlDriverSimulation().Reset();
    GetOrvAudioDevSimulation().Reset();
    ControlTest::SetUp();
    ASSERT_EQ(audio_->QueryInterface(IID_ITonePlayer, tones_.PutVoid()), S_OK);
    ASSERT_EQ(tones_->Initialize(), qlxaudOK);
    tone_sink_ = ConnectTo(main_->ToneEventsPoint());
    // Drops what the setup may have gathered, so a test's list starts with its own events.
    events_.clear();
  }
  void TearDown() override {
    tones_ = nullptr;
    if (audio_) {
      // A test may leave the control recording or playing; it is put back to qlxStop before
      // Deinitialize.
      CQlXAudMainTestAccess::SetState(*main_, qlxStop);
      audio_->Deinitialize();
    }
    // Messages still waiting in the scheduler would otherwise be left behind for a later test.
    platform::Scheduler::Current().DiscardPending();
    ControlTest::TearDown();
  }
  std::string Tone(const std::string& name, DWORD milliseconds) {
    const std::string path = (folder_ / name).string();
    WriteWave(path, Ramp(milliseconds));
    return path;
  }
  HRESULT Add(const std::string& path, LONG* id) { return tones_->AddTone(BStr::FromUtf8(path).get(), id); }
  LONG AddOk(const std::string& path) {
    // AddTone writes the id only on success, so after a failure 0 is returned here.
    LONG id = 0;
    EXPECT_EQ(Add(path, &id), S_OK) << path;
    return id;
  }
  void Run(DWORD ms) { platform::Scheduler::Current().RunFor(ms); }
  // The client picks the playback device as the audio wizard set it up.
  void ChoosePlaybackDevice(int id) {
    GetOrvAudioDevSimulation().nPlaybackDeviceId = id;
    ComPtr<IAudioDevice> devices;
    ASSERT_EQ(audio_->QueryInterface(IID_IAudioDevice, devices.PutVoid()), S_OK);
    ASSERT_EQ(devices->ConfigurePlaybackDevice(BStr::FromUtf8("device=Speakers").get()), qlxaudOK);
    // Drops the entries made by the configuration, so that a test sees just those of its tones.
    GetOrvAudioDevSimulation().mixerInits.clear();
  }
  // A known LastError that only a failure with qlxaudNotInitialized may
  // replace.
  void MarkLastError() {
    // This call is refused with qlxaudIncorrectState and leaves that code as the last error.
    ASSERT_EQ(audio_->RecordSpokenInstruction(), qlxaudIncorrectState);
    ASSERT_EQ(main_->last_error(), qlxaudIncorrectState);
  }

  // Declared first, so virtual time is in force before SetUp and ends after the members below it
  // are gone.
  platform::VirtualTimeScope time_;
  ComPtr<ITonePlayer> tones_;
  EventSink* tone_sink_ = nullptr;
};

TEST_F(TonePlayer, ATonePlaysItsSamplesBetweenItsBeginAndEndEvents) {
  const std::string path = Tone("beep.wav", 250);
  const LONG id = AddOk(path);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(main_->tone_count(), 1u);

  ASSERT_EQ(tones_->PlayTone(id), S_OK);
  EXPECT_THAT(events_, ElementsAre("ToneBeginPlay")) << "begin is fired before PlayTone returns";
  // The begin event came from inside PlayTone; the end needs the clock to pass 250 ms.
  Run(1000);
  EXPECT_THAT(events_, ElementsAre("ToneBeginPlay", "ToneEndPlay"));
  const AudioDriverSimulation& sim = GetAudioDriverSimulation();
  EXPECT_EQ(sim.heard, Ramp(250));
  ASSERT_EQ(sim.played.size(), 1u);
  EXPECT_EQ(sim.played[0].from, 0u);
  EXPECT_EQ(sim.played[0].to, 250u);

  // Played again, the tone starts from its beginning.
  ASSERT_EQ(tones_->PlayTone(id), S_OK);
  Run(1000);
  EXPECT_THAT(events_, ElementsAre("ToneBeginPlay", "ToneEndPlay", "ToneBeginPlay", "ToneEndPlay"));
  ASSERT_EQ(sim.played.size(), 2u);
  EXPECT_EQ(sim.played[1].from, 0u);
  EXPECT_EQ(sim.heard.size(), 2 * Ramp(250).size());

  EXPECT_EQ(tones_->RemoveTone(id), S_OK);
  EXPECT_EQ(main_->tone_count(), 0u);
  EXPECT_EQ(tones_->PlayTone(id), E_INVALIDARG);
  EXPECT_EQ(tones_->RemoveTone(id), E_INVALIDARG);
  EXPECT_THAT(Log(), HasSubstr("Error: Invalid tone id."));
  EXPECT_EQ(events_.size(), 4u) << "removing a stopped tone fires nothing";
}

// AddTone counts m_nLastToneId up and RemoveTone does not take it back, so the id after 2 is 3
// whether or not tone 2 is still there.
TEST_F(TonePlayer, IdsCountUpAndARemovedIdIsNotHandedOutAgain) {
  const std::string path = Tone("beep.wav", 100);
  EXPECT_EQ(AddOk(path), 1);
  EXPECT_EQ(AddOk(path), 2);
  EXPECT_EQ(tones_->RemoveTone(2), S_OK);
  EXPECT_EQ(AddOk(path), 3);
  EXPECT_EQ(tones_->RemoveTone(1), S_OK);
  EXPECT_EQ(AddOk(path), 4);
  EXPECT_EQ(main_->tone_count(), 2u);
}

TEST_F(TonePlayer, AToneOfAtMostThreeSecondsIsAccepted) {
  MarkLastError();
  // The limit itself passes, since AddTone refuses only a length greater than 3000.
  EXPECT_EQ(AddOk(Tone("three.wav", 3000)), 1);
  // A start value that no tone here gets shows that a refused call leaves the caller's variable
  // alone.
  LONG id = 77;
  EXPECT_EQ(Add(Tone("longer.wav", 3001), &id), qlxaudOutOfRange);
  EXPECT_EQ(id, 77);
  EXPECT_EQ(main_->tone_count(), 1u);
  EXPECT_THAT(Log(), HasSubstr("Error: Tone playback length cannot be greater then 3 seconds."));
  EXPECT_EQ(main_->last_error(), qlxaudIncorrectState);
  EXPECT_EQ(AddOk(Tone("short.wav", 10)), 2) << "a refused tone uses up no id";
}

TEST_F(TonePlayer, TheTwentyFirstToneIsRefused) {
  const std::string path = Tone("beep.wav", 20);
  for (LONG i = 1; i <= 20; ++i) ASSERT_EQ(AddOk(path), i);
  LONG id = 0;
  EXPECT_EQ(Add(path, &id), E_FAIL);
  EXPECT_EQ(main_->tone_count(), 20u);
  EXPECT_THAT(Log(), HasSubstr("A maximum number of 20 tones can be added."));
  // Removal frees one of the 20 places but not its id, so the next tone gets 21.
  EXPECT_EQ(tones_->RemoveTone(20), S_OK);
  EXPECT_EQ(AddOk(path), 21);
}

TEST_F(TonePlayer, FilesThatCannotBeTonesAreRefusedWithTheDriversCode) {
  std::ofstream(folder_ / "text.wav") << "this is no sound file at all, just words";
  std::ofstream(folder_ / "letter.dss") << "no dictation either";
  // Tag 3 means IEEE float in a WAVE header: the file is complete but in a format that is refused
  // for a tone.
  WriteWave((folder_ / "float.wav").string(), std::vector<std::int16_t>(3200, 5), 3);
  std::string cut;
  {
    // The inner block closes the reader before the same file is opened for writing below.
    std::ifstream in(Tone("cut.wav", 100), std::ios::binary);
    cut.assign(std::istreambuf_iterator<char>(in), {});
  }
  // 30 bytes end inside the format chunk: 12 of RIFF header, 8 of chunk header and 10 of the 16
  // bytes of format.
  std::ofstream(folder_ / "cut.wav", std::ios::binary) << cut.substr(0, 30);
  struct Case {
    const char* name;
    HRESULT expected;
  } const cases[] = {
      {"missing.wav", qlxaudFileNotFound}, {"text.wav", qlxaudInvalidFile},
      {"cut.wav", qlxaudInvalidFile},      {"float.wav", qlxaudUnsupportedWaveFormat},
      {"letter.dss", qlxaudInvalidFile},
  };
  MarkLastError();
  for (const Case& c : cases) {
    LONG id = 0;
    EXPECT_EQ(Add((folder_ / c.name).string(), &id), c.expected) << c.name;
    EXPECT_EQ(id, 0) << c.name;
  }
  LONG id = 0;
  EXPECT_EQ(tones_->AddTone(nullptr, &id), qlxaudFileNotFound) << "no name";
  EXPECT_EQ(main_->tone_count(), 0u);
  EXPECT_EQ(main_->last_error(), qlxaudIncorrectState) << "these failures leave LastError";
  EXPECT_THAT(Log(), HasSubstr("Error: Tone player did not open file."));
  EXPECT_EQ(AddOk(Tone("good.wav", 50)), 1) << "no id was used up";
}

TEST_F(TonePlayer, ANullIdPointerIsRefusedAndAddsNothing) {
  // The pointer is checked before a player is made or an id counted, so the next tone still gets
  // 1.
  EXPECT_EQ(Add(Tone("beep.wav", 50), nullptr), qlxaudPOINTER);
  EXPECT_EQ(main_->tone_count(), 0u);
  EXPECT_EQ(AddOk(Tone("beep.wav", 50)), 1);
}

TEST_F(TonePlayer, ToneIdsGoOnPastTheLargestWithoutReusingOneInUse) {
  const std::string path = Tone("beep.wav", 20);
  EXPECT_EQ(AddOk(path), 1);
  // Back at 0, the next count gives 1, which the first tone holds. AddTone refuses it but keeps
  // the count, so the call after that gets 2.
  CQlXAudMainTestAccess::SetLastToneId(*main_, 0);
  LONG id = 0;
  EXPECT_EQ(Add(path, &id), E_INVALIDARG) << "id 1 is still in use";
  EXPECT_EQ(main_->tone_count(), 1u);
  EXPECT_EQ(AddOk(path), 2) << "the colliding id is used up";

  // The count goes on unsigned from 0x7FFFFFFF to 0x80000000, which as a LONG is -2147483648: a
  // negative id that works like any other.
  CQlXAudMainTestAccess::SetLastToneId(*main_, 0x7FFFFFFF);
  const LONG after_largest = AddOk(path);
  EXPECT_NE(after_largest, 1);
  EXPECT_NE(after_largest, 2);
  EXPECT_EQ(main_->tone_count(), 3u);
  ASSERT_EQ(tones_->PlayTone(after_largest), S_OK);
  Run(100);
  EXPECT_THAT(events_, ElementsAre("ToneBeginPlay", "ToneEndPlay"));
}

TEST_F(TonePlayer, TonesPlayOnlyWhileTheControlIsIdle) {
  const LONG id = AddOk(Tone("beep.wav", 100));
  // qlxVORStop counts as recording for the mixer levels in SetState, yet TonesMayPlay lets a tone
  // through in it; qlxRecord and qlxRecordPause are refused.
  struct Case {
    QlXAudioState state;
    bool plays;
  } const cases[] = {
      {qlxStop, true},         {qlxNoSoundFile, true}, {qlxVORStop, true},
      {qlxRecord, false},      {qlxPlayback, false},   {qlxRecordPause, false},
      {qlxFastForward, false}, {qlxFastRewind, false}, {qlxRecordSpokenInstruction, false},
  };
  MarkLastError();
  for (const Case& c : cases) {
    CQlXAudMainTestAccess::SetState(*main_, c.state);
    events_.clear();
    GetAudioDriverSimulation().played.clear();
    EXPECT_EQ(tones_->PlayTone(id), c.plays ? S_OK : qlxaudIncorrectState) << c.state;
    // Longer than the 100 ms tone: it must be over before the next case, or PlayTone would refuse
    // because it still plays.
    Run(500);
    if (c.plays) {
      EXPECT_THAT(events_, ElementsAre("ToneBeginPlay", "ToneEndPlay")) << c.state;
      EXPECT_EQ(GetAudioDriverSimulation().played.size(), 1u) << c.state;
    } else {
      EXPECT_THAT(events_, IsEmpty()) << c.state;
      EXPECT_THAT(GetAudioDriverSimulation().played, IsEmpty()) << c.state;
    }
  }
  EXPECT_EQ(main_->last_error(), qlxaudIncorrectState);
}

TEST_F(TonePlayer, AToneThatPlaysCannotBeStartedAgain) {
  const LONG id = AddOk(Tone("beep.wav", 500));
  ASSERT_EQ(tones_->PlayTone(id), S_OK);
  Run(100);
  // 100 ms into 500 the player reports that it is playing, and PlayTone refuses before it calls
  // Play.
  EXPECT_EQ(tones_->PlayTone(id), qlxaudIncorrectState);
  Run(1000);
  EXPECT_THAT(events_, ElementsAre("ToneBeginPlay", "ToneEndPlay"));
  EXPECT_EQ(GetAudioDriverSimulation().heard, Ramp(500)) << "the first playback went on undisturbed";
}

TEST_F(TonePlayer, SeveralTonesPlayAtOnce) {
  const LONG a = AddOk(Tone("a.wav", 200));
  const LONG b = AddOk(Tone("b.wav", 300));
  ASSERT_EQ(tones_->PlayTone(a), S_OK);
  ASSERT_EQ(tones_->PlayTone(b), S_OK);
  // At 250 ms the tone of 200 ms has ended and the one of 300 ms still plays; the third event is
  // the first tone's end.
  Run(250);
  EXPECT_THAT(events_, ElementsAre("ToneBeginPlay", "ToneBeginPlay", "ToneEndPlay"));
  Run(250);
  EXPECT_THAT(events_, ElementsAre("ToneBeginPlay", "ToneBeginPlay", "ToneEndPlay", "ToneEndPlay"));
  EXPECT_EQ(GetAudioDriverSimulation().heard.size(), Ramp(200).size() + Ramp(300).size());
}

TEST_F(TonePlayer, RemovingAPlayingToneEndsItAtOnce) {
  const LONG id = AddOk(Tone("beep.wav", 1000));
  ASSERT_EQ(tones_->PlayTone(id), S_OK);
  Run(200);
  // Close reports the end from inside RemoveTone: the event is there before the clock moves again.
  EXPECT_EQ(tones_->RemoveTone(id), S_OK);
  EXPECT_THAT(events_, ElementsAre("ToneBeginPlay", "ToneEndPlay"));
  const std::size_t heard = GetAudioDriverSimulation().heard.size();
  EXPECT_LT(heard, Ramp(1000).size());
  // Runs past the second the tone would have lasted, to catch a late end event or further samples.
  Run(2000);
  EXPECT_THAT(events_, ElementsAre("ToneBeginPlay", "ToneEndPlay")) << "the end is reported once";
  EXPECT_EQ(GetAudioDriverSimulation().heard.size(), heard) << "the loudspeaker fell silent";
}

TEST_F(TonePlayer, DeinitializeStopsAndRemovesEveryTone) {
  const LONG a = AddOk(Tone("a.wav", 1000));
  AddOk(Tone("b.wav", 1000));
  // Just one of the two tones plays, so the removal of both brings one end event.
  ASSERT_EQ(tones_->PlayTone(a), S_OK);
  ASSERT_EQ(audio_->Deinitialize(), qlxaudOK);
  EXPECT_THAT(events_, ElementsAre("ToneBeginPlay", "ToneEndPlay"));
  EXPECT_EQ(main_->tone_count(), 0u);
  Run(2000);
  EXPECT_EQ(events_.size(), 2u);
  LONG id = 0;
  EXPECT_EQ(Add(Tone("c.wav", 10), &id), qlxaudNotInitialized);
}

TEST_F(TonePlayer, TheTonesWindowTakesNoneOfTheControlsEvents) {
  // The control's own events are listened to as well, so one caused by the tone would show up in
  // events_.
  Connect("audio:");
  const LONG id = AddOk(Tone("beep.wav", 600));
  ASSERT_EQ(tones_->PlayTone(id), S_OK);
  Run(1000);
  // Level, position, length and status messages of the tone's instance went
  // to its own window and were dropped there.
  EXPECT_THAT(events_, ElementsAre("ToneBeginPlay", "ToneEndPlay"));
  EXPECT_EQ(main_->state(), qlxNoSoundFile);
}

TEST_F(TonePlayer, TheChosenPlaybackDeviceIsSelectedForTheTone) {
  ChoosePlaybackDevice(0);
  const LONG id = AddOk(Tone("beep.wav", 100));
  ASSERT_EQ(tones_->PlayTone(id), S_OK);
  Run(500);
  ASSERT_EQ(GetAudioDriverSimulation().played.size(), 1u);
  EXPECT_EQ(GetAudioDriverSimulation().played[0].device, 0);
  EXPECT_THAT(GetOrvAudioDevSimulation().mixerInits, ElementsAre(1u, 0u)) << "opened, then played";

  // A device that cannot be chosen any more when the tone plays: the tone
  // plays on the one its instance had.
  GetOrvAudioDevSimulation().nPlaybackDeviceId = 7;
  ASSERT_EQ(tones_->PlayTone(id), S_OK);
  Run(500);
  ASSERT_EQ(GetAudioDriverSimulation().played.size(), 2u);
  EXPECT_EQ(GetAudioDriverSimulation().played[1].device, 0);
  EXPECT_THAT(Log(), HasSubstr("failed to set audio device"));
  EXPECT_THAT(events_, ElementsAre("ToneBeginPlay", "ToneEndPlay", "ToneBeginPlay", "ToneEndPlay"));
}

TEST_F(TonePlayer, AToneCannotBeAddedOnADeviceThatCannotBeChosen) {
  ChoosePlaybackDevice(7);
  LONG id = 0;
  EXPECT_EQ(Add(Tone("beep.wav", 100), &id), qlxaudOutOfRange);
  EXPECT_EQ(main_->tone_count(), 0u);
  // With -1 the tone can be added, and it gets id 1: the refused one was not counted.
  GetOrvAudioDevSimulation().nPlaybackDeviceId = -1;
  EXPECT_EQ(AddOk(Tone("beep.wav", 100)), 1);
}

TEST_F(TonePlayer, ADriverThatRefusesToPlayFiresNothing) {
  const LONG id = AddOk(Tone("beep.wav", 100));
  MarkLastError();
  // Armed after the tone was added, and for MCI_PLAY alone, so opening the file is not hit.
  GetAudioDriverSimulation().failNextCommand = MCIERR_DEVICE_OPEN;
  GetAudioDriverSimulation().failCommand = MCI_PLAY;
  EXPECT_EQ(tones_->PlayTone(id), qlxaudWaveOutputDevicesInUse);
  Run(500);
  EXPECT_THAT(events_, IsEmpty());
  EXPECT_EQ(main_->last_error(), qlxaudIncorrectState);
  // Nothing of the refusal stays behind.
  ASSERT_EQ(tones_->PlayTone(id), S_OK);
  Run(500);
  EXPECT_THAT(events_, ElementsAre("ToneBeginPlay", "ToneEndPlay"));
}

// Sinks that call back into the player from inside ToneEndPlay.
TEST_F(TonePlayer, ASinkMayRemoveTheToneThatJustEnded) {
  const LONG id = AddOk(Tone("beep.wav", 100));
  // Starts as a failure, so a sink that was not called could not pass for a removal that worked.
  HRESULT inner = E_FAIL;
  tone_sink_->action = [&](EventSink&, DISPID event) {
    // When this call returns, the map and RemoveTone have both let go of the player, while the
    // player is still inside its own event.
    if (event == DISPID_EVENT_TONE_ENDPLAY) inner = tones_->RemoveTone(id);
  };
  ASSERT_EQ(tones_->PlayTone(id), S_OK);
  Run(500);
  EXPECT_EQ(inner, S_OK);
  EXPECT_EQ(main_->tone_count(), 0u);
  EXPECT_THAT(events_, ElementsAre("ToneBeginPlay", "ToneEndPlay"));
}

TEST_F(TonePlayer, ASinkMayPlayTheToneAgainFromItsEnd) {
  const LONG id = AddOk(Tone("beep.wav", 100));
  int repeats = 2;
  tone_sink_->action = [&](EventSink&, DISPID event) {
    // The count goes down at end events alone, as && asks for the event first. PlayTone succeeds
    // only if the player no longer counts as playing when it reports its end.
    if (event == DISPID_EVENT_TONE_ENDPLAY && repeats-- > 0) {
      EXPECT_EQ(tones_->PlayTone(id), S_OK);
    }
  };
  ASSERT_EQ(tones_->PlayTone(id), S_OK);
  Run(1000);
  EXPECT_THAT(events_, ElementsAre("ToneBeginPlay", "ToneEndPlay", "ToneBeginPlay", "ToneEndPlay",
                                   "ToneBeginPlay", "ToneEndPlay"));
  EXPECT_EQ(GetAudioDriverSimulation().heard.size(), 3 * Ramp(100).size());
}

TEST_F(TonePlayer, ASinkMayRemoveTonesWhileTheyAreBeingRemoved) {
  const LONG a = AddOk(Tone("a.wav", 1000));
  const LONG b = AddOk(Tone("b.wav", 1000));
  ASSERT_EQ(tones_->PlayTone(a), S_OK);
  std::vector<HRESULT> inner;
  tone_sink_->action = [&](EventSink&, DISPID event) {
    if (event != DISPID_EVENT_TONE_ENDPLAY) return;
    // The outer RemoveTone is still inside Close and has not erased its entry, so this call finds
    // the tone too and returns S_OK. The outer one then erases by id, which does nothing for an
    // entry already gone.
    inner.push_back(tones_->RemoveTone(a));
    inner.push_back(tones_->RemoveTone(b));
  };
  EXPECT_EQ(tones_->RemoveTone(a), S_OK);
  // Two results mean one end event: closing the tone a second time, from its own event, fires no
  // other.
  EXPECT_THAT(inner, ElementsAre(S_OK, S_OK));
  EXPECT_EQ(main_->tone_count(), 0u);

  // The removal of all tones hands the sink a map that is already empty.
  const LONG c = AddOk(Tone("c.wav", 1000));
  const LONG d = AddOk(Tone("d.wav", 1000));
  ASSERT_EQ(tones_->PlayTone(c), S_OK);
  ASSERT_EQ(tones_->PlayTone(d), S_OK);
  inner.clear();
  tone_sink_->action = [&](EventSink&, DISPID event) {
    if (event == DISPID_EVENT_TONE_ENDPLAY) inner.push_back(tones_->RemoveTone(d));
  };
  ASSERT_EQ(audio_->Deinitialize(), qlxaudOK);
  // Two playing tones end, so the sink is called twice; both calls find no entry, because
  // RemoveAllTones swaps the map out before it closes the first tone.
  EXPECT_THAT(inner, ElementsAre(E_INVALIDARG, E_INVALIDARG));
  EXPECT_EQ(main_->tone_count(), 0u);
}

// The tones need the audio driver; without the control driver they only
// say so in the log.
class TonePlayerDrivers : public ControlTest {
 protected:
  void SetUp() override {
    GetAudioDriverSimulation().Reset();
    GetControlDriverSimulation().Reset();
    GetOrvAudioDevSimulation().Reset();
    ControlTest::SetUp();
  }
  void TearDown() override {
    if (audio_) audio_->Deinitialize();
    platform::Scheduler::Current().DiscardPending();
    ControlTest::TearDown();
    // The library name is set for the class and not for one control, so it would stay
    // "Missing.dll" for later tests.
    CQlXAudAudioDevice::SetDriverLibrary("QlAudioDrv.dll");
    GetControlDriverSimulation().Reset();
  }
  platform::VirtualTimeScope time_;
};

TEST_F(TonePlayerDrivers, WithoutTheAudioDriverNothingIsAdded) {
  CQlXAudAudioDevice::SetDriverLibrary("Missing.dll");
  ASSERT_EQ(audio_->Initialize(), qlxaudOK) << "the control driver alone is enough for the control";
  ComPtr<ITonePlayer> tones;
  ASSERT_EQ(audio_->QueryInterface(IID_ITonePlayer, tones.PutVoid()), S_OK);
  const std::string path = (folder_ / "beep.wav").string();
  // A real, playable file: the refusal comes from the absent driver and not from the name.
  WriteWave(path, Ramp(100));
  LONG id = 0;
  EXPECT_EQ(tones->AddTone(BStr::FromUtf8(path).get(), &id), qlxaudNotInitialized);
  EXPECT_EQ(main_->last_error(), qlxaudNotInitialized);
  EXPECT_EQ(main_->tone_count(), 0u);
  EXPECT_THAT(Log(), HasSubstr("Error: Audio MCI driver is not initialized."));
}

TEST_F(TonePlayerDrivers, WithoutTheControlDriverTonesStillPlay) {
  // Keeps the control driver from opening during Initialize, which still succeeds with the audio
  // driver alone.
  GetControlDriverSimulation().openThrows = true;
  ASSERT_EQ(audio_->Initialize(), qlxaudOK);
  ComPtr<ITonePlayer> tones;
  ASSERT_EQ(audio_->QueryInterface(IID_ITonePlayer, tones.PutVoid()), S_OK);
  ConnectTo(main_->ToneEventsPoint());
  const std::string path = (folder_ / "beep.wav").string();
  WriteWave(path, Ramp(100));
  LONG id = 0;
  ASSERT_EQ(tones->AddTone(BStr::FromUtf8(path).get(), &id), S_OK);
  ASSERT_EQ(tones->PlayTone(id), S_OK);
  platform::Scheduler::Current().RunFor(500);
  EXPECT_THAT(events_, ElementsAre("ToneBeginPlay", "ToneEndPlay"));
  EXPECT_EQ(tones->RemoveTone(id), S_OK);
  EXPECT_THAT(Log(), HasSubstr("Error: Control MCI driver is not initialized."));
}

// Initialize is not called, so GlobalDev is not open and ToneDriversReady ends each of the three
// calls.
class TonePlayerNotInitialized : public ControlTest {};

TEST_F(TonePlayerNotInitialized, EveryMemberRefusesAndKeepsTheRefusalAsLastError) {
  ComPtr<ITonePlayer> tones;
  ASSERT_EQ(audio_->QueryInterface(IID_ITonePlayer, tones.PutVoid()), S_OK);
  const std::function<HRESULT()> calls[] = {
      [&] {
        LONG id = 0;
        return tones->AddTone(BStr::FromUtf8("beep.wav").get(), &id);
      },
      [&] { return tones->RemoveTone(1); },
      [&] { return tones->PlayTone(1); },
  };
  for (const auto& call : calls) {
    // Puts a different error in place before each call; without it the second and third could pass
    // on what the first one left.
    ASSERT_EQ(audio_->RecordSpokenInstruction(), qlxaudIncorrectState);
    EXPECT_EQ(call(), qlxaudNotInitialized);
    EXPECT_EQ(main_->last_error(), qlxaudNotInitialized);
  }
  EXPECT_EQ(main_->tone_count(), 0u);
  EXPECT_THAT(Log(), HasSubstr("Error: Audio MCI driver is not initialized."));
}

}  // namespace
