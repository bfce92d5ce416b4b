// The public types of the QLAUDIOLib type library: every enumeration with its
// values and the custom wave-format record.
//
// Each enumeration's members are listed once, as an X-macro table of
// (name, value); the enum itself and the name lookups used in log lines are
// both generated from that table, so they cannot drift apart.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/system/win_types.h"

// Up to 60 the events come in pairs, pressed odd and released even, so a release is its press plus
// 1: qlxaudFunction2Pressed is 45 and qlxaudFunction2Released 46. The pair 61 and 62 reports
// motion instead. The values run from 1 to 62 without a gap, so they can index an array.
#define QLX_CONTROL_DEVICE_EVENTS(X)  \
  X(qlxaudStopPressed, 1)             \
  X(qlxaudStopReleased, 2)            \
  X(qlxaudPlayPressed, 3)             \
  X(qlxaudPlayReleased, 4)            \
  X(qlxaudRecordPressed, 5)           \
  X(qlxaudRecordReleased, 6)          \
  X(qlxaudInsertPressed, 7)           \
  X(qlxaudInsertReleased, 8)          \
  X(qlxaudEOLPressed, 9)              \
  X(qlxaudEOLReleased, 10)            \
  X(qlxaudFastRewindPressed, 11)      \
  X(qlxaudFastRewindReleased, 12)     \
  X(qlxaudFastForwardPressed, 13)     \
  X(qlxaudFastForwardReleased, 14)    \
  X(qlxaudPriorityPressed, 15)        \
  X(qlxaudPriorityReleased, 16)       \
  X(qlxaudCommandPressed, 17)         \
  X(qlxaudCommandReleased, 18)        \
  X(qlxaudPlayStopTogglePressed, 19)  \
  X(qlxaudPlayStopToggleReleased, 20) \
  X(qlxaudTriggerPressed, 21)         \
  X(qlxaudTriggerReleased, 22)        \
  X(qlxaudDirectStopPressed, 23)      \
  X(qlxaudDirectStopReleased, 24)     \
  X(qlxaudDirectPlayPressed, 25)      \
  X(qlxaudDirectPlayReleased, 26)     \
  X(qlxaudDirectRecordPressed, 27)    \
  X(qlxaudDirectRecordReleased, 28)   \
  X(qlxaudDLSPressed, 29)             \
  X(qlxaudDLSReleased, 30)            \
  X(qlxaudDELPressed, 31)             \
  X(qlxaudDELReleased, 32)            \
  X(qlxaudJogDialUpPressed, 33)       \
  X(qlxaudJogdialUpReleased, 34)      \
  X(qlxaudJogDialDownPressed, 35)     \
  X(qlxaudJogDialDownReleased, 36)    \
  X(qlxaudJogDialPressed, 37)         \
  X(qlxaudJogDialReleased, 38)        \
  X(qlxaudInsertRecordPressed, 39)    \
  X(qlxaudInsertRecordReleased, 40)   \
  X(qlxaudInstructionPressed, 41)     \
  X(qlxaudInstructionReleased, 42)    \
  X(qlxaudFunction1Pressed, 43)       \
  X(qlxaudFunction1Released, 44)      \
  X(qlxaudFunction2Pressed, 45)       \
  X(qlxaudFunction2Released, 46)      \
  X(qlxaudFunction3Pressed, 47)       \
  X(qlxaudFunction3Released, 48)      \
  X(qlxaudFunction4Pressed, 49)       \
  X(qlxaudFunction4Released, 50)      \
  X(qlxaudSmart1Pressed, 51)          \
  X(qlxaudSmart1Released, 52)         \
  X(qlxaudSmart2Pressed, 53)          \
  X(qlxaudSmart2Released, 54)         \
  X(qlxaudFunPressed, 55)             \
  X(qlxaudFunReleased, 56)            \
  X(qlxaudVolUpPressed, 57)           \
  X(qlxaudVolUpReleased, 58)          \
  X(qlxaudVolDownPressed, 59)         \
  X(qlxaudVolDownReleased, 60)        \
  X(qlxaudMotionControlLaidDown, 61)  \
  X(qlxaudMotionControlPickedUp, 62)

