/*
 * Checks the pair list mostly through a table: each row builds a list, runs one operation, and
 * compares the returned flag, the used pairs and the free tail. Separate tests cover what the
 * table cannot express: position searches with their bound flags, the byte layout of the array,
 * and recounting after the array was filled from outside. The helpers convert between the list and
 * plain vectors, so that expected contents can be written as literals.
 */
#include "audio/controls/qlaudio/CInstructionList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<DWORD, DWORD>>;
constexpr DWORD kFree = CInstructionList::kFreePosition;

CInstructionList Make(const Pairs& pairs) {
  CInstructionList list;
  // InsertAt at the end rather than Add, so overlapping, repeated or empty pairs arrive exactly as
  // written and are not widened or reordered.
  for (const auto& [start, end] : pairs) list.InsertAt(list.Count(), start, end);
  return list;
}

Pairs Full() {
  Pairs pairs;
  // Fills every slot with separate pairs, {0, 500}, {1000, 1500} up to {31000, 31500}. The gaps
  // matter, as no two of them touch.
  for (DWORD i = 0; i < 32; ++i) pairs.push_back({1000 * i, 1000 * i + 500});
  return pairs;
}

Pairs Used(const CInstructionList& list) {
  Pairs out;
  for (int i = 0; i < list.Count(); ++i) out.push_back({list.At(i).dwStart, list.At(i).dwEnd});
  return out;
}

// Every pair beyond the count must be free: the whole array goes to the file.
bool TailIsFree(const CInstructionList& list) {
  for (int i = list.Count(); i < CInstructionList::kMaxPairs; ++i) {
    if (list.At(i).dwStart != kFree || list.At(i).dwEnd != kFree) return false;
  }
  return true;
}

// One table row. The operation's answer is compared with `result`; an operation that returns
// nothing is wrapped to answer true, so there the flag says nothing and `after` carries the check.
struct OperationCase {
  const char* what;
  Pairs before;
  std::function<bool(CInstructionList&)> operation;
  Pairs after;
  bool result;
};

class ListOperation : public ::testing::TestWithParam<OperationCase> {};

TEST_P(ListOperation, GivesTheListAndResult) {
  const OperationCase& c = GetParam();
  CInstructionList list = Make(c.before);
  // The operation has to run before the two checks below, which look at the list it leaves behind.
  // They also hold for refused operations, where `after` equals `before`.
  EXPECT_EQ(c.operation(list), c.result);
  EXPECT_EQ(Used(list), c.after);
  EXPECT_TRUE(TailIsFree(list));
}

// Add reports nothing, not even that a full list ignored the pair, so this always answers true to
// fit the table.
bool Added(CInstructionList& list, DWORD start, DWORD end) {
  list.Add(start, end);
  return true;
}

const Pairs kTwo = {{100, 200}, {500, 600}};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OperationCase. Failures then show the row's text instead of raw bytes.
void PrintTo(const OperationCase& c, std::ostream* out) {
  *out << c.what;
}

// GoogleTest accepts only letters, digits and underscores in parameter names and wants them
// unique. "add to empty" becomes "add_to_empty"; a row text with other punctuation, or one used
// twice, would break the suite.
std::string CaseName(const ::testing::TestParamInfo<OperationCase>& param) {
  std::string name = param.param.what;
  for (char& ch : name) {
    if (ch == ' ') ch = '_';
  }
  return name;
}

