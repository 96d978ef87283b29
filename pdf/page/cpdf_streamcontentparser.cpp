/*
 * Interprets PDF content: ParseContent pulls tokens from a lexer, queues operands in a ring and,
 * at a keyword, finds the operator in a sorted table, runs its handler and drops the operands.
 * Handlers read operands counted back from the last one, look names up in the resources and change
 * the current state, which q and Q save and restore. New page objects take that state through
 * SetGraphicStates and reach the holder through AddObject, which charges them to a budget. Parses
 * nested on one thread share the depth count and the budgets of the outermost. Initialize must
 * succeed first, since it sets the holder and creates the current state.
 */
#include "pdf/page/cpdf_streamcontentparser.h"

#include <algorithm>
#include <cstring>

#include "base/qz_parsenumber.h"
#include "base/qz_round.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/function/cpdf_psengine.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_contentlexer.h"
#include "pdf/page/cpdf_fullstate.h"
#include "pdf/page/cpdf_pageobjectholder.h"
#include "pdf/page/cpdf_textobject.h"
#include "pdf/page/ipdf_resourceloader.h"
#include "pdf/parser/pdf_syntax.h"

namespace {

// Packs up to four characters into a number, first character highest, with zeros after a shorter
// name. "BT" becomes 0x42540000, so numeric order of tags is the byte order of the names. The
// pointer stops at the terminator, so short literals are not read past their end.
constexpr uint32_t Tag(const char* name) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    value <<= 8;
    if (*name) value |= static_cast<uint8_t>(*name++);
  }
  return value;
}

// Must give the same number as the literal version above, or the table lookup misses. That relies
// on GetAt giving 0 past the end of a short name. Only four bytes count, but the operators in the
// table have three at most, so a longer word differs from them in its fourth byte.
uint32_t Tag(CQZ_String8View name) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | name.GetAt(i);
  return value;
}

// Content parses running on this thread: their depth and the budgets of
// the outermost one, which nested parses share.
struct ContentNesting {
  int32_t depth = 0;
  int64_t* objects_left = nullptr;
  int64_t* forms_left = nullptr;
};
// One per thread, so parses on different threads neither count towards each other's depth nor
// spend each other's budgets.
thread_local ContentNesting g_nesting;

// Counts one running parse for as long as it lives. Only the scope that finds depth 0 installs
// budgets and takes them away again; an inner one leaves the pointers alone, so a nested form
// spends what its outermost parser has left.
class NestingScope {
 public:
  NestingScope(int64_t* objects_left, int64_t* forms_left) : outermost_(g_nesting.depth == 0) {
    if (outermost_) {
      g_nesting.objects_left = objects_left;
      g_nesting.forms_left = forms_left;
    }
    ++g_nesting.depth;
  }
  ~NestingScope() {
    --g_nesting.depth;
    // The pointers lead into the outermost parser, which may be destroyed after its parse, so they
    // must not outlive the scope.
    if (outermost_) g_nesting.objects_left = g_nesting.forms_left = nullptr;
  }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;

 private:
  bool outermost_;
};

}  // namespace

using P = CPDF_StreamContentParser;

