// Texts that reach the control as UTF-16 (a BSTR) and travel on as 8-bit
// text in the thread's ANSI code page.
#pragma once

#include <string>

// A null or empty text, and one the code page cannot take, give "".
std::string AnsiFromUtf16(const char16_t* text);
