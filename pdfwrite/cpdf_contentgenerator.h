// Page content written back from page objects: the object list of a page or
// a form XObject becomes its content stream. The generator remembers the
// graphic state it wrote last and writes only what differs for the next
// object; every resource an object needs is named in the holder's Resources.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"
#include "base/cqz_textbuilder.h"
#include "pdf/page/cpdf_contentmark.h"
#include "pdf/page/cpdf_graphicstates.h"
#include "pdfwrite/pdf_holderresources.h"

class CPDF_Dictionary;
class CPDF_Form;
class CPDF_Page;
class CPDF_PageObject;
class CPDF_PageObjectHolder;
class CPDF_TextObject;
struct CPDF_StateColor;

// Comparisons a page's regeneration spends looking for the copies of its
// clipping-only texts in the clips after them: ordinary pages need one or
// two a text; a page built to need the square of its texts stops here, and
// its remaining such texts are written as invisible text.
constexpr int64_t PDF_CLIP_TEXT_COMPARISONS = int64_t(1) << 22;

// The colour-setting text of a colour ("/DeviceRGB cs 1 0 0 scn "), its
// space and pattern named in the holder of names; stroke gives the CS/SCN
// operators; a Pattern colour without a pattern gives the space operator
// alone. Empty for a colour without a space; an empty result with ok false
// when the space or pattern cannot be named.
CQZ_String8 PDF_ColorToString(const CPDF_StateColor& color, bool stroke,
                              CPDF_HolderResourceNames& names, bool& ok);

class CPDF_ContentGenerator : public CQZ_Allocated {
 public:
  explicit CPDF_ContentGenerator(CPDF_Page* page);
  explicit CPDF_ContentGenerator(CPDF_Form* form);
  ~CPDF_ContentGenerator() = default;
  CPDF_ContentGenerator(const CPDF_ContentGenerator&) = delete;
  CPDF_ContentGenerator& operator=(const CPDF_ContentGenerator&) = delete;

  // Writes the whole object list and stores it, uncompressed, as the page's
  // own content stream or the form's stream. False, with the content left as
  // it was, when a resource cannot be named or memory runs out. Call once.
  bool GenerateContent();

 private:
  // A text position as written: its value and its count of decimals.
  struct PositionNumber {
    double value = 0;
    int decimals = 0;
  };

  // The graphic state the written content has in force, saved by the "q"
  // of a clip and restored by its "Q".
  struct WrittenStates {
    CPDF_GraphState graph;
    CPDF_ColorState color;
    CPDF_TextState text;
    CPDF_GeneralState general;
  };

  CPDF_ContentGenerator(CPDF_PageObjectHolder* target, int32_t mode);

  void WriteObjects();
  void WriteObject(CPDF_PageObject* object);
  void BeginText();
  void EndText();
  void CloseClip();
  void ScopeFont(const CPDF_PageObject* object);
  void OpenFontScope();
  void CloseFontScope();
  void WriteClipPath(const CPDF_ClipPath& clip);
  void WriteClipTexts(const CPDF_ClipPath& clip);
  void WritePageObject(CPDF_PageObject* object);
  void WritePath(const CPDF_Path& path);
  void WriteMatrix(const CQZ_AffineMatrix& matrix);
  void WriteTextObject(const CPDF_TextObject* text);
  void WriteTextPosition(const CPDF_TextObject* text);
  void WritePathObject(CPDF_PageObject* object);
  void WriteImageObject(CPDF_PageObject* object);
  void WriteShadingObject(CPDF_PageObject* object);
  void WriteFormObject(CPDF_PageObject* object);
  // "/name op" for an object realized in the category, or a failure.
  void WriteResourceUse(CPDF_Object* object, const char* category, const char* op);
  CQZ_String8 Realize(CPDF_Object* object, const char* category);

  // The state writers: each compares with the written state, writes what
  // differs and remembers the state it was given.
  void WriteColorState(const CPDF_ColorState& state);
  void WriteGraphState(const CPDF_GraphState& state);
  void WriteTextState(const CPDF_TextState& state, bool text_clip);
  void WriteGeneralState(const CPDF_GeneralState& state);
  void WriteContentMarks(const CPDF_ContentMark& mark);
  void CloseContentMarks();
  // The name of an ExtGState entry holding what differs between last (null:
  // everything) and the new state; empty when nothing there differs. dict
  // receives the entry's dictionary.
  CQZ_String8 RealizeExtGState(const CPDF_GeneralStateData* last,
                               const CPDF_GeneralStateData* state, CPDF_Dictionary** dict);
  CPDF_Dictionary* GetExtGStateCategory();

  // A number as the written text reads back (in double precision, as
  // readers add up text offsets).
  double Written(double value);
  static PositionNumber Position(double value);
  static PositionNumber ReadPosition(const char* text, size_t length);
  void WriteDecimal(double value, int decimals);
  void Fail() { failed_ = true; }

  CPDF_PageObjectHolder* target_;
  int32_t mode_;  // 0 page, 1 form
  CPDF_HolderResourceNames names_;
  CQZ_TextBuilder out_;
  bool failed_ = false;
  bool in_text_ = false;
  // The text matrix written in the open text block (a, b, c, d; NaN after a
  // singular one); whether a line was started in it, that line's start along
  // it and its height in text space, and whether text was shown since
  // (which moved the text position away from the line start).
  float text_matrix_[4] = {1, 0, 0, 1};
  bool has_line_ = false;
  PositionNumber line_x_;
  double line_y_ = 0;
  bool line_shown_ = false;
  CPDF_ClipPath last_clip_;
  WrittenStates states_;
  WrittenStates saved_;
  // A form drawn with no font in force inherits whatever font the content
  // set before it, and "Q" alone unsets a font: while such a form is still
  // to come, fonts set outside a clip are set inside a "q" of their own,
  // closed before that form.
  bool fonts_scoped_ = false;
  bool font_scope_open_ = false;
  WrittenStates scope_saved_;
  CPDF_ContentMark last_mark_;
};
