// Widget appearances regenerated from field values: text fields, combo
// boxes and list boxes get a new normal appearance stream; check boxes and
// radio buttons only a missing appearance state.
#pragma once

#include <cstdint>

#include "base/cqz_string8view.h"

class CPDF_AppearanceHolders;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Object;

// Field kinds of PDF_GenerateFieldAppearance.
enum : int32_t {
  PDF_FIELD_TEXT = 0,
  PDF_FIELD_COMBOBOX = 1,
  PDF_FIELD_LISTBOX = 2,
};

// Field flags ("Ff").
enum : uint32_t {
  PDF_FIELD_FLAG_MULTILINE = 4096,
  PDF_FIELD_FLAG_PASSWORD = 8192,
  PDF_FIELD_FLAG_PUSHBUTTON = 65536,
  PDF_FIELD_FLAG_COMBO = 131072,
  PDF_FIELD_FLAG_COMB = 16777216,
};

// Levels of "Parent" an inherited field attribute is looked for in: field
// trees are a few levels deep; a longer chain is a loop.
constexpr int32_t PDF_MAX_FIELD_DEPTH = 64;

// The key's value (one reference resolved) in the widget or the nearest
// field above it; null when none has it. Borrowed from the document.
CPDF_Object* PDF_GetInheritedFieldAttr(const CPDF_Dictionary* widget, CQZ_String8View key);

// Regenerates the widget's appearance by its field type; the result of the
// field generation, else 0. Holders, kept across the widgets of a pass,
// tell which appearances other annotations share; without them the
// generation finds out alone.
int32_t PDF_GenerateWidgetAppearance(CPDF_Document* document, CPDF_Dictionary* widget,
                                     CPDF_AppearanceHolders* holders = nullptr);
int32_t PDF_GenerateTextFieldAppearance(CPDF_Document* document, CPDF_Dictionary* widget);
int32_t PDF_GenerateComboBoxAppearance(CPDF_Document* document, CPDF_Dictionary* widget);
int32_t PDF_GenerateListBoxAppearance(CPDF_Document* document, CPDF_Dictionary* widget);
// 1 when the normal appearance stream was written; 0, with the widget
// untouched, without a form, a usable default appearance or its font.
int32_t PDF_GenerateFieldAppearance(CPDF_Document* document, CPDF_Dictionary* widget, int32_t kind,
                                    CPDF_AppearanceHolders* holders = nullptr);

// The module-wide switch the annotation list consults: on from start-up.
int32_t PDF_IsWidgetAppearanceEnabled();
