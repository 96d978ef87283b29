// The reader of the bit-packed vertex data of mesh shadings (ShadingType 4
// to 7): edge flags, coordinates and colours, decoded through the Decode
// ranges, the shading's functions and its colour space. Short-lived, on the
// stack of its user, for one pass over the data.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_bitreader.h"
#include "base/cqz_rect.h"
#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/object/cpdf_streamreader.h"

class CPDF_Function;
class CPDF_Object;

enum : int {
  PDF_SHADING_FREEFORM = 4,
  PDF_SHADING_LATTICE = 5,
  PDF_SHADING_COONS = 6,
  PDF_SHADING_TENSOR = 7,
};

// A vertex: position already transformed, colour already RGB of 0 to 1.
struct CPDF_MeshVertex {
  float x, y;
  float r, g, b;
};

class CPDF_MeshStream {
 public:
  CPDF_MeshStream() = default;
  CPDF_MeshStream(const CPDF_MeshStream&) = delete;
  CPDF_MeshStream& operator=(const CPDF_MeshStream&) = delete;

  // Decodes the stream and reads its layout. False, with nothing to read,
  // for bit counts outside 1 to 32 (a flag may have 0 bits), a Decode array
  // that does not hold 4 + 2 per component numbers, or no colour space.
  // The functions (count of them, null slots skipped) and the space stay
  // the caller's.
  bool Load(const CPDF_Object* shading_stream, CPDF_Function* const* functions, int function_count,
            CPDF_ColorSpace* space);

  // The low 2 bits of the next edge flag.
  uint32_t GetFlag();
  void GetCoords(float& x, float& y);
  // The next colour: components through the functions (the first component
  // is the input of each) or directly through the colour space. Black when
  // the space cannot convert it.
  void GetColor(float& r, float& g, float& b);
  // Passes over count colours without converting them.
  void SkipColors(int count);
  // Free-form meshes: flag, point, colour, to the next byte; returns the flag.
  uint32_t GetVertex(CPDF_MeshVertex& vertex, const CQZ_AffineMatrix& matrix);
  // Lattice meshes: count vertices of one row without flags; false when the
  // data ends first.
  bool GetVertexRow(CPDF_MeshVertex* vertices, int count, const CQZ_AffineMatrix& matrix);

  bool AtEnd() const { return reader_.GetBitPosition() >= reader_.GetBitSize(); }
  CQZ_BitReader& GetReader() { return reader_; }
  int CountComponents() const { return components_; }
  uint32_t GetComponentBits() const { return component_bits_; }

 private:
  CPDF_Function* const* functions_ = nullptr;
  CPDF_ColorSpace* space_ = nullptr;
  int function_count_ = 0;
  uint32_t coord_bits_ = 0;
  uint32_t component_bits_ = 0;
  uint32_t flag_bits_ = 0;
  int components_ = 0;
  float coord_max_ = 0;
  float component_max_ = 0;
  float xmin_ = 0, xmax_ = 0, ymin_ = 0, ymax_ = 0;
  float component_min_[PDF_MAX_COLOR_COMPONENTS] = {};
  float component_range_max_[PDF_MAX_COLOR_COMPONENTS] = {};
  CPDF_StreamReader data_;
  CQZ_BitReader reader_;
};

// The box of every coordinate of a mesh shading, transformed by the matrix;
// all zero when the stream does not load or holds no point.
CQZ_RectF PDF_GetMeshBBox(const CPDF_Object* shading_stream, int shading_type,
                          const CQZ_AffineMatrix& matrix, CPDF_Function* const* functions,
                          int function_count, CPDF_ColorSpace* space);
