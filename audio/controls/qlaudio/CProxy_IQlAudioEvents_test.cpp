#include "audio/controls/qlaudio/CProxy_IQlAudioEvents.h"

#include <gmock/gmock.h>

#include "audio/controls/qlaudio/CQlXAudTestSupport.h"

namespace {

using qlaudio_test::ControlTest;
using qlaudio_test::EventSink;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

using AudioEvents = ControlTest;

struct FiringCase {
  const char* name;
  std::function<HRESULT(CQlXAudMain&)> fire;
  const char* received;
  const char* first_line;
  const char* call_line;
  const char* return_line;
};

TEST_F(AudioEvents, EveryEventReachesTheSinkWithItsArgumentsAndLines) {
  BSTR code = platform::BstrFromUtf8("4711-X");
  const FiringCase cases[] = {
      {"ControlDevice",
       [](CQlXAudMain& m) { return m.Fire_ControlDevice(qlxaudPlayPressed, qlxaudFootControl); },
       "ControlDevice(3,2)", "IQlAudio fired ControlDevice(", "Calling event handler for ControlDevice event",
       "Returning from event handler for ControlDevice event"},
      {"EOS", [](CQlXAudMain& m) { return m.Fire_EOS(); }, "EOS", "IQlAudio fired EOS event",
       "Calling event handler for EOS event", "Returning from event handler for EOS event"},
      {"RecordMode", [](CQlXAudMain& m) { return m.Fire_RecordMode(qlxInsert); }, "RecordMode(1)",
       "IQlAudio fired RecordMode(", "Calling event handler for RecordMode event",
       "Returning from event handler for RecordMode event"},
      {"SoundLength", [](CQlXAudMain& m) { return m.Fire_SoundLength(3000); }, "SoundLength(3000)",
       "IQlAudio fired SoundLength(3000) event", "Calling event handler for SoundLength event",
       "Returning from event handler for SoundLength event"},
      {"SoundPosition", [](CQlXAudMain& m) { return m.Fire_SoundPosition(120); }, "SoundPosition(120)",
       "IQlAudio fired SoundPosition(120) event", "Calling event handler for SoundPosition event",
       "Returning from event handler for SoundPosition event"},
      {"State", [](CQlXAudMain& m) { return m.Fire_State(qlxRecord); }, "State(5)", "IQlAudio fired State(",
       "Calling event handler for State event", "Returning from event handler for State event"},
      {"Volume", [](CQlXAudMain& m) { return m.Fire_Volume(42); }, "Volume(42)",
       "IQlAudio fired Volume(42) event", "Calling event handler for Volume event",
       "Returning from event handler for Volume event"},
      {"DownloadLength", [](CQlXAudMain& m) { return m.Fire_DownloadLength(99); }, "DownloadLength(99)",
       "IQlAudio fired DownloadLength(99) event", "Calling event handler for DownloadLength event",
       "Returning from event handler for DownloadLength event"},
      {"SpokenInstruction", [](CQlXAudMain& m) { return m.Fire_SpokenInstruction(); }, "SpokenInstruction",
       "IQlAudio fired SpokenInstruction event", "Calling event handler for SI event",
       "Returning from event handler for SpokenInstruction event"},
      {"Barcode", [code](CQlXAudMain& m) { return m.Fire_Barcode(code); }, "Barcode(4711-X)",
       "IQlAudio fired Barcode event", "Calling event handler for Barcode event",
       "Returning from event handler for Barcode event"},
      {"AudioDeviceStateChanged",
       [](CQlXAudMain& m) { return m.Fire_AudioDeviceStateChanged(qlxaudAudioDeviceStateRecord); },
       "AudioDeviceStateChanged(2)", "IQlAudio fired StatusChange event, new status <2>",
       "Calling event handler for StatusChange event", "Returning from event handler for StatusChange event"},
  };
  Connect();
  for (const FiringCase& c : cases) {
    SCOPED_TRACE(c.name);
    events_.clear();
    EXPECT_EQ(c.fire(*main_), 0);
    EXPECT_THAT(events_, ElementsAre(c.received));
    const std::string log = Log();
    const auto first = log.rfind(c.first_line), call = log.rfind(c.call_line),
               back = log.rfind(c.return_line);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(call, std::string::npos);
    ASSERT_NE(back, std::string::npos);
    EXPECT_LT(first, call);
    EXPECT_LT(call, back);
  }
  SysFreeString(code);
}

TEST_F(AudioEvents, SinksAreCalledInConnectionOrderAndAFailureStopsNone) {
  EventSink* first = Connect("a:");
  first->fail = true;
  first->answer = E_FAIL;
  EventSink* second = Connect("b:");
  second->answer = 0x80040A02;
  EXPECT_EQ(main_->Fire_State(qlxStop), static_cast<HRESULT>(0x80040A02)) << "the last sink's scode";
  EXPECT_THAT(events_, ElementsAre("a:State(1)", "b:State(1)"));
}

TEST_F(AudioEvents, NoSinkStillLogsAndAnswersZero) {
  EXPECT_EQ(main_->Fire_Volume(7), 0);
  EXPECT_THAT(Log(), HasSubstr("IQlAudio fired Volume(7) event"));
  EXPECT_EQ(Log().find("Calling event handler for Volume event"), std::string::npos);
}

TEST_F(AudioEvents, FiredErrorBecomesLastErrorEvenWithoutSinks) {
  main_->Fire_Error(qlxaudOutOfDiskspace);
  QlXAudioError last = qlxaudOK;
  ASSERT_EQ(audio_->get_LastError(&last), S_OK);
  EXPECT_EQ(last, qlxaudOutOfDiskspace);
  EXPECT_THAT(Log(), HasSubstr("IQlAudio fired Error(qlxaudOutOfDiskspace) event"));
}

TEST_F(AudioEvents, SinkUnadvisingItselfAndTheNextDuringAnEvent) {
  EventSink* first = Connect("a:");
  EventSink* second = Connect("b:");
  EventSink* third = Connect("c:");
  first->action = [&](EventSink& self, DISPID) {
    EXPECT_EQ(main_->AudioEventsPoint().Unadvise(self.cookie), S_OK);
    EXPECT_EQ(main_->AudioEventsPoint().Unadvise(second->cookie), S_OK);
  };
  main_->Fire_EOS();
  EXPECT_THAT(events_, ElementsAre("a:EOS", "c:EOS"));
  events_.clear();
  main_->Fire_EOS();
  EXPECT_THAT(events_, ElementsAre("c:EOS"));
  (void)third;
}

TEST_F(AudioEvents, SinkReleasingTheControlDuringAnEvent) {
  EventSink* sink = Connect();
  sink->action = [&](EventSink&, DISPID) { audio_ = nullptr; };
  main_->Fire_SoundLength(1);
  EXPECT_THAT(events_, ElementsAre("SoundLength(1)"));
  EXPECT_EQ(module_.ObjectCount(), 0) << "the control went once the firing let go of it";
}

TEST_F(AudioEvents, ToneEventsGoToTheirOwnPoint) {
  ConnectTo(main_->ToneEventsPoint(), "tone:");
  Connect("audio:");
  main_->Fire_ToneBeginPlay();
  main_->Fire_ToneEndPlay();
  EXPECT_THAT(events_, ElementsAre("tone:ToneBeginPlay", "tone:ToneEndPlay"));
  EXPECT_THAT(Log(), HasSubstr("ITonePlayback fired ToneEndPlay event"));
  EXPECT_THAT(Log(), HasSubstr("Returning from event handler for ToneEndPlay event"));
}

}  // namespace
