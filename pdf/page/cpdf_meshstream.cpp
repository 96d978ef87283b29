/*
 * Decodes the packed bit stream of a mesh shading into coordinates and RGB colours, and computes
 * the mesh's bounding box. Load must succeed first: it checks the bit widths and the Decode array,
 * then sets up the one reader that the other methods advance. Reads therefore have to follow the
 * order of the data: flag if there is one, coordinates, colours, then alignment where a record is
 * padded.
 */
#include "pdf/page/cpdf_meshstream.h"

#include "pdf/function/cpdf_function.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_pattern.h"

namespace {

bool ValidBits(int bits) { return bits >= 1 && bits <= 32; }

float LargestValue(uint32_t bits) {
  // Shifting a 32-bit value by 32 is undefined, so that width has its own case; 8 bits give 255.
  return static_cast<float>(bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1);
}

}  // namespace

bool CPDF_MeshStream::Load(const CPDF_Object* shading_stream, CPDF_Function* const* functions,
                           int function_count, CPDF_ColorSpace* space) {
  // Cleared first so that a failed Load leaves no components and no data from an earlier stream.
  components_ = 0;
  reader_.Init(nullptr, 0);
  const CPDF_Dictionary* dict = shading_stream ? shading_stream->GetDict() : nullptr;
  if (!dict || !space) return false;
  int coord_bits = dict->GetInteger("BitsPerCoordinate");
  int component_bits = dict->GetInteger("BitsPerComponent");
  int flag_bits = dict->GetInteger("BitsPerFlag");
  // A flag width of 0 passes, since lattice meshes carry no flags.
  if (!ValidBits(coord_bits) || !ValidBits(component_bits) || (flag_bits && !ValidBits(flag_bits)))
    return false;
  // With functions, a vertex stores one parameter that they turn into a colour, not the colour
  // itself.
  const int components = function_count > 0 ? 1 : space->CountComponents();
  if (components < 1 || components > PDF_MAX_COLOR_COMPONENTS) return false;
  const CPDF_Array* decode = dict->GetArray("Decode");
  // Two limits each for x, y and every component: three components need 4 + 2 * 3 = 10 numbers.
  if (!decode || decode->GetCount() != 4 + 2 * components) return false;

  // Only the pointers are kept, so the functions and the space must outlive the colour reads.
  functions_ = functions;
  function_count_ = function_count;
  space_ = space;
  coord_bits_ = static_cast<uint32_t>(coord_bits);
  component_bits_ = static_cast<uint32_t>(component_bits);
  flag_bits_ = static_cast<uint32_t>(flag_bits);
  components_ = components;
  coord_max_ = LargestValue(coord_bits_);
  component_max_ = LargestValue(component_bits_);
  xmin_ = decode->GetNumber(0);
  xmax_ = decode->GetNumber(1);
  ymin_ = decode->GetNumber(2);
  ymax_ = decode->GetNumber(3);
  for (int k = 0; k < components; ++k) {
    component_min_[k] = decode->GetNumber(4 + 2 * k);
    component_range_max_[k] = decode->GetNumber(5 + 2 * k);
  }
  data_.LoadStream(shading_stream, false, 0, false);
  reader_.Init(data_.GetData(), static_cast<int32_t>(data_.GetSize() > QZ_BITREADER_MAX_BYTES
                                                         ? QZ_BITREADER_MAX_BYTES
                                                         : data_.GetSize()));
  return true;
}

uint32_t CPDF_MeshStream::GetFlag() { return reader_.GetBits(flag_bits_) & 3; }

void CPDF_MeshStream::GetCoords(float& x, float& y) {
  // Maps 0..coord_max_ linearly onto xmin_..xmax_: with 8 bits and limits -100 and 155, a raw 51
  // gives -100 + 51 * 255 / 255 = -49.
  x = xmin_ + reader_.GetBits(coord_bits_) * (xmax_ - xmin_) / coord_max_;
  y = ymin_ + reader_.GetBits(coord_bits_) * (ymax_ - ymin_) / coord_max_;
}

