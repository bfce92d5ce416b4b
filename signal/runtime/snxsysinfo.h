// Questions about the machine and the process, and the ini-file property
// store of the signal code.
//
// Failures throw Snx::Error with the failing function's name; expected
// conditions are answered as results.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/win_types.h"
#include "signal/runtime/snxcodes.h"

namespace Snx {

// The processor type that the feature word (register EDX of processor
// identification leaf 1) describes: CPU_OTHER when all bits are set, else
// the best of SSE2, SSE and MMX, else CPU_PENTIUM.
CpuType ClassifyCpuType(std::uint32_t feature_bits);

// ClassifyCpuType of this processor's feature word.
CpuType DetectCpuType();

// The feature word of this processor; 0 where there is no such word.
std::uint32_t GetCpuFeatureBits();

// Bits 23, 25 and 26 of a feature word.
bool HasMmx(std::uint32_t feature_bits);
bool HasSse(std::uint32_t feature_bits);
bool HasSse2(std::uint32_t feature_bits);

// The running system: WIN_32S to WINDOWS_SERVER_2008_R2 for the Windows
// versions up to 6.1, UNKNOWN for any other (every later version among
// them). Throws FAIL "GetPlatform" when the version cannot be read.
OsVersion GetPlatform();
// The number of processors (at least 1).
std::int32_t GetProcessorCount();
// The computer name; throws FAIL "GetMachineName".
std::string GetMachineName();
// Bytes free for this user on the disk of the path; throws FAIL
// "GetAvailableDiskSpace" with the path.
unsigned long long GetAvailableDiskSpace(const std::string& path);
// While a debugger is attached, adds the folder to the end of "PATH" (or
// makes it "PATH" when there is none); otherwise does nothing.
void ExtendPathUnderDebugger(const std::string& folder);
// Streams are not limited to a number here; answers true.
bool RaiseOpenFileLimit();
// There is no console title here: empty, and setting it answers false.
std::string GetConsoleTitle();
bool SetConsoleTitle(const std::string& title);
// The full path of the loaded module of that name; empty when none is.
std::string GetModulePath(const std::string& module);
// A new UUID in its text form; throws FAIL "CreateUuid".
std::string CreateUuid();
// Throw FAIL "SharedLibOpen" / "SharedLibGetSymbol" (with the name) and
// "SharedLibClose".
HMODULE SharedLibOpen(const std::string& name);
FARPROC SharedLibGetSymbol(HMODULE library, const std::string& name);
void SharedLibClose(HMODULE library);

// The variable's value, however long; throws NOT_FOUND "GetEnvVariable"
// when it is not set, FAIL when it is set but empty (the system reads it as
// nothing).
std::string GetEnvVariable(const std::string& name);
// Sets the variable for the process (the value comes first); throws FAIL
// "SetEnvVariable" when that fails.
void SetEnvVariable(const std::string& value, const std::string& name);

// The property store: an ini file in the private-profile format, read and
// written straight through (nothing is cached). The file comes first, then
// the section and the key; the setters take the value first.

// The value text (at most 1023 characters); throws NOT_FOUND "GetProperty"
// (message file|section|key) when the file, section or key is missing.
std::string GetProperty(const std::string& file, const std::string& section, const std::string& key);
// The leading decimal number of the value (blanks skipped, optional sign, 0
// without digits); throws as GetProperty.
std::int32_t GetPropertyInt(const std::string& file, const std::string& section, const std::string& key);
// Write the key, making file and section as needed; throw NOT_FOUND
// "SetProperty" when the write fails.
void SetProperty(const std::string& value, const std::string& file, const std::string& section,
                 const std::string& key);
void SetPropertyInt(std::int32_t value, const std::string& file, const std::string& section,
                    const std::string& key);
// Throw NOT_FOUND "DelPropertyKey" / "DelPropertySection" when the removal
// fails; removing what is not there succeeds.
void DelPropertyKey(const std::string& file, const std::string& section, const std::string& key);
void DelPropertySection(const std::string& file, const std::string& section);
// Append the section's key names, or the file's section names, in file
// order; throw TOO_LONG after appending what fitted when the list needs more
// than 524288 bytes.
void GetPropertyKeys(std::vector<std::string>& keys, const std::string& file, const std::string& section);
void GetPropertySections(std::vector<std::string>& sections, const std::string& file);

}  // namespace Snx
