/*
 * Rebuilds page objects from a binary block and brings the PDF objects they use into the target's
 * document. ReadPageObjectAt drives each record: box, shared states, then the data of its kind,
 * with forms and clip texts leading back into it. PDF objects are first read by ReadRecord into a
 * private store, then Bring or Import turns them into target objects through import_map_. Fields
 * must be read in exactly the order they were written, since the block has no markers to find a
 * lost position again. The first failure sets failed_, after which ReadInt refuses to go on.
 */
#include <cmath>
#include <cstring>

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_pattern.h"
#include "pdf/page/cpdf_textobject.h"
#include "pdfwrite/cpdf_objectarchive.h"
#include "pdfwrite/pdf_holderresources.h"

namespace {

// Smallest sizes of records, for checking counts against the bytes left.
constexpr int32_t kMinObjectRecord = 4;
// An empty path is its flag alone.
constexpr int32_t kMinPathRecord = 4;
// In bytes: 4 for the kind, 16 for the four floats of the box and 12 for the three tags.
constexpr int32_t kMinPageObjectRecord = 32;  // kind, box, three state tags
// A flag and two coordinates of 4 bytes each.
constexpr int32_t kPathPointBytes = 12;

// A path the renderer can walk: it starts with a move, every flag is a
// known point type (with the close bit) and Bezier points come in threes.
bool IsWellFormedPath(const CQZ_VectorPath& path) {
  // Counts the Bezier points since the last other point. A move, three Bezier points and a line
  // pass; with only two Bezier points before the line, 2 % 3 is not 0 and the path is refused. A
  // run of six is two curves.
  int bezier_run = 0;
  for (int i = 0; i < path.GetPointCount(); ++i) {
    const int flag = path.GetPoints()[i].flag;
    const int type = flag & QZ_PT_TYPE;
    if ((flag & ~(QZ_PT_TYPE | QZ_PT_CLOSEFIGURE)) || type == 0) return false;
    if (i == 0 && type != QZ_PT_MOVETO) return false;
    if (type == QZ_PT_BEZIERTO) {
      ++bezier_run;
      continue;
    }
    if (bezier_run % 3) return false;
    bezier_run = 0;
  }
  // The path may also end in a run, which no later point has checked. A path without points
  // passes.
  return bezier_run % 3 == 0;
}

// Applies one state record's tag to state: nothing, the last full record,
// or a fresh record, the last one from then on, filled by read_fields.
// An unknown tag, or a reference to a last record that does not exist,
// fails.
template <class State, class ReadFields>
bool ApplyStateTag(int32_t tag, State& state, State& last, ReadFields read_fields) {
  switch (tag) {
    case PDF_ARCHIVE_STATE_NONE:
      state.Release();
      return true;
    case PDF_ARCHIVE_STATE_SAME:
      if (last.IsNull()) return false;
      state.Assign(last);
      return true;
    case PDF_ARCHIVE_STATE_FULL: {
      // The record is the last one from here on, as the writer counts it:
      // the clip texts inside a clip record see it so.
      auto* data = state.Renew();
      if (!data) return false;
      // This relies on Assign sharing the data: read_fields fills it only afterwards, and the
      // fields must show through last as well.
      last.Assign(state);
      if (read_fields(*data)) return true;
      // last keeps the half-filled record, so a caller must turn this result into a failure of the
      // whole reader; otherwise a later "same" tag would pick it up.
      state.Release();
      return false;
    }
  }
  return false;
}

}  // namespace

// One object record as read: the object, or the number of an object whose
// record is still being read (a reference back into an enclosing record).
struct CPDF_ObjectArchiveReader::Record {
  // Null together with pending 0 stands for a "no object" record, which is a valid result and not
  // an error.
  CPDF_Object* object = nullptr;
  uint32_t pending = 0;
};

CPDF_ObjectArchiveReader::CPDF_ObjectArchiveReader(CPDF_PageObjectHolder* target,
                                                   const uint8_t* data, int32_t size)
    : archive_(data, size), store_(new CPDF_ObjectStore(nullptr)), target_(target) {
  failed_ = store_ == nullptr;
}

CPDF_ObjectArchiveReader::~CPDF_ObjectArchiveReader() {
  // Direct objects go before the store, because references inside them hold a pointer to it.
  // Indirect objects are left to the store.
  for (int32_t i = 0; i < direct_.GetSize(); ++i) static_cast<CPDF_Object*>(direct_[i])->Release();
  delete store_;
}

// Returns false so that a caller can set the sticky flag and leave in one statement, as in "return
// done || Fail()".
bool CPDF_ObjectArchiveReader::Fail() {
  failed_ = true;
  return false;
}

