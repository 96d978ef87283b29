/*
 * Maps a mask group's stream to its parsed form, so a later request with the same document and
 * resources skips parsing. On a miss the new form starts in the caller's holder and moves into the
 * map only when the limits allow. The caller gets the same pointer either way; the holder tells
 * who deletes it.
 */
#include "render/pdfrender/cpdf_maskformcache.h"

#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_streamcontentparser.h"

namespace {

// The holder's objects and those of the forms it draws, at any depth the
// parser nests.
int64_t CountObjectsWithin(const CPDF_PageObjectHolder& holder, int32_t depth) {
  int64_t count = holder.CountObjects();
  // At the nesting bound a holder's own objects still count, but its forms are not entered, which
  // ends the recursion.
  if (depth >= PDF_MAX_CONTENT_NESTING) return count;
  for (CQZ_PtrList::Node* node = holder.GetObjectList().GetHead(); node; node = node->next) {
    const CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(node);
    if (object->GetType() != PDF_PAGEOBJ_FORM) continue;
    const CPDF_Form* form = static_cast<const CPDF_FormObject*>(object)->form;
    if (form) count += CountObjectsWithin(*form, depth + 1);
  }
  return count;
}

}  // namespace

CPDF_Form* CPDF_MaskFormCache::GetForm(CPDF_Document* document, CPDF_Dictionary* page_resources,
                                       CPDF_Stream* group, std::unique_ptr<CPDF_Form>& uncached) {
  void* value = nullptr;
  if (forms_.Lookup(group, value)) {
    CPDF_Form* kept = static_cast<CPDF_Form*>(value);
    // The same group drawn with other resources (an editor's object list)
    // may parse otherwise.
    if (kept->GetDocument() == document && kept->GetPageResources() == page_resources) return kept;
  }
  uncached.reset(new CPDF_Form(document, page_resources, group,
                               document ? document->GetGlyphLoader() : nullptr));
  if (!uncached) return nullptr;
  uncached->ParseContent(nullptr, nullptr, nullptr, nullptr);
  ++parses_;
  // Taken before Keep, which empties the holder when the cache accepts the form.
  CPDF_Form* form = uncached.get();
  Keep(uncached);
  return form;
}

void CPDF_MaskFormCache::Keep(std::unique_ptr<CPDF_Form>& form) {
  const int64_t objects = CountObjectsWithin(*form, 0);
  // With 262,000 objects held, 144 remain of the 262,144, so a form of 145 stays with the caller.
  if (forms_.GetCount() >= PDF_PAGE_MASK_FORMS || objects > PDF_PAGE_MASK_FORM_OBJECTS - objects_) {
    return;
  }
  void* value = nullptr;
  // A stream already mapped here has a form parsed with another document or resources; it stays,
  // since callers may still borrow it.
  if (forms_.Lookup(form->GetStream(), value) || !forms_.SetAt(form->GetStream(), form.get()))
    return;
  objects_ += objects;
  form.release();
}

void CPDF_MaskFormCache::Clear() {
  void* position = forms_.GetStartPosition();
  while (position) {
    void *key, *value;
    forms_.GetNextAssoc(position, key, value);
    delete static_cast<CPDF_Form*>(value);
  }
  forms_.RemoveAll();
  objects_ = 0;
}
