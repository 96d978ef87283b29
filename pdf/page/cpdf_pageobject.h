// The painted things of page content: the abstract page object with its
// graphic states, box and content mark, and the path, image, shading and
// form kinds (the text kind has its own header).
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_rect.h"
#include "pdf/page/cpdf_contentmark.h"
#include "pdf/page/cpdf_graphicstates.h"

class CPDF_Form;
class CPDF_Image;
class CPDF_Pattern;

enum : int32_t {
  PDF_PAGEOBJ_TEXT = 1,
  PDF_PAGEOBJ_PATH = 2,
  PDF_PAGEOBJ_IMAGE = 3,
  PDF_PAGEOBJ_SHADING = 4,
  PDF_PAGEOBJ_FORM = 5,
};

class CPDF_PageObject : public CPDF_GraphicStates, public CQZ_Allocated {
 public:
  // A new object of the kind with no states and no mark; null for a kind
  // outside 1..5 or when memory runs out.
  static CPDF_PageObject* Create(int32_t type);
  // Null is ignored.
  static void Destroy(CPDF_PageObject* object) { delete object; }

  virtual ~CPDF_PageObject() = default;
  virtual void Transform(const CQZ_AffineMatrix& matrix) = 0;
  // Copies the kind's own data from an object of the same kind.
  virtual void CopyData(const CPDF_PageObject* /*other*/) {}

  int32_t GetType() const { return type_; }
  // A new object with the same data, states and box but no content mark.
  CPDF_PageObject* Clone() const;
  // Nothing when the kinds differ.
  void CopyFrom(const CPDF_PageObject* other);
  void CopyClipPath(const CPDF_PageObject* other) { clip_path.Assign(other->clip_path); }
  void RemoveClipPath() { clip_path.Release(); }
  void TransformClipPath(const CQZ_AffineMatrix& matrix);
  // The box through the matrix (when given), widened to whole numbers:
  // left and right as given, top holding the floor of the lower y and bottom
  // the ceiling of the upper y.
  CQZ_RectI GetDeviceBBox(const CQZ_AffineMatrix* matrix) const;

  // Page space, y upward.
  CQZ_RectF bbox;
  CPDF_ContentMark content_mark;

 protected:
  explicit CPDF_PageObject(int32_t type) : type_(type) {}

 private:
  int32_t type_;
};

class CPDF_PathObject : public CPDF_PageObject {
 public:
  CPDF_PathObject() : CPDF_PageObject(PDF_PAGEOBJ_PATH) {}

  // The points change; the matrix stays.
  void Transform(const CQZ_AffineMatrix& matrix) override;
  void CopyData(const CPDF_PageObject* other) override;
  void SetGraphState(const CPDF_GraphState& state);
  // The path's box (stroke-aware when stroked) through the matrix; half a
  // unit wider on each side for a hairline. Nothing without path data.
  void CalcBoundingBox();

  CPDF_Path path;
  int32_t fill_type = PDF_FILL_NONE;
  int32_t stroke = 0;
  CQZ_AffineMatrix matrix;  // path space to page space
};

class CPDF_ImageObject : public CPDF_PageObject {
 public:
  CPDF_ImageObject() : CPDF_PageObject(PDF_PAGEOBJ_IMAGE) {}
  ~CPDF_ImageObject() override;

  void Transform(const CQZ_AffineMatrix& matrix) override;
  void CopyData(const CPDF_PageObject* other) override;
  // The unit square through the matrix.
  void CalcBoundingBox();

  CPDF_Image* image = nullptr;  // released with the object
  CQZ_AffineMatrix matrix;      // the unit square to page space
};

class CPDF_ShadingObject : public CPDF_PageObject {
 public:
  CPDF_ShadingObject() : CPDF_PageObject(PDF_PAGEOBJ_SHADING) {}

  void Transform(const CQZ_AffineMatrix& matrix) override;
  void CopyData(const CPDF_PageObject* other) override;
  // The clip box when there is a clip; otherwise the box stays.
  void CalcBoundingBox();

  CPDF_Pattern* shading = nullptr;  // the document's
  CQZ_AffineMatrix matrix;          // shading space to page space
};

class CPDF_FormObject : public CPDF_PageObject {
 public:
  CPDF_FormObject() : CPDF_PageObject(PDF_PAGEOBJ_FORM) {}
  ~CPDF_FormObject() override;

  void Transform(const CQZ_AffineMatrix& matrix) override;
  void CopyData(const CPDF_PageObject* other) override;
  // The form's objects' box, cut to the form's visible box, through the
  // matrix.
  void CalcBoundingBox();

  CPDF_Form* form = nullptr;  // owned
  CQZ_AffineMatrix matrix;    // form space to page space
};
