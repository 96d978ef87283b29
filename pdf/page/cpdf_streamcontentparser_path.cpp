// The path, clip, XObject, inline image and shading operators of the content
// interpreter.
#include <cstring>

#include "base/qz_parsenumber.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/page/cpdf_contentlexer.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_fullstate.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_streamcontentparser.h"
#include "pdf/page/ipdf_resourceloader.h"
#include "pdf/page/pdf_inlineimage.h"

namespace {

// Points the path under construction grows by.
constexpr int32_t kPathGrowStep = 257;

// Numbers each path-construction operator takes; -1 for other words.
int32_t PathOperandCount(CQZ_String8View word) {
  if (word == "m" || word == "l") return 2;
  if (word == "c") return 6;
  if (word == "v" || word == "y" || word == "re") return 4;
  if (word == "h") return 0;
  // No operand count equals -1, so a painting operator such as f or S ends the run in
  // ParsePathObject even when no numbers precede it.
  return -1;
}

// The comparison is exact: a matrix that is off by rounding counts as a real transform, which
// costs time but changes no result.
bool IsIdentity(const CQZ_AffineMatrix& m) {
  return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.e == 0 && m.f == 0;
}

// The rectangle (left, bottom, right, top) as a closed path through the
// matrices.
CPDF_Path RectPath(const CQZ_RectF& rect, const CQZ_AffineMatrix& matrix,
                   const CQZ_AffineMatrix* parent) {
  // The points themselves are transformed, first by matrix and then by parent, so under a rotation
  // the result is a tilted quadrilateral and not its bounding box. If no writable path can be had,
  // the path is returned empty.
  CPDF_Path path;
  if (CQZ_VectorPath* points = path.GetWritablePath()) {
    points->AppendRect(rect.left, rect.bottom, rect.right, rect.top);
    points->Transform(&matrix);
    if (parent) points->Transform(parent);
  }
  return path;
}

}  // namespace

// The current point moves even when no point is stored. Of several moves in a row the last wins: 1
// 1 m 5 5 m leaves the single point (5, 5). A line or curve point with no move before it is
// dropped, so a stored path begins with a move.
void CPDF_StreamContentParser::AddPathPoint(float x, float y, int32_t flag) {
  path_current_x_ = x;
  path_current_y_ = y;
  if (flag == QZ_PT_MOVETO) {
    path_start_x_ = x;
    path_start_y_ = y;
    if (path_count_ && path_points_[path_count_ - 1].flag == QZ_PT_MOVETO) {
      path_points_[path_count_ - 1].x = x;
      path_points_[path_count_ - 1].y = y;
      return;
    }
  } else if (path_count_ == 0) {
    return;
  }
  // The limit is tested when the buffer is full, so the capacity may end up to 256 points above
  // QZ_PATH_MAX_POINTS. The result of the reallocation goes to a local first: on failure the old
  // block stays valid and just the new point is lost.
  if (path_count_ == path_capacity_) {
    if (path_capacity_ >= QZ_PATH_MAX_POINTS) return;
    int32_t capacity = path_count_ + kPathGrowStep;
    void* grown = QZ_ReallocEx(path_points_, sizeof(QZ_PathPoint) * capacity, QZ_ALLOC_MAYFAIL);
    if (!grown) return;
    path_points_ = static_cast<QZ_PathPoint*>(grown);
    path_capacity_ = capacity;
  }
  path_points_[path_count_++] = {x, y, flag};
}

// The fifth point returns to the start and carries the close flag, so 10 20 30 40 re gives
// (10,20), (40,20), (40,60), (10,60), (10,20). A negative width or height is kept and reverses the
// direction of the outline, which matters to the winding rule.
void CPDF_StreamContentParser::AddPathRect(float x, float y, float w, float h) {
  AddPathPoint(x, y, QZ_PT_MOVETO);
  AddPathPoint(x + w, y, QZ_PT_LINETO);
  AddPathPoint(x + w, y + h, QZ_PT_LINETO);
  AddPathPoint(x, y + h, QZ_PT_LINETO);
  AddPathPoint(x, y, QZ_PT_LINETO | QZ_PT_CLOSEFIGURE);
}

