// The control-device properties on the simulated control driver.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "audio/controls/qlaudio/CQlXAudTestSupport.h"
#include "platform/com/registry_access.h"

namespace {

using qlaudio_test::ControlWithNewFile;
using DeviceProperties = ControlWithNewFile;

// The default handling is a flag kept per pair of event and device kind. Clearing it for the foot
// control on play must leave the grip's flag for the same event set. The steps share one control,
// so each read depends on the puts before it.
TEST_F(DeviceProperties, DefaultHandlingPerEventAndKind) {
  VARIANT_BOOL on = VARIANT_FALSE;
  ASSERT_EQ(audio_->get_DefaultControlDeviceHandling(qlxaudPlayPressed, qlxaudFootControl, &on), qlxaudOK);
  EXPECT_EQ(on, VARIANT_TRUE);
  ASSERT_EQ(audio_->put_DefaultControlDeviceHandling(qlxaudPlayPressed, qlxaudFootControl, VARIANT_FALSE),
            qlxaudOK);
  ASSERT_EQ(audio_->get_DefaultControlDeviceHandling(qlxaudPlayPressed, qlxaudFootControl, &on), qlxaudOK);
  EXPECT_EQ(on, VARIANT_FALSE);
  ASSERT_EQ(audio_->get_DefaultControlDeviceHandling(qlxaudPlayPressed, qlxaudVoxGrip, &on), qlxaudOK);
  EXPECT_EQ(on, VARIANT_TRUE) << "per kind";
  // A kind of 3 must be refused by getter and setter alike, so that an out-of-range number from a
  // caller comes back as an argument error.
  const auto bad_kind = static_cast<QlXAudioControlDevice>(3);
  EXPECT_EQ(audio_->get_DefaultControlDeviceHandling(qlxaudPlayPressed, bad_kind, &on), qlxaudINVALIDARG);
  EXPECT_EQ(audio_->put_DefaultControlDeviceHandling(qlxaudPlayPressed, bad_kind, VARIANT_TRUE),
            qlxaudINVALIDARG);

  // The four volume buttons go together, and the device learns of them.
  GetControlDriverSimulation().configurationCodes.clear();
  ASSERT_EQ(audio_->put_DefaultControlDeviceHandling(static_cast<QlXAudioControlDeviceEvent>(59),
                                                     qlxaudVoxGrip, VARIANT_FALSE),
            qlxaudOK);
  // The put named only event 59, yet 57, 58, 59 and 60 must all read false afterwards.
  for (int e = 57; e <= 60; ++e) {
    ASSERT_EQ(audio_->get_DefaultControlDeviceHandling(static_cast<QlXAudioControlDeviceEvent>(e),
                                                       qlxaudVoxGrip, &on),
              qlxaudOK);
    EXPECT_EQ(on, VARIANT_FALSE) << e;
  }
  // One put sends one configuration code, not one for each of the four events. The count holds
  // only because the list was cleared just before the put.
  EXPECT_EQ(GetControlDriverSimulation().configurationCodes.size(), 1u);
}

TEST_F(DeviceProperties, DeviceTextsAndNumbers) {
  ControlDriverSimulation& sim = GetControlDriverSimulation();
  struct Case {
    LONG param;
    std::string text;
  };
  for (const Case& c :
       {Case{qlxaudDeviceFirmwareVersion, sim.firmware}, Case{qlxaudDeviceSerialNumber, sim.serial}}) {
    // Each round starts from an empty VARIANT and ends with VariantClear, because the BSTR handed
    // out belongs to the caller.
    VARIANT value;
    VariantInit(&value);
    ASSERT_EQ(audio_->get_DeviceParam(c.param, &value), qlxaudOK) << c.param;
    ASSERT_EQ(value.vt, VT_BSTR);
    EXPECT_EQ(platform::Utf8FromBstr(value.bstrVal), c.text);
    VariantClear(&value);
  }
  VARIANT value;
  VariantInit(&value);
  ASSERT_EQ(audio_->get_DeviceParam(qlxaudDeviceSliderState, &value), qlxaudOK);
  EXPECT_EQ(value.vt, VT_INT);
  // Resetting to VT_EMPTY gives the next check its meaning: a refused read must leave the type
  // untouched. Nothing leaks, since a VT_INT owns no memory.
  VariantInit(&value);
  EXPECT_EQ(audio_->get_DeviceParam(7, &value), qlxaudNotSupported);
  EXPECT_EQ(value.vt, VT_EMPTY) << "left as it was";
  EXPECT_EQ(audio_->put_DeviceParam(qlxaudDeviceName, value), qlxaudNotSupported);
}

TEST_F(DeviceProperties, DeviceSettings) {
  VARIANT_BOOL on = VARIANT_TRUE;
  ASSERT_EQ(audio_->put_DeviceSettings(qlxaudBarcodeString, VARIANT_TRUE), qlxaudOK);
  ASSERT_EQ(audio_->get_DeviceSettings(qlxaudBarcodeString, &on), qlxaudOK);
  EXPECT_EQ(on, VARIANT_TRUE);
  // The mask 0x20 is 1 << 5, and the other configuration bits are left out of the comparison.
  // Reading the simulated device as well as the getter shows that the setting went beyond the
  // control's own memory.
  EXPECT_NE(GetControlDriverSimulation().configuration & 0x20u, 0u) << "bit 5 on the device";
  ASSERT_EQ(audio_->put_DeviceSettings(qlxaudRecordStandbyMode, VARIANT_FALSE), qlxaudOK);
  ASSERT_EQ(audio_->get_DeviceSettings(qlxaudRecordStandbyMode, &on), qlxaudOK);
  EXPECT_EQ(on, VARIANT_FALSE);
  // The setting and the control's own standby flag must agree, so both are read after the put.
  EXPECT_FALSE(main_->IsRecordStandbyEnabled());
  EXPECT_EQ(audio_->put_DeviceSettings(qlxaudAutomaticGainControl, VARIANT_TRUE),
            qlxaudAAANotSupportedByClient);
}

// A setting the control does not know is refused, with a defined value.
TEST_F(DeviceProperties, AnUnknownDeviceSettingIsRefusedAndReadsFalse) {
  // The values 98 and 100 are the neighbours of 99, which is accepted further down. So the refusal
  // has to be exact and cannot be a simple upper limit.
  for (const int setting : {0, 6, 98, 100, -1}) {
    // Starting from VARIANT_TRUE proves that the getter writes VARIANT_FALSE itself even when it
    // refuses.
    VARIANT_BOOL on = VARIANT_TRUE;
    EXPECT_EQ(audio_->get_DeviceSettings(static_cast<QlXDeviceSettings>(setting), &on), qlxaudNotSupported)
        << setting;
    EXPECT_EQ(on, VARIANT_FALSE) << setting;
    EXPECT_EQ(main_->last_error(), qlxaudNotSupported) << setting;
  }
  VARIANT_BOOL on = VARIANT_TRUE;
  EXPECT_EQ(audio_->get_DeviceSettings(qlxaudPointingDevice, &on), qlxaudOK);
  EXPECT_EQ(on, VARIANT_FALSE);
  EXPECT_EQ(audio_->get_DeviceSettings(static_cast<QlXDeviceSettings>(99), &on), qlxaudOK)
      << "whether the driver adjusts automatically";
}

TEST_F(DeviceProperties, ResourcesThatAreThere) {
  ControlDriverSimulation& sim = GetControlDriverSimulation();
  // This one entry answers two lookups below: the line A grip is found through its group 0x20000,
  // and the cast number through the identity 0x021507B4. The USB variant and 0x12345678 match
  // neither and must read as absent.
  sim.connected.push_back({0x021507B4, {0x20000}});
  struct Case {
    QlXAudioResource resource;
    VARIANT_BOOL there;
  };
  const Case cases[] = {
      {qlxaudBRXMCIAudioDriver, VARIANT_TRUE},
      {qlxaudBRXMCIControlDriver, VARIANT_TRUE},
      {qlxaudAudioInputDevice, VARIANT_TRUE},
      {qlxaudVoxGripLineA, VARIANT_TRUE},  // group 0x20000
      {qlxaudVoxGripLineAUSB, VARIANT_FALSE},
      {static_cast<QlXAudioResource>(0x021507B4), VARIANT_TRUE},  // by identity
      {static_cast<QlXAudioResource>(0x12345678), VARIANT_FALSE},
  };
  for (const Case& c : cases) {
    VARIANT_BOOL there = VARIANT_FALSE;
    // An absent resource is no error: the call still answers qlxaudOK, and only the out value
    // tells that the resource is missing.
    ASSERT_EQ(audio_->get_IsResourceAvailable(c.resource, &there), qlxaudOK) << c.resource;
    EXPECT_EQ(there, c.there) << c.resource;
  }
  // The audio driver was reported as there a moment ago. Once the control is deinitialized, the
  // same question must fail rather than answer from what was known before.
  audio_->Deinitialize();
  VARIANT_BOOL there = VARIANT_FALSE;
  EXPECT_EQ(audio_->get_IsResourceAvailable(qlxaudBRXMCIAudioDriver, &there), qlxaudNotInitialized);
}

TEST_F(DeviceProperties, FootControlPortAndHandsFree) {
  ASSERT_EQ(audio_->put_GlobalFootControlSerialPort(3), qlxaudOK);
  LONG port = 0;
  ASSERT_EQ(audio_->get_GlobalFootControlSerialPort(&port), qlxaudOK);
  EXPECT_EQ(port, 3);
  EXPECT_EQ(audio_->put_GlobalFootControlSerialPort(-1), qlxaudINVALIDARG);
  // The opposite of the expected default, so that reading VARIANT_FALSE shows the getter really
  // wrote it.
  VARIANT_BOOL on = VARIANT_TRUE;
  ASSERT_EQ(audio_->get_HandsFreeMode(&on), qlxaudOK);
  EXPECT_EQ(on, VARIANT_FALSE);
  ASSERT_EQ(audio_->put_HandsFreeMode(VARIANT_TRUE), qlxaudOK);
  ASSERT_EQ(audio_->get_HandsFreeMode(&on), qlxaudOK);
  EXPECT_EQ(on, VARIANT_TRUE);
  // Switching the mode closes the control device and opens it again, because the driver reads the
  // pedal assignment only on opening. The device must therefore be open again once the put
  // returns.
  EXPECT_TRUE(main_->control_device().is_open()) << "reopened with the new pedals";
}

// The control and the driver read the pedal assignment alike: what the
// HandsFreeMode getter tells is what the third pedal does.
struct PedalValue {
  const char* name;
  // Given apart from the bytes, so that a case can pair a type with a size that does not fit it.
  DWORD type;
  // The raw bytes of the value; {6, 0, 0, 0} is the DWORD 6 in little-endian order.
  std::vector<BYTE> third;
  bool hands_free;
};

// Adds a parameter to the existing fixture through WithParamInterface. TestWithParam would bring
// in a second ::testing::Test base.
class HandsFreeFromTheRegistry : public ControlWithNewFile,
                                 public ::testing::WithParamInterface<PedalValue> {};

TEST_P(HandsFreeFromTheRegistry, ReadsAsTheDriverReadsThePedals) {
  const PedalValue& c = GetParam();
  platform::RegKey key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Quillon\\Audio\\4715\\default\\ButtonAssignment", 0, nullptr,
                            0, KEY_WRITE, nullptr, key.Put(), nullptr),
            ERROR_SUCCESS);
  // The first two pedals are the same in every case, so only the third value can change the
  // outcome.
  const DWORD first = 12, second = 4;
  RegSetValueExA(key.get(), "1", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&first), sizeof first);
  RegSetValueExA(key.get(), "2", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&second), sizeof second);
  // The byte count is passed as the case gives it, so a REG_DWORD of two bytes really reaches the
  // registry.
  RegSetValueExA(key.get(), "3", 0, c.type, c.third.data(), static_cast<DWORD>(c.third.size()));
  // The driver reads the assignment when it is opened.
  ASSERT_EQ(audio_->Deinitialize(), qlxaudOK);
  ASSERT_EQ(audio_->Initialize(), qlxaudOK);
  VARIANT_BOOL on = VARIANT_FALSE;
  ASSERT_EQ(audio_->get_HandsFreeMode(&on), qlxaudOK);
  EXPECT_EQ(on != VARIANT_FALSE, c.hands_free);
  // Index 2 is the third pedal. Getter and driver are held to the same expectation: for {6, 0} the
  // getter must answer false and the driver must not assign code 6 either.
  EXPECT_EQ(GetControlDriverSimulation().pedalCodes[2] == 6, c.hands_free) << "the driver reads it alike";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PedalValue.
