// Translations between the drivers' numbers and the public enumerations, the
// names of enumeration values for log lines, and the device tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "audio/controls/qlaudio/CQlXHelper.h"
#include "audio/controls/qlaudio/QlAudioTypes.h"
#include "platform/com/oleauto.h"

class CQlXAudHelper : public CQlXHelper {
 public:
  CQlXAudHelper() = delete;

  // Maps: each answers whether the value was found; only then is the out
  // parameter written.
  //
  // Driver button codes 2..39 and 42..63 are the events code - 1; 40 and 41
  // and everything else are not found.
  static bool MapDriverButtonCode(std::uint16_t code, QlXAudioControlDeviceEvent& event);
  static bool MapDriverDeviceCode(std::uint16_t code, QlXAudioControlDevice& kind);
  // QlXAudioLEDState 1..10 to the control driver's display state (5 is
  // never produced).
  static bool MapLEDState(std::int32_t state, std::uint32_t& display);

  // A driver result as a QlXAudioError: only the low 16 bits count; unknown
  // numbers give qlxaudInternal.
  static QlXAudioError MapMciError(DWORD result);
  // A fresh alias for a driver open: "QlAudioAlias" with the tick count and a
  // process-wide counter, so two aliases made in one millisecond differ.
  static std::string MakeMciAlias();
  // A system error code as a QlXAudioError; unknown codes give qlxaudInternal.
  static QlXAudioError MapWin32Error(DWORD code);
  static QlXRecordMode RecordModeFromInsertFlag(DWORD insert);
  static bool IsInsertMode(QlXRecordMode mode);
  // Whether the path's attributes can be read and it is not a folder; false
  // for a null path.
  static bool FileExists(const char* path);
  // The full path of `path` in `buffer`, with its extension replaced by
  // `extension` when that is not empty. False for a null argument, an empty
  // path (the buffer is emptied) or a result that cannot be made or does not
  // fit (the buffer holds no result then).
  static bool SplitFullPath(const char* path, char* buffer, std::size_t size, const char* extension);
  // Whether the extension after the last '.' is "mp3" or "wma", in any case.
  static bool IsCompressedMediaFile(const char* path);
  // The array a VARIANT holds, by value or by reference; null when it holds
  // none.
  static SAFEARRAY* ArrayOf(const VARIANT& value);
  // A boolean as COM clients expect it: VARIANT_TRUE or VARIANT_FALSE.
  static VARIANT_BOOL ToVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

  // Names for log lines: at most size - 1 characters and a zero into
  // `buffer`, "#ERROR(<value>)#" for a value without a name; return `buffer`.
  static char* GetControlDeviceName(std::int32_t value, char* buffer, std::size_t size);
  static char* GetControlDeviceEventName(std::int32_t value, char* buffer, std::size_t size);
  static char* GetErrorName(std::int32_t value, char* buffer, std::size_t size);
  static char* GetLEDStateName(std::int32_t value, char* buffer, std::size_t size);
  static char* GetResourceName(std::int32_t value, char* buffer, std::size_t size);
  static char* GetMciCommandName(std::uint32_t command, char* buffer, std::size_t size);

  // The display text of a device's USB identity (product id * 0x10000 +
  // vendor id); empty for an identity without one.
  static std::string GetDeviceDisplayName(std::uint32_t identity);
};
