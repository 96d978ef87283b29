/*
 * Counts the entries in the XObject resources of a document's pages that name one given stream, so
 * a Resources dictionary inherited by three pages counts three times.
 */
#include "editor/objedit/kwe_formuses.h"

#include "base/cqz_stringarray.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_object.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_page.h"

namespace {

// The Resources of the page or of its nearest ancestor.
CPDF_Dictionary* PageResources(CPDF_Dictionary* page) {
  // The depth limit ends the climb when Parent links form a loop. The first Resources found wins
  // and is not merged with those further up.
  for (int depth = 0; page && depth < PDF_MAX_PAGE_ATTR_DEPTH; ++depth) {
    if (CPDF_Dictionary* resources = page->GetDict("Resources")) return resources;
    page = page->GetDict("Parent");
  }
  return nullptr;
}

bool Names(const CPDF_Object* entry, const CPDF_Stream* stream) {
  if (!entry) return false;
  if (entry == stream) return true;
  if (entry->GetType() != PDF_OBJECT_REFERENCE) return false;
  const uint32_t objnum = stream->GetObjNum();
  // Object number 0 means the stream has no number a reference could name, so it must not match.
  return objnum != 0 && static_cast<const CPDF_Reference*>(entry)->GetRefObjNum() == objnum;
}

}  // namespace

int32_t KWE_CountFormUses(CPDF_Document* document, const CPDF_Stream* stream) {
  if (!document || !stream) return 0;
  int32_t uses = 0;
  const int pages = document->GetPageCount();
  for (int i = 0; i < pages && i < KWE_FORM_USES_MAX_PAGES; ++i) {
    CPDF_Dictionary* resources = PageResources(document->GetPage(i));
    CPDF_Dictionary* xobjects = resources ? resources->GetDict("XObject") : nullptr;
    if (!xobjects) continue;
    CQZ_StringArray keys;
    xobjects->GetKeys(&keys);
    // The bool adds 0 or 1, so two keys for the same stream count twice.
    for (int32_t k = 0; k < keys.GetSize(); ++k) uses += Names(xobjects->GetElement(keys[k]), stream);
  }
  return uses;
}
