// The selected page objects of one object editor, held as items in the
// order of the objects in the editor's list (ascending positions, no two
// alike). The selection keeps the union of their boxes, the transform frame
// shown while exactly one object is selected, invalidates the canvas areas
// that change, moves, turns, scales and shears the selected objects, and
// answers type questions for the property layers. The editor it belongs to
// is reached through IKWE_SelectionOwner, so that the rules are tested
// without a window.
#pragma once

#include <cstdint>
#include <vector>

#include "base/cqz_rect.h"
#include "editor/objedit/ckwe_transformframe.h"
#include "editor/shell/document/ckwe_objectlist.h"

class CPDF_PageObject;
class CPDF_PageObjectHolder;
class CKWE_PropertyRows;
class IKWE_PropertyLayers;
struct KWE_PropertyChange;

// What the clip path of a transformed object undergoes (ClipAction).
enum : int {
  KWE_CLIP_TRANSFORM = 0,
  KWE_CLIP_KEEP = 1,
  KWE_CLIP_REMOVE = 2,
};

// One selected object: the object, its list index and list position, and
// the canvas of a window of its own in which it is being edited (a form
// opened under its own editor), null when none.
class CKWE_SelectionItem : public KWE_ListEntry, public CQZ_Allocated {
 public:
  CKWE_SelectionItem() = default;
  virtual ~CKWE_SelectionItem();
  CKWE_SelectionItem(const CKWE_SelectionItem&) = delete;
  CKWE_SelectionItem& operator=(const CKWE_SelectionItem&) = delete;

  // The object's kind (1 text ... 5 form), -1 without an object.
  int GetObjectType() const;
  CQZ_RectF GetBBox() const;
  // A new item that owns a copy of the object, with the same position, node
  // and editing window; null without an object.
  CKWE_SelectionItem* Clone() const;
  // Deletes an owned copy; the item then holds no object.
  void ReleaseObject();
  // Clip path handling after the object was transformed by matrix.
  void ApplyClipAction(int clipAction, const CQZ_AffineMatrix& matrix);

  void* m_pEditingWindow = nullptr;

 private:
  bool m_bOwnsObject = false;
};

// The item for an object of kinds 1 to 5; null for any other kind.
CKWE_SelectionItem* KWE_CreateSelectionItem(CPDF_PageObject* object, KWE_POSITION node,
                                            int position);

class IKWE_SelectionOwner {
 public:
  virtual ~IKWE_SelectionOwner() = default;
  // The list the selected objects belong to.
  virtual CPDF_PageObjectHolder* GetObjectHolder() = 0;
  virtual CQZ_RectI PageRectToClientRect(const CQZ_RectF& box) = 0;
  virtual void ClientToPagePoint(int x, int y, float* px, float* py) = 0;
  // Nothing without a canvas window.
  virtual void InvalidateClient(const CQZ_RectI& rect, bool erase) = 0;
  // Repaints the same page area (or the selection bounds) in the other
  // views of the document.
  virtual void PropagatePageRect(const CQZ_RectF&, bool) {}
  virtual void PropagateBounds(bool) {}
  // Null when the canvas has no window.
  virtual IKWE_FrameSurface* GetFrameSurface() = 0;
  virtual int GetSelectionMode() { return 0; }
  virtual int GetClipAction() { return KWE_CLIP_TRANSFORM; }
  // Quarter turns 0 to 3 of the page shown.
  virtual int GetPageRotation() { return 0; }
  // Snaps a client point to the grid when the canvas snaps.
  virtual bool SnapClientPoint(int*, int*) { return false; }
  // The object layers of the property window are hidden (the selection was
  // cleared) and refilled from the selection.
  virtual void HideObjectLayers() {}
  virtual void RefreshPropertyLayers() {}
  // An item whose object is open in a window of its own: the owner keeps it
  // when the selection lets it go (true), so it is not deleted.
  virtual bool KeepEditedItem(CKWE_SelectionItem*) { return false; }

  // Property edits. Copies of the selected objects and their list
  // positions, taken before a change; nothing without an editor that keeps
  // an undo stack.
  virtual void CollectSelection(std::vector<int>*, std::vector<CPDF_PageObject*>*) {}
  // One modify step from those copies (the owner takes them; the default
  // deletes them); the document is marked modified.
  virtual void RecordModifyUndo(std::vector<int> positions, std::vector<CPDF_PageObject*> copies);
  // Deletes the selected objects as one undo step of its own.
  virtual void DeleteSelection() {}
  // The property window's object layers; null without one.
  virtual IKWE_PropertyLayers* GetPropertyLayers() { return nullptr; }
  // Opens the clip-path editor on the item with one clip path (0 or more)
  // or all of them (-1); 0 when refused.
  virtual int EditClipPaths(CKWE_SelectionItem*, int) { return 0; }
  // The modal help of the text rows.
  virtual void ShowTextHelp() {}
};

class CKWE_Selection {
 public:
  CKWE_Selection() = default;
  ~CKWE_Selection();
  CKWE_Selection(const CKWE_Selection&) = delete;
  CKWE_Selection& operator=(const CKWE_Selection&) = delete;

  void SetOwner(IKWE_SelectionOwner* owner);
  int GetCount() const { return static_cast<int>(m_items.size()); }
  CKWE_SelectionItem* GetItem(int index) const;
  int IndexOf(const CPDF_PageObject* object) const;
  bool IsPositionSelected(int position) const;
  // The list positions of the items, in order.
  std::vector<int> GetPositions() const;
  const CQZ_RectF& GetBounds() const { return m_bounds; }
  CKWE_TransformFrame& Frame() { return m_frame; }