// Away from the start, a closing line is added; back at the start, the last point gets the close
// flag instead, which avoids a segment of zero length. A lone move is left unmarked, since it has
// no figure to close.
void CPDF_StreamContentParser::ClosePath() {
  if (path_count_ == 0) return;
  if (path_current_x_ != path_start_x_ || path_current_y_ != path_start_y_) {
    AddPathPoint(path_start_x_, path_start_y_, QZ_PT_LINETO | QZ_PT_CLOSEFIGURE);
  } else if (path_points_[path_count_ - 1].flag != QZ_PT_MOVETO) {
    path_points_[path_count_ - 1].flag |= QZ_PT_CLOSEFIGURE;
  }
}

// Ends the path for the painting operators and n. The count and the pending clip rule are taken
// and reset first, so that each early return below still leaves an empty path and no pending clip.
// The point buffer stays allocated for the next path.
void CPDF_StreamContentParser::AddPathObject(int32_t fill_type, bool stroke) {
  int32_t count = path_count_;
  int32_t clip_type = path_clip_type_;
  path_count_ = 0;
  path_clip_type_ = 0;
  // A clip by a single point encloses nothing. It is recorded as an empty rectangle so that later
  // objects are clipped away; ignoring it would leave them visible.
  if (count == 1 && clip_type) {
    CPDF_Path empty;
    if (CQZ_VectorPath* points = empty.GetWritablePath()) points->AppendRect(0, 0, 0, 0);
    cur_state_->clip_path.AppendPath(empty, PDF_FILL_WINDING, true);
    return;
  }
  if (count < 2) return;
  // A move at the end starts a figure that never got a segment: 0 0 m 9 0 l 5 5 m S keeps two of
  // its three points. One check is enough because AddPathPoint merges moves that follow each
  // other.
  if (path_points_[count - 1].flag == QZ_PT_MOVETO) --count;
  CPDF_Path path;
  CQZ_VectorPath* points = path.GetWritablePath();
  if (!points || !points->SetPointCount(count)) return;
  std::memcpy(points->GetPoints(), path_points_, sizeof(QZ_PathPoint) * count);
  const CQZ_AffineMatrix matrix = GetUserMatrix();
  // The n operator passes neither fill nor stroke, so it creates no object and goes straight on to
  // the clip.
  if (fill_type != PDF_FILL_NONE || stroke) {
    CPDF_PathObject* object = new CPDF_PathObject;
    if (object) {
      object->fill_type = fill_type;
      object->stroke = stroke;
      object->path = path;
      object->matrix = matrix;
      // The states are taken before the new clip is appended below, so a path that is both painted
      // and used as a clip is painted under the old clip.
      SetGraphicStates(object, true, false, true);
      object->CalcBoundingBox();
      AddObject(object);
    }
  }
  if (!clip_type) return;
  // A clip path is stored with the user matrix already applied, unlike the painted object, which
  // carries its points and its matrix apart.
  if (!IsIdentity(matrix)) {
    CQZ_VectorPath* clip_points = path.GetWritablePath();
    if (!clip_points) return;
    clip_points->Transform(&matrix);
  }
  cur_state_->clip_path.AppendPath(path, static_cast<uint8_t>(clip_type), true);
}