// Two ranges share this list: small numbers from 0 to 21, without 4 and 5, and large hexadecimal
// ones in no sorted order. They are too scattered to index an array, so a lookup has to search. 0
// is a real member, qlxaudBRXMCIAudioDriver, and cannot stand for "no resource". Short hexadecimal
// values merely omit leading zeros: 0x91a0911 is 0x091a0911.
#define QLX_AUDIO_RESOURCES(X)                     \
  X(qlxaudBRXMCIAudioDriver, 0)                    \
  X(qlxaudBRXMCIControlDriver, 1)                  \
  X(qlxaudAudioInputDevice, 2)                     \
  X(qlxaudAudioOutputDevice, 3)                    \
  X(qlxaudVoxGripLineA, 6)                         \
  X(qlxaudVoxGripLineAUSB, 7)                      \
  X(qlxaudFootControlUSBAdapter, 8)                \
  X(qlxaudVoxGripLineBUSBInternational, 9)         \
  X(qlxaudVoxGripLineBUSBAmerican, 10)             \
  X(qlxaudVoxGripLineBInternational, 11)           \
  X(qlxaudVoxGripLineBAmerican, 12)                \
  X(qlxaudFootControlUSBTypeA, 13)                 \
  X(qlxaudFootControlUSBTypeB, 14)                 \
  X(qlxaudVoxGripLineAUSBBarcode, 15)              \
  X(qlxaudVoxGripLineBUSBBarcodeInternational, 16) \
  X(qlxaudVoxGripLineBUSBBarcodeAmerican, 17)      \
  X(qlxaudFootControlUSB, 18)                      \
  X(qlxaudTKR2, 19)                                \
  X(qlxaudVoxGripLineC, 20)                        \
  X(qlxaudControlDevice, 21)                       \
  X(qlxaudTKR_R01, 0x24040911)                     \
  X(qlxaudTKR_R02, 0x24220911)                     \
  X(qlxaudTKR_R03A, 0x24860911)                    \
  X(qlxaudTKR_R03B, 0x24870911)                    \
  X(qlxaudTKR_R04A, 0x24b80911)                    \
  X(qlxaudTKR_R04B, 0x24b90911)                    \
  X(qlxaudTKR_S01, 0x26160911)                     \
  X(qlxaudTKR_R05A, 0x24ea0911)                    \
  X(qlxaudTKR_R05B, 0x24eb0911)                    \
  X(qlxaudTKR_R06A, 0x24900911)                    \
  X(qlxaudTKR_R06B, 0x24910911)                    \
  X(qlxaudTKR_R07A, 0x267a0911)                    \
  X(qlxaudTKR_R07B, 0x267b0911)                    \
  X(qlxaudTKR_R08A, 0x15ea0911)                    \
  X(qlxaudTKR_R08B, 0x15eb0911)                    \
  X(qlxaudVoxGripC_01, 0x148c0911)                 \
  X(qlxaudVoxGripC_02, 0x148e0911)                 \
  X(qlxaudVoxGripC_03, 0x14960911)                 \
  X(qlxaudVoxGripC_04, 0x14980911)                 \
  X(qlxaudVoxGripC_05, 0x149a0911)                 \
  X(qlxaudVoxGripC_06, 0x149c0911)                 \
  X(qlxaudVoxGripC_07, 0x14a00911)                 \
  X(qlxaudVoxGripC_08, 0x14a20911)                 \
  X(qlxaudVoxGripC_09, 0x14a40911)                 \
  X(qlxaudTKR3_R01, 0x251c0911)                    \
  X(qlxaudTKR3_R02, 0x25300911)                    \
  X(qlxaudTKR3_R03, 0x25800911)                    \
  X(qlxaudTKR3_R04, 0x25940911)                    \
  X(qlxaudTKR3_R05, 0x249a0911)                    \
  X(qlxaudFootSwitch_01, 0x91a0911)                \
  X(qlxaudTalonex2, 0x10010554)                    \
  X(qlxaudTalonex2Barcode, 0x10020554)             \
  X(qlxaudTalonex3, 0x20160554)                    \
  X(qlxaudTalonexMobile, 0x20150554)               \
  X(qlxaudVoxGripD_01, 0xbb80911)                  \
  X(qlxaudVoxGripD_02, 0xbc20911)                  \
  X(qlxaudVoxGripD_03, 0xbcc0911)                  \
  X(qlxaudVoxGripE_01, 0xce40911)                  \
  X(qlxaudVoxGripE_02, 0xcee0911)                  \
  X(qlxaudVoxGripE_03, 0xc800911)                  \
  X(qlxaudVoxGripE_04, 0xc8a0911)                  \
  X(qlxaudVoxGripE_05, 0xc940911)                  \
  X(qlxaudVoxGripF_01, 0xdac0911)                  \
  X(qlxaudVoxGripF_02, 0xdb60911)                  \
  X(qlxaudVoxGripF_03, 0xdc00911)                  \
  X(qlxaudVoxGripF_04, 0xe100911)                  \
  X(qlxaudVoxGripF_05, 0xe1a0911)                  \
  X(qlxaudVendorA_Rec01, 0x21507b4)                \
  X(qlxaudVendorA_Rec02, 0x21607b4)                \
  X(qlxaudVendorA_FootSwitch01, 0x21807b4)         \
  X(qlxaudVendorA_Rec03, 0x25307b4)                \
  X(qlxaudVendorA_Rec04, 0x25407b4)                \
  X(qlxaudVendorA_Rec05, 0x25507b4)                \
  X(qlxaudVendorA_Rec06, 0x25607b4)                \
  X(qlxaudTKR4_R01, 0x1f400911)                    \
  X(qlxaudTKR4_R02, 0x20080911)                    \
  X(qlxaudTKR4_R03, 0x21340911)                    \
  X(qlxaudVendorB_Mic01, 0x115D8)                  \
  X(qlxaudVendorB_Rec01, 0x1015D8)                 \
  X(qlxaudVendorB_Rec02, 0x2015D8)                 \
  X(qlxaudVendorB_FootControlUSB, 0x2415D8)        \
  X(qlxaudVendorB_Mic02, 0x2515D8)                 \
  X(qlxaudVendorB_Mic02US, 0x2615D8)               \
  X(qlxaudVendorB_Rec03, 0x2715D8)                 \
  X(qlxaudVendorB_Mic03, 0x2A15D8)

