/*
 * Keeps the page objects the user has picked and moves, turns, shears and scales them. The items
 * stay sorted by list position, and m_bounds, the union of their boxes, drives repainting, the
 * drag outline and the corner that transforms hold fixed. Adding, removing or transforming items
 * leads to RecalcBounds, which also shows the frame for a lone item and hides it for other counts.
 * Transforms run over the items and then repaint the old and the new area. Frame results and mouse
 * drags come in client pixels and are turned into page units through the owner.
 */
#include "editor/objedit/ckwe_selection.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "base/cqz_affinematrix.h"
#include "base/cqz_string8.h"
#include "editor/objedit/kwe_editorutils.h"
#include "editor/objedit/kwe_hittest.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_pageobjectholder.h"
#include "pdf/page/cpdf_textobject.h"

namespace {

// Repaint margins: the ants and the drag outline lie just outside the box,
// a box of zero width or height needs more to show at all.
constexpr int kBoundsGrow = 2;
constexpr int kThinBoundsGrow = 4;
// The factor the frame's percentages are given in.
constexpr float kPercent = 0.01f;
// Degrees to radians, as the rotation and shear commands convert them.
constexpr double kRadiansPerDegree = 0.017453292520277778;

CQZ_RectI Grown(CQZ_RectI r, int by) {
  return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// Builds a transform that leaves the point (x, y) fixed: shift it to the origin, apply a b c d,
// shift back. Doubling about (10, 20) takes (12, 20) to (2, 0), then (4, 0), then (14, 20).
CQZ_AffineMatrix About(float x, float y, float a, float b, float c, float d) {
  CQZ_AffineMatrix m;
  m.Set(1, 0, 0, 1, -x, -y);
  m.Concat(a, b, c, d, 0, 0);
  m.Concat(1, 0, 0, 1, x, y);
  return m;
}

}  // namespace

CKWE_SelectionItem::~CKWE_SelectionItem() { ReleaseObject(); }

int CKWE_SelectionItem::GetObjectType() const { return m_pObject ? m_pObject->GetType() : -1; }

CQZ_RectF CKWE_SelectionItem::GetBBox() const { return KWE_GetObjectBBox(m_pObject); }

// The copy belongs to the new item and is destroyed with it, but the index and node are still
// those of the original in the list. Null when there is no object or it cannot be cloned.
CKWE_SelectionItem* CKWE_SelectionItem::Clone() const {
  if (!m_pObject) return nullptr;
  CPDF_PageObject* copy = m_pObject->Clone();
  if (!copy) return nullptr;
  auto* item = new CKWE_SelectionItem;
  item->Attach(copy, m_nIndex, m_pos);
  item->m_pEditingWindow = m_pEditingWindow;
  item->m_bOwnsObject = true;
  return item;
}

// Destroys the object only if this item owns it; an object of the page's list is just let go. The
// fields are reset, so a second call does nothing.
void CKWE_SelectionItem::ReleaseObject() {
  if (m_bOwnsObject) CPDF_PageObject::Destroy(m_pObject);
  m_bOwnsObject = false;
  m_pObject = nullptr;
  m_nIndex = -1;
  m_pEditingWindow = nullptr;
}

// Must get the same matrix as the object, or the clip would drift away from it. Shadings are left
// out, and an action other than transform or remove keeps the clip path where it is.
void CKWE_SelectionItem::ApplyClipAction(int clipAction, const CQZ_AffineMatrix& matrix) {
  if (!m_pObject || !m_pObject->clip_path || m_pObject->GetType() == PDF_PAGEOBJ_SHADING) return;
  if (clipAction == KWE_CLIP_TRANSFORM) m_pObject->TransformClipPath(matrix);
  if (clipAction == KWE_CLIP_REMOVE) m_pObject->RemoveClipPath();
}

namespace {
// While this is null, image objects get plain selection items.
KWE_SelectionItemFactory g_imageItemFactory = nullptr;
}  // namespace

void KWE_SetImageItemFactory(KWE_SelectionItemFactory factory) { g_imageItemFactory = factory; }

namespace {
KWE_EndEditHook g_endEditHook = nullptr;
}  // namespace

void KWE_SetEndEditHook(KWE_EndEditHook hook) { g_endEditHook = hook; }

// True means the caller may go on: the item is not open in an editing window, no hook is set, or
// the hook agreed.
bool KWE_EndObjectEdit(CKWE_SelectionItem* item, bool mayCancel) {
  if (!item || !item->m_pEditingWindow || !g_endEditHook) return true;
  return g_endEditHook(item, mayCancel);
}

CKWE_SelectionItem* KWE_CreateSelectionItem(CPDF_PageObject* object, KWE_POSITION node,
                                            int position) {
  // The range check relies on text being the lowest object type and form the highest.
  if (!object || object->GetType() < PDF_PAGEOBJ_TEXT || object->GetType() > PDF_PAGEOBJ_FORM)
    return nullptr;
  const bool image = object->GetType() == PDF_PAGEOBJ_IMAGE && g_imageItemFactory;
  CKWE_SelectionItem* item = image ? g_imageItemFactory() : new CKWE_SelectionItem;
  if (!item) return nullptr;
  item->Attach(object, position, node);
  return item;
}

namespace {

// Indexed by object type directly, hence the + 1; the entries below PDF_PAGEOBJ_TEXT stay unused.
KWE_NewObjectItemFactory g_newItemFactories[PDF_PAGEOBJ_FORM + 1] = {};

}  // namespace

void KWE_SetNewObjectItemFactory(int kind, KWE_NewObjectItemFactory factory) {
  if (kind >= PDF_PAGEOBJ_TEXT && kind <= PDF_PAGEOBJ_FORM) g_newItemFactories[kind] = factory;
}

bool KWE_HasNewObjectItemFactory(int kind) {
  return kind >= PDF_PAGEOBJ_TEXT && kind <= PDF_PAGEOBJ_FORM && g_newItemFactories[kind];
}

CKWE_SelectionItem* KWE_CreateNewObjectItem(int kind, int source) {
  // The check also covers the range of kind, so it has to come before the array is indexed.
  return KWE_HasNewObjectItemFactory(kind) ? g_newItemFactories[kind](source) : nullptr;
}

CKWE_Selection::~CKWE_Selection() {
  Clear(false, true);
  // Clear returns early on an empty selection, so the frame is hidden here as well.
  m_frame.Hide();
}

void CKWE_Selection::SetOwner(IKWE_SelectionOwner* owner) {
  m_pOwner = owner;
  // A drag start of -1 means no drag, and a pivot of (0, 0) means no remembered rotation corner.
  m_dragX = m_dragY = -1;
  m_pivotX = m_pivotY = 0;
}

CKWE_SelectionItem* CKWE_Selection::GetItem(int index) const {
  return index >= 0 && index < GetCount() ? m_items[index] : nullptr;
}

int CKWE_Selection::IndexOf(const CPDF_PageObject* object) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (m_items[i]->m_pObject == object) return i;
  }
  // RemoveAt ignores -1, so Remove does nothing for an object that is not selected.
  return -1;
}

