// A font resource of a document: turns the bytes of a shown string into char
// codes, char codes into glyphs of its font program, widths, boxes and
// Unicode text, and text back into bytes. Simple fonts (Type1, TrueType,
// Type3) have one byte per code.
#pragma once

#include <cstdint>

#include "base/cqz_lock.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_rect.h"
#include "base/cqz_string16.h"
#include "base/cqz_string8.h"
#include "pdf/object/cpdf_streamreader.h"
#include "render/font/cqz_font.h"

class CPDF_Dictionary;
class CQZ_VectorPath;
class CPDF_Document;
class CPDF_ToUnicodeMap;

// Font kinds.
enum : int32_t {
  PDF_FONT_TYPE1 = 1,
  PDF_FONT_TRUETYPE = 2,
  PDF_FONT_TYPE3 = 3,
  PDF_FONT_CIDFONT = 4,
};

// FontDescriptor Flags the fonts read.
constexpr uint32_t PDF_FONT_FIXEDPITCH = 0x1;
constexpr uint32_t PDF_FONT_SYMBOLIC = 0x4;
constexpr uint32_t PDF_FONT_NONSYMBOLIC = 0x20;
constexpr uint32_t PDF_FONT_ITALIC = 0x40;
constexpr uint32_t PDF_FONT_ALLCAP = 0x10000;

class CPDF_Font : public CQZ_Allocated {
 public:
  virtual ~CPDF_Font();
  CPDF_Font(const CPDF_Font&) = delete;
  CPDF_Font& operator=(const CPDF_Font&) = delete;

  // A new loaded font of the dictionary, owned by the caller (the document's
  // cache); null when it cannot be loaded. A null document makes a font
  // that stands alone (the standard fonts).
  static CPDF_Font* CreateFontFromDict(CPDF_Document* document, CPDF_Dictionary* dict);
  // One of the standard 14 fonts by any alias of its name, shared by the
  // whole process (the font globals own it); null for other names.
  static CPDF_Font* GetStockFont(const CQZ_String8& name);

  int32_t GetFontType() const { return type_; }
  bool IsType3Font() const { return type_ == PDF_FONT_TYPE3; }
  bool IsCIDFont() const { return type_ == PDF_FONT_CIDFONT; }
  const CQZ_String8& GetBaseFont() const { return base_font_; }
  CPDF_Document* GetDocument() const { return document_; }
  CPDF_Dictionary* GetFontDict() const { return font_dict_; }
  // The engine font; it has no face when neither the embedded program nor
  // a substitute could be opened.
  CQZ_Font* GetFont() { return &font_; }
  // The embedded program; null when the font is not embedded or its
  // program was refused.
  const CPDF_StreamReader* GetFontFile() const { return font_file_; }
  bool IsEmbedded() const { return font_file_ != nullptr; }
  uint32_t GetFlags() const { return flags_; }
  // In 1/1000 text space, top the larger y.
  const CQZ_RectI& GetFontBBox() const { return font_bbox_; }
  int32_t GetStemV() const { return stem_v_; }
  // The weight a substitute is chosen by: the stem width x 5, clamped to the
  // 32-bit range.
  int32_t GetSubstituteWeight() const;
  int32_t GetAscent() const { return ascent_; }
  int32_t GetDescent() const { return descent_; }
  int32_t GetItalicAngle() const { return italic_angle_; }