bool CPDF_ObjectArchiveReader::ReadInt(int32_t& value) {
  // The base reader leaves the value alone when fewer than 4 bytes remain.
  if (failed_ || archive_.GetSize() - archive_.GetPosition() < 4) return Fail();
  archive_ >> value;
  return true;
}

bool CPDF_ObjectArchiveReader::ReadFloat(float& value) {
  // The float travels as its 32 bits in an integer, so it is copied bit by bit; a cast would
  // convert the number instead.
  int32_t bits;
  if (!ReadInt(bits)) return false;
  std::memcpy(&value, &bits, sizeof(value));
  return std::isfinite(value) || Fail();  // no real content holds NaN or infinity
}

// Reads a count and refuses it before anything is allocated or looped over for it. With 100 bytes
// left and 12 bytes each, 8 passes (96) and 9 fails (108). The product is taken in 64 bits, since
// a large count would overflow 32.
bool CPDF_ObjectArchiveReader::ReadCount(int32_t& count, int32_t min_bytes_each, int32_t limit) {
  if (!ReadInt(count)) return false;
  const int64_t left = archive_.GetSize() - archive_.GetPosition();
  if (count < 0 || count > limit || int64_t(count) * min_bytes_each > left) return Fail();
  return true;
}

bool CPDF_ObjectArchiveReader::ReadBytes(CQZ_String8& bytes) {
  int32_t length;
  if (!ReadCount(length, 1, INT32_MAX)) return false;
  bytes.Empty();
  if (length == 0) return true;
  // The length is bounded by the bytes left but may still be large, so the allocation is allowed
  // to fail and becomes a failed read.
  uint8_t* buffer =
      static_cast<uint8_t*>(QZ_AllocEx(static_cast<size_t>(length), QZ_ALLOC_MAYFAIL));
  if (!buffer) return Fail();
  const bool read = archive_.Read(buffer, length);
  if (read) bytes = CQZ_String8(buffer, length);
  QZ_FreeEx(buffer, 0);
  return read || Fail();
}

bool CPDF_ObjectArchiveReader::ReadMatrix(CQZ_AffineMatrix& m) {
  return ReadFloat(m.a) && ReadFloat(m.b) && ReadFloat(m.c) && ReadFloat(m.d) && ReadFloat(m.e) &&
         ReadFloat(m.f);
}

// Hands out an object the caller must not release: an indirect one stays with the store, and a
// direct one is noted in direct_ for the destructor. If it cannot be noted it is released at once,
// as nothing else would own it.
bool CPDF_ObjectArchiveReader::ReadObject(CPDF_Object*& object) {
  if (!ReadOwnedObject(object)) return false;
  if (object && !object->GetObjNum() && !direct_.Add(object)) {
    object->Release();
    object = nullptr;
    return Fail();
  }
  return true;
}

// Unlike ReadObject, this leaves a direct object to the caller, who must release it or pass it to
// Bring or Import, which do so. An object with a number belongs to the store and must not be
// released.
bool CPDF_ObjectArchiveReader::ReadOwnedObject(CPDF_Object*& object) {
  object = nullptr;
  Record record;
  if (!ReadRecord(record, 0)) return false;
  if (record.pending) return Fail();  // nothing encloses a top-level record
  object = record.object;
  return true;
}

// Reads the number first and decides from it: -1 is no object, 0 a direct object whose body
// follows, and a positive number an indirect object. The body of an indirect object follows only
// at its first appearance; later the number stands alone, so reading a kind there would lose the
// position in the block.
bool CPDF_ObjectArchiveReader::ReadRecord(Record& record, int depth) {
  record = Record();
  int32_t number;
  if (depth > PDF_MAX_OBJECT_DEPTH || !ReadInt(number)) return Fail();
  if (number == PDF_ARCHIVE_NO_OBJECT) return true;
  if (number < 0) return Fail();
  const uint32_t objnum = static_cast<uint32_t>(number);
  void* seen = nullptr;
  // Must come before the store lookup: an object being read is not in the store yet. If object 5
  // holds object 6 and 6 points back to 5, the inner record is just the number 5 and comes back as
  // pending.
  if (objnum && pending_.Lookup(QZ_NumberKey(objnum), seen)) {
    record.pending = objnum;
    return true;
  }
  if (objnum && store_->IsLoaded(objnum)) {
    record.object = store_->GetIndirectObject(objnum);
    return record.object != nullptr || Fail();
  }
  int32_t kind;
  if (!ReadInt(kind) || kind < PDF_OBJECT_BOOLEAN || kind > PDF_OBJECT_REFERENCE) return Fail();
  // An indirect object is never a reference itself.
  if (objnum && kind == PDF_OBJECT_REFERENCE) return Fail();
  // The number is pending for exactly as long as its body is read, and is removed on failure too.
  if (objnum) pending_.SetAt(QZ_NumberKey(objnum), nullptr);
  CPDF_Object* object = nullptr;
  const bool read = ReadBody(static_cast<uint8_t>(kind), object, depth);
  if (objnum) pending_.RemoveKey(QZ_NumberKey(objnum));
  if (!read) return false;
  // Inserted only when complete, so a damaged body never enters the store. From here on the store
  // owns the object.
  if (objnum) store_->InsertIndirectObject(objnum, object);
  record.object = object;
  return true;
}

