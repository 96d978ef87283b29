// Patterns as the document cache keeps them: a tiling pattern repeats a cell
// of content, a shading pattern fills with a shading (also used directly by
// the "sh" operator and shading objects). Records are made unloaded; their
// users load them on first use.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_lock.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_rect.h"

class CPDF_ColorSpace;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Form;
class CPDF_Function;
class CPDF_Object;

enum : int {
  PDF_PATTERN_TILING = 1,
  PDF_PATTERN_SHADING = 2,
};

// Colour functions of one shading: one per colour component at most (four
// for CMYK), or a single one.
constexpr int PDF_MAX_SHADING_FUNCTIONS = 4;

// Colours an axial or radial shading keeps along its parameter: drawing
// looks them up instead of calling its functions for every object it fills.
constexpr int PDF_SHADING_AXIS_SAMPLES = 256;

// The outputs of the shading functions, each called with the same inputs,
// one after another into values (PDF_MAX_COLOR_COMPONENTS of room); null
// slots and failing calls add nothing. Returns how many were written.
int PDF_CallShadingFunctions(CPDF_Function* const* functions, int function_count,
                             const float* inputs, int input_count, float* values);

class CPDF_Pattern : public CQZ_Allocated {
 public:
  virtual ~CPDF_Pattern() = default;
  CPDF_Pattern(const CPDF_Pattern&) = delete;
  CPDF_Pattern& operator=(const CPDF_Pattern&) = delete;

  int GetKind() const { return kind_; }
  // The pattern dictionary or stream; null for a shading loaded as a shading.
  const CPDF_Object* GetPatternObject() const { return pattern_object_; }
  // The Matrix entry; the identity for a shading loaded as a shading.
  const CQZ_AffineMatrix& GetMatrix() const { return matrix_; }
  CPDF_Document* GetDocument() const { return document_; }

 protected:
  CPDF_Pattern(CPDF_Document* document, const CPDF_Object* pattern_object, int kind);

  const CPDF_Object* pattern_object_;
  int kind_;
  CQZ_AffineMatrix matrix_;
  CPDF_Document* document_;
};

class CPDF_TilingPattern : public CPDF_Pattern {
 public:
  CPDF_TilingPattern(CPDF_Document* document, const CPDF_Object* pattern);
  ~CPDF_TilingPattern() override;

  // Reads the cell once: its values and its content, parsed with the
  // stream's Matrix applied to the objects and its BBox as their clip.
  // False without a pattern dictionary.
  bool Load();
  bool IsLoaded() const { return loaded_; }
  bool IsColored() const { return colored_; }
  const CQZ_RectF& GetBBox() const { return bbox_; }
  // Absolute values of XStep and YStep.
  float GetXStep() const { return x_step_; }
  float GetYStep() const { return y_step_; }
  // The cell's objects; null before Load and for a pattern that is no stream.
  const CPDF_Form* GetForm() const { return form_; }

 private:
  void LoadCell();

  CQZ_Lock lock_;
  bool loaded_ = false;
  CPDF_Form* form_ = nullptr;  // owned
  bool colored_ = false;
  CQZ_RectF bbox_;
  float x_step_ = 0;
  float y_step_ = 0;
};

class CPDF_ShadingPattern : public CPDF_Pattern {
 public:
  // object: a pattern dictionary, or with is_shading the shading itself.
  CPDF_ShadingPattern(CPDF_Document* document, const CPDF_Object* object, bool is_shading);
  ~CPDF_ShadingPattern() override;

  // Functions, colour space and type, once; false without a shading
  // dictionary or ColorSpace (a later call tries again).
  bool Load();
  // Forgets what Load found and loads again (after an edit of the shading).
  bool Reload();

  bool IsShadingObject() const { return is_shading_; }
  const CPDF_Object* GetShadingObject() const { return shading_object_; }
  // 0 until loaded.
  int GetShadingType() const { return shading_type_; }
  // From the document cache; null when it did not load.
  CPDF_ColorSpace* GetColorSpace() const { return color_space_; }
  // Slots of the Function array; a slot whose function failed is null.
  CPDF_Function* const* GetFunctions() const { return functions_; }
  int CountFunctions() const { return function_count_; }
  // The colour for the function inputs, as R, G, B of 0 to 1 (black
  // without a colour space).
  void EvaluateColor(const float* inputs, int input_count, float& r, float& g, float& b) const;
  // Of a loaded axial or radial shading with a colour space, the colours as
  // 0x00RRGGBB at the parameters t0 + (t1 - t0) x i / PDF_SHADING_AXIS_SAMPLES
  // of its Domain, each component rounded to a byte; null otherwise.
  const uint32_t* GetAxisColors() const { return axis_colors_; }

 private:
  void Clear();
  void SampleAxis(const CPDF_Dictionary* dict);

  const CPDF_Object* shading_object_;
  bool is_shading_;
  int shading_type_ = 0;
  CPDF_ColorSpace* color_space_ = nullptr;
  CPDF_Function* functions_[PDF_MAX_SHADING_FUNCTIONS] = {};  // owned
  int function_count_ = 0;
  uint32_t* axis_colors_ = nullptr;  // owned, PDF_SHADING_AXIS_SAMPLES entries
};
