/*
 * Runs the registry functions through their public interface against a store on disk. The fixture
 * points QL_REGISTRY_DIR at a fresh temporary folder before each test, so tests share no keys, and
 * its static helpers wrap creating, opening, enumerating and querying. Tests write through one
 * handle, then check the result by enumeration, a second handle or the store's text. Later tests
 * go beneath the interface: they damage the file, plant a link, loosen folder permissions, and
 * fork writers that compete or are killed. In the forking tests the parent judges by what the
 * store holds afterwards.
 */
#include "platform/registry/win_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test has a store folder of its own.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("QL_TEST_ROOT");
    fs::path base = root ? fs::path(root) : fs::temp_directory_path();
    fs::create_directories(base);
    std::string pattern = (base / "registry-XXXXXX").string();
    // `mkdtemp` replaces the six X characters in the string's own buffer, so `pattern` holds the
    // real folder name only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // The store sits one level down, leaving room beside it for a copy or a victim file. The
    // `store` folder does not exist yet; the first create has to make it.
    UseFolder(folder_ / "store");
  }
  void TearDown() override {
    ::unsetenv("QL_REGISTRY_DIR");
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  static void UseFolder(const fs::path& folder) { ::setenv("QL_REGISTRY_DIR", folder.c_str(), 1); }

  // Uses EXPECT because gtest's ASSERT macros return without a value, which a function returning a
  // handle cannot do. The caller closes the handle.
  static HKEY Create(HKEY base, const char* path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(base, path, 0, nullptr, 0, access, nullptr, &key, nullptr), ERROR_SUCCESS)
        << path;
    return key;
  }

  static LSTATUS Open(HKEY base, const char* path, HKEY& key, REGSAM access = KEY_READ) {
    return RegOpenKeyExA(base, path, 0, access, &key);
  }

  // Asks for index 0, 1, 2 and so on until ERROR_NO_MORE_ITEMS. Another error is recorded and also
  // ends the loop, which otherwise might not stop.
  static std::vector<std::string> SubKeys(HKEY key) {
    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
      char name[256];
      // Reset on each pass because the call replaces the buffer size with the name's length: after
      // "A" it would be 1, too small for the next name.
      DWORD size = sizeof name;
      const LSTATUS r = RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
      if (r == ERROR_NO_MORE_ITEMS) return names;
      EXPECT_EQ(r, ERROR_SUCCESS);
      if (r != ERROR_SUCCESS) return names;
      names.emplace_back(name, size);
    }
  }

  static std::vector<std::string> ValueNames(HKEY key) {
    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
      char name[256];
      DWORD size = sizeof name;
      const LSTATUS r = RegEnumValueA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
      if (r == ERROR_NO_MORE_ITEMS) return names;
      EXPECT_EQ(r, ERROR_SUCCESS);
      if (r != ERROR_SUCCESS) return names;
      names.emplace_back(name, size);
    }
  }

  // Asks twice: without a buffer to learn the size, then with a buffer of that size. An empty
  // value may give the second call a null data pointer, and that call must succeed too.
  static std::vector<BYTE> Query(HKEY key, const char* name, DWORD& type) {
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    std::vector<BYTE> data(size);
    EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &type, data.data(), &size), ERROR_SUCCESS);
    data.resize(size);
    return data;
  }

  fs::path folder_;
};

// One row of the round-trip table: `label` becomes part of the test's name, the other three go to
// RegSetValueExA and must come back the same.
struct ValueCase {
  const char* label;
  const char* name;
  DWORD type;
  std::vector<BYTE> data;
};

// Takes a view with an explicit length, so zero bytes within or at the end of the text are kept; a
// view made from a plain `const char*` would stop at the first one.
std::vector<BYTE> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// The counter is an int because a BYTE would wrap from 255 to 0 and never reach 256.
std::vector<BYTE> AllBytes() {
  std::vector<BYTE> data;
  for (int i = 0; i < 256; ++i) data.push_back(static_cast<BYTE>(i));
  return data;
}