  // 1 when added; 0 for null, for an object already selected and for a text
  // object whose only character is a space. The caller deletes a refused item.
  int Add(CKWE_SelectionItem* item);
  void RemoveAt(int index);
  void Remove(const CPDF_PageObject* object);
  // Drops every item whose kind the selection mode does not let pass.
  void RemoveItemsNotOfMode(int mode);
  // invalidate repaints the old area; release deletes the items (an item
  // with an editing window goes to the owner instead).
  void Clear(bool invalidate, bool release);
  // The bounds anew; the frame follows a single item and hides otherwise.
  void RecalcBounds();
  // Re-places a shown frame around the bounds, keeping its mode.
  void UpdateFrame();
  void SelectAll(int mode);
  // The objects at the list positions join the selection (a rubber band);
  // without add the selection is cleared first. With add the items already
  // selected stay as they are, referring to the objects of the list.
  // Returns whether any position was given.
  int SelectPositions(const std::vector<int>& positions, bool add);

  void Invalidate(bool erase, int inflate);
  void InvalidateBounds(bool erase, bool propagate);
  void InvalidatePageRect(const CQZ_RectF& box, bool erase, bool propagate);

  // 0 for mixed kinds, -1 when empty.
  int GetCommonObjectType() const;
  const char* GetTypeName() const;
  int CountOfType(int kind) const;

  // Transforms of the selected objects (type filter 0: all), each ending
  // with the old and the new area repainted.
  void Move(float dx, float dy, int clipAction, int filter);
  void RotateRadians(double angle, bool useCurrentCorner, int filter);
  void Shear(float kx, float ky, int filter);
  void ScalePercent(float px, float py, int filter);
  // Applies a finished frame drag and re-centres the objects where the
  // outline was left.
  void ApplyFrameTransform(int result);

  // Capability queries of the property layers: 1 fill colour, 2 stroke
  // colour, 3 clip path, 4 not an image, 5 and 6 text, 7 and 8 path, 9
  // image, 10 general state. The answer of the first item that has it (0
  // when none), and that item.
  static int ItemCapability(const CKWE_SelectionItem* item, int query);
  int AnyItemHas(int query) const;
  CKWE_SelectionItem* FirstItemWith(int query) const;
  IKWE_SelectionOwner* GetOwner() const { return m_pOwner; }

  // The property layers: shows, hides and fills the object layers for the
  // selection (always 0); fills the counts and the shared rows of one
  // layer and binds it to this selection (1); the shared rows alone (0 for
  // an empty selection, else 1).
  int UpdatePropertyLayers(IKWE_PropertyLayers* layers);
  int FillSelectionRows(const char* layerName, IKWE_PropertyLayers* layers);
  int FillGeneralLayer(CKWE_PropertyRows* rows, IKWE_PropertyLayers* layers);
  // The value-changed callback of the object layers; the user data is the
  // selection. Nonzero accepts the edit.
  static int32_t OnPropertyChanged(KWE_PropertyChange* change, void* selection, int32_t* spare);
  int ApplyTransformRow(const KWE_PropertyChange& change, CKWE_PropertyRows* rows,
                        const char* layerName, int type);
  // Fill (nonzero) or stroke alpha of the objects of the type; 1.
  int SetAlpha(int fill, float alpha, int type);
  // The fill alpha of the first object with a general state, or the stroke
  // alpha of the first with a stroke colour; -1 when there is none.
  float GetLayerAlpha(int fill) const;
  int EditClip(int clipIndex);
  // Removes one clip path (0 or more) or all (-1) as one undo step; 0 when
  // there was nothing to remove.
  int ClearClip(int clipIndex);
  // Refills the shared rows of the named layer.
  void RefreshLayer(const char* name);
  // Sets each item's list position from the entry of the same index; the
  // item count.
  int SetPositions(const std::vector<int>& positions);

  // Path style of the selected path objects.
  void SetFillType(int fillType);
  void SetStroke(int stroke);
  void SetLineCap(int cap);
  void SetLineJoin(int join);
  void SetLineWidth(float width);
  void SetMiterLimit(float limit);

  // The body drag: the start point, the rectangle to draw for a pointer
  // position, and the page offset of a finished drag (false when it ends
  // where it started). The rectangle drawn last is kept for snapping.
  void BeginDrag(int x, int y);
  bool IsDragging() const { return m_dragX != -1 || m_dragY != -1; }
  CQZ_RectI DragRectAt(int x, int y);
  bool EndDrag(int x, int y, float* dx, float* dy);

 private:
  void Repaint(const CQZ_RectF& before);
  void TransformItems(const CQZ_AffineMatrix& matrix, int clipAction, int filter);
  CQZ_RectI ClientBox(const CQZ_RectF& box, int grow) const;
  int ItemPosition(const CKWE_SelectionItem* item) const;
  bool IsLoneSpace(const CPDF_PageObject* object) const;
  void ReleaseItem(CKWE_SelectionItem* item);

  IKWE_SelectionOwner* m_pOwner = nullptr;
  std::vector<CKWE_SelectionItem*> m_items;
  CQZ_RectF m_bounds;
  int m_dragX = -1, m_dragY = -1;
  CQZ_RectI m_dragRect;
  int m_pivotX = 0, m_pivotY = 0;
  CKWE_TransformFrame m_frame;
};