// OnOperator searches this table by bisection, so entries must stay in ascending tag order, which
// is byte order: "B*" (0x2A) comes before "BDC" (0x44), and capitals come before small letters. An
// entry put in the wrong place can make itself or others impossible to find.
const CPDF_StreamContentParser::OperatorEntry CPDF_StreamContentParser::kOperators[] = {
    {Tag("\""), &P::Handle_NextLineShowText_Space},
    {Tag("'"), &P::Handle_NextLineShowText},
    {Tag("B"), &P::Handle_FillStrokePath},
    {Tag("B*"), &P::Handle_EOFillStrokePath},
    {Tag("BDC"), &P::Handle_BeginMarkedContent_Dictionary},
    {Tag("BI"), &P::Handle_BeginImage},
    {Tag("BMC"), &P::Handle_BeginMarkedContent},
    {Tag("BT"), &P::Handle_BeginText},
    {Tag("BX"), &P::Handle_BeginSectionUndefined},
    {Tag("CS"), &P::Handle_SetColorSpace_Stroke},
    {Tag("DP"), &P::Handle_Ignored},
    {Tag("Do"), &P::Handle_ExecuteXObject},
    {Tag("EI"), &P::Handle_Ignored},
    {Tag("EMC"), &P::Handle_EndMarkedContent},
    {Tag("ET"), &P::Handle_EndText},
    {Tag("EX"), &P::Handle_EndSectionUndefined},
    {Tag("F"), &P::Handle_FillPath},
    {Tag("G"), &P::Handle_SetGray_Stroke},
    {Tag("ID"), &P::Handle_Ignored},
    {Tag("J"), &P::Handle_SetLineCap},
    {Tag("K"), &P::Handle_SetCMYKColor_Stroke},
    {Tag("M"), &P::Handle_SetMiterLimit},
    {Tag("MP"), &P::Handle_Ignored},
    {Tag("Q"), &P::Handle_RestoreGraphState},
    {Tag("RG"), &P::Handle_SetRGBColor_Stroke},
    {Tag("S"), &P::Handle_StrokePath},
    {Tag("SC"), &P::Handle_SetColor_Stroke},
    {Tag("SCN"), &P::Handle_SetColorPS_Stroke},
    {Tag("T*"), &P::Handle_MoveToNextLine},
    {Tag("TD"), &P::Handle_MoveTextPoint_SetLeading},
    {Tag("TJ"), &P::Handle_ShowText_Positioning},
    {Tag("TL"), &P::Handle_SetTextLeading},
    {Tag("Tc"), &P::Handle_SetCharSpace},
    {Tag("Td"), &P::Handle_MoveTextPoint},
    {Tag("Tf"), &P::Handle_SetFont},
    {Tag("Tj"), &P::Handle_ShowText},
    {Tag("Tm"), &P::Handle_SetTextMatrix},
    {Tag("Tr"), &P::Handle_SetTextRenderMode},
    {Tag("Ts"), &P::Handle_SetTextRise},
    {Tag("Tw"), &P::Handle_SetWordSpace},
    {Tag("Tz"), &P::Handle_SetHorzScale},
    {Tag("W"), &P::Handle_Clip},
    {Tag("W*"), &P::Handle_EOClip},
    {Tag("b"), &P::Handle_CloseFillStrokePath},
    {Tag("b*"), &P::Handle_CloseEOFillStrokePath},
    {Tag("c"), &P::Handle_CurveTo_123},
    {Tag("cm"), &P::Handle_ConcatMatrix},
    {Tag("cs"), &P::Handle_SetColorSpace_Fill},
    {Tag("d"), &P::Handle_SetDash},
    {Tag("d0"), &P::Handle_SetCharWidth},
    {Tag("d1"), &P::Handle_SetCachedDevice},
    {Tag("f"), &P::Handle_FillPath},
    {Tag("f*"), &P::Handle_EOFillPath},
    {Tag("g"), &P::Handle_SetGray_Fill},
    {Tag("gs"), &P::Handle_SetExtendGraphState},
    {Tag("h"), &P::Handle_ClosePath},
    {Tag("i"), &P::Handle_SetFlat},
    {Tag("j"), &P::Handle_SetLineJoin},
    {Tag("k"), &P::Handle_SetCMYKColor_Fill},
    {Tag("l"), &P::Handle_LineTo},
    {Tag("m"), &P::Handle_MoveTo},
    {Tag("n"), &P::Handle_EndPath},
    {Tag("q"), &P::Handle_SaveGraphState},
    {Tag("re"), &P::Handle_Rectangle},
    {Tag("rg"), &P::Handle_SetRGBColor_Fill},
    {Tag("ri"), &P::Handle_Ignored},
    {Tag("s"), &P::Handle_CloseStrokePath},
    {Tag("sc"), &P::Handle_SetColor_Fill},
    {Tag("scn"), &P::Handle_SetColorPS_Fill},
    {Tag("sh"), &P::Handle_ShadeFill},
    {Tag("v"), &P::Handle_CurveTo_23},
    {Tag("w"), &P::Handle_SetLineWidth},
    {Tag("y"), &P::Handle_CurveTo_13},
};

// Clearing the slots as raw bytes requires ContentParam to stay plain data, without members that
// have constructors of their own.
CPDF_StreamContentParser::CPDF_StreamContentParser() { std::memset(params_, 0, sizeof(params_)); }

// The parser owns the operands not yet cleared, the states saved by a q without its Q, the current
// state and the text objects still waiting in clip_texts_.
CPDF_StreamContentParser::~CPDF_StreamContentParser() {
  ClearAllParams();
  for (int32_t i = 0; i < state_stack_.GetSize(); ++i) delete state_stack_[i];
  delete cur_state_;
  QZ_Free(path_points_);
  for (int32_t i = 0; i < clip_texts_.GetSize(); ++i) CPDF_PageObject::Destroy(clip_texts_[i]);
}

