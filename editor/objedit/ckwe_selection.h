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
#include "base/cqz_string8.h"
#include "editor/objedit/ckwe_transformframe.h"
#include "editor/shell/document/ckwe_objectlist.h"

class CPDF_PageObject;
class CPDF_PageObjectHolder;
class CKWE_PropertyRows;
class IKWE_PropertyLayers;
struct KWE_PropertyChange;
class CPDF_TextObject;
class IPDF_ResourceLoader;

// The capability queries of one item (Query), which the property layers
// enable their rows by; 0 answers no.
enum : int {
  KWE_QUERY_FILL_COLOR = 1,
  KWE_QUERY_STROKE_COLOR = 2,
  KWE_QUERY_CLIP = 3,
  KWE_QUERY_NOT_IMAGE = 4,
  KWE_QUERY_TEXT = 5,
  KWE_QUERY_TEXT_ALSO = 6,
  KWE_QUERY_PATH = 7,
  KWE_QUERY_PATH_ALSO = 8,
  KWE_QUERY_IMAGE = 9,
  KWE_QUERY_GENERAL_STATE = 10,
};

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
  // The answer of a capability query (KWE_QUERY_*), 0 for no.
  int Query(int query) const;

  // Colours: fill chooses the fill colour and fill alpha, else the stroke
  // colour and stroke alpha. A shading ignores every colour setter. The
  // loader sets the colours (null: the stock spaces').
  // The family of that colour's space: 2 without a colour state, 0 for a
  // shading or a colour without a space.
  int GetColorFamily(bool fill) const;
  // The component count of that colour's space; 0 without one.
  int GetColorComponents(bool fill) const;
  // DeviceRGB, or ICCBased with 3 components; DeviceCMYK, or ICCBased with 4.
  bool IsRGBSpace(bool fill, int family) const;
  bool IsCMYKSpace(bool fill, int family) const;
  // The components in the colour's own space and the matching alpha.
  int SetColor(bool fill, const float* components, int count, float alpha,
               IPDF_ResourceLoader* loader);
  // The colour in the stock DeviceRGB (3 components) or DeviceCMYK (4).
  void SetRGB(bool fill, const float* components, float alpha, IPDF_ResourceLoader* loader);
  void SetCMYK(bool fill, const float* components, float alpha, IPDF_ResourceLoader* loader);
  // 0 when the object has no such colour; otherwise the colour keeps an
  // RGB-like (CMYK-like) space and takes the components, or moves to the
  // stock space; 1.
  int ApplyRGB(bool fill, const float* components, float alpha, IPDF_ResourceLoader* loader);
  int ApplyCMYK(bool fill, const float* components, float alpha, IPDF_ResourceLoader* loader);
  void SetAlpha(bool fill, float value);
  // -1 without a general state.
  float GetFillAlpha() const;
  float GetStrokeAlpha() const;

  void* m_pEditingWindow = nullptr;
  // The "Transform Path" choice of a path's item (0 "No", 1 "Yes"): each
  // selected path starts at "No".
  int m_nTransformPath = 0;

 private:
  bool m_bOwnsObject = false;
};

// The item for an object of kinds 1 to 5; null for any other kind.
CKWE_SelectionItem* KWE_CreateSelectionItem(CPDF_PageObject* object, KWE_POSITION node,
                                            int position);
// Image objects get the item the image editor installs (its own class with
// what an image edit keeps); a plain item while none is installed.
using KWE_SelectionItemFactory = CKWE_SelectionItem* (*)();
void KWE_SetImageItemFactory(KWE_SelectionItemFactory factory);
// Ends the edit of an item's object in a window of its own, before the
// object, its page or its document goes away: the editor asks whether to
// keep the changes. With mayCancel the user may keep editing instead, and
// false is returned. True when nothing was being edited.
using KWE_EndEditHook = bool (*)(CKWE_SelectionItem* item, bool mayCancel);
void KWE_SetEndEditHook(KWE_EndEditHook hook);
bool KWE_EndObjectEdit(CKWE_SelectionItem* item, bool mayCancel);

