// A conversion's temporary file beside its destination: "~" and the
// destination's name without extension (and `suffix`), or with a number
// behind it when a file of that name is there already, created new so that
// no other file is ever opened or replaced through it. It is removed again
// unless it was moved to its final name.
#pragma once

#include <string>

#include "platform/system/win_types.h"

class CConversionTemporary {
 public:
  CConversionTemporary(const std::string& destination, const char* suffix = "");
  ~CConversionTemporary();
  CConversionTemporary(const CConversionTemporary&) = delete;
  CConversionTemporary& operator=(const CConversionTemporary&) = delete;

  // False when no temporary could be made (GetLastError then says why).
  bool made() const { return !name_.empty(); }
  LPCSTR name() const { return name_.c_str(); }

  // Gives the temporary the name `destination`; with `replace` a file of that
  // name is replaced in one step, otherwise the move fails on it. Across file
  // systems the file is copied. False with the system error in `*error`.
  bool MoveTo(const std::string& destination, bool replace, DWORD* error);

 private:
  std::string name_;
};
