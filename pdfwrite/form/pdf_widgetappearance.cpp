#include "pdfwrite/form/pdf_widgetappearance.h"

#include "base/cqz_codepageconverter.h"
#include "base/cqz_textbuilder.h"
#include "base/qz_parsenumber.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/pdf_textstring.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/parser/cpdf_wordparser.h"
#include "pdf/parser/pdf_syntax.h"
#include "pdfwrite/cpdf_appearancefontmap.h"
#include "pdfwrite/form/cpdf_appearanceholders.h"
#include "pdfwrite/form/pdf_appearancepieces.h"
#include "pdfwrite/pdf_formfonts.h"
#include "pdfwrite/vt/cpdf_variabletext.h"

CPDF_Object* PDF_GetInheritedFieldAttr(const CPDF_Dictionary* widget, CQZ_String8View key) {
  const CPDF_Dictionary* field = widget;
  for (int32_t level = 0; field && level < PDF_MAX_FIELD_DEPTH; ++level) {
    if (CPDF_Object* value = field->GetElementValue(key)) return value;
    field = field->GetDict("Parent");
  }
  return nullptr;
}

namespace {

// Width of the drop-down button of a combo box.
constexpr float kComboButtonWidth = 13;
// Font size of list box items whose default appearance leaves it to us.
constexpr float kListBoxFontSize = 12;
// Options a list box passes over that take it no lower (of no height, or
// of a font size too small to move it): a file of thousands would have
// each laid out on every paint.
constexpr int32_t kMaxFlatListRows = 256;
constexpr uint16_t kPasswordChar = '*';
// The font of fields whose default appearance names none.
constexpr char kDefaultFieldFont[] = "Helvetica";

CQZ_String8 FieldString(const CPDF_Dictionary* widget, CQZ_String8View key) {
  const CPDF_Object* value = PDF_GetInheritedFieldAttr(widget, key);
  return value ? value->GetString() : CQZ_String8();
}

int32_t FieldInteger(const CPDF_Dictionary* widget, CQZ_String8View key) {
  const CPDF_Object* value = PDF_GetInheritedFieldAttr(widget, key);
  return value ? value->GetInteger() : 0;
}

// The field font's character map for texts without a byte-order mark.
// Producers of CJK forms store such values in the encoding of the field's
// multi-byte font; a value that is not made of codes with characters in that
// font is PDFDocEncoding text, as it is in a field of a one-byte font.
constexpr char16_t kReplacementChar = 0xFFFD;

struct FontCharMap {
  CQZ_CodePageConverter converter;
  CPDF_Font* font;
};

CQZ_String16 FontCodesToWide(const CQZ_CodePageConverter* converter, const CQZ_String8& text) {
  CPDF_Font* font = reinterpret_cast<const FontCharMap*>(converter)->font;
  const uint8_t* bytes = text.raw_str();
  const int32_t size = text.GetLength();
  CQZ_String16 wide;
  for (int32_t offset = 0; offset < size;) {
    const int32_t start = offset;
    const CQZ_String16 unicode = font->UnicodeFromCharCode(font->GetNextChar(bytes, size, offset));
    if (unicode.IsEmpty() || unicode[0] == kReplacementChar || offset <= start)
      return PDF_DecodeText(text);
    wide += unicode;
  }
  return wide;
}

CQZ_String8 WideToFontCodes(const CQZ_CodePageConverter* converter, const CQZ_String16& text) {
  return reinterpret_cast<const FontCharMap*>(converter)->font->EncodeString(text);
}

class FieldCharMap {
 public:
  explicit FieldCharMap(CPDF_Font* font)
      : map_{{FontCodesToWide, WideToFontCodes}, font}, multi_byte_(font && font->IsCIDFont()) {}
  CQZ_String16 Decode(const CPDF_Object* text) const {
    return text ? text->GetUnicodeText(multi_byte_ ? &map_.converter : nullptr) : CQZ_String16();
  }

