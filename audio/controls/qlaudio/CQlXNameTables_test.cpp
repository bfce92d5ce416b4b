// Every name table against its enumeration: each member has exactly its own
// name, and the values around the members have none.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "audio/controls/qlaudio/QlAudioInterfaces.h"

namespace {

using NameFunction = char* (*)(std::int32_t, char*, std::size_t);

// One enumeration member with the spelling its name function is expected to return.
struct Member {
  std::int32_t value;
  const char* name;
};

// Handed to the QLX_ list macros, which apply it to their members. The trailing comma lets the
// results stand directly in a braced list, and #name turns the identifier into the expected text.
#define QLX_TEST_MEMBER(name, value) Member{static_cast<std::int32_t>(value), #name},

std::string NameOf(NameFunction f, std::int32_t value) {
  char buffer[64];
  return f(value, buffer, sizeof buffer);
}

// Checks one name function in two passes. Members listed in `without_name` are expected to give
// the error text with their number, for example "#ERROR(7)#" for the value 7, just like a value
// outside the enumeration.
void ExpectTable(const char* table, NameFunction f, const std::vector<Member>& members,
                 const std::set<std::string>& without_name = {}) {
  std::set<std::int32_t> values;
  for (const Member& m : members) {
    EXPECT_TRUE(values.insert(m.value).second) << table << ": " << m.name << " repeats a value";
    const std::string expected =
        without_name.count(m.name) ? "#ERROR(" + std::to_string(m.value) + ")#" : std::string(m.name);
    EXPECT_EQ(NameOf(f, m.value), expected) << table;
  }
  // A second loop, because `values` must be complete before a neighbour can be judged. With
  // members 0, 1 and 2 only -1 and 3 are tried; 1 is skipped as a neighbour of 0, being a member
  // itself.
  for (const Member& m : members) {
    for (std::int32_t near : {m.value - 1, m.value + 1}) {
      if (values.count(near)) continue;
      EXPECT_EQ(NameOf(f, near), "#ERROR(" + std::to_string(near) + ")#") << table << " near " << m.name;
    }
  }
}

TEST(NameTables, EveryEnumerationMemberHasItsOwnName) {
  ExpectTable("events", CQlXAudHelper::GetControlDeviceEventName,
              {QLX_CONTROL_DEVICE_EVENTS(QLX_TEST_MEMBER)});
  ExpectTable("devices", CQlXAudHelper::GetControlDeviceName, {QLX_CONTROL_DEVICES(QLX_TEST_MEMBER)});
  ExpectTable("errors", CQlXAudHelper::GetErrorName, {QLX_AUDIO_ERRORS(QLX_TEST_MEMBER)});
  ExpectTable("LED states", CQlXAudHelper::GetLEDStateName, {QLX_LED_STATES(QLX_TEST_MEMBER)});
  // The five names in the second list are members whose number has no text, so the error form is
  // what the test demands for them.
  ExpectTable("resources", CQlXAudHelper::GetResourceName, {QLX_AUDIO_RESOURCES(QLX_TEST_MEMBER)},
              {"qlxaudTalonexMobile", "qlxaudVendorA_Rec01", "qlxaudVendorB_Rec01", "qlxaudVendorB_Mic02US",
               "qlxaudVendorB_Mic03"});
  ExpectTable("formats", CQlXHelper::GetAudioFormatName, {QLX_AUDIO_FORMATS(QLX_TEST_MEMBER)});
  ExpectTable("states", CQlXHelper::GetAudioStateName, {QLX_AUDIO_STATES(QLX_TEST_MEMBER)});
  ExpectTable("record modes", CQlXHelper::GetRecordModeName, {QLX_RECORD_MODES(QLX_TEST_MEMBER)});
}

// Audio formats are found by name as a user types them: the prefix may go,
// the case does not matter, and every member is found under its own name.
TEST(NameTables, AudioFormatsAreFoundByTheirNamesWithOrWithoutThePrefix) {
  struct Case {
    const char* name;
    bool found;
    std::int32_t value;
  };
  // The misses mark the limits of the search: the prefix alone, a name with something added and a
  // trailing space are not found.
  for (const Case& c :
       {Case{"qlxSpeex", true, qlxSpeex}, Case{"speex", true, qlxSpeex},
        Case{"PCM16BIT8KHZMONO", true, qlxPCM16Bit8kHzMono}, Case{"QlxCelp", true, qlxCELP},
        Case{"", false, 0}, Case{"qlx", false, 0}, Case{"Speex2", false, 0}, Case{"CELP ", false, 0}}) {
    // A fresh -1 for each case, so a value left by the case before cannot pass as this one's
    // result.
    std::int32_t value = -1;
    EXPECT_EQ(CQlXHelper::FindAudioFormat(c.name, value), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(value, c.value) << c.name;
    }
  }
  std::int32_t value = -1;
  EXPECT_FALSE(CQlXHelper::FindAudioFormat(nullptr, value));
  // A round trip: the name gives a value, and that value must give back the same name in the same
  // letter case.
  for (const char* name : CQlXHelper::AudioFormatNames()) {
    ASSERT_TRUE(CQlXHelper::FindAudioFormat(name, value)) << name;
    char back[64];
    EXPECT_STREQ(CQlXHelper::GetAudioFormatName(value, back, sizeof back), name);
  }
  EXPECT_EQ(CQlXHelper::AudioFormatNames().size(), 21u);
}

// The events of both sources by DISPID, as the event interfaces name them;
// the lines around a sink's call label two of them apart.
TEST(NameTables, EveryEventHasItsInterfaceNameAndItsLogLabels) {
  // A std::string must not be built from a null pointer, so a missing name becomes "(null)" and
  // fails a comparison instead of crashing the test.
  auto text = [](const char* s) { return std::string(s != nullptr ? s : "(null)"); };
  std::set<std::string> names;
  for (DISPID id = DISPID_EVENT_AUD_CONTROLDEVICE; id <= DISPID_EVENT_TONE_ENDPLAY; ++id) {
    const std::string name = text(CQlXHelper::GetEventName(id));
    EXPECT_TRUE(names.insert(name).second) << id << " repeats " << name;
    // These two have labels that differ from the interface name or from each other and are checked
    // singly below. Their names have already gone into the set by this point.
    if (id == DISPID_EVENT_AUD_STATUSCHANGE || id == DISPID_EVENT_AUD_SPOKENINSTRUCTION) continue;
    EXPECT_EQ(text(CQlXHelper::GetEventCallLabel(id)), name) << id;
    EXPECT_EQ(text(CQlXHelper::GetEventReturnLabel(id)), name) << id;
  }
  EXPECT_FALSE(names.count("(null)"));
  EXPECT_EQ(text(CQlXHelper::GetEventName(DISPID_EVENT_AUD_STATUSCHANGE)), "AudioDeviceStateChanged");
  EXPECT_EQ(text(CQlXHelper::GetEventCallLabel(DISPID_EVENT_AUD_STATUSCHANGE)), "StatusChange");
  EXPECT_EQ(text(CQlXHelper::GetEventReturnLabel(DISPID_EVENT_AUD_STATUSCHANGE)), "StatusChange");
  EXPECT_EQ(text(CQlXHelper::GetEventName(DISPID_EVENT_AUD_SPOKENINSTRUCTION)), "SpokenInstruction");
  EXPECT_EQ(text(CQlXHelper::GetEventCallLabel(DISPID_EVENT_AUD_SPOKENINSTRUCTION)), "SI");
  EXPECT_EQ(text(CQlXHelper::GetEventReturnLabel(DISPID_EVENT_AUD_SPOKENINSTRUCTION)), "SpokenInstruction");
  EXPECT_EQ(text(CQlXHelper::GetEventName(DISPID_EVENT_TONE_BEGINPLAY)), "ToneBeginPlay");
  // Values outside the events must give null, not an error text as the name functions above do.
  for (DISPID outside : {DISPID{0}, DISPID{15}, DISPID{-1}}) {
    EXPECT_EQ(CQlXHelper::GetEventName(outside), nullptr) << outside;
    EXPECT_EQ(CQlXHelper::GetEventCallLabel(outside), nullptr) << outside;
    EXPECT_EQ(CQlXHelper::GetEventReturnLabel(outside), nullptr) << outside;
  }
}

// Plain arrays instead of vectors, so that std::size below counts what the list macros expand to.
const Member kEvents[] = {QLX_CONTROL_DEVICE_EVENTS(QLX_TEST_MEMBER)};
const Member kResources[] = {QLX_AUDIO_RESOURCES(QLX_TEST_MEMBER)};
const Member kErrors[] = {QLX_AUDIO_ERRORS(QLX_TEST_MEMBER)};
const Member kLedStates[] = {QLX_LED_STATES(QLX_TEST_MEMBER)};
const Member kStates[] = {QLX_AUDIO_STATES(QLX_TEST_MEMBER)};

// A member gained or lost in one of these lists fails here until its count is changed too.
TEST(NameTables, MemberCounts) {
  EXPECT_EQ(std::size(kEvents), 62u);
  EXPECT_EQ(std::size(kResources), 85u);
  EXPECT_EQ(std::size(kErrors), 46u);
  EXPECT_EQ(std::size(kLedStates), 11u);
  EXPECT_EQ(std::size(kStates), 9u);
}

}  // namespace
