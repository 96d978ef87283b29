/*
 * Keeps the graphics state of page content in counted records that stay shared until a holder
 * changes one. A clip record is a prefix, given by its counts, of an entries block that several
 * records may use, and blocks in turn share full chunks of paths. Appending therefore reserves
 * room first and moves to a new block only if another record has gone further; edits in place need
 * entries of their own. Colour setters given components or a space compare before they write.
 * Blend and intent names become numbers through their first four bytes.
 */
#include "pdf/page/cpdf_graphicstates.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "base/qz_round.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/page/cpdf_textobject.h"
#include "pdf/page/ipdf_resourceloader.h"

namespace {

// Room a clip's last chunk grows by at first.
constexpr int32_t kClipPathStep = 8;
// Entries of a shared clip up to which merging a contained rectangle may
// copy the clip; real clips are far shorter.
constexpr int32_t kMergeCopyLimit = 64;

// The first four bytes of a name, big-endian, padded with zero bytes.
constexpr uint32_t Pack4(const char* text) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    value <<= 8;
    if (text[0]) value |= static_cast<uint8_t>(*text++);
  }
  return value;
}

// Must give the same number as the constexpr form, since the switches below compare the two. "Hue"
// is 0x48756500 there, so it matches only if the bytes past the name's end read as zero.
uint32_t Pack4(CQZ_String8View name) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | name.GetAt(i);
  return value;
}


// The rectangle of a path that IsRect accepts: its first and third points.
CQZ_RectF RectOfPath(const CQZ_VectorPath& path) {
  const QZ_PathPoint* points = path.GetPoints();
  CQZ_RectF rect;
  rect.left = points[0].x;
  rect.right = points[2].x;
  rect.bottom = points[0].y;
  rect.top = points[2].y;
  // The path may start at any corner, so the two opposite corners can come in either order.
  rect.Normalize();
  return rect;
}

}  // namespace

namespace {

// The count is the number of blocks that list the chunk; the last one to let go deletes it.
void ReleaseChunk(CPDF_ClipChunk* chunk) {
  if (chunk && --chunk->ref_count <= 0) delete chunk;
}

// Rounds up: no paths need no chunk, and one path more than a full chunk needs a second.
int32_t ChunksFor(int32_t paths) {
  return (paths + PDF_CLIP_CHUNK_PATHS - 1) / PDF_CLIP_CHUNK_PATHS;
}

// The room of chunk index among chunks holding paths in all: whole chunks
// but for the last, whose room is rounded up to a step.
int32_t ChunkRoom(int32_t index, int32_t paths) {
  const int32_t left = paths - index * PDF_CLIP_CHUNK_PATHS;
  // With 11 paths left the room is (11 + 7) / 8 * 8 = 16, unless a chunk holds fewer.
  return std::min(PDF_CLIP_CHUNK_PATHS, (left + kClipPathStep - 1) / kClipPathStep * kClipPathStep);
}

}  // namespace

// Both buffers are obtained before any path is constructed. If one fails, the raw memory is freed
// by hand, as the chunk does not hold it yet, and the chunk's destructor frees the fill types.
CPDF_ClipChunk* CPDF_ClipChunk::Create(int32_t capacity) {
  std::unique_ptr<CPDF_ClipChunk> chunk(new CPDF_ClipChunk);
  if (!chunk) return nullptr;
  void* memory = QZ_AllocEx(sizeof(CPDF_Path) * size_t(capacity), QZ_ALLOC_MAYFAIL);
  chunk->fill_types = static_cast<uint8_t*>(QZ_AllocEx(size_t(capacity), QZ_ALLOC_MAYFAIL));
  if (!memory || !chunk->fill_types) {
    QZ_Free(memory);
    return nullptr;
  }
  chunk->paths = static_cast<CPDF_Path*>(memory);
  for (int32_t i = 0; i < capacity; ++i) new (&chunk->paths[i]) CPDF_Path();
  std::memset(chunk->fill_types, 0, size_t(capacity));
  // Set after the paths are constructed, because the destructor destroys this many of them.
  chunk->capacity = capacity;
  return chunk.release();
}

