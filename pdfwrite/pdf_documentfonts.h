// Fonts added to a document: a TrueType font (a Type0 font over a
// CIDFontType2 descendant for the four CJK charsets) measured from an
// installed font, and the non-embedded standard 14 fonts; no font program
// is embedded. Also the collection of the resources the pages use.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_string8view.h"
#include "base/iqz_fontmetricssource.h"

class CPDF_Array;
class CPDF_Document;
class CPDF_Font;
class CPDF_FontEncoding;

// A new TrueType or Type0 font dictionary measured from the installed font
// of the description (the facts of a LOGFONTA), loaded through the
// document's font cache; borrowed, valid while the document lives. Null
// when the system has no such font, it has no outline metrics, or the
// document cannot load fonts (then nothing is added). vertical selects the
// vertical CMap of a CJK font; use_postscript_name names a CJK font by its
// PostScript name. Fonts are measured through QZ_GetFontMetricsSource().
CPDF_Font* PDF_AddWindowsFont(CPDF_Document* document, const QZ_SystemFontRequest& description,
                              bool vertical, bool use_postscript_name);

// Appends one run of a CIDFontType2 "W" array after its starting CID
// (already the array's last element): "end-CID width" when the codes first
// to last all have one width, else the array of their widths. False when
// the font cannot be measured (nothing is appended).
bool PDF_AddCIDWidths(IQZ_MeasuredFont* font, uint32_t first, uint32_t last, CPDF_Array* widths);

// A standard 14 font by any alias of its name, with the encoding or the
// font's own (null): a loaded non-embedded Type1 font of that name without
// Widths and with the same encoding is reused, else a dictionary is added.
// Borrowed; null for other names or when the document cannot load fonts.
CPDF_Font* PDF_AddStandardFont(CPDF_Document* document, CQZ_String8View name,
                               const CPDF_FontEncoding* encoding);

// Appends to objects (CPDF_Object pointers, borrowed) every distinct object
// of the Resources category that the page tree's nodes, pages and their
// form XObjects use; direct entries are made indirect objects first. Nodes
// that hold Resources of their own have their kids walked too, so nothing
// in use is missed. Cycle-safe and bounded by PDF_MAX_PAGE_TREE_DEPTH.
void PDF_CollectResources(CPDF_Document* document, CQZ_String8View category, CQZ_PtrArray* objects);
