/*
 * Turns numeric values into the names used in log lines, and audio format names back into values.
 * Enumeration names come from tables expanded out of the QLX_ lists and go through the shared
 * routines of EnumNameTable; event names come from a table of their own, searched by DISPID. The
 * tables are constant, so the methods share no changing state and can be called in any order.
 */
#include "audio/controls/qlaudio/CQlXHelper.h"

#include "audio/controls/qlaudio/EnumNameTable.h"
#include "audio/controls/qlaudio/QlAudioInterfaces.h"

namespace {

using qlaudio::EnumName;

// The expansion keeps the order of the list, and AudioFormatNames hands that order on.
constexpr EnumName kFormatNames[] = {QLX_AUDIO_FORMATS(QLX_ENUM_NAME_ENTRY)};
constexpr EnumName kStateNames[] = {QLX_AUDIO_STATES(QLX_ENUM_NAME_ENTRY)};
constexpr EnumName kRecordModeNames[] = {QLX_RECORD_MODES(QLX_ENUM_NAME_ENTRY)};

struct EventNames {
  DISPID id;
  const char* name;
  const char* call_label;
  const char* return_label;
};

// Rows are found by id, so their order does not matter; an id without a row yields null from all
// three event getters.
constexpr EventNames kEvents[] = {
    {DISPID_EVENT_AUD_CONTROLDEVICE, "ControlDevice", "ControlDevice", "ControlDevice"},
    {DISPID_EVENT_AUD_EOS, "EOS", "EOS", "EOS"},
    {DISPID_EVENT_AUD_ERROR, "Error", "Error", "Error"},
    {DISPID_EVENT_AUD_RECORDMODE, "RecordMode", "RecordMode", "RecordMode"},
    {DISPID_EVENT_AUD_SOUNDLENGTH, "SoundLength", "SoundLength", "SoundLength"},
    {DISPID_EVENT_AUD_SOUNDPOSITION, "SoundPosition", "SoundPosition", "SoundPosition"},
    {DISPID_EVENT_AUD_STATE, "State", "State", "State"},
    {DISPID_EVENT_AUD_VOLUME, "Volume", "Volume", "Volume"},
    {DISPID_EVENT_AUD_DOWNLOADLENGTH, "DownloadLength", "DownloadLength", "DownloadLength"},
    {DISPID_EVENT_AUD_SPOKENINSTRUCTION, "SpokenInstruction", "SI", "SpokenInstruction"},
    {DISPID_EVENT_AUD_BARCODE, "Barcode", "Barcode", "Barcode"},
    {DISPID_EVENT_AUD_STATUSCHANGE, "AudioDeviceStateChanged", "StatusChange", "StatusChange"},
    {DISPID_EVENT_TONE_BEGINPLAY, "ToneBeginPlay", "ToneBeginPlay", "ToneBeginPlay"},
    {DISPID_EVENT_TONE_ENDPLAY, "ToneEndPlay", "ToneEndPlay", "ToneEndPlay"},
};

// The result points into the static table: callers must not free it, and it stays valid for the
// whole run.
const EventNames* FindEvent(std::int32_t dispid) {
  for (const EventNames& event : kEvents) {
    if (event.id == dispid) return &event;
  }
  return nullptr;
}

}  // namespace

char* CQlXHelper::GetAudioFormatName(std::int32_t value, char* buffer, std::size_t size) {
  return qlaudio::FormatEnumName(kFormatNames, value, buffer, size);
}

bool CQlXHelper::FindAudioFormat(const char* name, std::int32_t& value) {
  // Passing "qlx" is what lets the search accept a name without that prefix.
  return qlaudio::FindEnumValue(kFormatNames, name, "qlx", value);
}

std::vector<const char*> CQlXHelper::AudioFormatNames() {
  std::vector<const char*> names;
  // Copies pointers, not texts; the names live in the constant table and outlast the vector.
  for (const EnumName& entry : kFormatNames) names.push_back(entry.name);
  return names;
}

char* CQlXHelper::GetAudioStateName(std::int32_t value, char* buffer, std::size_t size) {
  return qlaudio::FormatEnumName(kStateNames, value, buffer, size);
}

char* CQlXHelper::GetRecordModeName(std::int32_t value, char* buffer, std::size_t size) {
  return qlaudio::FormatEnumName(kRecordModeNames, value, buffer, size);
}

const char* CQlXHelper::GetEventName(std::int32_t dispid) {
  const EventNames* event = FindEvent(dispid);
  return event != nullptr ? event->name : nullptr;
}

const char* CQlXHelper::GetEventCallLabel(std::int32_t dispid) {
  const EventNames* event = FindEvent(dispid);
  return event != nullptr ? event->call_label : nullptr;
}

const char* CQlXHelper::GetEventReturnLabel(std::int32_t dispid) {
  const EventNames* event = FindEvent(dispid);
  return event != nullptr ? event->return_label : nullptr;
}