// holder must not be null, as its loader is fetched here. Content without resources of its own
// falls back to those of the page. False means that the state could not be created, and the parser
// must not be used then.
bool CPDF_StreamContentParser::Initialize(CPDF_Document* document, CPDF_Dictionary* page_resources,
                                          const CQZ_AffineMatrix* parent_matrix,
                                          CPDF_PageObjectHolder* holder, CPDF_Dictionary* resources,
                                          const CQZ_RectF* bbox, const CPDF_ParseOptions* options,
                                          const CPDF_FullState* parent_state) {
  document_ = document;
  page_resources_ = page_resources;
  holder_ = holder;
  loader_ = holder->GetLoader();
  resources_ = resources ? resources : page_resources;
  if (parent_matrix) parent_matrix_ = *parent_matrix;
  if (bbox) bbox_ = *bbox;
  if (options) options_ = *options;
  cur_state_ = new CPDF_FullState;
  if (!cur_state_) return false;
  // A nested parse starts from a copy of its parent's state, so its changes do not reach the
  // parent. Without a parent, the four state groups are requested for writing at once, and a
  // failure shows up here.
  if (parent_state) {
    cur_state_->Copy(*parent_state);
    return true;
  }
  return cur_state_->general_state.GetWritable() && cur_state_->graph_state.GetWritable() &&
         cur_state_->text_state.GetWritable() && cur_state_->color_state.GetWritable();
}

// Returns the position reached in data, so that a caller who set max_objects can tell how far the
// parse got; 0 means no limit. The budgets are members, so several calls on one parser draw on the
// same amounts.
uint32_t CPDF_StreamContentParser::ParseContent(const uint8_t* data, uint32_t size,
                                                int32_t max_objects) {
  // Content nested too deeply is reported as wholly consumed without being read, which ends a form
  // that keeps drawing itself.
  if (g_nesting.depth >= PDF_MAX_CONTENT_NESTING) return size;
  NestingScope scope(&objects_left_, &forms_left_);
  CPDF_ContentLexer lexer(data, size);
  lexer_ = &lexer;
  compat_depth_ = 0;
  const int32_t start_count = holder_->CountObjects();
  // The limit counts objects added since this call began: with 10 in the holder and a limit of 5,
  // the loop ends at 15. It is tested between tokens, so an operator that adds several objects at
  // once can go past it.
  while (!stopped_ && (max_objects == 0 || holder_->CountObjects() - start_count < max_objects)) {
    CPDF_ContentLexer::Token token = lexer.NextToken();
    if (token == CPDF_ContentLexer::kEndOfData) break;
    switch (token) {
      case CPDF_ContentLexer::kNumber:
        AddNumberParam(lexer.GetWord());
        break;
      case CPDF_ContentLexer::kName: {
        CQZ_String8View word = lexer.GetWord();
        // The lexer leaves the slash at the front of a name; the operand is stored without it.
        AddNameParam(CQZ_String8View(word.GetPtr() + 1, word.GetLength() - 1));
        break;
      }
      case CPDF_ContentLexer::kKeyword:
        OnOperator(lexer.GetWord());
        // Done for unknown operators too, so that their operands are not taken for those of the
        // next operator.
        ClearAllParams();
        break;
      default:
        // The operand slot now owns the object, until ClearAllParams or an overflow in PushParam
        // releases it.
        AddObjectParam(lexer.TakeObject());
        break;
    }
  }
  // The lexer is a local of this call, so the pointer must not survive it.
  lexer_ = nullptr;
  return lexer.GetPosition();
}

// Returns true when a handler ran, or when the operator is unknown but stands between BX and EX,
// where unknown operators are allowed. ParseContent carries on in either case.
bool CPDF_StreamContentParser::OnOperator(CQZ_String8View name) {
  const uint32_t tag = Tag(name);
  const OperatorEntry* end = kOperators + sizeof(kOperators) / sizeof(kOperators[0]);
  const OperatorEntry* found =
      std::lower_bound(kOperators, end, tag,
                       [](const OperatorEntry& entry, uint32_t key) { return entry.tag < key; });
  if (found != end && found->tag == tag) {
    (this->*found->handler)();
    return true;
  }
  return compat_depth_ > 0;
}

// Hands out the slot after the newest operand. When the ring is full the oldest operand gives way,
// so the last ones, which operators read, are kept. With a ring of 4, start 3 and count 4, slot 3
// is released, start becomes 0 and count 3, and the new operand lands in slot (0 + 3) % 4 = 3. The
// caller must set the type.
CPDF_StreamContentParser::ContentParam* CPDF_StreamContentParser::PushParam() {
  if (param_count_ == PDF_MAX_CONTENT_PARAMS) {
    ContentParam& oldest = params_[param_start_];
    if (oldest.type == kParamObject && oldest.object) oldest.object->Release();
    oldest.object = nullptr;
    param_start_ = (param_start_ + 1) % PDF_MAX_CONTENT_PARAMS;
    --param_count_;
  }
  ContentParam* param = &params_[(param_start_ + param_count_) % PDF_MAX_CONTENT_PARAMS];
  ++param_count_;
  // The slot may hold data of an earlier operand; a null here keeps later cleaning from releasing
  // a stale pointer.
  param->object = nullptr;
  return param;
}

