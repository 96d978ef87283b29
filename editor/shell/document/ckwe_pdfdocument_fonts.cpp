// The document's font list: the 14 standard fonts, then the fonts the
// pages use (embedded before non-embedded), and the fonts added while
// editing or imported from the system.

#include "base/iqz_systemfontlookup.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/document/document_resource.h"
#include "editor/shell/document/ikwe_documentui.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/font/cpdf_cidfont.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/font/cpdf_fontencoding.h"
#include "pdf/font/pdf_encodings.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdfwrite/pdf_documentfonts.h"

namespace {

// These entries must match what GetFontDisplayName formats for a standard font character for
// character, because FindFontIndex compares the two strings to find the index.
const char* const kStandardFontNames[KWE_STANDARD_FONT_COUNT] = {
    "Standard Font: Courier",          "Standard Font: Courier-Bold",
    "Standard Font: Courier-BoldOblique", "Standard Font: Courier-Oblique",
    "Standard Font: Helvetica",        "Standard Font: Helvetica-Bold",
    "Standard Font: Helvetica-BoldOblique", "Standard Font: Helvetica-Oblique",
    "Standard Font: Times-Roman",      "Standard Font: Times-Bold",
    "Standard Font: Times-Italic",     "Standard Font: Times-BoldItalic",
    "Standard Font: Symbol",           "Standard Font: ZapfDingbats",
};

// Drops a leading slash, so "/Helvetica" becomes "Helvetica"; an empty name comes back as it is.
CQZ_String8 BaseFontName(const CPDF_Font* font) {
  const CQZ_String8& name = font->GetBaseFont();
  return name.GetLength() > 0 && name.c_str()[0] == '/' ? name.Mid(1) : name;
}

// The first letter is enough, since the labels made here begin with "Standard", "Embedded" or
// "Non-Embedded".
bool IsStandardEntry(const CQZ_String8& name) {
  return name.GetLength() > 0 && name.c_str()[0] == 'S';
}

}  // namespace

// Returns the kind and, when name is not null, writes the label. The order of tests matters: a
// standard font whose program is embedded fails the first one and is listed as embedded.
int CKWE_PDFDocument::GetFontDisplayName(CPDF_Font* font, CQZ_String8* name) {
  CQZ_String8 text;
  int kind;
  CQZ_String8 base = BaseFontName(font);
  if (font->IsStandardFont() && !font->IsEmbedded()) {
    kind = KWE_FONT_STANDARD;
    text.Format("Standard Font: %s", base.c_str());
  } else if (font->IsType3Font()) {
    kind = KWE_FONT_EMBEDDED;
    // A Type 3 font is labelled by the object number of its dictionary instead of its base name; 0
    // means a missing or direct dictionary.
    uint32_t objnum = font->GetFontDict() ? font->GetFontDict()->GetObjNum() : 0;
    text.Format("Embedded Font: #%d", static_cast<int>(objnum));
  } else {
    kind = font->IsEmbedded() ? KWE_FONT_EMBEDDED : KWE_FONT_NOT_EMBEDDED;
    const char* prefix = font->IsEmbedded() ? "Embedded Font" : "Non-Embedded Font";
    if (font->IsCIDFont()) {
      bool vertical = static_cast<CPDF_CIDFont*>(font)->IsVertWriting();
      text.Format("%s: %s(%s)", prefix, base.c_str(), vertical ? "Vertical" : "Horizontal");
    } else {
      text.Format("%s: %s", prefix, base.c_str());
    }
  }
  if (name) *name = text;
  return kind;
}

// Leaves just the 14 fixed names, which have no partner in m_fonts. From here on the name at index
// i belongs to m_fonts[i - 14], and every insertion or removal has to keep the two arrays in step.
void CKWE_PDFDocument::ClearFontList() {
  m_bFontListPending = false;
  m_fontNames.RemoveAll();
  m_fonts.SetSize(0);
  for (const char* name : kStandardFontNames) m_fontNames.Add(CQZ_String8(name));
}