// A value inside an array, a dictionary or a reference: an indirect object,
// also one still being read, is held by reference.
bool CPDF_ObjectArchiveReader::ReadChild(CPDF_Object*& child, int depth) {
  child = nullptr;
  Record record;
  if (!ReadRecord(record, depth)) return false;
  uint32_t objnum = record.pending;
  if (!objnum && record.object) objnum = record.object->GetObjNum();
  if (objnum)
    child = new CPDF_Reference(store_, objnum);
  else
    child = record.object ? record.object : new CPDF_Null;
  return child != nullptr || Fail();
}

bool CPDF_ObjectArchiveReader::ReadBody(uint8_t kind, CPDF_Object*& object, int depth) {
  int32_t value = 0;
  int32_t word = 0;
  CQZ_String8 bytes;
  switch (kind) {
    case PDF_OBJECT_BOOLEAN:
      if (!ReadInt(value)) return false;
      object = new CPDF_Boolean(value != 0);
      break;
    // A flag and a raw word: flag 1 with word 42 is the integer 42, while flag 0 with word
    // 0x3F800000 is the real 1.0. Only reals need the check for finite values, as any bits make a
    // valid integer.
    case PDF_OBJECT_NUMBER: {
      if (!ReadInt(value) || !ReadInt(word)) return false;
      float real;
      std::memcpy(&real, &word, sizeof(real));
      if (!value && !std::isfinite(real)) return Fail();  // PDF has no such number
      object = new CPDF_Number(value != 0, static_cast<uint32_t>(word));
      break;
    }
    case PDF_OBJECT_STRING:
      if (!ReadBytes(bytes)) return false;
      object = new CPDF_String(bytes, false);
      break;
    case PDF_OBJECT_NAME:
      if (!ReadBytes(bytes)) return false;
      object = new CPDF_Name(bytes);
      break;
    case PDF_OBJECT_ARRAY:
      return ReadArray(object, depth);
    case PDF_OBJECT_DICTIONARY:
      return ReadDictionary(object, depth);
    case PDF_OBJECT_STREAM:
      return ReadStream(object, depth);
    case PDF_OBJECT_NULL:
      object = new CPDF_Null;
      break;
    // The record of the object referred to is nested here, and may carry its full body if this is
    // its first appearance. Reading it puts that object into the store; only its number goes into
    // the reference. A target of "no object" gives a null object.
    case PDF_OBJECT_REFERENCE: {
      Record target;
      if (!ReadRecord(target, depth + 1)) return false;
      uint32_t objnum = target.pending;
      if (!objnum && target.object) {
        objnum = target.object->GetObjNum();
        if (!objnum) {  // a reference to a direct object
          target.object->Release();
          return Fail();
        }
      }
      object =
          objnum ? static_cast<CPDF_Object*>(new CPDF_Reference(store_, objnum)) : new CPDF_Null;
      break;
    }
  }
  return object != nullptr || Fail();
}

bool CPDF_ObjectArchiveReader::ReadArray(CPDF_Object*& object, int depth) {
  int32_t count;
  if (!ReadCount(count, kMinObjectRecord, INT32_MAX)) return false;
  auto* array = new CPDF_Array;
  if (!array) return Fail();
  for (int32_t i = 0; i < count; ++i) {
    CPDF_Object* element;
    if (!ReadChild(element, depth + 1)) {
      // Releases the array with the elements added so far; the failed child left nothing to
      // release.
      array->Release();
      return false;
    }
    array->Add(element);
  }
  object = array;
  return true;
}

