// The fixture of the tests of fonts added to documents: the real page module
// in the engine root the test program started, installed fonts from the Liberation and Nanum
// folders only (so that choices do not depend on the machine) for both the font mapper and the font
// measurer, and a new document with one page.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/iqz_fontmetricssource.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/parser/pdf_syntax.h"
#include "render/font/cqz_fontfilemetrics.h"
#include "render/font/cqz_fontfolderlookup.h"
#include "render/font/cqz_fontmgr.h"
#include "render/font/cqz_winfontmapper.h"
#include "support/scoped_ansi_code_page.h"

namespace docfont_test {

constexpr const char* kTestFontFolders =
    "/usr/share/fonts/truetype/liberation:/usr/share/fonts/truetype/nanum";

inline QZ_SystemFontRequest Describe(const char* face, int32_t weight, bool italic, uint8_t charset,
                                     uint8_t pitch_family) {
  return QZ_SystemFontRequest{CQZ_String8(face), weight, italic, charset, pitch_family};
}

using test_support::ScopedAnsiCodePage;

class DocFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CPDF_ModuleManager::Get()->InitPageModule();
    QZ_GetFontMgr()->SetSystemFontMapper(new CQZ_WinFontMapper(QZ_GetFontMgr(), &lookup_));
    QZ_SetFontMetricsSource(&metrics_);
    document_ = std::make_unique<CPDF_Document>(nullptr);
    document_->CreateNewDoc();
    page_ = document_->CreateNewPage(0);
  }
  void TearDown() override {
    document_.reset();
    QZ_SetFontMetricsSource(nullptr);
    CPDF_ModuleManager::Get()->InitDefaultModules();  // its fonts go before the font manager
    QZ_DestroyFontMgr();
  }

  uint32_t LastObjNum() const { return document_->GetStore()->GetLastObjNum(); }

  CQZ_FontFolderLookup lookup_{CQZ_String8(kTestFontFolders)};
  CQZ_FontFileMetrics metrics_{&lookup_};
  std::unique_ptr<CPDF_Document> document_;
  CPDF_Dictionary* page_ = nullptr;
};

}  // namespace docfont_test