// The lengths count terminators: "Quillon QlAudio Class" has 21 characters, and 22 takes in the
// literal's own zero. Other rows cover the default value, zero-length data, a type number outside
// the defined ones, and a name with a percent sequence, a backslash, a control byte and a byte
// above 127.
const ValueCase kValueCases[] = {
    {"Sz", "Text", REG_SZ, Bytes(std::string_view("Quillon QlAudio Class", 22))},
    {"DefaultValue", "", REG_SZ, Bytes(std::string_view("default\0", 8))},
    {"ExpandSz", "Path", REG_EXPAND_SZ, Bytes(std::string_view("%TEMP%\\x\0", 9))},
    {"MultiSz", "List", REG_MULTI_SZ, Bytes(std::string_view("one\0two words\0\0", 16))},
    {"EmptyMultiSz", "Empty list", REG_MULTI_SZ, Bytes(std::string_view("\0", 1))},
    {"Dword", "1", REG_DWORD, {0x0C, 0x00, 0x00, 0x80}},
    {"BinaryAllBytes", "blob", REG_BINARY, AllBytes()},
    {"EmptyBinary", "nothing", REG_BINARY, {}},
    {"OtherTypeAsItComes", "odd", 0x12345, {1, 2, 3}},
    {"NameWithEscapes", "a %41 b\\c\x01\xE9", REG_DWORD, {1, 0, 0, 0}},
};

class RegistryValueRoundTrip : public Registry, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(RegistryValueRoundTrip, SurvivesAReadFromAnotherCopyOfTheStore) {
  const ValueCase& c = GetParam();
  HKEY key = Create(HKEY_CURRENT_USER, "Quillon\\Audio");
  ASSERT_EQ(RegSetValueExA(key, c.name, 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())),
            ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  // A copy in a new folder must be parsed from its text: nothing comes from
  // what this process remembers.
  fs::copy(folder_ / "store", folder_ / "copy", fs::copy_options::recursive);
  UseFolder(folder_ / "copy");
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "Quillon\\Audio", key), ERROR_SUCCESS);
  DWORD type = 0;
  EXPECT_EQ(Query(key, c.name, type), c.data);
  EXPECT_EQ(type, c.type);
  EXPECT_THAT(ValueNames(key), ElementsAre(std::string(c.name)));
  RegCloseKey(key);
}

// gtest allows only letters, digits and underscores in these names, which is why the cases carry a
// `label` apart from the value name.
INSTANTIATE_TEST_SUITE_P(Types, RegistryValueRoundTrip, ::testing::ValuesIn(kValueCases),
                         [](const auto& param_info) { return std::string(param_info.param.label); });