// The first six equal the system's S_OK, S_FALSE, E_POINTER, E_NOTIMPL, E_INVALIDARG and E_FAIL.
// The others start with 0x8004, the failure bit with FACILITY_ITF, whose codes have a meaning only
// for the interface that returns them. qlxaudFALSE is a success code, so a comparison with
// qlxaudOK is stricter than SUCCEEDED. qlxaudDiskspaceWarning has the failure bit, so FAILED holds
// for it. The codes have gaps: 0x80040A0B, for one, has no name, and FormatEnumName writes it as
// "#ERROR(-2147218933)#".
#define QLX_AUDIO_ERRORS(X)                           \
  X(qlxaudOK, 0)                                      \
  X(qlxaudFALSE, 1)                                   \
  X(qlxaudPOINTER, 0x80004003)                        \
  X(qlxaudNOTIMPL, 0x80004001)                        \
  X(qlxaudINVALIDARG, 0x80070057)                     \
  X(qlxaudFAIL, 0x80004005)                           \
  X(qlxaudNotInitialized, 0x80040A01)                 \
  X(qlxaudIncorrectState, 0x80040A02)                 \
  X(qlxaudCouldNotStartPlayback, 0x80040A03)          \
  X(qlxaudCouldNotCreateNewSoundFile, 0x80040A04)     \
  X(qlxaudCouldNotOpenSoundFile, 0x80040A05)          \
  X(qlxaudCouldNotSaveSoundFile, 0x80040A06)          \
  X(qlxaudNoSoundCard, 0x80040A07)                    \
  X(qlxaudOutOfDiskspace, 0x80040A08)                 \
  X(qlxaudRealtimeViolation, 0x80040A09)              \
  X(qlxaudDiskspaceWarning, 0x80040A0A)               \
  X(qlxaudFailureStop, 0x80040A0C)                    \
  X(qlxaudIncorrectUsage, 0x80040A0E)                 \
  X(qlxaudNoMoreData, 0x80040A0F)                     \
  X(qlxaudSpokenInstructionsNotSupported, 0x80040A10) \
  X(qlxaudNoAudioCodec, 0x80040A12)                   \
  X(qlxaudWindowsMediaNotInstalled, 0x80040A13)       \
  X(qlxaudInvalidPassword, 0x80040A14)                \
  X(qlxaudNotSupported, 0x80040A15)                   \
  X(qlxaudDeviceNotAvailable, 0x80040A16)             \
  X(qlxaudAAANotSupportedByClient, 0x80040A17)        \
  X(qlxaudOutOfMemory, 0x80040DE8)                    \
  X(qlxaudFileNotFound, 0x80040DE9)                   \
  X(qlxaudOutOfRange, 0x80040DEA)                     \
  X(qlxaudInvalidFile, 0x80040DEB)                    \
  X(qlxaudWaveOutputDevicesInUse, 0x80040DEC)         \
  X(qlxaudWaveInputDevicesInUse, 0x80040DED)          \
  X(qlxaudWaveInputDevicesUnsuitable, 0x80040DEE)     \
  X(qlxaudWaveOutputDevicesUnsuitable, 0x80040DEF)    \
  X(qlxaudNothingToUndo, 0x80040DF0)                  \
  X(qlxaudFileExists, 0x80040DF1)                     \
  X(qlxaudPathNotFound, 0x80040DF2)                   \
  X(qlxaudFileReadOnly, 0x80040DF3)                   \
  X(qlxaudFileInUse, 0x80040DF4)                      \
  X(qlxaudUnsupportedFileFormat, 0x80040DF5)          \
  X(qlxaudUnsupportedWaveFormat, 0x80040DF6)          \
  X(qlxaudDriveWriteProtected, 0x80040DF7)            \
  X(qlxaudMCIUnspecific, 0x80040DF8)                  \
  X(qlxaudDriverNotInstalled, 0x80040DF9)             \
  X(qlxaudInternal, 0x800411CE)                       \
  X(qlxaudUnexpected, 0x800411CF)

