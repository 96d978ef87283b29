// Loading an image object into the editor's pixels and writing edited
// pixels back into the PDF: what each stored form becomes (colour space,
// bits per component, image masks, soft masks, colour keys, Interpolate,
// the filter), a shared XObject left to its other placements, and the new
// image's place on a turned page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/image/ckwe_imageeditmodel.h"
#include "editor/image/ckwe_imageselectionitem.h"
#include "editor/shell/document/ckwe_page.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdfwrite/cpdf_filewriter.h"
#include "render/pdfrender/cpdf_imagesource.h"
#include "tests/pdf/pdf_test_support.h"
#include "tests/pdfwrite/writer_test_support.h"
#include "tests/support/peak_memory.h"

namespace {

// A one-page document showing image object 5 twice, with its dictionary
// entries and its samples as hex.
std::string ImagePdf(const std::string& entries, const std::string& hex,
                     const std::string& extra = "") {
  // The closing ">" ends the hex data and is counted in the stream's Length.
  const std::string data = hex + ">";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
      "/Resources << /XObject << /Im1 5 0 R >> >> >>",
      "<< /Length 44 >>\nstream\nq 4 0 0 2 0 0 cm /Im1 Do Q q 4 0 0 2 9 9 cm /Im1 Do Q\nendstream",
      "<< /Type /XObject /Subtype /Image /Width 4 /Height 2 " + entries +
          " /Filter /ASCIIHexDecode /Length " + std::to_string(data.size()) + " >>\nstream\n" +
          data + "\nendstream",
  };
  // Objects are numbered by their place in the list, so the extra one becomes object 6, the number
  // by which the entries can refer to it.
  if (!extra.empty()) objects.push_back(extra);
  return writer_test::BuildPdf(objects, "/Root 1 0 R");
}

// The page of a document with its first image object in an item.
struct EditedImage {
  explicit EditedImage(const std::string& pdf) : file(pdf) {
    CPDF_Document* doc = file.document();
    CPDF_Dictionary* dict = doc->GetPage(0);
    page.reset(new CKWE_Page(0, CKWE_Page::LoadPDFPage(doc, dict, false), dict, nullptr));
    KWE_POSITION pos = page->GetHeadPosition();
    while (pos) {
      // GetNext moves pos on to the following node, so the node of this object is kept first; the
      // item needs it together with the object.
      KWE_POSITION at = pos;
      CPDF_PageObject* object = page->GetNext(pos);
      if (object->GetType() == PDF_PAGEOBJ_IMAGE) {
        item.Attach(object, 0, at);
        break;
      }
    }
  }
  CPDF_ImageObject* Object() { return item.ImageObject(); }
  // Ask for the dictionary again after each WriteBack, which can give the image object a different
  // stream.
  CPDF_Dictionary* Dict() { return Object()->image->GetStream()->GetStreamDict(); }
  // The image's pixels through the editor's load, as 24-bit.
  std::unique_ptr<CQZ_Bitmap> Pixels() {
    std::unique_ptr<CQZ_Bitmap> loaded(item.LoadImageBitmap(page.get()));
    // The editor's layers are 24-bit, so alpha has to be stored in the item before the bitmap is
    // moved into the model. WriteBack later turns it into a soft mask.
    if (loaded && loaded->GetFormat() == QZ_FMT_ARGB) item.SaveAlphaMask(*loaded);
    CKWE_ImageEditModel model;
    // A refused load gives a null bitmap, which the model rejects as well, so the caller gets
    // null.
    if (model.LoadLayers(std::move(loaded)) != KWE_LOAD_OK) return nullptr;
    // The model is local and its working bitmap goes with it, hence the clone.
    return std::unique_ptr<CQZ_Bitmap>(model.Working()->bitmap->Clone());
  }

  // Members are destroyed in reverse order: the item goes before the page whose object it refers
  // to, and the page before the document it was loaded from. Keep this order.
  writer_test::OpenedPdf file;
  std::unique_ptr<CKWE_Page> page;
  CKWE_ImageSelectionItem item;
};