// A short cut for runs of path operators: numbers go into a local array and not onto the operand
// stack. Any other token, or an operand count that does not fit, ends the run. The lexer then goes
// back to just after the last complete operator, so the general loop reads the rest again. In 1 2
// l 0.5 w the l is handled here, then 0.5 and w are read, rejected and left for the general loop.
void CPDF_StreamContentParser::ParsePathObject() {
  // One slot more than c needs: a seventh number is stored and makes the count match no operator,
  // and an eighth ends the run at once.
  float numbers[7] = {};
  int32_t count = 0;
  uint32_t after_last = lexer_->GetPosition();
  for (;;) {
    CPDF_ContentLexer::Token token = lexer_->NextToken();
    if (token == CPDF_ContentLexer::kNumber) {
      if (count == 7) break;
      numbers[count++] = QZ_StringToFloat(lexer_->GetWord());
      continue;
    }
    if (token != CPDF_ContentLexer::kKeyword) break;
    CQZ_String8View word = lexer_->GetWord();
    // An operator short of numbers leaves the run: the general loop skips it.
    if (count != PathOperandCount(word)) break;
    if (word == "m") {
      AddPathPoint(numbers[0], numbers[1], QZ_PT_MOVETO);
    } else if (word == "l") {
      AddPathPoint(numbers[0], numbers[1], QZ_PT_LINETO);
    } else if (word == "c") {
      AddPathPoint(numbers[0], numbers[1], QZ_PT_BEZIERTO);
      AddPathPoint(numbers[2], numbers[3], QZ_PT_BEZIERTO);
      AddPathPoint(numbers[4], numbers[5], QZ_PT_BEZIERTO);
    } else if (word == "v") {
      // v gives no first control point; the current point stands in for it. It must be read before
      // the next two calls move it.
      AddPathPoint(path_current_x_, path_current_y_, QZ_PT_BEZIERTO);
      AddPathPoint(numbers[0], numbers[1], QZ_PT_BEZIERTO);
      AddPathPoint(numbers[2], numbers[3], QZ_PT_BEZIERTO);
    } else if (word == "y") {
      AddPathPoint(numbers[0], numbers[1], QZ_PT_BEZIERTO);
      AddPathPoint(numbers[2], numbers[3], QZ_PT_BEZIERTO);
      // y has its second control point on the end point, so the last pair is added twice.
      AddPathPoint(numbers[2], numbers[3], QZ_PT_BEZIERTO);
    } else if (word == "h") {
      ClosePath();
    } else {
      AddPathRect(numbers[0], numbers[1], numbers[2], numbers[3]);
    }
    count = 0;
    after_last = lexer_->GetPosition();
  }
  lexer_->SetPosition(after_last);
}

// m and l with another operand count than two are skipped, so that one bad
// operator does not cost the rest of the page.
void CPDF_StreamContentParser::Handle_MoveTo() {
  if (param_count_ != 2) return;
  if (options_.text_only) {
    lexer_->SkipPathObject();
    return;
  }
  // Operands count back from the top of the stack, so x is at 1 and y at 0.
  AddPathPoint(GetNumber(1), GetNumber(0), QZ_PT_MOVETO);
  // Path operators usually follow a move, so the run is read here directly. The other construction
  // handlers serve what comes after a run was broken off.
  ParsePathObject();
}

void CPDF_StreamContentParser::Handle_LineTo() {
  if (param_count_ != 2 || options_.text_only) return;
  AddPathPoint(GetNumber(1), GetNumber(0), QZ_PT_LINETO);
}

void CPDF_StreamContentParser::Handle_CurveTo_123() {
  if (options_.text_only) return;
  // The oldest operand has the highest index: x1 is at 5 and y3 at 0. A curve is stored as three
  // points of the same kind, two controls and then the end.
  AddPathPoint(GetNumber(5), GetNumber(4), QZ_PT_BEZIERTO);
  AddPathPoint(GetNumber(3), GetNumber(2), QZ_PT_BEZIERTO);
  AddPathPoint(GetNumber(1), GetNumber(0), QZ_PT_BEZIERTO);
}

void CPDF_StreamContentParser::Handle_CurveTo_23() {
  if (options_.text_only) return;
  AddPathPoint(path_current_x_, path_current_y_, QZ_PT_BEZIERTO);
  AddPathPoint(GetNumber(3), GetNumber(2), QZ_PT_BEZIERTO);
  AddPathPoint(GetNumber(1), GetNumber(0), QZ_PT_BEZIERTO);
}

void CPDF_StreamContentParser::Handle_CurveTo_13() {
  if (options_.text_only) return;
  AddPathPoint(GetNumber(3), GetNumber(2), QZ_PT_BEZIERTO);
  AddPathPoint(GetNumber(1), GetNumber(0), QZ_PT_BEZIERTO);
  AddPathPoint(GetNumber(1), GetNumber(0), QZ_PT_BEZIERTO);
}