bool CKWE_Selection::IsPositionSelected(int position) const {
  for (const CKWE_SelectionItem* item : m_items) {
    if (item->m_nIndex == position) return true;
  }
  return false;
}

std::vector<int> CKWE_Selection::GetPositions() const {
  std::vector<int> positions;
  for (const CKWE_SelectionItem* item : m_items) positions.push_back(item->m_nIndex);
  return positions;
}

// Found by walking the list from its head, so the cost grows with the page. Without a holder the
// answer is 0, and for an object that is not in the list it is -1.
int CKWE_Selection::ItemPosition(const CKWE_SelectionItem* item) const {
  CPDF_PageObjectHolder* holder = m_pOwner ? m_pOwner->GetObjectHolder() : nullptr;
  if (!holder) return 0;
  int index = 0;
  for (CQZ_PtrList::Node* node = holder->GetObjectList().GetHead(); node; node = node->next) {
    if (node->data == item->m_pObject) return index;
    ++index;
  }
  return -1;
}

// The code of a space depends on the font, so it cannot be compared with a constant. If the font
// cannot encode a space as one character, the object counts as ordinary text.
bool CKWE_Selection::IsLoneSpace(const CPDF_PageObject* object) const {
  if (object->GetType() != PDF_PAGEOBJ_TEXT) return false;
  const auto* text = static_cast<const CPDF_TextObject*>(object);
  if (text->CountChars() != 1) return false;
  uint32_t code = 0;
  float kerning = 0;
  text->GetCharAndKerning(0, code, kerning);
  // The space of the object's own font: encode one through a copy.
  CPDF_TextObject probe;
  probe.CopyFrom(text);
  const CQZ_String8 space(" ");
  if (!probe.SetSegments(&space, nullptr, 1) || probe.CountChars() != 1) return false;
  uint32_t spaceCode = 0;
  probe.GetCharAndKerning(0, spaceCode, kerning);
  return spaceCode == code;
}