TEST_F(Registry, ShortBufferAnswersMoreDataWithTheNeededSize) {
  HKEY key = Create(HKEY_CURRENT_USER, "K");
  // The array is 11 bytes with its terminator, so the 4-byte buffer below is short and 11 is the
  // size to be reported.
  const char text[] = "0123456789";
  ASSERT_EQ(RegSetValueExA(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);
  BYTE buffer[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  DWORD size = sizeof buffer;
  DWORD type = 0;
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof text);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(buffer[3], 0xAA) << "a short buffer is not written past";

  char name[2];
  // "v" and its terminator just fill two bytes; with a size of 1 the terminator has no room and
  // the answer is ERROR_MORE_DATA.
  DWORD name_size = sizeof name;
  EXPECT_EQ(RegEnumValueA(key, 0, name, &name_size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  name_size = 1;
  EXPECT_EQ(RegEnumValueA(key, 0, name, &name_size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  DWORD data_size = 3;
  name_size = sizeof name;
  EXPECT_EQ(RegEnumValueA(key, 0, name, &name_size, nullptr, nullptr, buffer, &data_size), ERROR_MORE_DATA);
  EXPECT_EQ(data_size, sizeof text);
  RegCloseKey(key);
}

TEST_F(Registry, NamesMatchWithoutCaseAndKeepTheirFirstCase) {
  HKEY key = Create(HKEY_CURRENT_USER, "Quillon\\Audio\\4715");
  const DWORD one = 1, two = 2;
  RegSetValueExA(key, "Mode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
  // This is the value already set as "Mode": the data changes to 2, the first spelling stays and
  // no second value appears.
  RegSetValueExA(key, "MODE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4);
  RegCloseKey(key);

  ASSERT_EQ(Open(HKEY_CURRENT_USER, "QUILLON\\audio\\4715", key), ERROR_SUCCESS);
  DWORD type = 0;
  EXPECT_EQ(Query(key, "mode", type), (std::vector<BYTE>{2, 0, 0, 0}));
  EXPECT_THAT(ValueNames(key), ElementsAre("Mode"));
  RegCloseKey(key);
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "quillon", key), ERROR_SUCCESS);
  EXPECT_THAT(SubKeys(key), ElementsAre("Audio"));
  RegCloseKey(key);
}

TEST_F(Registry, SubKeysEnumerateInNameOrderValuesInSetOrder) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Order");
  for (const char* name : {"b", "A", "c", "0338_serial", "0338"}) RegCloseKey(Create(key, name));
  const BYTE zero = 0;
  // "a" is set twice, and the second time must not move it behind "M".
  for (const char* name : {"z", "a", "M", "a"}) RegSetValueExA(key, name, 0, REG_BINARY, &zero, 1);
  // Digits sort before letters, "0338" before the longer name it begins, and "A" before "b"
  // whatever the case.
  EXPECT_THAT(SubKeys(key), ElementsAre("0338", "0338_serial", "A", "b", "c"));
  EXPECT_THAT(ValueNames(key), ElementsAre("z", "a", "M"));

  char name[4];
  DWORD size = sizeof name;
  EXPECT_EQ(RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  size = sizeof name;
  // Five sub keys have the indexes 0 to 4 and three values 0 to 2, so 5 and 3 are the first
  // indexes past the end.
  EXPECT_EQ(RegEnumKeyExA(key, 5, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  size = sizeof name;
  EXPECT_EQ(RegEnumValueA(key, 3, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
}

// Deletes `name` below `parent` with everything below it, the way callers of
// this registry do: sub keys first, depth first.
LSTATUS DeleteTree(HKEY parent, const char* name) {
  HKEY key = nullptr;
  LSTATUS r = RegOpenKeyExA(parent, name, 0, KEY_ALL_ACCESS, &key);
  if (r != ERROR_SUCCESS) return r;
  char sub[256];
  DWORD size = sizeof sub;
  // Index 0 is asked for each time because deleting a sub key moves the next one to the front;
  // counting up would skip every second key.
  while ((r = RegEnumKeyExA(key, 0, sub, &size, nullptr, nullptr, nullptr, nullptr)) == ERROR_SUCCESS) {
    if ((r = DeleteTree(key, sub)) != ERROR_SUCCESS) break;
    size = sizeof sub;
  }
  RegCloseKey(key);
  // Only a full enumeration leaves ERROR_NO_MORE_ITEMS; a failed delete further down leaves its
  // own code. The key itself is therefore deleted only once its sub keys are gone, as
  // RegDeleteKeyA requires.
  if (r != ERROR_NO_MORE_ITEMS) return r;
  return RegDeleteKeyA(parent, name);
}

TEST_F(Registry, KeyWithSubKeysIsRefusedAndGoesDepthFirst) {
  for (const char* path : {"SOFTWARE\\TL\\Sub\\A\\One", "SOFTWARE\\TL\\Sub\\A\\Two", "SOFTWARE\\TL\\Sub\\B",
                           "SOFTWARE\\TL\\Keep"}) {
    RegCloseKey(Create(HKEY_CURRENT_USER, path));
  }
  HKEY tl = Create(HKEY_CURRENT_USER, "SOFTWARE\\TL");
  EXPECT_EQ(RegDeleteKeyA(tl, "Sub"), ERROR_ACCESS_DENIED);
  // Goes A\One, A\Two, A, B and finally Sub itself. `tl` stays open throughout, and its other sub
  // key must survive.
  EXPECT_EQ(DeleteTree(tl, "Sub"), ERROR_SUCCESS);
  EXPECT_THAT(SubKeys(tl), ElementsAre("Keep"));
  HKEY gone = nullptr;
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "SOFTWARE\\TL\\Sub\\A", gone), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyA(tl, "Sub"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED) << "a root cannot be deleted";
  RegCloseKey(tl);
}

TEST_F(Registry, HandleOfADeletedKeyReportsIt) {
  HKEY key = Create(HKEY_CURRENT_USER, "Doomed");
  ASSERT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Doomed"), ERROR_SUCCESS);
  const DWORD one = 1;
  // The handle outlives the key, and writing through it must fail rather than bring the key back.
  EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            ERROR_KEY_DELETED);
  RegCloseKey(key);
}

TEST_F(Registry, ErrorsOfMissingThingsRightsAndHandles) {
  HKEY key = nullptr;
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "Missing\\Key", key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);

  HKEY writable = Create(HKEY_CURRENT_USER, "Rights");
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "Rights", key, KEY_READ), ERROR_SUCCESS);
  const DWORD one = 1;
  EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueA(key, "v"), ERROR_ACCESS_DENIED);
  HKEY sub = nullptr;
  EXPECT_EQ(RegCreateKeyExA(key, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_TRUE(SubKeys(writable).empty()) << "a refused create leaves nothing behind";
  DWORD size = 0;
  // KEY_READ includes the right to query, so the answer is about the missing value and not about
  // access.
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueA(writable, "v"), ERROR_FILE_NOT_FOUND);

  EXPECT_EQ(RegCreateKeyExA(writable, "\\Lead", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyExA(nullptr, "x", 0, KEY_READ, &sub), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "x", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
  RegCloseKey(writable);
}

TEST_F(Registry, CreateReportsWhetherTheKeyWasNewAndRootsAreApart) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{x}", 0, nullptr, 0, KEY_WRITE, nullptr, &key, &disposition),
      ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(key);
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_CLASSES_ROOT, "clsid\\{X}", 0, nullptr, 0, KEY_WRITE, nullptr, &key, &disposition),
      ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(key);
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "CLSID", key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "CLSID", key), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, InfoCountsAndLongestLengths) {
  HKEY key = Create(HKEY_CURRENT_USER, "Info");
  RegCloseKey(Create(key, "ab"));
  RegCloseKey(Create(key, "abcde"));
  const BYTE data[7] = {};
  RegSetValueExA(key, "xyz", 0, REG_BINARY, data, 7);
  // Only two of the seven bytes are stored, so the longest data stays 7 from "xyz", whose 3
  // characters are also the longest name.
  RegSetValueExA(key, "q", 0, REG_BINARY, data, 2);
  DWORD sub_keys = 0, longest_key = 0, values = 0, longest_name = 0, longest_data = 0;
  FILETIME written{};
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &sub_keys, &longest_key, nullptr, &values,
                             &longest_name, &longest_data, nullptr, &written),
            ERROR_SUCCESS);
  EXPECT_EQ(sub_keys, 2u);
  EXPECT_EQ(longest_key, 5u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(longest_name, 3u);
  EXPECT_EQ(longest_data, 7u);
  // A FILETIME counts 100-nanosecond steps from 1601, so its high half is above zero for a
  // present-day time; zero here would mean that no time was filled in.
  EXPECT_GT(written.dwHighDateTime, 0u);
  RegCloseKey(key);
}

TEST_F(Registry, DamagedStoreIsNeitherReadNorOverwritten) {
  HKEY key = Create(HKEY_CURRENT_USER, "Before");
  RegCloseKey(key);
  const fs::path store = folder_ / "store" / "store.txt";
  std::string text = ReadFile(store);
  text.resize(text.size() - 4);  // the end marker is cut off
  std::ofstream(store, std::ios::binary | std::ios::trunc) << text;

  EXPECT_EQ(Open(HKEY_CURRENT_USER, "Before", key), ERROR_BADDB);
  EXPECT_EQ(
      RegCreateKeyExA(HKEY_CURRENT_USER, "After", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_BADDB);
  EXPECT_EQ(ReadFile(store), text);
}

// The store's temporary is made afresh, owner-only, and never opened through
// a link planted under its name.
TEST_F(Registry, TheStoresTemporaryNeverFollowsALink) {
  RegCloseKey(Create(HKEY_CURRENT_USER, "First"));
  const fs::path victim = folder_ / "victim";
  std::ofstream(victim) << "somebody's file";
  fs::create_symlink(victim, folder_ / "store" / "store.txt.tmp");
  RegCloseKey(Create(HKEY_CURRENT_USER, "Second"));
  EXPECT_EQ(ReadFile(victim), "somebody's file");
  HKEY key = nullptr;
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "Second", key), ERROR_SUCCESS);
  RegCloseKey(key);
  // The mask leaves the nine permission bits, which must be 0600: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(fs::status(folder_ / "store" / "store.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// A store folder that others may write to could hold anybody's store: it is
// neither read nor written.
TEST_F(Registry, AStoreFolderOthersMayWriteToIsRefused) {
  RegCloseKey(Create(HKEY_CURRENT_USER, "Kept"));
  const fs::path store = folder_ / "store";
  const std::string before = ReadFile(store / "store.txt");
  fs::permissions(store, fs::perms::others_write, fs::perm_options::add);
  HKEY key = nullptr;
  // The store's text is whole and its key was just created; the folder's mode alone must cause the
  // refusal.
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "Kept", key), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadFile(store / "store.txt"), before);
  fs::permissions(store, fs::perms::others_write, fs::perm_options::remove);
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "Kept", key), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(Registry, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kPerProcess = 500;
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = ::fork();
    ASSERT_GE(children[p], 0);
    if (children[p] != 0) continue;
    // gtest failures recorded in the child would not reach the parent, so they are counted and
    // sent back as the exit status. Leaving by `_exit` also skips the teardown, which would delete
    // the folder while the other process uses it.
    int failures = 0;
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Race", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr))
      ::_exit(99);
    for (DWORD i = 0; i < kPerProcess; ++i) {
      const std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
      failures += RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4) != 0;
    }
    ::_exit(failures == 0 ? 0 : 1);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  HKEY key = nullptr;
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "Race", key), ERROR_SUCCESS);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 2u * kPerProcess);
  for (int p = 0; p < 2; ++p) {
    // Samples the indexes 0, 37, 74 up to 481, 14 per process, to check stored data as well as the
    // count.
    for (DWORD i = 0; i < kPerProcess; i += 37) {
      DWORD type = 0;
      const std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
      const auto data = Query(key, name.c_str(), type);
      ASSERT_EQ(data.size(), 4u) << name;
      DWORD stored = 0;
      std::memcpy(&stored, data.data(), 4);
      EXPECT_EQ(stored, i);
    }
  }
  RegCloseKey(key);
}