void PrintTo(const PedalValue& c, std::ostream* out) {
  *out << c.name;
}

// The result becomes part of the test's name, so the case names must be unique and free of spaces
// and punctuation.
std::string PedalValueName(const ::testing::TestParamInfo<PedalValue>& info) {
  return info.param.name;
}

// Only the first case has both the right type and the right size. The second has the right bytes
// under the wrong type, the third the right type with two bytes missing.
INSTANTIATE_TEST_SUITE_P(Values, HandsFreeFromTheRegistry,
                         ::testing::Values(PedalValue{"Dword", REG_DWORD, {6, 0, 0, 0}, true},
                                           PedalValue{"BinaryOfFourBytes", REG_BINARY, {6, 0, 0, 0}, false},
                                           PedalValue{"DwordOfTwoBytes", REG_DWORD, {6, 0}, false}),
                         PedalValueName);

// A hands-free switch that the driver does not take answers the driver's
// failure, keeps the mode the driver has, and leaves open and activated what
// was; only a refused activation leaves the new mode on a device that is
// open but not activated.
struct HandsFreeFailure {
  const char* name;
  UINT command;  // the command that fails once
  bool throws;   // or every opening throws
  bool open;     // afterwards
  bool activated;
  bool hands_free;
};

class HandsFreeSwitchFails : public ControlWithNewFile,
                             public ::testing::WithParamInterface<HandsFreeFailure> {};