void CPDF_StreamContentParser::AddNumberParam(CQZ_String8View word) {
  ContentParam* param = PushParam();
  param->type = kParamNumber;
  QZ_ParseNumber(word, param->is_integer, param->integer, param->real);
}

// Short names are kept in the slot itself, which saves an allocation for each; longer ones become
// name objects. Decoding turns an escape such as #20 into one byte and so never lengthens a name:
// what passes the length test still fits after decoding.
void CPDF_StreamContentParser::AddNameParam(CQZ_String8View name) {
  bool escaped = false;
  for (int32_t i = 0; i < name.GetLength() && !escaped; ++i) escaped = name.GetAt(i) == '#';
  if (name.GetLength() > PDF_MAX_INLINE_NAME) {
    AddObjectParam(new CPDF_Name(PDF_NameDecode(name)));
    return;
  }
  ContentParam* param = PushParam();
  param->type = kParamName;
  if (escaped) {
    CQZ_String8 decoded = PDF_NameDecode(name);
    param->name_length = decoded.GetLength();
    std::memcpy(param->name, decoded.c_str(), decoded.GetLength());
  } else {
    param->name_length = name.GetLength();
    if (name.GetLength()) std::memcpy(param->name, name.GetPtr(), name.GetLength());
  }
}

void CPDF_StreamContentParser::AddObjectParam(CPDF_Object* object) {
  ContentParam* param = PushParam();
  param->type = kParamObject;
  param->object = object;
}

// Releases what the slots own. Pointers a handler got from GetObject are valid only up to here
// unless it took a reference of its own.
void CPDF_StreamContentParser::ClearAllParams() {
  for (int32_t i = 0; i < param_count_; ++i) {
    ContentParam& param = params_[(param_start_ + i) % PDF_MAX_CONTENT_PARAMS];
    if (param.type == kParamObject && param.object) param.object->Release();
    param.object = nullptr;
  }
  param_start_ = 0;
  param_count_ = 0;
}

// Index 0 is the last operand, as operators are written after their operands. For the six numbers
// of cm with start 0, index 0 is slot 5 and index 5 is slot 0. Null outside the operands present.
CPDF_StreamContentParser::ContentParam* CPDF_StreamContentParser::ParamAt(int32_t index) {
  if (index < 0 || index >= param_count_) return nullptr;
  return &params_[(param_start_ + param_count_ - 1 - index) % PDF_MAX_CONTENT_PARAMS];
}

// A missing operand, or one without a numeric value such as an inline name, reads as 0, so
// handlers need not check the operand count.
float CPDF_StreamContentParser::GetNumber(int32_t index) {
  ContentParam* param = ParamAt(index);
  if (!param) return 0;
  if (param->type == kParamNumber)
    return param->is_integer ? static_cast<float>(param->integer) : param->real;
  if (param->type == kParamObject && param->object) return param->object->GetNumber();
  return 0;
}

// Passes through float: 2.9 gives 2, and whole numbers are exact up to 16777216.
int32_t CPDF_StreamContentParser::GetInteger(int32_t index) {
  return QZ_Truncate(GetNumber(index));
}

// Serves names and string objects alike; a missing operand or a number still held inline gives an
// empty string.
CQZ_String8 CPDF_StreamContentParser::GetString(int32_t index) {
  ContentParam* param = ParamAt(index);
  if (!param) return CQZ_String8();
  if (param->type == kParamName) return CQZ_String8(param->name, param->name_length);
  if (param->type == kParamObject && param->object) return param->object->GetString();
  return CQZ_String8();
}

// Turns an inline number or name into an object on first request and keeps it in the slot, so a
// second call returns the same one. The slot stays the owner. GetNumber and GetString still work
// afterwards, through the object.
CPDF_Object* CPDF_StreamContentParser::GetObject(int32_t index) {
  ContentParam* param = ParamAt(index);
  if (!param) return nullptr;
  if (param->type == kParamNumber) {
    param->object =
        param->is_integer ? new CPDF_Number(param->integer) : new CPDF_Number(param->real);
    param->type = kParamObject;
  } else if (param->type == kParamName) {
    param->object = new CPDF_Name(CQZ_String8(param->name, param->name_length));
    param->type = kParamObject;
  }
  return param->object;
}

