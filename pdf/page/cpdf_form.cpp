/*
 * Holds the content of a form stream as page objects and runs the parser that fills them. The
 * constructor settles the dictionary and the resources, which parsing then relies on. StartParse
 * hands the form to a new parser, and ParseContent follows it with ContinueParse. Clone skips
 * parsing and copies the objects already held.
 */
#include "pdf/page/cpdf_form.h"

#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_contentparser.h"
#include "pdf/page/cpdf_pageobject.h"

CPDF_Form::CPDF_Form(CPDF_Document* document, CPDF_Dictionary* page_resources,
                     CPDF_Stream* form_stream, IPDF_ResourceLoader* loader)
    : CPDF_PageObjectHolder(true) {
  document_ = document;
  stream_ = form_stream;
  loader_ = loader;
  dict_ = form_stream ? form_stream->GetStreamDict() : nullptr;
  page_resources_ = page_resources;
  CPDF_Dictionary* own = dict_ ? dict_->GetDict("Resources") : nullptr;
  // The form's own Resources replace the page's as a whole; the two are not merged.
  resources_ = own ? own : page_resources;
  LoadTransparencyInfo();
}

void CPDF_Form::StartParse(const CPDF_FullState* parent_state,
                           const CQZ_AffineMatrix* parent_matrix, CPDF_Type3Char* type3_char,
                           const CPDF_ParseOptions* options) {
  // A form is parsed once, and later calls return here. If the parser cannot be allocated the
  // state stays unparsed, so a later call may try again.
  if (parse_state_ != PDF_CONTENT_NOT_PARSED) return;
  parser_ = new CPDF_ContentParser;
  if (!parser_) return;
  parser_->StartForm(this, parent_state, parent_matrix, type3_char, options);
  parse_state_ = PDF_CONTENT_PARSING;
}

void CPDF_Form::ParseContent(const CPDF_FullState* parent_state,
                             const CQZ_AffineMatrix* parent_matrix, CPDF_Type3Char* type3_char,
                             const CPDF_ParseOptions* options) {
  StartParse(parent_state, parent_matrix, type3_char, options);
  ContinueParse(nullptr);
}

CPDF_Form* CPDF_Form::Clone() const {
  CPDF_Form* copy = new CPDF_Form(document_, page_resources_, stream_, loader_);
  if (!copy) return nullptr;
  for (Position node = objects_.GetHead(); node; node = node->next) {
    CPDF_PageObject* object = GetObjectAt(node)->Clone();
    if (!object || !copy->AppendObject(object)) {
      delete copy;
      return nullptr;
    }
  }
  return copy;
}

bool CPDF_Form::GetVisibleBox(CQZ_RectF& box) const {
  if (!dict_ || !dict_->KeyExist("BBox")) return false;
  box = dict_->GetRect("BBox");
  // BBox is given in the form's own space. With a BBox from 0 to 10 and a Matrix that shifts by 5,
  // the result runs from 5 to 15.
  box.Transform(dict_->GetMatrix("Matrix"));
  return true;
}