CPDF_ClipChunk::~CPDF_ClipChunk() {
  // The paths were built by placement new in raw memory, so they are destroyed by hand before it
  // is freed.
  for (int32_t i = 0; i < capacity; ++i) paths[i].~CPDF_Path();
  QZ_Free(paths);
  QZ_Free(fill_types);
}

// Chunks are only let go, since other blocks may list them, but the texts belong to this block
// alone and are destroyed.
CPDF_ClipEntries::~CPDF_ClipEntries() {
  for (int32_t i = 0; i < chunk_count; ++i) ReleaseChunk(chunks[i]);
  QZ_Free(chunks);
  for (int32_t i = 0; i < text_used; ++i) CPDF_PageObject::Destroy(texts[i]);
  QZ_Free(texts);
}

// Takes a reference only on success; after false a newly made chunk still belongs to the caller.
// The slots grow 4, 8, 16 and so on, and a failed reallocation leaves the old list in place.
bool CPDF_ClipEntries::AddChunk(CPDF_ClipChunk* chunk) {
  if (!chunk) return false;
  if (chunk_count == chunk_slots) {
    const int32_t slots = std::max(4, chunk_slots * 2);
    void* grown = QZ_ReallocEx(chunks, sizeof(CPDF_ClipChunk*) * size_t(slots), QZ_ALLOC_MAYFAIL);
    if (!grown) return false;
    chunks = static_cast<CPDF_ClipChunk**>(grown);
    chunk_slots = slots;
  }
  ++chunk->ref_count;
  chunks[chunk_count++] = chunk;
  return true;
}

// The last chunk is never shared: entries share only full chunks, and a
// full chunk takes no more paths.
bool CPDF_ClipEntries::GrowTo(int32_t index) {
  const int32_t offset = index % PDF_CLIP_CHUNK_PATHS;
  // At a multiple of the chunk size all present chunks are full, so a new small one is added.
  // Otherwise the last chunk is replaced by one of twice its room, up to the full size, with its
  // first offset paths copied.
  if (offset == 0) {
    CPDF_ClipChunk* chunk = CPDF_ClipChunk::Create(kClipPathStep);
    if (chunk && AddChunk(chunk)) return true;
    delete chunk;
    return false;
  }
  CPDF_ClipChunk* last = chunks[chunk_count - 1];
  CPDF_ClipChunk* grown = CPDF_ClipChunk::Create(std::min(PDF_CLIP_CHUNK_PATHS, last->capacity * 2));
  if (!grown) return false;
  for (int32_t i = 0; i < offset; ++i) {
    grown->paths[i] = last->paths[i];
    grown->fill_types[i] = last->fill_types[i];
  }
  // The new chunk takes over the old one's slot without AddChunk, so its reference is counted
  // here.
  ++grown->ref_count;
  chunks[chunk_count - 1] = grown;
  ReleaseChunk(last);
  return true;
}

// Looks only at the chunks that the first count paths touch; sharing further on does not matter to
// the caller's prefix.
bool CPDF_ClipEntries::OwnsChunks(int32_t count) const {
  for (int32_t i = 0; i < ChunksFor(count); ++i) {
    if (chunks[i]->ref_count > 1) return false;
  }
  return true;
}

// The new block is counted before the old one is let go, so binding the block already held does
// not delete it. The counts are left to the caller, who must set them to fit.
void CPDF_ClipPathData::Bind(CPDF_ClipEntries* new_entries) {
  if (new_entries) ++new_entries->ref_count;
  if (entries && --entries->ref_count <= 0) delete entries;
  entries = new_entries;
  texts = entries ? entries->texts : nullptr;
}