// Reads the last n operands, or all if there are fewer, in the order they were written. For
// operands 1 2 3 and n = 2, values becomes 2, 3. Entries beyond the returned count are left
// untouched.
int32_t CPDF_StreamContentParser::GetNumbers(float* values, int32_t n) {
  int32_t count = param_count_ < n ? param_count_ : n;
  for (int32_t i = 0; i < count; ++i) values[i] = GetNumber(count - 1 - i);
  return count;
}

// Gives an object the state in force when it is made. General state, clip and marks go to every
// object; the flags pick the groups that matter for its kind.
void CPDF_StreamContentParser::SetGraphicStates(CPDF_PageObject* object, bool color, bool text,
                                                bool graph) {
  object->general_state.Assign(cur_state_->general_state);
  object->clip_path.Assign(cur_state_->clip_path);
  object->content_mark.Assign(cur_mark_);
  if (color) object->color_state.Assign(cur_state_->color_state);
  if (text) object->text_state.Assign(cur_state_->text_state);
  if (graph) object->graph_state.Assign(cur_state_->graph_state);
}

// Takes one form from the shared budget and returns false once it is used up. Outside a running
// parse there is no budget and the answer is true.
bool CPDF_StreamContentParser::TakeFormBudget() {
  int64_t* left = g_nesting.forms_left;
  if (!left) return true;
  if (*left <= 0) return false;
  --*left;
  return true;
}

// Takes over the object. With the budget spent it destroys it and sets stopped_, which ends the
// loop in ParseContent, so a caller must not touch the object after false. An outer parse stops in
// the same way at its own next object, since both count down the same number.
bool CPDF_StreamContentParser::AddObject(CPDF_PageObject* object) {
  int64_t* left = g_nesting.objects_left;
  if (left && *left <= 0) {
    stopped_ = true;
    CPDF_PageObject::Destroy(object);
    return false;
  }
  if (left) --*left;
  return holder_->AppendObject(object);
}

// The current matrix applies first and the parent's second, the same order as in ConvertUserSpace.
CQZ_AffineMatrix CPDF_StreamContentParser::GetUserMatrix() const {
  CQZ_AffineMatrix matrix = cur_state_->ctm;
  matrix.Concat(parent_matrix_);
  return matrix;
}

// With a current matrix that doubles and a parent matrix that shifts x by 10, x = 3 becomes 6 and
// then 16; the other order would give 26.
void CPDF_StreamContentParser::ConvertUserSpace(float& x, float& y) const {
  cur_state_->ctm.TransformPoint(x, y);
  parent_matrix_.TransformPoint(x, y);
}

void CPDF_StreamContentParser::ConvertTextSpace(float& x, float& y) const {
  cur_state_->text_matrix.TransformPoint(x, y);
  ConvertUserSpace(x, y);
}

// Looks in resources_, follows an indirect reference to the object itself, and returns null if the
// category or the name is absent. The result belongs to the document, so callers do not release
// it.
CPDF_Object* CPDF_StreamContentParser::FindResourceObj(CQZ_String8View category,
                                                       CQZ_String8View name) {
  CPDF_Dictionary* group = resources_ ? resources_->GetDict(category) : nullptr;
  CPDF_Object* entry = group ? group->GetElement(name) : nullptr;
  return entry ? const_cast<CPDF_Object*>(PDF_FollowReferences(entry)) : nullptr;
}

CPDF_Font* CPDF_StreamContentParser::LoadFontDict(CPDF_Dictionary* dict) {
  CPDF_Font* font = loader_ ? loader_->LoadFont(dict) : nullptr;
  // A Type 3 font draws its glyphs with content streams, which may need resources; the font is
  // given those of the content that uses it.
  if (font && font->IsType3Font()) loader_->SetType3Resources(font, resources_);
  return font;
}

// An absent or malformed entry sets resource_missing_ and falls back to Helvetica, so text can
// still be shown. The result is null without a loader.
CPDF_Font* CPDF_StreamContentParser::FindFont(CQZ_String8View name) {
  CPDF_Object* object = FindResourceObj("Font", name);
  CPDF_Dictionary* dict = object ? object->GetDict() : nullptr;
  if (dict && object->GetType() == PDF_OBJECT_DICTIONARY) return LoadFontDict(dict);
  resource_missing_ = 1;
  return loader_ ? loader_->GetStockFont("Helvetica") : nullptr;
}