// A new item, bound to no object, of the kind's own class, for the tool
// that creates the object (source: 1 a new blank image, 2 an image from a
// file). The module that edits the kind registers its factory; null when
// none is registered.
using KWE_NewObjectItemFactory = CKWE_SelectionItem* (*)(int source);
void KWE_SetNewObjectItemFactory(int kind, KWE_NewObjectItemFactory factory);
CKWE_SelectionItem* KWE_CreateNewObjectItem(int kind, int source);
bool KWE_HasNewObjectItemFactory(int kind);

class IKWE_SelectionOwner {
 public:
  virtual ~IKWE_SelectionOwner() = default;
  // The list the selected objects belong to.
  virtual CPDF_PageObjectHolder* GetObjectHolder() = 0;
  virtual CQZ_RectI PageRectToClientRect(const CQZ_RectF& box) = 0;
  virtual void ClientToPagePoint(int x, int y, float* px, float* py) = 0;
  // Nothing without a canvas window.
  virtual void InvalidateClient(const CQZ_RectI& rect, bool erase) = 0;
  // Sets the colours of the objects (null: the stock spaces').
  virtual IPDF_ResourceLoader* GetResourceLoader() { return nullptr; }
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
  // The object layers of the property window are refilled from the
  // selection.
  virtual void RefreshPropertyLayers() {}
  // An item the selection lets go of: the owner keeps one whose object is
  // open in a window of its own (true), so it is not deleted; for any other
  // the owner forgets it (false) and the selection deletes it.
  virtual bool KeepEditedItem(CKWE_SelectionItem*) { return false; }
  // The item of an object (the owner's own item while the object is edited
  // elsewhere).
  virtual CKWE_SelectionItem* MakeSelectionItem(CPDF_PageObject* object, KWE_POSITION node,
                                                int position) {
    return KWE_CreateSelectionItem(object, node, position);
  }
  // Inserts the item's object after the object at the item's position (on
  // top for -1) and binds the item to it; false when the list cannot take
  // it (the object is then still the item's).
  virtual bool InsertItemObject(CKWE_SelectionItem* item);
  // Deletes the selected objects as one undo step.
  virtual void DeleteSelection() {}

  // Property edits. Copies of the selected objects and their list
  // positions, taken before a change; nothing without an editor that keeps
  // an undo stack.
  virtual void CollectSelection(std::vector<int>*, std::vector<CPDF_PageObject*>*) {}
  // One modify step from those copies (the owner takes them; the default
  // deletes them); the document is marked modified.
  virtual void RecordModifyUndo(std::vector<int> positions, std::vector<CPDF_PageObject*> copies);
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
  // Add, and a refused item goes back to the owner or is deleted.
  int AddOrRelease(CKWE_SelectionItem* item);
  // Items whose m_nIndex is their list position join at once, with the
  // same refusals as Add (a refused item goes back or is deleted); the
  // number added.
  int AddPositioned(std::vector<CKWE_SelectionItem*> items);
  void RemoveAt(int index);
  void Remove(const CPDF_PageObject* object);
  // Drops every item whose kind the selection mode does not let pass.
  void RemoveItemsNotOfMode(int mode);
  // invalidate repaints the old area; release deletes the items (an item
  // with an editing window goes to the owner instead).
  void Clear(bool invalidate, bool release);
  // The owner's list was changed from another view of it: items whose
  // objects have left the list go (their objects are gone, so they are
  // never read), the others take their objects' present places, in list
  // order, and the old and the new area are repainted here.
  void FollowListChange();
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
  // The first nonzero answer of a capability query over the items (0 when
  // none), and the first item that gives one (null when none).
  int AnyItemHas(int query) const;
  CKWE_SelectionItem* FirstItemWith(int query) const;

  // Transforms of the selected objects (type filter 0: all), each ending
  // with the old and the new area repainted. Scale, shear and turns act
  // about the bounds' (left, bottom) corner; consecutive turns without
  // useCurrentCorner keep the corner of the first (truncated to whole
  // units), so the selection does not wander.
  void Move(float dx, float dy, int clipAction, int filter);
  // Moves the bounds' (left, bottom) corner onto the point.
  void MoveTo(float x, float y, int filter);
  void RotateDegrees(double degrees, bool useCurrentCorner, int filter);
  void RotateRadians(double angle, bool useCurrentCorner, int filter);
  void Shear(float kx, float ky, int filter);
  // The horizontal factor is the angle in radians, not its tangent.
  void ShearDegrees(float degrees, int filter);
  // With scalePathMatrices a path keeps its points and its matrix takes the
  // scale (its line width scales too); other kinds are then left alone.
  void ScalePercent(float px, float py, bool scalePathMatrices, int filter);

