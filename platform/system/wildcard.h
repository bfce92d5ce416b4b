// Windows wildcard matching of file names.
#pragma once

#include <string_view>

namespace platform {

// True when `name` matches `pattern`, ignoring ASCII letter case: '*' stands
// for any run of characters, '?' for one; as on Windows, a trailing ".*" may
// also match nothing ("*.*" matches every name, "x.*" also "x"), and a
// trailing '.' matches a name that has no dot ("x." matches "x").
bool MatchesWildcard(std::string_view name, std::string_view pattern);

}  // namespace platform