// Accepts a font dictionary, directly or by reference, or a name to be looked up in the Font
// resources. Anything else gives Helvetica, without setting resource_missing_.
CPDF_Font* CPDF_StreamContentParser::FindFontForExtGState(CPDF_Object* object) {
  const CPDF_Object* direct = object ? PDF_FollowReferences(object) : nullptr;
  if (direct && direct->GetType() == PDF_OBJECT_DICTIONARY)
    return LoadFontDict(const_cast<CPDF_Dictionary*>(static_cast<const CPDF_Dictionary*>(direct)));
  if (direct && direct->GetType() == PDF_OBJECT_NAME) return FindFont(direct->GetString());
  return loader_ ? loader_->GetStockFont("Helvetica") : nullptr;
}

// Pattern is built in. A device space is replaced by its Default entry if the resources have one:
// DeviceRGB looks for DefaultRGB and otherwise takes the stock space. Any other name must be in
// the ColorSpace resources, or the result is null and resource_missing_ is set.
CPDF_ColorSpace* CPDF_StreamContentParser::FindColorSpace(CQZ_String8View name) {
  if (!loader_) return nullptr;
  if (name == "Pattern") return loader_->GetStockCS(PDF_CS_PATTERN);
  int32_t family = 0;
  const char* default_name = nullptr;
  if (name == "DeviceGray") {
    family = PDF_CS_DEVICEGRAY;
    default_name = "DefaultGray";
  } else if (name == "DeviceRGB") {
    family = PDF_CS_DEVICERGB;
    default_name = "DefaultRGB";
  } else if (name == "DeviceCMYK") {
    family = PDF_CS_DEVICECMYK;
    default_name = "DefaultCMYK";
  }
  if (family) {
    CPDF_Object* replacement = FindResourceObj("ColorSpace", default_name);
    return replacement ? loader_->LoadColorSpace(replacement) : loader_->GetStockCS(family);
  }
  CPDF_Object* object = FindResourceObj("ColorSpace", name);
  if (!object) {
    resource_missing_ = 1;
    return nullptr;
  }
  return loader_->LoadColorSpace(object);
}

// Both object kinds are accepted because a tiling pattern is a stream, while a shading may be a
// plain dictionary or a stream.
CPDF_Pattern* CPDF_StreamContentParser::FindPattern(CQZ_String8View name, bool shading) {
  CPDF_Object* object = FindResourceObj(shading ? "Shading" : "Pattern", name);
  if (!object ||
      (object->GetType() != PDF_OBJECT_DICTIONARY && object->GetType() != PDF_OBJECT_STREAM)) {
    resource_missing_ = 1;
    return nullptr;
  }
  return loader_ ? loader_->LoadPattern(object, shading) : nullptr;
}

// Graphics state.

void CPDF_StreamContentParser::Handle_SaveGraphState() {
  // A limit on saved states, so that content with endless q operators cannot use up memory. At the
  // limit q saves nothing.
  if (state_stack_.GetSize() >= PDF_MAX_STATE_STACK) return;
  CPDF_FullState* saved = new CPDF_FullState;
  if (!saved) return;
  saved->Copy(*cur_state_);
  if (!state_stack_.Add(saved)) delete saved;
}

// Copies the saved state into the current one instead of swapping pointers, so cur_state_ stays
// the same object. A Q without a saved state is ignored.
void CPDF_StreamContentParser::Handle_RestoreGraphState() {
  int32_t size = state_stack_.GetSize();
  if (size == 0) return;
  CPDF_FullState* saved = state_stack_[size - 1];
  state_stack_.SetSize(size - 1);
  cur_state_->Copy(*saved);
  delete saved;
}

void CPDF_StreamContentParser::Handle_ConcatMatrix() {
  CQZ_AffineMatrix matrix;
  matrix.Set(GetNumber(5), GetNumber(4), GetNumber(3), GetNumber(2), GetNumber(1), GetNumber(0));
  // The new matrix goes in front of the old one, so it acts on coordinates first: after a scale by
  // 2, a shift by 5 moves things by 10.
  matrix.Concat(cur_state_->ctm);
  cur_state_->ctm = matrix;
  // The current matrix has just changed, so what was derived from it for text must be brought up
  // to date.
  OnChangeTextMatrix();
}

void CPDF_StreamContentParser::Handle_SetLineWidth() {
  cur_state_->SetStrokeField(&CQZ_StrokeStyle::line_width, GetNumber(0));
}

void CPDF_StreamContentParser::Handle_SetLineCap() {
  cur_state_->SetStrokeField(&CQZ_StrokeStyle::line_cap, GetInteger(0));
}