// Works on 24-bit bitmaps only, at 3 bytes a pixel. The arguments come in storage order, blue
// first, while WriteCase lists red first.
void SetPixel(CQZ_Bitmap& b, int x, int y, uint8_t blue, uint8_t green, uint8_t red) {
  uint8_t* p = b.GetWritableScanline(y) + 3 * x;
  p[0] = blue;
  p[1] = green;
  p[2] = red;
}

// Gives an entry as PDF text for comparison, with outer spaces trimmed. A reference stays a
// reference, such as "6 0 R", and a missing dictionary or key reads "(none)".
std::string Entry(CPDF_Dictionary* dict, const char* key) {
  const CPDF_Object* value = dict ? dict->GetElement(key) : nullptr;
  if (!value) return "(none)";
  std::string text = pdf_test::Serialized(value);
  text.erase(0, text.find_first_not_of(' '));
  return text.erase(text.find_last_not_of(' ') + 1);
}

struct WriteCase {
  const char* name;
  std::string entries;
  std::string hex;
  int red, green, blue;  // the edited pixel (1, 0)
  // Expected texts as Entry returns them, with "(none)" where the key must be absent.
  std::string color_space, bpc, image_mask;
};

TEST(ImageWriteBack, AnImageAboveTheEditorsSizeIsRefusedBeforeItIsDecoded) {
  // 10000 x 10000 gray samples of one byte of data: past the editor's
  // pixel limit, so nothing of its size is made.
  EditedImage image(writer_test::BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
       "/Resources << /XObject << /Im1 5 0 R >> >> >>",
       "<< /Length 22 >>\nstream\nq 4 0 0 2 0 0 cm /Im1 Do Q\nendstream",
       "<< /Type /XObject /Subtype /Image /Width 10000 /Height 10000 /ColorSpace /DeviceGray "
       "/BitsPerComponent 8 /Filter /ASCIIHexDecode /Length 3 >>\nstream\n00>\nendstream"},
      "/Root 1 0 R"));
  ASSERT_NE(image.Object(), nullptr);
  // Measuring starts after the document and page are open, so the peak covers the load attempt
  // alone. Decoded to 24 bits the image would take 300 million bytes, far above the 16 MiB allowed
  // here.
  ScopedPeakMemory peak;
  EXPECT_EQ(image.Pixels(), nullptr);
  EXPECT_LT(peak.peak(), size_t(16) << 20);
}

// The stored form is chosen from the edited pixels. 99, 99, 99 still fits DeviceGray, but a single
// red pixel forces the whole image to DeviceRGB. In the 1-bit rows "A0 50" every image row starts
// on a new byte, so its four samples sit in the high half: 1010, then 0101.
TEST(ImageWriteBack, KeepsTheStoredFormWhereThePixelsAllow) {
  const WriteCase cases[] = {
      {"grey stays grey", "/ColorSpace /DeviceGray /BitsPerComponent 8", "10203040 50607080", 99,
       99, 99, "/DeviceGray", "8", "(none)"},
      {"grey painted red becomes RGB", "/ColorSpace /DeviceGray /BitsPerComponent 8",
       "10203040 50607080", 255, 0, 0, "/DeviceRGB", "8", "(none)"},
      {"black and white stays 1-bit", "/ColorSpace /DeviceGray /BitsPerComponent 1", "A0 50", 0, 0,
       0, "/DeviceGray", "1", "(none)"},
      {"an image mask stays a mask", "/ImageMask true", "A0 50", 255, 255, 255, "(none)", "1",
       "true"},
      {"RGB stays RGB", "/ColorSpace /DeviceRGB /BitsPerComponent 8",
       "FF000000FF000000FF808080 000000FFFFFF102030405060", 1, 2, 3, "/DeviceRGB", "8", "(none)"},
  };
  for (const WriteCase& c : cases) {
    EditedImage edit(ImagePdf(c.entries, c.hex));
    ASSERT_TRUE(edit.Object()) << c.name;
    std::unique_ptr<CQZ_Bitmap> pixels = edit.Pixels();
    ASSERT_TRUE(pixels) << c.name;
    SetPixel(*pixels, 1, 0, uint8_t(c.blue), uint8_t(c.green), uint8_t(c.red));
    ASSERT_TRUE(edit.item.WriteBack(pixels.get(), edit.page.get())) << c.name;
    CPDF_Dictionary* dict = edit.Dict();
    EXPECT_EQ(c.color_space, Entry(dict, "ColorSpace")) << c.name;
    EXPECT_EQ(c.bpc, Entry(dict, "BitsPerComponent")) << c.name;
    EXPECT_EQ(c.image_mask, Entry(dict, "ImageMask")) << c.name;
    // The source was hex coded; the samples written back carry no filter with the item's default
    // settings.
    EXPECT_EQ("(none)", Entry(dict, "Filter")) << c.name;
    // What is stored now decodes to the edited pixels.
    std::unique_ptr<CQZ_Bitmap> again = edit.Pixels();
    // Exact equality can be asked for because none of these stored forms loses anything the edited
    // pixels contain.
    ASSERT_TRUE(again) << c.name;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(pixels->GetPixel(x, y), again->GetPixel(x, y)) << c.name << " " << x << "," << y;
  }
}

