/*
 * Collects enumerated fonts into a list of families, each with its distinct character sets, and
 * maps character set codes to string ids. AddFont looks the face up through Find and either
 * extends that entry or appends a new one. The list owns its entries, so pointers from Find and
 * GetAt end with RemoveAll or the destructor.
 */
#include "editor/shell/document/kwe_fontfamilies.h"

#include "editor/shell/document/document_resource.h"

KWE_FontFamilyList::~KWE_FontFamilyList() { RemoveAll(); }

void KWE_FontFamilyList::RemoveAll() {
  for (int i = 0; i < families_.GetSize(); ++i) delete families_[i];
  families_.SetSize(0);
}

const KWE_FontFamily* KWE_FontFamilyList::Find(const CQZ_String8& face) const {
  for (int i = 0; i < families_.GetSize(); ++i) {
    if (families_[i]->name == face) return families_[i];
  }
  return nullptr;
}

// Adding Arial with set 0 gives 1, Arial with set 238 then gives 0, and Arial with set 0 again
// gives -1. Running out of memory also gives -1.
int KWE_FontFamilyList::AddFont(const CQZ_String8& face, uint8_t charset, bool trueType) {
  // Vertical variants carry an '@' before the family name.
  if (!trueType || face.IsEmpty() || face.c_str()[0] == '@') return -1;
  auto* family = const_cast<KWE_FontFamily*>(Find(face));
  if (family) {
    for (int i = 0; i < family->charsets.GetSize(); ++i) {
      if (family->charsets[i] == charset) return -1;
    }
    return family->charsets.Add(charset) ? 0 : -1;
  }
  family = new KWE_FontFamily;
  if (!family) return -1;
  family->name = face;
  // The character set goes in first, so a family joins the list only when complete and can still
  // be deleted here on failure.
  if (!family->charsets.Add(charset) || !families_.Add(family)) {
    delete family;
    return -1;
  }
  return 1;
}

// The keys are the Windows character set codes; 238 gives the East Europe name, while an unlisted
// code such as 200 falls through to the last return.
uint32_t KWE_GetScriptNameId(int charset) {
  static const struct {
    int charset;
    uint32_t id;
  } kScripts[] = {
      {0, IDS_KWE_SCRIPT_ANSI},       {1, IDS_KWE_SCRIPT_DEFAULT},
      {2, IDS_KWE_SCRIPT_SYMBOL},     {77, IDS_KWE_SCRIPT_MAC},
      {128, IDS_KWE_SCRIPT_SHIFTJIS}, {129, IDS_KWE_SCRIPT_HANGUL},
      {130, IDS_KWE_SCRIPT_JOHAB},    {134, IDS_KWE_SCRIPT_GB2312},
      {136, IDS_KWE_SCRIPT_CHINESEBIG5}, {161, IDS_KWE_SCRIPT_GREEK},
      {162, IDS_KWE_SCRIPT_TURKISH},  {177, IDS_KWE_SCRIPT_HEBREW},
      {178, IDS_KWE_SCRIPT_ARABIC},   {186, IDS_KWE_SCRIPT_BALTIC},
      {204, IDS_KWE_SCRIPT_RUSSIAN},  {222, IDS_KWE_SCRIPT_THAI},
      {238, IDS_KWE_SCRIPT_EASTEUROPE}, {255, IDS_KWE_SCRIPT_OEM},
  };
  for (const auto& script : kScripts) {
    if (script.charset == charset) return script.id;
  }
  return IDS_KWE_SCRIPT_OTHER;
}
