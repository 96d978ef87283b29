#include <gtest/gtest.h>

#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "tests/pdf/page/content_test_support.h"
#include "tests/pdf/page/resource_test_support.h"

namespace {

using resource_test::Object;
using resource_test::StreamObject;

class DocumentResourceLoaderTest : public resource_test::EngineTest {};

TEST_F(DocumentResourceLoaderTest, ContentUsesTheDocumentsResources) {
  const std::string axial =
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] "
      "/Function << /FunctionType 2 /Domain [0 1] /N 1 /C0 [0 0 0] /C1 [1 1 1] >> >>";
  resource_test::Document document(
      Object(1,
             "<< /Type /Page /MediaBox [0 0 100 100] /Contents 2 0 R /Resources << "
             "/ColorSpace << /CS1 [/Indexed /DeviceRGB 1 <ff000000ff00>] >> /Shading << /Sh1 " +
                 axial + " >> /Pattern << /P1 << /PatternType 2 /Shading " + axial +
                 " >> >> /XObject << /Im1 3 0 R >> >> >>") +
      StreamObject(2, "",
                   "1 0 0 rg 0 0 10 10 re f /CS1 cs 1 sc 0 0 5 5 re f /Sh1 sh /Im1 Do "
                   "/Pattern cs /P1 scn 0 0 1 1 re f /Im1 Do") +
      StreamObject(3,
                   "/Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                   "/BitsPerComponent 8",
                   "x"));
  CPDF_DocumentResourceLoader loader(document.get());
  CPDF_Page page;
  page.Load(document.get(), document.Get(1)->GetDict(), false, &loader);
  page.ParseContent(nullptr);
  EXPECT_EQ(content_test::Describe(page),
            "path fill 2 stroke 0 points 5 [0 0 10 10]; path fill 2 stroke 0 points 5 [0 0 5 5]; "
            "shading [0 0 100 100]; image [0 0 1 1]; path fill 2 stroke 0 points 5 [0 0 1 1]; "
            "image [0 0 1 1]");
  auto object = [&](int index) {
    return CPDF_PageObjectHolder::GetObjectAt(page.GetObjectList().FindIndex(index));
  };
  EXPECT_EQ(object(0)->color_state->fill_rgb, 0x0000FF);
  EXPECT_EQ(object(1)->color_state->fill_rgb, 0x00FF00);
  EXPECT_EQ(object(1)->color_state->fill.space->GetFamily(), PDF_CS_INDEXED);
  EXPECT_TRUE(object(4)->color_state->fill.pattern);
  EXPECT_EQ(object(4)->color_state->fill_rgb, -1);
  EXPECT_EQ(static_cast<CPDF_ImageObject*>(object(3))->image,
            static_cast<CPDF_ImageObject*>(object(5))->image);
  EXPECT_EQ(static_cast<CPDF_ImageObject*>(object(3))->image->GetWidth(), 1);
}

}  // namespace
