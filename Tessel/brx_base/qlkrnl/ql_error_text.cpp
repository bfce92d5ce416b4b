#include "Tessel/brx_base/qlkrnl/ql_error_text.h"

#include "Tessel/brx_base/ql_national_language_handler.h"

CQlString QlErrorCodeText(uint32_t code) {
  CQlString text;
  CQlNationalLanguageHandler::GetInstance().GetErrorText(text, code);
  return text;
}
