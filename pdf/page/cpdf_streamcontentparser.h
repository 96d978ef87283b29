// The interpreter of one content stream: runs the operators of graphics
// state, colour, text, paths, clipping, XObjects, inline images, shadings
// and marked content, and appends the resulting page objects to a holder.
// It is tolerant: unknown operators, missing resources, operands of the
// wrong type or count are skipped and parsing goes on.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_growarray.h"
#include "base/cqz_rect.h"
#include "base/cqz_string8.h"
#include "pdf/page/cpdf_contentmark.h"
#include "pdf/page/cpdf_parseoptions.h"
#include "render/ge/cqz_vectorpath.h"

class CPDF_ColorSpace;
class CPDF_ContentLexer;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Font;
class CPDF_Image;
class CPDF_ImageObject;
class CPDF_Object;
class CPDF_PageObject;
class CPDF_PageObjectHolder;
class CPDF_Pattern;
class CPDF_Stream;
class CPDF_TextObject;
class IPDF_ResourceLoader;
struct CPDF_FullState;

// Operands kept for one operator: no operator takes more than six numbers
// or one array, so older ones are dropped.
constexpr int32_t PDF_MAX_CONTENT_PARAMS = 16;
// Bytes of a name kept inline in the operand stack; longer ones become
// objects.
constexpr int32_t PDF_MAX_INLINE_NAME = 32;
// Saved states (q) kept: real content nests q a few dozen levels; each
// level copies the whole state, so a stream of endless q is cut off here.
constexpr int32_t PDF_MAX_STATE_STACK = 4096;
// Content streams parsed inside one another: forms in forms, a form that
// draws itself, Type 3 glyphs that show text. Real files nest a handful of
// levels; beyond this the inner content is skipped.
constexpr int32_t PDF_MAX_CONTENT_NESTING = 24;
// Page objects one outermost parse may create, nested forms included: a
// form drawn many times by forms drawn many times would otherwise multiply
// without bound.
constexpr int64_t PDF_MAX_PARSE_OBJECTS = 1 << 22;
// Form contents one outermost parse may interpret: a form that draws itself
// twice nests to an exponential number of parses even within the depth
// limit. Real pages draw at most a few thousand forms.
constexpr int64_t PDF_MAX_PARSE_FORMS = 1 << 16;

class CPDF_StreamContentParser : public CQZ_Allocated {
 public:
  CPDF_StreamContentParser();
  ~CPDF_StreamContentParser();
  CPDF_StreamContentParser(const CPDF_StreamContentParser&) = delete;
  CPDF_StreamContentParser& operator=(const CPDF_StreamContentParser&) = delete;

  // A parent state is copied (records shared); without one the state starts
  // from default records with an empty colour state. False when memory runs
  // out.
  bool Initialize(CPDF_Document* document, CPDF_Dictionary* page_resources,
                  const CQZ_AffineMatrix* parent_matrix, CPDF_PageObjectHolder* holder,
                  CPDF_Dictionary* resources, const CQZ_RectF* bbox,
                  const CPDF_ParseOptions* options, const CPDF_FullState* parent_state);

  // Parses until the data ends or max_objects new objects were added (0: no
  // limit); returns the bytes consumed, always just after an operator.
  uint32_t ParseContent(const uint8_t* data, uint32_t size, int32_t max_objects);
  // Runs the operator; true when it is known (or inside BX ... EX).
  bool OnOperator(CQZ_String8View name);

  // Operands counted from the top (0 = last pushed); out of range gives
  // the empty value.
  float GetNumber(int32_t index);
  // An integer operand (a line cap, join or text render mode): the number
  // truncated toward zero, saturated at the 32-bit range, NaN as 0.
  int32_t GetInteger(int32_t index);
  CQZ_String8 GetString(int32_t index);
  // Owned by the operand stack.
  CPDF_Object* GetObject(int32_t index);
  int32_t CountParams() const { return param_count_; }

