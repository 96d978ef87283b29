// Reading the document outline: one item's title, colour, style flags,
// destination and action, and the walk from an item to its children.
#pragma once

#include <cstdint>

#include "base/cqz_string16.h"

class CPDF_Array;
class CPDF_Dictionary;
class CPDF_Document;

// Bounds of an outline walk: a Next chain longer than this or nesting
// deeper than this is cut off, so a damaged file with a cycle or a
// runaway chain never hangs the panel or exhausts the stack.
constexpr int BM_MAX_SIBLINGS = 100000;
constexpr int BM_MAX_OUTLINE_DEPTH = 256;

// Style flags of an outline item ("F").
enum {
  BM_FLAG_ITALIC = 1,
  BM_FLAG_BOLD = 2,
};

class CBMOutlineItem {
 public:
  // "Title" decoded, every control character shown as a space; empty when
  // it is missing or not a string.
  static CQZ_String16 GetTitle(const CPDF_Dictionary* item);
  // "C" as a colour reference 0x00BBGGRR, black without one.
  static uint32_t GetColor(const CPDF_Dictionary* item);
  static int GetFlags(const CPDF_Dictionary* item);
  // "Dest" as an array, a name or string looked up among the document's
  // named destinations; null otherwise.
  static CPDF_Array* GetDest(const CPDF_Dictionary* item, CPDF_Document* document);
  static CPDF_Dictionary* GetAction(const CPDF_Dictionary* item);
  // The page the item leads to through its destination or its GoTo action,
  // -1 when none.
  static int GetTargetPage(const CPDF_Dictionary* item, CPDF_Document* document);
};

// The catalog's "Outlines" dictionary, null when there is none.
CPDF_Dictionary* BM_GetOutlinesRoot(CPDF_Document* document);
// "First" of the item (of the outline root for a null item).
CPDF_Dictionary* BM_GetFirstChild(CPDF_Document* document, const CPDF_Dictionary* item);
CPDF_Dictionary* BM_GetNextSibling(const CPDF_Dictionary* item);
