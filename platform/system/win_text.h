// Code pages, case, comparison and character classes with the Windows names.
//
// The ANSI code page is Windows-1252 and the OEM code page is 850, whatever
// the machine's locale; their tables are read from iconv once. Bytes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the
// control characters of the same number, as on Windows. A character that the
// target code page lacks becomes the default character '?'; no "best fit"
// replaces it by a look-alike.
//
// Every locale identifier gets the same rules: case follows Unicode within
// the code page; CompareStringA orders by letter first (accents and ligatures
// folded: "ä" sorts with "a", "ß" as "ss"), then by accent, then lower case
// before upper case; outside SORT_STRINGSORT the hyphen and the apostrophe
// count only when all else is equal, as in a Windows word sort.
#pragma once

#include <string>
#include <string_view>

#include "platform/system/win_types.h"

using LPWORD = WORD*;

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_UTF8 = 65001;

inline constexpr DWORD MB_PRECOMPOSED = 0x1;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
inline constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

inline constexpr LCID LOCALE_INVARIANT = 0x007F;

inline constexpr DWORD NORM_IGNORECASE = 0x1;
inline constexpr DWORD NORM_IGNORENONSPACE = 0x2;
inline constexpr DWORD NORM_IGNORESYMBOLS = 0x4;
inline constexpr DWORD SORT_STRINGSORT = 0x1000;
inline constexpr int CSTR_LESS_THAN = 1;
inline constexpr int CSTR_EQUAL = 2;
inline constexpr int CSTR_GREATER_THAN = 3;

inline constexpr DWORD LCMAP_LOWERCASE = 0x100;
inline constexpr DWORD LCMAP_UPPERCASE = 0x200;

inline constexpr DWORD CT_CTYPE1 = 0x1;
inline constexpr WORD C1_UPPER = 0x1;
inline constexpr WORD C1_LOWER = 0x2;
inline constexpr WORD C1_DIGIT = 0x4;
inline constexpr WORD C1_SPACE = 0x8;
inline constexpr WORD C1_PUNCT = 0x10;
inline constexpr WORD C1_CNTRL = 0x20;
inline constexpr WORD C1_BLANK = 0x40;
inline constexpr WORD C1_XDIGIT = 0x80;
inline constexpr WORD C1_ALPHA = 0x100;
inline constexpr WORD C1_DEFINED = 0x200;

// What _stricmp answers for a null argument.
inline constexpr int _NLSCMPERROR = 0x7FFFFFFF;

namespace platform {

inline constexpr UINT kAnsiCodePage = 1252;
inline constexpr UINT kOemCodePage = 850;

// `text` in the code page (CP_ACP, CP_OEMCP, 1252, 850 or CP_UTF8) as UTF-16;
// false for another code page. `*invalid` tells whether malformed UTF-8 was
// replaced.
bool DecodeCodePage(UINT code_page, std::string_view text, std::u16string* out, bool* invalid = nullptr);

// UTF-16 into the code page; characters it lacks become `default_char`
// (`*used_default` then true; UTF-8 lacks none, but unpaired surrogates set
// it and become U+FFFD). False for another code page.
bool EncodeCodePage(UINT code_page, std::u16string_view text, std::string* out, char default_char = '?',
                    bool* used_default = nullptr);

}  // namespace platform

extern "C" {

UINT GetACP();
UINT GetOEMCP();

// The conversions may work in place (source == destination). FALSE with
// ERROR_INVALID_PARAMETER for a null pointer.
BOOL OemToCharBuffA(LPCSTR source, LPSTR destination, DWORD length);
BOOL CharToOemBuffA(LPCSTR source, LPSTR destination, DWORD length);
BOOL OemToCharA(LPCSTR source, LPSTR destination);
BOOL CharToOemA(LPCSTR source, LPSTR destination);

// In place in the ANSI code page; answer the number of bytes processed (0 for
// a null text).
DWORD CharUpperBuffA(LPSTR text, DWORD length);
DWORD CharLowerBuffA(LPSTR text, DWORD length);

// A length of -1 means a terminated text. CSTR_LESS_THAN, CSTR_EQUAL or
// CSTR_GREATER_THAN; 0 with ERROR_INVALID_PARAMETER (null text, length below
// -1) or ERROR_INVALID_FLAGS.
int CompareStringA(LCID locale, DWORD flags, LPCSTR a, int a_length, LPCSTR b, int b_length);

// LCMAP_LOWERCASE or LCMAP_UPPERCASE; a source length of -1 includes the
// terminator. With a destination size of 0 answers the size needed. 0 with
// ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER or ERROR_INVALID_FLAGS.
int LCMapStringA(LCID locale, DWORD flags, LPCSTR source, int source_length, LPSTR destination,
                 int destination_size);

// CT_CTYPE1 classes (C1_...) of each character, one WORD each.
BOOL GetStringTypeA(LCID locale, DWORD info_type, LPCSTR text, int length, LPWORD types);

// 0 for a null text.
int lstrlenA(LPCSTR text);

// Compare after folding ASCII letters to lower case, as the C runtime does in
// its "C" locale; _NLSCMPERROR for a null argument.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, std::size_t count);

// CP_ACP, CP_OEMCP, CP_THREAD_ACP, 1252, 850 and CP_UTF8. A source length of
// -1 includes the terminator; a destination size of 0 asks for the size
// needed. 0 on error: ERROR_INVALID_PARAMETER (unknown code page, null or
// empty source, overlapping buffers, a default character given for UTF-8),
// ERROR_INVALID_FLAGS, ERROR_INSUFFICIENT_BUFFER, or
// ERROR_NO_UNICODE_TRANSLATION for invalid input under MB_ERR_INVALID_CHARS
// or WC_ERR_INVALID_CHARS.
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR source, int source_length, LPWSTR destination,
                        int destination_size);
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR source, int source_length, LPSTR destination,
                        int destination_size, LPCSTR default_char, LPBOOL used_default_char);
}
