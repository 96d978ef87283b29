/*
 * Tells whether an appearance dictionary or stream of a form widget is also held by another
 * annotation, so that a change for one widget need not show in the others. The first question
 * walks the annotations of all pages and counts the holders of each numbered appearance object;
 * later questions use these counts. Release keeps them current when a widget gives an object up.
 */
#include "pdfwrite/form/cpdf_appearanceholders.h"

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"

namespace {

const CPDF_Dictionary* IndirectAppearanceDict(const CPDF_Dictionary* annot) {
  const CPDF_Dictionary* ap = annot->GetDict("AP");
  // Number 0 means the dictionary is embedded in its annotation, so no other can refer to it and
  // it needs no count.
  return ap && ap->GetObjNum() ? ap : nullptr;
}

const CPDF_Stream* IndirectNormalStream(const CPDF_Dictionary* annot) {
  // The dictionary may itself be direct here: two annotations with separate AP dictionaries can
  // still share one numbered stream.
  const CPDF_Dictionary* ap = annot->GetDict("AP");
  const CPDF_Stream* stream = ap ? ap->GetStream("N") : nullptr;
  return stream && stream->GetObjNum() ? stream : nullptr;
}

}  // namespace

bool CPDF_AppearanceHolders::IsHeldByOthers(const CPDF_Object* object,
                                            const CPDF_Dictionary* widget) {
  if (state_ == State::kNotWalked) Walk();
  // Partial counts could miss a holder, so the answer falls back to shared.
  if (state_ == State::kIncomplete) return true;
  // The widget's own hold is taken off: a listed widget with a count of 2 gives true, with 1
  // false. For a widget no page lists, a count of 1 is already someone else.
  const uint32_t own = HoldsCounted(widget) ? 1 : 0;
  return HolderCount(object) > own;
}

void CPDF_AppearanceHolders::Release(const CPDF_Object* object, const CPDF_Dictionary* widget) {
  // Before the walk there is nothing to adjust, as a later walk counts what it then finds. The
  // object is not checked against the widget, so the caller passes one that the widget held when
  // counted, once, and asks IsHeldByOthers beforehand.
  if (state_ != State::kWalked || !HoldsCounted(widget)) return;
  const uint32_t count = HolderCount(object);
  if (count > 1)
    holders_.SetAt(object, QZ_NumberKey(count - 1));  // replaces: needs no memory
  else
    holders_.RemoveKey(object);
}

void CPDF_AppearanceHolders::Walk() {
  // Stands unless an annotation fails to be recorded, so a document without annotations counts as
  // walked.
  state_ = State::kWalked;
  for (int page_index = 0; page_index < document_->GetPageCount(); ++page_index) {
    const CPDF_Dictionary* page = document_->GetPage(page_index);
    const CPDF_Array* annots = page ? page->GetArray("Annots") : nullptr;
    for (int i = 0; annots && i < annots->GetCount(); ++i) {
      const CPDF_Dictionary* annot = annots->GetDict(i);
      if (annot && !AddAnnot(annot)) {
        state_ = State::kIncomplete;
        return;
      }
    }
  }
}

// Counts the annotation's appearance dictionary and stream, once per
// annotation however often the pages list it; false without memory.
bool CPDF_AppearanceHolders::AddAnnot(const CPDF_Dictionary* annot) {
  void* seen = nullptr;
  if (annots_.Lookup(annot, seen)) return true;
  // Recorded even when it has no appearance, since HoldsCounted asks whether the annotation was
  // visited.
  if (!annots_.SetAt(annot, nullptr)) return false;
  const CPDF_Dictionary* ap = IndirectAppearanceDict(annot);
  const CPDF_Stream* stream = IndirectNormalStream(annot);
  return (!ap || AddHolder(ap)) && (!stream || AddHolder(stream));
}

bool CPDF_AppearanceHolders::AddHolder(const CPDF_Object* object) {
  // The count is stored in the map's pointer value itself, with no record to allocate or free; a
  // first holder turns the absent 0 into 1.
  return holders_.SetAt(object, QZ_NumberKey(HolderCount(object) + 1));
}

uint32_t CPDF_AppearanceHolders::HolderCount(const CPDF_Object* object) const {
  void* count = nullptr;
  return holders_.Lookup(object, count) ? QZ_KeyNumber(count) : 0;
}

// Whether the walk counted the widget among the holders of what it holds:
// it did when a page lists the widget.
bool CPDF_AppearanceHolders::HoldsCounted(const CPDF_Dictionary* widget) const {
  void* seen = nullptr;
  return annots_.Lookup(widget, seen);
}
