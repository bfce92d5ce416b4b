#include "Tessel/brx_base/ql_date.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

CQlDate Make(uint32_t y, uint32_t mo, uint32_t dow, uint32_t d, uint32_t h, uint32_t mi, uint32_t s,
             uint32_t ms) {
  return CQlDate(y, mo, dow, d, h, mi, s, ms);
}

TEST(DateTest, Text) {
  EXPECT_STREQ(Make(2024, 3, 4, 7, 9, 5, 3, 42).GetText().GetBuffer(), "2024/03/07 09:05:03,042");
  EXPECT_STREQ(CQlDate().GetText().GetBuffer(), "0000/00/00 00:00:00,000");
}

struct ArithmeticCase {
  const char* name;
  CQlDate left;
  CQlDate right;
  bool add;
  CQlDate expected;
};

TEST(DateTest, ArithmeticTable) {
  const ArithmeticCase cases[] = {
      {"addHourPassesMidnight", Make(2024, 3, 2, 5, 23, 30, 0, 0), Make(0, 0, 0, 0, 1, 0, 0, 0), true,
       Make(2024, 3, 2, 6, 0, 30, 0, 0)},
      {"subtractWraps", Make(2024, 3, 2, 5, 10, 0, 0, 0), Make(2024, 3, 2, 5, 11, 0, 0, 0), false,
       Make(2024, 3, 2, 49, 16, 2, 47, 296)},
      {"dayGrowsPastMonth", Make(2023, 2, 1, 28, 12, 0, 0, 0), Make(0, 0, 0, 3, 0, 0, 0, 1), true,
       Make(2023, 2, 1, 31, 12, 0, 0, 1)},
      {"sameTimeGivesDayZero", Make(2023, 7, 1, 9, 8, 7, 6, 5), Make(1999, 1, 1, 9, 8, 7, 6, 5), false,
       Make(2023, 7, 1, 0, 0, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    CQlDate r = c.add ? c.left + c.right : c.left - c.right;
    EXPECT_TRUE(r == c.expected) << c.name << ": " << r.GetText().GetBuffer();
  }
}

TEST(DateTest, MillisecondsBothWays) {
  CQlDate d = Make(1, 1, 1, 2, 3, 4, 5, 6);
  EXPECT_EQ(d.ToMilliseconds(), ((2u * 24 + 3) * 60 + 4) * 60000u + 5006u);
  CQlDate back = Make(1, 1, 1, 0, 0, 0, 0, 0);
  back.FromMilliseconds(d.ToMilliseconds());
  EXPECT_TRUE(back == d);
}

TEST(DateTest, DayOfWeekCountsInEquality) {
  EXPECT_FALSE(Make(2024, 1, 1, 1, 0, 0, 0, 0) == Make(2024, 1, 2, 1, 0, 0, 0, 0));
  EXPECT_TRUE(Make(2024, 1, 1, 1, 0, 0, 0, 0) != Make(2024, 1, 2, 1, 0, 0, 0, 0));
}

TEST(DateTest, BinaryForm) {
  std::stringstream zero;
  zero << CQlDate();
  EXPECT_EQ(zero.str(), std::string(32, '\0'));
  CQlDate d = Make(2024, 12, 6, 31, 23, 59, 58, 999);
  std::stringstream ss;
  ss << d;
  EXPECT_EQ(ss.str().substr(0, 4), std::string("\xe8\x07\0\0", 4));
  CQlDate back;
  ss >> back;
  EXPECT_TRUE(back == d);
}

TEST(DateTest, FromSystemTimeAndNow) {
  SYSTEMTIME st{2025, 6, 3, 18, 14, 30, 15, 250};
  CQlDate d;
  CQlDate::SetFromSystemTime(st, d);
  EXPECT_STREQ(d.GetText().GetBuffer(), "2025/06/18 14:30:15,250");
  EXPECT_EQ(d.GetDayOfWeek(), 3u);
  CQlDate now;
  now.SetToNow();
  EXPECT_GE(now.GetYear(), 2024u);
  EXPECT_GE(now.GetMonth(), 1u);
  // 2024-01-01 is 13 349 433 600 000 ms after 1601-01-01.
  EXPECT_GT(CQlDate::GetSystemTimeMilliseconds(), 13349433600000ULL);
}

}  // namespace
