/*
 * Builds font dictionaries from installed-font measurements or standard font names, adds them to
 * the document's object store and loads them through the document. For a measured font, the
 * charset picks the Type0 or the TrueType builder; both hand back the dictionary that must receive
 * the FontDescriptor, which is made last because it needs the final name and flags. A standard
 * font is first searched for among the loaded fonts. Separately, a recursive walk of the page tree
 * gathers the objects of one resource category, with two pointer maps that keep out repeated nodes
 * and repeated objects.
 */
#include "pdfwrite/pdf_documentfonts.h"

#include <algorithm>


#include "base/cqz_ptrmap.h"
#include "base/cqz_stringarray.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/font/cpdf_fontencoding.h"
#include "pdf/font/pdf_glyphnames.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_object.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_docresourcecache.h"
#include "pdf/page/cpdf_document.h"
#include "pdfwrite/pdf_codepagetables.h"
#include "render/font/cqz_winfontmapper.h"
#include "render/font/qz_fontnames.h"

namespace {

// FontDescriptor Flags the added fonts set.
constexpr int32_t kFlagFixedPitch = 1;
constexpr int32_t kFlagSerif = 2;
// Symbolic and nonsymbolic exclude each other: FlagsOfDescription sets neither, and the code that
// builds the font then adds exactly one.
constexpr int32_t kFlagSymbolic = 4;
constexpr int32_t kFlagScript = 8;
constexpr int32_t kFlagNonsymbolic = 32;
constexpr int32_t kFlagItalic = 64;

// Simple fonts state widths for the codes 32 to 255, which makes 255 - 32 + 1 = 224 entries in
// Widths.
constexpr uint32_t kFirstSimpleCode = 32;
constexpr uint32_t kLastSimpleCode = 255;
constexpr int32_t kFirstDifferenceCode = 128;
constexpr int32_t kBoldWeight = 500;  // weights above it are bold

// One run of a CJK font's "W": the CID of the first code and the codes.
struct CJKWidthRun {
  int32_t cid;
  uint32_t first;
  uint32_t last;
};

// One CJK charset with its two CMaps, its character collection and the single-byte codes whose
// widths are measured. Only the first run_count elements of runs are filled, and runs holds at
// most four.
struct CJKCharset {
  int32_t charset;
  const char* horizontal_cmap;
  const char* vertical_cmap;
  const char* ordering;
  int32_t supplement;
  CJKWidthRun runs[4];
  int32_t run_count;
};

// Within a run the CID rises with the code: in the first Shift-JIS run, code 65 has CID 231 + (65
// - 32) = 264. A code whose CID breaks the sequence needs a run of its own, as code 126 does with
// CID 631, where the first run would have continued with 325.
const CJKCharset kCJKCharsets[] = {
    {QZ_CHARSET_SHIFTJIS,
     "90ms-RKSJ-H",
     "90ms-RKSJ-V",
     "Japan1",
     5,
     {{231, 32, 125}, {326, 160, 160}, {327, 161, 223}, {631, 126, 126}},
     4},
    {QZ_CHARSET_HANGUL, "KSCms-UHC-H", "KSCms-UHC-V", "Korea1", 2, {{1, 32, 126}}, 1},
    {QZ_CHARSET_GB2312, "GBK-EUC-H", "GBK-EUC-V", "GB1", 2, {{7716, 32, 32}, {814, 33, 126}}, 2},
    {QZ_CHARSET_CHINESEBIG5, "ETenms-B5-H", "ETenms-B5-V", "CNS1", 4, {{1, 32, 126}}, 1},
};

const CJKCharset* FindCJKCharset(int32_t charset) {
  for (const CJKCharset& entry : kCJKCharsets) {
    if (entry.charset == charset) return &entry;
  }
  return nullptr;
}

// Pitch and family are compared as whole masked values, not tested bit by bit, so at most one of
// the serif and script flags is set.
int32_t FlagsOfDescription(const QZ_SystemFontRequest& description) {
  int32_t flags = description.italic ? kFlagItalic : 0;
  if ((description.pitch_family & QZ_PITCH_MASK) == QZ_FIXED_PITCH) flags |= kFlagFixedPitch;
  const uint8_t family = description.pitch_family & QZ_FAMILY_MASK;
  if (family == QZ_FF_ROMAN) flags |= kFlagSerif;
  if (family == QZ_FF_SCRIPT) flags |= kFlagScript;
  return flags;
}

// The comma form appended to a TrueType BaseFont: weight 700 with italic gives ",BoldItalic",
// while weight 500 without italic gives nothing, since only weights above kBoldWeight count as
// bold.
CQZ_String8 StyleSuffix(const QZ_SystemFontRequest& description) {
  const bool bold = description.weight > kBoldWeight;
  if (bold && description.italic) return ",BoldItalic";
  if (bold) return ",Bold";
  if (description.italic) return ",Italic";
  return CQZ_String8();
}

// Returns the object number the store assigned, which callers put into a reference; the pointer
// they hold stays in use afterwards.
uint32_t AddIndirect(CPDF_Document* document, CPDF_Object* object) {
  return document->GetStore()->AddIndirectObject(object);
}

// {BaseEncoding WinAnsiEncoding, Differences [128 names of the code page]}.
CPDF_Dictionary* NewCodePageEncoding(const uint16_t* upper_half) {
  auto* differences = new CPDF_Array;
  // The number opens a run of consecutive codes, so the name at index i belongs to code 128 + i;
  // index 5 is code 133.
  differences->AddInteger(kFirstDifferenceCode);
  for (int32_t i = 0; i < 128; ++i) {
    CQZ_String8 name = upper_half[i] ? PDF_GlyphNameFromUnicode(upper_half[i]) : CQZ_String8();
    // Unassigned codes and characters without a glyph name still take a place in the array.
    // Leaving one out would shift the names of all later codes down by one.
    differences->AddName(name.IsEmpty() ? CQZ_String8(".notdef") : name);
  }
  auto* encoding = new CPDF_Dictionary;
  encoding->SetAtName("BaseEncoding", "WinAnsiEncoding");
  encoding->SetAt("Differences", differences);
  return encoding;
}

// The Type0 font of a CJK charset; its descendant, which holds the
// FontDescriptor, is added to the document.
CPDF_Dictionary* NewCJKFont(CPDF_Document* document, IQZ_MeasuredFont* font, const CJKCharset& cjk,
                            const CQZ_String8& name, bool vertical,
                            CPDF_Dictionary** descriptor_owner) {
  auto* system_info = new CPDF_Dictionary;
  system_info->SetAtString("Registry", "Adobe");
  system_info->SetAtString("Ordering", cjk.ordering);
  system_info->SetAtInteger("Supplement", cjk.supplement);
  auto* widths = new CPDF_Array;
  for (int32_t i = 0; i < cjk.run_count; ++i) {
    // The starting CID goes in first because PDF_AddCIDWidths reads it back as the last element.
    // When measuring fails nothing follows it, so it is taken out again; a lone CID would make the
    // next run unreadable.
    widths->AddInteger(cjk.runs[i].cid);
    if (!PDF_AddCIDWidths(font, cjk.runs[i].first, cjk.runs[i].last, widths)) {
      widths->RemoveAt(widths->GetCount() - 1);
    }
  }
  auto* descendant = new CPDF_Dictionary;
  descendant->SetAtName("Type", "Font");
  descendant->SetAtName("Subtype", "CIDFontType2");
  descendant->SetAtName("BaseFont", name);
  descendant->SetAt("CIDSystemInfo", system_info);
  descendant->SetAt("W", widths);
  auto* descendants = new CPDF_Array;
  // A Type0 font names its descendant by reference, so the descendant becomes an indirect object
  // here, before its FontDescriptor is set. The caller adds that entry through descriptor_owner.
  descendants->AddReference(document->GetStore(), AddIndirect(document, descendant));

  auto* dict = new CPDF_Dictionary;
  dict->SetAtName("Type", "Font");
  dict->SetAtName("Subtype", "Type0");
  dict->SetAtName("BaseFont", name);
  dict->SetAtName("Encoding", vertical ? cjk.vertical_cmap : cjk.horizontal_cmap);
  dict->SetAt("DescendantFonts", descendants);
  *descriptor_owner = descendant;
  return dict;
}

// The TrueType font of any other charset; name gets its style suffix.
CPDF_Dictionary* NewTrueTypeFont(CPDF_Document* document, IQZ_MeasuredFont* font,
                                 const QZ_SystemFontRequest& description, CQZ_String8* name,
                                 int32_t* flags) {
  auto* dict = new CPDF_Dictionary;
  dict->SetAtName("Type", "Font");
  const int32_t charset = description.charset;
  // Null for a charset without a table. Such a font gets no Encoding entry at all, unless its
  // charset is symbol, ANSI or default, which are given WinAnsiEncoding by name.
  const uint16_t* code_page = PDF_GetCodePageUpperHalf(charset);
  if (charset == QZ_CHARSET_SYMBOL) {
    *flags |= kFlagSymbolic;
    dict->SetAtName("Encoding", "WinAnsiEncoding");
  } else {
    *flags |= kFlagNonsymbolic;
    if (charset == QZ_CHARSET_ANSI || charset == QZ_CHARSET_DEFAULT) {
      dict->SetAtName("Encoding", "WinAnsiEncoding");
    } else if (code_page) {
      // The Differences encoding is an indirect object of its own, and the font only refers to it.
      dict->SetAtReference("Encoding", document->GetStore(),
                           AddIndirect(document, NewCodePageEncoding(code_page)));
    }
  }
  *name += StyleSuffix(description);
  // 224 elements, starting at zero; element i is the advance of code 32 + i, matching FirstChar
  // and LastChar below.
  int32_t advances[kLastSimpleCode - kFirstSimpleCode + 1] = {};
  font->GetCharWidths(kFirstSimpleCode, kLastSimpleCode, advances);
  auto* widths = new CPDF_Array;
  for (int32_t advance : advances) widths->AddInteger(advance);
  dict->SetAtName("Subtype", "TrueType");
  dict->SetAtName("BaseFont", *name);
  dict->SetAtInteger("FirstChar", kFirstSimpleCode);
  dict->SetAtInteger("LastChar", kLastSimpleCode);
  dict->SetAt("Widths", widths);
  return dict;
}

// Fills the descriptor from the measured outline metrics. Ascent and Descent take the top and
// bottom of the font box, so they agree with FontBBox.
CPDF_Dictionary* NewDescriptor(const CQZ_String8& name, int32_t flags,
                               const QZ_OutlineFontMetrics& metrics, int32_t weight) {
  auto* box = new CPDF_Array;
  box->AddInteger(metrics.box_left);
  box->AddInteger(metrics.box_bottom);
  box->AddInteger(metrics.box_right);
  box->AddInteger(metrics.box_top);
  auto* descriptor = new CPDF_Dictionary;
  descriptor->SetAtName("Type", "FontDescriptor");
  descriptor->SetAtName("FontName", name);
  descriptor->SetAtInteger("Flags", flags);
  descriptor->SetAt("FontBBox", box);
  // The metric is in tenths of a degree and the PDF entry in degrees: -120 becomes -12.
  descriptor->SetAtInteger("ItalicAngle", metrics.italic_angle / 10);
  descriptor->SetAtInteger("Ascent", metrics.box_top);
  descriptor->SetAtInteger("Descent", metrics.box_bottom);
  descriptor->SetAtInteger("CapHeight", metrics.cap_height);
  // The stem width is estimated from the weight, not measured: weight 400 gives 80 and weight 700
  // gives 140.
  descriptor->SetAtInteger("StemV", weight / 5);
  return descriptor;
}

// Chooses the builder by charset, then attaches the descriptor. The caller has already obtained
// the metrics, so from here on objects are added to the document.
CPDF_Font* AddMeasuredFont(CPDF_Document* document, IQZ_MeasuredFont* font,
                           const QZ_SystemFontRequest& description,
                           const QZ_OutlineFontMetrics& metrics, bool vertical,
                           bool use_postscript_name) {
  int32_t flags = FlagsOfDescription(description);
  const CJKCharset* cjk = FindCJKCharset(description.charset);
  // The PostScript name is used for CJK fonts only, and the face name stands in when it is empty.
  // Blanks are then removed, so "MS Mincho" becomes "MSMincho"; form font lookups by name ignore
  // blanks to match this.
  CQZ_String8 name = cjk && use_postscript_name ? QZ_GetFontPostScriptName(font) : CQZ_String8();
  if (name.IsEmpty()) name = description.face_name;
  name.Remove(' ');
  CPDF_Dictionary* descriptor_owner = nullptr;
  CPDF_Dictionary* dict = nullptr;
  if (cjk) {
    flags |= kFlagNonsymbolic;
    dict = NewCJKFont(document, font, *cjk, name, vertical, &descriptor_owner);
  } else {
    // This call appends the style suffix to name and adds a flag. It must come before
    // NewDescriptor, so that FontName equals BaseFont and Flags is complete.
    dict = NewTrueTypeFont(document, font, description, &name, &flags);
    descriptor_owner = dict;
  }
  AddIndirect(document, dict);
  // For a CJK font the owner is the descendant, not the Type0 dictionary, because the format keeps
  // the descriptor with the CIDFont.
  descriptor_owner->SetAtReference(
      "FontDescriptor", document->GetStore(),
      AddIndirect(document, NewDescriptor(name, flags, metrics, description.weight)));
  return document->LoadFont(dict);
}

// What IsReusableStandardFont compares with, passed through an untyped context pointer. Both
// pointers are borrowed and need to live only as long as the search.
struct StandardFontWanted {
  const CQZ_String8* name;
  bool any_encoding;
  const CPDF_Object* encoding;  // as the font dictionary states it; null for the font's own
};

// The loaded table of a font is adjusted to its glyphs, so the encoding is
// compared as the dictionary states it.
bool IsReusableStandardFont(CPDF_Font* font, const void* context) {
  const auto* wanted = static_cast<const StandardFontWanted*>(context);
  const CPDF_Dictionary* dict = font->GetFontDict();
  // An embedded font or one with its own Widths may differ from the standard font's shapes or
  // advances, so neither can stand in for it.
  if (font->GetFontType() != PDF_FONT_TYPE1 || font->IsEmbedded() || !dict ||
      !font->GetBaseFont().Equal(wanted->name->AsView()) || dict->KeyExist("Widths")) {
    return false;
  }
  if (wanted->any_encoding) return true;
  const CPDF_Object* stated = dict->GetElementValue("Encoding");
  // If either side has no encoding, the fonts match only when both have none.
  if (!stated || !wanted->encoding) return !stated && !wanted->encoding;
  return stated->IsIdentical(wanted->encoding);
}

void* ObjectKey(const CPDF_Object* object) { return const_cast<CPDF_Object*>(object); }

// State shared by the whole recursion, passed by reference. The document and the output array are
// borrowed; the two maps are used as sets, with null values.
struct ResourceWalk {
  CPDF_Document* document;
  CQZ_String8View category;
  CQZ_PtrArray* objects;
  CQZ_PtrMap collected;  // objects appended
  CQZ_PtrMap visited;    // page-tree nodes entered
};

// True only the first time a key is seen. It is also false when the map cannot store the key, so
// the caller then skips the item instead of risking a repeat.
bool Remember(CQZ_PtrMap& map, const void* key) {
  void* unused = nullptr;
  if (map.Lookup(key, unused)) return false;
  return map.SetAt(key, nullptr);
}

// Every entry of the resources' category, made indirect in place (a
// reference takes the direct object's place), appended once.
void CollectCategory(ResourceWalk& walk, CPDF_Dictionary* resources) {
  CPDF_Dictionary* category_dict = resources ? resources->GetDict(walk.category) : nullptr;
  if (!category_dict) return;
  CQZ_StringArray keys;
  // The keys are copied out first because the loop replaces entries of the same dictionary.
  category_dict->GetKeys(&keys);
  CPDF_ObjectStore* store = walk.document->GetStore();
  for (int32_t i = 0; i < keys.GetSize(); ++i) {
    CPDF_Object* value = category_dict->GetElement(keys[i].AsView());
    CPDF_Object* object = value ? const_cast<CPDF_Object*>(PDF_FollowReferences(value)) : nullptr;
    if (!object) continue;
    if (!object->GetObjNum()) {
      const uint32_t objnum = store->AddIndirectObject(object);
      // Without an object number no reference can be made, so the entry stays direct and is not
      // collected.
      if (!objnum) continue;
      category_dict->SetAt(keys[i].AsView(), new CPDF_Reference(store, objnum));
    }
    // Several names or pages may lead to one object; the map is keyed by the resolved object, not
    // by the reference, so it is appended once.
    if (Remember(walk.collected, ObjectKey(object))) walk.objects->Add(object);
  }
}

// The form XObject an XObject entry refers to, or null.
CPDF_Dictionary* ReferencedFormDict(CPDF_Document* document, CPDF_Object* value) {
  // Only references qualify. When the category is XObject, CollectCategory has already turned
  // direct entries into references by the time this runs.
  if (!value || value->GetType() != PDF_OBJECT_REFERENCE) return nullptr;
  bool is_form = false;
  const uint32_t objnum = static_cast<CPDF_Reference*>(value)->GetRefObjNum();
  // When the document can already tell that the number is not a form, the object need not be
  // followed or loaded.
  if (document->IsFormStream(objnum, is_form) && !is_form) return nullptr;
  const CPDF_Object* object = PDF_FollowReferences(value);
  if (!object || object->GetType() != PDF_OBJECT_STREAM) return nullptr;
  CPDF_Dictionary* dict = static_cast<const CPDF_Stream*>(object)->GetStreamDict();
  return dict && dict->GetString("Subtype").Equal("Form") ? dict : nullptr;
}

// Handles interior nodes and pages alike: a page has no Kids, so the recursion ends there. The
// visited map stops loops and nodes listed twice, while the depth limit bounds the stack on a long
// chain.
void CollectNode(ResourceWalk& walk, CPDF_Dictionary* node, int depth) {
  if (!node || depth > PDF_MAX_PAGE_TREE_DEPTH || !Remember(walk.visited, node)) return;
  if (CPDF_Dictionary* resources = node->GetDict("Resources")) {
    CollectCategory(walk, resources);
    CPDF_Dictionary* xobjects = resources->GetDict("XObject");
    int32_t position = xobjects ? xobjects->GetStartPosition() : 0;
    while (position) {
      CQZ_String8 key;
      CPDF_Object* value = xobjects->GetNextElement(position, key);
      if (CPDF_Dictionary* form = ReferencedFormDict(walk.document, value)) {
        // Forms are taken one level deep: the form's resources are collected, but its own XObjects
        // are not entered.
        CollectCategory(walk, form->GetDict("Resources"));
      }
    }
  }
  CPDF_Array* kids = node->GetArray("Kids");
  for (int32_t i = 0; kids && i < kids->GetCount(); ++i) {
    CollectNode(walk, kids->GetDict(i), depth + 1);
  }
}

}  // namespace

