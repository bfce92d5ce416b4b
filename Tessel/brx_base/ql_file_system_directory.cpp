#include "Tessel/brx_base/ql_file_system_directory.h"

#include "Tessel/brx_base/qlkrnl/ql_exception.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"

namespace {

// Closes a search when it ends.
class FindGuard {
 public:
  explicit FindGuard(HANDLE h) : h_(h) {}
  ~FindGuard() {
    if (h_ != INVALID_HANDLE_VALUE) FindClose(h_);
  }
  FindGuard(const FindGuard&) = delete;
  FindGuard& operator=(const FindGuard&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

bool IsDotEntry(const char* name) {
  return (name[0] == '.' && name[1] == 0) || (name[0] == '.' && name[1] == '.' && name[2] == 0);
}

}  // namespace

CQlFileSystemDirectory::CQlFileSystemDirectory() : children_(0, 1) {}
CQlFileSystemDirectory::CQlFileSystemDirectory(const CQlFileName& name)
    : CQlFileSystemNode(name), children_(0, 1) {}
CQlFileSystemDirectory::CQlFileSystemDirectory(const CQlString& path)
    : CQlFileSystemNode(CQlFileName(path)), children_(0, 1) {}
CQlFileSystemDirectory::CQlFileSystemDirectory(const CQlFileSystemDirectory& other)
    : CQlFileSystemNode(other), children_(0, 1) {
  CopyChildren(other);
}
CQlFileSystemDirectory::CQlFileSystemDirectory(const CQlFileSystemNode& node) : children_(0, 1) {
  Assign(node);
}
CQlFileSystemDirectory::~CQlFileSystemDirectory() {
  DeleteChildren();
}

CQlFileSystemDirectory& CQlFileSystemDirectory::operator=(const CQlFileSystemDirectory& other) {
  if (this == &other) return *this;
  DeleteChildren();
  name_ = other.name_;
  CopyChildren(other);
  return *this;
}

void CQlFileSystemDirectory::Assign(const CQlFileSystemNode& node) {
  *this = dynamic_cast<const CQlFileSystemDirectory&>(node);
}

void CQlFileSystemDirectory::DeleteChildren() {
  for (uint32_t i = 0; i < children_.GetCount(); ++i) delete children_.GetAt(static_cast<int32_t>(i));
  children_.RemoveAll();
}

void CQlFileSystemDirectory::CopyChildren(const CQlFileSystemDirectory& other) {
  for (uint32_t i = 0; i < other.children_.GetCount(); ++i) {
    const CQlFileSystemNode* child = other.children_.GetAt(static_cast<int32_t>(i));
    if (child->IsDirectory()) {
      children_.Append(new CQlFileSystemDirectory(static_cast<const CQlFileSystemDirectory&>(*child)));
    } else {
      children_.Append(new CQlFileSystemFile(child->GetFileName()));
    }
  }
}

bool CQlFileSystemDirectory::Exists() const {
  uint32_t attributes = Attributes();
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CQlFileSystemDirectory::IsReadOnly() const {
  if (!Exists()) return false;
  return (Attributes() & FILE_ATTRIBUTE_READONLY) != 0;
}

bool CQlFileSystemDirectory::SetHidden(uint32_t flag) {
  return ChangeAttributes(FILE_ATTRIBUTE_HIDDEN, flag != 0);
}

bool CQlFileSystemDirectory::Create() {
  CQlFileName partial(name_);
  partial.GetDirectories().RemoveAll();
  partial.ClearFileName();
  const auto& folders = name_.GetDirectories();
  uint32_t first = 0;
  if (name_.IsUNC() != 0 && folders.GetCount() > 0) {
    partial.AppendDirectory(folders.GetAt(0));  // the server: nothing to create
    first = 1;
  }
  for (uint32_t i = first; i < folders.GetCount(); ++i) {
    partial.AppendDirectory(folders.GetAt(static_cast<int32_t>(i)));
    CQlFileSystemDirectory step(partial);
    if (step.Exists()) continue;
    if (CreateDirectoryA(partial.GetFullName().GetBuffer(), nullptr) == 0) return false;
  }
  return true;
}

bool CQlFileSystemDirectory::CreateTree() {
  if (!Create()) return false;
  for (uint32_t i = 0; i < children_.GetCount(); ++i) {
    CQlFileSystemNode* child = children_.GetAt(static_cast<int32_t>(i));
    bool ok =
        child->IsDirectory() ? static_cast<CQlFileSystemDirectory*>(child)->CreateTree() : child->Create();
    if (!ok) return false;
  }
  return true;
}

bool CQlFileSystemDirectory::Delete(bool onlyIfEmpty) {
  CQlFileName pattern(name_);
  pattern.SetName("*");
  pattern.SetExtension("*");
  WIN32_FIND_DATAA entry{};
  FindGuard search(FindFirstFileA(pattern.GetFullName().GetBuffer(), &entry));
  if (search.get() != INVALID_HANDLE_VALUE) {
    if (onlyIfEmpty) return false;
    do {
      if (IsDotEntry(entry.cFileName)) continue;
      CQlFileName child(name_);
      const bool isLink = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      const bool isFolder = !isLink && (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      if (isFolder) {
        child.AppendDirectory(CQlString(entry.cFileName));
        if (!CQlFileSystemDirectory(child).Delete(false)) return false;
        continue;
      }
      child.SetName(CQlString(entry.cFileName));
      const CQlString path = child.GetFullName();
      if (isLink) {
        // The link itself goes; its target is not touched, not even its attributes.
        if (DeleteFileA(path.GetBuffer()) == 0 && RemoveDirectoryA(path.GetBuffer()) == 0) return false;
        continue;
      }
      if (!CQlFileSystemFile(child).Delete()) return false;
    } while (FindNextFileA(search.get(), &entry) != 0);
  }
  return RemoveDirectoryA(Path().GetBuffer()) != 0;
}

bool CQlFileSystemDirectory::Rename(const CQlFileName& target) {
  if (!Exists()) return false;
  if (name_.IsDifferent(target, false) == 0) return true;
  CQlFileName from(name_);
  CQlFileName to(target);
  // A folder is renamed by its own path, without the trailing separator.
  auto bare = [](CQlFileName& n) {
    CQlString text = n.GetFullName();
    if (text.GetLength() > 1 && text.GetAt(text.GetLength() - 1) == n.GetSeparator())
      text.Left(text.GetLength() - 1);
    return text;
  };
  if (MoveFileA(bare(from).GetBuffer(), bare(to).GetBuffer()) == 0) return false;
  name_ = target;
  return true;
}

CQlFileName CQlFileSystemDirectory::ChildName(const CQlString& name, const CQlString& extension) const {
  CQlFileName child(name_);
  child.SetName(name);
  child.SetExtension(extension);
  return child;
}

bool CQlFileSystemDirectory::Init(const CQlString& extensionPattern) {
  DeleteChildren();
  if (!Exists()) return false;
  WIN32_FIND_DATAA entry{};
  FindGuard search(FindFirstFileA(ChildName("*", extensionPattern).GetFullName().GetBuffer(), &entry));
  if (search.get() == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;
    throw CQlSeriousException(23, " CQlFileSystemDirectory", " Init", "", "");
  }
  do {
    if (IsDotEntry(entry.cFileName)) continue;
    const bool isLink = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!isLink && (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      CQlFileName folder(name_);
      folder.ClearFileName();
      folder.AppendDirectory(CQlString(entry.cFileName));
      children_.Append(new CQlFileSystemDirectory(folder));
    } else {
      // A link is listed as a file, so that no walk goes through it.
      CQlFileName file(name_);
      CQlFileName parsed(CQlString(entry.cFileName));
      file.SetName(parsed.GetName());
      file.SetExtension(parsed.GetExtension());
      children_.Append(new CQlFileSystemFile(file));
    }
  } while (FindNextFileA(search.get(), &entry) != 0);
  return true;
}

bool CQlFileSystemDirectory::InitRecursive() {
  if (!Init("*")) return false;
  for (uint32_t i = 0; i < children_.GetCount(); ++i) {
    CQlFileSystemNode* child = children_.GetAt(static_cast<int32_t>(i));
    if (child->IsDirectory()) static_cast<CQlFileSystemDirectory*>(child)->InitRecursive();
  }
  return true;
}

void CQlFileSystemDirectory::SetChildren(const Children& children) {
  for (uint32_t i = 0; i < children_.GetCount(); ++i) {
    CQlFileSystemNode* old = children_.GetAt(static_cast<int32_t>(i));
    if (children.Find(old) < 0) delete old;
  }
  children_ = children;
}

CQlFileSystemNode* CQlFileSystemDirectory::FindChild(const CQlFileName& name) const {
  for (uint32_t i = 0; i < children_.GetCount(); ++i) {
    CQlFileSystemNode* child = children_.GetAt(static_cast<int32_t>(i));
    if (child->GetFileName().IsDifferent(name, false) == 0) return child;
  }
  return nullptr;
}

CQlFileSystemNode* CQlFileSystemDirectory::FindNode(const CQlFileName& name) {
  if (name_.IsDifferent(name, false) == 0) return this;
  for (uint32_t i = 0; i < children_.GetCount(); ++i) {
    CQlFileSystemNode* child = children_.GetAt(static_cast<int32_t>(i));
    if (child->IsDirectory()) {
      if (CQlFileSystemNode* hit = static_cast<CQlFileSystemDirectory*>(child)->FindNode(name)) return hit;
    } else if (child->GetFileName().IsDifferent(name, false) == 0) {
      return child;
    }
  }
  return nullptr;
}

CQlFileSystemFile* CQlFileSystemDirectory::FindFile(const CQlFileName& fileName) const {
  CQlFileSystemNode* hit = FindChild(ChildName(fileName.GetName(), fileName.GetExtension()));
  if (hit == nullptr || hit->IsDirectory()) return nullptr;
  return static_cast<CQlFileSystemFile*>(hit);
}

CQlFileSystemFile* CQlFileSystemDirectory::FindFileRecursive(const CQlFileName& fileName) const {
  if (CQlFileSystemFile* hit = FindFile(fileName)) return hit;
  for (uint32_t i = 0; i < children_.GetCount(); ++i) {
    CQlFileSystemNode* child = children_.GetAt(static_cast<int32_t>(i));
    if (!child->IsDirectory()) continue;
    if (CQlFileSystemFile* hit = static_cast<CQlFileSystemDirectory*>(child)->FindFileRecursive(fileName))
      return hit;
  }
  return nullptr;
}

CQlFileSystemDirectory* CQlFileSystemDirectory::FindDirectory(const CQlFileName& relativeName) const {
  CQlFileName wanted(name_);
  wanted.ClearFileName();
  const auto& folders = relativeName.GetDirectories();
  for (uint32_t i = 0; i < folders.GetCount(); ++i)
    wanted.AppendDirectory(folders.GetAt(static_cast<int32_t>(i)));
  CQlFileSystemNode* hit = FindChild(wanted);
  if (hit == nullptr || !hit->IsDirectory()) return nullptr;
  return static_cast<CQlFileSystemDirectory*>(hit);
}

CQlFileSystemDirectory* CQlFileSystemDirectory::FindDirectoryRecursive(
    const CQlFileName& relativeName) const {
  if (CQlFileSystemDirectory* hit = FindDirectory(relativeName)) return hit;
  for (uint32_t i = 0; i < children_.GetCount(); ++i) {
    CQlFileSystemNode* child = children_.GetAt(static_cast<int32_t>(i));
    if (!child->IsDirectory()) continue;
    auto* dir = static_cast<CQlFileSystemDirectory*>(child);
    if (CQlFileSystemDirectory* hit = dir->FindDirectoryRecursive(relativeName)) return hit;
  }
  return nullptr;
}

void CQlFileSystemDirectory::AddFile(const CQlFileName& fileName) {
  children_.Append(new CQlFileSystemFile(ChildName(fileName.GetName(), fileName.GetExtension())));
}

void CQlFileSystemDirectory::AddDirectory(const CQlString& folder) {
  CQlFileName child(name_);
  child.ClearFileName();
  child.AppendDirectory(folder);
  children_.Append(new CQlFileSystemDirectory(child));
}

bool CQlFileSystemDirectory::RemoveChild(const CQlFileName& name) {
  CQlFileSystemNode* hit = FindChild(name);
  if (hit == nullptr) return false;
  children_.Remove(children_.Find(hit));
  delete hit;
  return true;
}

bool CQlFileSystemDirectory::Walk(FileFunction one, FileContextFunction two, void* context) {
  for (uint32_t i = 0; i < children_.GetCount(); ++i) {
    CQlFileSystemNode* child = children_.GetAt(static_cast<int32_t>(i));
    if (child->IsDirectory()) {
      if (!static_cast<CQlFileSystemDirectory*>(child)->Walk(one, two, context)) return false;
      continue;
    }
    auto& file = static_cast<CQlFileSystemFile&>(*child);
    if (one != nullptr && one(file) == 0) return false;
    if (two != nullptr && two(file, context) == 0) return false;
  }
  return true;
}

bool CQlFileSystemDirectory::ForEachFile(FileContextFunction function, void* context) {
  return Walk(nullptr, function, context);
}

bool CQlFileSystemDirectory::ForEachFile(FileFunction function) {
  return Walk(function, nullptr, nullptr);
}
