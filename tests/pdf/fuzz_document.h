// What the fuzz targets over whole files do with a document once it opens:
// the page tree is walked and the first objects are loaded, their streams
// decoded through the filter chain, as opening and browsing a file does.
#pragma once

#include <algorithm>
#include <cstdint>

#include "pdf/object/cpdf_object.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/parser/cpdf_parser.h"

namespace pdf_fuzz {

// Pages and objects visited per input: enough to reach the page tree,
// fonts and object streams of small files while an input stays fast.
constexpr int kPagesVisited = 64;
constexpr uint32_t kObjectsVisited = 256;

inline void BrowseDocument(CPDF_Parser& parser) {
  CPDF_Document* document = parser.GetDocument();
  if (!document) return;
  const int pages = std::min(document->GetPageCount(), kPagesVisited);
  for (int index = 0; index < pages; ++index) document->GetPage(index);
  CPDF_ObjectStore* store = document->GetStore();
  const uint32_t last = std::min(parser.GetLastObjNum(), kObjectsVisited);
  for (uint32_t objnum = 1; objnum <= last; ++objnum) {
    CPDF_Object* object = store->GetIndirectObject(objnum);
    if (!object || object->GetType() != PDF_OBJECT_STREAM) continue;
    CPDF_StreamReader reader;
    reader.LoadStream(object, false, 0, false);
  }
}

}  // namespace pdf_fuzz
