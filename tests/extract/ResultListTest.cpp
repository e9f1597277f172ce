#include <gtest/gtest.h>

#include "extract/ResultList.h"

namespace lanxi {
namespace {

TEST(ResultList, KeepsFirstFindingOrderAndRefusesRepeats) {
    ResultList list;
    EXPECT_TRUE(list.Add("b"));
    EXPECT_TRUE(list.Add("a"));
    EXPECT_FALSE(list.Add("b"));
    EXPECT_TRUE(list.Add(""));
    EXPECT_FALSE(list.Add(""));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], "b");
    EXPECT_EQ(list[1], "a");
    EXPECT_EQ(list[2], "");
    EXPECT_EQ(list.ToText(), "b\r\na\r\n\r\n");
}

TEST(ResultList, ManyItemsSurviveGrowth) {
    ResultList list;
    for (int i = 0; i < 100000; ++i)
        ASSERT_TRUE(list.Add("user" + std::to_string(i) + "@example.com"));
    for (int i = 0; i < 100000; i += 997)
        EXPECT_FALSE(list.Add("user" + std::to_string(i) + "@example.com"));
    EXPECT_EQ(list.size(), 100000u);
    EXPECT_EQ(list[54321], "user54321@example.com");
}

TEST(ResultList, ClearForgetsEverything) {
    ResultList list;
    list.Add("x");
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.Contains("x"));
    EXPECT_EQ(list.ToText(), "");
    EXPECT_TRUE(list.Add("x"));
}

}  // namespace
}  // namespace lanxi