  CPDF_FullState* GetCurState() const { return cur_state_; }
  CPDF_PageObjectHolder* GetHolder() const { return holder_; }
  CPDF_Dictionary* GetResources() const { return resources_; }
  bool IsResourceMissing() const { return resource_missing_ != 0; }
  // Parsing stopped because the object budget ran out.
  bool IsStopped() const { return stopped_; }
  // Type 3 glyph values of d0 or d1.
  int32_t IsColored() const { return colored_; }
  const float* GetType3Data() const { return type3_data_; }

  CPDF_Object* FindResourceObj(CQZ_String8View category, CQZ_String8View name);
  // Helvetica when the resource is missing; null when it gives no font.
  CPDF_Font* FindFont(CQZ_String8View name);
  // The font an ExtGState Font entry names (a dictionary or a name).
  CPDF_Font* FindFontForExtGState(CPDF_Object* object);
  CPDF_ColorSpace* FindColorSpace(CQZ_String8View name);
  CPDF_Pattern* FindPattern(CQZ_String8View name, bool shading);

  void OnChangeTextMatrix();

 private:
  struct ContentParam {
    int32_t type;  // kParamObject, kParamNumber or kParamName
    bool is_integer;
    int32_t integer;
    float real;
    int32_t name_length;
    char name[PDF_MAX_INLINE_NAME];
    CPDF_Object* object;  // owned
  };
  enum : int32_t { kParamObject = 0, kParamNumber = 2, kParamName = 4 };

  using Handler = void (CPDF_StreamContentParser::*)();
  struct OperatorEntry {
    uint32_t tag;
    Handler handler;
  };
  static const OperatorEntry kOperators[];

  ContentParam* PushParam();
  void AddNumberParam(CQZ_String8View word);
  void AddNameParam(CQZ_String8View name);
  void AddObjectParam(CPDF_Object* object);
  void ClearAllParams();
  ContentParam* ParamAt(int32_t index);
  // The last n numbers, oldest first.
  int32_t GetNumbers(float* values, int32_t n);

  // Gives a new object the current general state, clip and mark, and the
  // colour, text and graph states asked for.
  void SetGraphicStates(CPDF_PageObject* object, bool color, bool text, bool graph);
  // Appends to the holder within the object budget; true once the object is
  // in the holder (else it was deleted).
  bool AddObject(CPDF_PageObject* object);
  // Counts one form content against the budget; false when it is spent.
  bool TakeFormBudget();
  CQZ_AffineMatrix GetUserMatrix() const;
  void ConvertUserSpace(float& x, float& y) const;
  void ConvertTextSpace(float& x, float& y) const;

  void AddPathPoint(float x, float y, int32_t flag);
  void AddPathRect(float x, float y, float w, float h);
  void ClosePath();
  void AddPathObject(int32_t fill_type, bool stroke);
  void ParsePathObject();
  CPDF_ImageObject* AddImageObject(CPDF_Stream* stream, CPDF_Image* image);
  void AddForm(CPDF_Stream* stream);
  void AddFormObject(CPDF_Stream* stream);
  void FlattenForm(CPDF_Stream* stream);
  void AddTextObject(const CQZ_String8* strings, float initial_kerning, const float* kernings,
                     int32_t n);
  void MoveTextX(float kerning);
  CPDF_Font* LoadFontDict(CPDF_Dictionary* dict);