  // Colours of the items that pass the filter (components 0 to 1, alpha 0
  // to 1); each returns 1. SetColorInSpace touches only objects whose space
  // for that colour has exactly count components, which keep their space.
  int SetRGBColor(bool fill, const float* components, float alpha, int filter);
  int SetCMYKColor(bool fill, const float* components, float alpha, int filter);
  int SetColorInSpace(bool fill, const float* components, int count, float alpha, int filter);
  // The fill alpha of the first object with a general state, else the
  // stroke alpha of the first object with a stroke colour; -1 when none.
  float GetAlpha(bool fill) const;

  // The content of a selection of text objects (nothing otherwise). Each
  // string is a run of char codes; a kerning value follows its string.
  // SetTextSegments gives the first item's object the segments.
  void SetTextSegments(const CQZ_String8* strings, const float* kernings, int count);
  // No strings delete the selection; kerning texts are read as numbers
  // (missing or unreadable ones as 0).
  void ReplaceTextSegments(const std::vector<CQZ_String8>& strings,
                           const std::vector<CQZ_String8>& kernings);
  // A new text object with the source's data and states and the segments
  // as content, inserted on top with its origin at (x, y) and selected;
  // both lists are emptied.
  void AddTextPiece(std::vector<CQZ_String8>* strings, std::vector<CQZ_String8>* kernings,
                    const CPDF_TextObject* source, float x, float y);
  // Splits the item's text object after each of the ascending character
  // counts into new text objects, each at the place its first character
  // had; a split that falls on a character without width moves to the next
  // character that has one, so no character is lost. The caller removes
  // the source object. The number of new objects.
  int SplitText(CKWE_SelectionItem* item, const int64_t* splits, int count);
  // Applies a finished frame drag: a scale keeps the corner opposite the
  // handle, a rotation or shear is re-centred where the outline was left.
  void ApplyFrameTransform(int result);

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
                        const char* layerName, int type, bool transformPath);
  // Fill (nonzero) or stroke alpha of the objects of the type; 1.
  int SetAlpha(int fill, float alpha, int type);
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
  // A client rectangle of a drag (the body's or a rubber band) moved, when
  // the editor snaps to its grid, by the smaller of its two corners'
  // corrections on each axis (the top-left one on a tie).
  CQZ_RectI SnapDragRect(const CQZ_RectI& r) const;

 private:
  // Hides the five object layers; the Page layer stays.
  static void HideObjectLayers(IKWE_PropertyLayers* layers);
  void Repaint(const CQZ_RectF& before);
  // Scales by the frame's factors about the page corner its drag held still.
  void ScaleHoldingCorner(bool quarter, int clipAction);
  void TransformItems(const CQZ_AffineMatrix& matrix, int clipAction, int filter);
  int OwnerClipAction() const;
  IPDF_ResourceLoader* Loader() const;
  CQZ_RectI ClientBox(const CQZ_RectF& box, int grow) const;
  int ItemPosition(const CKWE_SelectionItem* item) const;
  bool IsLoneSpace(const CPDF_PageObject* object) const;
  void ReleaseItem(CKWE_SelectionItem* item);
  // Places the frame around the bounds (reset: a hidden frame starts anew),
  // except while a shown one is dragged: its outline is then the drag's
  // own, and placed anew (a repaint recalculates the bounds) it would lose
  // the way the pointer has moved it so far.
  void PlaceFrame(bool reset);

  IKWE_SelectionOwner* m_pOwner = nullptr;
  std::vector<CKWE_SelectionItem*> m_items;
  CQZ_RectF m_bounds;
  int m_dragX = -1, m_dragY = -1;
  CQZ_RectI m_dragRect;
  int m_pivotX = 0, m_pivotY = 0;
  CKWE_TransformFrame m_frame;
};