// The general choices take 0 to 3 and the named formats 100 to 116; nothing lies between. These
// names begin with qlx and not qlxaud, which matters for the prefix given to FindEnumValue:
// "qlxaud" does not shorten qlxSpeex, so "speex" would not be found.
#define QLX_AUDIO_FORMATS(X)       \
  X(qlxUnspecified, 0)             \
  X(qlxQuillonDefault, 1)          \
  X(qlxSystemDefault, 2)           \
  X(qlxCustomAudioFormat, 3)       \
  X(qlxCELPFB, 100)                \
  X(qlxCELP, 101)                  \
  X(qlxLPCBB, 102)                 \
  X(qlxPCM16Bit16kHzMono, 103)     \
  X(qlxPCM16Bit11025HzMono, 104)   \
  X(qlxPCM16Bit8kHzMono, 105)      \
  X(qlxPCM16Bit22050HzMono, 106)   \
  X(qlxCELP8kHzMono, 107)          \
  X(qlxSTANDARDPLAY, 108)          \
  X(qlxLONGPLAYmobile, 109)        \
  X(qlxGSM610_11025HzMono, 110)    \
  X(qlxGSM610_8kHzMono, 111)       \
  X(qlxIMAADPCM4Bit8kHzMono, 112)  \
  X(qlxCCITTALaw8Bit8kHzMono, 113) \
  X(qlxCCITTuLaw8Bit8kHzMono, 114) \
  X(qlxQUALITYPLAY, 115)           \
  X(qlxSpeex, 116)

// Starts at 1, so a zeroed variable holds no state of this list. qlxNoSoundFile, qlxVORStop and
// qlxRecordPause are values of their own, which a test for qlxStop does not cover.
#define QLX_AUDIO_STATES(X) \
  X(qlxStop, 1)             \
  X(qlxPlayback, 2)         \
  X(qlxFastForward, 3)      \
  X(qlxFastRewind, 4)       \
  X(qlxRecord, 5)           \
  X(qlxNoSoundFile, 6)      \
  X(qlxVORStop, 7)          \
  X(qlxRecordPause, 8)      \
  X(qlxRecordSpokenInstruction, 9)

// 0 is no mode, so a variable of this type needs an explicit starting value.
#define QLX_RECORD_MODES(X) \
  X(qlxInsert, 1)           \
  X(qlxOverwrite, 2)