// New entries of the given capacities holding this record's prefix: the
// full chunks of the prefix shared unless own_chunks, the rest of its paths
// copied into chunks of their own, the texts cloned.
bool CPDF_ClipPathData::MoveTo(int32_t path_capacity, int32_t text_capacity, bool own_chunks) {
  std::unique_ptr<CPDF_ClipEntries> moved(new CPDF_ClipEntries);
  if (!moved) return false;
  // Whole chunks only: a partly filled chunk is copied, because its owner may still append to it.
  const int32_t shared = own_chunks ? 0 : path_count / PDF_CLIP_CHUNK_PATHS;
  const int32_t room = std::max(path_capacity, path_count);
  for (int32_t i = 0; i < ChunksFor(room); ++i) {
    CPDF_ClipChunk* chunk =
        i < shared ? entries->chunks[i] : CPDF_ClipChunk::Create(ChunkRoom(i, room));
    if (chunk && moved->AddChunk(chunk)) continue;
    // A chunk below shared still belongs to the old block, so only one created here is deleted.
    if (i >= shared) delete chunk;
    return false;
  }
  for (int32_t i = shared * PDF_CLIP_CHUNK_PATHS; i < path_count; ++i) {
    moved->PathAt(i) = PathAt(i);
    moved->FillTypeAt(i) = FillTypeAt(i);
  }
  moved->path_used = path_count;
  if (text_capacity) {
    const size_t bytes = sizeof(CPDF_TextObject*) * static_cast<size_t>(text_capacity);
    moved->texts = static_cast<CPDF_TextObject**>(QZ_AllocEx(bytes, QZ_ALLOC_MAYFAIL));
    if (!moved->texts) return false;
    std::memset(moved->texts, 0, bytes);
    moved->text_capacity = text_capacity;
  }
  // text_used advances with the loop, so if a clone fails the destructor of the new block sees
  // just the entries handled so far. Null entries, which end text groups, stay null from the
  // memset.
  for (int32_t i = 0; i < text_count; ++i, ++moved->text_used) {
    if (!texts[i]) continue;
    moved->texts[i] = static_cast<CPDF_TextObject*>(texts[i]->Clone());
    if (!moved->texts[i]) return false;
  }
  // The record switches over only once everything has been copied; a failure before this leaves it
  // unchanged.
  Bind(moved.release());
  return true;
}

// Replaces the contents by default paths with fill type 0 and null texts, for the caller to fill
// in. The old contents go first, so bad counts or lack of memory leave an empty record.
bool CPDF_ClipPathData::SetCount(int32_t path_total, int32_t text_entries) {
  Destroy();
  if (path_total < 0 || text_entries < 0 || path_total > PDF_MAX_CLIP_ENTRIES ||
      text_entries > PDF_MAX_CLIP_ENTRIES)
    return false;
  if (!MoveTo(path_total, text_entries, true)) return false;
  path_count = entries->path_used = path_total;
  text_count = entries->text_used = text_entries;
  return true;
}

// Copies no path or text: both records now use one block, each seeing its own prefix. They part
// when one of them changes it.
bool CPDF_ClipPathData::CopyFrom(const CPDF_ClipPathData& other) {
  Bind(other.entries);
  path_count = other.path_count;
  text_count = other.text_count;
  return true;
}

void CPDF_ClipPathData::Destroy() {
  Bind(nullptr);
  path_count = text_count = 0;
}

// Needed before entries are changed or removed in place, since other records may see them through
// the block or through a shared chunk. Appending does not need it.
bool CPDF_ClipPathData::OwnEntries() {
  if (!entries || (entries->ref_count <= 1 && entries->OwnsChunks(path_count))) return true;
  return MoveTo(entries->PathCapacity(), entries->text_capacity, true);
}