// Measures first and appends afterwards, so a failure leaves widths as it was. The array must
// already end with the starting CID, hence the refusal of an empty one, and last may not exceed
// 255 because the buffer holds 256 advances.
bool PDF_AddCIDWidths(IQZ_MeasuredFont* font, uint32_t first, uint32_t last, CPDF_Array* widths) {
  int32_t advances[256];
  if (!font || !widths || first > last || last > 255 || widths->GetCount() == 0 ||
      !font->GetCharWidths(first, last, advances)) {
    return false;
  }
  const int32_t count = static_cast<int32_t>(last - first + 1);
  bool uniform = true;
  for (int32_t i = 1; i < count; ++i) uniform &= advances[i] == advances[0];
  if (uniform) {
    // The end CID is inclusive: after CID 327, the 63 codes 161 to 223 give 327 + 63 - 1 = 389, so
    // the array reads 327 389 width.
    widths->AddInteger(widths->GetInteger(widths->GetCount() - 1) + count - 1);
    widths->AddInteger(advances[0]);
    return true;
  }
  auto* run = new CPDF_Array;
  for (int32_t i = 0; i < count; ++i) run->AddInteger(advances[i]);
  widths->Add(run);
  return true;
}

// The measured font is owned here and deleted on both outcomes, once its widths and metrics have
// been copied into the dictionaries. The metrics are fetched before the first object is added, so
// a font without them leaves the document unchanged.
CPDF_Font* PDF_AddWindowsFont(CPDF_Document* document, const QZ_SystemFontRequest& description,
                              bool vertical, bool use_postscript_name) {
  if (!document || !document->GetResourceCache()) return nullptr;
  IQZ_MeasuredFont* font = QZ_GetFontMetricsSource()->CreateMeasuredFont(description);
  if (!font) return nullptr;
  QZ_OutlineFontMetrics metrics;
  CPDF_Font* added =
      font->GetOutlineMetrics(&metrics)
          ? AddMeasuredFont(document, font, description, metrics, vertical, use_postscript_name)
          : nullptr;
  delete font;
  return added;
}

