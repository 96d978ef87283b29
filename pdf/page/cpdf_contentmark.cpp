/*
 * Keeps a stack of marks whose items are shared by count between records. AddMark pushes and
 * DeleteLastMark pops, while CopyFrom gives a second record the same items, so a pop in one leaves
 * the other intact.
 */
#include "pdf/page/cpdf_contentmark.h"

#include "pdf/object/cpdf_dictionary.h"

CPDF_ContentMarkItem::~CPDF_ContentMarkItem() {
  if (param_type == PDF_MARK_DIRECT_PROPERTIES && dict) dict->Release();
}

CPDF_ContentMarkData::~CPDF_ContentMarkData() {
  for (int32_t i = 0; i < items.GetSize(); ++i) items[i]->Release();
}

CPDF_ContentMarkItem* CPDF_ContentMarkData::AddItem() {
  // At the limit AddMark returns false and adds nothing, so a matching DeleteLastMark would remove
  // an outer mark.
  if (items.GetSize() >= PDF_MAX_MARK_DEPTH) return nullptr;
  CPDF_ContentMarkItem* item = new CPDF_ContentMarkItem;
  if (item && !items.Add(item)) {
    item->Release();
    return nullptr;
  }
  return item;
}

bool CPDF_ContentMarkData::AddMark(const CQZ_String8& tag, CPDF_Dictionary* dict, bool direct) {
  CPDF_ContentMarkItem* item = AddItem();
  if (!item) return false;
  item->name = tag;
  if (!dict) return true;
  if (dict->KeyExist("MCID")) {
    item->param_type = PDF_MARK_MCID;
    item->mcid = dict->GetInteger("MCID");
  } else if (direct) {
    item->dict = static_cast<CPDF_Dictionary*>(dict->Clone());
    // When the copy fails, the mark stays with its tag alone and still counts as added.
    item->param_type = item->dict ? PDF_MARK_DIRECT_PROPERTIES : PDF_MARK_NONE;
  } else {
    item->param_type = PDF_MARK_PROPERTIES;
    item->dict = dict;
  }
  return true;
}

void CPDF_ContentMarkData::DeleteLastMark() {
  int32_t count = items.GetSize();
  if (count == 0) return;
  items[count - 1]->Release();
  items.SetSize(count - 1);
}

// Appends to the items already held. On failure the items added so far stay, each correctly
// counted, because the count rises only after Add succeeds.
bool CPDF_ContentMarkData::CopyFrom(const CPDF_ContentMarkData& other) {
  for (int32_t i = 0; i < other.items.GetSize(); ++i) {
    CPDF_ContentMarkItem* item = other.items[i];
    if (!items.Add(item)) return false;
    ++item->ref_count;
  }
  return true;
}

bool CPDF_ContentMark::HasMark(CQZ_String8View tag) const {
  if (!data_) return false;
  for (int32_t i = 0; i < data_->items.GetSize(); ++i) {
    if (data_->items[i]->name.Equal(tag)) return true;
  }
  return false;
}