// Inserts the item in position order. On 0 (no object, a lone space, or a position already
// selected) the item still belongs to the caller, which is why AddOrRelease exists.
int CKWE_Selection::Add(CKWE_SelectionItem* item) {
  if (!item || !item->m_pObject) return 0;
  m_pivotX = m_pivotY = 0;
  if (IsLoneSpace(item->m_pObject)) return 0;
  item->m_nIndex = ItemPosition(item);
  size_t at = 0;
  for (; at < m_items.size(); ++at) {
    if (m_items[at]->m_nIndex == item->m_nIndex) return 0;
    if (m_items[at]->m_nIndex > item->m_nIndex) break;
  }
  m_items.insert(m_items.begin() + static_cast<long>(at), item);
  RecalcBounds();
  return 1;
}

void CKWE_Selection::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return;
  // The box is read first, because the item may be deleted by the next call.
  const CQZ_RectF box = m_items[index]->GetBBox();
  ReleaseItem(m_items[index]);
  m_items.erase(m_items.begin() + index);
  // Invalidated before and after RecalcBounds because the margin depends on the frame. Going from
  // one item to none, the frame still shows in the first call and its handles are covered; going
  // from two to one, it shows only in the second.
  InvalidatePageRect(box, true, true);
  RecalcBounds();
  InvalidatePageRect(box, true, true);
}

void CKWE_Selection::Remove(const CPDF_PageObject* object) { RemoveAt(IndexOf(object)); }

void CKWE_Selection::RemoveItemsNotOfMode(int mode) {
  // Runs backwards so that a removal does not shift the indexes still to be visited.
  for (int i = GetCount() - 1; i >= 0; --i) {
    if (!KWE_PassesSelectionMode(m_items[i]->GetObjectType(), mode)) RemoveAt(i);
  }
}

// Takes over the items, which must be non-null and already carry their positions; unlike Add it
// does not look them up. With 1 and 4 selected, incoming 2 and 4 give 1 2 4 and a result of 1, and
// the refused item is released.
int CKWE_Selection::AddPositioned(std::vector<CKWE_SelectionItem*> items) {
  m_pivotX = m_pivotY = 0;
  std::stable_sort(items.begin(), items.end(),
                   [](const CKWE_SelectionItem* a, const CKWE_SelectionItem* b) {
                     return a->m_nIndex < b->m_nIndex;
                   });
  // One merge of two lists in position order.
  std::vector<CKWE_SelectionItem*> merged;
  merged.reserve(m_items.size() + items.size());
  size_t kept = 0;
  int added = 0;
  for (CKWE_SelectionItem* item : items) {
    while (kept < m_items.size() && m_items[kept]->m_nIndex < item->m_nIndex)
      merged.push_back(m_items[kept++]);
    // The first test finds a position that was already selected, the second one that came twice
    // among the new items.
    const bool taken = (kept < m_items.size() && m_items[kept]->m_nIndex == item->m_nIndex) ||
                       (!merged.empty() && merged.back()->m_nIndex == item->m_nIndex);
    if (!item->m_pObject || taken || IsLoneSpace(item->m_pObject)) {
      ReleaseItem(item);
      continue;
    }
    merged.push_back(item);
    ++added;
  }
  merged.insert(merged.end(), m_items.begin() + static_cast<long>(kept), m_items.end());
  m_items = std::move(merged);
  if (added) RecalcBounds();
  return added;
}

int CKWE_Selection::AddOrRelease(CKWE_SelectionItem* item) {
  if (!item) return 0;
  if (Add(item)) return 1;
  ReleaseItem(item);
  return 0;
}

