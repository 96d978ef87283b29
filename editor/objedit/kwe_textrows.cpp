/*
 * Shows the text properties of a selection as named rows and carries edits of those rows back to
 * the objects. Rows are first added disabled, then filled from one text object, and an edit comes
 * back as a change that is matched by row name and applied to the selected text objects through
 * the KWE_SetText functions. Fonts and messages come from the host found behind the selection's
 * owner. The integer answer of the applier tells its caller whether anything was applied and
 * whether the step is already recorded.
 */
#include "editor/objedit/kwe_textrows.h"

#include <cstring>

#include "base/qz_round.h"
#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_textform.h"
#include "editor/objedit/kwe_textsetters.h"
#include "editor/objedit/textedit_resource.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/page/cpdf_textobject.h"

// These strings are the keys of the rows as well as their labels: adding, filling and applying
// find a row by the same text, so a name must stay identical in all three.
const char kKWE_RowText[] = "Text";
const char kKWE_RowTextMode[] = "Text Mode";
const char kKWE_RowCharSpace[] = "Char Space";
const char kKWE_RowWordSpace[] = "Word Space";
const char kKWE_RowFont[] = "Font";
const char kKWE_RowFontSize[] = "Font Size";
const char kKWE_RowHorizontalScale[] = "Horizontal Scale(%)";

