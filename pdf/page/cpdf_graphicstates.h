// The five shared records of the graphics state a page object was painted
// with (clip path, stroke parameters, colours, text parameters and the rest
// of ExtGState), the path data shared by path objects and clips, and the
// block of five references every page object and the interpreter's state
// begin with. Records are shared by counted references and copied before a
// change when shared.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_rect.h"
#include "base/cqz_string8view.h"
#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/page/cpdf_countedref.h"
#include "render/ge/cqz_strokestyle.h"
#include "render/ge/cqz_vectorpath.h"

class CPDF_Dictionary;
class CPDF_Font;
class CPDF_Object;
class CPDF_Pattern;
class CPDF_TextObject;
class IPDF_ResourceLoader;

// Fill rules of paths and clips.
enum : int32_t {
  PDF_FILL_NONE = 0,
  PDF_FILL_ALTERNATE = 1,
  PDF_FILL_WINDING = 2,
};

// Clip paths and text groups one clip may collect. Real content stays far
// below; a stream that clips millions of times over is hostile and the extra
// clips are dropped rather than copied into every later object's state.
constexpr int32_t PDF_MAX_CLIP_ENTRIES = 1 << 16;

struct CPDF_PathData : CQZ_Allocated {
  CQZ_VectorPath path;
  CPDF_RefCount ref_count{0};

  bool CopyFrom(const CPDF_PathData& other) { return path.CopyConstruct(other.path); }
};

class CPDF_Path : public CPDF_CountedRef<CPDF_PathData> {
 public:
  const CQZ_VectorPath* GetPath() const { return data_ ? &data_->path : nullptr; }
  // Null when memory runs out.
  CQZ_VectorPath* GetWritablePath() {
    CPDF_PathData* data = GetWritable();
    return data ? &data->path : nullptr;
  }
};

// Clip paths are held in chunks of up to this many. Entries that branch
// from one another share the full chunks of their common prefix: a branch
// copies at most the one chunk its prefix ends in.
constexpr int32_t PDF_CLIP_CHUNK_PATHS = 64;

struct CPDF_ClipChunk : CQZ_Allocated {
  // Null when memory runs out.
  static CPDF_ClipChunk* Create(int32_t capacity);
  CPDF_ClipChunk() = default;
  CPDF_ClipChunk(const CPDF_ClipChunk&) = delete;
  CPDF_ClipChunk& operator=(const CPDF_ClipChunk&) = delete;
  ~CPDF_ClipChunk();

  CPDF_Path* paths = nullptr;     // capacity references
  uint8_t* fill_types = nullptr;  // capacity bytes
  int32_t capacity = 0;           // grows to PDF_CLIP_CHUNK_PATHS
  CPDF_RefCount ref_count{0};
};

// The entries behind clip records. A record made from a shared one by
// appending shares the entries of its prefix, so a stream that clips and
// draws over and over holds each entry once instead of a copy per object.
struct CPDF_ClipEntries : CQZ_Allocated {
  CPDF_ClipChunk** chunks = nullptr;  // chunk_slots slots, chunk_count held
  int32_t chunk_slots = 0;
  int32_t chunk_count = 0;
  int32_t path_used = 0;  // the longest prefix a record holds
  CPDF_TextObject** texts = nullptr;  // owned, text_capacity entries
  int32_t text_capacity = 0;
  int32_t text_used = 0;
  CPDF_RefCount ref_count{0};

  CPDF_ClipEntries() = default;
  CPDF_ClipEntries(const CPDF_ClipEntries&) = delete;
  CPDF_ClipEntries& operator=(const CPDF_ClipEntries&) = delete;
  ~CPDF_ClipEntries();

  int32_t PathCapacity() const {
    return chunk_count ? (chunk_count - 1) * PDF_CLIP_CHUNK_PATHS + chunks[chunk_count - 1]->capacity
                       : 0;
  }
  CPDF_Path& PathAt(int32_t index) const {
    return chunks[index / PDF_CLIP_CHUNK_PATHS]->paths[index % PDF_CLIP_CHUNK_PATHS];
  }
  uint8_t& FillTypeAt(int32_t index) const {
    return chunks[index / PDF_CLIP_CHUNK_PATHS]->fill_types[index % PDF_CLIP_CHUNK_PATHS];
  }
  // Holds the chunk; false, holding nothing, when memory runs out.
  bool AddChunk(CPDF_ClipChunk* chunk);
  // Room for the path at the index, the end of the paths held: the last
  // chunk grows or a new one follows. False when memory runs out.
  bool GrowTo(int32_t index);
  // True when no other entries share the chunks of the first count paths.
  bool OwnsChunks(int32_t count) const;
};

