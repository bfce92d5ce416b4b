// The runtime's small enumerations and their names.
//
// ToStr turns a value into its name and ToVal<E> a name back into the value;
// names are compared whole and case-sensitively. What an unlisted value or
// name gives depends on the enumeration (see each pair below).
#pragma once

#include <cstdint>
#include <string>

namespace Snx {

enum AccessMode : std::int32_t { EXISTING = 0, WRITE = 2, READ = 4, READWRITE = 6 };

enum CompareResult : std::int32_t { LESS = -1, EQUAL = 0, GREATER = 1 };

enum FileType : std::int32_t { REGULAR = 0, DIRECTORY = 1, SYMLINK = 2 };

enum CpuType : std::int32_t {
  CPU_NULL = 0,
  CPU_OTHER = 1,
  CPU_PENTIUM = 2,
  CPU_MMX = 3,
  CPU_SSE_KATMAI = 4,
  CPU_SSE2_WILLAMETTE = 5,
  CPU_POWERPC = 6,
};

enum OsVersion : std::int32_t {
  UNKNOWN = 0,
  WIN_32S = 1,
  WIN_95 = 2,
  WIN_NT = 3,
  WIN_98 = 4,
  WIN_2000 = 5,
  WIN_ME = 6,
  WIN_XP = 7,
  MAC_OSX = 8,
  LINUX = 9,
  CYGWIN = 10,
  WINDOWS_VISTA = 11,
  WINDOWS_SERVER_2008 = 12,
  WINDOWS_7 = 13,
  WINDOWS_SERVER_2008_R2 = 14,
};

// The product language codes; 1 to 10, 61 to 69, 74 and 75 are not used.
enum ProductLanguageId : std::int32_t {
  PROD_ID_LNG_INT = 0,
  PROD_ID_LNG_AF = 11,
  PROD_ID_LNG_NL = 12,
  PROD_ID_LNG_IS = 13,
  PROD_ID_LNG_CS = 14,
  PROD_ID_LNG_UK = 15,
  PROD_ID_LNG_CH = 16,
  PROD_ID_LNG_DK = 17,
  PROD_ID_LNG_ES = 18,
  PROD_ID_LNG_SWE = 19,
  PROD_ID_LNG_FLEMISH = 20,
  PROD_ID_LNG_BE = 21,
  PROD_ID_LNG_GER = 22,
  PROD_ID_LNG_BN = 23,
  PROD_ID_LNG_BR = 24,
  PROD_ID_LNG_ET = 25,
  PROD_ID_LNG_GK = 26,
  PROD_ID_LNG_EU = 27,
  PROD_ID_LNG_HI = 28,
  PROD_ID_LNG_FRA = 29,
  PROD_ID_LNG_AUT = 30,
  PROD_ID_LNG_FB = 31,
  PROD_ID_LNG_NO = 32,
  PROD_ID_LNG_RO = 33,
  PROD_ID_LNG_FY = 34,
  PROD_ID_LNG_PT = 35,
  PROD_ID_LNG_TR = 36,
  PROD_ID_LNG_BG = 37,
  PROD_ID_LNG_IT = 38,
  PROD_ID_LNG_HR = 39,
  PROD_ID_LNG_FI = 40,
  PROD_ID_LNG_KO = 41,
  PROD_ID_LNG_IW = 42,
  PROD_ID_LNG_LT = 43,
  PROD_ID_LNG_HU = 44,
  PROD_ID_LNG_CHN = 45,
  PROD_ID_LNG_JPN = 46,
  PROD_ID_LNG_CA = 47,
  PROD_ID_LNG_LV = 48,
  PROD_ID_LNG_PL = 49,
  PROD_ID_LNG_PA = 50,
  PROD_ID_LNG_RU = 51,
  PROD_ID_LNG_CE = 52,
  PROD_ID_LNG_AU = 53,
  PROD_ID_LNG_USA = 54,
  PROD_ID_LNG_SE = 55,
  PROD_ID_LNG_SL = 56,
  PROD_ID_LNG_SQ = 57,
  PROD_ID_LNG_SR = 58,
  PROD_ID_LNG_UA = 59,
  PROD_ID_LNG_NY = 60,
  PROD_ID_LNG_SP = 70,
  PROD_ID_LNG_SA = 71,
  PROD_ID_LNG_SK = 72,
  PROD_ID_LNG_AR = 73,
  PROD_ID_LNG_ND = 76,
  PROD_ID_LNG_ON = 77,
  PROD_ID_LNG_FC = 78,
  PROD_ID_LNG_FS = 79,
};

// "PROD_ID_LNG_GER" for 22; "unknown product id" for a code without a name.
const char* GetProductLanguageName(std::int32_t code);

// True when `code` is one of the product language codes.
bool IsProductLanguageId(std::int32_t code);

// The names of access modes, comparison results and file types; an
// unlisted value or name throws Snx::Error FAIL ("ToStr<enum AccessMode>",
// "ToVal<enum AccessMode>", ...) with the value or the name as message.
std::string ToStr(AccessMode value);
std::string ToStr(CompareResult value);
std::string ToStr(FileType value);

// The processor type's name; "CPU_NULL" for an unlisted value. ToVal gives
// CPU_OTHER for an unlisted name.
std::string ToStr(CpuType value);

// The system version's name; "UNKNOWN" for an unlisted value. ToVal gives
// UNKNOWN for an unlisted name.
std::string ToStr(OsVersion value);

template <typename E>
E ToVal(const std::string& name);

template <>
AccessMode ToVal<AccessMode>(const std::string& name);
template <>
CompareResult ToVal<CompareResult>(const std::string& name);
template <>
FileType ToVal<FileType>(const std::string& name);
template <>
CpuType ToVal<CpuType>(const std::string& name);
template <>
OsVersion ToVal<OsVersion>(const std::string& name);

}  // namespace Snx