// Many rows sit right on a limit. In "remove inside" the bounds are 100 and 500: {100, 200} starts
// on the lower one and {400, 500} ends on the upper one, so both stay, while {300, 499} goes. In
// "remove empty" only one of the two {300, 300} pairs disappears.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListOperation,
    ::testing::Values(
        OperationCase{"add to empty", {}, [](auto& l) { return Added(l, 100, 200); }, {{100, 200}}, true},
        OperationCase{"add between", kTwo, [](auto& l) { return Added(l, 300, 400); },
                      {{100, 200}, {300, 400}, {500, 600}}, true},
        OperationCase{"add behind", kTwo, [](auto& l) { return Added(l, 900, 950); },
                      {{100, 200}, {500, 600}, {900, 950}}, true},
        OperationCase{"add same start widens", kTwo, [](auto& l) { return Added(l, 100, 300); },
                      {{100, 300}, {500, 600}}, true},
        OperationCase{"add same start shorter goes before", kTwo, [](auto& l) { return Added(l, 100, 150); },
                      {{100, 150}, {100, 200}, {500, 600}}, true},
        OperationCase{"add to full is ignored", Full(), [](auto& l) { return Added(l, 100, 200); }, Full(),
                      true},
        OperationCase{"insert into full", Full(), [](auto& l) { return l.InsertAt(0, 1, 2); }, Full(), false},
        OperationCase{"insert beyond count", kTwo, [](auto& l) { return l.InsertAt(3, 1, 2); }, kTwo, false},
        OperationCase{"remove first",
                      kTwo,
                      [](auto& l) {
                        l.RemoveAt(0);
                        return true;
                      },
                      {{500, 600}},
                      true},
        OperationCase{"remove beyond count",
                      kTwo,
                      [](auto& l) {
                        // Index 2 is a real slot of the array but the first one past the two used
                        // pairs, so this shows that the count is the limit, not the capacity.
                        l.RemoveAt(2);
                        return true;
                      },
                      kTwo, true},
        OperationCase{"remove range clamped", {{1, 2}, {3, 4}, {5, 6}},
                      [](auto& l) { return l.RemoveRange(1, 99); }, {{1, 2}}, true},
        OperationCase{"remove range of empty", {}, [](auto& l) { return l.RemoveRange(0, 5); }, {}, false},
        OperationCase{"merge overlapping", {{100, 300}, {200, 400}},
                      [](auto& l) { return l.MergeWithNext(0); }, {{100, 400}}, true},
        OperationCase{"merge touching", {{100, 200}, {200, 300}}, [](auto& l) { return l.MergeWithNext(0); },
                      {{100, 300}}, true},
        OperationCase{"merge inside", {{100, 500}, {200, 300}}, [](auto& l) { return l.MergeWithNext(0); },
                      {{100, 500}}, true},
        OperationCase{"merge with gap", kTwo, [](auto& l) { return l.MergeWithNext(0); }, kTwo, false},
        OperationCase{"merge last", kTwo, [](auto& l) { return l.MergeWithNext(1); }, kTwo, false},
        OperationCase{"merge all", {{100, 200}, {150, 300}, {300, 400}, {500, 600}},
                      [](auto& l) { return l.MergeAll(); }, {{100, 400}, {500, 600}}, true},
        OperationCase{"merge all apart", kTwo, [](auto& l) { return l.MergeAll(); }, kTwo, false},
        OperationCase{"remove inside", {{50, 150}, {100, 200}, {150, 250}, {300, 499}, {400, 500}},
                      [](auto& l) { return l.RemoveInside(100, 500); }, {{50, 150}, {100, 200}, {400, 500}},
                      true},
        OperationCase{"remove inside none", kTwo, [](auto& l) { return l.RemoveInside(100, 600); }, kTwo,
                      false},
        OperationCase{"remove empty", {{100, 200}, {300, 300}, {300, 300}, {300, 400}},
                      [](auto& l) { return l.RemoveEmptyAt(300); }, {{100, 200}, {300, 300}, {300, 400}},
                      true},
        OperationCase{"remove empty none", kTwo, [](auto& l) { return l.RemoveEmptyAt(100); }, kTwo, false},
        OperationCase{"split", kTwo, [](auto& l) { return l.SplitAt(1, 550); },
                      {{100, 200}, {500, 550}, {550, 600}}, true},
        OperationCase{"split full does not grow", Full(), [](auto& l) { return l.SplitAt(3, 3100); }, Full(),
                      false},
        OperationCase{"split beyond count", kTwo, [](auto& l) { return l.SplitAt(2, 550); }, kTwo, false},
        OperationCase{"set start",
                      kTwo,
                      [](auto& l) {
                        l.SetStart(1, 550);
                        // Must do nothing: a start written to this unused slot would make the
                        // free-tail check fail.
                        l.SetStart(2, 1);
                        return true;
                      },
                      {{100, 200}, {550, 600}}, true},
        OperationCase{"round down",
                      {{1234, 5678}, {19, 40}},
                      [](auto& l) {
                        // 1234 loses 14 and 5678 loses 18; 19 falls to 0, and 40 is already a
                        // multiple.
                        l.RoundDown(20);
                        return true;
                      },
                      {{1220, 5660}, {0, 40}}, true}),
    CaseName);