TEST(ImageWriteBack, ASharedImageIsLeftToItsOtherPlacement) {
  EditedImage edit(ImagePdf("/ColorSpace /DeviceGray /BitsPerComponent 8", "10203040 50607080"));
  const CPDF_Stream* shared = edit.Object()->image->GetStream();
  // The bytes are copied, not just pointed to, so that a change made in place would show up in the
  // comparison below.
  const std::string before(reinterpret_cast<const char*>(shared->GetData()), shared->GetSize());
  std::unique_ptr<CQZ_Bitmap> pixels = edit.Pixels();
  SetPixel(*pixels, 0, 0, 0, 0, 0);
  ASSERT_TRUE(edit.item.WriteBack(pixels.get(), edit.page.get()));
  // Both placements started with one stream. The edited one must now have its own, while the old
  // stream keeps its bytes for the other.
  EXPECT_NE(shared, edit.Object()->image->GetStream());
  EXPECT_EQ(before, std::string(reinterpret_cast<const char*>(shared->GetData()), shared->GetSize()));
  // The page's content now names two different images.
  const std::string saved = writer_test::ScratchPath("shared.pdf");
  CPDF_FileWriter writer(edit.file.document());
  ASSERT_EQ(1, writer.WriteToFile(saved.c_str(), 0));
  std::string listing;
  // The listing needs an external tool; where it is not installed, the test ends with the
  // successful save.
  if (writer_test::HaveTool("pdfimages")) {
    ASSERT_EQ(0, writer_test::Run("pdfimages -list " + writer_test::Quote(saved), &listing));
    // Images are numbered from 0 in the listing, so number 1 on page 1 is the second image.
    EXPECT_NE(std::string::npos, listing.find("\n   1     1 image")) << listing;
  }
}

TEST(ImageWriteBack, MasksAndInterpolateAreKept) {
  // A soft mask (object 6) and Interpolate.
  EditedImage soft(ImagePdf("/ColorSpace /DeviceGray /BitsPerComponent 8 /SMask 6 0 R /Interpolate true",
                            "10203040 50607080",
                            "<< /Type /XObject /Subtype /Image /Width 4 /Height 2 /ColorSpace "
                            "/DeviceGray /BitsPerComponent 8 /Length 8 >>\nstream\n\x01\x02\x03\x04"
                            "\x05\x06\x07\x08\nendstream"));
  std::unique_ptr<CQZ_Bitmap> pixels = soft.Pixels();
  ASSERT_TRUE(pixels);
  EXPECT_EQ(QZ_FMT_RGB, pixels->GetFormat());  // the soft mask is not loaded
  ASSERT_TRUE(soft.item.WriteBack(pixels.get(), soft.page.get()));
  // The soft mask is not part of the edited pixels, so the new image has to refer to the same mask
  // object as before.
  EXPECT_EQ("6 0 R", Entry(soft.Dict(), "SMask"));
  EXPECT_EQ("true", Entry(soft.Dict(), "Interpolate"));

  // A colour key: the key's alpha goes back as a soft mask of its own.
  EditedImage keyed(ImagePdf("/ColorSpace /DeviceGray /BitsPerComponent 8 /Mask [16 16]",
                             "10203040 50607080"));
  pixels = keyed.Pixels();
  ASSERT_TRUE(pixels);
  // The alpha was stored by Pixels(), so the load has to come before WriteBack for the
  // transparency to survive.
  EXPECT_TRUE(keyed.item.m_bHasAlpha);
  ASSERT_TRUE(keyed.item.WriteBack(pixels.get(), keyed.page.get()));
  // The key was given in the old sample values; the soft mask replaces it, so the two do not
  // appear together.
  EXPECT_EQ("(none)", Entry(keyed.Dict(), "Mask"));
  EXPECT_NE("(none)", Entry(keyed.Dict(), "SMask"));
}

