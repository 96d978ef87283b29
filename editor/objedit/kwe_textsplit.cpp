/*
 * Walks a text object's items once and rebuilds the runs between the cuts as new objects.
 * KWE_SplitTextAt gathers character codes into the current Piece's segments, with kernings between
 * them, and hands the Piece to MakePiece when the next character reaches a cut and once more at
 * the end. A Piece that MakePiece cannot turn into an object is left out of the result.
 */
#include "editor/objedit/kwe_textsplit.h"

#include <algorithm>

#include "base/cqz_string8.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/page/cpdf_textobject.h"

namespace {

struct Piece {
  std::vector<CQZ_String8> segments{CQZ_String8()};
  std::vector<float> kernings;
  float start = 0;  // the first character's offset along the baseline
  bool hasChars = false;
};

CPDF_TextObject* MakePiece(const CPDF_TextObject* text, Piece& piece) {
  // A kerning read just before the cut has opened an empty segment; both go. The 0 pushed next
  // gives the last segment its kerning, as SetSegments takes two parallel arrays.
  if (piece.segments.back().IsEmpty() && piece.segments.size() > 1) {
    piece.segments.pop_back();
    piece.kernings.pop_back();
  }
  piece.kernings.push_back(0);
  auto* object = new CPDF_TextObject;
  object->CopyStates(*text);
  const CQZ_AffineMatrix m = text->GetTextMatrix();
  float x = 0, y = 0;
  m.Transform(piece.start, 0, x, y);
  object->SetOrigin(x, y);
  if (!object->SetSegments(piece.segments.data(), piece.kernings.data(),
                           static_cast<int32_t>(piece.segments.size()))) {
    delete object;
    return nullptr;
  }
  return object;
}

}  // namespace

std::vector<CPDF_TextObject*> KWE_SplitTextAt(const CPDF_TextObject* text,
                                              const std::vector<int>& cuts) {
  std::vector<CPDF_TextObject*> pieces;
  CPDF_Font* font = text && text->text_state ? text->text_state->font : nullptr;
  if (!font) return pieces;
  const int count = text->CountChars();
  std::vector<int> at;
  // With 5 characters, the cuts {0, 2, 2, 5} leave only 2, giving pieces of 2 and 3 characters.
  for (int cut : cuts)
    if (cut > 0 && cut < count && (at.empty() || cut > at.back())) at.push_back(cut);
  if (at.empty()) return pieces;
  std::vector<float> extents(2 * static_cast<size_t>(count), 0.0f);
  text->GetCharExtents(extents.data());
  Piece piece;
  size_t next = 0;
  int chars = 0;
  for (int32_t i = 0; i < text->CountItems(); ++i) {
    uint32_t code = 0;
    float x = 0, y = 0;
    text->GetItemInfo(i, code, x, y);
    if (code == PDF_KERNING_CODE) {
      // A kerning at a cut belongs to neither piece: the next piece is
      // placed where its first character stands.
      if (piece.hasChars) {
        piece.kernings.push_back(x);
        piece.segments.emplace_back();
      }
      continue;
    }
    if (next < at.size() && chars == at[next]) {
      if (CPDF_TextObject* made = MakePiece(text, piece)) pieces.push_back(made);
      piece = Piece();
      ++next;
    }
    // The start is looked up for the character itself, so kernings skipped before it need no sum
    // of their own.
    if (!piece.hasChars) piece.start = extents[2 * chars];
    piece.hasChars = true;
    font->AppendChar(&piece.segments.back(), code);
    ++chars;
  }
  if (piece.hasChars) {
    if (CPDF_TextObject* made = MakePiece(text, piece)) pieces.push_back(made);
  }
  return pieces;
}
