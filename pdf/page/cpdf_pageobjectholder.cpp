/*
 * Keeps the objects of a page or form in a linked list whose order is the painting order, and
 * drives the parser that fills it. The flag given at construction decides whether the destructor
 * deletes the objects; AppendObject, on failure, and RemoveObject destroy theirs whatever the flag
 * says.
 */
#include "pdf/page/cpdf_pageobjectholder.h"

#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_contentparser.h"
#include "pdf/page/cpdf_pageobject.h"

namespace {

// Nodes of the object list allocated at a time.
constexpr int32_t kObjectListBlock = 128;

}  // namespace

CPDF_PageObjectHolder::CPDF_PageObjectHolder(bool owns_objects)
    : objects_(kObjectListBlock), owns_objects_(owns_objects ? 1 : 0) {}

CPDF_PageObjectHolder::~CPDF_PageObjectHolder() {
  delete parser_;
  if (!owns_objects_) return;
  for (Position node = objects_.GetHead(); node; node = node->next)
    CPDF_PageObject::Destroy(GetObjectAt(node));
}

CPDF_PageObjectHolder::Position CPDF_PageObjectHolder::InsertObject(Position position,
                                                                    CPDF_PageObject* object) {
  if (objects_.GetCount() >= PDF_MAX_HOLDER_OBJECTS) return nullptr;
  return position ? objects_.InsertAfter(position, object) : objects_.AddHead(object);
}

bool CPDF_PageObjectHolder::AppendObject(CPDF_PageObject* object) {
  if (objects_.GetCount() < PDF_MAX_HOLDER_OBJECTS && objects_.AddTail(object)) return true;
  // Reached when the holder is full or the list cannot add a node; after false the caller must not
  // touch the object.
  CPDF_PageObject::Destroy(object);
  return false;
}

// The object is found through its node, so it goes first; the position is invalid afterwards.
void CPDF_PageObjectHolder::RemoveObject(Position position) {
  CPDF_PageObject::Destroy(GetObjectAt(position));
  objects_.RemoveAt(position);
}

CPDF_PageObjectHolder::Position CPDF_PageObjectHolder::MoveObject(Position position,
                                                                  Position after) {
  // Without this, the node that InsertAfter needs would already have been removed.
  if (position == after) return position;
  void* object = position->data;
  objects_.RemoveAt(position);
  Position moved = after ? objects_.InsertAfter(after, object) : objects_.AddHead(object);
  if (!moved) {
    // The node just freed is reused, so this cannot fail in practice; keep
    // the object rather than lose it.
    moved = objects_.AddTail(object);
  }
  return moved;
}

CQZ_RectF CPDF_PageObjectHolder::CalcBoundingBox() const {
  CQZ_RectF box;
  bool first = true;
  for (Position node = objects_.GetHead(); node; node = node->next) {
    const CQZ_RectF& object_box = GetObjectAt(node)->bbox;
    // The first box is copied, not united with the zero rectangle, which would stretch the result
    // to the origin: one object from 100 to 200 must not give 0 to 200.
    if (first) {
      box = object_box;
      box.Normalize();
      first = false;
    } else {
      box.Union(object_box);
    }
  }
  return box;
}

void CPDF_PageObjectHolder::LoadTransparencyInfo() {
  CPDF_Dictionary* group = dict_ ? dict_->GetDict("Group") : nullptr;
  if (!group || group->GetString("S") != "Transparency") return;
  transparency_ |= PDF_TRANS_GROUP;
  if (group->GetInteger("I")) transparency_ |= PDF_TRANS_ISOLATED;
  if (group->GetInteger("K")) transparency_ |= PDF_TRANS_KNOCKOUT;
}

void CPDF_PageObjectHolder::ContinueParse(IQZ_Pause* pause) {
  if (!parser_) return;
  parser_->Continue(pause);
  // After a pause the parser stays, so that the next call goes on from there.
  if (parser_->GetStatus() != CPDF_ContentParser::kDone) return;
  parse_state_ = PDF_CONTENT_PARSED;
  delete parser_;
  parser_ = nullptr;
}