// Entries are a key and a value until an empty key ends the list; there is no count in front.
// Leaving the loop by a break means a damaged entry, and the partly filled dictionary is released.
bool CPDF_ObjectArchiveReader::ReadDictionary(CPDF_Object*& object, int depth) {
  auto* dict = new CPDF_Dictionary;
  if (!dict) return Fail();
  // Every entry takes at least its key's length, so the loop ends with the block.
  for (;;) {
    CQZ_String8 key;
    CPDF_Object* value;
    if (!ReadBytes(key)) break;
    if (key.IsEmpty()) {
      object = dict;
      return true;
    }
    if (!ReadChild(value, depth + 1)) break;
    dict->SetAt(key.AsView(), value);
  }
  dict->Release();
  return false;
}

// A stream is its dictionary as a nested record, then a byte count and the data. Until the stream
// object is made, the dictionary and the buffer are owned here, so each early return must release
// them.
bool CPDF_ObjectArchiveReader::ReadStream(CPDF_Object*& object, int depth) {
  Record dict_record;
  if (!ReadRecord(dict_record, depth + 1)) return false;
  CPDF_Object* dict = dict_record.object;
  // The dictionary belongs to its stream alone: it is read in place.
  if (!dict || dict->GetObjNum() || dict->GetType() != PDF_OBJECT_DICTIONARY) {
    if (dict && !dict->GetObjNum()) dict->Release();
    return Fail();
  }
  int32_t size;
  if (!ReadCount(size, 1, INT32_MAX)) {
    dict->Release();
    return false;
  }
  // An empty stream is valid and has a null buffer, so a null pointer counts as a failed
  // allocation only when size is not 0.
  uint8_t* data =
      size ? static_cast<uint8_t*>(QZ_AllocEx(size_t(size), QZ_ALLOC_MAYFAIL)) : nullptr;
  if ((size && !data) || !archive_.Read(data, size)) {
    QZ_FreeEx(data, 0);
    dict->Release();
    return Fail();
  }
  object = new CPDF_Stream(data, static_cast<uint32_t>(size), static_cast<CPDF_Dictionary*>(dict));
  return object != nullptr || Fail();
}

// On success the object is not null, and its ownership is as ReadOwnedObject leaves it. On a
// mismatch a direct object is released here, so callers have nothing to clean up.
bool CPDF_ObjectArchiveReader::ReadTyped(CPDF_Object*& object, uint8_t kind) {
  if (!ReadOwnedObject(object)) return false;
  if (object && (kind == 0 || object->GetType() == kind)) return true;
  if (object && !object->GetObjNum()) object->Release();
  object = nullptr;
  return Fail();
}

// Direct objects have no number and are never found, so each of their records is imported anew.
// The map holds target numbers packed into pointers, which QZ_KeyNumber unpacks.
CPDF_Object* CPDF_ObjectArchiveReader::Mapped(CPDF_Document* document, const CPDF_Object* object) {
  void* mapped = nullptr;
  const uint32_t objnum = object->GetObjNum();
  if (!objnum || !import_map_.Lookup(QZ_NumberKey(objnum), mapped)) return nullptr;
  return document->GetStore()->GetIndirectObject(QZ_KeyNumber(mapped));
}

// The object must not be null. An object imported before is realized from its target copy and
// without the map, so two images sharing one stream do not import it twice. The result may be
// null, which callers must check, and a direct object must not be used after the call.
CPDF_Object* CPDF_ObjectArchiveReader::Bring(CPDF_PageObjectHolder* holder, CPDF_Object* object,
                                             const char* category) {
  CPDF_Document* document = holder ? holder->GetDocument() : nullptr;
  CPDF_Object* realized = nullptr;
  if (document) {
    if (CPDF_Object* mapped = Mapped(document, object))
      PDF_RealizeHolderResource(holder, mapped, nullptr, category, &realized);
    else
      PDF_RealizeHolderResource(holder, object, &import_map_, category, &realized);
  }
  if (!object->GetObjNum()) object->Release();  // a direct record is the reader's
  return realized;
}

// Works on the reader's own target and not on a holder, because the result gets no resource name
// and needs only the document. It takes over a direct object just as Bring does.
CPDF_Object* CPDF_ObjectArchiveReader::Import(CPDF_Object* object) {
  CPDF_Document* document = target_ ? target_->GetDocument() : nullptr;
  CPDF_Object* imported = nullptr;
  if (document) {
    imported = Mapped(document, object);
    if (!imported) imported = document->GetStore()->ImportObject(object, import_map_);
  }
  if (!object->GetObjNum()) object->Release();
  return imported;
}

