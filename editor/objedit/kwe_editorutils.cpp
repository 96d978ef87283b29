/*
 * Stateless helpers over page objects and their holder's list. The list functions turn indexes
 * into nodes and back by walking the links, and the box functions gather extents in a box the
 * caller owns. Rotation builds a page-space matrix and hands it to KWE_TransformObject, which
 * treats paths apart from other kinds. Text goes from char code through the font's Unicode to ANSI
 * bytes, or the other way, and one shared routine converts the fill colour and then the stroke
 * colour.
 */
#include "editor/objedit/kwe_editorutils.h"

#include <algorithm>
#include <cmath>

#include "base/cqz_affinematrix.h"
#include "base/cqz_codepageconverter.h"
#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_pageobject.h"

namespace {

// The longest ANSI form of one UTF-16 unit (double-byte code pages need 2;
// the room of the longest multi-byte form).
constexpr int32_t kMaxAnsiBytes = 5;

// The ANSI bytes of one unit; false when the code page has no such
// character (the conversion would put its default character there).
bool UnitToAnsi(char16_t unit, CQZ_String8* bytes) {
  if (unit >= 0xD800 && unit <= 0xDFFF) return false;  // half of a pair
  *bytes = QZ_WideToLocal(nullptr, CQZ_String16(unit));
  if (bytes->IsEmpty() || bytes->GetLength() > kMaxAnsiBytes) return false;
  // A lone '?' for any other unit is read as the substitute character and refused, while a real
  // question mark passes.
  return !(unit != u'?' && bytes->GetLength() == 1 && (*bytes)[0] == '?');
}

bool IsControlUnit(char16_t unit) {
  return unit <= 31 || (unit >= 127 && unit <= 159) || unit == 255;
}

void ConvertColor(CPDF_ColorState* state, bool fill, int family, IPDF_ResourceLoader* loader) {
  const CPDF_StateColor& color = fill ? (*state)->fill : (*state)->stroke;
  const CPDF_ColorSpace* space = color.space;
  // A pattern has no device colour: it stays as it is.
  if (!space || space->GetFamily() == family || space->GetFamily() == PDF_CS_PATTERN) return;
  CPDF_ColorSpace* target = CPDF_ColorSpace::GetStockCS(family);
  if (!target) return;
  float values[4] = {0, 0, 0, 0};
  int32_t n = 0;
  if (family == PDF_CS_DEVICERGB) {
    // A failed conversion leaves before any setter runs, so the state keeps its old colour.
    if (!space->GetRGB(color.values, values[0], values[1], values[2])) return;
    n = 3;
  } else {
    if (!space->GetCMYK(color.values, values[0], values[1], values[2], values[3])) return;
    n = 4;
  }
  if (fill)
    state->SetFillColor(loader, target, values, n);
  else
    state->SetStrokeColor(loader, target, values, n);
}

}  // namespace

int KWE_ComparePositions(const KWE_PositionPair& a, const KWE_PositionPair& b) {
  return a.position - b.position;
}

void KWE_SortPair(int a, int b, int* high, int* low) {
  *high = a >= b ? a : b;
  *low = a >= b ? b : a;
  if (a == b) *low = a;
}

CPDF_PageObjectHolder::Position KWE_GetListNodeAt(const CPDF_PageObjectHolder& holder,
                                                  int position) {
  if (position < 0) return nullptr;
  return holder.GetObjectList().FindIndex(position);
}

std::vector<CPDF_PageObjectHolder::Position> KWE_GetListNodesAt(
    const CPDF_PageObjectHolder& holder, const std::vector<int>& positions) {
  std::vector<CPDF_PageObjectHolder::Position> nodes(positions.size(), nullptr);
  std::vector<size_t> order(positions.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indexes are sorted instead of the positions, so results land in the caller's order. For {5, 2,
  // 2} the walk visits entries 1 and 2 in some order and then 0: it stops at node 2, uses it
  // twice, then goes on to node 5.
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return positions[a] < positions[b]; });
  CQZ_PtrList::Node* node = holder.GetObjectList().GetHead();
  int index = 0;
  for (size_t i : order) {
    if (positions[i] < 0) continue;
    for (; node && index < positions[i]; ++index) node = node->next;
    // The remaining positions are at least as large as this one, so their entries stay null.
    if (!node) break;
    nodes[i] = node;
  }
  return nodes;
}

int KWE_GetListNodeIndex(const CPDF_PageObjectHolder& holder,
                         CPDF_PageObjectHolder::Position node) {
  int index = 0;
  for (CQZ_PtrList::Node* at = holder.GetObjectList().GetHead(); at; at = at->next) {
    if (at == node) return index;
    ++index;
  }
  return index;
}

CQZ_RectF KWE_GetObjectBBox(const CPDF_PageObject* object) {
  return object ? object->bbox : CQZ_RectF();
}

bool KWE_IsEmptyBBox(const CQZ_RectF& box) {
  return box.left >= box.right || box.bottom >= box.top;
}

