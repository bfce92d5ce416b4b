#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Tessel/brx_base/ql_binary_sorter.h"
#include "Tessel/brx_base/ql_list_iterator.h"
#include "Tessel/brx_base/ql_scalar_value_list.h"
#include "Tessel/brx_base/ql_single_linked_list.h"
#include "Tessel/brx_base/ql_value_list.h"

namespace {

template <typename List>
std::vector<int> Values(const List& list) {
  std::vector<int> v;
  for (uint32_t i = 0; i < list.GetCount(); ++i)
    v.push_back(static_cast<int>(list.GetAt(static_cast<int32_t>(i))));
  return v;
}

std::vector<std::string> Texts(const CQlValueListBase<CQlString>& list) {
  std::vector<std::string> v;
  for (uint32_t i = 0; i < list.GetCount(); ++i)
    v.emplace_back(list.GetAt(static_cast<int32_t>(i)).GetBuffer());
  return v;
}

template <typename List>
List Filled(std::initializer_list<uint32_t> values, uint32_t chunk) {
  List list(0, chunk);
  for (uint32_t v : values) list.Append(&v, 1);
  return list;
}

TEST(ChunkListTest, CapacityFollowsChunks) {
  auto list = Filled<CQlChunkScalarValueList<uint32_t>>({1, 2, 3, 4, 5}, 4);
  EXPECT_EQ(list.GetCapacity(), 8u);
  list.Remove(0);
  EXPECT_EQ(list.GetCapacity(), 4u);
  EXPECT_EQ(Values(list), (std::vector<int>{2, 3, 4, 5}));
  CQlChunkScalarValueList<uint32_t> one(1, 4);
  one.Remove(0);
  EXPECT_EQ(one.GetCapacity(), 0u);
  EXPECT_EQ(one.GetData(), nullptr);

  CQlChunkValueList<CQlString> objects(0, 4);
  for (const char* t : {"a", "b", "c", "d", "e"}) objects.Insert(CQlString(t), -1);
  EXPECT_EQ(objects.GetCapacity(), 8u);
  objects.Remove(2);
  EXPECT_EQ(objects.GetCapacity(), 4u);
  EXPECT_EQ(Texts(objects), (std::vector<std::string>{"a", "b", "d", "e"}));
}

TEST(ChunkListTest, ChunkSizeZeroMeansOne) {
  CQlChunkScalarValueList<uint32_t> list(3, 0);
  EXPECT_EQ(list.GetChunkSize(), 1u);
  EXPECT_EQ(list.GetCapacity(), 3u);
  EXPECT_FALSE(list.SetChunkSize(0));
  EXPECT_EQ(list.GetChunkSize(), 1u);
  EXPECT_TRUE(list.SetChunkSize(8));
  CQlChunkValueList<CQlString> objects(2, 0);
  EXPECT_EQ(objects.GetChunkSize(), 1u);
  EXPECT_FALSE(objects.SetChunkSize(0));
}

// Clamping of indexes and positions, kind by kind.
struct ClampCase {
  const char* name;
  int32_t index;
  std::vector<int> afterRemoveObject;
  std::vector<int> afterRemoveExactScalar;
  std::vector<int> afterRemoveChunkScalar;
};

TEST(ListClampTest, RemoveClampsPerKind) {
  const ClampCase cases[] = {
      {"beyond", 7, {1, 2}, {1, 2}, {1, 2, 3}},
      {"last", 2, {1, 2}, {1, 2}, {1, 2}},
      {"first", 0, {2, 3}, {2, 3}, {2, 3}},
      {"negative", -1, {2, 3}, {2, 3}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    CQlChunkValueList<uint32_t> objects(0, 2);
    CQlScalarValueList<uint32_t> exact;
    auto chunk = Filled<CQlChunkScalarValueList<uint32_t>>({1, 2, 3}, 2);
    for (uint32_t v : {1u, 2u, 3u}) {
      objects.Insert(v, 99);
      exact.Insert(v, 99);
    }
    objects.Remove(c.index);
    exact.Remove(c.index);
    chunk.Remove(c.index);
    EXPECT_EQ(Values(objects), c.afterRemoveObject) << c.name;
    EXPECT_EQ(Values(exact), c.afterRemoveExactScalar) << c.name;
    EXPECT_EQ(Values(chunk), c.afterRemoveChunkScalar) << c.name;
  }
}

TEST(ListClampTest, AccessAndInsertPositions) {
  CQlValueList<uint32_t> list;
  for (uint32_t v : {1u, 2u, 3u}) list.Insert(v, -1);
  EXPECT_EQ(list.GetAt(7), 3u);
  EXPECT_EQ(list[-1], 1u);
  EXPECT_EQ(list[1], 2u);
  list.Insert(10u, 10);
  list.Insert(20u, -5);
  list.Insert(0u, 0);
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3, 10, 20}));
  CQlValueList<uint32_t> empty;
  EXPECT_THROW(empty.GetAt(0), std::out_of_range);
  empty.Remove(0);
  EXPECT_EQ(empty.GetCount(), 0u);
}