CPDF_Font* PDF_AddStandardFont(CPDF_Document* document, CQZ_String8View name,
                               const CPDF_FontEncoding* encoding) {
  CPDF_DocResourceCache* cache = document ? document->GetResourceCache() : nullptr;
  CQZ_String8 standard(name);
  // Rewrites the alias in place to the standard name; a negative result means it is not a standard
  // font.
  if (!cache || QZ_GetStandardFontName(&standard) < 0) return nullptr;
  CPDF_Object* realized = encoding ? encoding->Realize() : nullptr;
  // A null encoding argument accepts a loaded font whatever its encoding. An encoding that
  // realizes to null is different: it matches only fonts that state none.
  const StandardFontWanted wanted{&standard, encoding == nullptr, realized};
  if (CPDF_Font* loaded = cache->FindLoadedFont(IsReusableStandardFont, &wanted)) {
    // The realized encoding belongs to this function until a dictionary takes it. On reuse none
    // does, so it is released, and only after the search that compares against it.
    if (realized) realized->Release();
    return loaded;
  }
  auto* dict = new CPDF_Dictionary;
  dict->SetAtName("Type", "Font");
  dict->SetAtName("Subtype", "Type1");
  dict->SetAtName("BaseFont", standard);
  if (realized) dict->SetAt("Encoding", realized);
  AddIndirect(document, dict);
  return document->LoadFont(dict);
}

// The results are appended to what objects already holds; duplicates are checked only against this
// walk's own finds.
void PDF_CollectResources(CPDF_Document* document, CQZ_String8View category,
                          CQZ_PtrArray* objects) {
  CPDF_Dictionary* root = document ? document->GetRoot() : nullptr;
  CPDF_Dictionary* pages = root ? root->GetDict("Pages") : nullptr;
  if (!pages || !objects || category.IsEmpty()) return;
  ResourceWalk walk{document, category, objects, CQZ_PtrMap(), CQZ_PtrMap()};
  // A bucket an object of the file keeps a walk of many pages linear.
  const uint32_t buckets = std::clamp(document->GetStore()->GetLastObjNum(),
                                      QZ_HASH_DEFAULT_BUCKETS, QZ_HASH_MAX_BUCKETS);
  // Both maps get their size before the walk enters its first node.
  walk.collected.InitHashTable(buckets, false);
  walk.visited.InitHashTable(buckets, false);
  CollectNode(walk, pages, 0);
}
