// The registrar: writes and removes the keys of a registration script, the
// text form in which a server module describes its registry entries.
//
//   HKCR
//   {
//     Sample.Thing.1 = s 'Sample Thing'
//     {
//       CLSID = s '{...}'
//     }
//     NoRemove CLSID
//     {
//       ForceRemove {...} = s 'Sample Thing'
//       {
//         InprocServer32 = s '%MODULE%'
//         {
//           val ThreadingModel = s 'Apartment'
//         }
//       }
//     }
//   }
//
// Roots: HKCR, HKCU, HKLM (or their long names). A key is
// `[ForceRemove|NoRemove|Delete] name [= type value] [{ ... }]`; inside a
// key's braces `val name = type value` sets a named value. Names and values
// are words or '...' texts ('' stands for one quote); a name is not empty and
// holds neither '\' nor a zero byte. Types: s (text), d (a
// 32-bit number, decimal or 0x hex), b (hex bytes). %NAME% is replaced from
// the replacement list, %% is one %.
//
// Registering creates every key and sets its values; a ForceRemove key is
// removed with all below it first, a Delete key is only removed.
// Unregistering removes named values, then keys from the leaves up: a
// ForceRemove key with everything below it, a NoRemove key never, any other
// key only when no sub key is left under it (other servers' entries stay).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/hresult.h"

namespace platform {

// (name without the % signs, replacement)
using RegistrarReplacements = std::vector<std::pair<std::string, std::string>>;

// The whole script is read before the registry is touched: a malformed
// script (or an unknown %NAME%) changes nothing and answers
// DISP_E_EXCEPTION. A failing registry call answers its error as an HRESULT
// (HRESULT_FROM_WIN32); what was written before it stays.
HRESULT RegisterScript(std::string_view script, const RegistrarReplacements& replacements);
HRESULT UnregisterScript(std::string_view script, const RegistrarReplacements& replacements);

}  // namespace platform
