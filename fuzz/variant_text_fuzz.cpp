// Client text arriving as a BSTR and converted to every type a dispatch call
// asks for, and UTF-16 from and to UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/com/com_interfaces.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two bytes make one unit, low byte first; the last byte of an odd input is dropped, so 5 bytes
  // give 2 units.
  std::u16string wide(size / 2, u'\0');
  for (std::size_t i = 0; i < wide.size(); ++i)
    wide[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  std::string utf8 = platform::Utf8FromUtf16(wide);
  // Only the length of the round trip is bounded, not its content: 3 units may come back as 7 at
  // most.
  if (platform::Utf16FromUtf8(utf8).size() > wide.size() * 2 + 1) __builtin_trap();

  static const VARTYPE kTargets[] = {VT_EMPTY,   VT_I2,    VT_I4,   VT_UI2,     VT_UI4,
                                     VT_INT,     VT_UINT,  VT_BOOL, VT_BSTR,    VT_DISPATCH,
                                     VT_UNKNOWN, VT_ERROR, VT_R8,   VT_VARIANT, VT_ARRAY | VT_I4};
  for (BSTR text : {SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size())),
                    platform::BstrFromUtf8(std::string(reinterpret_cast<const char*>(data), size))}) {
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    // The variant now owns the string, and the VariantClear after the inner loop frees it.
    source.bstrVal = text;
    for (VARTYPE vt : kTargets) {
      VARIANT out;
      VariantInit(&out);
      // A refused conversion is fine. VariantInit leaves out as VT_EMPTY, so clearing it then
      // frees nothing.
      VariantChangeType(&out, &source, 0, vt);
      VariantClear(&out);
    }
    VariantClear(&source);
  }
  return 0;
}
