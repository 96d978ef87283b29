/*
 * Runs the content of a page or form through an interpreter in steps, so that the work can pause.
 * Start or StartForm prepares the data once, and Continue then takes one step at a time: load,
 * interpret a slice, finish. A page loads its streams during these steps, joining an array of them
 * into one buffer, while a form has its data and interpreter ready beforehand. A failed setup goes
 * straight to kDone; a failure while interpreting still passes through Finish.
 */
#include "pdf/page/cpdf_contentparser.h"

#include <cstring>

#include "base/qz_round.h"
#include "base/qz_stageclock.h"
#include "codec/iqz_pause.h"
#include "pdf/font/cpdf_type3char.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/object/pdf_streamfilters.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_fullstate.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_streamcontentparser.h"
#include "pdf/page/ipdf_resourceloader.h"

// data_ is not freed, as it points into single_stream_ or joined_.
CPDF_ContentParser::~CPDF_ContentParser() {
  delete interpreter_;
  delete single_stream_;
  for (int32_t i = 0; i < streams_.GetSize(); ++i) delete streams_[i];
  QZ_Free(joined_);
}

void CPDF_ContentParser::Start(CPDF_Page* page, const CPDF_ParseOptions* options) {
  // The parser serves one parse only: a second Start does not begin again but ends the one under
  // way.
  if (status_ != kReady || !page->GetDict()) {
    status_ = kDone;
    return;
  }
  holder_ = page;
  is_form_ = 0;
  if (options) options_ = *options;
  status_ = kParsing;
  step_ = kLoadStreams;
  position_ = 0;
  CPDF_Object* contents = page->GetDict()->GetElementValue("Contents");
  const CPDF_Object* direct = contents ? PDF_FollowReferences(contents) : nullptr;
  if (direct && direct->GetType() == PDF_OBJECT_STREAM) {
    single_stream_ = new CPDF_StreamReader;
    if (!single_stream_) {
      status_ = kDone;
      return;
    }
    single_stream_->LoadStream(direct, false, 0, false);
    return;
  }
  const CPDF_Array* array = direct ? direct->AsArray() : nullptr;
  if (!array || array->GetCount() == 0 || !streams_.SetSize(array->GetCount())) {
    status_ = kDone;
    return;
  }
  contents_ = array;
  // Null marks a stream not loaded yet, so the destructor can delete every entry even if parsing
  // is dropped midway.
  for (int32_t i = 0; i < streams_.GetSize(); ++i) streams_[i] = nullptr;
}

void CPDF_ContentParser::StartForm(CPDF_Form* form, const CPDF_FullState* parent_state,
                                   const CQZ_AffineMatrix* parent_matrix,
                                   CPDF_Type3Char* type3_char, const CPDF_ParseOptions* options) {
  type3_char_ = type3_char;
  holder_ = form;
  is_form_ = 1;
  if (options) options_ = *options;
  CPDF_Dictionary* dict = form->GetDict();
  if (status_ != kReady || !dict || !form->GetStream()) {
    status_ = kDone;
    return;
  }
  CQZ_AffineMatrix form_matrix = dict->GetMatrix("Matrix");
  if (parent_state) form_matrix.Concat(parent_state->ctm);
  CQZ_RectF box;
  CPDF_Path clip;
  const bool has_bbox = dict->KeyExist("BBox");
  if (has_bbox) {
    CQZ_RectF form_box = dict->GetRect("BBox");
    if (CQZ_VectorPath* points = clip.GetWritablePath()) {
      points->AppendRect(form_box.left, form_box.bottom, form_box.right, form_box.top);
      points->Transform(&form_matrix);
      if (parent_matrix) points->Transform(parent_matrix);
    }
    box = form_box;
    box.Transform(form_matrix);
  }
  interpreter_ = new CPDF_StreamContentParser;
  if (!interpreter_ ||
      !interpreter_->Initialize(form->GetDocument(), form->GetPageResources(), parent_matrix, form,
                                form->GetResources(), &box, &options_, parent_state)) {
    status_ = kDone;
    return;
  }
  CPDF_FullState* state = interpreter_->GetCurState();
  // form_matrix already includes the parent's ctm, so it replaces the ctm set up by Initialize and
  // is not concatenated to it.
  state->ctm = form_matrix;
  if (has_bbox) state->clip_path.AppendPath(clip, PDF_FILL_WINDING, true);
  // Blend mode, alpha and soft mask apply to a transparency group as a whole. Objects inside start
  // from neutral values, or the effects would be applied twice.
  if (form->GetTransparency() & PDF_TRANS_GROUP) {
    if (CPDF_GeneralStateData* general = state->general_state.GetWritable()) {
      general->SetBlendMode("Normal");
      general->stroke_alpha = general->fill_alpha = 1;
      general->soft_mask = nullptr;
    }
  }
  single_stream_ = new CPDF_StreamReader;
  if (!single_stream_) {
    status_ = kDone;
    return;
  }
  single_stream_->LoadStream(form->GetStream(), false, 0, false);
  data_ = single_stream_->GetData();
  data_size_ = single_stream_->GetSize();
  status_ = kParsing;
  step_ = kInterpret;
  position_ = 0;
}

void CPDF_ContentParser::LoadNextStream() {
  if (single_stream_) {
    data_ = single_stream_->GetData();
    data_size_ = single_stream_->GetSize();
    step_ = kInterpret;
    position_ = 0;
    return;
  }
  // While loading, position_ counts streams; once interpreting starts it is a byte offset, hence
  // the resets to 0. Each call loads one stream, so a pause can fall between two.
  if (position_ < static_cast<uint32_t>(streams_.GetSize())) {
    CPDF_StreamReader* reader = new CPDF_StreamReader;
    if (reader) {
      const CPDF_Object* element = contents_->GetElement(static_cast<int32_t>(position_));
      reader->LoadStream(element ? PDF_FollowReferences(element) : nullptr, false, 0, false);
    }
    streams_[position_++] = reader;
    return;
  }
  JoinStreams();
}