  // A non-embedded Type1 font of the standard 14.
  virtual bool IsStandardFont() const { return false; }
  // Whether text converts to codes through Unicode faithfully.
  virtual bool IsUnicodeCompatible() const { return false; }
  // The code at offset in the size bytes, offset moving past it; 0 at the
  // end of the string.
  virtual uint32_t GetNextChar(const uint8_t* bytes, int32_t size, int32_t& offset) const = 0;
  virtual int32_t CountChars(const uint8_t* bytes, int32_t size) const = 0;
  // Appends the bytes of the code and returns their count.
  virtual int32_t AppendCharBytes(CQZ_String8* out, uint32_t code) const;
  // Bytes of the code in a string.
  virtual int32_t GetCharSize(uint32_t code) const = 0;
  // The glyph index in the font program; -1 when there is none.
  virtual int32_t GlyphFromCharCode(uint32_t code);
  // The advance in 1/1000 text space.
  virtual int32_t GetCharWidthF(uint32_t code) = 0;
  // The glyph advance of the font program in 1/1000 em; 0 without one.
  virtual int32_t GetGlyphWidth(uint32_t code);
  // The glyph box in 1/1000 text space, top the larger y.
  virtual void GetCharBBox(uint32_t code, CQZ_RectI& box) = 0;
  // Whether the embedded program has a glyph for the code.
  virtual bool IsGlyphAvailable(uint32_t code);
  // The code's glyph outline at unit size from the font's own program,
  // owned by the caller; null for a font without one. width: the PDF width
  // in 1/1000 em a substitute would be fitted to.
  CQZ_VectorPath* GetGlyphPath(uint32_t code, int32_t width);

  // The ToUnicode text of the code, else the font's own character for it;
  // empty when there is none.
  CQZ_String16 UnicodeFromCharCode(uint32_t code);
  // The code of the character: the ToUnicode map first, else the font's
  // own; -1 when none.
  int32_t CharCodeFromUnicode(char16_t unicode);
  // The text of a shown string: a code without text stands for itself.
  CQZ_String16 DecodeString(CQZ_String8View string);
  // The bytes of a text; characters without a code are left out.
  CQZ_String8 EncodeString(const CQZ_String16& text);
  void AppendChar(CQZ_String8* out, uint32_t code) const { AppendCharBytes(out, code); }

 protected:
  explicit CPDF_Font(int32_t type) : type_(type) {}

  // The kind-specific part of loading; the dictionary, the document and the
  // base font name are set.
  virtual bool v_Load() { return false; }
  // The font's own character of the code (0 none) and its reverse (-1 none).
  virtual char16_t v_UnicodeFromCharCode(uint32_t) { return 0; }
  virtual int32_t v_CharCodeFromUnicode(char16_t) { return -1; }

  // Reads the FontDescriptor: flags (missing_flags without the key),
  // metrics, box and the embedded program.
  void LoadFontDescriptor(const CPDF_Dictionary* descriptor, uint32_t missing_flags);
  // Fills an all-zero font box and zero Ascent and Descent from the font
  // program or the char boxes.
  void CheckFontMetrics();

  // The lock of the lazily filled tables: the document's, or the one of the
  // fonts without a document. The font engine lock is taken inside it.
  CQZ_Lock* GetLock() const { return lock_; }

  CPDF_Document* document_ = nullptr;
  // The decoded embedded program of a font without a document, read in
  // place by the face: declared before the engine font so that it outlives
  // it. A document's cache keeps the programs of its fonts.
  CPDF_StreamReader font_program_;
  CQZ_Font font_;
  int32_t type_;
  CQZ_String8 base_font_;
  const CPDF_StreamReader* font_file_ = nullptr;  // the program in use, or null
  CPDF_Dictionary* font_dict_ = nullptr;          // the document's
  uint32_t flags_ = 0;
  CQZ_RectI font_bbox_;
  int32_t stem_v_ = 0;
  int32_t ascent_ = 0;
  int32_t descent_ = 0;
  int32_t italic_angle_ = 0;

 private:
  bool Load();
  void LoadFontFile(const CPDF_Dictionary* descriptor);
  // Reads the ToUnicode stream on first need; null when the font has none.
  CPDF_ToUnicodeMap* GetToUnicodeMap();

  CQZ_Lock* lock_ = nullptr;
  CPDF_ToUnicodeMap* to_unicode_ = nullptr;  // owned
  bool to_unicode_tried_ = false;
};