void CPDF_StreamContentParser::Handle_ClosePath() {
  if (!options_.text_only) ClosePath();
}

void CPDF_StreamContentParser::Handle_Rectangle() {
  if (!options_.text_only) AddPathRect(GetNumber(3), GetNumber(2), GetNumber(1), GetNumber(0));
}

void CPDF_StreamContentParser::Handle_StrokePath() {
  if (!options_.text_only) AddPathObject(PDF_FILL_NONE, true);
}

void CPDF_StreamContentParser::Handle_CloseStrokePath() {
  if (options_.text_only) return;
  ClosePath();
  AddPathObject(PDF_FILL_NONE, true);
}

void CPDF_StreamContentParser::Handle_FillPath() {
  if (!options_.text_only) AddPathObject(PDF_FILL_WINDING, false);
}

void CPDF_StreamContentParser::Handle_EOFillPath() {
  if (!options_.text_only) AddPathObject(PDF_FILL_ALTERNATE, false);
}

void CPDF_StreamContentParser::Handle_FillStrokePath() {
  if (!options_.text_only) AddPathObject(PDF_FILL_WINDING, true);
}

void CPDF_StreamContentParser::Handle_EOFillStrokePath() {
  if (!options_.text_only) AddPathObject(PDF_FILL_ALTERNATE, true);
}

void CPDF_StreamContentParser::Handle_CloseFillStrokePath() {
  if (options_.text_only) return;
  ClosePath();
  AddPathObject(PDF_FILL_WINDING, true);
}

void CPDF_StreamContentParser::Handle_CloseEOFillStrokePath() {
  if (options_.text_only) return;
  AddPathPoint(path_start_x_, path_start_y_, QZ_PT_LINETO | QZ_PT_CLOSEFIGURE);
  AddPathObject(PDF_FILL_ALTERNATE, true);
}

// Paints nothing, but still has to go through AddPathObject, where a pending W or W* becomes a
// clip and the points are discarded.
void CPDF_StreamContentParser::Handle_EndPath() {
  if (!options_.text_only) AddPathObject(PDF_FILL_NONE, false);
}

// Just notes the rule. The clip takes effect when the next painting operator or n reaches
// AddPathObject, so the path may still be painted first.
void CPDF_StreamContentParser::Handle_Clip() { path_clip_type_ = PDF_FILL_WINDING; }

void CPDF_StreamContentParser::Handle_EOClip() { path_clip_type_ = PDF_FILL_ALTERNATE; }

// XObjects and images.

CPDF_ImageObject* CPDF_StreamContentParser::AddImageObject(CPDF_Stream* stream, CPDF_Image* image) {
  // An object number of 0 marks an inline stream or a copy, which gets a record of its own here. A
  // numbered stream goes through the loader. A caller that already has a record passes it with a
  // null stream.
  if (!image && stream) {
    if (stream->GetObjNum() == 0) {
      image = new CPDF_Image(document_);
      if (image) image->LoadImageInfo(stream);
    } else if (loader_) {
      image = loader_->LoadImage(stream);
    }
  }
  if (!image) {
    // An inline stream that found no record is still ours.
    if (stream && stream->GetObjNum() == 0) stream->Release();
    return nullptr;
  }
  CPDF_ImageObject* object = new CPDF_ImageObject;
  if (!object) {
    image->Release();
    return nullptr;
  }
  object->image = image;
  // Colour is asked for just when the image is a mask, because a mask is painted in the current
  // fill colour while other images bring their own.
  SetGraphicStates(object, image->IsMask(), false, false);
  object->matrix = GetUserMatrix();
  object->CalcBoundingBox();
  // AddObject deletes an object it refuses, so the pointer may be handed on only when it
  // succeeded.
  return AddObject(object) ? object : nullptr;
}

