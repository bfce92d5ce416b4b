#include "signal/runtime/snxcodes.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "signal/runtime/snxerror.h"

namespace Snx {
namespace {

struct Named {
  std::int32_t value;
  std::string_view name;
};

constexpr std::array<Named, 4> kAccessModes{{
    {EXISTING, "EXISTING"},
    {WRITE, "WRITE"},
    {READ, "READ"},
    {READWRITE, "READWRITE"},
}};

constexpr std::array<Named, 3> kCompareResults{{{LESS, "LESS"}, {EQUAL, "EQUAL"}, {GREATER, "GREATER"}}};

constexpr std::array<Named, 3> kFileTypes{
    {{REGULAR, "REGULAR"}, {DIRECTORY, "DIRECTORY"}, {SYMLINK, "SYMLINK"}}};

constexpr std::array<Named, 7> kCpuTypes{{
    {CPU_NULL, "CPU_NULL"},
    {CPU_OTHER, "CPU_OTHER"},
    {CPU_PENTIUM, "CPU_PENTIUM"},
    {CPU_MMX, "CPU_MMX"},
    {CPU_SSE_KATMAI, "CPU_SSE_KATMAI"},
    {CPU_SSE2_WILLAMETTE, "CPU_SSE2_WILLAMETTE"},
    {CPU_POWERPC, "CPU_POWERPC"},
}};

constexpr std::array<Named, 15> kOsVersions{{
    {UNKNOWN, "UNKNOWN"},
    {WIN_32S, "WIN_32S"},
    {WIN_95, "WIN_95"},
    {WIN_NT, "WIN_NT"},
    {WIN_98, "WIN_98"},
    {WIN_2000, "WIN_2000"},
    {WIN_ME, "WIN_ME"},
    {WIN_XP, "WIN_XP"},
    {MAC_OSX, "MAC_OSX"},
    {LINUX, "LINUX"},
    {CYGWIN, "CYGWIN"},
    {WINDOWS_VISTA, "WINDOWS_VISTA"},
    {WINDOWS_SERVER_2008, "WINDOWS_SERVER_2008"},
    {WINDOWS_7, "WINDOWS_7"},
    {WINDOWS_SERVER_2008_R2, "WINDOWS_SERVER_2008_R2"},
}};

constexpr std::array<Named, 59> kProductLanguages{{
    {PROD_ID_LNG_INT, "PROD_ID_LNG_INT"},         {PROD_ID_LNG_AF, "PROD_ID_LNG_AF"},
    {PROD_ID_LNG_NL, "PROD_ID_LNG_NL"},           {PROD_ID_LNG_IS, "PROD_ID_LNG_IS"},
    {PROD_ID_LNG_CS, "PROD_ID_LNG_CS"},           {PROD_ID_LNG_UK, "PROD_ID_LNG_UK"},
    {PROD_ID_LNG_CH, "PROD_ID_LNG_CH"},           {PROD_ID_LNG_DK, "PROD_ID_LNG_DK"},
    {PROD_ID_LNG_ES, "PROD_ID_LNG_ES"},           {PROD_ID_LNG_SWE, "PROD_ID_LNG_SWE"},
    {PROD_ID_LNG_FLEMISH, "PROD_ID_LNG_FLEMISH"}, {PROD_ID_LNG_BE, "PROD_ID_LNG_BE"},
    {PROD_ID_LNG_GER, "PROD_ID_LNG_GER"},         {PROD_ID_LNG_BN, "PROD_ID_LNG_BN"},
    {PROD_ID_LNG_BR, "PROD_ID_LNG_BR"},           {PROD_ID_LNG_ET, "PROD_ID_LNG_ET"},
    {PROD_ID_LNG_GK, "PROD_ID_LNG_GK"},           {PROD_ID_LNG_EU, "PROD_ID_LNG_EU"},
    {PROD_ID_LNG_HI, "PROD_ID_LNG_HI"},           {PROD_ID_LNG_FRA, "PROD_ID_LNG_FRA"},
    {PROD_ID_LNG_AUT, "PROD_ID_LNG_AUT"},         {PROD_ID_LNG_FB, "PROD_ID_LNG_FB"},
    {PROD_ID_LNG_NO, "PROD_ID_LNG_NO"},           {PROD_ID_LNG_RO, "PROD_ID_LNG_RO"},
    {PROD_ID_LNG_FY, "PROD_ID_LNG_FY"},           {PROD_ID_LNG_PT, "PROD_ID_LNG_PT"},
    {PROD_ID_LNG_TR, "PROD_ID_LNG_TR"},           {PROD_ID_LNG_BG, "PROD_ID_LNG_BG"},
    {PROD_ID_LNG_IT, "PROD_ID_LNG_IT"},           {PROD_ID_LNG_HR, "PROD_ID_LNG_HR"},
    {PROD_ID_LNG_FI, "PROD_ID_LNG_FI"},           {PROD_ID_LNG_KO, "PROD_ID_LNG_KO"},
    {PROD_ID_LNG_IW, "PROD_ID_LNG_IW"},           {PROD_ID_LNG_LT, "PROD_ID_LNG_LT"},
    {PROD_ID_LNG_HU, "PROD_ID_LNG_HU"},           {PROD_ID_LNG_CHN, "PROD_ID_LNG_CHN"},
    {PROD_ID_LNG_JPN, "PROD_ID_LNG_JPN"},         {PROD_ID_LNG_CA, "PROD_ID_LNG_CA"},
    {PROD_ID_LNG_LV, "PROD_ID_LNG_LV"},           {PROD_ID_LNG_PL, "PROD_ID_LNG_PL"},
    {PROD_ID_LNG_PA, "PROD_ID_LNG_PA"},           {PROD_ID_LNG_RU, "PROD_ID_LNG_RU"},
    {PROD_ID_LNG_CE, "PROD_ID_LNG_CE"},           {PROD_ID_LNG_AU, "PROD_ID_LNG_AU"},
    {PROD_ID_LNG_USA, "PROD_ID_LNG_USA"},         {PROD_ID_LNG_SE, "PROD_ID_LNG_SE"},
    {PROD_ID_LNG_SL, "PROD_ID_LNG_SL"},           {PROD_ID_LNG_SQ, "PROD_ID_LNG_SQ"},
    {PROD_ID_LNG_SR, "PROD_ID_LNG_SR"},           {PROD_ID_LNG_UA, "PROD_ID_LNG_UA"},
    {PROD_ID_LNG_NY, "PROD_ID_LNG_NY"},           {PROD_ID_LNG_SP, "PROD_ID_LNG_SP"},
    {PROD_ID_LNG_SA, "PROD_ID_LNG_SA"},           {PROD_ID_LNG_SK, "PROD_ID_LNG_SK"},
    {PROD_ID_LNG_AR, "PROD_ID_LNG_AR"},           {PROD_ID_LNG_ND, "PROD_ID_LNG_ND"},
    {PROD_ID_LNG_ON, "PROD_ID_LNG_ON"},           {PROD_ID_LNG_FC, "PROD_ID_LNG_FC"},
    {PROD_ID_LNG_FS, "PROD_ID_LNG_FS"},
}};

std::optional<std::string_view> NameOf(std::span<const Named> table, std::int32_t value) {
  for (const auto& entry : table) {
    if (entry.value == value) return entry.name;
  }
  return std::nullopt;
}

std::optional<std::int32_t> ValueOf(std::span<const Named> table, std::string_view name) {
  for (const auto& entry : table) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

std::string NameOrThrow(std::span<const Named> table, std::int32_t value, const char* function) {
  const auto name = NameOf(table, value);
  if (!name) throw Error(__FILE__, __LINE__, function, FAIL) << value;
  return std::string(*name);
}

std::int32_t ValueOrThrow(std::span<const Named> table, const std::string& name, const char* function) {
  const auto value = ValueOf(table, name);
  if (!value) throw Error(__FILE__, __LINE__, function, FAIL) << name;
  return *value;
}

}  // namespace

std::string ToStr(AccessMode value) {
  return NameOrThrow(kAccessModes, value, "ToStr<enum AccessMode>");
}
std::string ToStr(CompareResult value) {
  return NameOrThrow(kCompareResults, value, "ToStr<enum CompareResult>");
}
std::string ToStr(FileType value) {
  return NameOrThrow(kFileTypes, value, "ToStr<enum FileType>");
}

template <>
AccessMode ToVal<AccessMode>(const std::string& name) {
  return static_cast<AccessMode>(ValueOrThrow(kAccessModes, name, "ToVal<enum AccessMode>"));
}

template <>
CompareResult ToVal<CompareResult>(const std::string& name) {
  return static_cast<CompareResult>(ValueOrThrow(kCompareResults, name, "ToVal<enum CompareResult>"));
}

template <>
FileType ToVal<FileType>(const std::string& name) {
  return static_cast<FileType>(ValueOrThrow(kFileTypes, name, "ToVal<enum FileType>"));
}

const char* GetProductLanguageName(std::int32_t code) {
  // The table's names are literals, so their data are terminated.
  const auto name = NameOf(kProductLanguages, code);
  return name ? name->data() : "unknown product id";
}

bool IsProductLanguageId(std::int32_t code) {
  return NameOf(kProductLanguages, code).has_value();
}

std::string ToStr(CpuType value) {
  return std::string(NameOf(kCpuTypes, value).value_or("CPU_NULL"));
}

std::string ToStr(OsVersion value) {
  return std::string(NameOf(kOsVersions, value).value_or("UNKNOWN"));
}

template <>
CpuType ToVal<CpuType>(const std::string& name) {
  return static_cast<CpuType>(ValueOf(kCpuTypes, name).value_or(CPU_OTHER));
}

template <>
OsVersion ToVal<OsVersion>(const std::string& name) {
  return static_cast<OsVersion>(ValueOf(kOsVersions, name).value_or(UNKNOWN));
}

}  // namespace Snx
