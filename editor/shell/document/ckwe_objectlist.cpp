/*
 * Gives list-style access to the objects of one page, which this class owns and deletes. Positions
 * are nodes of the page's own object list, so a position must not be used once its object has been
 * removed. Without a page the queries return zero, null or -1 and the changes do nothing.
 */
#include "editor/shell/document/ckwe_objectlist.h"

#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdfwrite/pdf_holderresources.h"
#include "render/pdfrender/cpdf_rendercontext.h"

CKWE_ObjectList::~CKWE_ObjectList() {
  delete m_pPage;
  m_pPage = nullptr;
}

int CKWE_ObjectList::GetCount() const { return m_pPage ? m_pPage->CountObjects() : 0; }

KWE_POSITION CKWE_ObjectList::FindIndex(int index) const {
  return m_pPage ? m_pPage->GetObjectList().FindIndex(index) : nullptr;
}

// Walks from the head, so the cost grows with the index; a position that is not in the list gives
// -1.
int CKWE_ObjectList::GetIndexOf(KWE_POSITION pos) const {
  if (!pos || !m_pPage) return -1;
  int index = 0;
  for (KWE_POSITION node = GetHeadPosition(); node; node = node->next, ++index) {
    if (node == pos) return index;
  }
  return -1;
}

KWE_POSITION CKWE_ObjectList::InsertItem(KWE_ListEntry* item) {
  if (!item || !item->m_pObject || !m_pPage) return nullptr;
  if (item->m_nIndex == -1) {
    KWE_POSITION pos = InsertObject(item->m_pObject, GetTailPosition());
    // The count is read after the insertion: appending to three objects makes it four, so the
    // entry gets index 3.
    if (pos) item->Attach(item->m_pObject, GetCount() - 1, pos);
    return pos;
  }
  // After the object at the index; at the head when the index passes the
  // last object.
  KWE_POSITION pos = InsertObject(item->m_pObject, FindIndex(item->m_nIndex));
  if (pos) item->Attach(item->m_pObject, item->m_nIndex, pos);
  return pos;
}

KWE_POSITION CKWE_ObjectList::InsertObject(CPDF_PageObject* object, KWE_POSITION after) {
  if (!object || !m_pPage) return nullptr;
  return m_pPage->InsertObject(after, object);
}

KWE_POSITION CKWE_ObjectList::GetTailPosition() const {
  return m_pPage ? m_pPage->GetObjectList().GetTail() : nullptr;
}

KWE_POSITION CKWE_ObjectList::GetHeadPosition() const {
  return m_pPage ? m_pPage->GetObjectList().GetHead() : nullptr;
}

// Returns the object at pos and then steps pos back, leaving it null after the head. To remove the
// returned object, the caller needs a copy of pos taken before the call.
CPDF_PageObject* CKWE_ObjectList::GetPrev(KWE_POSITION& pos) const {
  if (!pos) return nullptr;
  CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(pos);
  pos = pos->prev;
  return object;
}

CPDF_PageObject* CKWE_ObjectList::GetNext(KWE_POSITION& pos) const {
  if (!pos) return nullptr;
  CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(pos);
  pos = pos->next;
  return object;
}

CPDF_PageObject* CKWE_ObjectList::GetAt(KWE_POSITION pos) const {
  return pos ? CPDF_PageObjectHolder::GetObjectAt(pos) : nullptr;
}

void CKWE_ObjectList::RemoveObject(KWE_POSITION pos) {
  if (pos && m_pPage) m_pPage->RemoveObject(pos);
}

// The resulting name is both returned and stored through name when that is given. If the page,
// object or category is absent, name is overwritten with an empty string and found is left
// untouched.
CQZ_String8 CKWE_ObjectList::AddResource(CQZ_String8* name, CPDF_Object* object,
                                         CQZ_PtrMap* import_map, const char* category,
                                         CPDF_Object** found) {
  CQZ_String8 realized;
  if (m_pPage && object && category) {
    realized = PDF_RealizeHolderResource(m_pPage, object, import_map, category, found);
  }
  if (name) *name = realized;
  return realized;
}

KWE_POSITION CKWE_ObjectList::MoveObject(KWE_POSITION pos, KWE_POSITION after) {
  // A node cannot be placed after itself, so that request returns pos with the order unchanged.
  if (!pos || !m_pPage || pos == after) return pos;
  return m_pPage->MoveObject(pos, after);
}

// Draws the holder passed in, not the page of this list. The context lives only for this call, and
// the layer has to be appended before Render; if that fails, nothing is drawn.
void CKWE_ObjectList::RenderObjects(CPDF_PageObjectHolder* holder, CQZ_OutputDevice* device,
                                    const CQZ_AffineMatrix* matrix, CPDF_PageRenderCache* cache,
                                    const CPDF_RenderOptions* options) {
  if (!holder || !device) return;
  CPDF_RenderContext context;
  context.Create(nullptr, cache, nullptr);
  if (!context.AppendLayer(holder, matrix)) return;
  context.Render(device, options, nullptr);
}