void CPDF_MeshStream::GetColor(float& r, float& g, float& b) {
  float components[PDF_MAX_COLOR_COMPONENTS] = {};
  for (int k = 0; k < components_; ++k) {
    components[k] = component_min_[k] + reader_.GetBits(component_bits_) *
                                            (component_range_max_[k] - component_min_[k]) /
                                            component_max_;
  }
  r = g = b = 0;
  if (function_count_ == 0) {
    space_->GetRGB(components, r, g, b);
    return;
  }
  float values[PDF_MAX_COLOR_COMPONENTS] = {};
  PDF_CallShadingFunctions(functions_, function_count_, components, 1, values);
  space_->GetRGB(values, r, g, b);
}

void CPDF_MeshStream::SkipColors(int count) {
  // Widened to 64 bits before multiplying, and a negative count skips nothing.
  uint64_t bits = uint64_t(components_) * component_bits_ * uint64_t(count > 0 ? count : 0);
  while (bits > 0 && !AtEnd()) {
    // Three 16-bit components for four colours are 192 bits, skipped in six reads of 32.
    uint32_t step = bits > 32 ? 32 : uint32_t(bits);
    reader_.GetBits(step);
    bits -= step;
  }
}

uint32_t CPDF_MeshStream::GetVertex(CPDF_MeshVertex& vertex, const CQZ_AffineMatrix& matrix) {
  uint32_t flag = GetFlag();
  GetCoords(vertex.x, vertex.y);
  matrix.TransformPoint(vertex.x, vertex.y);
  GetColor(vertex.r, vertex.g, vertex.b);
  reader_.ByteAlign();
  return flag;
}

// Reads no flags, unlike GetVertex. On false, the vertices before the end of data have already
// been overwritten.
bool CPDF_MeshStream::GetVertexRow(CPDF_MeshVertex* vertices, int count,
                                   const CQZ_AffineMatrix& matrix) {
  for (int i = 0; i < count; ++i) {
    if (AtEnd()) return false;
    CPDF_MeshVertex& vertex = vertices[i];
    GetCoords(vertex.x, vertex.y);
    matrix.TransformPoint(vertex.x, vertex.y);
    GetColor(vertex.r, vertex.g, vertex.b);
    reader_.ByteAlign();
  }
  return true;
}

CQZ_RectF PDF_GetMeshBBox(const CPDF_Object* shading_stream, int shading_type,
                          const CQZ_AffineMatrix& matrix, CPDF_Function* const* functions,
                          int function_count, CPDF_ColorSpace* space) {
  CQZ_RectF box;
  CPDF_MeshStream stream;
  if (!stream.Load(shading_stream, functions, function_count, space)) return box;
  const bool patch = shading_type == PDF_SHADING_COONS || shading_type == PDF_SHADING_TENSOR;
  const int full_points = shading_type == PDF_SHADING_TENSOR ? 16 : (patch ? 12 : 1);
  const int full_colors = patch ? 4 : 1;
  CQZ_BitReader& reader = stream.GetReader();
  bool first = true;
  while (!stream.AtEnd()) {
    int points = full_points;
    int colors = full_colors;
    // GetFlag stands before the patch test so that free-form meshes consume their flag bits too. A
    // continuing tensor patch then has 12 points, a Coons patch 8, and both have 2 colours.
    if (shading_type != PDF_SHADING_LATTICE && stream.GetFlag() != 0 && patch) {
      points -= 4;  // the edge shared with the previous patch
      colors -= 2;
    }
    for (int i = 0; i < points; ++i) {
      float x = 0;
      float y = 0;
      stream.GetCoords(x, y);
      // The first point starts the box; growing it from the empty one would always include the
      // origin.
      if (first) {
        box.left = box.right = x;
        box.bottom = box.top = y;
        first = false;
      } else {
        box.UpdateRect(x, y);
      }
    }
    stream.SkipColors(colors);
    if (!patch) reader.ByteAlign();
  }
  box.Transform(matrix);
  return box;
}