// Numbered differently from QLX_AUDIO_STATES: stop, play and record are 0, 1 and 2 here but 1, 2
// and 5 there. A cast between the two would turn qlxStop (1) into qlxaudAudioDeviceStatePlay.
#define QLX_AUDIO_DEVICE_STATES(X) \
  X(qlxaudAudioDeviceStateStop, 0) \
  X(qlxaudAudioDeviceStatePlay, 1) \
  X(qlxaudAudioDeviceStateRecord, 2)

// Agrees with QLX_AUDIO_STATES from 1 to 4 and then parts from it: 6 is qlxaudRecordOverwrite here
// and qlxNoSoundFile there. Recording has separate values for insert and overwrite, so choosing
// one takes the record mode as well as the state.
#define QLX_LED_STATES(X)          \
  X(qlxaudDefault, 0)              \
  X(qlxaudStop, 1)                 \
  X(qlxaudPlay, 2)                 \
  X(qlxaudFastForward, 3)          \
  X(qlxaudFastRewind, 4)           \
  X(qlxaudRecordInsert, 5)         \
  X(qlxaudRecordOverwrite, 6)      \
  X(qlxaudRecordPauseInsert, 7)    \
  X(qlxaudRecordPauseOverwrite, 8) \
  X(qlxaudCmd, 9)                  \
  X(qlxaudCmdPause, 10)

// 0 is qlxaudDictation, so a zeroed variable already names a type and cannot mean "not set".
#define QLX_FILE_TYPES(X) \
  X(qlxaudDictation, 0)   \
  X(qlxaudSpecialInstruction, 1)

// Selectors and not bit flags: 1 | 2 is 3, which is qlxaudRecordStandbyMode and not the first two
// settings together. Each setting therefore takes its own call.
#define QLX_DEVICE_SETTINGS(X)     \
  X(qlxaudBarcodeString, 1)        \
  X(qlxaudControlDirectMode, 2)    \
  X(qlxaudRecordStandbyMode, 3)    \
  X(qlxaudAutomaticGainControl, 4) \
  X(qlxaudPointingDevice, 5)

#define QLX_LED_COLORS(X) \
  X(qlxaudColorGreen, 0)  \
  X(qlxaudColorRed, 1)    \
  X(qlxaudColorBlue, 2)

// 0 to 3 are consecutive, but qlxaudLEDAllOff is 101, so code that indexes an array by frequency
// has to treat it apart.
#define QLX_LED_BLINK_FREQUENCIES(X) \
  X(qlxaudLEDOff, 0)                 \
  X(qlxaudLEDBlinkSlow, 1)           \
  X(qlxaudLEDBlinkFast, 2)           \
  X(qlxaudLEDOn, 3)                  \
  X(qlxaudLEDAllOff, 101)

// The numbers have gaps, and the last three need more than 16 bits: kept in a WORD, 0x10004 would
// shrink to 4.
#define QLX_AUDIO_DEVICE_PARAMETERS(X) \
  X(qlxaudDeviceName, 18)              \
  X(qlxaudDeviceFirmwareVersion, 19)   \
  X(qlxaudDeviceSerialNumber, 21)      \
  X(qlxaudDeviceResource, 0x10004)     \
  X(qlxaudDeviceVendorId, 0x10005)     \
  X(qlxaudDeviceSliderState, 0x10006)

#define QLX_CONTROL_DEVICES(X) \
  X(qlxaudVoxGrip, 1)          \
  X(qlxaudFootControl, 2)

// Turns a table row into an enumerator: X(qlxaudPOINTER, 0x80004003) becomes qlxaudPOINTER with
// the value -2147467261. The literal is unsigned and above the signed 32-bit range, and an
// enumerator's value may not narrow to its base type, so the error table would not compile without
// the cast. The comma after the last row is allowed in an enum.
#define QLX_ENUM_MEMBER(name, value) name = static_cast<std::int32_t>(value),