bool CPDF_ClipPathData::ReservePath() {
  if (path_count >= PDF_MAX_CLIP_ENTRIES) return false;
  // Other records hold entries past this one's: the prefix moves to entries
  // of its own, sharing its full chunks, so a branch costs at most a chunk.
  if (!entries || entries->path_used != path_count)
    return MoveTo(path_count + 1, entries ? entries->text_capacity : 0, false);
  // Here path_used equals this record's count. Other records of the block stop at or before it, so
  // they do not see an entry added in place, and no copy is needed even while the block is shared.
  return path_count < entries->PathCapacity() || entries->GrowTo(path_count);
}

bool CPDF_ClipPathData::ReserveTexts(int32_t n) {
  const int32_t total = text_count + n;
  if (n < 0 || total > PDF_MAX_CLIP_ENTRIES) return false;
  if (entries && entries->text_used == text_count && total <= entries->text_capacity) return true;
  // Doubling keeps repeated appends from cloning the texts each time: with 10 entries and 3 more,
  // the total is 13 and the capacity becomes 20. The path chunks that are full are shared with the
  // new block.
  const int32_t capacity = std::min(std::max(total, text_count * 2), PDF_MAX_CLIP_ENTRIES);
  return MoveTo(entries ? entries->PathCapacity() : 0, capacity, false);
}

bool CPDF_ClipPath::AppendPath(const CPDF_Path& path, uint8_t fill_type, bool merge) {
  CPDF_ClipPathData* data = CPDF_CountedRef::GetWritable();
  if (!data || !path.GetPath()) return false;
  // A rectangle appended last that holds the new path adds nothing to it:
  // it is dropped where that costs no copy of a long clip.
  if (merge && data->path_count > 0 &&
      (data->path_count + data->text_count <= kMergeCopyLimit ||
       (data->entries->ref_count <= 1 && data->entries->OwnsChunks(data->path_count)))) {
    const CPDF_Path& last = data->PathAt(data->path_count - 1);
    if (last.GetPath()->IsRect() &&
        RectOfPath(*last.GetPath()).Contains(path.GetPath()->GetBoundingBox())) {
      // Dropping the rectangle shortens the block, which must be this record's alone first. The
      // call may move the entries, so last must not be used after it.
      if (!data->OwnEntries()) return false;
      data->PathAt(--data->path_count).Release();
      data->entries->path_used = data->path_count;
    }
  }
  // The slot for the new path exists only after this succeeds, and the reservation may replace the
  // entries, so they are looked up again below.
  if (!data->ReservePath()) return false;
  data->PathAt(data->path_count) = path;
  data->FillTypeAt(data->path_count) = fill_type;
  // path_used follows the count; if it fell behind, another record could take the same slot for
  // its own path.
  data->entries->path_used = ++data->path_count;
  return true;
}

// Later paths move down one place so that their order is kept. The freed slot is released, or it
// would go on holding the last path, and an index out of range is ignored.
void CPDF_ClipPath::DeletePath(int32_t index) {
  CPDF_ClipPathData* data = GetWritable();
  if (!data || index < 0 || index >= data->path_count) return;
  for (int32_t i = index; i + 1 < data->path_count; ++i) {
    data->PathAt(i) = data->PathAt(i + 1);
    data->FillTypeAt(i) = data->FillTypeAt(i + 1);
  }
  --data->path_count;
  data->PathAt(data->path_count).Release();
  data->entries->path_used = data->path_count;
}

// Takes over the objects even on failure, when it destroys them, so the caller must not use them
// afterwards unless true is returned. One extra null entry closes the group: two texts added to an
// empty clip give [a, b, null] and a count of 3.
bool CPDF_ClipPath::AppendTexts(CPDF_TextObject** objects, int32_t n) {
  CPDF_ClipPathData* data = CPDF_CountedRef::GetWritable();
  if (!data || !data->ReserveTexts(n + 1)) {
    for (int32_t i = 0; i < n; ++i) CPDF_PageObject::Destroy(objects[i]);
    return false;
  }
  for (int32_t i = 0; i < n; ++i) data->texts[data->text_count + i] = objects[i];
  data->text_count += n + 1;
  data->texts[data->text_count - 1] = nullptr;
  data->entries->text_used = data->text_count;
  return true;
}