// Each stream gets a space after it, so the last word of one cannot run into the first word of the
// next. Streams of 10 and 5 bytes start at offsets 0 and 11 and take 17 bytes in all. The sum is
// 64-bit so that it cannot wrap before the limit is tested.
void CPDF_ContentParser::JoinStreams() {
  uint64_t total = 0;
  for (int32_t i = 0; i < streams_.GetSize(); ++i)
    total += (streams_[i] ? streams_[i]->GetSize() : 0) + 1;
  if (total <= PDF_MAX_DECODED_STREAM_SIZE)
    joined_ = static_cast<uint8_t*>(QZ_AllocEx(static_cast<size_t>(total), QZ_ALLOC_MAYFAIL));
  if (joined_) {
    uint32_t offset = 0;
    for (int32_t i = 0; i < streams_.GetSize(); ++i) {
      uint32_t size = streams_[i] ? streams_[i]->GetSize() : 0;
      if (size) std::memcpy(joined_ + offset, streams_[i]->GetData(), size);
      offset += size;
      joined_[offset++] = ' ';
    }
    data_ = joined_;
    data_size_ = offset;
  }
  // The bytes are copied by now, so the readers can go; emptying the list keeps the destructor
  // from deleting them again.
  for (int32_t i = 0; i < streams_.GetSize(); ++i) delete streams_[i];
  streams_.SetSize(0);
  step_ = kInterpret;
  position_ = 0;
}

bool CPDF_ContentParser::InterpretSlice() {
  // Only a page gets here without an interpreter, on its first slice; StartForm has already made
  // the one for a form.
  if (!interpreter_) {
    interpreter_ = new CPDF_StreamContentParser;
    if (!interpreter_ || !interpreter_->Initialize(
                             holder_->GetDocument(), holder_->GetPageResources(), nullptr, holder_,
                             holder_->GetResources(), &holder_->GetBBox(), &options_, nullptr)) {
      return false;
    }
    IPDF_ResourceLoader* loader = holder_->GetLoader();
    if (CPDF_ColorStateData* color = interpreter_->GetCurState()->color_state.GetWritable())
      color->SetDefault(loader ? loader->GetStockCS(PDF_CS_DEVICEGRAY) : nullptr);
  }
  if (position_ >= data_size_ || interpreter_->IsStopped()) return false;
  // The return value is the number of bytes used, and the next slice goes on from there. It must
  // be above 0 unless the interpreter stops, or Continue would repeat the same slice.
  position_ += interpreter_->ParseContent(data_ + position_, data_size_ - position_,
                                          PDF_CONTENT_PARSE_SLICE);
  return position_ < data_size_ && !interpreter_->IsStopped();
}

void CPDF_ContentParser::Continue(IQZ_Pause* pause) {
  CQZ_StageScope stage(QZ_STAGE_PARSE);
  while (status_ == kParsing) {
    switch (step_) {
      case kLoadStreams:
        LoadNextStream();
        break;
      case kInterpret:
        // False means the end of the data, a stop or a failed setup; in each case the objects made
        // so far are kept.
        if (!InterpretSlice()) step_ = kFinish;
        break;
      case kFinish:
        Finish();
        return;
    }
    // Asked after a step and not before, so each call makes progress even if a pause is always
    // wanted. With a null pause the parse runs to its end.
    if (pause && pause->NeedToPauseNow()) return;
  }
}

void CPDF_ContentParser::Finish() {
  if (type3_char_ && interpreter_) {
    // The values follow the operand order of the d1 operator: width x and y, then left, bottom,
    // right and top. They are stored in thousandths, so a width of 0.75 becomes 750.
    const float* values = interpreter_->GetType3Data();
    type3_char_->colored = interpreter_->IsColored();
    type3_char_->missing_resources = interpreter_->IsResourceMissing();
    type3_char_->width = QZ_Round(values[0] * 1000);
    type3_char_->box_left = QZ_Round(values[2] * 1000);
    type3_char_->box_top = QZ_Round(values[5] * 1000);
    type3_char_->box_right = QZ_Round(values[4] * 1000);
    type3_char_->box_bottom = QZ_Round(values[3] * 1000);
  }
  RemoveUselessClips();
  status_ = kDone;
}

// Drops a clip that cuts nothing off: a single rectangle, with no text clip, that contains the
// object's bounding box. A clip from (0,0) to (100,50) goes when the object spans (10,5) to
// (90,45). Shadings keep theirs, because a shading paints the whole clip area and so takes its
// shape from it.
void CPDF_ContentParser::RemoveUselessClips() {
  for (CQZ_PtrList::Node* node = holder_->GetObjectList().GetHead(); node; node = node->next) {
    CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(node);
    const CPDF_ClipPath& clip = object->clip_path;
    if (!clip || object->GetType() == PDF_PAGEOBJ_SHADING || clip.GetPathCount() != 1 ||
        clip.GetTextCount() != 0)
      continue;
    CPDF_Path path = clip.GetPath(0);
    const CQZ_VectorPath* points = path.GetPath();
    if (!points || !points->IsRect()) continue;
    const QZ_PathPoint* p = points->GetPoints();
    CQZ_RectF rect;
    // Points 0 and 2 are opposite corners; Normalize puts the sides in order when the rectangle
    // was drawn from another corner.
    rect.left = p[0].x;
    rect.right = p[2].x;
    rect.bottom = p[0].y;
    rect.top = p[2].y;
    rect.Normalize();
    if (rect.Contains(object->bbox)) object->RemoveClipPath();
  }
}
