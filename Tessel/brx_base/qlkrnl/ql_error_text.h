// The readable text of one of the library's error codes.
#pragma once

#include <cstdint>

#include "Tessel/brx_base/ql_string.h"

// "Unknown error code (code)" for a code without a text.
CQlString QlErrorCodeText(uint32_t code);
