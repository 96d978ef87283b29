#include <gtest/gtest.h>

#include <string>

#include "editor/services/pages/kwe_pagelist.h"

namespace {

// The pages a list names in a document of the count, as "1 3 5", or "fail".
std::string Parse(const char* text, int32_t page_count) {
  CQZ_TypedArray<int32_t> pages;
  if (!KWE_ParsePageList(text, page_count, pages)) return "fail";
  std::string listed;
  for (int32_t i = 0; i < pages.GetSize(); ++i)
    listed += (i ? " " : "") + std::to_string(pages[i]);
  return listed;
}

TEST(PageList, NamesPagesInTheOrderWritten) {
  struct Case {
    const char* text;
    const char* pages;
  };
  const Case cases[] = {
      {"1,3,5-12", "1 3 5 6 7 8 9 10 11 12"},
      {"12", "12"},
      {"12-12", "12"},
      {"3,1,3", "3 1 3"},
      {" 2 , 4 ", "2 4"},
      {"1 2", "12"},        // spaces join digits
      {"5-7-9", "5 6 7 8 9"},  // first start, last end
      {",, ,", ""},          // separators only name no page
      {"13", "fail"},
      {"0", "fail"},
      {"5-3", "fail"},
      {"-3", "fail"},
      {"3-", "fail"},
      {"a", "fail"},
      {"1;2", "fail"},
      {"", "fail"},
      {"2,13", "fail"},
      {"1-99999999999", "fail"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text, 12), c.pages) << c.text;
}

TEST(PageList, RefusesRangesBeyondTheListLimit) {
  EXPECT_EQ(Parse("1-2000000", 2000000), "fail");
  CQZ_TypedArray<int32_t> pages;
  EXPECT_TRUE(KWE_ParsePageList("1-1000", 1000, pages));
  EXPECT_EQ(pages.GetSize(), 1000);
}

}  // namespace