TEST(ListClampTest, RemoveRange) {
  struct Case {
    int32_t first;
    int32_t last;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {5, 2, {0, 1, 6, 7, 8, 9}},
      {0, 99, {}},
      {10, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {9, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {-3, 1, {2, 3, 4, 5, 6, 7, 8, 9}},
      {-3, -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const auto& c : cases) {
    auto list = Filled<CQlChunkScalarValueList<uint32_t>>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 4);
    list.RemoveRange(c.first, c.last);
    EXPECT_EQ(Values(list), c.expected) << c.first << ".." << c.last;
    EXPECT_EQ(list.GetCapacity(), (list.GetCount() + 3) / 4 * 4);
  }
}

TEST(ListTest, PlainStorageIsZeroBeyondTheCount) {
  auto list = Filled<CQlChunkScalarValueList<uint32_t>>({7, 8, 9}, 8);
  list.SetCount(1);
  list.SetCount(3);
  EXPECT_EQ(Values(list), (std::vector<int>{7, 0, 0}));
  list.Remove(0);
  EXPECT_EQ(list.GetData()[2], 0u);
  CQlScalarValueList<uint16_t> exact(2);
  EXPECT_EQ(Values(exact), (std::vector<int>{0, 0}));
}

TEST(ListTest, ClearKeepsOrFreesStorage) {
  auto list = Filled<CQlChunkScalarValueList<uint32_t>>({1, 2, 3}, 4);
  list.Clear(false);
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_EQ(list.GetCapacity(), 4u);
  list.Clear(true);
  EXPECT_EQ(list.GetCapacity(), 0u);
}

TEST(ListTest, InsertOwnElements) {
  CQlChunkValueList<CQlString> list(0, 1);
  list.Insert(CQlString("a"), 0);
  list.Insert(CQlString("b"), -1);
  list.Insert(list.GetData(), 2, 1);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "a", "b", "b"}));
  auto plain = Filled<CQlChunkScalarValueList<uint32_t>>({1, 2}, 1);
  plain.Insert(plain.GetData(), 2, 0);
  EXPECT_EQ(Values(plain), (std::vector<int>{1, 2, 1, 2}));
}

TEST(ListTest, CopiesAreEqualAndIndependent) {
  CQlChunkValueList<CQlString> a(0, 3);
  a.Insert(CQlString("x"), 0);
  CQlChunkValueList<CQlString> b(a);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(b.GetChunkSize(), 3u);
  b.GetAt(0) = "y";
  EXPECT_TRUE(a != b);
  auto p = Filled<CQlChunkScalarValueList<uint32_t>>({1, 2}, 5);
  CQlChunkScalarValueList<uint32_t> q;
  q = p;
  EXPECT_EQ(q.GetChunkSize(), 5u);
  EXPECT_TRUE(q == p);
}

template <typename List>
void ExpectRoundTrip(const List& list) {
  std::stringstream ss;
  list.Write(ss);
  List back;
  ASSERT_EQ(back.Read(ss), 0);
  EXPECT_TRUE(back == list);
}

TEST(ListStreamTest, EveryKindRoundTrips) {
  CQlChunkValueList<CQlString> strings(0, 1);
  for (const char* t : {"alpha", "", "gamma"}) strings.Insert(CQlString(t), -1);
  ExpectRoundTrip(strings);
  CQlValueList<char> chars;
  chars.Insert("xyz", 3, 0);
  ExpectRoundTrip(chars);
  ExpectRoundTrip(Filled<CQlChunkScalarValueList<uint32_t>>({1, 0xFFFFFFFF, 3}, 2));
  CQlScalarValueList<uint16_t> shorts(3);
  ExpectRoundTrip(shorts);
}

TEST(ListStreamTest, BinaryFormIsCountThenElements) {
  auto list = Filled<CQlChunkScalarValueList<uint32_t>>({0x04030201}, 1);
  std::stringstream ss;
  list.Write(ss);
  EXPECT_EQ(ss.str(), std::string("\x01\0\0\0\x01\x02\x03\x04", 8));
  CQlChunkValueList<CQlString> strings(0, 1);
  strings.Insert(CQlString("ab"), 0);
  std::stringstream st;
  st << strings;
  EXPECT_EQ(st.str(), std::string("\x01\0\0\0\x02\0\0\0ab", 10));
}

TEST(ListStreamTest, ReadingSetsCapacityToTheCount) {
  std::stringstream ss;
  Filled<CQlChunkScalarValueList<uint32_t>>({1, 2, 3}, 8).Write(ss);
  CQlChunkScalarValueList<uint32_t> back(0, 8);
  back.Read(ss);
  EXPECT_EQ(back.GetCapacity(), 3u);
}