// The first value is 1 for an empty path, which ends the record, and 0 when a count and points
// follow; anything else is damage. The point flags are stored as read and judged together at the
// end, since the Bezier rule spans several points.
bool CPDF_ObjectArchiveReader::ReadPath(CPDF_Path& path) {
  int32_t empty, count;
  if (!ReadInt(empty)) return false;
  path.Release();
  if (empty == 1) return true;
  if (empty != 0 || !ReadCount(count, kPathPointBytes, QZ_PATH_MAX_POINTS)) return Fail();
  CQZ_VectorPath* points = path.GetWritablePath();
  if (!points || !points->SetPointCount(count)) return Fail();
  for (int32_t i = 0; i < count; ++i) {
    int32_t flag;
    float x, y;
    if (!ReadInt(flag) || !ReadFloat(x) || !ReadFloat(y)) return false;
    points->SetPoint(i, x, y, flag);
  }
  return IsWellFormedPath(*points) || Fail();
}

// A full record has both counts first, then the paths with their fill types, then the texts. Each
// text is a complete page-object record, so this leads back into ReadPageObjectAt, and the states
// read there become the last ones for the records that follow.
bool CPDF_ObjectArchiveReader::ReadClip(CPDF_PageObjectHolder* holder, CPDF_ClipPath& clip,
                                        int nesting) {
  int32_t tag;
  if (!ReadInt(tag)) return false;
  return ApplyStateTag(tag, clip, last_clip_,
                       [&](CPDF_ClipPathData& data) {
                         int32_t paths, texts;
                         // A path entry takes at least 8 bytes: the empty flag and the fill type.
                         if (!ReadCount(paths, kMinPathRecord + 4, PDF_MAX_CLIP_ENTRIES) ||
                             !ReadCount(texts, 4, PDF_MAX_CLIP_ENTRIES) ||
                             !data.SetCount(paths, texts))
                           return Fail();
                         for (int32_t i = 0; i < paths; ++i) {
                           int32_t fill;
                           if (!ReadPath(data.PathAt(i)) || !ReadInt(fill)) return false;
                           // Any value other than winding is taken as alternate, so an odd number
                           // here does not fail the record.
                           data.FillTypeAt(i) =
                               fill == PDF_FILL_WINDING ? PDF_FILL_WINDING : PDF_FILL_ALTERNATE;
                         }
                         for (int32_t i = 0; i < texts; ++i) {
                           int32_t present;
                           if (!ReadInt(present) || (present != 0 && present != 1)) return Fail();
                           if (!present) continue;
                           CPDF_PageObject* text = nullptr;
                           // One level deeper, because a clip text may have a clip with texts of
                           // its own; the nesting limit ends such a chain.
                           if (!ReadPageObjectAt(holder, text, nesting + 1)) return false;
                           if (text->GetType() != PDF_PAGEOBJ_TEXT) {
                             CPDF_PageObject::Destroy(text);
                             return Fail();
                           }
                           data.texts[i] = static_cast<CPDF_TextObject*>(text);
                         }
                         return true;
                       }) ||
         Fail();
}

bool CPDF_ObjectArchiveReader::ReadGraphState(CPDF_GraphState& state) {
  int32_t tag;
  if (!ReadInt(tag)) return false;
  return ApplyStateTag(
             tag, state, last_graph_,
             [&](CPDF_GraphStateData& data) {
               CQZ_StrokeStyle& style = data.style;
               int32_t cap, join, dashes;
               if (!ReadInt(cap) || !ReadFloat(style.dash_phase) || !ReadInt(join) ||
                   !ReadFloat(style.line_width) || !ReadFloat(style.miter_limit) ||
                   !ReadCount(dashes, 4, QZ_STROKE_MAX_DASHES))
                 return false;
               // The PDF format knows caps and joins 0 to 2. SetDashCount must succeed before the
               // loop below writes into dash_array.
               if (cap < 0 || cap > 2 || join < 0 || join > 2 || !style.SetDashCount(dashes))
                 return Fail();
               style.line_cap = cap;
               style.line_join = join;
               for (int32_t i = 0; i < dashes; ++i)
                 if (!ReadFloat(style.dash_array[i])) return false;
               return true;
             }) ||
         Fail();
}

