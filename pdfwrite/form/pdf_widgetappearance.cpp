#include "pdfwrite/form/pdf_widgetappearance.h"

#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"

CPDF_Object* PDF_GetInheritedFieldAttr(const CPDF_Dictionary* widget, CQZ_String8View key) {
  const CPDF_Dictionary* field = widget;
  for (int32_t level = 0; field && level < PDF_MAX_FIELD_DEPTH; ++level) {
    if (CPDF_Object* value = field->GetElementValue(key)) return value;
    field = field->GetDict("Parent");
  }
  return nullptr;
}

namespace {

// A check box or radio button without a state of its own takes the state
// its parent field holds.
void RepairButtonState(CPDF_Dictionary* widget) {
  if (widget->KeyExist("AS")) return;
  const CPDF_Dictionary* parent = widget->GetDict("Parent");
  if (parent && parent->KeyExist("AS")) widget->SetAtName("AS", parent->GetString("AS"));
}

}  // namespace

int32_t PDF_GenerateWidgetAppearance(CPDF_Document* document, CPDF_Dictionary* widget) {
  if (!widget || !widget->GetString("Subtype").Equal("Widget")) return 0;
  const CPDF_Object* type = PDF_GetInheritedFieldAttr(widget, "FT");
  const CQZ_String8 field_type = type ? type->GetString() : CQZ_String8();
  const CPDF_Object* flags_object = PDF_GetInheritedFieldAttr(widget, "Ff");
  const uint32_t flags = flags_object ? static_cast<uint32_t>(flags_object->GetInteger()) : 0;
  if (field_type.Equal("Tx")) return PDF_GenerateTextFieldAppearance(document, widget);
  if (field_type.Equal("Ch")) {
    return flags & PDF_FIELD_FLAG_COMBO ? PDF_GenerateComboBoxAppearance(document, widget)
                                        : PDF_GenerateListBoxAppearance(document, widget);
  }
  if (field_type.Equal("Btn") && !(flags & PDF_FIELD_FLAG_PUSHBUTTON)) RepairButtonState(widget);
  return 0;
}

int32_t PDF_GenerateTextFieldAppearance(CPDF_Document* document, CPDF_Dictionary* widget) {
  return PDF_GenerateFieldAppearance(document, widget, PDF_FIELD_TEXT);
}

int32_t PDF_GenerateComboBoxAppearance(CPDF_Document* document, CPDF_Dictionary* widget) {
  return PDF_GenerateFieldAppearance(document, widget, PDF_FIELD_COMBOBOX);
}

int32_t PDF_GenerateListBoxAppearance(CPDF_Document* document, CPDF_Dictionary* widget) {
  return PDF_GenerateFieldAppearance(document, widget, PDF_FIELD_LISTBOX);
}

int32_t PDF_GenerateFieldAppearance(CPDF_Document*, CPDF_Dictionary*, int32_t) { return 0; }

int32_t PDF_IsWidgetAppearanceEnabled() { return 1; }
