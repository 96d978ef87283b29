/*
 * Checks the counted graphics records that page objects carry: line style, colour, clip path,
 * general state, content marks and text state. Copying a handle shares its record, and GetWritable
 * gives the writing handle a record of its own, so several tests change one copy and then read the
 * other. Some tests fill records directly; others parse generated content and inspect the clip or
 * marks of the resulting objects. These also bound peak memory, since correct results could still
 * come from copying whole lists into every object.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "pdf/page/cpdf_contentmark.h"
#include "pdf/page/cpdf_graphicstates.h"
#include "pdf/page/cpdf_textobject.h"
#include "tests/pdf/page/content_test_support.h"
#include "tests/support/peak_memory.h"

namespace {

using content_test::Box;

CPDF_Path RectPath(float left, float bottom, float right, float top) {
  CPDF_Path path;
  path.GetWritablePath()->AppendRect(left, bottom, right, top);
  return path;
}

TEST(GraphicStates, WritingASharedRecordCopiesIt) {
  CPDF_GraphState first;
  first.GetWritable()->style.line_width = 3;
  CPDF_GraphState second(first);
  EXPECT_EQ(first.GetObject()->ref_count.load(), 2);
  second.GetWritable()->style.line_width = 7;
  EXPECT_EQ(first->style.line_width, 3);
  EXPECT_EQ(second->style.line_width, 7);
  // The write through second detached it: the old record falls from 2 to 1 and the new one starts
  // at 1. A count stuck at 2 would keep the record from being freed.
  EXPECT_EQ(first->ref_count.load(), 1);
  EXPECT_EQ(second->ref_count.load(), 1);
  second.Assign(second);  // self-assignment keeps the record
  EXPECT_EQ(second->style.line_width, 7);

  CPDF_ColorState color;
  CPDF_ColorStateData* data = color.GetWritable();
  EXPECT_EQ(data->fill.space, nullptr);
  EXPECT_EQ(data->ref_count.load(), 1);
}

// A record of the document's caches (a Type 3 glyph's states) is copied and
// dropped by the display and the print worker at the same time: no count
// may be lost, or the record goes while still in use.
TEST(GraphicStates, SharedRecordCountedFromManyThreads) {
  // The threads only read this handle, so the record's count is what they contend for: 4 threads,
  // 5000 rounds and 64 copies make 1,280,000 increments and as many decrements.
  CPDF_Path shared = RectPath(0, 0, 10, 10);
  constexpr int kThreads = 4;
  constexpr int kRounds = 5000;
  constexpr int kHeld = 64;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&shared] {
      std::vector<CPDF_Path> held;
      held.reserve(kHeld);
      for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kHeld; ++i) held.push_back(shared);
        held.clear();
      }
    });
  }
  // Joined before the count is read, since copies held by a running thread would be part of it.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(shared.GetObject()->ref_count.load(), 1);
  EXPECT_NE(shared.GetPath(), nullptr);
}

TEST(GraphicStates, ClipPathMergesEnclosingRectangles) {
  CPDF_ClipPath clip;
  clip.AppendPath(RectPath(0, 0, 100, 100), PDF_FILL_WINDING, true);
  // The true argument allows merging: the new rectangle lies inside the last one and takes its
  // place, so the count stays 1.
  clip.AppendPath(RectPath(10, 10, 20, 20), PDF_FILL_WINDING, true);
  EXPECT_EQ(clip.GetPathCount(), 1);
  EXPECT_EQ(Box(clip.GetClipBox()), "10 10 20 20");
  // With false the path is added as it stands. The box is the intersection: 10..20 cut by 15..50
  // leaves 15..20 on both axes.
  clip.AppendPath(RectPath(15, 15, 50, 50), PDF_FILL_ALTERNATE, false);
  EXPECT_EQ(clip.GetPathCount(), 2);
  EXPECT_EQ(Box(clip.GetClipBox()), "15 15 20 20");
}

TEST(GraphicStates, ClipPathGrowsAndDeletesInOrder) {
  CPDF_ClipPath clip;
  for (int i = 0; i < 9; ++i)
    clip.AppendPath(RectPath(0, 0, 10.0f + i, 10), i % 2 ? PDF_FILL_ALTERNATE : PDF_FILL_WINDING,
                    false);
  EXPECT_EQ(clip.GetPathCount(), 9);
  EXPECT_EQ(clip.GetObject()->entries->PathCapacity(), 16);
  // The remaining entries move down together with their fill types: index 0 is now the former path
  // 1 (right edge 11, alternate), index 1 the former path 2 (winding).
  clip.DeletePath(0);
  EXPECT_EQ(clip.GetPathCount(), 8);
  EXPECT_EQ(clip.GetPath(0).GetPath()->GetBoundingBox().right, 11);
  EXPECT_EQ(clip.GetFillType(0), PDF_FILL_ALTERNATE);
  EXPECT_EQ(clip.GetFillType(1), PDF_FILL_WINDING);

  CPDF_ClipPath shared(clip);
  shared.DeletePath(0);  // the copy shares the paths, the original keeps its own list
  EXPECT_EQ(clip.GetPathCount(), 8);
  EXPECT_EQ(shared.GetPathCount(), 7);
}

TEST(GraphicStates, ClipsAppendedBetweenObjectsAreHeldOnce) {
  // 5000 times a triangle clip and a fill: every object's clip is the one
  // before it and one path more.
  std::string content;
  // Triangles cannot be merged as enclosed rectangles are. A full list for each object would come
  // to 1 + 2 + ... + 5000, about 12.5 million entries, which even at four bytes each is past the
  // 32 MB limit below.
  for (int i = 0; i < 5000; ++i) content += "0 0 m 100 0 l 0 100 l h W n 0 0 1 1 re f\n";
  ScopedPeakMemory peak;
  content_test::ContentPage page(content);
  ASSERT_EQ(page.page().CountObjects(), 5000);
  const CPDF_PageObject* last =
      CPDF_PageObjectHolder::GetObjectAt(page.page().GetObjectList().GetTail());
  EXPECT_EQ(last->clip_path.GetPathCount(), 5000);
  const CPDF_PageObject* first =
      CPDF_PageObjectHolder::GetObjectAt(page.page().GetObjectList().GetHead());
  EXPECT_EQ(first->clip_path.GetPathCount(), 1);
  EXPECT_LT(peak.peak(), size_t(32) << 20);
}

TEST(GraphicStates, ClipsBranchingFromALongClipShareItsPrefix) {
  // A clip of 4000 triangles, then 2000 times a square clip and a fill
  // inside q ... Q: each branch appends to the same long clip.
  std::string content;
  for (int i = 0; i < 4000; ++i) content += "0 0 m 100 0 l 0 100 l h W n\n";
  for (int i = 0; i < 2000; ++i) content += "q 0 0 " + std::to_string(i + 1) + " 10 re W n 0 0 1 1 re f Q\n";
  ScopedPeakMemory peak;
  content_test::ContentPage page(content);
  ASSERT_EQ(page.page().CountObjects(), 2000);
  int width = 0;
  for (auto* node = page.page().GetObjectList().GetHead(); node; node = node->next) {
    const CPDF_ClipPath& clip = CPDF_PageObjectHolder::GetObjectAt(node)->clip_path;
    ASSERT_EQ(clip.GetPathCount(), 4001);
    // Objects follow content order, so the nth one ends in a rectangle n wide. Index 3999 is the
    // last shared triangle, index 4000 the branch's own path.
    EXPECT_EQ(clip.GetPath(4000).GetPath()->GetBoundingBox().right, ++width);
    EXPECT_EQ(clip.GetPath(3999).GetPath()->GetBoundingBox().right, 100);
  }
  EXPECT_LT(peak.peak(), size_t(32) << 20);
}

TEST(GraphicStates, ABranchedClipKeepsEachBranchApart) {
  CPDF_ClipPath base;
  base.AppendPath(RectPath(0, 0, 100, 100), PDF_FILL_WINDING, false);
  CPDF_ClipPath left(base), right(base);
  left.AppendPath(RectPath(0, 0, 10, 10), PDF_FILL_WINDING, false);
  right.AppendPath(RectPath(50, 50, 60, 60), PDF_FILL_ALTERNATE, false);
  EXPECT_EQ(base.GetPathCount(), 1);
  EXPECT_EQ(Box(left.GetClipBox()), "0 0 10 10");
  EXPECT_EQ(Box(right.GetClipBox()), "50 50 60 60");
  EXPECT_EQ(right.GetFillType(1), PDF_FILL_ALTERNATE);
  // A contained rectangle merged into a shared clip leaves the others alone.
  CPDF_ClipPath merged(left);
  // 2..4 lies inside the last rectangle, 0..10, and replaces it in merged alone; the 0..100 path
  // below it keeps the count at 2.
  merged.AppendPath(RectPath(2, 2, 4, 4), PDF_FILL_WINDING, true);
  EXPECT_EQ(merged.GetPathCount(), 2);
  EXPECT_EQ(Box(merged.GetClipBox()), "2 2 4 4");
  EXPECT_EQ(Box(left.GetClipBox()), "0 0 10 10");
  // Drops the 0..100 rectangle taken over from base. The remaining 0..10 gives left the same box
  // as before.
  left.DeletePath(0);
  EXPECT_EQ(Box(merged.GetClipBox()), "2 2 4 4");
  EXPECT_EQ(Box(left.GetClipBox()), "0 0 10 10");
}

TEST(GraphicStates, ClipBoxOfPathsAndTextGroups) {
  content_test::StandInFont font;
  auto text_at = [&](float x) {
    CPDF_TextObject* text = new CPDF_TextObject;
    text->text_state.GetWritable()->font = &font;
    text->text_state.GetWritable()->font_size = 10;
    text->SetOrigin(x, 0);
    text->SetText("ab");  // 10 wide, -2 .. 7 high
    return text;
  };
  CPDF_ClipPath clip;
  clip.AppendPath(RectPath(0, 0, 100, 100), PDF_FILL_WINDING, true);
  CPDF_TextObject* group[] = {text_at(20), text_at(50)};
  // Two texts take three entries, one more than were given. Their boxes 20..30 and 50..60 are
  // united to 20..60 by -2..7, then cut by the path, which raises the bottom to 0.
  clip.AppendTexts(group, 2);
  EXPECT_EQ(clip.GetTextCount(), 3);
  EXPECT_EQ(Box(clip.GetClipBox()), "20 0 60 7");

  CPDF_ClipPath only_text;
  CPDF_TextObject* one[] = {text_at(5)};
  only_text.AppendTexts(one, 1);
  EXPECT_EQ(Box(only_text.GetClipBox()), "5 -2 15 7");
  CPDF_ClipPath copy(only_text);
  ASSERT_NE(copy.GetWritable(), nullptr);
  EXPECT_NE(copy.GetText(0), only_text.GetText(0));  // a writer's text entries are clones
  EXPECT_EQ(Box(copy.GetClipBox()), "5 -2 15 7");
  EXPECT_EQ(Box(CPDF_ClipPath().GetClipBox()), "0 0 0 0");
}

TEST(GraphicStates, BlendTypesAndRenderingIntents) {
  struct Case {
    const char* name;
    int32_t type;
  } blends[] = {
      {"Normal", 0},    {"Compatible", 0},  {"Multiply", 1},   {"Screen", 2},    {"Overlay", 3},
      {"Darken", 4},    {"Lighten", 5},     {"ColorDodge", 6}, {"ColorBurn", 7}, {"HardLight", 8},
      {"SoftLight", 9}, {"Difference", 10}, {"Exclusion", 11}, {"Hue", 21},      {"Saturation", 22},
      {"Color", 23},    {"Luminosity", 24}, {"Bogus", 0},      {"", 0}};
  // The non-separable modes, Hue to Luminosity, are numbered from 21, apart from the separable
  // ones ending at 11. Unknown and empty names give 0, the same as Normal.
  for (const Case& c : blends) EXPECT_EQ(PDF_GetBlendType(c.name), c.type) << c.name;
  EXPECT_EQ(PDF_GetRenderIntent("AbsoluteColorimetric"), 1);
  EXPECT_EQ(PDF_GetRenderIntent("Saturation"), 2);
  EXPECT_EQ(PDF_GetRenderIntent("Perceptual"), 3);
  EXPECT_EQ(PDF_GetRenderIntent("RelativeColorimetric"), 0);

  CPDF_GeneralStateData general;
  general.SetBlendMode("ThisNameIsTooLong");
  EXPECT_STREQ(general.blend_mode, "Normal");
  general.SetBlendMode("Screen");
  EXPECT_EQ(general.blend_type, 2);
  CPDF_GeneralState state;
  // A state without a record counts as opaque. Below, false selects the fill alpha, and 0.5 * 255
  // = 127.5 becomes 128.
  EXPECT_EQ(state.GetAlpha255(true), 255);
  state.GetWritable()->fill_alpha = 0.5f;
  EXPECT_EQ(state.GetAlpha255(false), 128);
}

TEST(GraphicStates, ContentMarkItems) {
  pdf_test::ObjectPtr mcid = pdf_test::Parse("<< /MCID 5 /Lang (en) >>");
  pdf_test::ObjectPtr props = pdf_test::Parse("<< /Title (t) >>");
  CPDF_ContentMark mark;
  CPDF_ContentMarkData* data = mark.GetWritable();
  // The last argument marks a dictionary as direct. With an MCID it becomes an MCID item; without
  // one it is held as a different object from the one passed in. With false the item points at the
  // caller's own dictionary.
  data->AddMark("Span", mcid->GetDict(), true);
  data->AddMark("P", props->GetDict(), true);
  data->AddMark("Q", props->GetDict(), false);
  EXPECT_EQ(data->GetItem(0)->param_type, PDF_MARK_MCID);
  EXPECT_EQ(data->GetItem(0)->mcid, 5);
  EXPECT_EQ(data->GetItem(1)->param_type, PDF_MARK_DIRECT_PROPERTIES);
  EXPECT_NE(data->GetItem(1)->dict, props->GetDict());
  EXPECT_EQ(data->GetItem(2)->dict, props->GetDict());
  CPDF_ContentMark copy(mark);
  copy.GetWritable()->DeleteLastMark();
  EXPECT_TRUE(mark.HasMark("Q"));
  EXPECT_FALSE(copy.HasMark("Q"));
  EXPECT_TRUE(copy.HasMark("P"));
  EXPECT_FALSE(CPDF_ContentMark().HasMark("P"));
}

TEST(GraphicStates, MarkedObjectsShareTheirSequencesItems) {
  // 200 nested sequences, the outermost of an inline dictionary, around
  // 3000 objects, each in a sequence of its own.
  std::string content = "/P << /Alt (a) >> BDC\n";
  for (int i = 0; i < 199; ++i) content += "/Span BMC ";
  for (int i = 0; i < 3000; ++i) content += "/S BMC 0 0 1 1 re f EMC\n";
  ScopedPeakMemory peak;
  content_test::ContentPage page(content);
  ASSERT_EQ(page.page().CountObjects(), 3000);
  const CPDF_PageObject* last =
      CPDF_PageObjectHolder::GetObjectAt(page.page().GetObjectList().GetTail());
  // The 200 open sequences and the object's own /S make 201 items. Copied lists would hold 3000 *
  // 201 = 603,000 entries, leaving about 20 bytes for each within the limit.
  ASSERT_EQ(last->content_mark->CountItems(), 201);
  EXPECT_EQ(last->content_mark->GetItem(0)->dict->GetString("Alt"), CQZ_String8("a"));
  EXPECT_LT(peak.peak(), size_t(12) << 20);
}

TEST(GraphicStates, TextStateSizesAlongAndAcrossTheBaseline) {
  CPDF_TextState state;
  CPDF_TextStateData* data = state.GetWritable();
  data->font_size = 10;
  // Along the baseline the vector (a, b) = (0, 3) has length 3, so size 10 becomes 30; across it
  // (c, d) = (-2, 0) gives 20. The angle is that of (0, 3), pi / 2.
  const float matrix[4] = {0, -2, 3, 0};  // a, c, b, d: a quarter turn, scaled
  std::copy(matrix, matrix + 4, data->matrix);
  EXPECT_FLOAT_EQ(state.GetFontSizeH(), 30);
  EXPECT_FLOAT_EQ(state.GetFontSizeV(), 20);
  EXPECT_FLOAT_EQ(state.GetMatrixAngle(), 3.14159265f / 2);
}

}  // namespace