// The owner can keep an item that is being edited; it is then not deleted here and the owner
// answers for it.
void CKWE_Selection::ReleaseItem(CKWE_SelectionItem* item) {
  if (m_pOwner && m_pOwner->KeepEditedItem(item)) return;
  delete item;
}

// With release false the items are dropped without being deleted, so something else must hold
// them.
void CKWE_Selection::Clear(bool invalidate, bool release) {
  if (m_items.empty()) return;
  if (release) {
    if (m_pOwner) HideObjectLayers(m_pOwner->GetPropertyLayers());
    for (CKWE_SelectionItem* item : m_items) ReleaseItem(item);
  }
  m_items.clear();
  // Has to come before the bounds are emptied, since Invalidate paints the area they describe.
  if (invalidate) Invalidate(true, 1);
  m_bounds = CQZ_RectF();
  m_frame.Hide();
}

// Re-anchors the items after the object list has changed. One walk maps each listed object to its
// node and position, so the items need no search of their own. Without a holder the map is empty
// and the items are released.
void CKWE_Selection::FollowListChange() {
  if (m_items.empty()) return;
  CPDF_PageObjectHolder* holder = m_pOwner ? m_pOwner->GetObjectHolder() : nullptr;
  std::unordered_map<const CPDF_PageObject*, std::pair<KWE_POSITION, int>> places;
  int index = 0;
  for (CQZ_PtrList::Node* node = holder ? holder->GetObjectList().GetHead() : nullptr; node;
       node = node->next)
    places[static_cast<const CPDF_PageObject*>(node->data)] = {node, index++};
  std::vector<CKWE_SelectionItem*> kept;
  for (CKWE_SelectionItem* item : m_items) {
    const auto place = places.find(item->m_pObject);
    if (place != places.end()) {
      item->Attach(item->m_pObject, place->second.second, place->second.first);
      kept.push_back(item);
      continue;
    }
    // The object was freed with the list's node: the item lets go of it
    // unread, and of the window it was open in, whose editor closes itself.
    item->m_pObject = nullptr;
    item->m_pEditingWindow = nullptr;
    ReleaseItem(item);
  }
  // The surviving items may have changed places among themselves, and the other methods expect
  // ascending positions.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const CKWE_SelectionItem* a, const CKWE_SelectionItem* b) {
                     return a->m_nIndex < b->m_nIndex;
                   });
  // Repaints the old bounds before they are replaced. m_items still contains the released items
  // here, but the call reads only their number.
  InvalidateBounds(true, false);
  m_items = std::move(kept);
  RecalcBounds();
  InvalidateBounds(true, false);
}

void CKWE_Selection::RecalcBounds() {
  m_bounds = CQZ_RectF();
  for (const CKWE_SelectionItem* item : m_items) {
    const CQZ_RectF box = item->GetBBox();
    KWE_UnionBBox(&m_bounds, box.left, box.right, box.bottom, box.top);
  }
  if (GetCount() != 1 || !m_pOwner) {
    m_frame.Hide();
    return;
  }
  // The frame is reset only when it first appears; one already showing is moved along with the
  // bounds.
  PlaceFrame(!m_frame.IsShown());
}

void CKWE_Selection::UpdateFrame() {
  if (GetCount() != 1 || !m_frame.IsShown() || !m_pOwner) return;
  PlaceFrame(false);
}

void CKWE_Selection::PlaceFrame(bool reset) {
  // A frame in the user's hand is left alone unless a reset is asked for. Both callers have
  // checked the owner.
  if (!reset && m_frame.IsDragging()) return;
  const CQZ_RectI r = m_pOwner->PageRectToClientRect(m_bounds);
  m_frame.SetRect(m_pOwner->GetFrameSurface(), r.left, r.top, r.right, r.bottom, reset);
}

void CKWE_Selection::SelectAll(int mode) {
  Clear(true, true);
  CPDF_PageObjectHolder* holder = m_pOwner ? m_pOwner->GetObjectHolder() : nullptr;
  if (!holder) return;
  int index = 0;
  for (CQZ_PtrList::Node* node = holder->GetObjectList().GetHead(); node;
       node = node->next, ++index) {
    auto* object = static_cast<CPDF_PageObject*>(node->data);
    if (!object || !KWE_PassesSelectionMode(object->GetType(), mode)) continue;
    // The items are appended directly because the walk already yields them in position order with
    // their index. This skips the lookup of Add, and its lone-space test with it.
    if (CKWE_SelectionItem* item = m_pOwner->MakeSelectionItem(object, node, index))
      m_items.push_back(item);
  }
  Invalidate(true, 1);
  RecalcBounds();
  Invalidate(true, 1);
  if (m_pOwner) m_pOwner->RefreshPropertyLayers();
}

