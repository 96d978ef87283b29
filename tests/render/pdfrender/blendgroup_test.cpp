// Transparency groups blended over a shaded backdrop, in every blend mode,
// against both oracle tools: a group blended as a whole (the mode on the
// form), an isolated group whose objects blend inside it, with its own
// transparent start rather than with the page under it, and non-isolated
// groups whose objects blend with the page under them, laid back with the
// group's opacity.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/render/pdfrender/generated_pdf.h"

namespace {

using generated_pdf::OnePage;
using generated_pdf::Stream;

class BlendGroup : public generated_pdf::EngineSuite {};

struct BlendMode {
  const char* name;
  // The tools agree on separable modes; on the others one of them leaves
  // the group's colour where the other blends it, so ours is held to the
  // closer one there.
  bool separable;
};

const BlendMode kModes[] = {
    {"Multiply", true},   {"Screen", true},      {"Overlay", true},     {"Darken", true},
    {"Lighten", true},    {"ColorDodge", true},  {"ColorBurn", true},   {"HardLight", true},
    {"SoftLight", true},  {"Difference", true},  {"Exclusion", true},   {"Hue", false},
    {"Saturation", false}, {"Color", false},     {"Luminosity", false},
};

// Object 5 the backdrop's shading, 6 the group.
const char* kBackdrop =
    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << /FunctionType 2"
    " /Domain [0 1] /C0 [0.9 0.2 0.1] /C1 [0.1 0.3 0.9] /N 1 >> /Extend [true true] >>";
// Two overlapping rectangles: the group composites them before it blends.
const char* kGroupContent = "0.2 0.8 0.4 rg 10 10 80 60 re f 0.9 0.9 0.1 rg 10 40 80 50 re f";

struct GroupCase {
  const char* what;
  std::string page_state;   // the form's graphic state on the page
  std::string group_entries;
  std::string inner_state;  // the state of the group's own objects
};

TEST_F(BlendGroup, EveryModeOverAShadedBackdrop) {
  ASSERT_TRUE(EngineReady());
  for (const BlendMode& mode : kModes) {
    const std::string bm = std::string("<< /BM /") + mode.name + " >>";
    const GroupCase cases[] = {
        {"the group blended", bm, "", "<< >>"},
        {"objects blended inside an isolated group", "<< >>", "/I true", bm},
        {"objects blended inside a group over the page", "<< >>", "/I false", bm},
        {"objects blended inside a translucent group over the page", "<< /ca 0.75 >>",
         "/I false /K false", bm},
    };
    for (const GroupCase& c : cases) {
      SCOPED_TRACE(std::string(mode.name) + ": " + c.what);
      generated_pdf::GeneratedPage page(OnePage(
          "/Sh sh q /Outer gs /Fm Do Q",
          "<< /Shading << /Sh 5 0 R >> /ExtGState << /Outer " + c.page_state +
              " >> /XObject << /Fm 6 0 R >> >>",
          {kBackdrop,
           Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency " +
                      c.group_entries + " >> /Resources << /ExtGState << /Inner " + c.inner_state +
                      " >> >>",
                  std::string("/Inner gs ") + kGroupContent)}));
      ASSERT_TRUE(page.loaded());
      CQZ_Bitmap bitmap;
      ASSERT_TRUE(page.Render(&bitmap));
      double farthest = 0, closest = 1;
      for (render_harness::Oracle oracle :
           {render_harness::Oracle::kMutool, render_harness::Oracle::kPdftoppm}) {
        const double share =
            generated_pdf::Share(generated_pdf::CompareWithOracle(bitmap, page, oracle, 8));
        farthest = std::max(farthest, share);
        closest = std::min(closest, share);
      }
      EXPECT_LE(mode.separable ? farthest : closest, 0.01);
    }
  }
}

}  // namespace