// Each path is made writable first, because its points may be shared with other holders. The null
// entries between text groups are passed over.
void CPDF_ClipPath::Transform(const CQZ_AffineMatrix& matrix) {
  CPDF_ClipPathData* data = GetWritable();
  if (!data) return;
  for (int32_t i = 0; i < data->path_count; ++i) {
    if (CQZ_VectorPath* path = data->PathAt(i).GetWritablePath()) path->Transform(&matrix);
  }
  for (int32_t i = 0; i < data->text_count; ++i) {
    if (data->texts[i]) data->texts[i]->Transform(matrix);
  }
}

// Intersects the boxes of all paths and of all closed text groups, where a group's box is the
// union of its texts. With a path from 0 to 100 and texts from 10 to 30 and 50 to 70, the group
// spans 10 to 70 and so does the result. A clip without entries gives the default box, which is
// not to be read as a clip to nothing.
CQZ_RectF CPDF_ClipPath::GetClipBox() const {
  CQZ_RectF box;
  if (!data_) return box;
  bool has_box = data_->path_count > 0;
  if (has_box) {
    box = data_->PathAt(0).GetPath()->GetBoundingBox();
    for (int32_t i = 1; i < data_->path_count; ++i)
      box.Intersect(data_->PathAt(i).GetPath()->GetBoundingBox());
  }
  CQZ_RectF group;
  bool group_open = false;
  for (int32_t i = 0; i < data_->text_count; ++i) {
    CPDF_TextObject* text = data_->texts[i];
    if (text) {
      CQZ_RectI device = text->GetDeviceBBox(nullptr);
      CQZ_RectF rect;
      rect.left = static_cast<float>(device.left);
      rect.right = static_cast<float>(device.right);
      // Device rectangles have the smaller y in top, while this rectangle keeps it in bottom, so
      // the two are exchanged.
      rect.bottom = static_cast<float>(device.top);
      rect.top = static_cast<float>(device.bottom);
      if (group_open) {
        group.Union(rect);
      } else {
        group = rect;
        group_open = true;
      }
      continue;
    }
    // A null entry with no text before it, such as SetCount leaves, must not cut the box down to
    // an empty group.
    if (!group_open) continue;
    if (has_box) {
      box.Intersect(group);
    } else {
      box = group;
      has_box = true;
    }
    group_open = false;
  }
  return box;
}

// Drops the pattern and resets the values to the space's defaults. Without a loader the components
// are unknown and the count stays 0.
void CPDF_StateColor::SetColorSpace(IPDF_ResourceLoader* loader, CPDF_ColorSpace* new_space) {
  space = new_space;
  pattern = nullptr;
  count = 0;
  if (!loader || !space) return;
  count = loader->CountComponents(space);
  if (count < 0) count = 0;
  // The count is limited before the loop, because values has a fixed size.
  if (count > PDF_MAX_COLOR_COMPONENTS) count = PDF_MAX_COLOR_COMPONENTS;
  for (int32_t i = 0; i < count; ++i) values[i] = loader->GetDefaultValue(space, i);
}

// A set space decides the count: with three components, a single 0.5 gives 0.5, 0, 0, and surplus
// values are ignored. Only without a space does the caller's number count.
void CPDF_StateColor::SetValue(const float* components, int32_t n) {
  if (!space) count = n < PDF_MAX_COLOR_COMPONENTS ? n : PDF_MAX_COLOR_COMPONENTS;
  for (int32_t i = 0; i < count; ++i) values[i] = i < n ? components[i] : 0;
}

bool CPDF_ColorStateData::CopyFrom(const CPDF_ColorStateData& other) {
  fill = other.fill;
  fill_rgb = other.fill_rgb;
  stroke = other.stroke;
  stroke_rgb = other.stroke_rgb;
  return true;
}

