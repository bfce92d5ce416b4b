// The readable text of one of the library's error codes.
#pragma once

#include <cstdint>

#include "Tessel/brx_base/ql_string.h"

// The national-language text of the code; "Unknown error code (code)" for a
// code without one.
CQlString QlErrorCodeText(uint32_t code);
