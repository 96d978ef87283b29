/*
 * Holds what one undo step of the shading editor needs and estimates its size in memory. Undo and
 * Redo both go through Apply, which differs only in the snapshot it gets: the dictionary goes to
 * the edit, the figures into the figure owner's live list. The entry keeps its own snapshots
 * throughout, so a step can be undone and redone repeatedly. The size comes from a recursive walk
 * over both dictionaries plus a fixed charge per outline point.
 */
#include "editor/pathshade/ckwe_shadingundoentry.h"

#include <algorithm>
#include <limits>

#include "editor/pathshade/ckwe_pathundoitem.h"
#include "editor/pathshade/ckwe_shadingedit.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"

namespace {

constexpr uint32_t kBytesPerPoint = 24;
// Nesting counted; shading dictionaries are a few levels deep (a
// stitching function's parts), anything deeper counts as one object.
constexpr int kMaxCountedDepth = 16;

// The sum is made in 64 bits and capped at the uint32_t maximum, so a huge tree reports the
// largest size instead of wrapping round to a small one.
uint32_t Add(uint32_t a, uint64_t b) {
  return uint32_t(std::min<uint64_t>(uint64_t(a) + b, std::numeric_limits<uint32_t>::max()));
}

// Each level adds its own 48 bytes before its children. An array holding one five-character name
// counts 48 + (48 + 5) = 101.
uint32_t Bytes(const CPDF_Object* object, int depth) {
  if (!object) return 0;
  uint32_t total = KWE_SHADING_OBJECT_BYTES;
  // The depth limit also bounds the recursion: an object at depth 16 still counts its 48 bytes,
  // but its contents do not.
  if (depth >= kMaxCountedDepth) return total;
  switch (object->GetType()) {
    case PDF_OBJECT_STRING:
    case PDF_OBJECT_NAME:
      return Add(total, object->GetString().GetLength());
    case PDF_OBJECT_ARRAY: {
      const auto* array = static_cast<const CPDF_Array*>(object);
      for (int i = 0; i < array->GetCount(); ++i)
        total = Add(total, Bytes(array->GetElement(i), depth + 1));
      return total;
    }
    case PDF_OBJECT_DICTIONARY: {
      const auto* dict = static_cast<const CPDF_Dictionary*>(object);
      int32_t position = dict->GetStartPosition();
      CQZ_String8 key;
      while (position) total = Add(total, Bytes(dict->GetNextElement(position, key), depth + 1));
      return total;
    }
    case PDF_OBJECT_STREAM: {
      const auto* stream = static_cast<const CPDF_Stream*>(object);
      return Add(Add(total, stream->GetSize()), Bytes(stream->GetStreamDict(), depth + 1));
    }
    default:
      return total;
  }
}

void DestroyIfAny(CPDF_Dictionary* dictionary) {
  if (dictionary) dictionary->Destroy();
}

}  // namespace

uint32_t KWE_ShadingObjectBytes(const CPDF_Object* object) { return Bytes(object, 0); }

CKWE_ShadingUndoEntry::CKWE_ShadingUndoEntry(CKWE_ShadingEdit* edit, IKWE_FigureOwner* figures,
                                             CPDF_Dictionary* before, CPDF_Dictionary* after,
                                             const KWE_FigureList& beforeFigures,
                                             const KWE_FigureList& afterFigures)
    : m_pEdit(edit), m_pFigures(figures), m_pBefore(before), m_pAfter(after) {
  KWE_CopyFigures(beforeFigures, &m_beforeFigures);
  KWE_CopyFigures(afterFigures, &m_afterFigures);
}

CKWE_ShadingUndoEntry::~CKWE_ShadingUndoEntry() {
  DestroyIfAny(m_pBefore);
  DestroyIfAny(m_pAfter);
  KWE_FreeFigures(&m_beforeFigures);
  KWE_FreeFigures(&m_afterFigures);
}

void CKWE_ShadingUndoEntry::Undo() { Apply(m_pBefore, m_beforeFigures); }

void CKWE_ShadingUndoEntry::Redo() { Apply(m_pAfter, m_afterFigures); }

void CKWE_ShadingUndoEntry::Apply(const CPDF_Dictionary* dictionary,
                                  const KWE_FigureList& figures) {
  // A null dictionary is passed on as it is, because it stands for the state without a shading
  // object.
  if (m_pEdit) m_pEdit->RestoreDictionary(dictionary);
  if (m_pFigures) KWE_CopyFigures(figures, &m_pFigures->GetFigureList());
}

uint32_t CKWE_ShadingUndoEntry::GetSize() {
  const int points = KWE_CountPoints(m_beforeFigures) + KWE_CountPoints(m_afterFigures);
  uint32_t total = Add(KWE_ShadingObjectBytes(m_pBefore), KWE_ShadingObjectBytes(m_pAfter));
  // The points are widened before the multiplication, which therefore cannot overflow: 4 points
  // before and 6 after add 10 * 24 = 240 bytes.
  return Add(total, uint64_t(points) * kBytesPerPoint);
}