// Family 0 is an unset colour and ends the record. Otherwise the record goes on with a colour
// space (an object or a stock one), for a pattern space an optional pattern, and then the
// components. The colour is reset first, so nothing of an earlier value is left when a field is
// absent.
bool CPDF_ObjectArchiveReader::ReadColor(CPDF_PageObjectHolder* holder, CPDF_StateColor& color) {
  color = CPDF_StateColor();
  int32_t family, has_object;
  if (!ReadInt(family)) return false;
  if (family == 0) return true;
  if (!ReadInt(has_object) || (has_object != 0 && has_object != 1)) return Fail();
  CPDF_Document* document = holder->GetDocument();
  CPDF_ColorSpace* space = nullptr;
  if (has_object) {
    CPDF_Object* object;
    // Kind 0, because a colour space may be a name as well as an array.
    if (!ReadTyped(object, 0)) return false;
    CPDF_Object* realized = Bring(holder, object, "ColorSpace");
    space = realized && document ? document->LoadColorSpace(realized) : nullptr;
  } else {
    space = CPDF_ColorSpace::GetStockCS(family);
  }
  // The recorded family decides what follows; the loaded space must agree
  // on being a pattern space.
  if (!space || (space->GetFamily() == PDF_CS_PATTERN) != (family == PDF_CS_PATTERN)) return Fail();
  color.space = space;
  if (family == PDF_CS_PATTERN) {
    CPDF_Object* object;
    if (!ReadOwnedObject(object)) return false;
    // A pattern space without a pattern is accepted; a pattern that is present but cannot be
    // loaded is not.
    if (object) {
      CPDF_Object* realized = Bring(holder, object, "Pattern");
      color.pattern = realized && document ? document->LoadPattern(realized, false) : nullptr;
      if (!color.pattern) return Fail();
    }
  }
  int32_t count;
  if (!ReadCount(count, 4, PDF_ARCHIVE_MAX_COMPONENTS)) return false;
  float values[PDF_ARCHIVE_MAX_COMPONENTS] = {};
  for (int32_t i = 0; i < count; ++i)
    if (!ReadFloat(values[i])) return false;
  // A pattern colour keeps the components of its underlying space; any
  // other colour has exactly its space's components.
  color.count = family == PDF_CS_PATTERN ? count : space->CountComponents();
  if (color.count > PDF_MAX_COLOR_COMPONENTS) color.count = PDF_MAX_COLOR_COMPONENTS;
  // For a space of 3 components, 2 recorded values give a third of 0, and of 4 recorded values the
  // last is read but dropped. The values are read in full in either case, to keep the position in
  // the block.
  for (int32_t i = 0; i < color.count; ++i) color.values[i] = i < count ? values[i] : 0;
  return true;
}

bool CPDF_ObjectArchiveReader::ReadColorState(CPDF_PageObjectHolder* holder,
                                              CPDF_ColorState& state) {
  int32_t tag;
  if (!ReadInt(tag)) return false;
  return ApplyStateTag(tag, state, last_color_,
                       [&](CPDF_ColorStateData& data) {
                         return ReadInt(data.fill_rgb) && ReadInt(data.stroke_rgb) &&
                                ReadColor(holder, data.fill) && ReadColor(holder, data.stroke);
                       }) ||
         Fail();
}

bool CPDF_ObjectArchiveReader::ReadTextState(CPDF_PageObjectHolder* holder, CPDF_TextState& state) {
  int32_t tag;
  if (!ReadInt(tag)) return false;
  return ApplyStateTag(tag, state, last_text_,
                       [&](CPDF_TextStateData& data) {
                         if (!ReadFloat(data.char_space) || !ReadFloat(data.font_size))
                           return false;
                         // The matrix has no count in the record, so its length is fixed by the
                         // type of data.matrix.
                         for (float& value : data.matrix)
                           if (!ReadFloat(value)) return false;
                         if (!ReadInt(data.render_mode) || !ReadFloat(data.word_space))
                           return false;
                         if (data.render_mode < 0 || data.render_mode > 7) return Fail();
                         CPDF_Object* font_dict;
                         if (!ReadOwnedObject(font_dict)) return false;
                         // A text state without a font is valid and ends the record here.
                         if (!font_dict) return true;
                         if (font_dict->GetType() != PDF_OBJECT_DICTIONARY) {
                           if (!font_dict->GetObjNum()) font_dict->Release();
                           return Fail();
                         }
                         CPDF_Object* realized = Bring(holder, font_dict, "Font");
                         CPDF_Document* document = holder->GetDocument();
                         // Loaded from the realized object and not from font_dict, which Bring has
                         // already released if it was direct.
                         data.font = realized && document ? document->LoadFont(realized->GetDict())
                                                          : nullptr;
                         return data.font != nullptr || Fail();
                       }) ||
         Fail();
}