 private:
  FontCharMap map_;
  bool multi_byte_;
};

CQZ_String16 FieldUnicode(const CPDF_Dictionary* widget, CQZ_String8View key, CPDF_Font* font) {
  return FieldCharMap(font).Decode(PDF_GetInheritedFieldAttr(widget, key));
}

// A size that leaves the choice to the layout: zero, and also a negative
// or not-a-number size, which would write text without a font.
bool IsAutoSize(float size) { return !(size >= 0.0001f); }

CPDF_AppearanceColor Gray(float value) { return {PDF_APPEARANCE_COLOR_GRAY, value, 0, 0, 0}; }

bool Greater(float a, float b) { return a - b >= kVariableTextTolerance; }

float Width(const CQZ_RectF& r) { return r.right - r.left; }
float Height(const CQZ_RectF& r) { return r.top - r.bottom; }

void AppendRect(CQZ_TextBuilder& out, const CQZ_RectF& r) {
  out << r.left << " " << r.bottom << " " << Width(r) << " " << Height(r);
}

void AppendClip(CQZ_TextBuilder& out, const CQZ_RectF& r) {
  AppendRect(out, r);
  out << " re\nW\nn\n";
}

// The font a default appearance selects with its "Tf": the decoded name
// without its slash and the size. False without a "Tf" naming a font.
bool ParseDAFont(CQZ_String8View da, CQZ_String8& alias, float& size) {
  CPDF_WordParser parser(da);
  if (!parser.SeekTokenParams("Tf", 2)) return false;
  CQZ_String8View name = parser.GetWord();
  if (name.GetLength() < 2 || name.GetAt(0) != '/') return false;
  alias = PDF_NameDecode(name).Mid(1);
  size = QZ_StringToFloat(parser.GetWord());
  return true;
}

// Everything one generation works with.
struct FieldAppearance {
  CPDF_Document* document = nullptr;
  CPDF_AppearanceHolders* holders = nullptr;
  CPDF_Dictionary* widget = nullptr;
  CPDF_Dictionary* acroform = nullptr;
  CPDF_Dictionary* font_dict = nullptr;  // the DR entry of the alias
  CPDF_Font* font = nullptr;
  CQZ_String8 alias;
  float font_size = 0;
  CPDF_AppearanceColor text_color;
  CQZ_AffineMatrix matrix;
  CQZ_RectF bbox;
  float border_width = 1;
  int32_t border_style = PDF_BORDER_SOLID;
  CPDF_AppearanceDash dash;
  CPDF_AppearanceColor border_color, left_top, right_bottom, background;
  CQZ_RectF content;
};

// The DR font under the alias, loaded through the document.
bool LoadFormFont(FieldAppearance& field, const CQZ_String8& alias) {
  const CPDF_Dictionary* resources = field.acroform->GetDict("DR");
  const CPDF_Dictionary* fonts = resources ? resources->GetDict("Font") : nullptr;
  CPDF_Dictionary* font_dict = fonts ? fonts->GetDict(alias.AsView()) : nullptr;
  CPDF_Font* font = font_dict ? field.document->LoadFont(font_dict) : nullptr;
  if (!font) return false;
  field.font_dict = font_dict;
  field.font = font;
  field.alias = alias;
  return true;
}

// The form's Helvetica, added to the document and the DR when missing.
bool LoadDefaultFont(FieldAppearance& field) {
  CPDF_Font* font = nullptr;
  CQZ_String8 alias;
  if (!PDF_FindFormFontByName(field.acroform, field.document, kDefaultFieldFont, &font, &alias)) {
    font = PDF_AddFormStandardFont(field.document, kDefaultFieldFont);
    PDF_AddFormFont(field.acroform, field.document, font, &alias);
  }
  if (!font || !font->GetFontDict() || alias.IsEmpty()) return false;
  field.font = font;
  field.font_dict = font->GetFontDict();
  field.alias = alias;
  field.font_size = 0;
  return true;
}

// Steps that may fail, all before the widget is touched: the form, the
// default appearance and its font. A default appearance without a font
// (as "0 g" is) would write text that no viewer can show: the field then
// takes the form's font, and without one the form's Helvetica at the
// automatic size.
bool ReadFieldFont(FieldAppearance& field) {
  CPDF_Dictionary* root = field.document ? field.document->GetRoot() : nullptr;
  field.acroform = root ? root->GetDict("AcroForm") : nullptr;
  if (!field.acroform) return false;
  const CQZ_String8 form_da = field.acroform->GetString("DA");
  CQZ_String8 da = FieldString(field.widget, "DA");
  if (da.IsEmpty()) da = form_da;
  if (da.IsEmpty()) return false;
  field.text_color = PDF_ParseDAColor(da.AsView());
  CQZ_String8 alias;
  if (ParseDAFont(da.AsView(), alias, field.font_size) ||
      ParseDAFont(form_da.AsView(), alias, field.font_size))
    return LoadFormFont(field, alias);
  return LoadDefaultFont(field);
}

// The rotation in quarter turns, any sign: -90 is 270. A rotation that is
// no multiple of 90 is drawn unturned.
void SetRotation(FieldAppearance& field, float w, float h) {
  const CPDF_Dictionary* mk = field.widget->GetDict("MK");
  int32_t rotation = mk ? mk->GetInteger("R") % 360 : 0;
  if (rotation < 0) rotation += 360;
  switch (rotation) {
    case 90:
      field.matrix.Set(0, 1, -1, 0, w, 0);
      field.bbox = {0, h, 0, w};
      break;
    case 180:
      field.matrix.Set(-1, 0, 0, -1, w, h);
      field.bbox = {0, w, 0, h};
      break;
    case 270:
      field.matrix.Set(0, -1, 1, 0, 0, h);
      field.bbox = {0, h, 0, w};
      break;
    default:
      field.matrix.Set(1, 0, 0, 1, 0, 0);
      field.bbox = {0, w, 0, h};
      break;
  }
}

// Beveled and inset borders: twice the width, in two grays.
void SetBevels(FieldAppearance& field, int32_t style, float left_top, float right_bottom) {
  field.border_style = style;
  field.border_width *= 2;
  field.left_top = Gray(left_top);
  field.right_bottom = Gray(right_bottom);
}

void ReadBorder(FieldAppearance& field) {
  if (const CPDF_Dictionary* bs = field.widget->GetDict("BS")) {
    if (bs->KeyExist("W")) field.border_width = bs->GetNumber("W");
    if (const CPDF_Array* dash = bs->GetArray("D"))
      field.dash = {dash->GetInteger(0), dash->GetInteger(1), dash->GetInteger(2)};
    const CQZ_String8 style = bs->GetString("S");
    switch (style.IsEmpty() ? 'S' : style[0]) {
      case 'D':
        field.border_style = PDF_BORDER_DASHED;
        break;
      case 'B':
        SetBevels(field, PDF_BORDER_BEVELED, 1, 0.5f);
        break;
      case 'I':
        SetBevels(field, PDF_BORDER_INSET, 0.5f, 0.75f);
        break;
      case 'U':
        field.border_style = PDF_BORDER_UNDERLINE;
        break;
      default:
        break;
    }
  }
  const CPDF_Dictionary* mk = field.widget->GetDict("MK");
  field.border_color = PDF_ArrayToAppearanceColor(mk ? mk->GetArray("BC") : nullptr);
  field.background = PDF_ArrayToAppearanceColor(mk ? mk->GetArray("BG") : nullptr);
}

// Background and border, then the content rectangle inside the border.
void AppendFrame(FieldAppearance& field, CQZ_TextBuilder& out) {
  CQZ_String8 fill = PDF_GenerateColorOperator(field.background, true);
  if (!fill.IsEmpty()) {
    out << "q\n" << fill;
    AppendRect(out, field.bbox);
    out << " re f\nQ\n";
  }
  CQZ_String8 border =
      PDF_GenerateBorder(field.bbox, field.border_width, field.border_color, field.left_top,
                         field.right_bottom, field.border_style, field.dash);
  if (!border.IsEmpty()) out << "q\n" << border << "Q\n";
  const float inset = field.border_width;
  field.content = {field.bbox.left + inset, field.bbox.right - inset, field.bbox.bottom + inset,
                   field.bbox.top - inset};
  field.content.Normalize();
}

// A new indirect object of the document under the key of the dictionary.
void SetIndirect(CPDF_Document* document, CPDF_Dictionary* dict, CQZ_String8View key,
                 CPDF_Object* object) {
  CPDF_ObjectStore* store = document->GetStore();
  dict->SetAtReference(key, store, store->AddIndirectObject(object));
}

// The widget's appearance dictionary, made when there is none and copied
// into the widget when other annotations share it.
CPDF_Dictionary* OwnAppearanceDict(FieldAppearance& field) {
  CPDF_Object* entry = field.widget->GetElementValue("AP");
  CPDF_Dictionary* ap = entry && entry->GetType() == PDF_OBJECT_DICTIONARY
                            ? static_cast<CPDF_Dictionary*>(entry)
                            : nullptr;
  if (ap && !(ap->GetObjNum() && field.holders->IsHeldByOthers(ap, field.widget))) return ap;
  CPDF_Object* own = ap ? ap->Clone() : new CPDF_Dictionary;
  if (!own) return nullptr;
  if (ap) field.holders->Release(ap, field.widget);
  field.widget->SetAt("AP", own);
  return static_cast<CPDF_Dictionary*>(own);
}

// The normal appearance stream, made when there is none: a new form
// XObject of the document. A stream other annotations show too is copied
// first, so that they keep their value.
CPDF_Stream* NormalAppearance(FieldAppearance& field) {
  CPDF_Dictionary* ap = OwnAppearanceDict(field);
  if (!ap) return nullptr;
  if (CPDF_Stream* stream = ap->GetStream("N")) {
    if (stream->GetObjNum() && field.holders->IsHeldByOthers(stream, field.widget)) {
      const CPDF_Stream* shared = stream;
      stream = static_cast<CPDF_Stream*>(stream->Clone());
      if (!stream) return nullptr;
      field.holders->Release(shared, field.widget);
      SetIndirect(field.document, ap, "N", stream);
    }
    if (!stream->GetStreamDict()) stream->SetData(nullptr, 0, false, false);  // makes one
    return stream->GetStreamDict() ? stream : nullptr;
  }
  CPDF_Dictionary* dict = new CPDF_Dictionary;
  if (!dict) return nullptr;
  dict->SetAtName("Type", "XObject");
  dict->SetAtName("Subtype", "Form");
  CPDF_Stream* stream = new CPDF_Stream(nullptr, 0, dict);
  if (!stream) {
    dict->Release();
    return nullptr;
  }
  SetIndirect(field.document, ap, "N", stream);
  return stream;
}

// A reference to an indirect object, else a copy of the direct one.
CPDF_Object* ReferenceOrCopy(CPDF_Document* document, CPDF_Object* object) {
  if (object->GetObjNum()) return new CPDF_Reference(document->GetStore(), object->GetObjNum());
  return object->Clone();
}

// Matrix, box and the font under its alias in the stream's resources.
void SetStreamEntries(FieldAppearance& field, CPDF_Stream* stream) {
  CPDF_Dictionary* dict = stream->GetStreamDict();
  dict->SetAtMatrix("Matrix", field.matrix);
  dict->SetAtRect("BBox", field.bbox);
  CPDF_Dictionary* resources = dict->GetDict("Resources");
  if (!resources) {
    const CPDF_Object* dr = field.acroform->GetDict("DR");
    if (dr) dict->SetAt("Resources", dr->Clone());
    return;
  }
  CPDF_Dictionary* fonts = resources->GetDict("Font");
  if (!fonts) {
    fonts = new CPDF_Dictionary;
    if (!fonts) return;
    resources->SetAt("Font", fonts);
  }
  if (!fonts->KeyExist(field.alias.AsView()))
    fonts->SetAt(field.alias.AsView(), ReferenceOrCopy(field.document, field.font_dict));
}

// One variable-text engine over the provider, laid out with the text.
class FieldText {
 public:
  FieldText(IPDF_VariableTextProvider* provider, const CQZ_RectF& rect, float font_size) {
    vt_.SetProvider(provider);
    vt_.SetLayoutRect(rect);
    if (IsAutoSize(font_size)) {
      vt_.SetAutoFontSize(1);
    } else {
      vt_.SetFontSize(font_size);
    }
  }
  CPDF_VariableText& engine() { return vt_; }
  void Layout(const CQZ_String16& text) {
    vt_.Initialize();
    vt_.SetText(text, 1, nullptr, nullptr);
    vt_.LayoutAll();
  }
  // The vertical offset that centres the laid-out text in the rectangle.
  float CentringOffset(const CQZ_RectF& rect) const {
    return (Height(vt_.GetContentRect()) - Height(rect)) * 0.5f;
  }
  CQZ_String8 Content(IPDF_AppearanceFontMap* map, float y, bool continuous,
                      uint16_t password_char) {
    return PDF_GenerateTextContent(map, vt_.GetIterator(), 0, y, continuous, password_char,
                                   nullptr);
  }

