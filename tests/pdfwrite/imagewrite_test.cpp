/*
 * Turns small test bitmaps into PDF image streams with CPDF_Image::SetImage and checks what was
 * stored: dictionary entries, raw bytes, the soft mask and the pixels read back. TestBitmap makes
 * the input, and ExpectDecodesTo loads the written stream through CPDF_ImageSource and compares it
 * with that same bitmap. Further tests follow the return value of SetImage, which is the image
 * itself after a change in place and another image when the stream is shared. The last test saves
 * a document and lets pdfimages list and extract the pictures, so the engine's own reader is not
 * the only judge.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_page.h"
#include "pdfwrite/cpdf_filewriter.h"
#include "pdfwrite/pdf_resourcenaming.h"
#include "render/ge/cqz_bitmap.h"
#include "render/pdfrender/cpdf_imagesource.h"
#include "render/pdfrender/cpdf_pagerendercache.h"
#include "render/pdfrender/cpdf_rendermodule.h"
#include "tests/pdf/pdf_test_support.h"
#include "tests/pdfwrite/writer_test_support.h"
#include "tests/support/engine_root.h"

namespace {

// A bitmap of the format whose pixel (x, y) has channels derived from x and
// y, so that any misplaced row or byte shows; 8-bit bitmaps get a palette
// of distinct colours, 1-bit ones the two entries given.
std::unique_ptr<CQZ_Bitmap> TestBitmap(int format, int width, int height, uint32_t entry0 = 0,
                                       uint32_t entry1 = 0) {
  std::unique_ptr<CQZ_Bitmap> bitmap(new CQZ_Bitmap);
  // EXPECT and not ASSERT, because a fatal gtest assertion can only stand in a function returning
  // void.
  EXPECT_TRUE(bitmap->Create(width, height, format));
  const int bpp = bitmap->GetBPP();
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bitmap->GetWritableScanline(y);
    // The 1-bit branch only ORs bits in, so the row has to start at zero; this also gives the
    // padding a fixed value.
    std::memset(row, 0, bitmap->GetPitch());
    for (int x = 0; x < width; ++x) {
      if (bpp == 1) {
        // The leftmost pixel is the highest bit of its byte: x = 9 in row 0 sets 0x40 in byte 1.
        if ((x + y) % 3 == 0) row[x / 8] |= uint8_t(0x80 >> (x % 8));
      } else if (bpp == 8) {
        // Indices stay distinct while x and y are below 16; the last pixel of a 13 by 5 bitmap
        // gets 12 * 16 + 4 = 196.
        row[x] = uint8_t(x * 16 + y);
      } else {
        uint8_t* pixel = row + x * (bpp / 8);
        pixel[0] = uint8_t(x * 20);  // blue
        pixel[1] = uint8_t(y * 40);  // green
        // Red falls while blue rises, so swapped channels show. At x = 12 it is still 80, and
        // nothing wraps at the sizes used here.
        pixel[2] = uint8_t(200 - x * 10);
        if (bpp == 32) pixel[3] = uint8_t(255 - y * 60);
      }
    }
  }
  if (bpp == 8) {
    // Entry 7 becomes red 7, green 248, blue 3, the values the lookup check of the depth test
    // expects.
    for (int i = 0; i < 256; ++i) bitmap->SetPaletteEntry(i, QZ_ARGB(255, i, 255 - i, i / 2));
  } else if (bpp == 1 && (entry0 || entry1)) {
    // Reached only if at least one entry is not zero; with both left at their defaults the bitmap
    // keeps the palette it was created with.
    bitmap->SetPaletteEntry(0, entry0);
    bitmap->SetPaletteEntry(1, entry1);
  }
  return bitmap;
}

// Passes the size explicitly, since samples contain zero bytes that would end a C string.
std::string Bytes(const CPDF_Stream* stream) {
  return std::string(reinterpret_cast<const char*>(stream->GetData()), stream->GetSize());
}

// A missing entry becomes the text "(none)", so the case tables can state absence and a value in
// the same column.
std::string Text(const CPDF_Object* object) {
  return object ? pdf_test::Serialized(object) : std::string("(none)");
}

// The colour of pixel (x, y) as 0xRRGGBB.
uint32_t PixelOf(const CQZ_Bitmap& bitmap, int x, int y) {
  return bitmap.GetPixel(x, y) & 0xFFFFFF;
}

// Reads the raw scanline and does the palette lookup itself, giving the same 0xRRGGBB form as
// PixelOf. Pixels of 24 and 32 bits lie in memory as blue, green, red, hence the reversed shifts.
uint32_t SourcePixel(const CQZ_BitmapSource& source, int x, int y) {
  const uint8_t* row = source.GetScanline(y);
  if (source.GetBPP() == 1)
    return source.GetPaletteEntry((row[x / 8] >> (7 - x % 8)) & 1) & 0xFFFFFF;
  if (source.GetBPP() == 8) return source.GetPaletteEntry(row[x]) & 0xFFFFFF;
  const uint8_t* pixel = row + x * (source.GetBPP() / 8);
  return uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0];
}

// The lookup of an opaque black and white palette.
const std::string kBlackWhite =
    "[/Indexed/DeviceRGB 1(" + std::string("\0\0\0\xFF\xFF\xFF", 6) + ")]";

// Compares the three low bytes one by one, so an error in one channel cannot hide in another:
// 0x102030 and 0x102058 differ by 40 in blue and pass with tolerance 40 but not 39. A lone alpha
// value works too, as its upper bytes are zero on both sides.
bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    // Signed, because an unsigned difference would wrap to a huge number when b is the larger one.
    const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

class ImageWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine has to run before a document is made, and TearDown goes the other way round: the
    // document is deleted while the engine is still up.
    root_.Start(true);
    document_.reset(new CPDF_Document(nullptr));
    document_->CreateNewDoc();
  }
  void TearDown() override {
    document_.reset();
    root_.Stop();
  }
  CPDF_ObjectStore* store() { return document_->GetStore(); }

  // Decodes the written image with the renderer's image source and checks
  // every pixel (and the soft mask's alpha) against the bitmap.
  void ExpectDecodesTo(const CPDF_Image& image, const CQZ_Bitmap& bitmap, int tolerance) {
    CPDF_ImageSource* mask = nullptr;
    std::unique_ptr<CPDF_ImageSource> source(new CPDF_ImageSource);
    ASSERT_TRUE(source->Load(document_.get(), image.GetStream(), &mask, nullptr));
    // Load hands the soft mask's source out through the pointer; from here this owner deletes it,
    // also when a later assertion returns early.
    std::unique_ptr<CPDF_ImageSource> mask_owner(mask);
    ASSERT_EQ(source->GetWidth(), bitmap.GetWidth());
    ASSERT_EQ(source->GetHeight(), bitmap.GetHeight());
    // A mask must be there exactly when the bitmap has alpha, so a 32-bit bitmap without alpha
    // must not produce one.
    EXPECT_EQ(mask != nullptr, bitmap.HasAlpha());
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
      for (int x = 0; x < bitmap.GetWidth(); ++x) {
        // ASSERT stops at the first wrong pixel instead of reporting each of them, but it leaves
        // only this helper; the calling test goes on.
        ASSERT_TRUE(Near(SourcePixel(*source, x, y), PixelOf(bitmap, x, y), tolerance))
            << x << "," << y << ": " << std::hex << SourcePixel(*source, x, y) << " "
            << PixelOf(bitmap, x, y);
        if (mask) {
          // Alpha is the fourth byte of a pixel, byte 11 for x = 2, while the mask's row has a
          // single byte per pixel.
          const uint32_t alpha = bitmap.GetScanline(y)[x * 4 + 3];
          ASSERT_TRUE(Near(mask->GetScanline(y)[x], alpha, tolerance)) << x << "," << y;
        }
      }
    }
  }

  test_support::EngineRoot root_;
  std::unique_ptr<CPDF_Document> document_;
};

TEST_F(ImageWrite, EachDepthGivesItsDictionaryAndDecodesBack) {
  const uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;
  struct Case {
    const char* name;
    int format;
    int jpeg;
    // A std::string, because the black and white lookup contains zero bytes. An empty value
    // selects the separate check of the 256-entry palette.
    std::string color_space;
    const char* filter;
    int bits;
    // Raw samples must come back exactly; JPEG is lossy, so its cases allow each channel to be off
    // by 40.
    int tolerance;
  } cases[] = {
      {"1-bit", QZ_FMT_1BPP, 0, kBlackWhite, "(none)", 1, 0},
      {"8-bit", QZ_FMT_8BPP, 0, "", "(none)", 8, 0},
      {"24-bit", QZ_FMT_RGB, 0, "/DeviceRGB", "(none)", 8, 0},
      {"32-bit", QZ_FMT_ARGB, 0, "/DeviceRGB", "(none)", 8, 0},
      // A DCT image cannot be indexed: the palette is expanded to RGB.
      {"8-bit jpeg", QZ_FMT_8BPP, 1, "/DeviceRGB", "/DCTDecode", 8, 40},
      {"24-bit jpeg", QZ_FMT_RGB, 1, "/DeviceRGB", "/DCTDecode", 8, 40},
      {"32-bit jpeg", QZ_FMT_ARGB, 1, "/DeviceRGB", "/DCTDecode", 8, 40},
      // The fourth byte of a plain 32-bit bitmap is no alpha.
      {"32-bit without alpha", QZ_FMT_RGB32, 0, "/DeviceRGB", "(none)", 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A width of 13 fills neither whole bytes at 1 bit nor a multiple of four bytes at 8 or 24
    // bits, so rows copied with the wrong length would show. Only the 1-bit case uses the two
    // colours.
    std::unique_ptr<CQZ_Bitmap> bitmap = TestBitmap(c.format, 13, 5, kBlack, kWhite);
    CPDF_Image image(document_.get());
    // Getting the same pointer back means the image was changed in place; a shared image would
    // return another one.
    ASSERT_EQ(image.SetImage(bitmap.get(), c.jpeg), &image);
    CPDF_Dictionary* dict = image.GetStream()->GetStreamDict();
    EXPECT_EQ(dict->GetString("Type"), "XObject");
    EXPECT_EQ(dict->GetString("Subtype"), "Image");
    EXPECT_EQ(dict->GetInteger("Width"), 13);
    EXPECT_EQ(dict->GetInteger("Height"), 5);
    EXPECT_EQ(dict->GetInteger("BitsPerComponent"), c.bits);
    EXPECT_EQ(Text(dict->GetElement("Filter")), c.filter);
    EXPECT_EQ(image.GetWidth(), 13);
    EXPECT_FALSE(image.IsMask());
    if (!c.color_space.empty()) {
      EXPECT_EQ(Text(dict->GetElement("ColorSpace")), c.color_space);
    } else {  // the 8-bit palette as a 768-byte lookup
      CPDF_Array* space = dict->GetArray("ColorSpace");
      ASSERT_NE(space, nullptr);
      EXPECT_EQ(space->GetString(0), "Indexed");
      // The highest index, not the count: 256 entries of three bytes make the 768 bytes below, so
      // the palette's alpha is not stored.
      EXPECT_EQ(space->GetInteger(2), 255);
      const CQZ_String8 lookup = space->GetString(3);
      ASSERT_EQ(lookup.GetLength(), 768);
      // Entry 7 starts at byte 21, and its three bytes must come in the order red, green, blue.
      EXPECT_EQ(uint8_t(lookup[3 * 7]), 7);
      EXPECT_EQ(uint8_t(lookup[3 * 7 + 1]), 248);
      EXPECT_EQ(uint8_t(lookup[3 * 7 + 2]), 3);
    }
    // Raw samples are packed rows without the bitmap's padding.
    if (!c.jpeg) {
      // At 1 bit (13 + 7) / 8 = 2 bytes, with a palette 13, in colour 13 * 3 = 39. The 32-bit
      // cases also give 39, since the fourth byte is left out of the colour samples.
      const int per_row = c.bits == 1 ? 2 : c.format == QZ_FMT_8BPP ? 13 : 39;
      EXPECT_EQ(image.GetStream()->GetSize(), uint32_t(per_row * 5));
    }
    CPDF_Stream* mask = dict->GetStream("SMask");
    ASSERT_EQ(mask != nullptr, bitmap->HasAlpha());
    if (mask) {
      // PDF requires streams to be indirect objects, so the mask needs an object number before the
      // image dictionary can refer to it.
      EXPECT_NE(mask->GetObjNum(), 0u);
      EXPECT_EQ(Text(mask->GetStreamDict()->GetElement("ColorSpace")), "/DeviceGray");
      // The mask is compressed like its image: a JPEG picture gets a JPEG mask, a raw one a raw
      // mask.
      EXPECT_EQ(Text(mask->GetStreamDict()->GetElement("Filter")), c.filter);
      if (!c.jpeg) {
        EXPECT_EQ(mask->GetSize(), 13u * 5u);
      }
    }
    ExpectDecodesTo(image, *bitmap, c.tolerance);
  }
}

// With one transparent palette entry the bitmap turns into a stencil, which has no colour space.
// In a PDF stencil a 0 sample paints by default, so the case where set bits paint needs the
// inverted Decode array. The samples themselves stay unchanged in all three cases.
TEST_F(ImageWrite, OneBitTransparentEntryMakesAStencilMask) {
  const uint32_t kClear = 0x00000000, kRed = 0xFFFF0000, kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;
  struct Case {
    uint32_t entry0, entry1;
    const char* mask;
    const char* decode;
    std::string color_space;
  } cases[] = {
      {kBlack, kWhite, "(none)", "(none)", kBlackWhite},
      {kClear, kRed, " true", "[ 1 0]", "(none)"},  // set bits paint
      {kRed, kClear, " true", "(none)", "(none)"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CQZ_Bitmap> bitmap = TestBitmap(QZ_FMT_1BPP, 10, 3, c.entry0, c.entry1);
    CPDF_Image image(document_.get());
    ASSERT_EQ(image.SetImage(bitmap.get(), 0), &image);
    CPDF_Dictionary* dict = image.GetStream()->GetStreamDict();
    EXPECT_EQ(Text(dict->GetElement("ImageMask")), c.mask);
    EXPECT_EQ(Text(dict->GetElement("Decode")), c.decode);
    EXPECT_EQ(Text(dict->GetElement("ColorSpace")), c.color_space);
    // The image's own flag has to agree with the dictionary just written.
    EXPECT_EQ(image.IsMask(), dict->KeyExist("ImageMask"));
    // Rows copied as they are, (width + 7) / 8 bytes each.
    std::string expected;
    for (int y = 0; y < 3; ++y)
      expected += std::string(reinterpret_cast<const char*>(bitmap->GetScanline(y)), 2);
    EXPECT_EQ(Bytes(image.GetStream()), expected);
  }
}

TEST_F(ImageWrite, NewDictionaryDropsEveryOldKey) {
  // Each old key would distort the new picture if it survived: Filter, for one, would have raw
  // samples inflated.
  CPDF_Stream* stream = static_cast<CPDF_Stream*>(
      pdf_test::Parse("<< /Interpolate true /Decode [1 0] /Filter /FlateDecode /Width 1 >> "
                      "stream\nx\nendstream")
          .release());
  ASSERT_NE(stream, nullptr);
  CPDF_Image image(document_.get());
  image.LoadImageInfo(stream);  // a direct stream is the record's own
  std::unique_ptr<CQZ_Bitmap> bitmap = TestBitmap(QZ_FMT_RGB, 2, 2);
  ASSERT_EQ(image.SetImage(bitmap.get(), 0), &image);
  EXPECT_EQ(image.GetStream(), stream);
  // Fetched after SetImage, so that the entries checked are those of the dictionary now in place.
  CPDF_Dictionary* dict = stream->GetStreamDict();
  for (const char* key : {"Interpolate", "Decode", "Filter"}) EXPECT_FALSE(dict->KeyExist(key));
  EXPECT_FALSE(image.IsInterpolate());
  // Two rows of two RGB pixels, 2 * 2 * 3 bytes.
  EXPECT_EQ(dict->GetInteger("Length"), 12);
}

TEST_F(ImageWrite, SharedImageIsCopiedNotChanged) {
  // An indirect image another page or object may show.
  std::unique_ptr<CQZ_Bitmap> first = TestBitmap(QZ_FMT_RGB, 3, 2);
  CPDF_Image original(document_.get());
  ASSERT_EQ(original.SetImage(first.get(), 0), &original);
  const uint32_t objnum = store()->AddIndirectObject(original.GetStream());
  // Copied before the edit, so the later comparison does not depend on the stream's own memory.
  const std::string before = Bytes(original.GetStream());
  CPDF_Image* cached = document_->LoadImage(original.GetStream());
  ASSERT_NE(cached, nullptr);

  // Another size and format than the first bitmap, so a change leaking into the cached image shows
  // in its width, its bytes or an SMask key.
  std::unique_ptr<CQZ_Bitmap> second = TestBitmap(QZ_FMT_ARGB, 4, 4);
  CPDF_Image* edited = cached->SetImage(second.get(), 0);
  ASSERT_NE(edited, nullptr);
  ASSERT_NE(edited, cached);
  EXPECT_EQ(cached->GetStream(), store()->GetIndirectObject(objnum));
  EXPECT_EQ(cached->GetWidth(), 3);
  EXPECT_EQ(Bytes(cached->GetStream()), before);
  EXPECT_FALSE(cached->GetStream()->GetStreamDict()->KeyExist("SMask"));
  // The edited copy has a stream of its own that is not in the object store; the caller releases
  // the copy when done.
  EXPECT_TRUE(edited->IsInline());
  EXPECT_EQ(edited->GetWidth(), 4);
  ExpectDecodesTo(*edited, *second, 0);
  edited->Release();
  original.LoadImageInfo(nullptr);  // the store owns the stream now
}

// A mask used by this image alone is rewritten under its old object number, a mask shared with a
// clone is left as it is and replaced by a new one, and a picture without alpha drops its mask.
TEST_F(ImageWrite, OwnSoftMaskIsReusedThenRemoved) {
  CPDF_Image image(document_.get());
  std::unique_ptr<CQZ_Bitmap> argb = TestBitmap(QZ_FMT_ARGB, 3, 3);
  ASSERT_EQ(image.SetImage(argb.get(), 0), &image);
  const uint32_t mask = image.GetStream()->GetStreamDict()->GetStream("SMask")->GetObjNum();
  const uint32_t last = store()->GetLastObjNum();
  // Alpha 0x80 in all nine pixels, hence the nine 0x80 bytes expected in the mask.
  argb->Clear(0x80102030);
  ASSERT_EQ(image.SetImage(argb.get(), 0), &image);
  EXPECT_EQ(image.GetStream()->GetStreamDict()->GetStream("SMask")->GetObjNum(), mask);
  // An unchanged last number shows that no further object was added to the store.
  EXPECT_EQ(store()->GetLastObjNum(), last);
  EXPECT_EQ(Bytes(static_cast<CPDF_Stream*>(store()->GetIndirectObject(mask))),
            std::string(9, '\x80'));
  ExpectDecodesTo(image, *argb, 0);

  // A clone refers to the same mask: from then on neither changes it.
  CPDF_Image* clone = image.Clone();
  ASSERT_NE(clone, nullptr);
  ASSERT_EQ(image.SetImage(argb.get(), 0), &image);
  const uint32_t fresh = image.GetStream()->GetStreamDict()->GetStream("SMask")->GetObjNum();
  EXPECT_NE(fresh, mask);
  EXPECT_EQ(clone->GetStream()->GetStreamDict()->GetStream("SMask")->GetObjNum(), mask);
  clone->Release();

  // A picture without alpha removes the mask it no longer needs.
  std::unique_ptr<CQZ_Bitmap> rgb = TestBitmap(QZ_FMT_RGB, 3, 3);
  ASSERT_EQ(image.SetImage(rgb.get(), 0), &image);
  EXPECT_FALSE(image.GetStream()->GetStreamDict()->KeyExist("SMask"));
  // The mask made after cloning belonged to this image alone and leaves the store. The earlier one
  // was shared and stays, although the clone has already been released.
  EXPECT_FALSE(store()->IsLoaded(fresh));
  EXPECT_TRUE(store()->IsLoaded(mask));
}

TEST_F(ImageWrite, ResetCacheReplacesThePagesDecodedPicture) {
  ASSERT_TRUE(PDF_InitRenderModule());
  std::unique_ptr<CQZ_Bitmap> written = TestBitmap(QZ_FMT_RGB, 2, 2);
  CPDF_Image image(document_.get());
  ASSERT_EQ(image.SetImage(written.get(), 0), &image);
  CPDF_Page page;
  page.Load(document_.get(), document_->CreateNewPage(0), true);
  CPDF_PageRenderCache* cache = page.GetRenderCache();
  ASSERT_NE(cache, nullptr);
  // Looks the picture up by the image's stream and returns its width, or 0 if there is none, so a
  // failed decode cannot pass for either size.
  auto cached_width = [&] {
    const CQZ_BitmapSource* picture = nullptr;
    const CQZ_BitmapSource* mask = nullptr;
    int32_t matte = 0;
    cache->GetCachedBitmap(image.GetStream(), picture, mask, matte);
    return picture ? picture->GetWidth() : 0;
  };
  EXPECT_EQ(cached_width(), 2);
  std::unique_ptr<CQZ_Bitmap> edited = TestBitmap(QZ_FMT_RGB, 5, 5);
  // Puts the 5 by 5 picture into the page's cache only. The stream still holds 2 by 2 pixels,
  // which the reset with a null bitmap brings back.
  image.ResetCache(&page, edited.get());
  EXPECT_EQ(cached_width(), 5);
  image.ResetCache(&page, nullptr);  // decoded from the stream again
  EXPECT_EQ(cached_width(), 2);
}

// A null bitmap is refused before any stream is made, so the image stays empty.
TEST_F(ImageWrite, NothingChangesWithoutABitmap) {
  CPDF_Image image(document_.get());
  EXPECT_EQ(image.SetImage(nullptr, 0), nullptr);
  EXPECT_EQ(image.GetStream(), nullptr);
}

// Writes images on a page, saves the file and reads it with the independent
// tools: the image list and the extracted samples.
TEST_F(ImageWrite, SavedImagesAsTheToolsSeeThem) {
  if (!writer_test::HaveTool("pdfimages")) GTEST_SKIP() << "pdfimages missing";
  CPDF_Dictionary* page = document_->CreateNewPage(0);
  ASSERT_NE(page, nullptr);
  CPDF_Dictionary* resources = nullptr;
  struct Picture {
    int format;
    int jpeg;
    const char* list;  // type width height color comp bpc enc
  } pictures[] = {
      {QZ_FMT_RGB, 0, "image 13 5 rgb 3 8 image"},
      {QZ_FMT_8BPP, 0, "image 13 5 index 1 8 image"},
      {QZ_FMT_ARGB, 0, "image 13 5 rgb 3 8 image smask 13 5 gray 1 8 image"},
      {QZ_FMT_RGB, 1, "image 13 5 rgb 3 8 jpeg"},
  };
  std::string content, expected_list;
  // Kept until the end, because the extracted files are compared with these bitmaps after the
  // images themselves are gone.
  std::vector<std::unique_ptr<CQZ_Bitmap>> bitmaps;
  for (const Picture& picture : pictures) {
    bitmaps.push_back(TestBitmap(picture.format, 13, 5));
    CPDF_Image image(document_.get());
    ASSERT_EQ(image.SetImage(bitmaps.back().get(), picture.jpeg), &image);
    CQZ_String8 name = PDF_RealizeResource(document_.get(), page, resources, image.GetStream(),
                                           nullptr, "XObject", nullptr);
    ASSERT_FALSE(name.IsEmpty());
    image.LoadImageInfo(nullptr);  // the document owns the stream now
    // An image fills the unit square, so the matrix scales it to 13 by 5 points; q and Q keep that
    // scaling from reaching the next picture.
    content += std::string("q 13 0 0 5 0 0 cm /") + name.c_str() + " Do Q\n";
    expected_list += std::string(picture.list) + " ";
  }
  CPDF_Stream* contents = document_->GetPageContentsStream(page);
  ASSERT_NE(contents, nullptr);
  contents->SetData(reinterpret_cast<uint8_t*>(&content[0]), uint32_t(content.size()), false,
                    false);

  const std::string path = writer_test::ScratchPath("images.pdf");
  CPDF_FileWriter writer(document_.get());
  ASSERT_EQ(writer.WriteToFile(CQZ_String8(path.c_str()), 0), 1);
  std::string output;
  ASSERT_EQ(writer_test::Run("pdfimages -list " + writer_test::Quote(path), &output), 0);
  std::istringstream lines(output);
  std::string line, listed;
  std::getline(lines, line);  // header
  std::getline(lines, line);  // rule
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string page_no, num, type, width, height, color, comp, bpc, enc;
    // Splitting at white space makes the column widths irrelevant. The page and object numbers are
    // read only to get past them.
    fields >> page_no >> num >> type >> width >> height >> color >> comp >> bpc >> enc;
    listed +=
        type + " " + width + " " + height + " " + color + " " + comp + " " + bpc + " " + enc + " ";
  }
  EXPECT_EQ(listed, expected_list);

  // Extracted, the raw images hold the bitmaps' pixels exactly: RGB, the
  // palette looked up, and the 32-bit colour with its alpha as the mask.
  const std::string prefix = writer_test::ScratchPath("extracted");
  ASSERT_EQ(writer_test::Run("pdfimages -f 1 -l 1 " + writer_test::Quote(path) + " " +
                             writer_test::Quote(prefix)),
            0);
  struct Extracted {
    const char* file;
    // Index into bitmaps. The ARGB picture appears twice, as its colours and as its mask, and the
    // JPEG after it is not compared because its pixels are not exact.
    int bitmap;
    bool alpha;
  } extracted[] = {{"-000.ppm", 0, false},
                   {"-001.ppm", 1, false},
                   {"-002.ppm", 2, false},
                   {"-003.ppm", 2, true}};
  for (const Extracted& e : extracted) {
    const std::string image = writer_test::ReadFile(prefix + e.file);
    const std::string header = "P6\n13 5\n255\n";
    // A file shorter than the header simply compares unequal here, which keeps the later substr
    // within range.
    ASSERT_EQ(image.substr(0, header.size()), header) << e.file;
    std::string expected;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 13; ++x) {
        const CQZ_Bitmap& bitmap = *bitmaps[e.bitmap];
        if (e.alpha) {  // written as gray RGB
          expected += std::string(3, char(bitmap.GetScanline(y)[x * 4 + 3]));
          continue;
        }
        const uint32_t rgb = PixelOf(bitmap, x, y);
        // The cast keeps the low eight bits, so 0x07F803 is appended as the bytes 07, F8, 03, the
        // order a PPM file uses.
        expected += char(rgb >> 16);
        expected += char(rgb >> 8);
        expected += char(rgb);
      }
    EXPECT_EQ(image.substr(header.size()), expected) << e.file;
  }
}

}  // namespace