bool CPDF_ObjectArchiveReader::ReadGeneralState(CPDF_GeneralState& state) {
  int32_t tag;
  if (!ReadInt(tag)) return false;
  return ApplyStateTag(tag, state, last_general_,
                       [&](CPDF_GeneralStateData& data) {
                         CQZ_String8 blend;
                         CPDF_Object* soft_mask;
                         // Both fields are read before either is used, and nothing can fail
                         // between them and the check below that would leave a direct soft mask
                         // without an owner.
                         if (!ReadBytes(blend) || !ReadOwnedObject(soft_mask)) return false;
                         data.SetBlendMode(blend.AsView());
                         if (soft_mask) {
                           if (soft_mask->GetType() != PDF_OBJECT_DICTIONARY) {
                             if (!soft_mask->GetObjNum()) soft_mask->Release();
                             return Fail();
                           }
                           CPDF_Object* imported = Import(soft_mask);
                           data.soft_mask = imported ? imported->GetDict() : nullptr;
                           if (!data.soft_mask) return Fail();
                         }
                         if (!ReadMatrix(data.smask_matrix) || !ReadFloat(data.stroke_alpha) ||
                             !ReadFloat(data.fill_alpha))
                           return false;
                         // Out-of-range alphas are pulled in and not refused: 1.5 becomes 1 and
                         // -0.2 becomes 0. NaN cannot arrive here, as ReadFloat refuses it.
                         data.stroke_alpha = std::fmin(std::fmax(data.stroke_alpha, 0.0f), 1.0f);
                         data.fill_alpha = std::fmin(std::fmax(data.fill_alpha, 0.0f), 1.0f);
                         return true;
                       }) ||
         Fail();
}

// The graph and text states come before the items, so the font is in place when SetData is called.
// For n items the record holds n codes and then n - 1 positions: 3 items take 12 bytes of codes
// and 8 of positions.
bool CPDF_ObjectArchiveReader::ReadTextData(CPDF_PageObjectHolder* holder, CPDF_TextObject* text) {
  float x, y;
  int32_t count;
  if (!ReadGraphState(text->graph_state) || !ReadTextState(holder, text->text_state) ||
      !ReadFloat(x) || !ReadFloat(y) || !ReadCount(count, 4, PDF_MAX_TEXT_ITEMS))
    return false;
  CQZ_TypedArray<uint32_t> codes;
  CQZ_TypedArray<float> positions;
  if (count && (!codes.SetSize(count) || !positions.SetSize(count))) return Fail();
  for (int32_t i = 0; i < count; ++i) {
    int32_t code;
    if (!ReadInt(code)) return false;
    codes[i] = static_cast<uint32_t>(code);
  }
  for (int32_t i = 0; i + 1 < count; ++i)
    if (!ReadFloat(positions[i])) return false;
  if (count && codes[0] == PDF_KERNING_CODE) return Fail();  // kerning comes between codes
  // The box travels with the record: a font whose glyph boxes are known
  // only once drawn (Type 3) would give a smaller one.
  const CQZ_RectF box = text->bbox;
  if (!text->SetData(count, count ? codes.GetData() : nullptr,
                     count ? positions.GetData() : nullptr, x, y))
    return Fail();
  text->bbox = box;
  return true;
}

// Reads the form's matrix and stream, then its page objects as nested records. The children are
// read with the new form as their holder, so the fonts, images and colour spaces they use are
// named in the form's resources and not in the page's.
bool CPDF_ObjectArchiveReader::ReadFormData(CPDF_PageObjectHolder* holder,
                                            CPDF_FormObject* form_object, int nesting) {
  CPDF_Object* stream;
  if (!ReadMatrix(form_object->matrix) || !ReadTyped(stream, PDF_OBJECT_STREAM)) return false;
  CPDF_Object* realized = Bring(holder, stream, "XObject");
  if (!realized || realized->GetType() != PDF_OBJECT_STREAM) return Fail();
  // As the content parser makes it: the page's resources stand behind the
  // form's own.
  form_object->form = new CPDF_Form(holder->GetDocument(), holder->GetPageResources(),
                                    static_cast<CPDF_Stream*>(realized), holder->GetLoader());
  CPDF_Form* form = form_object->form;
  int32_t count;
  if (!form || !ReadCount(count, kMinPageObjectRecord, PDF_MAX_HOLDER_OBJECTS)) return Fail();
  for (int32_t i = 0; i < count; ++i) {
    CPDF_PageObject* child = nullptr;
    if (!ReadPageObjectAt(form, child, nesting + 1)) return false;
    if (!form->AppendObject(child)) return Fail();
  }
  // The objects came from the records, so the form is marked as parsed once the list is complete.
  form->SetParsed();
  return true;
}

bool CPDF_ObjectArchiveReader::ReadPathData(CPDF_PathObject* path) {
  if (!ReadInt(path->stroke) || !ReadInt(path->fill_type) || !ReadGraphState(path->graph_state) ||
      !ReadPath(path->path) || !ReadMatrix(path->matrix))
    return false;
  // Checked last, once the whole record has been read; a bad value still fails the object.
  return (path->fill_type >= PDF_FILL_NONE && path->fill_type <= PDF_FILL_WINDING) || Fail();
}

