/*
 * Exercises the per-document render data from the inside out. Transfer functions are parsed from
 * PDF text and their red, green and blue tables sampled, then font caches are looked up by
 * address. The last test goes through the global module manager, where order matters: the manager
 * is created, the render module installed, and only documents constructed after that carry render
 * data.
 */
#include <gtest/gtest.h>

#include <string>

#include "pdf/cpdf_modulemanager.h"
#include "pdf/page/cpdf_document.h"
#include "render/pdfrender/cpdf_docrenderdata.h"
#include "render/pdfrender/cpdf_rendermodule.h"
#include "render/pdfrender/cpdf_type3cache.h"
#include "tests/base/memory_fixture.h"
#include "tests/pdf/pdf_test_support.h"

namespace {

// Exponential functions of one input: x to x, to 1 - x, and to 2x (beyond
// the unit range, with no Range to clamp it).
const std::string kSame = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";
const std::string kInvert = "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>";
// Input 100 gives 2 * 100 / 255, stored as 200. Input 255 gives 2.0, which the table must hold as
// 255, not as a wrapped 510.
const std::string kDouble = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [2] /N 1 >>";

struct TransferCase {
  std::string object;
  // When false, a null table is expected and the fields below are not read.
  bool loads;
  int identity;
  // Samples at inputs 0, 100 and 255 of the red, green and blue tables.
  int red[3], green[3], blue[3];
};

TEST(DocRenderData, TransferFunctionTables) {
  const TransferCase cases[] = {
      {kSame, true, 1, {0, 100, 255}, {0, 100, 255}, {0, 100, 255}},
      {kInvert, true, 0, {255, 155, 0}, {255, 155, 0}, {255, 155, 0}},
      {"[" + kInvert + kSame + kDouble + "]", true, 0, {255, 155, 0}, {0, 100, 255}, {0, 200, 255}},
      // A fourth function is ignored.
      {"[" + kSame + kSame + kSame + kInvert + "]",
       true,
       1,
       {0, 100, 255},
       {0, 100, 255},
       {0, 100, 255}},
      {"[" + kSame + kSame + "]", false, 0, {}, {}, {}},
      {"[" + kSame + kSame + " /Identity ]", false, 0, {}, {}, {}},
      {"/Identity", false, 0, {}, {}, {}},
  };
  // One instance serves all cases, so each lookup runs beside the entries left by earlier ones.
  CPDF_DocRenderData data;
  for (const TransferCase& c : cases) {
    pdf_test::ObjectPtr object = pdf_test::Parse(c.object);
    CPDF_TransferFunc* table = data.GetTransferFunc(object.get());
    // Fatal on a mismatch, so the code below can rely on c.loads matching the pointer.
    ASSERT_EQ(table != nullptr, c.loads) << c.object;
    if (!table) {
      // Counting starts after the first lookup, so zero allocations means that the failure itself
      // was remembered.
      ScopedAllocationCount again;
      EXPECT_EQ(data.GetTransferFunc(object.get()), nullptr);
      EXPECT_EQ(again.allocations(), 0) << c.object << " is parsed once";
      continue;
    }
    EXPECT_EQ(data.GetTransferFunc(object.get()), table) << "cached";
    EXPECT_EQ(table->identity, c.identity) << c.object;
    // Both ends and one inner value: at 100 the inverted function gives 255 - 100 = 155.
    const int inputs[3] = {0, 100, 255};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(table->samples[0][inputs[i]], c.red[i]) << c.object << " at " << inputs[i];
      EXPECT_EQ(table->samples[1][inputs[i]], c.green[i]) << c.object << " at " << inputs[i];
      EXPECT_EQ(table->samples[2][inputs[i]], c.blue[i]) << c.object << " at " << inputs[i];
    }
  }
  EXPECT_EQ(data.GetTransferFunc(nullptr), nullptr);
}

TEST(DocRenderData, Type3CachesAreMadeOncePerFont) {
  CPDF_DocRenderData data;
  int first, second;  // stand-ins: only the addresses are keys
  CPDF_Font* a = reinterpret_cast<CPDF_Font*>(&first);
  CPDF_Font* b = reinterpret_cast<CPDF_Font*>(&second);
  CPDF_Type3Cache* cache = data.GetFontEntry(a);
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->GetFont(), a);
  EXPECT_EQ(data.GetFontEntry(a), cache);
  EXPECT_NE(data.GetFontEntry(b), cache);
  EXPECT_NE(data.GetGlyphCacheMgr(), nullptr);
}

TEST(RenderModule, DocumentsGetTheirRenderDataOnceInstalled) {
  ASSERT_NE(CPDF_ModuleManager::Create(), nullptr);
  {
    // Constructed while the manager has no render module, hence without render data. The braces
    // end its life before the module is installed.
    CPDF_Document before(nullptr);
    EXPECT_EQ(before.GetRenderData(), nullptr);
  }
  ASSERT_TRUE(PDF_InitRenderModule());
  IPDF_RenderModule* module = CPDF_ModuleManager::Get()->GetRenderModule();
  EXPECT_NE(module->GetRenderData(), nullptr);
  EXPECT_EQ(module->GetConfig(), nullptr);
  {
    CPDF_Document document(nullptr);
    EXPECT_NE(document.GetRenderData(), nullptr);
    // The module's own render data is separate from what a document receives.
    EXPECT_NE(document.GetRenderData(), module->GetRenderData());
  }
  // Both calls must accept null; returning normally is the whole check.
  module->DestroyDocData(nullptr);
  module->DestroyPageCache(nullptr);
  CPDF_ModuleManager::Destroy();
  // Installing needs a live manager, so after Destroy it must report failure.
  EXPECT_FALSE(PDF_InitRenderModule());
}

}  // namespace