namespace {

// The position of a label is the render mode itself, since the fill passes render_mode as the
// index and the applier stores the chosen option as the mode. The order must therefore stay 0
// fill, 1 stroke, 2 both, 3 invisible.
constexpr char kModes[] =
    "Fill text]%%[Stroke text]%%[Fill then Stroke text]%%[Text with no fill and no stroke "
    "(invisible)";
constexpr char kOptionSeparator[] = "]%%[";
// The "Text" row's button opens the help on typing text strings.
constexpr uint32_t kTextRowButtons = 256;
constexpr int32_t kDisabled = 0, kEnabled = 1, kReadOnly = -1;
// Render modes the "Text Mode" row lists (the clipping modes have none).
constexpr int kListedModes = 4;
const KWE_PropertyLimits kSpacingLimits{KWE_LIMIT_DECIMAL, 0, 0};
const KWE_PropertyLimits kSizeLimits{KWE_LIMIT_UNSIGNED_INTEGER, 0, 0};
const KWE_PropertyLimits kScaleLimits{KWE_LIMIT_UNSIGNED_INTEGER, 1, 100000};
// kNotMine also answers for a row of this layer whose edit changed nothing or was turned down.
constexpr int kNotMine = 0, kApplied = 1, kAppliedAndRecorded = 2;

// A null on either side matches nothing, so a change without a name falls through all the rows.
bool Is(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

CPDF_TextObject* TextOf(CKWE_SelectionItem* item) {
  return item && item->GetObjectType() == PDF_PAGEOBJ_TEXT
             ? static_cast<CPDF_TextObject*>(item->m_pObject)
             : nullptr;
}

// Null when there is no selection or its owner does not implement the host interface; callers then
// do without fonts or messages.
IKWE_TextRowsHost* HostOf(CKWE_Selection* selection) {
  return selection ? dynamic_cast<IKWE_TextRowsHost*>(selection->GetOwner()) : nullptr;
}

CQZ_String8 Number(const char* format, double value) {
  CQZ_String8 text;
  text.Format(format, value);
  return text;
}

CQZ_String8 Whole(int value) {
  CQZ_String8 text;
  text.Format("%d", value);
  return text;
}

// Reads text_state without a test, which relies on KWE_FillTextRows having checked it. Without a
// document the row stays as it was.
void FillFontRow(CKWE_PropertyRows* rows, CPDF_TextObject* text, CKWE_Selection* selection) {
  IKWE_TextRowsHost* host = HostOf(selection);
  CKWE_PDFDocument* document = host ? host->GetTextDocument() : nullptr;
  if (!document) return;
  CQZ_String8 options;
  for (int i = 0; i < document->GetFontCount(); ++i) {
    if (i) options += kOptionSeparator;
    options += document->GetFontName(i);
  }
  int current = document->FindFontIndex(text->text_state->font);
  // Several selected items may differ in font, so an extra entry is added after the fonts and made
  // current. With three fonts these have indexes 0 to 2 and the mixed entry has 3. The count
  // includes items that are not text.
  if (selection->GetCount() > 1) {
    options += kOptionSeparator;
    options += kKWE_Mixed;
    current = document->GetFontCount();
  }
  rows->SetListItem(KWE_PROPERTY_CHOICE, kKWE_RowFont, options.c_str(), current, kEnabled,
                    nullptr, kKWE_KeepButtons, kKWE_KeepPane);
}

// The setters on every selected text object; the answer is whether any
// changed.
template <class Set>
bool ForEachText(CKWE_Selection* selection, Set set) {
  bool changed = false;
  for (int i = 0; i < selection->GetCount(); ++i) {
    // The setter is called before the earlier result is looked at; the other way round, || would
    // skip the remaining objects after the first change.
    if (CPDF_TextObject* text = TextOf(selection->GetItem(i))) changed = set(text) || changed;
  }
  return changed;
}

void Tell(CKWE_Selection* selection, uint32_t id) {
  if (IKWE_TextRowsHost* host = HostOf(selection)) host->ShowTextMessage(id);
}

// Looks the font up by its display name once, then offers it to each selected text object. Objects
// may answer differently: if one takes the font and another refuses it, the edit counts as applied
// and the message is shown too.
int ApplyFont(const KWE_PropertyChange& change, CKWE_Selection* selection) {
  if (Is(change.value, kKWE_Mixed)) return kNotMine;  // nothing changes
  IKWE_TextRowsHost* host = HostOf(selection);
  CKWE_PDFDocument* document = host ? host->GetTextDocument() : nullptr;
  CPDF_Font* font =
      document && change.value ? document->GetFontByDisplayName(change.value, host->GetTextPage())
                               : nullptr;
  if (!font) return kNotMine;
  // Refusals are gathered over the whole loop so that each kind is told once, not once per object.
  bool otherFamily = false, missing = false;
  const bool changed = ForEachText(selection, [&](CPDF_TextObject* text) {
    const int answer = KWE_SetTextFont(text, font);
    otherFamily = otherFamily || answer == KWE_FONT_OTHER_FAMILY;
    missing = missing || answer == KWE_FONT_MISSING_CHARS;
    return answer == KWE_FONT_SET;
  });
  if (otherFamily) Tell(selection, IDS_KWE_FONT_FAMILY_MISMATCH);
  if (missing) Tell(selection, IDS_KWE_TEXT_UNENCODABLE);
  return changed ? kApplied : kNotMine;
}

}  // namespace

// The rows start without values; the font list in particular stays empty until FillFontRow knows
// the document.
void KWE_AddTextRows(CKWE_PropertyRows* rows) {
  rows->AddEditItem(KWE_PROPERTY_TEXT, kKWE_RowText, "", kDisabled, "more", kTextRowButtons,
                    nullptr, nullptr);
  rows->AddListItem(KWE_PROPERTY_CHOICE, kKWE_RowTextMode, kModes, 0, kDisabled, nullptr, 0,
                    nullptr);
  rows->AddEditItem(KWE_PROPERTY_TEXT, kKWE_RowCharSpace, "", kDisabled, nullptr, 0, nullptr,
                    nullptr);
  rows->AddEditItem(KWE_PROPERTY_TEXT, kKWE_RowWordSpace, "", kDisabled, nullptr, 0, nullptr,
                    nullptr);
  rows->AddListItem(KWE_PROPERTY_CHOICE, kKWE_RowFont, "", 0, kDisabled, nullptr, 0, nullptr);
  rows->AddEditItem(KWE_PROPERTY_TEXT, kKWE_RowFontSize, "", kDisabled, nullptr, 0, nullptr,
                    nullptr);
  rows->AddEditItem(KWE_PROPERTY_TEXT, kKWE_RowHorizontalScale, "", kDisabled, nullptr, 0, nullptr,
                    nullptr);
}

void KWE_FillTextRows(CKWE_PropertyRows* rows, CKWE_SelectionItem* item,
                      CKWE_Selection* selection, IKWE_PropertyLayers*) {
  CPDF_TextObject* text = TextOf(item);
  if (!rows || !text || !selection || !text->text_state) return;
  const CPDF_TextStateData& state = *text->text_state.GetObject();
  // One string cannot stand for several objects, so the text is only shown then. KWE_ApplyTextRow
  // keeps the same rule by taking this row for exactly one text object.
  const int state_of_text = selection->CountOfType(PDF_PAGEOBJ_TEXT) > 1 ? kReadOnly : kEnabled;
  rows->SetEditItem(KWE_PROPERTY_TEXT, kKWE_RowText, KWE_TextObjectToString(true, text).c_str(),
                    state_of_text, nullptr, kKWE_KeepButtons, nullptr, kKWE_KeepPane);
  // A mode outside 0 to 3 has no label, so the row is left untouched instead of showing a wrong
  // choice.
  if (state.render_mode >= 0 && state.render_mode < kListedModes) {
    rows->SetListItem(KWE_PROPERTY_CHOICE, kKWE_RowTextMode, kModes, state.render_mode, kEnabled,
                      nullptr, kKWE_KeepButtons, kKWE_KeepPane);
  }
  rows->SetEditItem(KWE_PROPERTY_TEXT, kKWE_RowCharSpace, Number("%.5f", state.char_space).c_str(),
                    kEnabled, nullptr, kKWE_KeepButtons, &kSpacingLimits, kKWE_KeepPane);
  rows->SetEditItem(KWE_PROPERTY_TEXT, kKWE_RowWordSpace, Number("%.5f", state.word_space).c_str(),
                    kEnabled, nullptr, kKWE_KeepButtons, &kSpacingLimits, kKWE_KeepPane);
  FillFontRow(rows, text, selection);
  const float vertical = text->text_state.GetFontSizeV();
  const float horizontal = text->text_state.GetFontSizeH();
  rows->SetEditItem(KWE_PROPERTY_TEXT, kKWE_RowFontSize, Whole(QZ_Truncate(vertical)).c_str(),
                    kEnabled, nullptr, kKWE_KeepButtons, &kSizeLimits, kKWE_KeepPane);
  // The scale is the horizontal size as a percentage of the vertical one: 9 against 12 gives 9 *
  // 100 / 12 = 75. A vertical size of zero or less would make the division meaningless, so 100 is
  // shown.
  const int scale = vertical > 0 ? QZ_Truncate(horizontal * 100 / vertical) : 100;
  rows->SetEditItem(KWE_PROPERTY_TEXT, kKWE_RowHorizontalScale, Whole(scale).c_str(), kEnabled,
                    nullptr, kKWE_KeepButtons, &kScaleLimits, kKWE_KeepPane);
}

// Handles one edited row. Each branch returns its own answer, and a name that matches none ends in
// kNotMine.
int KWE_ApplyTextRow(const KWE_PropertyChange& change, int type, CKWE_Selection* selection,
                     IKWE_PropertyLayers*) {
  if (type != KWE_LAYER_TEXT || !selection) return kNotMine;
  const char* name = change.name;
  // A missing value is treated as an empty one, which for the "Text" row means deletion and for
  // the spacing rows means 0.
  const char* value = change.value ? change.value : "";
  if (Is(name, kKWE_RowText)) {
    if (selection->CountOfType(PDF_PAGEOBJ_TEXT) != 1) return kNotMine;
    // An emptied text is no text object: it goes as one delete step.
    if (!*value) {
      if (IKWE_SelectionOwner* owner = selection->GetOwner()) owner->DeleteSelection();
      // The deletion goes through the owner as a step of its own, hence the answer that differs
      // from a plain kApplied.
      return kAppliedAndRecorded;
    }
    // Kept apart from changed, because a text can also stay unchanged without being refused, and
    // only a refusal deserves a message.
    bool refused = false;
    const bool changed = ForEachText(selection, [&](CPDF_TextObject* text) {
      const int answer = KWE_SetTextString(text, CQZ_String8(value));
      refused = refused || answer == KWE_TEXT_REFUSED;
      return answer == KWE_TEXT_SET;
    });
    if (refused) Tell(selection, IDS_KWE_TEXT_UNENCODABLE);
    return changed ? kApplied : kNotMine;
  }
  if (Is(name, kKWE_RowTextMode)) {
    if (change.option < 0 || change.option >= kListedModes) return kNotMine;
    // The mode and spacing setters return nothing, so the lambdas answer true and the result of
    // the loop is not used.
    ForEachText(selection, [&](CPDF_TextObject* text) {
      KWE_SetTextRenderMode(text, change.option);
      return true;
    });
    return kApplied;
  }
  if (Is(name, kKWE_RowCharSpace) || Is(name, kKWE_RowWordSpace)) {
    const bool chars = Is(name, kKWE_RowCharSpace);
    ForEachText(selection, [&](CPDF_TextObject* text) {
      chars ? KWE_SetTextCharSpace(text, value) : KWE_SetTextWordSpace(text, value);
      return true;
    });
    return kApplied;
  }
  if (Is(name, kKWE_RowFont)) return ApplyFont(change, selection);
  // Size and scale setters do report: a value that reads as 0, such as "abc", changes no object
  // and yields kNotMine.
  if (Is(name, kKWE_RowFontSize)) {
    return ForEachText(selection, [&](CPDF_TextObject* t) { return KWE_SetTextFontSize(t, value); })
               ? kApplied
               : kNotMine;
  }
  if (Is(name, kKWE_RowHorizontalScale)) {
    return ForEachText(selection,
                       [&](CPDF_TextObject* t) { return KWE_SetTextHorizontalScale(t, value); })
               ? kApplied
               : kNotMine;
  }
  return kNotMine;
}

// Both are registered under the kind that KWE_ApplyTextRow tests its type against; under another
// kind it would turn every change away.
void KWE_InstallTextRows() {
  KWE_SetLayerRowsFiller(KWE_LAYER_TEXT, KWE_FillTextRows);
  KWE_SetLayerRowApplier(KWE_LAYER_TEXT, KWE_ApplyTextRow);
}