  // Operators in table order.
  void Handle_NextLineShowText_Space();
  void Handle_NextLineShowText();
  void Handle_FillStrokePath();
  void Handle_EOFillStrokePath();
  void Handle_BeginMarkedContent_Dictionary();
  void Handle_BeginImage();
  void Handle_BeginMarkedContent();
  void Handle_BeginText();
  void Handle_BeginSectionUndefined();
  void Handle_SetColorSpace_Stroke();
  void Handle_ExecuteXObject();
  void Handle_EndMarkedContent();
  void Handle_EndText();
  void Handle_EndSectionUndefined();
  void Handle_FillPath();
  void Handle_SetGray_Stroke();
  void Handle_SetLineCap();
  void Handle_SetCMYKColor_Stroke();
  void Handle_SetMiterLimit();
  void Handle_RestoreGraphState();
  void Handle_SetRGBColor_Stroke();
  void Handle_StrokePath();
  void Handle_SetColor_Stroke();
  void Handle_SetColorPS_Stroke();
  void Handle_MoveToNextLine();
  void Handle_MoveTextPoint_SetLeading();
  void Handle_ShowText_Positioning();
  void Handle_SetTextLeading();
  void Handle_SetCharSpace();
  void Handle_MoveTextPoint();
  void Handle_SetFont();
  void Handle_ShowText();
  void Handle_SetTextMatrix();
  void Handle_SetTextRenderMode();
  void Handle_SetTextRise();
  void Handle_SetWordSpace();
  void Handle_SetHorzScale();
  void Handle_Clip();
  void Handle_EOClip();
  void Handle_CloseFillStrokePath();
  void Handle_CloseEOFillStrokePath();
  void Handle_CurveTo_123();
  void Handle_ConcatMatrix();
  void Handle_SetColorSpace_Fill();
  void Handle_SetDash();
  void Handle_SetCharWidth();
  void Handle_SetCachedDevice();
  void Handle_EOFillPath();
  void Handle_SetGray_Fill();
  void Handle_SetExtendGraphState();
  void Handle_ClosePath();
  void Handle_SetFlat();
  void Handle_SetLineJoin();
  void Handle_SetCMYKColor_Fill();
  void Handle_LineTo();
  void Handle_MoveTo();
  void Handle_EndPath();
  void Handle_SaveGraphState();
  void Handle_Rectangle();
  void Handle_SetRGBColor_Fill();
  void Handle_CloseStrokePath();
  void Handle_SetColor_Fill();
  void Handle_SetColorPS_Fill();
  void Handle_ShadeFill();
  void Handle_CurveTo_23();
  void Handle_SetLineWidth();
  void Handle_CurveTo_13();
  void Handle_Ignored();

  void SetColorSpace(bool stroke);
  void SetColor(bool stroke);
  void SetColorPS(bool stroke);
  void SetDeviceColor(bool stroke, int32_t family, int32_t n);

  CPDF_Document* document_ = nullptr;
  CPDF_Dictionary* page_resources_ = nullptr;
  CPDF_PageObjectHolder* holder_ = nullptr;
  CPDF_Dictionary* resources_ = nullptr;
  IPDF_ResourceLoader* loader_ = nullptr;
  CQZ_AffineMatrix parent_matrix_;
  CQZ_RectF bbox_;
  CPDF_ParseOptions options_;
  ContentParam params_[PDF_MAX_CONTENT_PARAMS];
  int32_t param_start_ = 0;
  int32_t param_count_ = 0;
  CPDF_ContentLexer* lexer_ = nullptr;
  CPDF_FullState* cur_state_ = nullptr;
  CPDF_ContentMark cur_mark_;
  CQZ_TypedArray<CPDF_TextObject*> clip_texts_;
  CPDF_TextObject* last_text_object_ = nullptr;
  int32_t compat_depth_ = 0;
  QZ_PathPoint* path_points_ = nullptr;
  int32_t path_count_ = 0;
  int32_t path_capacity_ = 0;
  float path_start_x_ = 0;
  float path_start_y_ = 0;
  float path_current_x_ = 0;
  float path_current_y_ = 0;
  int32_t path_clip_type_ = 0;
  CQZ_String8 last_image_name_;
  CPDF_Image* last_image_ = nullptr;
  int32_t colored_ = 0;
  float type3_data_[6] = {};  // wx, wy, llx, lly, urx, ury
  int32_t resource_missing_ = 0;
  CQZ_TypedArray<CPDF_FullState*> state_stack_;
  int64_t objects_left_ = PDF_MAX_PARSE_OBJECTS;
  int64_t forms_left_ = PDF_MAX_PARSE_FORMS;
  bool stopped_ = false;
};