// Type library enumerations are 32-bit; the error values are HRESULTs.
enum QlXAudioError : std::int32_t { QLX_AUDIO_ERRORS(QLX_ENUM_MEMBER) };
// The enums are unscoped and outside any namespace, so their members share one scope and no name
// may occur twice: qlxStop, qlxaudStop and qlxaudStopPressed belong to three different enums. With
// a fixed base type a variable can hold any 32-bit number, member or not, so code that switches on
// one has to expect unknown values.
enum QlXAudioState : std::int32_t { QLX_AUDIO_STATES(QLX_ENUM_MEMBER) };
enum QlXAudioFormat : std::int32_t { QLX_AUDIO_FORMATS(QLX_ENUM_MEMBER) };
enum QlXRecordMode : std::int32_t { QLX_RECORD_MODES(QLX_ENUM_MEMBER) };
enum QlXAudioDeviceState : std::int32_t { QLX_AUDIO_DEVICE_STATES(QLX_ENUM_MEMBER) };
enum QlXAudioLEDState : std::int32_t { QLX_LED_STATES(QLX_ENUM_MEMBER) };
enum QlXFileType : std::int32_t { QLX_FILE_TYPES(QLX_ENUM_MEMBER) };
enum QlXDeviceSettings : std::int32_t { QLX_DEVICE_SETTINGS(QLX_ENUM_MEMBER) };
enum QlXLEDColor : std::int32_t { QLX_LED_COLORS(QLX_ENUM_MEMBER) };
enum QlXLEDBlinkFrequency : std::int32_t { QLX_LED_BLINK_FREQUENCIES(QLX_ENUM_MEMBER) };
enum QlXAudioDeviceParameter : std::int32_t { QLX_AUDIO_DEVICE_PARAMETERS(QLX_ENUM_MEMBER) };
enum QlXAudioControlDeviceEvent : std::int32_t { QLX_CONTROL_DEVICE_EVENTS(QLX_ENUM_MEMBER) };
enum QlXAudioControlDevice : std::int32_t { QLX_CONTROL_DEVICES(QLX_ENUM_MEMBER) };
// The rows stay below 0x80000000, the largest being 0x267b0911, so the cast leaves them positive.
enum QlXAudioResource : std::int32_t { QLX_AUDIO_RESOURCES(QLX_ENUM_MEMBER) };

// Written by hand, so a new row in QLX_CONTROL_DEVICE_EVENTS needs a new count here. As values
// start at 1, an array of this size is indexed by value - 1: 62 lands on the last element, 61,
// while 0 and 63 fall outside.
inline constexpr int kControlDeviceEventCount = 62;
// Matches the rows of QLX_CONTROL_DEVICES, with values 1 and 2. In a flat table of both counts,
// event 3 from device 2 would be element (3 - 1) * 2 + (2 - 1) = 5 of 124.
inline constexpr int kControlDeviceKindCount = 2;

// The public custom-format record: a WAVEFORMATEX followed by room for the
// format's extra bytes, 120 bytes with 4-byte alignment.
struct alignas(4) QlXAudioWAVEFORMATEX {
  // From here to cbSize the fields have the offsets they have in WAVEFORMATEX, so these 18 bytes
  // can be copied from one record to the other as they are.
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  // For PCM this is nSamplesPerSec * nBlockAlign, and nBlockAlign is nChannels * wBitsPerSample /
  // 8. Mono with 16 bits at 16000 Hz gives 2 bytes a block and 32000 bytes a second.
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  // Counts the extra bytes after this field, not the whole record: 0 for PCM, 2 for GSM 6.10. A
  // format with more than 100 does not fit, so the size needs a check before extra bytes are
  // copied in.
  WORD cbSize;
  BYTE cbExtra[100];
};
// 18 + 100 is 118, which the 4-byte alignment rounds up to 120, so two padding bytes follow
// cbExtra. Clients provide this record themselves, and a size that differed from theirs would make
// one side read or write past the end.
static_assert(sizeof(QlXAudioWAVEFORMATEX) == 120);
static_assert(offsetof(QlXAudioWAVEFORMATEX, nSamplesPerSec) == 4);
static_assert(offsetof(QlXAudioWAVEFORMATEX, cbSize) == 16);
// The extra bytes follow cbSize directly because a BYTE needs no alignment. An array of DWORD
// would start at 20, away from where a WAVEFORMATEX reader looks for them.
static_assert(offsetof(QlXAudioWAVEFORMATEX, cbExtra) == 18);