TEST(ImageWriteBack, NewImagesAreJpegCodedWhenAsked) {
  EditedImage edit(ImagePdf("/ColorSpace /DeviceRGB /BitsPerComponent 8",
                            "FF000000FF000000FF808080 000000FFFFFF102030405060"));
  std::unique_ptr<CQZ_Bitmap> pixels = edit.Pixels();
  // Set before WriteBack, which reads it to choose the coding. JPEG is lossy, so the test checks
  // the filter and not the pixels.
  edit.item.m_nCompress = 1;
  ASSERT_TRUE(edit.item.WriteBack(pixels.get(), edit.page.get()));
  EXPECT_EQ("/DCTDecode", Entry(edit.Dict(), "Filter"));
  EXPECT_FALSE(edit.item.WriteBack(nullptr, edit.page.get()));
}

// Ownership of a new object depends on whether the page has taken it: until then the item must
// free it, afterwards the page does.
TEST(ImageWriteBack, ANewObjectTakenByThePageOutlivesItsItem) {
  EditedImage edit(ImagePdf("/ColorSpace /DeviceRGB /BitsPerComponent 8",
                            "FF000000FF000000FF808080 000000FFFFFF102030405060"));
  // Never placed: the item frees its object (the leak check would see it).
  auto* unplaced = new CKWE_ImageSelectionItem;
  // Index -1 and a null node stand for an object that is not in the page's list.
  unplaced->Attach(edit.Object()->Clone(), -1, nullptr);
  unplaced->m_bOwnsNewObject = true;
  delete unplaced;

  // Placed: the page holds the object after the item is gone (freed twice
  // before, once by the item and once by the page).
  auto* item = new CKWE_ImageSelectionItem;
  CPDF_PageObject* object = edit.Object()->Clone();
  item->Attach(object, -1, nullptr);
  item->m_bOwnsNewObject = true;
  KWE_POSITION node = edit.page->InsertObject(object, edit.page->GetTailPosition());
  ASSERT_NE(nullptr, node);
  // Attaching the object again at its node must come before the item is deleted. The test does not
  // clear m_bOwnsNewObject itself, and the object still has to survive.
  item->Attach(object, 1, node);
  delete item;
  // The object was inserted after the tail, so it is the new tail. The next line reads from the
  // object itself, which would touch freed memory had the item deleted it.
  EXPECT_EQ(object, edit.page->GetAt(edit.page->GetTailPosition()));
  EXPECT_EQ(PDF_PAGEOBJ_IMAGE, edit.page->GetAt(node)->GetType());
}

TEST(ImageWriteBack, NewImagesSitAtTheTopLeftOfTheTurnedPage) {
  struct Case {
    int rotation;
    // The page is 300 x 600 and the image 100 x 100, in unturned page coordinates with the origin
    // at the bottom left. Unturned, the top left puts the image at (0, 600 - 100). After one
    // quarter turn the page's bottom left corner is shown at the top left, giving (0, 0); after
    // two it is the bottom right, with e = 300 - 100.
    float e, f;
  } cases[] = {{0, 0, 500}, {1, 0, 0}, {2, 200, 0}, {3, 200, 500}};
  for (const Case& c : cases) {
    // Starting at -1 makes an expected 0 prove that the call wrote the value.
    float e = -1, f = -1;
    ASSERT_TRUE(KWE_NewImageOrigin(c.rotation, 300, 600, 100, 100, &e, &f));
    EXPECT_EQ(c.e, e) << c.rotation;
    EXPECT_EQ(c.f, f) << c.rotation;
  }
  float e = 0, f = 0;
  // Rotation counts quarter turns from 0 to 3; 4 is refused and not wrapped round to 0.
  EXPECT_FALSE(KWE_NewImageOrigin(4, 300, 600, 100, 100, &e, &f));
}

}  // namespace
