/*
 * Manages the single result a segment owns, held as a void pointer beside a kind tag. SetResult
 * deletes the old object through the accessor matching the tag, then stores the new pair; the
 * destructor calls it with kNone to release what is left. Accessors return null on another kind,
 * so a caller can probe a segment without knowing its type.
 */
#include "codec/jbig2/cqz_jbig2segment.h"

#include "codec/jbig2/cqz_jbig2huffman.h"
#include "codec/jbig2/cqz_jbig2image.h"
#include "codec/jbig2/cqz_jbig2patterndict.h"
#include "codec/jbig2/cqz_jbig2symboldict.h"

CQZ_Jbig2Segment::~CQZ_Jbig2Segment() {
  allocator->Free(referred_numbers);
  SetResult(QZ_Jbig2ResultKind::kNone, nullptr);
}

void CQZ_Jbig2Segment::SetResult(QZ_Jbig2ResultKind kind, void* object) {
  // Deleting needs the real type, so this runs before the tag changes. The object passed in must
  // not be the one already held.
  switch (result_kind) {
    case QZ_Jbig2ResultKind::kImage:
      QZ_Jbig2Delete(Image());
      break;
    case QZ_Jbig2ResultKind::kSymbolDict:
      QZ_Jbig2Delete(SymbolDict());
      break;
    case QZ_Jbig2ResultKind::kPatternDict:
      QZ_Jbig2Delete(PatternDict());
      break;
    case QZ_Jbig2ResultKind::kHuffmanTable:
      QZ_Jbig2Delete(HuffmanTable());
      break;
    case QZ_Jbig2ResultKind::kNone:
      break;
  }
  result_kind = kind;
  result = object;
}

CQZ_Jbig2Image* CQZ_Jbig2Segment::Image() const {
  return result_kind == QZ_Jbig2ResultKind::kImage ? static_cast<CQZ_Jbig2Image*>(result) : nullptr;
}
CQZ_Jbig2SymbolDict* CQZ_Jbig2Segment::SymbolDict() const {
  return result_kind == QZ_Jbig2ResultKind::kSymbolDict ? static_cast<CQZ_Jbig2SymbolDict*>(result)
                                                        : nullptr;
}
CQZ_Jbig2PatternDict* CQZ_Jbig2Segment::PatternDict() const {
  return result_kind == QZ_Jbig2ResultKind::kPatternDict
             ? static_cast<CQZ_Jbig2PatternDict*>(result)
             : nullptr;
}
CQZ_Jbig2HuffmanTable* CQZ_Jbig2Segment::HuffmanTable() const {
  return result_kind == QZ_Jbig2ResultKind::kHuffmanTable
             ? static_cast<CQZ_Jbig2HuffmanTable*>(result)
             : nullptr;
}