void CPDF_StreamContentParser::Handle_SetLineJoin() {
  cur_state_->SetStrokeField(&CQZ_StrokeStyle::line_join, GetInteger(0));
}

void CPDF_StreamContentParser::Handle_SetMiterLimit() {
  cur_state_->SetStrokeField(&CQZ_StrokeStyle::miter_limit, GetNumber(0));
}

// Operand 1 is the dash array and operand 0 the phase; without an array the old dash stays.
void CPDF_StreamContentParser::Handle_SetDash() {
  if (options_.text_only) return;
  CPDF_Object* dash = GetObject(1);
  CPDF_Array* array = dash ? dash->AsArray() : nullptr;
  if (array) cur_state_->SetLineDash(array, GetNumber(0), 1);
}

void CPDF_StreamContentParser::Handle_SetFlat() {
  if (CPDF_GeneralStateData* data = cur_state_->general_state.GetWritable())
    data->flatness = GetNumber(0);
}

void CPDF_StreamContentParser::Handle_SetExtendGraphState() {
  CPDF_Object* object = FindResourceObj("ExtGState", GetString(0));
  if (!object || object->GetType() != PDF_OBJECT_DICTIONARY) {
    resource_missing_ = 1;
    return;
  }
  cur_state_->ProcessExtGState(static_cast<CPDF_Dictionary*>(object), this);
}

void CPDF_StreamContentParser::Handle_Ignored() {}

// Colour.

void CPDF_StreamContentParser::SetColorSpace(bool stroke) {
  if (options_.text_only) return;
  CPDF_ColorSpace* space = FindColorSpace(GetString(0));
  if (!space) return;
  cur_state_->color_state.SetColorSpace(loader_, space, stroke);
}

void CPDF_StreamContentParser::SetColor(bool stroke) {
  if (options_.text_only) return;
  float values[4];
  int32_t n = GetNumbers(values, 4);
  CPDF_ColorState& state = cur_state_->color_state;
  if (stroke) {
    state.SetStrokeColor(loader_, nullptr, values, n);
  } else {
    state.SetFillColor(loader_, nullptr, values, n);
  }
}

// Without a name as last operand, this sets plain colour components. With one, it sets a pattern,
// and the numbers before the name are the colour for an uncoloured pattern.
void CPDF_StreamContentParser::SetColorPS(bool stroke) {
  if (options_.text_only || param_count_ == 0) return;
  float values[PDF_MAX_CONTENT_PARAMS];
  CPDF_ColorState& state = cur_state_->color_state;
  ContentParam* last = ParamAt(0);
  // The name may be held inline or, if it was long, as an object; both forms must be recognised.
  bool is_name = last->type == kParamName || (last->type == kParamObject && last->object &&
                                              last->object->GetType() == PDF_OBJECT_NAME);
  if (!is_name) {
    int32_t n = GetNumbers(values, PDF_MAX_CONTENT_PARAMS);
    if (stroke) {
      state.SetStrokeColor(loader_, nullptr, values, n);
    } else {
      state.SetFillColor(loader_, nullptr, values, n);
    }
    return;
  }
  int32_t n = param_count_ - 1;
  // Index 0 is the pattern name, so the numbers start at index 1. For "0.2 0.4 /P1 scn", n is 2,
  // and values takes index 2 (0.2) and then index 1 (0.4).
  for (int32_t i = 0; i < n; ++i) values[i] = GetNumber(n - i);
  CPDF_Pattern* pattern = FindPattern(GetString(0), false);
  if (!pattern) return;
  if (stroke) {
    state.SetStrokePattern(loader_, pattern, values, n);
  } else {
    state.SetFillPattern(loader_, pattern, values, n);
  }
}

// Sets space and colour together, as g, rg and k do. The operands fill values from the back, so
// missing ones count as leading zeros: k with only 0.5 and 1 gives 0, 0, 0.5, 1. Of too many
// operands, the last n are used.
void CPDF_StreamContentParser::SetDeviceColor(bool stroke, int32_t family, int32_t n) {
  float values[4] = {};
  int32_t count = param_count_ < n ? param_count_ : n;
  for (int32_t i = 0; i < count; ++i) values[n - count + i] = GetNumber(count - 1 - i);
  CPDF_ColorSpace* space = loader_ ? loader_->GetStockCS(family) : nullptr;
  CPDF_ColorState& state = cur_state_->color_state;
  if (stroke) {
    state.SetStrokeColor(loader_, space, values, n);
  } else {
    state.SetFillColor(loader_, space, values, n);
  }
}