// With add the present items stay, otherwise they are cleared first. Positions without a node are
// skipped. The result is 1 for a non-empty list of positions, however many items were taken.
int CKWE_Selection::SelectPositions(const std::vector<int>& positions, bool add) {
  if (!add) Clear(true, true);
  CPDF_PageObjectHolder* holder = m_pOwner ? m_pOwner->GetObjectHolder() : nullptr;
  if (!holder) return 0;
  const std::vector<KWE_POSITION> nodes = KWE_GetListNodesAt(*holder, positions);
  std::vector<CKWE_SelectionItem*> items;
  for (size_t i = 0; i < positions.size(); ++i) {
    if (!nodes[i]) continue;
    CKWE_SelectionItem* item = m_pOwner->MakeSelectionItem(
        CPDF_PageObjectHolder::GetObjectAt(nodes[i]), nodes[i], positions[i]);
    if (!item) continue;
    item->m_nIndex = positions[i];  // an owner's own item may have moved
    items.push_back(item);
  }
  AddPositioned(std::move(items));
  return positions.empty() ? 0 : 1;
}

// A grow of 0 picks the margin by shape: a line from (100, 50) to (200, 50) has no height and
// becomes (96, 46, 204, 54), while a normal box grows by 2. The handle margin comes on top while
// the frame shows or two items are selected. The owner must be set.
CQZ_RectI CKWE_Selection::ClientBox(const CQZ_RectF& box, int grow) const {
  CQZ_RectI r = m_pOwner->PageRectToClientRect(box);
  const bool thin = r.right == r.left || r.bottom == r.top;
  r = Grown(r, grow > 0 ? grow : (thin ? kThinBoundsGrow : kBoundsGrow));
  if (m_frame.IsShown() || GetCount() == 2) r = Grown(r, CKWE_TransformFrame::GetHandleMargin());
  return r;
}

void CKWE_Selection::InvalidateBounds(bool erase, bool propagate) {
  if (!m_pOwner) return;
  m_pOwner->InvalidateClient(ClientBox(m_bounds, 0), erase);
  if (propagate) m_pOwner->PropagateBounds(erase);
}

void CKWE_Selection::InvalidatePageRect(const CQZ_RectF& box, bool erase, bool propagate) {
  if (!m_pOwner) return;
  // An empty box stands for the whole selection.
  const CQZ_RectF area = KWE_IsEmptyBBox(box) ? m_bounds : box;
  m_pOwner->InvalidateClient(ClientBox(area, 0), erase);
  if (propagate) m_pOwner->PropagatePageRect(area, erase);
}

void CKWE_Selection::Invalidate(bool erase, int inflate) {
  if (!m_pOwner || KWE_IsEmptyBBox(m_bounds)) return;
  // An inflate of 1 gives a fixed margin of 2 pixels; 0 leaves the choice to ClientBox.
  m_pOwner->InvalidateClient(ClientBox(m_bounds, 2 * inflate), erase);
  m_pOwner->PropagatePageRect(m_bounds, erase);
}

// Gives -1 for an empty selection and 0 for mixed types. Comparing neighbours is enough, since one
// differing item makes some pair differ.
int CKWE_Selection::GetCommonObjectType() const {
  if (m_items.empty()) return -1;
  for (size_t i = 1; i < m_items.size(); ++i) {
    if (m_items[i]->GetObjectType() != m_items[i - 1]->GetObjectType()) return 0;
  }
  return m_items[0]->GetObjectType();
}

const char* CKWE_Selection::GetTypeName() const {
  static const char* const kNames[] = {"Mixed", "Text", "Path", "Image", "Shading", "Form"};
  const int type = GetCommonObjectType();
  // The common type is the index into the names, with 0 for a mixed selection; -1 falls through to
  // the last text.
  return type >= 0 && type <= 5 ? kNames[type] : "Unknow";
}

