#include "editor/objedit/kwe_textmerge.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/cqz_string8.h"
#include "editor/objedit/kwe_textform.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/page/cpdf_textobject.h"

namespace {

// Text matrices count as equal within this, so that objects written by one
// producer with rounded numbers still join.
constexpr float kMatrixTolerance = 1e-4f;

const CPDF_TextObject* AsText(const CPDF_PageObject* object) {
  return object && object->GetType() == PDF_PAGEOBJ_TEXT
             ? static_cast<const CPDF_TextObject*>(object)
             : nullptr;
}

CPDF_Font* FontOf(const CPDF_TextObject* text) {
  return text && text->text_state ? text->text_state->font : nullptr;
}

// The text matrices without their scale: the turn and slant of the glyphs.
bool IsSameTextDirection(const CPDF_TextStateData& a, const CPDF_TextStateData& b) {
  auto scaleOf = [](const CPDF_TextStateData& s) {
    const double det = double(s.matrix[0]) * s.matrix[3] - double(s.matrix[1]) * s.matrix[2];
    const double scale = std::sqrt(std::fabs(det));
    return std::isfinite(scale) && scale > kMatrixTolerance ? scale : 1.0;
  };
  const double sa = scaleOf(a), sb = scaleOf(b);
  for (int i = 0; i < 4; ++i)
    if (std::fabs(a.matrix[i] / sa - b.matrix[i] / sb) > kMatrixTolerance) return false;
  return true;
}

}  // namespace

bool KWE_IsSameTextLine(const CPDF_TextObject* a, const CPDF_TextObject* b) {
  if (!a || !b || !a->text_state) return false;
  CQZ_AffineMatrix inverse;
  if (!inverse.SetReverse(a->GetTextMatrix())) return false;
  float u = 0, v = 0;
  inverse.Transform(b->GetPosX(), b->GetPosY(), u, v);
  return std::fabs(v) < a->text_state->font_size / 4;
}

bool KWE_IsSameTextFont(const CPDF_TextObject* a, const CPDF_TextObject* b) {
  CPDF_Font* fa = FontOf(a);
  CPDF_Font* fb = FontOf(b);
  if (!fa || !fb) return false;
  // Pieces turned or slanted apart would not stand where they stood; a
  // scale of the matrix alone is the size written another way ("1 Tf" under
  // a scaled Tm), which the first piece's size takes over as any size.
  if (!IsSameTextDirection(*a->text_state.GetObject(), *b->text_state.GetObject())) return false;
  if (fa == fb || (fa->GetFontDict() && fa->GetFontDict() == fb->GetFontDict())) return true;
  // A font the viewer supplies writes any piece's characters; otherwise the
  // two must be one font by name (another resource of it).
  if (!fa->IsType3Font() && !fa->IsEmbedded()) return true;
  CQZ_String8 na, nb;
  CKWE_PDFDocument::GetFontDisplayName(fa, &na);
  CKWE_PDFDocument::GetFontDisplayName(fb, &nb);
  return na.EqualNoCase(nb.AsView());
}

bool KWE_GetTextGap(const CPDF_TextObject* previous, const CPDF_TextObject* next, double* gap) {
  *gap = 0;
  if (!previous || !next || !previous->text_state || previous->text_state->font_size == 0)
    return false;
  const int count = KWE_CountTextChars(previous);
  float end = 0;
  if (count > 0) {
    std::vector<float> extents(2 * static_cast<size_t>(count), 0.0f);
    previous->GetCharExtents(extents.data());
    end = extents.back();
  }
  const CQZ_AffineMatrix p = previous->GetTextMatrix();
  CQZ_AffineMatrix inverse;
  if (!inverse.SetReverse(p)) return false;
  float x1 = 0, y1 = 0, u1 = 0, v1 = 0, u2 = 0, v2 = 0;
  p.Transform(end, 0, x1, y1);
  inverse.Transform(x1, y1, u1, v1);
  inverse.Transform(next->GetPosX(), next->GetPosY(), u2, v2);
  *gap = (static_cast<double>(u1) - u2) * 1000 / previous->text_state->font_size;
  return true;
}

std::vector<std::vector<int>> KWE_GroupTextLines(const std::vector<CPDF_PageObject*>& objects) {
  std::vector<std::vector<int>> groups;
  for (int i = 0; i < static_cast<int>(objects.size()); ++i) {
    const CPDF_TextObject* text = AsText(objects[i]);
    if (!text) continue;
    auto joins = [&](const std::vector<int>& group) {
      const CPDF_TextObject* first = AsText(objects[group.front()]);
      return KWE_IsSameTextLine(first, text) && KWE_IsSameTextFont(first, text);
    };
    auto found = std::find_if(groups.begin(), groups.end(), joins);
    if (found != groups.end()) {
      found->push_back(i);
    } else {
      groups.push_back({i});
    }
  }
  groups.erase(std::remove_if(groups.begin(), groups.end(),
                              [](const std::vector<int>& g) { return g.size() < 2; }),
               groups.end());
  for (std::vector<int>& group : groups) {
    std::stable_sort(group.begin(), group.end(), [&](int a, int b) {
      return AsText(objects[a])->GetPosX() < AsText(objects[b])->GetPosX();
    });
  }
  return groups;
}

CPDF_TextObject* KWE_BuildMergedText(const std::vector<CPDF_TextObject*>& members) {
  if (members.size() < 2) return nullptr;
  std::vector<CQZ_String8> segments, kernings;
  for (size_t i = 0; i < members.size(); ++i) {
    const CPDF_TextObject* member = members[i];
    if (!FontOf(member)) return nullptr;
    if (i > 0) {
      double gap = 0;
      KWE_GetTextGap(members[i - 1], member, &gap);
      CQZ_String8 text;
      text.Format("%.2f", gap);
      kernings.push_back(text);
    }
    // Every piece is written in the joined object's font: its characters
    // are encoded anew there. A piece that does not read back would be
    // lost or garbled: nothing of this line is joined then.
    CKWE_TextStringParser parser(KWE_TextObjectToForm(member, &kernings), 0, -1,
                                 FontOf(members.front()));
    if (!parser.Parse() || parser.GetSegments().empty()) return nullptr;
    segments.insert(segments.end(), parser.GetSegments().begin(), parser.GetSegments().end());
  }
  if (segments.size() != kernings.size() + 1) return nullptr;
  // Gaps that round to nothing join their two runs into one.
  for (size_t k = kernings.size(); k-- > 0;) {
    if (kernings[k] != CQZ_String8("0.00")) continue;
    segments[k] += segments[k + 1];
    segments.erase(segments.begin() + static_cast<long>(k) + 1);
    kernings.erase(kernings.begin() + static_cast<long>(k));
  }
  std::vector<float> values(segments.size(), 0.0f);
  for (size_t k = 0; k < kernings.size(); ++k)
    values[k] = static_cast<float>(std::atof(kernings[k].c_str()));

  const CPDF_TextObject* first = members.front();
  auto* merged = new CPDF_TextObject;
  merged->color_state.Assign(first->color_state);
  merged->graph_state.Assign(first->graph_state);
  merged->text_state.Assign(first->text_state);
  merged->general_state.Assign(first->general_state);
  if (!merged->color_state) merged->color_state.GetWritable();
  if (!merged->graph_state) merged->graph_state.GetWritable();
  if (!merged->general_state) merged->general_state.GetWritable();
  merged->SetOrigin(first->GetPosX(), first->GetPosY());
  if (!merged->SetSegments(segments.data(), values.data(), static_cast<int32_t>(segments.size()))) {
    delete merged;
    return nullptr;
  }
  return merged;
}
