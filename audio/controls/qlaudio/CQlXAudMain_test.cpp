/*
 * Checks a control that is created but never initialised, both through its COM interfaces and
 * through the concrete class behind them. The fixture gives each test a new object and a current
 * folder of its own, so the log can be read back as part of the result. The tests cover start
 * values, the default handling table and the window options tied to it, the last error, object
 * identity, connection points and the lines written on release. Both `audio_` and `main_` point to
 * one object, but only `audio_` holds a reference, so `main_` must not be used once `audio_` is
 * cleared.
 */
#include "audio/controls/qlaudio/CQlXAudMain.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/com/com_ptr.h"

namespace {

namespace fs = std::filesystem;
using platform::ComPtr;
using ::testing::HasSubstr;
using ::testing::Not;

// A control made as its class factory makes it, in a folder of its own whose
// "QlXLog.ini" sends every line to out.log there.
class ControlObject : public ::testing::Test {
 protected:
  // The folder, the current path and the ini file are all in place before the object is made,
  // because the ini file and the log it names are given by relative paths.
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterised tests have names such as "BothHooksRefuseAndLeaveTheFlag/0"; the slash would
    // make a nested folder, and TearDown would then remove only the inner one.
    for (char& c : name)
      if (c == '/') c = '_';
    folder_ =
        fs::temp_directory_path() / ("qlaudio-main-" + std::to_string(std::random_device{}()) + "-" + name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    previous_ = fs::current_path();
    fs::current_path(folder_);
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the control is created.
    std::ofstream("QlXLog.ini") << "[QlXLog]\nLevel=3\nFile=out.log\n";
    // A fatal failure here makes gtest skip the test body but still run TearDown, so no test goes
    // on with a null `main_`.
    ASSERT_EQ(platform::CreateComObject<CQlXAudMain>(module_, nullptr, IID_IQlAudio, audio_.PutVoid()), S_OK);
    // A plain downcast that adds no reference, which keeps the release of `audio_` the final one
    // in the tests that count on it.
    main_ = static_cast<CQlXAudMain*>(audio_.get());
  }
  // Order matters: the control is released while its log folder still exists, and the process
  // leaves the folder before deleting it, since some systems refuse to remove a current directory.
  // The error code overload keeps a failed removal from throwing.
  void TearDown() override {
    audio_ = nullptr;
    fs::current_path(previous_);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // Reads the whole file anew on each call. A missing file gives an empty string, which any "does
  // not contain" check would pass, so such checks need a positive one beside them.
  std::string Log() const {
    std::ifstream in(folder_ / "out.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Declared before `audio_` and therefore destroyed after it, so the module outlives the object
  // it counts.
  platform::ComModule module_;
  ComPtr<IQlAudio> audio_;
  CQlXAudMain* main_ = nullptr;
  fs::path folder_, previous_;
};

// The only pairs whose flag starts at 0: three pressed events, and only on the Vox grip. The same
// events on the foot control start at 1. Plain ints let the table loops pass their counters
// without a cast.
bool IsClientsButton(int event, int kind) {
  return kind == qlxaudVoxGrip && (event == qlxaudCommandPressed || event == qlxaudPriorityPressed ||
                                   event == qlxaudInsertRecordPressed);
}

TEST_F(ControlObject, FreshObjectState) {
  // Starts at a value other than the expected one, so the check passes only if the getter really
  // writes.
  QlXAudioState state = qlxStop;
  EXPECT_EQ(audio_->get_State(&state), S_OK);
  EXPECT_EQ(state, qlxNoSoundFile);
  EXPECT_EQ(main_->previous_state(), qlxNoSoundFile);
  EXPECT_TRUE(main_->events_on());
  EXPECT_EQ(main_->audio_format(), qlxQuillonDefault);
  EXPECT_EQ(main_->led_state(), qlxaudDefault);
  EXPECT_EQ(main_->tone_count(), 0u);
  EXPECT_EQ(module_.ObjectCount(), 1);

  const CQlXAudSettings& s = main_->settings();
  EXPECT_EQ(s.dwInsert, 0u) << "the initial record mode is qlxOverwrite";
  EXPECT_EQ(s.dwAudioFeedback, 0u);
  EXPECT_EQ(s.oSetEx.dwCallback, 0u);
  EXPECT_EQ(s.oSetEx.dwDiskSpaceWarning, 20000u);
  EXPECT_EQ(s.oSetEx.dwWindingSpeed, 5u);
  EXPECT_EQ(s.oSetEx.dwAutoBackspace, 0u);
  EXPECT_EQ(s.oSetEx.dwVorLevel, 0u);
  EXPECT_EQ(s.oSetEx.dwEosTime, 0u);
  EXPECT_EQ(s.oSetEx.dwInputLevelInterval, 120u);
  EXPECT_EQ(s.oSetEx.dwOutputLevelInterval, 120u);
  EXPECT_EQ(s.oSetEx.dwPosLenInterval, 120u);
  EXPECT_EQ(s.oSetEx.dwReserved40, 1u);
  EXPECT_EQ(s.oSetEx.dwDownloadLenInterval, 0u);

  const CQlXAudHiddenWindow& window = main_->hidden_window();
  EXPECT_FALSE(window.eol_priority());
  EXPECT_FALSE(window.insert_record_mapping());
  EXPECT_EQ(window.window(), nullptr);
  for (BOOL enabled : window.buttons_enabled()) EXPECT_EQ(enabled, TRUE);

  QlXAudioError last = qlxaudFAIL;
  EXPECT_EQ(audio_->get_LastError(&last), S_OK);
  EXPECT_EQ(last, qlxaudOK);
}

TEST_F(ControlObject, FreshDefaultHandlingTable) {
  for (int kind = qlxaudVoxGrip; kind <= qlxaudFootControl; ++kind) {
    for (int event = 1; event <= kControlDeviceEventCount; ++event) {
      // 7 is neither TRUE nor FALSE, so a getter that succeeds without writing the flag is
      // noticed.
      BOOL flag = 7;
      ASSERT_TRUE(main_->GetDefaultControlDeviceHandling(static_cast<QlXAudioControlDeviceEvent>(event),
                                                         static_cast<QlXAudioControlDevice>(kind), &flag));
      EXPECT_EQ(flag, IsClientsButton(event, kind) ? 0 : 1) << "event " << event << " kind " << kind;
    }
  }
}

// Clears the first event of one kind and the last event of the other, then reads the whole table.
// If two pairs shared a slot with either of these, a second flag would read 0.
TEST_F(ControlObject, EachFlagHasItsOwnSlot) {
  ASSERT_TRUE(main_->SetDefaultControlDeviceHandling(qlxaudStopPressed, qlxaudFootControl, 0));
  ASSERT_TRUE(main_->SetDefaultControlDeviceHandling(qlxaudMotionControlPickedUp, qlxaudVoxGrip, 0));
  for (int kind = qlxaudVoxGrip; kind <= qlxaudFootControl; ++kind) {
    for (int event = 1; event <= kControlDeviceEventCount; ++event) {
      BOOL flag = 7;
      ASSERT_TRUE(main_->GetDefaultControlDeviceHandling(static_cast<QlXAudioControlDeviceEvent>(event),
                                                         static_cast<QlXAudioControlDevice>(kind), &flag));
      // 1 and 62 are the numbers of the two events cleared above.
      const bool cleared = IsClientsButton(event, kind) || (event == 1 && kind == qlxaudFootControl) ||
                           (event == 62 && kind == qlxaudVoxGrip);
      EXPECT_EQ(flag, cleared ? 0 : 1) << "event " << event << " kind " << kind;
    }
  }
}

struct RefusedHook {
  int event;
  int kind;
};

// Each refused pair runs on a new control, so the table can be compared with its fresh state.
class RefusedHooks : public ControlObject, public ::testing::WithParamInterface<RefusedHook> {};

TEST_P(RefusedHooks, BothHooksRefuseAndLeaveTheFlag) {
  const auto event = static_cast<QlXAudioControlDeviceEvent>(GetParam().event);
  const auto kind = static_cast<QlXAudioControlDevice>(GetParam().kind);
  BOOL flag = 7;
  EXPECT_FALSE(main_->GetDefaultControlDeviceHandling(event, kind, &flag));
  // A refused read must not touch the caller's variable.
  EXPECT_EQ(flag, 7);
  EXPECT_FALSE(main_->SetDefaultControlDeviceHandling(event, kind, 0));
  // Nothing inside the table changed.
  for (int k = qlxaudVoxGrip; k <= qlxaudFootControl; ++k) {
    for (int e = 1; e <= kControlDeviceEventCount; ++e) {
      ASSERT_TRUE(main_->GetDefaultControlDeviceHandling(static_cast<QlXAudioControlDeviceEvent>(e),
                                                         static_cast<QlXAudioControlDevice>(k), &flag));
      EXPECT_EQ(flag, IsClientsButton(e, k) ? 0 : 1);
    }
  }
}

// Events 0 and 63 lie just outside 1 to 62, and kinds 0 and 3 just outside the two valid ones. In
// a flat table of 62 flags per kind, event 63 of the Vox grip would land on event 1 of the foot
// control, so each index has to be checked by itself, not just their sum.
INSTANTIATE_TEST_SUITE_P(ControlObject, RefusedHooks,
                         ::testing::Values(RefusedHook{0, qlxaudVoxGrip}, RefusedHook{0, qlxaudFootControl},
                                           RefusedHook{63, qlxaudVoxGrip}, RefusedHook{63, qlxaudFootControl},
                                           RefusedHook{-1, qlxaudVoxGrip}, RefusedHook{1, 3},
                                           RefusedHook{62, 0}, RefusedHook{5, 3}));

TEST_F(ControlObject, GetterRefusesANullFlag) {
  EXPECT_FALSE(main_->GetDefaultControlDeviceHandling(qlxaudStopPressed, qlxaudVoxGrip, nullptr));
}

TEST_F(ControlObject, PriorityAndInsertRecordSwitchTheWindowWhateverTheKind) {
  // A refused kind still switches the option, and is refused afterwards.
  EXPECT_FALSE(main_->SetDefaultControlDeviceHandling(qlxaudPriorityPressed,
                                                      static_cast<QlXAudioControlDevice>(3), 1));
  EXPECT_TRUE(main_->hidden_window().eol_priority());
  EXPECT_FALSE(main_->hidden_window().insert_record_mapping());
  EXPECT_FALSE(main_->SetDefaultControlDeviceHandling(qlxaudInsertRecordPressed,
                                                      static_cast<QlXAudioControlDevice>(0), 1));
  EXPECT_TRUE(main_->hidden_window().insert_record_mapping());

  // The option follows the value passed, so 0 switches it off again, here with a kind that the
  // table accepts.
  EXPECT_TRUE(main_->SetDefaultControlDeviceHandling(qlxaudPriorityPressed, qlxaudFootControl, 0));
  EXPECT_FALSE(main_->hidden_window().eol_priority());
  EXPECT_TRUE(main_->SetDefaultControlDeviceHandling(qlxaudInsertRecordPressed, qlxaudFootControl, 0));
  EXPECT_FALSE(main_->hidden_window().insert_record_mapping());

  // Other events leave both options alone.
  EXPECT_TRUE(main_->SetDefaultControlDeviceHandling(qlxaudPriorityPressed, qlxaudVoxGrip, 1));
  EXPECT_TRUE(main_->SetDefaultControlDeviceHandling(qlxaudPriorityReleased, qlxaudVoxGrip, 0));
  EXPECT_TRUE(main_->SetDefaultControlDeviceHandling(qlxaudInsertRecordReleased, qlxaudVoxGrip, 0));
  EXPECT_TRUE(main_->hidden_window().eol_priority());
  EXPECT_FALSE(main_->hidden_window().insert_record_mapping());
}

TEST_F(ControlObject, ReleaseWithoutInitializeLogsBothDestroyingLinesAndNoWarning) {
  // Drops the last reference, which destroys the control; from here on only the module and the log
  // may be looked at.
  audio_ = nullptr;
  EXPECT_EQ(module_.ObjectCount(), 0);
  const std::string log = Log();
  // The line break is part of the search text; without it the first search would also match the
  // "finished" line.
  const auto first = log.find(") Destroying IQlAudio\n");
  const auto last = log.find(") Destroying IQlAudio finished\n");
  ASSERT_NE(first, std::string::npos) << log;
  ASSERT_NE(last, std::string::npos) << log;
  EXPECT_LT(first, last);
  EXPECT_THAT(log, HasSubstr(" 2 00000100:00000000 QlAudio "));
  EXPECT_THAT(log, Not(HasSubstr("Warning: IQlAudio still initialized")));
  EXPECT_THAT(log, Not(HasSubstr("Deinitialize")));
}

TEST_F(ControlObject, ResultOfAMethodIsKeptAsLastError) {
  EXPECT_EQ(audio_->RecordSpokenInstruction(), qlxaudIncorrectState) << "no file open";
  QlXAudioError last = qlxaudOK;
  EXPECT_EQ(audio_->get_LastError(&last), S_OK);
  EXPECT_EQ(last, qlxaudIncorrectState);
  // The failing call replaces the stored error with its own result, while the successful call
  // above reported the earlier error and left it readable.
  EXPECT_EQ(audio_->get_LastError(nullptr), qlxaudPOINTER);
  EXPECT_EQ(main_->last_error(), qlxaudPOINTER);
  EXPECT_THAT(Log(), HasSubstr("IQlAudio::RecordSpokenInstruction() (Exit) - returns qlxaudIncorrectState"));
}

TEST_F(ControlObject, ToneMembersKeepOnlyNotInitializedAsLastError) {
  ComPtr<ITonePlayer> tones;
  // The tone interface belongs to the same object, so its error is read back through `main_`.
  ASSERT_EQ(audio_->QueryInterface(IID_ITonePlayer, tones.PutVoid()), S_OK);
  LONG id = 0;
  EXPECT_EQ(tones->AddTone(nullptr, &id), qlxaudNotInitialized);
  EXPECT_EQ(main_->last_error(), qlxaudNotInitialized);
}

TEST_F(ControlObject, StateGetterRefusesANullPointer) {
  EXPECT_EQ(audio_->get_State(nullptr), qlxaudPOINTER);
  EXPECT_EQ(main_->last_error(), qlxaudPOINTER);
  EXPECT_THAT(Log(), HasSubstr("Error: IQlAudio::get_State() (Exit) - returns qlxaudPOINTER"));
}

// COM requires that asking any interface of an object for IUnknown gives the same pointer. The
// other interface pointers may differ in address, so only the IUnknown pointers are compared.
TEST_F(ControlObject, InterfacesAndIdentity) {
  ComPtr<IUnknown> unknown;
  ASSERT_EQ(audio_->QueryInterface(IID_IUnknown, unknown.PutVoid()), S_OK);
  for (const IID* iid : {&IID_IDispatch, &IID_IQlAudio, &IID_IAudioDevice, &IID_ITonePlayer,
                         &IID_IConnectionPointContainer, &IID_ISupportErrorInfo}) {
    ComPtr<IUnknown> other;
    ASSERT_EQ(audio_->QueryInterface(*iid, other.PutVoid()), S_OK);
    ComPtr<IUnknown> back;
    ASSERT_EQ(other->QueryInterface(IID_IUnknown, back.PutVoid()), S_OK);
    EXPECT_EQ(back.get(), unknown.get());
  }
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(audio_->QueryInterface(IID_IDispatch, dispatch.PutVoid()), S_OK);
  // Compared as raw addresses, to show that the IDispatch handed out is the very one of IQlAudio
  // and not that of another dispatch interface.
  EXPECT_EQ(static_cast<void*>(dispatch.get()), static_cast<void*>(audio_.get()))
      << "IQlAudio is the default";
  ComPtr<IUnknown> none;
  // The control only calls this interface on its clients, through a connection point, and does not
  // implement it.
  EXPECT_EQ(audio_->QueryInterface(IID_IPropertyNotifySink, none.PutVoid()), E_NOINTERFACE);

  ComPtr<ISupportErrorInfo> errors;
  ASSERT_EQ(audio_->QueryInterface(IID_ISupportErrorInfo, errors.PutVoid()), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IQlAudio), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IAudioDevice), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_ITonePlayer), S_OK);
  // S_FALSE is a success code, so a SUCCEEDED test could not tell this answer from S_OK.
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
}

TEST_F(ControlObject, ConnectionPointsWithTheAudioEventsFirst) {
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(audio_->QueryInterface(IID_IConnectionPointContainer, container.PutVoid()), S_OK);
  for (const IID* iid : {&DIID__DQlAudioEvents, &DIID__DQlToneEvents, &IID_IPropertyNotifySink}) {
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(*iid, point.Put()), S_OK);
    IID got{};
    EXPECT_EQ(point->GetConnectionInterface(&got), S_OK);
    EXPECT_EQ(got, *iid);
  }
  ComPtr<IConnectionPoint> none;
  EXPECT_EQ(container->FindConnectionPoint(IID_IQlAudio, none.Put()), CONNECT_E_NOCONNECTION);

  ComPtr<IEnumConnectionPoints> points;
  ASSERT_EQ(container->EnumConnectionPoints(points.Put()), S_OK);
  // Next hands over a reference in a raw pointer, so it is released by hand after its last use.
  IConnectionPoint* first = nullptr;
  ULONG fetched = 0;
  ASSERT_EQ(points->Next(1, &first, &fetched), S_OK);
  IID got{};
  first->GetConnectionInterface(&got);
  first->Release();
  EXPECT_EQ(got, DIID__DQlAudioEvents);
}

}  // namespace