TEST(InstructionList, FindHonoursEachBound) {
  struct Case {
    DWORD position;
    bool include_start;
    bool include_end;
    int index;
  };
  const CInstructionList list = Make({{100, 200}, {300, 400}});
  // Position 200 with the end excluded lies in neither pair, as the next one begins at 300.
  // Position 150 needs no bound and is found with both flags off.
  for (const Case& c : {Case{100, true, true, 0}, Case{100, false, true, -1}, Case{200, true, false, -1},
                        Case{200, true, true, 0}, Case{150, false, false, 0}, Case{300, false, false, -1},
                        Case{250, true, true, -1}, Case{400, false, true, 1}, Case{400, true, false, -1}}) {
    EXPECT_EQ(list.Find(c.position, c.include_start, c.include_end), c.index)
        << c.position << " " << c.include_start << c.include_end;
  }
  EXPECT_EQ(list.FindFirstStartingAtOrAfter(250), 1);
  EXPECT_EQ(list.FindFirstStartingAtOrAfter(100), 0);
  // 301 lies past the last start, so there is no match even though the second pair contains it.
  EXPECT_EQ(list.FindFirstStartingAtOrAfter(301), -1);
  EXPECT_EQ(list.FindLastEndingBefore(401), 1);
  // An end equal to the position is not before it, so 400 falls back to the first pair, and 200
  // below finds none.
  EXPECT_EQ(list.FindLastEndingBefore(400), 0);
  EXPECT_EQ(list.FindLastEndingBefore(200), -1);
}

TEST(InstructionList, PairsLieAsTheFilesMarkerArray) {
  const CInstructionList list = Make({{0x01020304, 0x05060708}, {9, 10}});
  const BYTE* bytes = list.MarkerBytes();
  // Each word has its low byte first. The last four bytes are the start of the third, unused pair.
  const BYTE expected[] = {4, 3, 2, 1, 8, 7, 6, 5, 9, 0, 0, 0, 10, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
  // The last byte of the array, showing that the free filling reaches its end.
  EXPECT_EQ(bytes[255], 0xFF);
}

TEST(InstructionList, CountsLeadingPairsAndFreesTheRest) {
  struct Case {
    const char* what;
    Pairs stored;  // written into the array as they are
    Pairs used;
  };
  // "two" shows that a free value in the end word does not stop the count; "gap" shows that one in
  // the start word does, and that {6, 7} behind it is lost.
  for (const Case& c : {Case{"none", {}, {}}, Case{"two", {{1, 2}, {3, kFree}}, {{1, 2}, {3, kFree}}},
                        Case{"gap", {{1, 2}, {kFree, 5}, {6, 7}}, {{1, 2}}}, Case{"all", Full(), Full()}}) {
    CInstructionList list;
    // Bytes of 0xFF make every word kFreePosition, so the slots not stored below read as free.
    std::memset(list.MarkerBytes(), 0xFF, CInstructionList::kMarkerBytes);
    for (std::size_t i = 0; i < c.stored.size(); ++i) {
      // Writes past the count on purpose: the list still counts zero pairs here, just as after its
      // bytes were filled from outside.
      list.At(static_cast<int>(i)) = {c.stored[i].first, c.stored[i].second};
    }
    list.CountLeadingPairs();
    EXPECT_EQ(Used(list), c.used) << c.what;
    EXPECT_TRUE(TailIsFree(list)) << c.what;
  }
}

}  // namespace