struct CPDF_ClipPathData : CQZ_Allocated {
  int32_t path_count = 0;
  int32_t text_count = 0;
  // Owned text objects; a null entry ends one group (the clip texts of one
  // BT ... ET).
  CPDF_TextObject** texts = nullptr;
  CPDF_ClipEntries* entries = nullptr;
  CPDF_RefCount ref_count{0};

  CPDF_ClipPathData() = default;
  CPDF_ClipPathData(const CPDF_ClipPathData&) = delete;
  CPDF_ClipPathData& operator=(const CPDF_ClipPathData&) = delete;
  ~CPDF_ClipPathData() { Destroy(); }

  // No range checks: callers stay below path_count.
  CPDF_Path& PathAt(int32_t index) const { return entries->PathAt(index); }
  uint8_t& FillTypeAt(int32_t index) const { return entries->FillTypeAt(index); }
  // Shares the other's entries.
  bool CopyFrom(const CPDF_ClipPathData& other);
  // Room for the given numbers of null entries, for readers that fill them.
  bool SetCount(int32_t paths, int32_t text_entries);
  // Releases the entries; the record stays.
  void Destroy();
  // Entries of this record alone (paths shared, texts cloned), for writers
  // of the arrays; false when memory runs out.
  bool OwnEntries();
  // Room to append one path (or the given text entries) after this
  // record's own, in place when no other record holds entries there.
  bool ReservePath();
  bool ReserveTexts(int32_t n);

 private:
  bool MoveTo(int32_t path_capacity, int32_t text_capacity, bool own_chunks);
  void Bind(CPDF_ClipEntries* new_entries);
};

class CPDF_ClipPath : public CPDF_CountedRef<CPDF_ClipPathData> {
 public:
  // A record whose arrays only this reference may change; null when memory
  // runs out.
  CPDF_ClipPathData* GetWritable() {
    CPDF_ClipPathData* data = CPDF_CountedRef::GetWritable();
    return data && data->OwnEntries() ? data : nullptr;
  }
  int32_t GetPathCount() const { return data_ ? data_->path_count : 0; }
  // No range checks: callers stay below the counts.
  CPDF_Path GetPath(int32_t index) const { return data_->PathAt(index); }
  uint8_t GetFillType(int32_t index) const { return data_->FillTypeAt(index); }
  int32_t GetTextCount() const { return data_ ? data_->text_count : 0; }
  CPDF_TextObject* GetText(int32_t index) const { return data_->texts[index]; }

  // Appends a path with its fill rule. With merge, a rectangle appended last
  // that contains the new path's box is dropped first. False when the clip
  // cannot take it.
  bool AppendPath(const CPDF_Path& path, uint8_t fill_type, bool merge);
  void DeletePath(int32_t index);
  // Takes ownership of the n objects and appends them as one group; on
  // failure they are deleted.
  bool AppendTexts(CPDF_TextObject** texts, int32_t n);
  void Transform(const CQZ_AffineMatrix& matrix);
  // The intersection of the path boxes and the text groups' boxes; all zero
  // when there is nothing.
  CQZ_RectF GetClipBox() const;
};

struct CPDF_GraphStateData : CQZ_Allocated {
  CQZ_StrokeStyle style;
  CPDF_RefCount ref_count{0};

  bool CopyFrom(const CPDF_GraphStateData& other) { return style.Copy(other.style); }
};

using CPDF_GraphState = CPDF_CountedRef<CPDF_GraphStateData>;

// A colour as a colour state holds it: the space (owned by the document or
// stock), the pattern of a pattern colour, and the components.
struct CPDF_StateColor {
  CPDF_ColorSpace* space = nullptr;
  CPDF_Pattern* pattern = nullptr;
  int32_t count = 0;
  float values[PDF_MAX_COLOR_COMPONENTS] = {};

  // Takes the space with its default components.
  void SetColorSpace(IPDF_ResourceLoader* loader, CPDF_ColorSpace* new_space);
  // Copies up to the space's component count; missing ones read as 0.
  void SetValue(const float* components, int32_t n);
};

struct CPDF_ColorStateData : CQZ_Allocated {
  CPDF_StateColor fill;
  int32_t fill_rgb = 0;  // red | green << 8 | blue << 16, or -1
  CPDF_StateColor stroke;
  int32_t stroke_rgb = 0;
  CPDF_RefCount ref_count{0};

  bool CopyFrom(const CPDF_ColorStateData& other);
  // Black in the given gray space for fill and stroke.
  void SetDefault(CPDF_ColorSpace* gray);
};