void CKWE_PDFDocument::InsertFontEntry(int index, const CQZ_String8& name, CPDF_Font* font) {
  // The string array has no insertion: append, then shift the names after
  // the index up by one.
  if (!m_fontNames.Add(name)) return;
  // With 16 names and index 14, the append makes 17, the names at 14 and 15 move to 15 and 16, and
  // the font goes into slot 0 of m_fonts.
  for (int i = m_fontNames.GetSize() - 1; i > index; --i) m_fontNames[i] = m_fontNames[i - 1];
  m_fontNames[index] = name;
  CPDF_Font** slot = m_fonts.InsertSpaceAt(index - KWE_STANDARD_FONT_COUNT, 1);
  if (slot) {
    *slot = font;
  } else {
    // Without a slot for the font the name is taken out again, or all later names would point at
    // the wrong font.
    m_fontNames.RemoveAt(index);
  }
}

void CKWE_PDFDocument::RemoveFontEntry(int index) {
  m_fontNames.RemoveAt(index);
  m_fonts.RemoveAt(index - KWE_STANDARD_FONT_COUNT);
}

// Lets const lookups build the list on first use. BuildFontList clears the flag through
// ClearFontList, so later calls cost nothing until it is set again.
void CKWE_PDFDocument::FillPendingFontList() const {
  if (m_bFontListPending) const_cast<CKWE_PDFDocument*>(this)->BuildFontList();
}

// Gives null for the standard entries 0 to 13 as well as for an index out of range; index 14 is
// m_fonts[0].
CPDF_Font* CKWE_PDFDocument::GetFontAt(int index) const {
  FillPendingFontList();
  int own = index - KWE_STANDARD_FONT_COUNT;
  return own >= 0 && own < m_fonts.GetSize() ? m_fonts[own] : nullptr;
}

// Without a document the list holds the standard names alone, and that still counts as success.
bool CKWE_PDFDocument::BuildFontList() {
  ClearFontList();
  if (!m_pPDFDoc) return true;
  CQZ_PtrArray dicts;
  PDF_CollectResources(m_pPDFDoc, "Font", &dicts);
  CQZ_TypedArray<CPDF_Font*> embedded, other;
  for (int i = 0; i < dicts.GetSize(); ++i) {
    auto* object = static_cast<CPDF_Object*>(dicts[i]);
    if (!object || object->GetType() != PDF_OBJECT_DICTIONARY) continue;
    CPDF_Font* font = m_pPDFDoc->LoadFont(static_cast<CPDF_Dictionary*>(object));
    if (!font) continue;
    // Only the kind is needed for sorting into groups. Standard fonts go into neither, as their
    // names are already in the fixed part.
    int kind = GetFontDisplayName(font, nullptr);
    if (kind == KWE_FONT_EMBEDDED) embedded.Add(font);
    if (kind == KWE_FONT_NOT_EMBEDDED) other.Add(font);
  }
  for (const CQZ_TypedArray<CPDF_Font*>* group : {&embedded, &other}) {
    for (int i = 0; i < group->GetSize(); ++i) {
      CQZ_String8 name;
      GetFontDisplayName((*group)[i], &name);
      // A name is kept only if its font could be stored too.
      if (m_fontNames.Add(name) && !m_fonts.Add((*group)[i]))
        m_fontNames.RemoveAt(m_fontNames.GetSize() - 1);
    }
  }
  return true;
}

// Moves the font to the front of the embedded ones or to the very end if it is not embedded.
// Returns true when the font was already listed, or is a standard one, and false when it is new or
// null.
bool CKWE_PDFDocument::AddFontToList(CPDF_Font* font) {
  if (!font) return false;
  FillPendingFontList();
  CQZ_String8 name;
  int kind = GetFontDisplayName(font, &name);
  if (IsStandardEntry(name)) return true;
  if (m_fontNames.GetSize() == KWE_STANDARD_FONT_COUNT) {
    InsertFontEntry(KWE_STANDARD_FONT_COUNT, name, font);
    return false;
  }
  int searchFrom = KWE_STANDARD_FONT_COUNT;
  if (kind == KWE_FONT_EMBEDDED) {
    InsertFontEntry(KWE_STANDARD_FONT_COUNT, name, font);
    // The search starts behind the entry just inserted, so that only older entries of the same
    // font are removed. With fonts A, B and embedded B added, the list becomes B, A, B and then B,
    // A.
    searchFrom = KWE_STANDARD_FONT_COUNT + 1;
  }
  bool removed = false;
  // Runs backwards so that a removal does not shift entries still to be checked.
  for (int i = m_fontNames.GetSize() - 1; i >= searchFrom; --i) {
    if (GetFontAt(i) == font) {
      RemoveFontEntry(i);
      removed = true;
    }
  }
  // Appended after the search, which would otherwise remove the new entry as well.
  if (kind == KWE_FONT_NOT_EMBEDDED) InsertFontEntry(m_fontNames.GetSize(), name, font);
  return removed;
}