void CPDF_StreamContentParser::Handle_SetColorSpace_Stroke() { SetColorSpace(true); }
void CPDF_StreamContentParser::Handle_SetColorSpace_Fill() { SetColorSpace(false); }
void CPDF_StreamContentParser::Handle_SetColor_Stroke() { SetColor(true); }
void CPDF_StreamContentParser::Handle_SetColor_Fill() { SetColor(false); }
void CPDF_StreamContentParser::Handle_SetColorPS_Stroke() { SetColorPS(true); }
void CPDF_StreamContentParser::Handle_SetColorPS_Fill() { SetColorPS(false); }
void CPDF_StreamContentParser::Handle_SetGray_Stroke() {
  SetDeviceColor(true, PDF_CS_DEVICEGRAY, 1);
}
void CPDF_StreamContentParser::Handle_SetGray_Fill() {
  SetDeviceColor(false, PDF_CS_DEVICEGRAY, 1);
}
void CPDF_StreamContentParser::Handle_SetCMYKColor_Stroke() {
  SetDeviceColor(true, PDF_CS_DEVICECMYK, 4);
}
void CPDF_StreamContentParser::Handle_SetCMYKColor_Fill() {
  SetDeviceColor(false, PDF_CS_DEVICECMYK, 4);
}

// rg and RG with another operand count than three are skipped, so that one
// bad operator does not cost the rest of the page.
void CPDF_StreamContentParser::Handle_SetRGBColor_Stroke() {
  if (param_count_ == 3) SetDeviceColor(true, PDF_CS_DEVICERGB, 3);
}
void CPDF_StreamContentParser::Handle_SetRGBColor_Fill() {
  if (param_count_ == 3) SetDeviceColor(false, PDF_CS_DEVICERGB, 3);
}

// Marked content.

void CPDF_StreamContentParser::Handle_BeginMarkedContent() {
  if (!options_.marked_content) return;
  if (CPDF_ContentMarkData* data = cur_mark_.GetWritable())
    data->AddMark(GetString(0), nullptr, false);
}

// The properties are either a name to look up in the Properties resources or a dictionary written
// in place. GetObject turns an inline name into an object, so one type test covers both.
void CPDF_StreamContentParser::Handle_BeginMarkedContent_Dictionary() {
  if (!options_.marked_content) return;
  CQZ_String8 tag = GetString(1);
  CPDF_Object* properties = GetObject(0);
  if (!properties) return;
  CPDF_Dictionary* dict = nullptr;
  bool direct = false;
  if (properties->GetType() == PDF_OBJECT_NAME) {
    CPDF_Object* found = FindResourceObj("Properties", properties->GetString());
    if (found && found->GetType() == PDF_OBJECT_DICTIONARY)
      dict = static_cast<CPDF_Dictionary*>(found);
  } else if (properties->GetType() == PDF_OBJECT_DICTIONARY) {
    dict = static_cast<CPDF_Dictionary*>(properties);
    // Tells AddMark that the dictionary belongs to the operand, which ParseContent releases once
    // this operator is done, and not to the resources.
    direct = true;
  }
  if (!dict) return;
  if (CPDF_ContentMarkData* data = cur_mark_.GetWritable()) data->AddMark(tag, dict, direct);
}

void CPDF_StreamContentParser::Handle_EndMarkedContent() {
  if (!options_.marked_content || !cur_mark_) return;
  // With the last mark gone the whole list is released, so later objects carry none instead of an
  // empty list. An EMC without an open mark was turned away above.
  if (cur_mark_->CountItems() <= 1) {
    cur_mark_.Release();
    return;
  }
  if (CPDF_ContentMarkData* data = cur_mark_.GetWritable()) data->DeleteLastMark();
}

// Compatibility sections and Type 3 glyph metrics.

void CPDF_StreamContentParser::Handle_BeginSectionUndefined() { ++compat_depth_; }

void CPDF_StreamContentParser::Handle_EndSectionUndefined() {
  // An EX without its BX must not push the depth below zero, or the next BX would have no effect.
  if (compat_depth_ > 0) --compat_depth_;
}

// d0 gives only the glyph's advance, x and then y, and marks the glyph as one that sets its own
// colours.
void CPDF_StreamContentParser::Handle_SetCharWidth() {
  type3_data_[0] = GetNumber(1);
  type3_data_[1] = GetNumber(0);
  colored_ = 1;
}

// d1 gives the advance and then the glyph's box, six numbers kept in written order: index 5, the
// first one, goes to entry 0. Such a glyph describes only a shape and is painted in the colour of
// the text.
void CPDF_StreamContentParser::Handle_SetCachedDevice() {
  for (int32_t i = 0; i < 6; ++i) type3_data_[i] = GetNumber(5 - i);
  colored_ = 0;
}
