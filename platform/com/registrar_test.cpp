#include "platform/com/registrar.h"

#include <gtest/gtest.h>

#include "platform/com/registry_access.h"
#include "platform/com/registry_test_folder.h"

namespace {

using platform::ReadRegistryText;

bool KeyExists(const std::string& path) {
  platform::RegKey key;
  return RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

void CreateKey(const std::string& path) {
  platform::RegKey key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            key.Put(), nullptr),
            ERROR_SUCCESS);
}

DWORD RootKeyCount() {
  DWORD count = 0;
  RegQueryInfoKeyA(HKEY_CLASSES_ROOT, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
  return count;
}

constexpr const char* kScript = R"(HKCR
{
  Sample.Thing.1 = s 'It''s a thing'
  {
    CLSID = s '{00000001-0000-0000-0000-000000000001}'
  }
  NoRemove CLSID
  {
    ForceRemove {00000001-0000-0000-0000-000000000001} = s 'Thing'
    {
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
        val Count = d '0x10'
      }
      'Programmable'
    }
  }
})";

class RegistrarTest : public ::testing::Test {
 protected:
  platform::RegistryTestFolder registry_;
  const platform::RegistrarReplacements replacements_{{"MODULE", "/opt/q/thing.so"}};
};

TEST_F(RegistrarTest, RegisterWritesKeysValuesAndReplacements) {
  ASSERT_EQ(platform::RegisterScript(kScript, replacements_), S_OK);
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, "Sample.Thing.1"), "It's a thing");
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, "Sample.Thing.1\\CLSID"),
            "{00000001-0000-0000-0000-000000000001}");
  const std::string server = "CLSID\\{00000001-0000-0000-0000-000000000001}\\InprocServer32";
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, server), "/opt/q/thing.so");
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, server, "ThreadingModel"), "Apartment");
  platform::RegKey key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, server.c_str(), 0, KEY_READ, key.Put()), ERROR_SUCCESS);
  DWORD type = 0, value = 0, size = sizeof value;
  ASSERT_EQ(RegQueryValueExA(key.get(), "Count", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 16u);
  EXPECT_TRUE(KeyExists("CLSID\\{00000001-0000-0000-0000-000000000001}\\Programmable"));
}

TEST_F(RegistrarTest, ForceRemoveRewritesTheKeyOnEveryRegistration) {
  ASSERT_EQ(platform::RegisterScript(kScript, replacements_), S_OK);
  CreateKey("CLSID\\{00000001-0000-0000-0000-000000000001}\\Stale");
  ASSERT_EQ(platform::RegisterScript(kScript, replacements_), S_OK);
  EXPECT_FALSE(KeyExists("CLSID\\{00000001-0000-0000-0000-000000000001}\\Stale"));
  EXPECT_TRUE(KeyExists("CLSID\\{00000001-0000-0000-0000-000000000001}\\InprocServer32"));
}

TEST_F(RegistrarTest, UnregisterLeavesNoRemoveKeysAndForeignEntries) {
  CreateKey("CLSID\\{00000002-0000-0000-0000-000000000002}");  // another server's class
  ASSERT_EQ(platform::RegisterScript(kScript, replacements_), S_OK);
  CreateKey("Sample.Thing.1\\Foreign");
  ASSERT_EQ(platform::UnregisterScript(kScript, replacements_), S_OK);
  EXPECT_FALSE(KeyExists("CLSID\\{00000001-0000-0000-0000-000000000001}"));
  EXPECT_TRUE(KeyExists("CLSID\\{00000002-0000-0000-0000-000000000002}"));
  EXPECT_FALSE(KeyExists("Sample.Thing.1\\CLSID"));
  EXPECT_TRUE(KeyExists("Sample.Thing.1\\Foreign"));  // not ours to remove, so its parent stays
  // Unregistering again finds nothing to do.
  EXPECT_EQ(platform::UnregisterScript(kScript, replacements_), S_OK);
}

TEST_F(RegistrarTest, NoRemoveKeyStaysEvenWhenEmpty) {
  ASSERT_EQ(platform::RegisterScript(kScript, replacements_), S_OK);
  ASSERT_EQ(platform::UnregisterScript(kScript, replacements_), S_OK);
  EXPECT_TRUE(KeyExists("CLSID"));
  EXPECT_FALSE(KeyExists("Sample.Thing.1"));
}

TEST_F(RegistrarTest, MalformedScriptsChangeNothing) {
  const char* bad[] = {
      "HKCR { A = s 'x' ",                      // no closing brace
      "HKCR { A = s 'unterminated }",           // open text
      "HKXX { A }",                             // unknown root
      "HKCR { A = q 'x' }",                     // unknown type
      "HKCR { A = d 'ten' }",                   // not a number
      "HKCR { A = d '0x100000000' }",           // too big for 32 bits
      "HKCR { A = b 'ABC' }",                   // odd hex digits
      "HKCR { A = s '%NOSUCH%' }",              // unknown replacement
      "HKCR { A = s '%MODULE }",                // open replacement
      "HKCR { 'a\\b' }",                        // a path is no key name
      "HKCR { A { val = s 'x' } }",             // value without a name
      "HKCR { Good = s 'ok' } HKCR { Bad = }",  // a bad second root stops the first too
  };
  for (const char* script : bad) {
    EXPECT_EQ(platform::RegisterScript(script, replacements_), DISP_E_EXCEPTION) << script;
    EXPECT_EQ(RootKeyCount(), 0u) << script;
  }
  // A name holding a zero byte would be cut short by every registry call:
  // registered as its parent key, it could never be removed again.
  using namespace std::string_view_literals;
  for (std::string_view script : {"HKCR { A { \0 } }"sv, "HKCR { A { val 'x\0y' = s 'v' } }"sv}) {
    EXPECT_EQ(platform::RegisterScript(script, replacements_), DISP_E_EXCEPTION) << script;
    EXPECT_EQ(RootKeyCount(), 0u) << script;
  }
}

TEST_F(RegistrarTest, PercentPairIsOnePercent) {
  ASSERT_EQ(platform::RegisterScript("HKCR { Rate = s '100%%' }", replacements_), S_OK);
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, "Rate"), "100%");
}

}  // namespace