 private:
  CPDF_VariableText vt_;
};

// The text operators in a marked, clipped text block.
void AppendTextBlock(CQZ_TextBuilder& out, const FieldAppearance& field, const CQZ_RectF* clip,
                     const CQZ_String8& text) {
  out << "/Tx BMC\nq\n";
  if (clip) AppendClip(out, *clip);
  out << "BT\n" << PDF_GenerateColorOperator(field.text_color, true) << text << "ET\nQ\nEMC\n";
}

void AppendTextField(FieldAppearance& field, IPDF_AppearanceFontMap* map,
                     IPDF_VariableTextProvider* provider, CQZ_TextBuilder& out) {
  const uint32_t flags = static_cast<uint32_t>(FieldInteger(field.widget, "Ff"));
  const int32_t max_len = FieldInteger(field.widget, "MaxLen");
  const bool multi_line = flags & PDF_FIELD_FLAG_MULTILINE;
  const bool password = flags & PDF_FIELD_FLAG_PASSWORD;
  const bool comb = flags & PDF_FIELD_FLAG_COMB;
  FieldText text(provider, field.content, field.font_size);
  CPDF_VariableText& vt = text.engine();
  vt.SetAlignment(FieldInteger(field.widget, "Q"));
  if (multi_line) {
    vt.SetMultiLine(1);
    vt.SetWordWrap(1);
  }
  if (password) vt.SetPasswordChar(kPasswordChar);
  if (comb) {
    vt.SetCombCells(max_len);
  } else {
    vt.SetMaxChars(max_len);
  }
  text.Layout(FieldUnicode(field.widget, "V", field.font));
  const CQZ_RectF laid = vt.GetContentRect();
  const float y = multi_line ? 0 : text.CentringOffset(field.content);
  CQZ_String8 content = text.Content(map, y, !comb, password ? kPasswordChar : 0);
  if (content.IsEmpty()) return;
  const bool overflows =
      Greater(Width(laid), Width(field.content)) || Greater(Height(laid), Height(field.content));
  AppendTextBlock(out, field, overflows ? &field.content : nullptr, content);
}

void AppendComboButton(CQZ_TextBuilder& out, const CQZ_RectF& button) {
  if (!(button.left < button.right && button.bottom < button.top)) return;
  const CPDF_AppearanceColor face = {PDF_APPEARANCE_COLOR_RGB, 220 / 255.f, 220 / 255.f,
                                     220 / 255.f, 0};
  out << "q\n" << PDF_GenerateColorOperator(face, true);
  AppendRect(out, button);
  out << " re f\nQ\n";
  CQZ_String8 border = PDF_GenerateBorder(button, 2, Gray(0), Gray(1), Gray(0.5f),
                                          PDF_BORDER_BEVELED, CPDF_AppearanceDash());
  if (!border.IsEmpty()) out << "q\n" << border << "Q\n";
  if (!Greater(Width(button), 6) || !Greater(Height(button), 6)) return;
  const float x = (button.left + button.right) / 2, y = (button.bottom + button.top) / 2;
  out << "q\n 0 g\n"
      << x - 3 << " " << y + 1.5f << " m\n"
      << x + 3 << " " << y + 1.5f << " l\n"
      << x << " " << y - 1.5f << " l\n"
      << x - 3 << " " << y + 1.5f << " l f\nQ\n";
}

void AppendComboBox(FieldAppearance& field, IPDF_AppearanceFontMap* map,
                    IPDF_VariableTextProvider* provider, CQZ_TextBuilder& out) {
  const CQZ_RectF& l = field.content;
  CQZ_RectF button = {l.right - kComboButtonWidth, l.right, l.bottom, l.top};
  CQZ_RectF edit = {l.left, l.right - kComboButtonWidth, l.bottom, l.top};
  button.Normalize();
  edit.Normalize();
  FieldText text(provider, edit, field.font_size);
  text.Layout(FieldUnicode(field.widget, "V", field.font));
  CQZ_String8 content = text.Content(map, text.CentringOffset(edit), true, 0);
  if (!content.IsEmpty()) AppendTextBlock(out, field, &edit, content);
  AppendComboButton(out, button);
}

// An option's display text: the string, or the second element of a pair.
CQZ_String16 OptionText(const CPDF_Object* option, const FieldCharMap& map) {
  if (!option) return CQZ_String16();
  if (option->GetType() == PDF_OBJECT_STRING) return map.Decode(option);
  const CPDF_Array* pair = option->AsArray();
  return map.Decode(pair ? pair->GetElementValue(1) : nullptr);
}

bool HoldsInteger(const CPDF_Array* array, int32_t value) {
  for (int32_t i = 0; array && i < array->GetCount(); ++i) {
    const CPDF_Object* element = array->GetElementValue(i);
    if (element && element->GetType() == PDF_OBJECT_NUMBER && element->GetInteger() == value)
      return true;
  }
  return false;
}

void AppendListBox(FieldAppearance& field, IPDF_AppearanceFontMap* map,
                   IPDF_VariableTextProvider* provider, CQZ_TextBuilder& out) {
  const CPDF_Object* opt_object = PDF_GetInheritedFieldAttr(field.widget, "Opt");
  const CPDF_Array* options = opt_object ? opt_object->AsArray() : nullptr;
  if (!options) return;
  const CPDF_Object* sel_object = PDF_GetInheritedFieldAttr(field.widget, "I");
  const CPDF_Array* selected = sel_object ? sel_object->AsArray() : nullptr;
  const CQZ_RectF& l = field.content;
  const float size = IsAutoSize(field.font_size) ? kListBoxFontSize : field.font_size;
  const FieldCharMap char_map(field.font);
  const CPDF_AppearanceColor highlight = {PDF_APPEARANCE_COLOR_RGB, 0, 51 / 255.f, 113 / 255.f, 0};
  CQZ_TextBuilder body;
  float y = l.top;
  int32_t index = FieldInteger(field.widget, "TI");
  if (index < 0) index = 0;
  int32_t flat_rows = 0;
  for (; index < options->GetCount() && !Greater(l.bottom, y); ++index) {
    FieldText item(provider, {l.left, l.right, 0, 0}, size);
    item.Layout(OptionText(options->GetElementValue(index), char_map));
    const float h = Height(item.engine().GetContentRect());
    if (!(y - h < y) && ++flat_rows > kMaxFlatListRows) break;
    if (HoldsInteger(selected, index)) {
      body << "q\n"
           << PDF_GenerateColorOperator(highlight, true) << l.left << " " << y - h << " "
           << Width(l) << " " << h << " re f\nQ\n";
      body << "BT\n"
           << PDF_GenerateColorOperator(Gray(1), true) << item.Content(map, y, true, 0) << "ET\n";
    } else {
      body << "BT\n"
           << PDF_GenerateColorOperator(field.text_color, true) << item.Content(map, y, true, 0)
           << "ET\n";
    }
    y -= h;
  }
  if (body.GetSize() == 0) return;
  out << "/Tx BMC\nq\n";
  AppendClip(out, l);
  out << body << "Q\nEMC\n";
}

// A repair of a check box or radio button without a state of its own: the
// state its parent field holds.
void RepairButtonState(CPDF_Dictionary* widget) {
  if (widget->KeyExist("AS")) return;
  const CPDF_Dictionary* parent = widget->GetDict("Parent");
  if (parent && parent->KeyExist("AS")) widget->SetAtName("AS", parent->GetString("AS"));
}

}  // namespace