void CPDF_StreamContentParser::Handle_ExecuteXObject() {
  CQZ_String8 name = GetString(0);
  if (name.IsEmpty()) return;
  // The same image drawn again in a row reuses its record and skips the resource lookup. The name
  // is enough as a key because it is looked up in the resources of this one parser.
  if (last_image_ && name == last_image_name_) {
    AddImageObject(nullptr, last_image_);
    return;
  }
  // In text-only mode an image is of no use, so the raw reference is examined first and the loader
  // is asked whether it names a form. A known non-form is left before FindResourceObj resolves it;
  // when the loader cannot tell, the normal lookup and the Subtype decide.
  if (options_.text_only) {
    CPDF_Dictionary* xobjects = resources_ ? resources_->GetDict("XObject") : nullptr;
    CPDF_Object* raw = xobjects ? xobjects->GetElement(name) : nullptr;
    bool is_form = false;
    if (!raw || raw->GetType() != PDF_OBJECT_REFERENCE) return;
    uint32_t objnum = static_cast<CPDF_Reference*>(raw)->GetRefObjNum();
    if (loader_ && loader_->IsFormStream(objnum, is_form) && !is_form) return;
  }
  CPDF_Object* object = FindResourceObj("XObject", name);
  if (!object || object->GetType() != PDF_OBJECT_STREAM) {
    resource_missing_ = 1;
    return;
  }
  CPDF_Stream* stream = static_cast<CPDF_Stream*>(object);
  CQZ_String8 subtype = stream->GetStreamDict()->GetString("Subtype");
  if (subtype == "Image") {
    if (options_.text_only) return;
    if (stream->GetObjNum() == 0) {
      // A direct stream of the resources: the image object takes a copy,
      // since the resources keep the stream.
      CPDF_Object* copy = stream->Clone();
      if (copy) AddImageObject(static_cast<CPDF_Stream*>(copy), nullptr);
      return;
    }
    CPDF_ImageObject* image = AddImageObject(stream, nullptr);
    if (!image) return;
    // Remembered only once the object is in the holder. Direct streams returned above and are not
    // remembered.
    last_image_name_ = name;
    last_image_ = image->image;
  } else if (subtype == "Form") {
    AddForm(stream);
  }
}

void CPDF_StreamContentParser::AddForm(CPDF_Stream* stream) {
  // The budget is charged before the two ways part, so it bounds kept and flattened forms alike.
  if (!TakeFormBudget()) return;
  if (options_.form_objects) {
    AddFormObject(stream);
  } else {
    FlattenForm(stream);
  }
}

void CPDF_StreamContentParser::AddFormObject(CPDF_Stream* stream) {
  CPDF_FormObject* object = new CPDF_FormObject;
  if (!object) return;
  object->form = new CPDF_Form(document_, page_resources_, stream, loader_);
  if (!object->form) {
    CPDF_PageObject::Destroy(object);
    return;
  }
  object->matrix = GetUserMatrix();
  // Parsing comes before the bounding box, which depends on the objects of the form. A blend mode
  // inside the form is also reported to the outer holder.
  object->form->ParseContent(nullptr, nullptr, nullptr, &options_);
  if (object->form->HasBlendMode()) holder_->SetBlendMode();
  object->CalcBoundingBox();
  SetGraphicStates(object, true, true, true);
  AddObject(object);
}

// Interprets the form into the same holder, as if its content stood in the page. A nested parser
// works on a copy of the current state, so changes the form makes to matrix, colour or clip end
// with it, and no explicit save and restore is needed.
void CPDF_StreamContentParser::FlattenForm(CPDF_Stream* stream) {
  CPDF_Dictionary* dict = stream->GetStreamDict();
  CQZ_AffineMatrix form_matrix = dict->GetMatrix("Matrix");
  // Form space is mapped by Matrix first and by the current matrix after it; the product becomes
  // the starting matrix of the nested parser.
  form_matrix.Concat(cur_state_->ctm);
  CPDF_Path clip;
  CQZ_RectF box;
  const bool has_bbox = dict->KeyExist("BBox");
  if (has_bbox) {
    CQZ_RectF form_box = dict->GetRect("BBox");
    clip = RectPath(form_box, form_matrix, nullptr);
    box = form_box;
    box.Transform(form_matrix);
  }
  CPDF_Dictionary* resources = dict->GetDict("Resources");
  CPDF_StreamContentParser nested;
  if (!nested.Initialize(document_, page_resources_, &parent_matrix_, holder_,
                         resources ? resources : page_resources_, &box, &options_, cur_state_))
    return;
  // Has to follow Initialize, which copies the caller's state and with it the caller's matrix. The
  // BBox clip is likewise added to the copy, so the caller's clip stays as it was.
  nested.cur_state_->ctm = form_matrix;
  if (has_bbox) nested.cur_state_->clip_path.AppendPath(clip, PDF_FILL_WINDING, true);
  CPDF_StreamReader reader;
  reader.LoadStream(stream, false, 0, false);
  if (reader.GetSize()) nested.ParseContent(reader.GetData(), reader.GetSize(), 0);
  // A spent object budget ends the outer parse too, not just this form.
  if (nested.IsStopped()) stopped_ = true;
}