int CKWE_Selection::CountOfType(int kind) const {
  int count = 0;
  for (const CKWE_SelectionItem* item : m_items) count += item->GetObjectType() == kind;
  return count;
}

int CKWE_Selection::OwnerClipAction() const {
  return m_pOwner ? m_pOwner->GetClipAction() : KWE_CLIP_TRANSFORM;
}

IPDF_ResourceLoader* CKWE_Selection::Loader() const {
  return m_pOwner ? m_pOwner->GetResourceLoader() : nullptr;
}

// A filter of 0 takes in every type. The bounds are stale afterwards, so the callers finish with
// Repaint.
void CKWE_Selection::TransformItems(const CQZ_AffineMatrix& matrix, int clipAction, int filter) {
  for (CKWE_SelectionItem* item : m_items) {
    if (filter && item->GetObjectType() != filter) continue;
    KWE_TransformObject(item->m_pObject, matrix);
    item->ApplyClipAction(clipAction, matrix);
  }
}

// The argument must be the bounds from before the change: that area is repainted first, then the
// bounds are taken anew and the new area follows.
void CKWE_Selection::Repaint(const CQZ_RectF& before) {
  InvalidatePageRect(before, true, true);
  RecalcBounds();
  Invalidate(true, 1);
}

void CKWE_Selection::Move(float dx, float dy, int clipAction, int filter) {
  const CQZ_RectF before = m_bounds;
  CQZ_AffineMatrix move;
  move.Set(1, 0, 0, 1, dx, dy);
  TransformItems(move, clipAction, filter);
  // The corner remembered for consecutive turns no longer fits once the objects have moved.
  m_pivotX = m_pivotY = 0;
  Repaint(before);
}

void CKWE_Selection::RotateRadians(double angle, bool useCurrentCorner, int filter) {
  const CQZ_RectF before = m_bounds;
  float px = m_bounds.left, py = m_bounds.bottom;
  if (!useCurrentCorner) {
    // Consecutive turns keep the corner of the first one, although the
    // bounds change after each.
    if (m_pivotX == 0 && m_pivotY == 0) {
      m_pivotX = static_cast<int>(px);
      m_pivotY = static_cast<int>(py);
    } else {
      // For example, a first turn about (72, 100) may push the left bound to 50; the next turn
      // still uses (72, 100), so the turns add up about one point.
      px = static_cast<float>(m_pivotX);
      py = static_cast<float>(m_pivotY);
    }
  }
  const int clipAction = OwnerClipAction();
  const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
  // The same turn as a matrix, for the clip paths: at 90 degrees it takes (1, 0) to (0, 1).
  const CQZ_AffineMatrix clip = About(px, py, c, s, -s, c);
  for (CKWE_SelectionItem* item : m_items) {
    if (filter && item->GetObjectType() != filter) continue;
    KWE_RotateObject(item->m_pObject, angle, static_cast<int>(px), static_cast<int>(py));
    item->ApplyClipAction(clipAction, clip);
  }
  Repaint(before);
}

// The lower left corner of the bounds stays fixed. kx raises y in proportion to x, and ky pushes x
// in proportion to y.
void CKWE_Selection::Shear(float kx, float ky, int filter) {
  const CQZ_RectF before = m_bounds;
  TransformItems(About(m_bounds.left, m_bounds.bottom, 1, kx, ky, 1), OwnerClipAction(), filter);
  Repaint(before);
}

// 100 keeps the size; at 50 a selection from 100 to 300 ends at 200, as the lower left corner is
// held. With scalePathMatrices only path objects are scaled, through their matrix, and their
// points stay as they are.
void CKWE_Selection::ScalePercent(float px, float py, bool scalePathMatrices, int filter) {
  const CQZ_RectF before = m_bounds;
  const CQZ_AffineMatrix scale =
      About(m_bounds.left, m_bounds.bottom, px * kPercent, 0, 0, py * kPercent);
  const int clipAction = OwnerClipAction();
  for (CKWE_SelectionItem* item : m_items) {
    if (filter && item->GetObjectType() != filter) continue;
    if (!scalePathMatrices) {
      KWE_TransformObject(item->m_pObject, scale);
    } else if (item->GetObjectType() == PDF_PAGEOBJ_PATH) {
      auto* path = static_cast<CPDF_PathObject*>(item->m_pObject);
      path->matrix.Concat(scale);
      // The matrix was changed directly, so the box has to be worked out again before the bounds
      // are.
      path->CalcBoundingBox();
    }
    item->ApplyClipAction(clipAction, scale);
  }
  Repaint(before);
}