bool CPDF_ObjectArchiveReader::ReadImageData(CPDF_PageObjectHolder* holder,
                                             CPDF_ImageObject* image) {
  CPDF_Object* stream;
  if (!ReadMatrix(image->matrix) || !ReadTyped(stream, PDF_OBJECT_STREAM)) return false;
  // Must happen before Bring, so that the imported copy has no such entry. GetDict is not null
  // here, because ReadStream makes no stream without a dictionary.
  stream->GetDict()->RemoveAt("OC");  // the source's layers mean nothing in the target
  CPDF_Object* realized = Bring(holder, stream, "XObject");
  CPDF_Document* document = holder->GetDocument();
  if (!realized || realized->GetType() != PDF_OBJECT_STREAM || !document) return Fail();
  image->image = document->LoadImage(static_cast<CPDF_Stream*>(realized));
  return image->image != nullptr || Fail();
}

bool CPDF_ObjectArchiveReader::ReadShadingData(CPDF_PageObjectHolder* holder,
                                               CPDF_ShadingObject* shading) {
  CPDF_Object* source;
  // Kind 0, because a shading may be a dictionary or a stream.
  if (!ReadMatrix(shading->matrix) || !ReadTyped(source, 0)) return false;
  CPDF_Object* realized = Bring(holder, source, "Shading");
  CPDF_Document* document = holder->GetDocument();
  CPDF_Pattern* pattern = realized && document ? document->LoadPattern(realized, true) : nullptr;
  // Load is called now, so that a shading that cannot be used fails the record and not a later
  // drawing. The kind is checked first, as the cast depends on it.
  if (!pattern || pattern->GetKind() != PDF_PATTERN_SHADING ||
      !static_cast<CPDF_ShadingPattern*>(pattern)->Load())
    return Fail();
  shading->shading = pattern;
  return true;
}

// The kind was fixed when the object was created, so the casts match. Only forms need the nesting
// level here, as no other kind's data holds page objects; clip texts were read earlier, with the
// clip.
bool CPDF_ObjectArchiveReader::ReadKindData(CPDF_PageObjectHolder* holder, CPDF_PageObject* object,
                                            int nesting) {
  switch (object->GetType()) {
    case PDF_PAGEOBJ_TEXT:
      return ReadTextData(holder, static_cast<CPDF_TextObject*>(object));
    case PDF_PAGEOBJ_PATH:
      return ReadPathData(static_cast<CPDF_PathObject*>(object));
    case PDF_PAGEOBJ_IMAGE:
      return ReadImageData(holder, static_cast<CPDF_ImageObject*>(object));
    case PDF_PAGEOBJ_SHADING:
      return ReadShadingData(holder, static_cast<CPDF_ShadingObject*>(object));
    case PDF_PAGEOBJ_FORM:
      return ReadFormData(holder, static_cast<CPDF_FormObject*>(object), nesting);
  }
  return Fail();
}

bool CPDF_ObjectArchiveReader::ReadPageObject(CPDF_PageObject*& object) {
  return ReadPageObjectAt(target_, object, 0);
}

// Gives the caller a complete object or none. A nesting of 32 is still read and 33 fails, which
// bounds the recursion through forms and clip texts.
bool CPDF_ObjectArchiveReader::ReadPageObjectAt(CPDF_PageObjectHolder* holder,
                                                CPDF_PageObject*& object, int nesting) {
  object = nullptr;
  int32_t kind;
  if (!holder || nesting > PDF_ARCHIVE_MAX_NESTING || !ReadInt(kind)) return Fail();
  CPDF_PageObject* made = CPDF_PageObject::Create(kind);
  if (!made) return Fail();
  CQZ_RectF& box = made->bbox;
  // The && chain fixes the order of the fields and stops at the first damaged one. The clip must
  // come before the other states: its texts may carry full state records, and a "same" tag after
  // them refers to those.
  const bool read = ReadFloat(box.left) && ReadFloat(box.right) && ReadFloat(box.top) &&
                    ReadFloat(box.bottom) && ReadClip(holder, made->clip_path, nesting) &&
                    ReadColorState(holder, made->color_state) &&
                    ReadGeneralState(made->general_state) && ReadKindData(holder, made, nesting);
  if (!read) {
    // Everything read so far hangs on the object and goes with it.
    CPDF_PageObject::Destroy(made);
    return Fail();
  }
  object = made;
  return true;
}