TEST_F(Registry, WithoutTheSettingTheStoreIsInTheUsersConfigurationFolder) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied at once because changing the environment below may invalidate the pointer from
  // `getenv`.
  const std::string saved = old ? old : "";
  ::unsetenv("QL_REGISTRY_DIR");
  ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
  RegCloseKey(Create(HKEY_CURRENT_USER, "Somewhere"));
  EXPECT_EQ(platform::RegistryFolder(), (folder_ / "config" / "quillon" / "registry").string());
  EXPECT_TRUE(fs::exists(folder_ / "config" / "quillon" / "registry" / "store.txt"));
  // An unset variable and an empty one differ, so `old` decides between restoring and removing it;
  // only whether it is null matters here.
  if (old) {
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

TEST_F(Registry, WriterKilledMidWayLeavesAWholeStore) {
  // The child sends one byte after each stored value, which tells the parent how many writes have
  // succeeded.
  int progress[2];
  ASSERT_EQ(::pipe(progress), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(progress[0]);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Crash", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr))
      ::_exit(99);
    for (DWORD i = 0;; ++i) {
      const std::string name = "v" + std::to_string(i);
      // The byte must follow the successful write: sent first, it would promise the parent a value
      // that is not yet stored.
      if (RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4)) ::_exit(1);
      if (::write(progress[1], "x", 1) != 1) ::_exit(2);
    }
  }
  ::close(progress[1]);
  // Kill the writer after some values, while it is busy with the next one.
  char byte = 0;
  // With the parent's copy of the write end closed, a child that dies early makes `read` return 0,
  // which fails the test instead of blocking it.
  for (int done = 0; done < 20; ++done) ASSERT_EQ(::read(progress[0], &byte, 1), 1);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(progress[0]);

  HKEY key = nullptr;
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "Crash", key), ERROR_SUCCESS);
  const auto names = ValueNames(key);
  ASSERT_GE(names.size(), 20u) << "every acknowledged value is stored";
  // The values must be v0, v1, v2 and so on without a gap. There may be more than 20, since the
  // child keeps writing until the signal arrives.
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], "v" + std::to_string(i));
  RegCloseKey(key);
  // The handle above was opened with KEY_READ, so writing needs a new one; `Create` opens the
  // existing key with all rights.
  HKEY writable = Create(HKEY_CURRENT_USER, "Crash");
  const BYTE one = 1;
  EXPECT_EQ(RegSetValueExA(writable, "after", 0, REG_BINARY, &one, 1), ERROR_SUCCESS)
      << "the lock died with the writer";
  RegCloseKey(writable);
}

}  // namespace