// Puts the lower left corner of the whole selection's bounds at (x, y). With a filter the distance
// is still measured from those bounds, not from the filtered items.
void CKWE_Selection::MoveTo(float x, float y, int filter) {
  const float dx = x == m_bounds.left ? 0 : x - m_bounds.left;
  const float dy = y == m_bounds.bottom ? 0 : y - m_bounds.bottom;
  Move(dx, dy, OwnerClipAction(), filter);
}

void CKWE_Selection::RotateDegrees(double degrees, bool useCurrentCorner, int filter) {
  RotateRadians(degrees * kRadiansPerDegree, useCurrentCorner, filter);
}

void CKWE_Selection::ShearDegrees(float degrees, int filter) {
  // The factor is the angle in radians, about 0.1745 for 10 degrees, and goes in as ky, so the
  // objects lean sideways.
  Shear(0, static_cast<float>(degrees * kRadiansPerDegree), filter);
}

// Carries a finished frame gesture over to the objects. The outline's centre is read before
// anything is transformed, because a turn or shear is placed by it afterwards.
void CKWE_Selection::ApplyFrameTransform(int result) {
  if (!m_pOwner) return;
  const CQZ_RectI outline = m_frame.GetDeviceRect();
  float cx = 0, cy = 0;
  m_pOwner->ClientToPagePoint((outline.left + outline.right) / 2,
                              (outline.top + outline.bottom) / 2, &cx, &cy);
  // On a page turned by 90 or 270 degrees the screen's horizontal is the page's vertical, so scale
  // and shear factors have to change axes.
  const bool quarter = (m_pOwner->GetPageRotation() & 1) != 0;
  const int clipAction = m_pOwner->GetClipAction();
  if (result == KWE_FRAME_MOVED) {
    // A move is the outline's displacement itself; re-centring on the
    // outline's whole-pixel centre would lose up to a pixel of it.
    const CQZ_RectI& start = m_frame.GetSavedRect();
    float sx = 0, sy = 0;
    m_pOwner->ClientToPagePoint((start.left + start.right) / 2, (start.top + start.bottom) / 2, &sx,
                                &sy);
    Move(cx - sx, cy - sy, clipAction, 0);
  }
  switch (result) {
    case KWE_FRAME_SCALED:
      ScaleHoldingCorner(quarter, clipAction);
      break;
    case KWE_FRAME_ROTATED:
      // Uses the present corner and leaves the remembered one alone; the move below puts the
      // result in place anyway.
      RotateRadians(m_frame.GetRotationAngle(), true, 0);
      break;
    case KWE_FRAME_SHEARED: {
      float kx = 0, ky = 0;
      m_frame.GetShearFactors(&kx, &ky);
      if (quarter)
        Shear(-ky, -kx, 0);
      else
        Shear(kx, ky, 0);
      break;
    }
    case KWE_FRAME_MOVED:
      break;
    default:
      return;
  }
  // Both run about the lower left corner, which shifts the centre of the bounds. This move brings
  // it back to the centre of the outline the user saw.
  if (result == KWE_FRAME_ROTATED || result == KWE_FRAME_SHEARED)
    Move(cx - (m_bounds.left + m_bounds.right) / 2, cy - (m_bounds.bottom + m_bounds.top) / 2,
         clipAction, 0);
  const CQZ_RectI r = m_pOwner->PageRectToClientRect(m_bounds);
  // Set directly, as PlaceFrame would do nothing while the frame still counts as being dragged.
  m_frame.SetRect(m_pOwner->GetFrameSurface(), r.left, r.top, r.right, r.bottom, false);
}