// Both colours become one-component gray with RGB 0, which is black, and no loader is asked.
void CPDF_ColorStateData::SetDefault(CPDF_ColorSpace* gray) {
  fill = CPDF_StateColor();
  stroke = CPDF_StateColor();
  fill.space = stroke.space = gray;
  fill.count = stroke.count = 1;
  fill_rgb = stroke_rgb = 0;
}

namespace {

// A null space means keep the current one, or start with DeviceGray if none is set. The space has
// to be settled before the values, as it fixes how many are kept. The result is -1 if there is no
// loader or no space.
int32_t SetColor(IPDF_ResourceLoader* loader, CPDF_StateColor& color, CPDF_ColorSpace* space,
                 const float* components, int32_t n) {
  if (space) {
    color.SetColorSpace(loader, space);
  } else if (!color.space && loader) {
    color.SetColorSpace(loader, loader->GetStockCS(PDF_CS_DEVICEGRAY));
  }
  color.pattern = nullptr;
  color.SetValue(components, n);
  return loader && color.space ? loader->GetRGB(color.space, color.values) : -1;
}

// Whether the colour is already the one set: the same space (and component
// count) and values, and no pattern.
bool IsColor(IPDF_ResourceLoader* loader, const CPDF_StateColor& color, CPDF_ColorSpace* space,
             const float* components, int32_t n) {
  if (!loader || !color.space || color.pattern) return false;
  if (space) {
    const int32_t count =
        std::clamp<int32_t>(loader->CountComponents(space), 0, PDF_MAX_COLOR_COMPONENTS);
    if (space != color.space || count != color.count) return false;
  }
  for (int32_t i = 0; i < color.count; ++i) {
    // Missing components count as 0, just as SetValue would store them; the two rules must stay
    // alike, or a changed colour could pass as unchanged.
    if (color.values[i] != (i < n ? components[i] : 0)) return false;
  }
  return true;
}

// Whether SetColor would leave the colour and its RGB value as they are:
// the colour is the one set and its RGB value is the colour's.
bool HoldsColor(IPDF_ResourceLoader* loader, const CPDF_StateColor& color, int32_t rgb,
                CPDF_ColorSpace* space, const float* components, int32_t n) {
  return IsColor(loader, color, space, components, n) &&
         loader->GetRGB(color.space, color.values) == rgb;
}

// The RGB value of a space's initial colour: none for a Pattern space, with
// or without an underlying space, whose initial colour is a pattern that
// paints nothing.
int32_t InitialRGB(IPDF_ResourceLoader* loader, const CPDF_StateColor& initial) {
  if (!loader || !initial.space || loader->GetFamily(initial.space) == PDF_CS_PATTERN) return -1;
  return loader->GetRGB(initial.space, initial.values);
}

// The components are the paint of an uncoloured pattern, so their number comes from the caller and
// not from the space. A space already set is kept, and the stock Pattern space fills in only where
// there is none.
int32_t SetPattern(IPDF_ResourceLoader* loader, CPDF_StateColor& color, CPDF_Pattern* pattern,
                   const float* components, int32_t n) {
  if (!color.space && loader) color.space = loader->GetStockCS(PDF_CS_PATTERN);
  color.pattern = pattern;
  color.count = n < PDF_MAX_COLOR_COMPONENTS ? n : PDF_MAX_COLOR_COMPONENTS;
  for (int32_t i = 0; i < color.count; ++i) color.values[i] = components[i];
  return loader && color.space ? loader->GetRGB(color.space, color.values) : -1;
}

}  // namespace

int32_t CPDF_ColorState::SetFillColor(IPDF_ResourceLoader* loader, CPDF_ColorSpace* space,
                                      const float* components, int32_t n) {
  // Setting the same colour again, which content often does, returns before GetWritable and leaves
  // the record shared.
  if (data_ && HoldsColor(loader, data_->fill, data_->fill_rgb, space, components, n))
    return data_->fill_rgb;
  CPDF_ColorStateData* data = GetWritable();
  if (!data) return -1;
  return data->fill_rgb = SetColor(loader, data->fill, space, components, n);
}

