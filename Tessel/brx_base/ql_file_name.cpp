#include "Tessel/brx_base/ql_file_name.h"

#include <istream>
#include <ostream>

CQlFileName::CQlFileName() : folders_(0, 1) {}

CQlFileName::CQlFileName(const CQlString& path) : CQlFileName() {
  SetFullName(path, false);
}

CQlFileName::CQlFileName(const CQlFileName& other)
    : CQlObject(other),
      drive_(other.drive_, 0, CQlString::kAll),
      folders_(other.folders_),
      name_(other.name_, 0, CQlString::kAll),
      extension_(other.extension_, 0, CQlString::kAll),
      absolute_(other.absolute_),
      unc_(other.unc_),
      separator_(other.separator_) {}

CQlFileName& CQlFileName::operator=(const CQlFileName& other) {
  if (this == &other) return *this;
  drive_ = other.drive_;
  folders_ = other.folders_;
  name_ = other.name_;
  extension_ = other.extension_;
  absolute_ = other.absolute_;
  unc_ = other.unc_;
  separator_ = other.separator_;
  return *this;
}

void CQlFileName::SetUNC(uint32_t unc) {
  unc_ = unc;
  absolute_ = unc != 0 ? 1 : 0;
}

void CQlFileName::Clear() {
  drive_ = "";
  folders_.RemoveAll();
  name_ = "";
  extension_ = "";
  absolute_ = 1;
}

void CQlFileName::ClearFileName() {
  name_ = "";
  extension_ = "";
}

void CQlFileName::SetPath(const CQlFileName& other) {
  drive_ = other.drive_;
  folders_ = other.folders_;
  absolute_ = other.absolute_;
  if (other.unc_ != 0) unc_ = other.unc_;
}

void CQlFileName::SetFullName(const CQlString& path, bool isFolder) {
  Clear();
  const int32_t length = path.GetLength();
  if (length == 0) return;
  const char* text = path.GetBuffer();
  int32_t pos = 0;
  if (length >= 2 && text[0] == separator_ && text[1] == separator_) {
    SetUNC(1);
    pos = 2;
  } else {
    unc_ = 0;
    int32_t colon = path.Find(":");
    if (colon >= 0) {
      drive_.Assign(path, 0, colon);
      pos = colon + 1;
    }
    if (pos < length && text[pos] == separator_) {
      absolute_ = 1;
      ++pos;
    } else {
      absolute_ = 0;
    }
  }
  // Folders: every piece that a separator ends, empty ones included.
  for (int32_t i = pos; i < length; ++i) {
    if (text[i] != separator_) continue;
    AppendDirectory(CQlString(path, pos, i - pos));
    pos = i + 1;
  }
  CQlString rest(path, pos, CQlString::kAll);
  if (isFolder) {
    if (!rest.IsEmpty()) AppendDirectory(rest);
    return;
  }
  // The extension follows the last dot; leading dots are dropped, inner ones kept.
  int32_t start = 0;
  for (int32_t i = 0; i < rest.GetLength(); ++i) {
    if (rest.GetAt(i) != '.') continue;
    if (!name_.IsEmpty()) name_ += ".";
    name_ += CQlString(rest, start, i - start);
    start = i + 1;
  }
  CQlString last(rest, start, CQlString::kAll);
  if (name_.IsEmpty())
    name_ = last;
  else
    extension_ = last;
}

CQlString CQlFileName::GetFullName() const {
  CQlString text("");
  const char separator[2] = {separator_, 0};
  if (!drive_.IsEmpty()) {
    text += drive_;
    text += ":";
  }
  if (name_.IsEmpty() && extension_.IsEmpty() && folders_.GetCount() == 0) {
    if (!drive_.IsEmpty() || absolute_ != 0) text += separator;
    return text;
  }
  if (unc_ != 0) {
    text += separator;
    text += separator;
  } else if (absolute_ != 0) {
    text += separator;
  }
  for (uint32_t i = 0; i < folders_.GetCount(); ++i) {
    text += folders_.GetAt(static_cast<int32_t>(i));
    text += separator;
  }
  if (!name_.IsEmpty()) {
    text += name_;
    if (!extension_.IsEmpty()) {
      text += ".";
      text += extension_;
    }
  }
  return text;
}

bool CQlFileName::operator==(const CQlFileName& other) const {
  return drive_ == other.drive_ && name_ == other.name_ && extension_ == other.extension_ &&
         folders_ == other.folders_;
}

uint32_t CQlFileName::IsDifferent(const CQlFileName& other, bool caseSensitive) const {
  auto differs = [caseSensitive](const CQlString& a, const CQlString& b) {
    return caseSensitive ? std::strcmp(a.GetBuffer(), b.GetBuffer()) != 0
                         : QlStricmp(a.GetBuffer(), b.GetBuffer()) != 0;
  };
  if (differs(drive_, other.drive_) || differs(name_, other.name_) || differs(extension_, other.extension_))
    return 1;
  if (folders_.GetCount() != other.folders_.GetCount()) return 1;
  for (uint32_t i = 0; i < folders_.GetCount(); ++i) {
    auto at = static_cast<int32_t>(i);
    if (differs(folders_.GetAt(at), other.folders_.GetAt(at))) return 1;
  }
  return 0;
}

void CQlFileName::WriteBinary(std::ostream& os) const {
  os << drive_;
  folders_.Write(os);
  os << name_ << extension_;
  ql_list_detail::WriteCount(os, absolute_);
  ql_list_detail::WriteCount(os, unc_);
}

bool CQlFileName::ReadBinary(std::istream& is) {
  is >> drive_;
  folders_.Read(is);
  is >> name_ >> extension_;
  absolute_ = ql_list_detail::ReadCount(is);
  unc_ = ql_list_detail::ReadCount(is);
  return !is.fail();
}

std::ostream& operator<<(std::ostream& os, const CQlFileName& name) {
  CQlString text = name.GetFullName();
  return os.write(text.GetBuffer(), text.GetLength());
}