class CPDF_ColorState : public CPDF_CountedRef<CPDF_ColorStateData> {
 public:
  // With a space the colour takes it; with null it keeps its space or, when
  // it has none, takes DeviceGray. Returns the new RGB value (-1 when the
  // colour gives none, or when memory runs out). A record that already holds
  // the colour is left as it is, shared with the objects drawn before.
  int32_t SetFillColor(IPDF_ResourceLoader* loader, CPDF_ColorSpace* space, const float* components,
                       int32_t n);
  int32_t SetStrokeColor(IPDF_ResourceLoader* loader, CPDF_ColorSpace* space,
                         const float* components, int32_t n);
  // The space with its initial colour (its default components, no pattern)
  // for fill or stroke; returns the new RGB value as the setters above do,
  // -1 for a Pattern space, whose initial colour paints nothing.
  int32_t SetColorSpace(IPDF_ResourceLoader* loader, CPDF_ColorSpace* space, bool stroke);
  // A pattern colour in the Pattern space with its underlying components.
  int32_t SetFillPattern(IPDF_ResourceLoader* loader, CPDF_Pattern* pattern,
                         const float* components, int32_t n);
  int32_t SetStrokePattern(IPDF_ResourceLoader* loader, CPDF_Pattern* pattern,
                           const float* components, int32_t n);
};

// Text render modes that stroke the glyph outlines: 1, 2, 5 and 6.
inline bool PDF_IsStrokingTextMode(int32_t mode) {
  return mode == 1 || mode == 2 || mode == 5 || mode == 6;
}

struct CPDF_TextStateData : CQZ_Allocated {
  CPDF_Font* font = nullptr;  // owned by the document's font cache
  float font_size = 1;
  float char_space = 0;
  float word_space = 0;
  // The 2 x 2 part of horizontal scale x text matrix x CTM x parent matrix,
  // in the order a, c, b, d.
  float matrix[4] = {1, 0, 0, 1};
  int32_t render_mode = 0;
  // The CTM's 2 x 2 part (a, c, b, d), set for the stroking render modes.
  float ctm[4] = {1, 0, 0, 1};
  CPDF_RefCount ref_count{0};

  bool CopyFrom(const CPDF_TextStateData& other);
};

class CPDF_TextState : public CPDF_CountedRef<CPDF_TextStateData> {
 public:
  // The font size along the baseline and across it, and the baseline angle
  // in radians.
  float GetFontSizeH() const;
  float GetFontSizeV() const;
  float GetMatrixAngle() const;
};

// Longest blend-mode name kept, with its NUL.
constexpr int32_t PDF_BLEND_NAME_SIZE = 16;

struct CPDF_GeneralStateData : CQZ_Allocated {
  char blend_mode[PDF_BLEND_NAME_SIZE] = "Normal";
  int32_t blend_type = 0;
  CPDF_Dictionary* soft_mask = nullptr;  // into the document
  CQZ_AffineMatrix smask_matrix;
  float stroke_alpha = 1;
  float fill_alpha = 1;
  CPDF_Object* transfer = nullptr;
  int32_t render_intent = 0;
  int32_t stroke_adjust = 0;
  int32_t alpha_source = 0;
  int32_t text_knockout = 0;
  int32_t stroke_op = 0;
  int32_t fill_op = 0;
  int32_t op_mode = 0;
  CPDF_Object* black_generation = nullptr;
  CPDF_Object* undercolor_removal = nullptr;
  CPDF_Object* halftone = nullptr;
  float flatness = 1;
  float smoothness = 0;
  CPDF_RefCount ref_count{0};

  bool CopyFrom(const CPDF_GeneralStateData& other);
  // A name of PDF_BLEND_NAME_SIZE bytes or more changes nothing.
  void SetBlendMode(CQZ_String8View name);
};

class CPDF_GeneralState : public CPDF_CountedRef<CPDF_GeneralStateData> {
 public:
  void SetRenderIntent(CQZ_String8View name);
  // 255 without a record; else the stroke or fill alpha x 255, rounded.
  int32_t GetAlpha255(bool stroke) const;
};

// Blend-mode numbers of the compositing code; unknown names report an error
// and give 0 (Normal).
int32_t PDF_GetBlendType(CQZ_String8View name);
// 0 relative colorimetric (and unknown), 1 absolute colorimetric, 2
// saturation, 3 perceptual.
int32_t PDF_GetRenderIntent(CQZ_String8View name);

struct CPDF_GraphicStates {
  CPDF_ClipPath clip_path;
  CPDF_GraphState graph_state;
  CPDF_ColorState color_state;
  CPDF_TextState text_state;
  CPDF_GeneralState general_state;

  // Shares the other's five records.
  void CopyStates(const CPDF_GraphicStates& other);
  // A fresh colour record set to black in the given gray space.
  void ResetColorState(CPDF_ColorSpace* gray);
};