int32_t CPDF_ColorState::SetStrokeColor(IPDF_ResourceLoader* loader, CPDF_ColorSpace* space,
                                        const float* components, int32_t n) {
  if (data_ && HoldsColor(loader, data_->stroke, data_->stroke_rgb, space, components, n))
    return data_->stroke_rgb;
  CPDF_ColorStateData* data = GetWritable();
  if (!data) return -1;
  return data->stroke_rgb = SetColor(loader, data->stroke, space, components, n);
}

int32_t CPDF_ColorState::SetColorSpace(IPDF_ResourceLoader* loader, CPDF_ColorSpace* space,
                                       bool stroke) {
  // The initial colour is built apart from the record, so that it can be compared before a copy of
  // the record is made.
  CPDF_StateColor initial;
  initial.SetColorSpace(loader, space);
  const int32_t rgb = InitialRGB(loader, initial);
  if (data_ && (stroke ? data_->stroke_rgb : data_->fill_rgb) == rgb &&
      IsColor(loader, stroke ? data_->stroke : data_->fill, space, initial.values, initial.count))
    return rgb;
  CPDF_ColorStateData* data = GetWritable();
  if (!data) return -1;
  (stroke ? data->stroke : data->fill) = initial;
  return (stroke ? data->stroke_rgb : data->fill_rgb) = rgb;
}

// Nothing is compared here: a pattern makes the record writable each time, even if it is the one
// already set.
int32_t CPDF_ColorState::SetFillPattern(IPDF_ResourceLoader* loader, CPDF_Pattern* pattern,
                                        const float* components, int32_t n) {
  CPDF_ColorStateData* data = GetWritable();
  if (!data) return -1;
  return data->fill_rgb = SetPattern(loader, data->fill, pattern, components, n);
}

int32_t CPDF_ColorState::SetStrokePattern(IPDF_ResourceLoader* loader, CPDF_Pattern* pattern,
                                          const float* components, int32_t n) {
  CPDF_ColorStateData* data = GetWritable();
  if (!data) return -1;
  return data->stroke_rgb = SetPattern(loader, data->stroke, pattern, components, n);
}

bool CPDF_TextStateData::CopyFrom(const CPDF_TextStateData& other) {
  font = other.font;
  font_size = other.font_size;
  char_space = other.char_space;
  word_space = other.word_space;
  std::memcpy(matrix, other.matrix, sizeof(matrix));
  render_mode = other.render_mode;
  std::memcpy(ctm, other.ctm, sizeof(ctm));
  return true;
}

// Scales the size by the length of the matrix's (a, b) vector, the image of a horizontal unit:
// size 12 with a = 2 and b = 0 gives 24. This and the two functions below read the record without
// a test, so it must exist.
float CPDF_TextState::GetFontSizeH() const {
  const float* m = data_->matrix;  // a, c, b, d
  return std::fabs(data_->font_size * std::sqrt(m[0] * m[0] + m[2] * m[2]));
}

// The same with (c, d), the image of a vertical unit; fabs makes a negative font size positive.
float CPDF_TextState::GetFontSizeV() const {
  const float* m = data_->matrix;
  return std::fabs(data_->font_size * std::sqrt(m[1] * m[1] + m[3] * m[3]));
}

// The angle of the text's baseline in radians: a quarter turn has a = 0 and b = 1 and gives pi /
// 2.
float CPDF_TextState::GetMatrixAngle() const {
  return std::atan2(data_->matrix[2], data_->matrix[0]);
}

