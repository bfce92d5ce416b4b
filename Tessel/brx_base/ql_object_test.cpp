#include "Tessel/brx_base/ql_object.h"

#include <gtest/gtest.h>

#include "Tessel/brx_base/ql_file_name.h"
#include "Tessel/brx_base/ql_string.h"
#include "Tessel/brx_base/qlkrnl/ql_exception.h"

namespace {

TEST(ObjectTest, EveryClassReportsTheRootsName) {
  CQlFileName name;
  const CQlObject& object = name;
  EXPECT_STREQ(object.GetClassName().GetBuffer(), "CQlObject");
}

TEST(ObjectTest, PlacementOnNothingRaisesCodeTwo) {
  try {
    (void)CQlObject::operator new(sizeof(CQlObject), static_cast<void*>(nullptr));
    FAIL() << "no exception";
  } catch (const CQlSeriousException& e) {
    EXPECT_EQ(e.GetCode(), 2u);
    EXPECT_STREQ(e.GetFunction().GetBuffer(), "CQlObject");
    EXPECT_STREQ(e.GetClass().GetBuffer(), "CQlObject");
  }
}

TEST(ObjectTest, HeapObjectsUseTheClassAllocation) {
  auto* name = new CQlFileName(CQlString("a\\b.c"));
  EXPECT_STREQ(name->GetFullName().GetBuffer(), "a\\b.c");
  delete name;
}

}  // namespace
