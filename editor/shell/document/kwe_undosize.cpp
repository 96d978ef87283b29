/*
 * Estimates the memory of a page object by walking its clip, its own data and, for forms, the
 * objects inside. ObjectBytes and ClipBytes call each other, because a clip can hold text objects.
 * Sums run in 64 bits and are narrowed only at the public entry.
 */
#include "editor/shell/document/kwe_undosize.h"

#include <cstdint>

#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_graphicstates.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_textobject.h"
#include "render/ge/cqz_vectorpath.h"

namespace {

// Bytes of one text item: its code and its position.
constexpr uint64_t kTextItemBytes = sizeof(uint32_t) + sizeof(float);

// A path without point data counts 0; the count is widened before the multiplication so that it
// cannot wrap.
uint64_t PathBytes(const CPDF_Path& path) {
  const CQZ_VectorPath* points = path.GetPath();
  return points ? static_cast<uint64_t>(points->GetPointCount()) * sizeof(QZ_PathPoint) : 0;
}

uint64_t ObjectBytes(const CPDF_PageObject* object, int depth);

uint64_t ClipBytes(const CPDF_ClipPath& clip, int depth) {
  uint64_t bytes = 0;
  for (int32_t i = 0; i < clip.GetPathCount(); ++i) bytes += PathBytes(clip.GetPath(i));
  for (int32_t i = 0; i < clip.GetTextCount(); ++i) bytes += ObjectBytes(clip.GetText(i), depth);
  return bytes;
}

uint64_t ObjectBytes(const CPDF_PageObject* object, int depth) {
  if (!object) return 0;
  uint64_t bytes = ClipBytes(object->clip_path, depth);
  switch (object->GetType()) {
    case PDF_PAGEOBJ_TEXT: {
      auto* text = static_cast<const CPDF_TextObject*>(object);
      // Three items add 3 * 8 = 24 bytes to the size of the object itself.
      return bytes + sizeof(CPDF_TextObject) + text->CountItems() * kTextItemBytes;
    }
    case PDF_PAGEOBJ_PATH:
      return bytes + sizeof(CPDF_PathObject) +
             PathBytes(static_cast<const CPDF_PathObject*>(object)->path);
    case PDF_PAGEOBJ_IMAGE:
      return bytes + sizeof(CPDF_ImageObject);
    case PDF_PAGEOBJ_SHADING:
      return bytes + sizeof(CPDF_ShadingObject);
    case PDF_PAGEOBJ_FORM: {
      bytes += sizeof(CPDF_FormObject);
      const CPDF_Form* form = static_cast<const CPDF_FormObject*>(object)->form;
      // The outermost object has depth 0, so forms at depths 0 to 31 are opened and one at depth
      // 32 adds only its record and clip.
      if (!form || depth >= KWE_MAX_MEASURED_FORM_DEPTH) return bytes;
      bytes += sizeof(CPDF_Form);
      for (const CQZ_PtrList::Node* node = form->GetObjectList().GetHead(); node; node = node->next)
        bytes += ObjectBytes(static_cast<const CPDF_PageObject*>(node->data), depth + 1);
      return bytes;
    }
    default:
      return bytes + sizeof(CPDF_PageObject);
  }
}

}  // namespace

uint32_t KWE_PageObjectBytes(const CPDF_PageObject* object) {
  uint64_t bytes = ObjectBytes(object, 0);
  // Clamped because a plain cast would wrap, and a huge object would then enter the account as a
  // small one.
  return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}