// The fields are listed one by one, so a field added to the record must be added here too, or
// copies lose it.
bool CPDF_GeneralStateData::CopyFrom(const CPDF_GeneralStateData& other) {
  std::memcpy(blend_mode, other.blend_mode, sizeof(blend_mode));
  blend_type = other.blend_type;
  soft_mask = other.soft_mask;
  smask_matrix = other.smask_matrix;
  stroke_alpha = other.stroke_alpha;
  fill_alpha = other.fill_alpha;
  transfer = other.transfer;
  render_intent = other.render_intent;
  stroke_adjust = other.stroke_adjust;
  alpha_source = other.alpha_source;
  text_knockout = other.text_knockout;
  stroke_op = other.stroke_op;
  fill_op = other.fill_op;
  op_mode = other.op_mode;
  black_generation = other.black_generation;
  undercolor_removal = other.undercolor_removal;
  halftone = other.halftone;
  flatness = other.flatness;
  smoothness = other.smoothness;
  return true;
}

void CPDF_GeneralStateData::SetBlendMode(CQZ_String8View name) {
  // A name that leaves no room for the final zero byte is ignored, and both the old name and the
  // old type stay, so the two still agree.
  if (name.GetLength() >= PDF_BLEND_NAME_SIZE) return;
  std::memcpy(blend_mode, name.GetPtr(), name.GetLength());
  blend_mode[name.GetLength()] = 0;
  blend_type = PDF_GetBlendType(name);
}

void CPDF_GeneralState::SetRenderIntent(CQZ_String8View name) {
  if (CPDF_GeneralStateData* data = GetWritable()) data->render_intent = PDF_GetRenderIntent(name);
}

int32_t CPDF_GeneralState::GetAlpha255(bool stroke) const {
  // Without a record nothing has set an alpha, so the object is opaque. Otherwise 0.2, for
  // example, gives 51.
  if (!data_) return 255;
  return QZ_Round((stroke ? data_->stroke_alpha : data_->fill_alpha) * 255);
}

// Four bytes tell the standard names apart except those that begin with Color, which are separated
// by length. An unknown name is reported and treated as Normal.
int32_t PDF_GetBlendType(CQZ_String8View name) {
  switch (Pack4(name)) {
    case Pack4("Norm"):
    case Pack4("Comp"):
      return 0;
    case Pack4("Mult"):
      return 1;
    case Pack4("Scre"):
      return 2;
    case Pack4("Over"):
      return 3;
    case Pack4("Dark"):
      return 4;
    case Pack4("Ligh"):
      return 5;
    case Pack4("Colo"):
      if (name.GetLength() == 10) return 6;  // ColorDodge
      if (name.GetLength() == 9) return 7;   // ColorBurn
      // Color itself, and any other length with this beginning, ends here.
      return 23;
    case Pack4("Hard"):
      return 8;
    case Pack4("Soft"):
      return 9;
    case Pack4("Diff"):
      return 10;
    case Pack4("Excl"):
      return 11;
    case Pack4("Hue"):
      return 21;
    case Pack4("Satu"):
      return 22;
    case Pack4("Lumi"):
      return 24;
  }
  if (CPDF_ModuleManager* manager = CPDF_ModuleManager::Get())
    manager->ReportError(2, "Unsupported Blend Type");
  return 0;
}

int32_t PDF_GetRenderIntent(CQZ_String8View name) {
  switch (Pack4(name)) {
    case Pack4("Abso"):
      return 1;
    case Pack4("Satu"):
      return 2;
    case Pack4("Perc"):
      return 3;
  }
  // RelativeColorimetric has no case of its own and gets 0 together with unknown names.
  return 0;
}

// Shares all five records with the other state; a record splits off later, when one side writes to
// it.
void CPDF_GraphicStates::CopyStates(const CPDF_GraphicStates& other) {
  clip_path.Assign(other.clip_path);
  graph_state.Assign(other.graph_state);
  color_state.Assign(other.color_state);
  text_state.Assign(other.text_state);
  general_state.Assign(other.general_state);
}

void CPDF_GraphicStates::ResetColorState(CPDF_ColorSpace* gray) {
  // SetDefault overwrites both colours and their RGB values, so nothing of the old record is
  // needed.
  if (CPDF_ColorStateData* data = color_state.Renew()) data->SetDefault(gray);
}
