// Helpers of the object archive tests: page objects described as text
// that compares across documents, a parsed page with its loader, and a new
// document to paste into.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdfwrite/cpdf_objectarchive.h"

namespace archive_test {

// A PDF object as text with every reference followed (and the key skipped
// at the top), so that objects of two documents compare whatever their
// numbers; stream data by size and hash.
std::string Flat(const CPDF_Object* object, const char* skip_key = nullptr);
// Everything the archive carries of a page object, as text.
std::string Describe(const CPDF_PageObject* object);
// The page-object records of the objects.
std::string WriteArchive(const std::vector<CPDF_PageObject*>& objects);

// A parsed page of a document, with its loader.
class LoadedPage {
 public:
  LoadedPage(CPDF_Document* document, CPDF_Dictionary* dict)
      : loader_(document), page_(new CPDF_Page) {
    page_->Load(document, dict, false, &loader_);
  }
  CPDF_Page& page() { return *page_; }
  std::vector<CPDF_PageObject*> Objects() const { return ObjectsOf(*page_); }
  static std::vector<CPDF_PageObject*> ObjectsOf(const CPDF_PageObjectHolder& holder) {
    std::vector<CPDF_PageObject*> objects;
    for (CQZ_PtrList::Node* node = holder.GetObjectList().GetHead(); node; node = node->next)
      objects.push_back(CPDF_PageObjectHolder::GetObjectAt(node));
    return objects;
  }

 private:
  CPDF_DocumentResourceLoader loader_;
  std::unique_ptr<CPDF_Page> page_;
};

// A new document with one empty page to paste into.
class Target {
 public:
  Target() : document_(new CPDF_Document(nullptr)) {
    document_->CreateNewDoc();
    page_.reset(new LoadedPage(document_.get(), document_->CreateNewPage(0)));
  }
  ~Target() {
    page_.reset();
    document_.reset();
  }
  CPDF_Document* document() { return document_.get(); }
  CPDF_Page& page() { return page_->page(); }

  // Reads count page objects onto the page; false at the first failure.
  bool Paste(const std::string& archive, int count) {
    CPDF_ObjectArchiveReader reader(&page(), reinterpret_cast<const uint8_t*>(archive.data()),
                                    int32_t(archive.size()));
    for (int i = 0; i < count; ++i) {
      CPDF_PageObject* object = nullptr;
      if (!reader.ReadPageObject(object)) {
        EXPECT_EQ(object, nullptr);
        EXPECT_TRUE(reader.HasFailed());
        return false;
      }
      if (!page().AppendObject(object)) return false;
    }
    return true;
  }

 private:
  std::unique_ptr<CPDF_Document> document_;
  std::unique_ptr<LoadedPage> page_;
};

}  // namespace archive_test
