// The content operations of a selection of text objects: new segments,
// replaced segments (from the text form), pieces made from a source object
// and the split of one text object into several.
#include <cstdio>
#include <cstdlib>

#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_editorutils.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/page/cpdf_pageobjectholder.h"
#include "pdf/page/cpdf_textobject.h"

namespace {

// An index past the end of the list gives 0, and so does an empty string, in which strtod finds no
// number. A kerning list may therefore be shorter than its list of strings.
float KerningOf(const std::vector<CQZ_String8>& kernings, size_t index) {
  return index < kernings.size() ? static_cast<float>(std::strtod(kernings[index].c_str(), nullptr))
                                 : 0.0f;
}

CQZ_String8 KerningText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return CQZ_String8(text);
}

}  // namespace

bool IKWE_SelectionOwner::InsertItemObject(CKWE_SelectionItem* item) {
  CPDF_PageObjectHolder* holder = GetObjectHolder();
  if (!holder || !item || !item->m_pObject) return false;
  // A negative index places the object after the last one in the holder's list, and so does an
  // index for which no node is found.
  KWE_POSITION after = item->m_nIndex < 0 ? holder->GetObjectList().GetTail()
                                          : KWE_GetListNodeAt(*holder, item->m_nIndex);
  if (item->m_nIndex >= 0 && !after) after = holder->GetObjectList().GetTail();
  KWE_POSITION node = holder->InsertObject(after, item->m_pObject);
  if (!node) return false;
  // The index is read back from the list, so the item holds the place the object really got and
  // not the one asked for.
  item->Attach(item->m_pObject, KWE_GetListNodeIndex(*holder, node), node);
  return true;
}

void CKWE_Selection::SetTextSegments(const CQZ_String8* strings, const float* kernings,
                                     int count) {
  if (count <= 0 || !strings || GetCommonObjectType() != PDF_PAGEOBJ_TEXT) return;
  // The old bounds are copied first, because the new segments can change the extent and Repaint
  // needs the area the text covered before.
  const CQZ_RectF before = m_bounds;
  static_cast<CPDF_TextObject*>(m_items[0]->m_pObject)->SetSegments(strings, kernings, count);
  Repaint(before);
}

void CKWE_Selection::ReplaceTextSegments(const std::vector<CQZ_String8>& strings,
                                         const std::vector<CQZ_String8>& kernings) {
  if (GetCommonObjectType() != PDF_PAGEOBJ_TEXT) return;
  if (strings.empty()) {
    if (m_pOwner) m_pOwner->DeleteSelection();
    return;
  }
  std::vector<float> values;
  for (size_t i = 0; i < strings.size(); ++i) values.push_back(KerningOf(kernings, i));
  SetTextSegments(strings.data(), values.data(), static_cast<int>(strings.size()));
}

void CKWE_Selection::AddTextPiece(std::vector<CQZ_String8>* strings,
                                  std::vector<CQZ_String8>* kernings, const CPDF_TextObject* source,
                                  float x, float y) {
  auto* piece = new CPDF_TextObject;
  piece->CopyFrom(source);
  std::vector<float> values;
  for (size_t i = 0; i < strings->size(); ++i) values.push_back(KerningOf(*kernings, i));
  const bool made = !strings->empty() &&
                    piece->SetSegments(strings->data(), values.data(), int(strings->size()));
  // The lists are emptied whether or not the piece was made, so that SplitText can fill them again
  // for the next one.
  strings->clear();
  kernings->clear();
  CKWE_SelectionItem* item = made && m_pOwner ? m_pOwner->MakeSelectionItem(piece, nullptr, -1)
                                              : nullptr;
  if (!item || !m_pOwner->InsertItemObject(item)) {
    // The item lets go of the piece before it is deleted, which leaves the piece to the Destroy
    // call below.
    if (item) item->m_pObject = nullptr;
    delete item;
    CPDF_PageObject::Destroy(piece);
    return;
  }
  piece->SetPosition(x, y);
  if (!Add(item)) delete item;
}

// The splits are character counts from the start of the text, in ascending order. Five characters
// with splits 2 and 4 give pieces of 2, 2 and 1 characters and the result 3. The source object is
// read but not changed here.
int CKWE_Selection::SplitText(CKWE_SelectionItem* item, const int64_t* splits, int count) {
  if (!item || item->GetObjectType() != PDF_PAGEOBJ_TEXT) return 0;
  const auto* source = static_cast<const CPDF_TextObject*>(item->m_pObject);
  CPDF_Font* font = source->text_state ? source->text_state->font : nullptr;
  const int32_t chars = source->CountChars();
  if (!font || chars == 0) return 0;
  std::vector<float> extents(size_t(chars) * 2);
  source->GetCharExtents(extents.data());
  const float along[2] = {source->text_state->matrix[0], source->text_state->matrix[2]};
  std::vector<CQZ_String8> strings, kernings;
  CQZ_String8 segment;
  float x = source->GetPosX(), y = source->GetPosY();
  int next = 0, made = 0;
  int64_t taken = 0;
  const int32_t items = source->CountItems();
  for (int32_t i = 0, c = 0; i < items; ++i) {
    uint32_t code = 0;
    float kerning = 0, unused = 0;
    source->GetItemInfo(i, code, kerning, unused);
    if (code == PDF_KERNING_CODE) {
      if (segment.IsEmpty()) continue;  // kerning before any character of the run
      strings.push_back(segment);
      kernings.push_back(KerningText(kerning));
      segment = CQZ_String8();
      continue;
    }
    font->AppendChar(&segment, code);
    ++taken;
    const bool lastChar = c == chars - 1;
    const bool atSplit = next < count && taken >= splits[next];
    const float width = extents[size_t(c) * 2 + 1] - extents[size_t(c) * 2];
    ++c;
    // A split after the last character would leave nothing for the next piece. At a character of
    // zero width next stays as it is, so the split takes place after the next character that has a
    // width.
    if (!atSplit || lastChar || width == 0) continue;
    strings.push_back(segment);
    kernings.push_back(CQZ_String8());
    segment = CQZ_String8();
    AddTextPiece(&strings, &kernings, source, x, y);
    ++made;
    while (next < count && taken >= splits[next]) ++next;
    // By now c is the index of the following character, which exists because the last one does not
    // split. Its start offset is scaled by the two matrix entries: an offset of 24 with entries 1
    // and 0 moves x by 24 and leaves y alone.
    const float start = extents[size_t(c) * 2];
    x = source->GetPosX() + start * along[0];
    y = source->GetPosY() + start * along[1];
  }
  if (!segment.IsEmpty()) strings.push_back(segment);
  // The segment can be empty while strings is not, when the text ends with a kerning.
  if (!strings.empty()) {
    AddTextPiece(&strings, &kernings, source, x, y);
    ++made;
  }
  if (m_pOwner) m_pOwner->RefreshPropertyLayers();
  return made;
}
