/*
 * Implements the Windows module calls on top of the dynamic loader. A process-wide table keeps one
 * record per real file path, and the address of that record serves as the HMODULE. Calls take the
 * table's mutex, turn the handle into a record and check that the module is still in the process
 * before they use it. Resources and strings come from a table the module itself exports, which is
 * read on first use and dropped when our last load is undone. The helpers in the unnamed namespace
 * expect the mutex to be held already.
 */
#include "platform/system/win_module.h"

#include <dirent.h>
#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/system/api_guard.h"
#include "platform/system/kernel_object.h"
#include "platform/system/unicode.h"
#include "platform/system/win_error.h"
#include "platform/system/win_path.h"
#include "platform/system/win_text.h"

namespace platform {
namespace {

// A resource of a module, with the type and name copied so that a record
// outlives nothing it points into but the module's own data.
struct Resource {
  WORD type_id = 0;
  // An empty text means that the number beside it is the type; the same goes for the name and its
  // number. NameMatches depends on this.
  std::string type_name;
  WORD name_id = 0;
  std::string name;
  WORD language = 0;
  // Points into the module's own data or, for string blocks, into string_blocks of the record.
  const void* data = nullptr;
  DWORD size = 0;
};

// One module the layer knows. Records are never freed, so a stale HMODULE
// still points at a record, which then says "not loaded".
struct Module {
  std::string path;  // real native path; empty for none
  bool is_executable = false;
  // While loads is above zero, our own references keep this handle valid. At zero it is only
  // borrowed, and IsLoaded fetches it anew.
  void* dl = nullptr;
  link_map* map = nullptr;
  int loads = 0;  // LoadLibraryA calls not yet undone
  bool resources_read = false;
  const QlResourceTable* table = nullptr;
  // The address of an element is what callers hold as an HRSRC, so the elements are allocated
  // singly and do not move when the vector grows.
  std::vector<std::unique_ptr<Resource>> resources;
  std::vector<std::unique_ptr<std::u16string>> string_blocks;
};

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 names pass through
// untouched.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "/x.so" gives an empty folder, which FindInFolder reads as the root.
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// "C:x.dll" counts as having a folder although it holds no separator, because the drive already
// names a place.
bool HasFolder(std::string_view name) {
  return name.find_first_of("\\/") != std::string_view::npos || (name.size() >= 2 && name[1] == ':');
}

// A Windows-form or native name into a native path; false for an unmapped
// drive or a name the layer refuses.
bool ToNative(std::string_view name, std::string* native) {
  return ToNativePath(std::string(name).c_str(), native) == ERROR_SUCCESS;
}

// "X.dll" -> "X.so", "X" -> "X.so"; other extensions stay.
std::string SharedObjectName(const std::string& file) {
  // The last dot decides, so "codec.1.dll" becomes "codec.1.so". The extension is compared without
  // regard to case.
  const auto dot = file.find_last_of('.');
  if (dot == std::string::npos) return file + ".so";
  if (Lower(file.substr(dot)) == ".dll") return file.substr(0, dot) + ".so";
  if (dot + 1 == file.size()) return file.substr(0, dot);  // "X." means no extension
  return file;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file `name` in `folder`: the exact name, else one that differs in case.
std::string FindInFolder(const std::string& folder, const std::string& name) {
  // The exact name is tried first, which saves reading the folder in the usual case. If several
  // names differ only in case, the first one readdir delivers is taken, and that order is not
  // defined.
  const std::string exact = folder + "/" + name;
  if (IsRegularFile(exact)) return exact;
  DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
  if (!dir) return {};
  std::string found;
  while (dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, name.c_str()) == 0 && IsRegularFile(folder + "/" + entry->d_name)) {
      found = folder + "/" + entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

std::string ExecutablePath() {
  char buffer[PATH_MAX + 1];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
  // readlink writes no terminating zero, so the string is built from the returned length.
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// The executable's folder comes first and therefore wins over the folders in the variable, which
// follow in the order given.
std::vector<std::string> SearchFolders() {
  std::vector<std::string> folders;
  const std::string exe_folder = FolderOf(ExecutablePath());
  if (!exe_folder.empty()) folders.push_back(exe_folder);
  const char* list = std::getenv(kModulePathVariable);
  if (!list) return folders;
  std::string_view rest(list);
  while (!rest.empty()) {
    const auto semi = rest.find(';');
    const std::string_view entry = rest.substr(0, semi);
    // The rest moves on before the entry is examined, so the continue below cannot loop on the
    // same entry. "/a;;/b/" yields "/a", a skipped empty entry and "/b".
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    std::string native;
    // Only absolute folders: a relative one would search the current folder.
    if (entry.empty() || ToNativePathFromUtf8(std::string(entry).c_str(), &native) != ERROR_SUCCESS ||
        native.empty() || native[0] != '/')
      continue;
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    folders.push_back(native);
  }
  return folders;
}

std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  // A path that cannot be resolved is returned as it is, so callers always have a key for the
  // table.
  if (!real) return path;
  std::string out(real);
  std::free(real);
  return out;
}

class ModuleTable {
 public:
  // Guards the maps and the contents of the records alike. It is not recursive, so code that holds
  // it must not call an exported function that locks.
  std::mutex mutex;

  // The handle is only compared with known ones and never followed, so an arbitrary value from a
  // caller does no harm here.
  Module* Find(HMODULE handle) {
    auto it = by_handle_.find(handle);
    return it == by_handle_.end() ? nullptr : it->second;
  }

  Module* FindByPath(const std::string& path) {
    auto it = by_path_.find(path);
    return it == by_path_.end() ? nullptr : it->second.get();
  }

  // A loaded module whose file name is `file` (any case).
  Module* FindLoadedByFile(const std::string& file) {
    const std::string lower = Lower(file);
    return FindLoadedWhere([&](const std::string& path) { return Lower(BaseName(path)) == lower; });
  }

  template <typename Predicate>
  Module* FindLoadedWhere(Predicate matches) {
    // The path is tested first, as IsLoaded has to ask the loader and may update the record.
    for (auto& [path, module] : by_path_) {
      if (matches(path) && IsLoaded(*module)) return module.get();
    }
    return nullptr;
  }

  // Returns the existing record if there is one, so a file that is unloaded and loaded again at
  // the same path keeps its HMODULE.
  Module* Add(const std::string& path) {
    auto& slot = by_path_[path];
    if (!slot) {
      slot = std::make_unique<Module>();
      slot->path = path;
      by_handle_[HandleOf(slot.get())] = slot.get();
    }
    return slot.get();
  }

  // Created at the first request. A null file name gives dlopen's handle for the main program; it
  // is never closed, and the record always counts as loaded.
  Module* Executable() {
    if (!executable_) {
      executable_ = Add(RealPath(ExecutablePath()));
      executable_->is_executable = true;
      executable_->dl = ::dlopen(nullptr, RTLD_NOW);
      ::dlinfo(executable_->dl, RTLD_DI_LINKMAP, &executable_->map);
    }
    return executable_;
  }

  static HMODULE HandleOf(Module* module) { return reinterpret_cast<HMODULE>(module); }

  // Whether the module is in the process now (loaded by us or by anyone).
  static bool IsLoaded(Module& module) {
    if (module.is_executable || module.loads > 0) return true;
    if (module.path.empty()) return false;
    // RTLD_NOLOAD only asks: it gives a handle if the object is present and loads nothing.
    void* dl = ::dlopen(module.path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!dl) {
      module.dl = nullptr;
      module.map = nullptr;
      // If the file is loaded again it may lie elsewhere, so resources read earlier must not be
      // used.
      module.resources_read = false;
      return false;
    }
    // Take the handle without keeping the extra reference.
    module.dl = dl;
    ::dlinfo(dl, RTLD_DI_LINKMAP, &module.map);
    ::dlclose(dl);
    return true;
  }

 private:
  std::map<std::string, std::unique_ptr<Module>> by_path_;
  std::map<HMODULE, Module*> by_handle_;
  Module* executable_ = nullptr;
};

ModuleTable& Table() {
  static ModuleTable* table = new ModuleTable;  // outlives every static destructor
  return *table;
}

// The loaded module behind `handle` (null: the executable); sets the last
// error when there is none.
Module* Resolve(HMODULE handle) {
  // The null handle means the executable here, whereas FreeLibrary refuses it.
  ModuleTable& table = Table();
  Module* module = handle ? table.Find(handle) : table.Executable();
  if (!module || !ModuleTable::IsLoaded(*module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return module;
}

// `symbol` when it is the module's own export, not a dependency's.
void* OwnSymbol(const Module& module, const char* symbol) {
  // dlsym also searches the module's dependencies, and for the executable everything globally
  // visible. A C library function would thus be found in nearly any module, so the link map of the
  // address is compared with the module's own.
  void* address = ::dlsym(module.dl, symbol);
  if (!address) return nullptr;
  Dl_info info{};
  link_map* owner = nullptr;
  if (!::dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP)) return nullptr;
  return owner == module.map ? address : nullptr;
}

bool NameMatches(WORD id, const std::string& text, LPCSTR wanted) {
  // A value this small is a number in the place of a pointer, so it must be recognised before
  // strcasecmp would read from it. The number 101 matches a record with that id and no text, never
  // one named "101".
  if (IS_INTRESOURCE(wanted))
    return text.empty() && id == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(wanted));
  return !text.empty() && ::strcasecmp(text.c_str(), wanted) == 0;
}

// Strings of one block (ids block*16-16 .. block*16-1) in one language, as
// 16 counted UTF-16 strings.
std::u16string StringBlock(const QlResourceTable& table, UINT block, WORD language) {
  std::u16string slots[16];
  for (DWORD i = 0; i < table.string_count; ++i) {
    const QlStringEntry& s = table.strings[i];
    // Id 17 belongs to block 17 / 16 + 1 = 2 and sits in slot 17 % 16 = 1.
    if (s.id / 16 + 1 != block || s.language != language || !s.text) continue;
    slots[s.id % 16] = Utf8ToUtf16(s.text);
  }
  std::u16string data;
  for (const auto& slot : slots) {
    // Each slot is its length followed by that many units without a zero: "Hi" gives 2, H, i. An
    // unused slot is a single 0, so the slots after it can still be found by counting.
    data.push_back(static_cast<char16_t>(slot.size()));
    data += slot;
  }
  return data;
}

void ReadResources(Module& module) {
  if (module.resources_read) return;
  // Set before the search, so that a module without a resource table is asked only once per load.
  module.resources_read = true;
  module.resources.clear();
  module.string_blocks.clear();
  module.table = nullptr;
  auto function = reinterpret_cast<QlModuleResourcesFunction>(OwnSymbol(module, kQlModuleResourcesSymbol));
  if (!function) return;
  // The module's function runs with the mutex held, so it must not call back into the functions
  // that lock it.
  const QlResourceTable* table = function();
  if (!table) return;
  module.table = table;
  for (DWORD i = 0; table->resources && i < table->resource_count; ++i) {
    const QlResourceEntry& e = table->resources[i];
    auto r = std::make_unique<Resource>();
    // If there is a text the number is set to zero, so a record is known by one of the two and not
    // by both.
    r->type_id = e.type_name ? 0 : e.type_id;
    r->type_name = e.type_name ? e.type_name : "";
    r->name_id = e.name ? 0 : e.name_id;
    r->name = e.name ? e.name : "";
    r->language = e.language;
    r->data = e.data;
    r->size = e.data ? e.size : 0;
    module.resources.push_back(std::move(r));
  }
  // The string blocks in the layout of a Windows module.
  std::map<std::pair<UINT, WORD>, bool> blocks;
  for (DWORD i = 0; table->strings && i < table->string_count; ++i) {
    blocks[{table->strings[i].id / 16 + 1, table->strings[i].language}] = true;
  }
  for (const auto& [key, unused] : blocks) {
    auto data = std::make_unique<std::u16string>(StringBlock(*table, key.first, key.second));
    auto r = std::make_unique<Resource>();
    r->type_id = 6;
    r->name_id = static_cast<WORD>(key.first);
    r->language = key.second;
    r->data = data->data();
    r->size = static_cast<DWORD>(data->size() * sizeof(char16_t));
    // Moving the pointer does not move the string it owns, so the data address stored above stays
    // right.
    module.string_blocks.push_back(std::move(data));
    module.resources.push_back(std::move(r));
  }
}

constexpr WORD kUsEnglish = 0x0409;

// The language preference of FindResourceA: neutral, US English, any.
Resource* FindResource(Module& module, LPCSTR type, LPCSTR name, int language, DWORD* error) {
  ReadResources(module);
  bool type_seen = false;
  bool name_seen = false;
  Resource* best = nullptr;
  // One worse than the last real rank, so the first match is always accepted.
  int best_rank = 3;
  for (auto& r : module.resources) {
    if (!NameMatches(r->type_id, r->type_name, type)) continue;
    type_seen = true;
    if (!NameMatches(r->name_id, r->name, name)) continue;
    name_seen = true;
    int rank = 2;
    if (language >= 0) {
      if (r->language != language) continue;
      rank = 0;
    } else if (r->language == 0) {
      rank = 0;
    } else if (r->language == kUsEnglish) {
      rank = 1;
    }
    if (rank < best_rank) {
      best = r.get();
      best_rank = rank;
    }
  }
  // The flags record how far the search came, so the error names the first thing that was missing:
  // type, name, then language.
  if (!best) {
    *error = !type_seen   ? ERROR_RESOURCE_TYPE_NOT_FOUND
             : !name_seen ? ERROR_RESOURCE_NAME_NOT_FOUND
                          : ERROR_RESOURCE_LANG_NOT_FOUND;
  }
  return best;
}

// Compares addresses without following the handle, so a handle from another module or from before
// an unload is turned down unread.
bool OwnsResource(const Module& module, HRSRC resource) {
  for (const auto& r : module.resources) {
    if (reinterpret_cast<HRSRC>(r.get()) == resource) return true;
  }
  return false;
}

// Loads the file; the module's record, or null with the last error set.
Module* LoadFile(const std::string& path) {
  // RTLD_LOCAL keeps the module's symbols from resolving references in objects loaded later.
  // Callers reach them through GetProcAddress.
  void* dl = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  // A record is made only once the file has loaded. The resolved path is the key, so a link and
  // its target share one record and one handle.
  Module* module = Table().Add(RealPath(path));
  module->dl = dl;
  ::dlinfo(dl, RTLD_DI_LINKMAP, &module->map);
  // Each dlopen here is matched by one count, and FreeLibrary gives back one of each.
  ++module->loads;
  return module;
}

// Makes a record for an object that something else loaded. No load is counted, so FreeLibrary will
// not unload it.
Module* RegisterLoadedObject(link_map* map) {
  if (!map) return nullptr;
  // The loader gives the main program an empty name.
  if (!map->l_name || !*map->l_name) return Table().Executable();
  Module* module = Table().Add(RealPath(map->l_name));
  if (!ModuleTable::IsLoaded(*module)) return nullptr;
  return module;
}

// A loaded object by lower-case file name, in `folder` (a real path) when
// one is given.
struct ModuleQuery {
  std::string folder;
  std::string file;

  bool Matches(const std::string& path) const {
    // The file name is compared first because resolving the folder has to ask the file system. The
    // file in the query must already be in lower case.
    if (Lower(BaseName(path)) != file) return false;
    return folder.empty() || RealPath(FolderOf(path)) == folder;
  }
};

struct PhdrSearch {
  const ModuleQuery* query;
  std::string found;
};

int MatchLoadedObject(dl_phdr_info* info, std::size_t, void* data) {
  auto* search = static_cast<PhdrSearch*>(data);
  // The main program has an empty name and is left out; FindLoaded has already tried it.
  if (!info->dlpi_name || !*info->dlpi_name) return 0;
  if (!search->query->Matches(info->dlpi_name)) return 0;
  search->found = info->dlpi_name;
  // Any value but zero ends the walk, so the first match is kept.
  return 1;
}

// An already loaded module by name; null (ERROR_MOD_NOT_FOUND) for none.
Module* FindLoaded(LPCSTR name) {
  ModuleTable& table = Table();
  if (!name) return table.Executable();
  const std::string text(name);
  ModuleQuery query;
  if (HasFolder(text)) {
    std::string native;
    if (!ToNative(text, &native)) return SetLastError(ERROR_MOD_NOT_FOUND), nullptr;
    query.folder = RealPath(FolderOf(native));
    query.file = Lower(SharedObjectName(BaseName(native)));
  } else {
    query.file = Lower(SharedObjectName(text));
  }
  // Goes from cheap to costly: the executable, then the records of the table, and last the
  // loader's own list, which also knows objects that were never loaded through this layer.
  if (query.Matches(table.Executable()->path)) return table.Executable();
  if (Module* module = table.FindLoadedWhere([&](const std::string& path) { return query.Matches(path); })) {
    return module;
  }
  PhdrSearch search{&query, {}};
  ::dl_iterate_phdr(&MatchLoadedObject, &search);
  if (!search.found.empty()) {
    Module* module = table.Add(RealPath(search.found));
    if (ModuleTable::IsLoaded(*module)) return module;
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

}  // namespace

HMODULE ModuleFromAddress(const void* address) {
  // Takes the mutex itself, unlike the helpers above, so it must be called without it. The address
  // may lie anywhere inside the module, and no reference is added.
  std::lock_guard lock(Table().mutex);
  Dl_info info{};
  link_map* map = nullptr;
  if (!address || !::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  Module* module = RegisterLoadedObject(map);
  if (!module) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return ModuleTable::HandleOf(module);
}

}  // namespace platform

using platform::Module;
using platform::ModuleTable;

extern "C" {

HMODULE LoadLibraryA(LPCSTR name) {
  return platform::GuardedCall<HMODULE>(nullptr, [&]() -> HMODULE {
    if (!name) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
    const std::string text(name);
    if (text.size() >= MAX_PATH) return SetLastError(ERROR_FILENAME_EXCED_RANGE), nullptr;
    if (text.empty()) return SetLastError(ERROR_MOD_NOT_FOUND), nullptr;
    std::lock_guard lock(platform::Table().mutex);

    // A name with a folder is looked for in that folder alone; the search folders are for bare
    // names.
    if (platform::HasFolder(text)) {
      std::string native;
      if (!platform::ToNative(text, &native)) return SetLastError(ERROR_PATH_NOT_FOUND), nullptr;
      const std::string path = platform::FindInFolder(platform::FolderOf(native),
                                                      platform::SharedObjectName(platform::BaseName(native)));
      if (path.empty()) return SetLastError(ERROR_MOD_NOT_FOUND), nullptr;
      Module* module = platform::LoadFile(path);
      return module ? ModuleTable::HandleOf(module) : nullptr;
    }

    const std::string file = platform::SharedObjectName(text);
    // As on Windows, a module of that name that is loaded already is taken.
    if (Module* loaded = platform::Table().FindLoadedByFile(file)) {
      // Opening the known path again adds the reference that this call owes its caller.
      Module* module = platform::LoadFile(loaded->path);
      return module ? ModuleTable::HandleOf(module) : nullptr;
    }
    for (const std::string& folder : platform::SearchFolders()) {
      const std::string path = platform::FindInFolder(folder, file);
      if (path.empty()) continue;
      Module* module = platform::LoadFile(path);
      // The first folder that holds the file decides. If that file does not load, the call fails
      // and later folders are not tried.
      return module ? ModuleTable::HandleOf(module) : nullptr;
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  });
}

BOOL FreeLibrary(HMODULE handle) {
  return platform::GuardedCall<BOOL>(FALSE, [&]() -> BOOL {
    std::lock_guard lock(platform::Table().mutex);
    Module* module = handle ? platform::Table().Find(handle) : nullptr;
    if (!module || !ModuleTable::IsLoaded(*module)) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
    // The module is present because someone else loaded it, so success is reported and their
    // reference is left alone.
    if (module->loads == 0) return TRUE;  // not ours to unload
    --module->loads;
    void* dl = module->dl;
    // The table and its records point into the module's memory, so they are dropped before dlclose
    // may unmap it. Every HRSRC of the module ends here. With two loads, the first call only
    // lowers the count.
    if (module->loads == 0) {
      module->resources_read = false;
      module->resources.clear();
      module->string_blocks.clear();
      module->table = nullptr;
    }
    ::dlclose(dl);
    return TRUE;
  });
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR name) {
  return platform::GuardedCall<FARPROC>(nullptr, [&]() -> FARPROC {
    if (!name) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
    std::lock_guard lock(platform::Table().mutex);
    Module* module = platform::Resolve(handle);
    if (!module) return nullptr;
    std::string symbol;
    if (IS_INTRESOURCE(name)) {
      // An ordinal has no counterpart in a shared object, so the module exports it under the
      // prefix followed by the decimal number: ordinal 12 ends in "12".
      symbol = std::string(kQlOrdinalPrefix) + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    } else {
      symbol = name;
    }
    void* address = platform::OwnSymbol(*module, symbol.c_str());
    if (!address) return SetLastError(ERROR_PROC_NOT_FOUND), nullptr;
    return reinterpret_cast<FARPROC>(address);
  });
}

HMODULE GetModuleHandleA(LPCSTR name) {
  return platform::GuardedCall<HMODULE>(nullptr, [&]() -> HMODULE {
    std::lock_guard lock(platform::Table().mutex);
    Module* module = platform::FindLoaded(name);
    return module ? ModuleTable::HandleOf(module) : nullptr;
  });
}

BOOL GetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE* result) {
  return platform::GuardedCall<BOOL>(FALSE, [&]() -> BOOL {
    if (!result) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    *result = nullptr;
    constexpr DWORD kKnown = GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT |
                             GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
    if (flags & ~kKnown) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    // Both functions lock the mutex themselves, so it may be taken only after they return. With
    // the address flag the name is not a text but an address inside the module.
    HMODULE handle = (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) ? platform::ModuleFromAddress(name)
                                                                      : GetModuleHandleA(name);
    if (!handle) return FALSE;
    if (!(flags & (GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT | GET_MODULE_HANDLE_EX_FLAG_PIN))) {
      std::lock_guard lock(platform::Table().mutex);
      Module* module = platform::Table().Find(handle);
      // Loading the path once more adds a reference for the caller to give back with FreeLibrary.
      // The executable is exempt, as it cannot be unloaded.
      if (module && !module->is_executable && !platform::LoadFile(module->path)) return FALSE;
    }
    *result = handle;
    return TRUE;
  });
}

DWORD GetModuleFileNameA(HMODULE handle, LPSTR buffer, DWORD size) {
  return platform::GuardedCall<DWORD>(0, [&]() -> DWORD {
    if (!buffer) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    std::string path;
    {
      std::lock_guard lock(platform::Table().mutex);
      Module* module = platform::Resolve(handle);
      if (!module) return 0;
      path = platform::AnsiFromUtf8(module->path);
    }
    if (size == 0) return SetLastError(ERROR_INSUFFICIENT_BUFFER), 0;
    // A path as long as the buffer is cut as well, since the zero needs a place. With size 5, four
    // characters and the zero are written and 5 is returned, which no complete copy can return.
    if (path.size() >= size) {
      std::memcpy(buffer, path.data(), size - 1);
      buffer[size - 1] = '\0';
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    // Clears an older error, so the caller can rely on the last error to tell a full copy from a
    // cut one.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
  });
}

HRSRC FindResourceExA(HMODULE handle, LPCSTR type, LPCSTR name, WORD language) {
  return platform::GuardedCall<HRSRC>(nullptr, [&]() -> HRSRC {
    if (!type || !name) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
    std::lock_guard lock(platform::Table().mutex);
    Module* module = platform::Resolve(handle);
    if (!module) return nullptr;
    DWORD error = 0;
    // Zero asks for the order of preference, which FindResource expects as a negative value; a
    // WORD never becomes negative by itself.
    const int wanted = language == 0 ? -1 : language;
    platform::Resource* r = platform::FindResource(*module, type, name, wanted, &error);
    if (!r) return SetLastError(error), nullptr;
    return reinterpret_cast<HRSRC>(r);
  });
}

HRSRC FindResourceA(HMODULE handle, LPCSTR name, LPCSTR type) {
  // The two functions take type and name in opposite order, so they are swapped here.
  return FindResourceExA(handle, type, name, 0);
}

HGLOBAL LoadResource(HMODULE handle, HRSRC resource) {
  return platform::GuardedCall<HGLOBAL>(nullptr, [&]() -> HGLOBAL {
    std::lock_guard lock(platform::Table().mutex);
    Module* module = platform::Resolve(handle);
    if (!module) return nullptr;
    if (!resource || !platform::OwnsResource(*module, resource))
      return SetLastError(ERROR_INVALID_HANDLE), nullptr;
    // Nothing is copied: the result is the resource's own data, valid while the module stays
    // loaded, and it must not be written to.
    return const_cast<void*>(reinterpret_cast<platform::Resource*>(resource)->data);
  });
}

LPVOID LockResource(HGLOBAL data) {
  // LoadResource already returned the address of the data, so there is nothing left to lock.
  return data;
}

BOOL FreeResource(HGLOBAL) {
  // There is nothing to release, and FALSE is the value Windows documents for success.
  return FALSE;
}

DWORD SizeofResource(HMODULE handle, HRSRC resource) {
  return platform::GuardedCall<DWORD>(0, [&]() -> DWORD {
    std::lock_guard lock(platform::Table().mutex);
    Module* module = platform::Resolve(handle);
    if (!module) return 0;
    if (!resource || !platform::OwnsResource(*module, resource)) return SetLastError(ERROR_INVALID_HANDLE), 0;
    return reinterpret_cast<platform::Resource*>(resource)->size;
  });
}

int LoadStringA(HINSTANCE handle, UINT id, LPSTR buffer, int size) {
  return platform::GuardedCall<int>(0, [&]() -> int {
    // Refusing sizes below one keeps size - 1 from becoming negative, which would turn into a huge
    // length further down.
    if (!buffer || size <= 0) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    buffer[0] = '\0';
    std::string text;
    {
      std::lock_guard lock(platform::Table().mutex);
      Module* module = platform::Resolve(handle);
      if (!module) return 0;
      // Makes sure the table is there; the search then reads its strings directly and not the
      // blocks built for FindResourceA.
      platform::ReadResources(*module);
      const QlResourceTable* table = module->table;
      const QlStringEntry* best = nullptr;
      int best_rank = 3;
      for (DWORD i = 0; table && table->strings && i < table->string_count; ++i) {
        const QlStringEntry& s = table->strings[i];
        if (s.id != id || !s.text) continue;
        // The same preference as for resources: neutral, then US English, then any other, with the
        // first entry winning a tie.
        const int rank = s.language == 0 ? 0 : s.language == platform::kUsEnglish ? 1 : 2;
        if (rank < best_rank) {
          best = &s;
          best_rank = rank;
        }
      }
      // An empty text is treated like a missing one, because a return value of 0 could not tell
      // them apart.
      if (!best || !*best->text) return SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND), 0;
      // Converted while the mutex is held, since the entry lies in the module's memory; the copy
      // below needs only the local string.
      platform::EncodeCodePage(CP_ACP, platform::Utf8ToUtf16(best->text), &text);
    }
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
  });
}
}
