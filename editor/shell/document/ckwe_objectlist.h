// An editable list of page objects over a page's content: positions in
// content order (the head is painted first, at the bottom of the stacking
// order; the tail last, on top), insertion before and after a position,
// moves, removal, resources named in the page's Resources, and rendering of
// an object list. A null position means "none".
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrmap.h"
#include "base/cqz_string8.h"
#include "editor/shell/document/ckwe_undomanager.h"
#include "pdf/page/cpdf_pageobjectholder.h"

class CPDF_Object;
class CPDF_Page;
class CPDF_PageObject;
class CPDF_PageRenderCache;
class CQZ_AffineMatrix;
class CQZ_OutputDevice;
struct CPDF_RenderOptions;

using KWE_POSITION = CPDF_PageObjectHolder::Position;

// What a selection item holds of its object: the object, its list index
// counted from the head, and its list position. The object editors' items
// derive from it.
struct KWE_ListEntry {
  void Attach(CPDF_PageObject* object, int index, KWE_POSITION position) {
    m_pObject = object;
    m_nIndex = index;
    m_pos = position;
  }

  CPDF_PageObject* m_pObject = nullptr;
  int m_nIndex = -1;  // -1: append on top
  KWE_POSITION m_pos = nullptr;
};

class CKWE_ObjectList : public CQZ_Allocated {
 public:
  CKWE_ObjectList() = default;
  // Deletes the page and then the undo stack with its records.
  virtual ~CKWE_ObjectList();
  CKWE_ObjectList(const CKWE_ObjectList&) = delete;
  CKWE_ObjectList& operator=(const CKWE_ObjectList&) = delete;

  // Inserts the entry's object and binds the entry to it. Index -1 appends
  // on top and gives the entry the index its object then stands at; index i
  // inserts after the object at index i (at the head when i passes the
  // last object) and keeps i. Null, with nothing inserted, for a null entry
  // or one without an object; the list owns the object when a position is
  // returned.
  virtual KWE_POSITION InsertItem(KWE_ListEntry* item);
  // After the position, at the head when it is null. Null when the page
  // cannot take the object (it stays the caller's).
  virtual KWE_POSITION InsertObject(CPDF_PageObject* object, KWE_POSITION after);
  virtual KWE_POSITION GetTailPosition() const;
  virtual KWE_POSITION GetHeadPosition() const;
  // The object at pos; pos moves toward the head (null after the head).
  virtual CPDF_PageObject* GetPrev(KWE_POSITION& pos) const;
  // The object at pos; pos moves toward the tail (null after the tail).
  virtual CPDF_PageObject* GetNext(KWE_POSITION& pos) const;
  virtual CPDF_PageObject* GetAt(KWE_POSITION pos) const;
  // Destroys the object and unlinks it; a null position does nothing.
  virtual void RemoveObject(KWE_POSITION pos);
  // The name under which the object (or an equal one already there) stands
  // in the category of the page's resources, added under a new name when
  // needed; found receives the object the name refers to. Empty when it
  // cannot be added. The name is also stored in *name when name is given.
  virtual CQZ_String8 AddResource(CQZ_String8* name, CPDF_Object* object, CQZ_PtrMap* import_map,
                                  const char* category, CPDF_Object** found);
  // Moves the object after the position after (to the head when null); its
  // new position. Moving an object after itself changes nothing.
  virtual KWE_POSITION MoveObject(KWE_POSITION pos, KWE_POSITION after);
  // Renders the holder's objects once on the device with the matrix, in a
  // render context without document or page resources.
  virtual void RenderObjects(CPDF_PageObjectHolder* holder, CQZ_OutputDevice* device,
                             const CQZ_AffineMatrix* matrix, CPDF_PageRenderCache* cache,
                             const CPDF_RenderOptions* options);

  // Number of objects, and the 0-based index of a position from the head
  // (-1 for null or a position of another list).
  int GetCount() const;
  int GetIndexOf(KWE_POSITION pos) const;
  // The position at a 0-based index from the head, null outside.
  KWE_POSITION FindIndex(int index) const;

  CPDF_Page* GetPDFPage() const { return m_pPage; }
  CKWE_UndoManager* GetUndoManager() { return &m_undo; }

  int m_nPageIndex = 0;
  CKWE_UndoManager m_undo;
  CPDF_Page* m_pPage = nullptr;  // owned
};