void KWE_UnionBBox(CQZ_RectF* box, float left, float right, float bottom, float top) {
  // An all-zero start must not pull the origin into the union: adding 100..200 to it gives
  // 100..200, not 0..200.
  if (KWE_IsEmptyBBox(*box)) {
    *box = CQZ_RectF{left, right, bottom, top};
    return;
  }
  box->left = std::fmin(box->left, left);
  box->bottom = std::fmin(box->bottom, bottom);
  box->right = std::fmax(box->right, right);
  box->top = std::fmax(box->top, top);
}

void KWE_InflateBBox(float dx, float dy, CQZ_RectF* box) {
  box->left -= dx;
  box->right += dx;
  box->top += dy;
  box->bottom -= dy;
}

bool KWE_TransformObject(CPDF_PageObject* object, const CQZ_AffineMatrix& matrix) {
  if (!object) return false;
  if (object->GetType() != PDF_PAGEOBJ_PATH) {
    object->Transform(matrix);
    return true;
  }
  auto* path = static_cast<CPDF_PathObject*>(object);
  // With M the path's matrix and T the page matrix, the conjugate is M, then T, then the inverse
  // of M. A point taken through it and then through M lands where M followed by T puts it. Working
  // on a copy leaves the path untouched when M has no inverse.
  CQZ_AffineMatrix conjugate = path->matrix;
  conjugate.Concat(matrix);
  if (!conjugate.ConcatInverse(path->matrix)) return false;
  path->Transform(conjugate);
  return true;
}

void KWE_RotateObject(CPDF_PageObject* object, double angle, int cx, int cy) {
  const float c = static_cast<float>(std::cos(angle));
  const float s = static_cast<float>(std::sin(angle));
  CQZ_AffineMatrix rotation;
  // The centre goes to the origin, the turn follows, and the centre is put back. For a quarter
  // turn about (10, 10), the point (20, 10) becomes (10, 0), then (0, 10), then (10, 20).
  rotation.Set(1, 0, 0, 1, static_cast<float>(-cx), static_cast<float>(-cy));
  rotation.Concat(c, s, -s, c, 0, 0);
  rotation.Concat(1, 0, 0, 1, static_cast<float>(cx), static_cast<float>(cy));
  KWE_TransformObject(object, rotation);
}

void KWE_DeleteObjects(std::vector<CPDF_PageObject*>* objects) {
  for (CPDF_PageObject* object : *objects) CPDF_PageObject::Destroy(object);
  // The pointers are dead after the loop, so the vector is emptied to keep them from being used
  // again.
  objects->clear();
}

int KWE_IsValidNumberText(const char* text, bool allowDecimal, bool allowNegative) {
  if (!text || !*text) return 0;
  bool seenPoint = false;
  for (const char* at = text; *at; ++at) {
    const char ch = *at;
    if (ch >= '0' && ch <= '9') continue;
    // Tested before the sign rule below, so a minus is refused even in first place while a plus
    // still passes there.
    if (ch == '-' && !allowNegative) return 0;
    if ((ch == '-' || ch == '+') && at == text) continue;
    if (ch == '.' && allowDecimal && !seenPoint) {
      seenPoint = true;
      continue;
    }
    return 0;
  }
  return 1;
}

int KWE_PtrArrayContains(const CQZ_PtrArray& array, const void* pointer) {
  for (int32_t i = 0; i < array.GetSize(); ++i) {
    if (array[i] == pointer) return 1;
  }
  return 0;
}

int KWE_CharCodeToText(uint32_t code, CQZ_String8* out, CPDF_Font* font, bool escape) {
  const CQZ_String16 unicode = font ? font->UnicodeFromCharCode(code) : CQZ_String16();
  CQZ_String8 bytes;
  if (unicode.IsEmpty() || !UnitToAnsi(unicode[0], &bytes)) {
    CQZ_String8 hex;
    // The code is padded to at least four digits: 0x41 gives <0041>.
    hex.Format("<%04X>", code);
    *out += hex;
    return 0;
  }
  const char16_t unit = unicode[0];
  if (escape && unicode.GetLength() == 1 && (unit == u'\\' || unit == u'[' || unit == u'<')) {
    CQZ_String8 escaped("\\");
    escaped += bytes;
    bytes = escaped;
  }
  // Replaces the bytes instead of prefixing them: a line feed becomes the four characters \x0A.
  if (escape && IsControlUnit(unit)) bytes.Format("\\x%02X", unsigned(unit));
  *out += bytes;
  return 1;
}

int32_t KWE_CharCodeFromMultiByte(const CQZ_String8& character, CPDF_Font* font) {
  if (!font || character.IsEmpty()) return -1;
  const CQZ_String16 wide = QZ_LocalToWide(nullptr, character);
  if (wide.IsEmpty()) return -1;
  return font->CharCodeFromUnicode(wide[0]);
}

void KWE_ConvertColorState(CPDF_ColorState* state, int family, IPDF_ResourceLoader* loader) {
  if (!state || state->IsNull()) return;
  if (family != PDF_CS_DEVICERGB && family != PDF_CS_DEVICECMYK) return;
  // Declared at function scope because both conversions below may use it through the pointer.
  CPDF_DocumentResourceLoader stock(nullptr);
  if (!loader) loader = &stock;
  ConvertColor(state, true, family, loader);
  ConvertColor(state, false, family, loader);
}