TEST_P(HandsFreeSwitchFails, AnswersTheFailureAndKeepsWhatWasOpen) {
  const HandsFreeFailure& c = GetParam();
  ControlDriverSimulation& sim = GetControlDriverSimulation();
  // Activated beforehand, so that the activation state checked at the end tells what the failed
  // switch did to it.
  ASSERT_EQ(audio_->ActivateControlDevice(), qlxaudOK);
  ASSERT_TRUE(sim.activated);
  // Zero arms no command failure, which leaves the throwing opening as the only fault in that
  // case.
  sim.failNextCommand = c.throws ? 0 : MCIERR_HARDWARE;
  sim.failCommand = c.command;
  sim.openThrows = c.throws;
  const HRESULT expected = CQlXAudHelper::MapMciError(c.throws ? QLERR_CONTROL_OPEN_FAILED : MCIERR_HARDWARE);
  EXPECT_EQ(audio_->put_HandsFreeMode(VARIANT_TRUE), expected);
  EXPECT_EQ(main_->last_error(), expected);
  // This fault stays in force until it is lifted, unlike the single command failure, so it is
  // cleared before the state is read back.
  sim.openThrows = false;
  VARIANT_BOOL on = VARIANT_FALSE;
  ASSERT_EQ(audio_->get_HandsFreeMode(&on), qlxaudOK);
  EXPECT_EQ(on != VARIANT_FALSE, c.hands_free) << "the registry holds the mode the driver has";
  EXPECT_EQ(main_->control_device().is_open(), c.open);
  EXPECT_EQ(sim.open, c.open);
  EXPECT_EQ(sim.activated, c.activated);
  // After ReopenThrows the device is closed and no pedal code is in effect, so the code is
  // compared only on an open device: 6 in hands-free mode, 14 otherwise.
  if (c.open) {
    EXPECT_EQ(sim.pedalCodes[2], c.hands_free ? 6 : 14) << "what the third pedal does";
  }
}

void PrintTo(const HandsFreeFailure& c, std::ostream* out) {
  *out << c.name;
}

std::string HandsFreeFailureName(const ::testing::TestParamInfo<HandsFreeFailure>& info) {
  return info.param.name;
}

// The cases follow the order of the switch. A refused close leaves the old device in place. One
// refused opening still lets a further opening bring back the old mode, whereas openings that all
// throw leave the device closed. A refused activation comes after the new mode has been opened, so
// that mode stays.
INSTANTIATE_TEST_SUITE_P(
    Driver, HandsFreeSwitchFails,
    ::testing::Values(HandsFreeFailure{"CloseRefused", MCI_CLOSE, false, true, true, false},
                      HandsFreeFailure{"ReopenRefusedOnce", MCI_OPEN, false, true, true, false},
                      HandsFreeFailure{"ReopenThrows", 0, true, false, false, false},
                      HandsFreeFailure{"ActivationRefused", MCI_CONTROL_ACTIVATE, false, true, false, true}),
    HandsFreeFailureName);

}  // namespace
