/*
 * Pins the OLE Automation layer to Windows behaviour: HRESULT numbers, GUID text, BSTR lengths and
 * encoding, VARIANT conversion and copying, and SAFEARRAY layout. Conversions run from a table in
 * which each row builds its own source and states the expected result code and value. The other
 * tests use the C functions directly and check ownership as they go, by comparing addresses or by
 * clearing a source before reading its copy.
 */
#include "platform/com/oleauto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/system/case_name_test_util.h"

namespace {

using platform::BStr;
using platform::Variant;

TEST(HResultTest, TableHoldsWindowsValuesAndNames) {
  struct Case {
    HRESULT hr;
    std::uint32_t value;
    const char* name;
  };
  const Case cases[] = {
      {S_OK, 0, "S_OK"},
      {S_FALSE, 1, "S_FALSE"},
      {E_NOTIMPL, 0x80004001, "E_NOTIMPL"},
      {E_NOINTERFACE, 0x80004002, "E_NOINTERFACE"},
      {E_POINTER, 0x80004003, "E_POINTER"},
      {E_FAIL, 0x80004005, "E_FAIL"},
      {E_UNEXPECTED, 0x8000FFFF, "E_UNEXPECTED"},
      {E_OUTOFMEMORY, 0x8007000E, "E_OUTOFMEMORY"},
      {E_INVALIDARG, 0x80070057, "E_INVALIDARG"},
      {CLASS_E_NOAGGREGATION, 0x80040110, "CLASS_E_NOAGGREGATION"},
      {REGDB_E_CLASSNOTREG, 0x80040154, "REGDB_E_CLASSNOTREG"},
      {DISP_E_MEMBERNOTFOUND, 0x80020003, "DISP_E_MEMBERNOTFOUND"},
      {DISP_E_TYPEMISMATCH, 0x80020005, "DISP_E_TYPEMISMATCH"},
      {DISP_E_BADPARAMCOUNT, 0x8002000E, "DISP_E_BADPARAMCOUNT"},
  };
  for (const auto& c : cases) {
    // Compared as unsigned, because the failure constants are negative as HRESULT and the table
    // lists their usual hexadecimal form.
    EXPECT_EQ(static_cast<std::uint32_t>(c.hr), c.value) << c.name;
    EXPECT_STREQ(platform::HResultName(c.hr), c.name);
    // Checks only that a text exists; its wording is not fixed by this test.
    EXPECT_NE(platform::HResultText(c.hr), nullptr);
  }
  // A value with no row must give null and not a neighbouring name.
  EXPECT_EQ(platform::HResultName(static_cast<HRESULT>(0x80041234u)), nullptr);
  EXPECT_TRUE(FAILED(E_FAIL));
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
  // 5 gains the upper half 0x8007 and becomes 0x80070005.
  EXPECT_EQ(HRESULT_FROM_WIN32(5), E_ACCESSDENIED);
}

TEST(GuidTest, TextFormRoundTripsAndMalformedTextIsRefused) {
  constexpr GUID guid{0x0123ABCD, 0x4567, 0x89EF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
  EXPECT_EQ(platform::GuidToString(guid), "{0123ABCD-4567-89EF-0123-456789ABCDEF}");
  // The text form has 32 digits, 4 hyphens and 2 braces, 38 characters, and the terminating 0
  // makes 39.
  OLECHAR text[39];
  EXPECT_EQ(StringFromGUID2(guid, text, 39), 39);
  // One character too few gives 0 instead of a shortened text. The buffer is read again below, so
  // the refused call must also leave the earlier text in place.
  EXPECT_EQ(StringFromGUID2(guid, text, 38), 0);
  CLSID back{};
  EXPECT_EQ(CLSIDFromString(text, &back), S_OK);
  EXPECT_EQ(back, guid);
  // Lower-case digits are accepted on input, although output is in upper case.
  EXPECT_EQ(platform::GuidFromString("{0123abcd-4567-89ef-0123-456789abcdef}"), guid);
  // Besides the first entry, each text breaks one rule: no braces, a digit short, a digit that is
  // not hexadecimal, a wrong separator, and a character after the closing brace.
  const char* bad[] = {"",
                       "0123ABCD-4567-89EF-0123-456789ABCDEF",
                       "{0123ABCD-4567-89EF-0123-456789ABCDE}",
                       "{0123ABCD-4567-89EF-0123-456789ABCDEG}",
                       "{0123ABCD+4567-89EF-0123-456789ABCDEF}",
                       "{0123ABCD-4567-89EF-0123-456789ABCDEF}x"};
  for (const char* b : bad) {
    EXPECT_FALSE(platform::GuidFromString(b)) << b;
    // Widening byte by byte is correct here because the texts are plain ASCII.
    std::u16string wide(b, b + std::strlen(b));
    EXPECT_EQ(CLSIDFromString(wide.c_str(), &back), CO_E_CLASSSTRING) << b;
  }
  // The same kind of bad text gives a different code here than from CLSIDFromString.
  EXPECT_EQ(IIDFromString(u"nonsense", &back), E_INVALIDARG);
}

TEST(BstrTest, LengthsAndEmbeddedZeros) {
  BSTR s = SysAllocStringLen(u"a\0b", 3);
  ASSERT_NE(s, nullptr);
  // The length comes from the stored prefix, so the 0 in the middle does not end the string: 3
  // characters, 6 bytes.
  EXPECT_EQ(SysStringLen(s), 3u);
  EXPECT_EQ(SysStringByteLen(s), 6u);
  // The terminator lies just past the counted characters.
  EXPECT_EQ(s[3], 0);
  SysFreeString(s);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  BSTR r = SysAllocString(u"old");
  // On success r holds the new string and the old one is gone, so only one SysFreeString follows.
  EXPECT_TRUE(SysReAllocString(&r, u"newer"));
  EXPECT_EQ(SysStringLen(r), 5u);
  SysFreeString(r);
}

TEST(BstrTest, Utf8ConversionBothWays) {
  // The literal is split before the e because that letter is a hexadecimal digit and would extend
  // the escape in front of it.
  const std::string text =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC \xF0\x9F\x8E\xA4";
  BStr b = BStr::FromUtf8(text);
  // Eight characters take one unit each and the last takes two, which makes 10 units from 16 bytes
  // of UTF-8.
  EXPECT_EQ(b.size(), 10u);  // the microphone needs a surrogate pair
  EXPECT_EQ(b.Utf8(), text);
  EXPECT_EQ(platform::Utf8FromBstr(nullptr), "");
  struct Case {
    std::string in;
    std::u16string out;
  };
  // Replacement goes byte by byte, not once per broken sequence: the two bytes of a cut-off
  // three-byte character give two U+FFFD, and the three bytes of an encoded surrogate give three.
  const Case bad[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},
      {"\xC3", u"\uFFFD"},
      {"\xE2\x82", u"\uFFFD\uFFFD"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // over-long form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate in UTF-8
  };
  for (const auto& c : bad) EXPECT_EQ(platform::Utf16FromUtf8(c.in), c.out);
  // A lone high surrogate has no UTF-8 form, so U+FFFD is written, whose bytes are EF BF BD.
  EXPECT_EQ(platform::Utf8FromUtf16(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

// The result owns no memory, so callers may drop it without VariantClear; the same holds for R8
// and Bool.
VARIANT I4(LONG v) {
  VARIANT out;
  VariantInit(&out);
  out.vt = VT_I4;
  out.lVal = v;
  return out;
}
VARIANT R8(double v) {
  VARIANT out;
  VariantInit(&out);
  out.vt = VT_R8;
  out.dblVal = v;
  return out;
}
VARIANT Bool(bool v) {
  VARIANT out;
  VariantInit(&out);
  out.vt = VT_BOOL;
  // Automation's true is -1, all bits set, not the 1 of a C++ bool.
  out.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
  return out;
}

struct ChangeCase {
  const char* what;
  // A function rather than a finished VARIANT, so that strings are allocated when the test runs
  // and each run has its own source to clear.
  std::function<VARIANT()> make;  // the source; owned by the case
  VARTYPE to;
  HRESULT hr;
  // Rows that expect a failure put 0 here and it is not looked at.
  long long integer;     // for integer and bool targets
  const char16_t* text;  // for VT_BSTR
};

class ChangeTypeTest : public ::testing::TestWithParam<ChangeCase> {};

// The result owns a new string; the caller has to pass it to VariantClear or hand it on.
VARIANT Str(const char16_t* s) {
  VARIANT out;
  VariantInit(&out);
  out.vt = VT_BSTR;
  out.bstrVal = SysAllocString(s);
  return out;
}

TEST_P(ChangeTypeTest, Converts) {
  const ChangeCase& c = GetParam();
  VARIANT src = c.make();
  VARIANT dest;
  VariantInit(&dest);
  // Fills the destination with a recognisable value, so that a failed conversion that still
  // touched the type or the number is noticed.
  dest.vt = VT_I2;
  dest.iVal = 77;
  HRESULT hr = VariantChangeType(&dest, &src, 0, c.to);
  EXPECT_EQ(hr, c.hr) << c.what;
  if (FAILED(hr)) {
    EXPECT_EQ(dest.vt, VT_I2) << "destination left as it was: " << c.what;
    EXPECT_EQ(dest.iVal, 77);
  } else {
    EXPECT_EQ(dest.vt, c.to) << c.what;
    switch (c.to) {
      case VT_I2:
        EXPECT_EQ(dest.iVal, c.integer) << c.what;
        break;
      case VT_UI2:
        EXPECT_EQ(dest.uiVal, c.integer) << c.what;
        break;
      case VT_I4:
      case VT_INT:
        // VT_INT can be read through lVal because both integer members are 32 bits wide and share
        // the union's storage.
        EXPECT_EQ(dest.lVal, c.integer) << c.what;
        break;
      case VT_UI4:
      case VT_UINT:
        // The cast keeps the comparison unsigned on both sides.
        EXPECT_EQ(dest.ulVal, static_cast<ULONG>(c.integer)) << c.what;
        break;
      case VT_BOOL:
        // Compares the exact number, so a true stored as 1 instead of -1 fails.
        EXPECT_EQ(dest.boolVal, c.integer) << c.what;
        break;
      case VT_R8:
        EXPECT_EQ(dest.dblVal, static_cast<double>(c.integer)) << c.what;
        break;
      case VT_BSTR:
        // Built from the stored length and not up to the first 0, so a wrong length prefix fails
        // as well.
        EXPECT_EQ(std::u16string(dest.bstrVal, SysStringLen(dest.bstrVal)), c.text) << c.what;
        break;
      default:
        break;
    }
  }
  // Both variants are cleared whatever the outcome, which frees the strings that text rows
  // allocate.
  VariantClear(&dest);
  VariantClear(&src);
}

// The rows cover the edges of each conversion. Halves round to the even neighbour: 2.5 gives 2,
// 3.5 gives 4 and the text -7.5 gives -8. Range is checked after rounding to the target: 40000
// exceeds the 32767 of VT_I2, and -1 does not fit VT_UI2. A true bool is the exception, as its
// bits are kept and -1 becomes 65535. Text that is no number is a type mismatch, while a number
// too large for a double is an overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, ChangeTypeTest,
    ::testing::Values(
        ChangeCase{"i4 to i2", [] { return I4(-300); }, VT_I2, S_OK, -300, nullptr},
        ChangeCase{"i4 too big for i2", [] { return I4(40000); }, VT_I2, DISP_E_OVERFLOW, 0, nullptr},
        ChangeCase{"negative to ui2", [] { return I4(-1); }, VT_UI2, DISP_E_OVERFLOW, 0, nullptr},
        ChangeCase{"i4 to ui4", [] { return I4(7); }, VT_UI4, S_OK, 7, nullptr},
        ChangeCase{"r8 half rounds to even", [] { return R8(2.5); }, VT_I4, S_OK, 2, nullptr},
        ChangeCase{"r8 half rounds to even up", [] { return R8(3.5); }, VT_I4, S_OK, 4, nullptr},
        ChangeCase{"r8 negative", [] { return R8(-1.6); }, VT_INT, S_OK, -2, nullptr},
        ChangeCase{"r8 overflow", [] { return R8(1e12); }, VT_I4, DISP_E_OVERFLOW, 0, nullptr},
        ChangeCase{"nan", [] { return R8(std::nan("")); }, VT_I4, DISP_E_OVERFLOW, 0, nullptr},
        ChangeCase{"true is -1", [] { return I4(5); }, VT_BOOL, S_OK, VARIANT_TRUE, nullptr},
        ChangeCase{"zero is false", [] { return I4(0); }, VT_BOOL, S_OK, VARIANT_FALSE, nullptr},
        ChangeCase{"bool to i4", [] { return Bool(true); }, VT_I4, S_OK, -1, nullptr},
        ChangeCase{"bool to ui2 sets all bits", [] { return Bool(true); }, VT_UI2, S_OK, 65535, nullptr},
        ChangeCase{"text to i4", [] { return Str(u" 42 "); }, VT_I4, S_OK, 42, nullptr},
        ChangeCase{"text fraction", [] { return Str(u"-7.5"); }, VT_I4, S_OK, -8, nullptr},
        ChangeCase{"text no number", [] { return Str(u"12a"); }, VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
        ChangeCase{"empty text", [] { return Str(u""); }, VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
        ChangeCase{"huge text", [] { return Str(u"1e400"); }, VT_R8, DISP_E_OVERFLOW, 0, nullptr},
        ChangeCase{"text true", [] { return Str(u"True"); }, VT_BOOL, S_OK, VARIANT_TRUE, nullptr},
        ChangeCase{"text 0 is false", [] { return Str(u"0"); }, VT_BOOL, S_OK, VARIANT_FALSE, nullptr},
        ChangeCase{"i4 to text", [] { return I4(-12); }, VT_BSTR, S_OK, 0, u"-12"},
        ChangeCase{"r8 to text", [] { return R8(1.5); }, VT_BSTR, S_OK, 0, u"1.5"},
        ChangeCase{"bool to text", [] { return Bool(true); }, VT_BSTR, S_OK, 0, u"-1"},
        ChangeCase{"empty to i4", [] { VARIANT v; VariantInit(&v); return v; }, VT_I4, S_OK, 0, nullptr},
        ChangeCase{"empty to text", [] { VARIANT v; VariantInit(&v); return v; }, VT_BSTR, S_OK, 0, u""},
        ChangeCase{"i4 to r8", [] { return I4(9); }, VT_R8, S_OK, 9, nullptr},
        ChangeCase{"error to i4", [] { VARIANT v = I4(0); v.vt = VT_ERROR; v.scode = DISP_E_PARAMNOTFOUND; return v; },
                   VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
        ChangeCase{"i4 to error", [] { return I4(1); }, VT_ERROR, DISP_E_TYPEMISMATCH, 0, nullptr},
        ChangeCase{"null to i4", [] { VARIANT v; VariantInit(&v); v.vt = VT_NULL; return v; }, VT_I4,
                   DISP_E_TYPEMISMATCH, 0, nullptr},
        ChangeCase{"i4 to unknown", [] { return I4(1); }, VT_UNKNOWN, DISP_E_TYPEMISMATCH, 0, nullptr},
        ChangeCase{"bad target type", [] { return I4(1); }, 15, DISP_E_BADVARTYPE, 0, nullptr},
        ChangeCase{"by-reference target", [] { return I4(1); }, VT_I4 | VT_BYREF, DISP_E_BADVARTYPE, 0, nullptr}),
    platform::testing::NamedBy<&ChangeCase::what>());

TEST(VariantTest, ByReferenceSourceIsReadThroughAndInPlaceWorks) {
  LONG value = 123;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_I4 | VT_BYREF;
  // The variant only points at the local, which therefore has to outlive the conversion.
  ref.plVal = &value;
  Variant out;
  ASSERT_EQ(VariantChangeType(out.get(), &ref, 0, VT_BSTR), S_OK);
  EXPECT_EQ(BStr(out->bstrVal).Utf8(), "123");

  VARIANT v = Str(u"17");
  // With one variant as source and destination, the text has to be read before the old content is
  // released; 17 then replaces the string.
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_UI2), S_OK);
  EXPECT_EQ(v.vt, VT_UI2);
  EXPECT_EQ(v.uiVal, 17);
  VariantClear(&v);
}

TEST(VariantTest, CopyIsDeepAndClearLeavesEmpty) {
  VARIANT src = Str(u"text");
  Variant copy;
  ASSERT_EQ(VariantCopy(copy.get(), &src), S_OK);
  // Different addresses show that the string was duplicated and not shared.
  EXPECT_NE(copy->bstrVal, src.bstrVal);
  // Clearing the source first means that a copy still leaning on its string would be caught by the
  // next check.
  VariantClear(&src);
  EXPECT_EQ(BStr(copy->bstrVal).Utf8(), "text");
  EXPECT_EQ(src.vt, VT_EMPTY);
  VARIANT bad;
  VariantInit(&bad);
  bad.vt = 0x0FFF;
  EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
  // A refused clear must not reset the type.
  EXPECT_EQ(bad.vt, 0x0FFF);
}

TEST(SafeArrayTest, TwoByThreeKeepsWindowsIndexOrder) {
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 1}};  // first dimension 0..1, second 1..3
  SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(SafeArrayGetDim(array), 2u);
  VARTYPE vt = 0;
  EXPECT_EQ(SafeArrayGetVartype(array, &vt), S_OK);
  EXPECT_EQ(vt, VT_I4);
  // Bounds are stored last dimension first.
  EXPECT_EQ(array->rgsabound[0].cElements, 3u);
  // The first dimension given, with 2 elements, ends up in the last slot.
  EXPECT_EQ(array->rgsabound[1].cElements, 2u);
  LONG lo = -1, hi = -1;
  // Dimension 2 is bounds[1], with lower bound 1 and 3 elements, so its upper bound is 1 + 3 - 1 =
  // 3.
  EXPECT_EQ(SafeArrayGetLBound(array, 2, &lo), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(array, 2, &hi), S_OK);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 3);
  EXPECT_EQ(SafeArrayGetUBound(array, 1, &hi), S_OK);
  EXPECT_EQ(hi, 1);
  // Dimensions count from 1, so 3 is the first number outside a two-dimensional array.
  EXPECT_EQ(SafeArrayGetUBound(array, 3, &hi), DISP_E_BADINDEX);
  for (LONG i = 0; i < 2; ++i)
    for (LONG j = 1; j <= 3; ++j) {
      LONG indices[2] = {i, j};
      // The value spells out its indices, so a misplaced element can be recognised: {1, 2} holds
      // 12.
      LONG value = 10 * i + j;
      ASSERT_EQ(SafeArrayPutElement(array, indices, &value), S_OK);
    }
  // The first dimension varies fastest in memory.
  const LONG* data = static_cast<const LONG*>(array->pvData);
  // For each second index both first indices follow one another: 1 and 11, then 2 and 12, then 3
  // and 13.
  EXPECT_EQ((std::vector<LONG>(data, data + 6)), (std::vector<LONG>{1, 11, 2, 12, 3, 13}));
  LONG indices[2] = {1, 2};
  LONG got = 0;
  EXPECT_EQ(SafeArrayGetElement(array, indices, &got), S_OK);
  EXPECT_EQ(got, 12);
  // The first pair exceeds the upper bound 1 of dimension one; the second lies below the lower
  // bound 1 of dimension two.
  LONG outside[2][2] = {{2, 1}, {0, 0}};
  for (auto& idx : outside) EXPECT_EQ(SafeArrayGetElement(array, idx, &got), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayLock(array), S_OK);
  // The refusal must leave the array intact, since it is unlocked and destroyed right after.
  EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnlock(array), S_OK);
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArrayTest, StringsAndVariantsAreCopiedInAndOut) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 2);
  ASSERT_NE(array, nullptr);
  BStr text(u"hello");
  LONG index = 1;
  // For strings the BSTR itself is passed, not a pointer to it, whereas reading an element takes
  // the address of a BSTR to fill.
  ASSERT_EQ(SafeArrayPutElement(array, &index, text.get()), S_OK);
  BStr out;
  ASSERT_EQ(SafeArrayGetElement(array, &index, out.Put()), S_OK);
  EXPECT_EQ(out.view(), u"hello");
  // A separate address shows that the caller received its own string and not the array's.
  EXPECT_NE(out.get(), text.get());
  Variant holder;
  holder->vt = VT_ARRAY | VT_BSTR;
  // From here on the variant holds the array, which is why the test does not call SafeArrayDestroy
  // itself.
  holder->parray = array;
  Variant copy(holder);
  // Copying the variant must duplicate the array too; sharing it would leave two variants holding
  // the same memory.
  EXPECT_NE(copy->parray, array);
  BStr again;
  ASSERT_EQ(SafeArrayGetElement(copy->parray, &index, again.Put()), S_OK);
  EXPECT_EQ(again.view(), u"hello");
  // VT_EMPTY is no element type, so creation answers null.
  EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, nullptr), nullptr);
  // The element count just fits 64 bits, but multiplied by the 24 bytes of a VARIANT it does not;
  // creation has to notice this and not allocate a wrapped, far too small size.
  SAFEARRAYBOUND huge[2] = {{0xFFFFFFFF, 0}, {0xFFFFFFFF, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 2, huge), nullptr);
}

}  // namespace