// Standard fonts are matched by label because the list keeps no pointer for them; the others are
// matched by pointer, since two fonts can share a label.
int CKWE_PDFDocument::FindFontIndex(CPDF_Font* font) const {
  if (!font) return -1;
  FillPendingFontList();
  CQZ_String8 name;
  if (GetFontDisplayName(font, &name) == KWE_FONT_STANDARD) {
    for (int i = 0; i < KWE_STANDARD_FONT_COUNT; ++i) {
      if (m_fontNames[i] == name) return i;
    }
    return -1;
  }
  for (int i = 0; i < m_fonts.GetSize(); ++i) {
    if (m_fonts[i] == font) return KWE_STANDARD_FONT_COUNT + i;
  }
  return -1;
}

CPDF_Font* CKWE_PDFDocument::GetFontByDisplayName(const char* name, CKWE_ObjectList* page) {
  if (!name) return nullptr;
  CQZ_String8 text(name);
  if (IsStandardEntry(text)) {
    int colon = text.Find(": ");
    if (colon < 0) return nullptr;
    // For "Standard Font: Courier" the colon is at 13, so the name starts at 15.
    return AddFont(text.Mid(colon + 2), false, nullptr, page);
  }
  FillPendingFontList();
  for (int i = KWE_STANDARD_FONT_COUNT; i < m_fontNames.GetSize(); ++i) {
    // The first entry wins when several fonts have the same label.
    if (m_fontNames[i] == text) return GetFontAt(i);
  }
  return nullptr;
}

// The system path needs logFont and ignores name; the standard path needs a name. With a null page
// the font is created but not entered in any page's resources.
CPDF_Font* CKWE_PDFDocument::AddFont(const CQZ_String8& name, bool windowsFont,
                                     const QZ_SystemFontRequest* logFont, CKWE_ObjectList* page) {
  if (!m_pPDFDoc) return nullptr;
  CPDF_Font* font;
  if (windowsFont) {
    if (!logFont) return nullptr;
    font = PDF_AddWindowsFont(m_pPDFDoc, *logFont, false, true);
  } else {
    if (name.IsEmpty()) return nullptr;
    CPDF_FontEncoding encoding;
    encoding.LoadPredefined(PDF_ENCODING_WINANSI);
    font = PDF_AddStandardFont(m_pPDFDoc, name, &encoding);
  }
  if (!font || !page) return font;
  CPDF_Object* found = nullptr;
  page->AddResource(nullptr, font->GetFontDict(), nullptr, "Font", &found);
  // An equal font already named in the page's resources stands for this
  // one; a direct dictionary of its own is then released (an indirect one
  // stays with the store).
  if (found && found != font->GetFontDict() && font->GetFontDict() &&
      font->GetFontDict()->GetObjNum() == 0) {
    font->GetFontDict()->Release();
  }
  return font;
}

// Returns null if the user cancels or the font cannot be added; the second parameter is unused.
CPDF_Font* CKWE_PDFDocument::ImportWindowsFont(int pageIndex, int) {
  IKWE_DocumentUI* ui = GetUI();
  QZ_SystemFontRequest request = {CQZ_String8(), 400, false, 1, 0};
  if (!ui || !ui->AskImportFont(&request)) return nullptr;
  FillPendingFontList();  // before the new font joins the page's resources
  CPDF_Font* font = AddFont(CQZ_String8(), true, &request, GetPage(pageIndex));
  if (!font) return nullptr;
  AddFontToList(font);
  if (m_pToolMgr && m_pToolMgr->IsFontDefault()) m_pToolMgr->SetDefaultTextFont(font);
  return font;
}

