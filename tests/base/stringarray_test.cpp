/*
 * Tests an array of counted strings that share their buffers with the strings they were added
 * from. Adding past the capacity moves the elements, and removal has to release them, so contents
 * and buffer pointers are checked after both. Texts() copies the elements out by length for
 * comparison.
 */
#include "base/cqz_stringarray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const CQZ_StringArray& array) {
  std::vector<std::string> texts;
  for (int32_t i = 0; i < array.GetSize(); ++i) {
    texts.emplace_back(array[i].AsView().GetPtr(), array[i].GetLength());
  }
  return texts;
}

TEST(StringArray, StringsSurviveGrowthAndAreReleasedOnRemoval) {
  CQZ_StringArray array;
  CQZ_String8 shared("FlateDecode");
  for (int i = 0; i < 30; ++i) {  // several reallocations move the strings
    ASSERT_TRUE(array.Add(i % 2 ? shared : CQZ_String8(std::to_string(i).c_str())));
  }
  EXPECT_EQ(array[1].AsView().GetPtr(), shared.AsView().GetPtr());  // the buffer is shared
  // Of the 30 strings, those at 0, 1, 27, 28 and 29 remain.
  ASSERT_TRUE(array.RemoveAt(2, 25));
  // Five are left, so 4 + 2 runs past the end and the call is refused without removing the last
  // one.
  EXPECT_FALSE(array.RemoveAt(4, 2));
  EXPECT_EQ(Texts(array),
            (std::vector<std::string>{"0", "FlateDecode", "FlateDecode", "28", "FlateDecode"}));
  array.RemoveAll();  // the leak check sees every released string
  EXPECT_EQ(array.GetSize(), 0);
  ASSERT_TRUE(array.Add(CQZ_String8("ASCIIHexDecode")));
  EXPECT_EQ(Texts(array), (std::vector<std::string>{"ASCIIHexDecode"}));
}

}  // namespace
