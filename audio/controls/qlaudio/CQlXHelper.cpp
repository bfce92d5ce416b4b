#include "audio/controls/qlaudio/CQlXHelper.h"

#include "audio/controls/qlaudio/EnumNameTable.h"

namespace {

using qlaudio::EnumName;

constexpr EnumName kFormatNames[] = {QLX_AUDIO_FORMATS(QLX_ENUM_NAME_ENTRY)};
constexpr EnumName kStateNames[] = {QLX_AUDIO_STATES(QLX_ENUM_NAME_ENTRY)};
constexpr EnumName kRecordModeNames[] = {QLX_RECORD_MODES(QLX_ENUM_NAME_ENTRY)};

}  // namespace

char* CQlXHelper::GetAudioFormatName(std::int32_t value, char* buffer, std::size_t size) {
  return qlaudio::FormatEnumName(kFormatNames, value, buffer, size);
}

char* CQlXHelper::GetAudioStateName(std::int32_t value, char* buffer, std::size_t size) {
  return qlaudio::FormatEnumName(kStateNames, value, buffer, size);
}

char* CQlXHelper::GetRecordModeName(std::int32_t value, char* buffer, std::size_t size) {
  return qlaudio::FormatEnumName(kRecordModeNames, value, buffer, size);
}
