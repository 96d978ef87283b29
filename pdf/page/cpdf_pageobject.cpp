/*
 * Creates, copies, moves and measures the painted objects of a page. Create ties a type number to
 * its class, and Clone builds on it: a blank object of the same kind, then CopyFrom, which brings
 * over the kind's data, the states and the box. The path, image and form kinds recalculate bbox at
 * the end of Transform; code that changes their public members directly has to call
 * CalcBoundingBox itself.
 */
#include "pdf/page/cpdf_pageobject.h"

#include <cmath>

#include "base/qz_round.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_textobject.h"

CPDF_PageObject* CPDF_PageObject::Create(int32_t type) {
  switch (type) {
    case PDF_PAGEOBJ_TEXT:
      return new CPDF_TextObject;
    case PDF_PAGEOBJ_PATH:
      return new CPDF_PathObject;
    case PDF_PAGEOBJ_IMAGE:
      return new CPDF_ImageObject;
    case PDF_PAGEOBJ_SHADING:
      return new CPDF_ShadingObject;
    case PDF_PAGEOBJ_FORM:
      return new CPDF_FormObject;
  }
  return nullptr;
}

CPDF_PageObject* CPDF_PageObject::Clone() const {
  CPDF_PageObject* object = Create(type_);
  if (object) object->CopyFrom(this);
  return object;
}

void CPDF_PageObject::CopyFrom(const CPDF_PageObject* other) {
  // The CopyData overrides cast without checking, so this test is what keeps the casts valid.
  if (other->type_ != type_) return;
  CopyData(other);
  CopyStates(*other);
  bbox = other->bbox;
}

void CPDF_PageObject::TransformClipPath(const CQZ_AffineMatrix& matrix) {
  if (clip_path) clip_path.Transform(matrix);
}

CQZ_RectI CPDF_PageObject::GetDeviceBBox(const CQZ_AffineMatrix* matrix) const {
  CQZ_RectF box = bbox;
  if (matrix) box.Transform(*matrix);
  CQZ_RectI result;
  // An x range of 10.2 to 20.1 becomes 10 to 21. For -0.5 the floor gives -1, where truncation
  // alone would give 0 and cut the edge off.
  result.left = QZ_Truncate(std::floor(box.left));
  result.top = QZ_Truncate(std::floor(box.bottom));
  result.right = QZ_Truncate(std::ceil(box.right));
  result.bottom = QZ_Truncate(std::ceil(box.top));
  return result;
}

void CPDF_PathObject::Transform(const CQZ_AffineMatrix& transform) {
  if (CQZ_VectorPath* points = path.GetWritablePath()) points->Transform(&transform);
  CalcBoundingBox();
}

void CPDF_PathObject::CopyData(const CPDF_PageObject* other) {
  const CPDF_PathObject* source = static_cast<const CPDF_PathObject*>(other);
  path.Assign(source->path);
  fill_type = source->fill_type;
  stroke = source->stroke;
  matrix = source->matrix;
}

// Line width and miter limit shape the box of a stroked path, so a new state needs a new box.
void CPDF_PathObject::SetGraphState(const CPDF_GraphState& state) {
  graph_state.Assign(state);
  CalcBoundingBox();
}

void CPDF_PathObject::CalcBoundingBox() {
  const CQZ_VectorPath* points = path.GetPath();
  if (!points) return;
  // The PDF defaults for line width and miter limit, used when the object has no graph state.
  float width = 1;
  float miter_limit = 10;
  if (graph_state) {
    width = graph_state->style.line_width;
    miter_limit = graph_state->style.miter_limit;
  }
  CQZ_RectF box = stroke && width != 0 ? points->GetBoundingBoxEx(width, miter_limit)
                                       : points->GetBoundingBox();
  box.Transform(matrix);
  // Added after the matrix, so the margin is in page units and does not scale: a horizontal
  // hairline at y 100 gets a box from 99.5 to 100.5 instead of one without height.
  if (stroke && width == 0) {
    box.left -= 0.5f;
    box.right += 0.5f;
    box.bottom -= 0.5f;
    box.top += 0.5f;
  }
  bbox = box;
}

CPDF_ImageObject::~CPDF_ImageObject() {
  if (image) image->Release();
}

void CPDF_ImageObject::Transform(const CQZ_AffineMatrix& transform) {
  matrix.Concat(transform);
  CalcBoundingBox();
}

void CPDF_ImageObject::CopyData(const CPDF_PageObject* other) {
  const CPDF_ImageObject* source = static_cast<const CPDF_ImageObject*>(other);
  // The old image is released before the source's is cloned, so an object must not be copied onto
  // itself.
  if (image) image->Release();
  image = source->image ? source->image->Clone() : nullptr;
  matrix = source->matrix;
}

void CPDF_ImageObject::CalcBoundingBox() {
  CQZ_RectF unit;
  unit.right = 1;
  unit.top = 1;
  unit.Transform(matrix);
  bbox = unit;
}

// With a clip, the box comes from the clip, which therefore has to move first. Without one,
// CalcBoundingBox would leave the box where it was, so the box itself is transformed.
void CPDF_ShadingObject::Transform(const CQZ_AffineMatrix& transform) {
  if (clip_path) clip_path.Transform(transform);
  matrix.Concat(transform);
  if (clip_path) {
    CalcBoundingBox();
  } else {
    bbox.Transform(transform);
  }
}

void CPDF_ShadingObject::CopyData(const CPDF_PageObject* other) {
  const CPDF_ShadingObject* source = static_cast<const CPDF_ShadingObject*>(other);
  shading = source->shading;
  matrix = source->matrix;
}

void CPDF_ShadingObject::CalcBoundingBox() {
  if (clip_path) bbox = clip_path.GetClipBox();
}

CPDF_FormObject::~CPDF_FormObject() { delete form; }

void CPDF_FormObject::Transform(const CQZ_AffineMatrix& transform) {
  matrix.Concat(transform);
  CalcBoundingBox();
}

void CPDF_FormObject::CopyData(const CPDF_PageObject* other) {
  const CPDF_FormObject* source = static_cast<const CPDF_FormObject*>(other);
  // The object owns its form, so it takes a clone of its own; as with images, source and target
  // must differ.
  delete form;
  form = source->form ? source->form->Clone() : nullptr;
  matrix = source->matrix;
}

void CPDF_FormObject::CalcBoundingBox() {
  if (!form) return;
  CQZ_RectF box = form->CalcBoundingBox();
  CQZ_RectF visible;
  // The visible box is in form space, so the cut has to come before the matrix is applied.
  if (form->GetVisibleBox(visible)) box.Intersect(visible);
  box.Transform(matrix);
  bbox = box;
}