// The corner opposite the dragged handle stays exactly where it was: placing
// the objects by the outline's whole-pixel centre moved it by up to a pixel.
// The page corner is the one of the bounds nearest the frame's held corner,
// which finds it for every page rotation.
void CKWE_Selection::ScaleHoldingCorner(bool quarter, int clipAction) {
  int heldX = 0, heldY = 0;
  m_frame.GetHeldCorner(&heldX, &heldY);
  float px = 0, py = 0;
  m_pOwner->ClientToPagePoint(heldX, heldY, &px, &py);
  float fx = 1, fy = 1;
  m_frame.GetScaleFactors(&fx, &fy);
  if (quarter) std::swap(fx, fy);
  const CQZ_RectF before = m_bounds;
  // Picks the edge nearer to the held corner on each axis, and with it the edge to be restored
  // below.
  const bool right = std::fabs(px - before.right) < std::fabs(px - before.left);
  const bool top = std::fabs(py - before.top) < std::fabs(py - before.bottom);
  ScalePercent(fx * 100, fy * 100, false, 0);
  // ScalePercent holds the lower left corner, so another held corner has to be moved back. With
  // bounds from 100 to 200, the right edge held and a factor of 2, scaling gives 100 to 300, dx is
  // -100, and the result is 0 to 200.
  const float dx = right ? before.right - m_bounds.right : before.left - m_bounds.left;
  const float dy = top ? before.top - m_bounds.top : before.bottom - m_bounds.bottom;
  Move(dx, dy, clipAction, 0);
}

void CKWE_Selection::BeginDrag(int x, int y) {
  m_dragX = x;
  m_dragY = y;
  m_dragRect = CQZ_RectI();
}

// Measures from the drag's start, not from the last mouse position, so snapping errors do not add
// up. The outline is kept for EndDrag, which reads its corners. The owner must be set.
CQZ_RectI CKWE_Selection::DragRectAt(int x, int y) {
  CQZ_RectI r = m_pOwner->PageRectToClientRect(m_bounds);
  if (r.right == r.left || r.bottom == r.top) r = Grown(r, kBoundsGrow);
  const int dx = x - m_dragX, dy = y - m_dragY;
  m_dragRect = SnapDragRect({r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
  return m_dragRect;
}

// Snaps two opposite corners and shifts the whole rectangle by the smaller correction on each
// axis, so its size is kept. If left 103 would go to 100 and right 198 to 200, the shift is +2 and
// the result runs from 105 to 200. Without snapping the rectangle comes back unchanged.
CQZ_RectI CKWE_Selection::SnapDragRect(const CQZ_RectI& r) const {
  int lx = r.left, ty = r.top, rx = r.right, by = r.bottom;
  if (!m_pOwner || !m_pOwner->SnapClientPoint(&lx, &ty) || !m_pOwner->SnapClientPoint(&rx, &by))
    return r;
  const int cx = std::abs(lx - r.left) <= std::abs(rx - r.right) ? lx - r.left : rx - r.right;
  const int cy = std::abs(ty - r.top) <= std::abs(by - r.bottom) ? ty - r.top : by - r.bottom;
  return {r.left + cx, r.top + cy, r.right + cx, r.bottom + cy};
}

// Gives the drag's displacement in page units. On false, when there is no owner or the mouse ended
// where it began, dx and dy are not written; the drag is over in either case.
bool CKWE_Selection::EndDrag(int x, int y, float* dx, float* dy) {
  const int startX = m_dragX, startY = m_dragY;
  m_dragX = m_dragY = -1;
  if (!m_pOwner || (x == startX && y == startY)) return false;
  float sx = 0, sy = 0, ex = 0, ey = 0;
  m_pOwner->ClientToPagePoint(startX, startY, &sx, &sy);
  m_pOwner->ClientToPagePoint(x, y, &ex, &ey);
  *dx = ex - sx;
  *dy = ey - sy;
  int probeX = x, probeY = y;
  // The probe only asks whether snapping applies. If so, the displacement comes from the outline
  // last made by DragRectAt, so that the objects land where it was drawn.
  if (m_pOwner->SnapClientPoint(&probeX, &probeY)) {
    // The snapped rectangle's corner that shows the page's (left, top).
    const CQZ_RectI& r = m_dragRect;
    const int corners[4][2] = {
        {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    // Each quarter turn moves the page's top left one corner clockwise on the screen: with a
    // rotation of 1 it shows at the rectangle's top right, entry 1 of the table.
    const int q = m_pOwner->GetPageRotation() & 3;
    m_pOwner->ClientToPagePoint(corners[q][0], corners[q][1], &ex, &ey);
    *dx = ex - m_bounds.left;
    *dy = ey - m_bounds.top;
  }
  return true;
}