TEST(ListStreamTest, ShortReadKeepsWhatCame) {
  // A count of a billion followed by two values and half of a third.
  std::string bytes(
      "\x00\xca\x9a\x3b"
      "\x01\0\0\0"
      "\x02\0\0\0"
      "\x03\0",
      14);
  std::stringstream ss(bytes);
  CQlChunkScalarValueList<uint32_t> list;
  EXPECT_EQ(list.Read(ss), 0);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2}));
  std::stringstream st(std::string("\x05\0\0\0\x01\0\0\0a\x09\0\0\0bc", 15));
  CQlValueList<CQlString> strings;
  strings.Read(st);
  EXPECT_EQ(Texts(strings), (std::vector<std::string>{"a"}));
}

TEST(VoidPtrListTest, ReadsThroughAppend) {
  CQlVoidPtrList list(0, 4);
  int a = 0;
  void* p = &a;
  list.Append(&p, 1);
  std::stringstream ss;
  EXPECT_EQ(list.Write(ss), 0);
  CQlVoidPtrList back(0, 4);
  EXPECT_EQ(back.Read(ss), 0);
  EXPECT_EQ(back.GetAt(0), p);
  EXPECT_EQ(back.GetCapacity(), 4u);
}

TEST(SingleLinkedListTest, TextFormKeepsBlanks) {
  CQlSingleLinkedValueList<char> list;
  for (char c : {'a', ' ', 'b'}) list.Append(c);
  std::stringstream ss;
  list.Write(ss);
  CQlSingleLinkedValueList<char> back;
  back.Read(ss);
  ASSERT_EQ(back.GetCount(), 3u);
  EXPECT_EQ(back.GetAt(1), ' ');
  EXPECT_EQ(back.GetAt(2), 'b');
  std::stringstream cut(std::string("\x09\0\0\0xy", 6));
  back.Read(cut);
  EXPECT_EQ(back.GetCount(), 2u);
}

TEST(SingleLinkedListTest, InsertRemoveAndClamp) {
  CQlSingleLinkedValueList<char> list;
  list.InsertAt('b', 0);
  list.InsertAt('a', 0);
  list.InsertAt('d', 9);
  list.InsertAt('c', 2);
  EXPECT_EQ(list.GetAt(0), 'a');
  EXPECT_EQ(list.GetAt(2), 'c');
  EXPECT_EQ(list.GetAt(99), 'd');
  list.Remove(0);
  list.Remove(99);
  EXPECT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.GetAt(0), 'b');
  CQlSingleLinkedValueList<char> copy(list);
  list.RemoveAll();
  EXPECT_EQ(copy.GetAt(1), 'c');
  EXPECT_THROW(list.GetAt(0), std::out_of_range);
}

TEST(IteratorTest, ArrayListIterator) {
  CQlValueList<char> list;
  list.Insert("abc", 3, 0);
  CQlListIterator<char> it(list);
  EXPECT_EQ(*it.Current(), 'a');
  it.Last();
  EXPECT_EQ(*it.Current(), 'c');
  it.Next();
  EXPECT_TRUE(it.IsAfterEnd());
  EXPECT_EQ(it.Current(), nullptr);
  EXPECT_EQ(it.GetPosition(), 3);
  it.SetPosition(-4);
  EXPECT_EQ(it.GetPosition(), -1);
  it.Next();
  EXPECT_EQ(*it.Current(), 'a');
  CQlValueList<char> empty;
  CQlListIterator<char> none(empty);
  none.Last();
  EXPECT_EQ(none.Current(), nullptr);
}

TEST(IteratorTest, LinkedListIterator) {
  CQlSingleLinkedValueList<char> list;
  for (char c : {'a', 'b', 'c'}) list.Append(c);
  CQlSingleLinkedListIterator<char> it(list);
  it.SetPosition(2);
  EXPECT_EQ(*it.Current(), 'c');
  it.Previous();
  EXPECT_EQ(*it.Current(), 'b');
  it.Next();
  it.Next();
  EXPECT_TRUE(it.IsAfterEnd());
  EXPECT_TRUE(it.FindElement(&list.GetAt(1)));
  EXPECT_EQ(it.GetPosition(), 1);
  char other = 'x';
  EXPECT_FALSE(it.FindElement(&other));
}

TEST(SorterTest, KeepsOrder) {
  CQlBinarySorter<char> sorter;
  for (char c : {'5', '1', '3'}) sorter.Insert(c);
  EXPECT_EQ(Values(sorter.GetList()), (std::vector<int>{'1', '3', '5'}));
  EXPECT_EQ(sorter.Find('4'), nullptr);
  ASSERT_NE(sorter.Find('3'), nullptr);
  EXPECT_EQ(*sorter.Find('3'), '3');
}

TEST(SorterTest, SortsAnyOrderWithSignedCharacters) {
  CQlBinarySorter<char> sorter;
  const char unsorted[] = {'d', static_cast<char>(-5), 'a', 'z', 'a', 'm', 0, 'b'};
  sorter.GetList().Insert(unsorted, sizeof unsorted, 0);
  sorter.Sort();
  EXPECT_EQ(Values(sorter.GetList()), (std::vector<int>{-5, 0, 'a', 'a', 'b', 'd', 'm', 'z'}));
}

}  // namespace