int32_t PDF_GenerateWidgetAppearance(CPDF_Document* document, CPDF_Dictionary* widget,
                                     CPDF_AppearanceHolders* holders) {
  if (!widget || !widget->GetString("Subtype").Equal("Widget")) return 0;
  const CQZ_String8 field_type = FieldString(widget, "FT");
  const uint32_t flags = static_cast<uint32_t>(FieldInteger(widget, "Ff"));
  if (field_type.Equal("Tx"))
    return PDF_GenerateFieldAppearance(document, widget, PDF_FIELD_TEXT, holders);
  if (field_type.Equal("Ch")) {
    const int32_t kind = flags & PDF_FIELD_FLAG_COMBO ? PDF_FIELD_COMBOBOX : PDF_FIELD_LISTBOX;
    return PDF_GenerateFieldAppearance(document, widget, kind, holders);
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

int32_t PDF_GenerateFieldAppearance(CPDF_Document* document, CPDF_Dictionary* widget, int32_t kind,
                                    CPDF_AppearanceHolders* holders) {
  if (!widget) return 0;
  CPDF_AppearanceHolders own_holders(document);
  FieldAppearance field;
  field.document = document;
  field.holders = holders ? holders : &own_holders;
  field.widget = widget;
  if (!ReadFieldFont(field)) return 0;
  CQZ_RectF rect = widget->GetRect("Rect");
  rect.Normalize();
  SetRotation(field, Width(rect), Height(rect));
  ReadBorder(field);
  CQZ_TextBuilder out;
  AppendFrame(field, out);
  CPDF_Stream* stream = NormalAppearance(field);
  if (!stream) return 0;
  SetStreamEntries(field, stream);

  CPDF_AppearanceFontMap map(document, stream->GetStreamDict()->GetDict("Resources"), field.font,
                             field.alias);
  CPDF_AppearanceTextProvider provider(&map);
  switch (kind) {
    case PDF_FIELD_TEXT:
      AppendTextField(field, &map, &provider, out);
      break;
    case PDF_FIELD_COMBOBOX:
      AppendComboBox(field, &map, &provider, out);
      break;
    case PDF_FIELD_LISTBOX:
      AppendListBox(field, &map, &provider, out);
      break;
    default:
      break;
  }
  if (out.HasFailed()) return 0;
  stream->SetData(out.GetBuffer(), static_cast<uint32_t>(out.GetSize()), false, false);
  return 1;
}

int32_t PDF_IsWidgetAppearanceEnabled() { return 1; }
