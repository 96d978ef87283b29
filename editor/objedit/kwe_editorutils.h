// Small helpers the object editors, the selection and the undo records
// share: list positions of page objects, box arithmetic, turning one object
// about a point, deleting a batch of objects and the number check of edit
// boxes. Positions are 0-based indexes from the holder's head (the
// bottom-most object); -1 means none.
#pragma once

#include <cstdint>
#include <vector>

#include "base/cqz_growarray.h"
#include "base/cqz_rect.h"
#include "base/cqz_string8.h"
#include "pdf/page/cpdf_pageobjectholder.h"

class CPDF_ColorState;
class CPDF_Font;
class CPDF_PageObject;
class IPDF_ResourceLoader;

// A list position with the object that stands there.
struct KWE_PositionPair {
  int32_t position;
  CPDF_PageObject* object;
};

// Ascending order of positions (the plain difference).
int KWE_ComparePositions(const KWE_PositionPair& a, const KWE_PositionPair& b);
// high receives the larger value, low the smaller (a when they are equal).
void KWE_SortPair(int a, int b, int* high, int* low);

// The node at a position; null for -1, a negative value or past the end.
CPDF_PageObjectHolder::Position KWE_GetListNodeAt(const CPDF_PageObjectHolder& holder,
                                                  int position);
// The nodes at the positions, in their order (null where there is none),
// found in one walk over the list.
std::vector<CPDF_PageObjectHolder::Position> KWE_GetListNodesAt(
    const CPDF_PageObjectHolder& holder, const std::vector<int>& positions);
// The position of a node; the list length when the node is not in the list.
int KWE_GetListNodeIndex(const CPDF_PageObjectHolder& holder, CPDF_PageObjectHolder::Position node);

// The object's box {left, right, bottom, top}; all zero for null.
CQZ_RectF KWE_GetObjectBBox(const CPDF_PageObject* object);
// An empty box is left >= right or bottom >= top.
bool KWE_IsEmptyBBox(const CQZ_RectF& box);
// An empty accumulator takes the box as it is; otherwise the joint box.
void KWE_UnionBBox(CQZ_RectF* box, float left, float right, float bottom, float top);
void KWE_InflateBBox(float dx, float dy, CQZ_RectF* box);

// Turns the object by angle (radians, counter-clockwise in page space)
// about (cx, cy). A path keeps its points under its own matrix, so it is
// given the conjugate that moves its drawing as the page turns.
void KWE_RotateObject(CPDF_PageObject* object, double angle, int cx, int cy);
// Transforms the object by a page-space matrix, a path through its own
// matrix so that its drawing moves exactly as page space does. False when
// the path's matrix has no inverse (nothing changes then).
bool KWE_TransformObject(CPDF_PageObject* object, const CQZ_AffineMatrix& matrix);
// Deletes every object of the batch.
void KWE_DeleteObjects(std::vector<CPDF_PageObject*>* objects);

// Whether the text is a number of the allowed form: digits, a sign in first
// place (only "+" without negatives) and at most one decimal point when
// decimals are allowed. An empty text is not a number.
int KWE_IsValidNumberText(const char* text, bool allowDecimal, bool allowNegative);

// 1 when the array holds the pointer, else 0.
int KWE_PtrArrayContains(const CQZ_PtrArray& array, const void* pointer);

// Appends the text of a char code as the user sees it: its character in the
// ANSI code page, or "<XXXX>" (the code in upper-case hexadecimal) when it
// has none (then 0 is returned). With escape, a backslash, "[" or "<" is
// preceded by a backslash and a control character becomes "\xNN", so that
// the text form of a text object reads back unambiguously.
int KWE_CharCodeToText(uint32_t code, CQZ_String8* out, CPDF_Font* font, bool escape);
// The font's char code of the one character that the bytes hold in the ANSI
// code page; -1 (or the font's own 0) when the font has no code for it.
int32_t KWE_CharCodeFromMultiByte(const CQZ_String8& character, CPDF_Font* font);

// Brings the fill and stroke colours into DeviceRGB (family 2) or
// DeviceCMYK (family 3) with the components their own spaces convert to;
// a colour already of that family, a pattern colour, and any other family
// asked for, stay as they are. The loader sets the colours (null: the stock
// spaces').
void KWE_ConvertColorState(CPDF_ColorState* state, int family, IPDF_ResourceLoader* loader);