void CPDF_StreamContentParser::Handle_BeginImage() {
  CPDF_Dictionary* dict = new CPDF_Dictionary;
  if (!dict) return;
  for (;;) {
    if (lexer_->NextToken() != CPDF_ContentLexer::kName) break;
    CQZ_String8View word = lexer_->GetWord();
    // The token still has its leading slash, which is cut off. The key is copied into a string
    // because word is just a view of the lexer's word and the value is read next.
    CQZ_String8 key(CQZ_String8View(word.GetPtr() + 1, word.GetLength() - 1));
    CPDF_Object* value = lexer_->ReadNextObject(false, false);
    if (value) dict->SetAt(key, value);
  }
  // Inline images may use short keys and names. They are expanded first because the code below
  // looks for ColorSpace and the device names in full.
  PDF_ExpandInlineImageNames(dict);
  CPDF_Object* space = dict->GetElementValue("ColorSpace");
  if (space && space->GetType() == PDF_OBJECT_NAME) {
    CQZ_String8 name = space->GetString();
    if (name != "DeviceRGB" && name != "DeviceGray" && name != "DeviceCMYK") {
      CPDF_Object* found = FindResourceObj("ColorSpace", name);
      // A numbered object can be shared with the resources, but a direct one belongs to them, so
      // the image dictionary gets a clone.
      if (found) dict->SetAt("ColorSpace", found->GetObjNum() ? found : found->Clone());
    }
  }
  CPDF_Stream* stream = lexer_->ReadInlineStream(loader_, dict, options_.decode_inline_images != 0);
  // Skips what is left up to EI, even when no stream was read, so that remaining image bytes are
  // not run as operators. The end of the data also stops the loop, in case EI never comes.
  for (;;) {
    CPDF_ContentLexer::Token token = lexer_->NextToken();
    if (token == CPDF_ContentLexer::kEndOfData) break;
    if (token == CPDF_ContentLexer::kKeyword && lexer_->GetWord() == "EI") break;
  }
  if (!stream) return;
  // The image had to be read even in text-only mode, to find where the content goes on.
  if (options_.text_only) {
    stream->Release();
    return;
  }
  stream->GetStreamDict()->SetAtName("Subtype", "Image");
  AddImageObject(stream, nullptr);
}

// Shadings.

void CPDF_StreamContentParser::Handle_ShadeFill() {
  if (options_.text_only) return;
  CPDF_Pattern* shading = FindPattern(GetString(0), true);
  if (!shading || !loader_->LoadShading(shading)) return;
  CPDF_ShadingObject* object = new CPDF_ShadingObject;
  if (!object) return;
  object->shading = shading;
  // No colour is asked for, since the shading supplies its own. The call must come before the box
  // is computed, because it sets the clip path read there.
  SetGraphicStates(object, false, false, false);
  object->matrix = GetUserMatrix();
  // A shading fills everything the clip lets through, or the box of the content when there is no
  // clip. A mesh covers a limited area, so its bounds narrow the box further.
  object->bbox = object->clip_path ? object->clip_path.GetClipBox() : bbox_;
  CQZ_RectF mesh;
  if (loader_->GetMeshBBox(shading, object->matrix, mesh)) object->bbox.Intersect(mesh);
  AddObject(object);
}
