#include "Tessel/brx_base/qlkrnl/ql_error_text.h"

// The text modules that hold the codes' texts come with the error-text
// handler; until it is there, every code reads as unknown.
CQlString QlErrorCodeText(uint32_t code) {
  CQlString text("Unknown error code (");
  text += code;
  text += ")";
  return text;
}
