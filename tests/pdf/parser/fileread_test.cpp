/*
 * Pins down how the two file readers treat blocks that reach past the end: the stdio reader
 * shortens them, the memory reader refuses them. Both are made with new and given up through
 * Release.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pdf/parser/ipdf_fileread.h"

namespace {

TEST(PdfFileRead, FileReaderCutsBlocksAtTheEnd) {
  auto* missing = new CPDF_StdioFileRead(CQZ_String8("/nonexistent/file.pdf"));
  EXPECT_EQ(missing->GetErrorCode(), 1);
  EXPECT_EQ(missing->GetSize(), 0u);
  missing->Release();

  std::string path = testing::TempDir() + "pw_fileread_test.pdf";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(out);
  std::fputs("%PDF-1.4 file", out);
  std::fclose(out);
  auto* file = new CPDF_StdioFileRead(CQZ_String8(path.c_str()));
  ASSERT_EQ(file->GetErrorCode(), 0);
  EXPECT_EQ(file->GetSize(), 13u);
  char buffer[16] = {};
  EXPECT_TRUE(file->ReadBlock(buffer, 9, 100));  // cut to the 4 bytes left
  EXPECT_EQ(std::string(buffer, 4), "file");
  // Offset 13 is the end itself, with no bytes left to cut the block to, so the read fails.
  EXPECT_FALSE(file->ReadBlock(buffer, 13, 1));
  file->Release();
  std::remove(path.c_str());
}

TEST(PdfFileRead, MemoryReaderRefusesBlocksPastTheEnd) {
  const uint8_t block[] = {'a', 'b', 'c'};
  auto* file = new CPDF_MemoryFileRead(block, 3);
  uint8_t buffer[4] = {};
  EXPECT_TRUE(file->ReadBlock(buffer, 1, 2));
  EXPECT_EQ(buffer[1], 'c');
  EXPECT_FALSE(file->ReadBlock(buffer, 2, 2));
  // In 32 bits 1 + 0xFFFFFFFF is 0, so a plain sum of offset and size would pass a check against
  // the length 3.
  EXPECT_FALSE(file->ReadBlock(buffer, 1, 0xFFFFFFFFu));  // no wrap-around
  EXPECT_TRUE(file->ReadBlock(buffer, 3, 0));
  file->Release();
}

}  // namespace
