// Texts that cross between the client's UTF-16 strings (BSTRs) and the 8-bit
// texts of the drivers and libraries, which are in the thread's ANSI code
// page.
#pragma once

#include <string>

#include "platform/com/oleauto.h"

// A null or empty text, and one the code page cannot take, give "".
std::string AnsiFromUtf16(const char16_t* text);

// A null or empty text gives "". Every byte has a character in the ANSI code
// pages, so nothing is lost.
std::u16string Utf16FromAnsi(const char* text);
// The same as a new BSTR, owned by whoever receives it (null when memory
// runs out).
BSTR NewBstrFromAnsi(const std::string& text);
