/*
 * Checks how an object is entered into a page's resources under a generated name, and what happens
 * to the objects inside it. Holder keeps a document, one page and the resources pointer; its
 * Realize passes all three to PDF_RealizeResource and returns the name, so successive calls in a
 * test build on the same dictionaries. The small builders make direct objects, and the tests then
 * look at object numbers and pointers to tell whether something was moved into the store, reused,
 * copied or left alone.
 */
#include "pdfwrite/pdf_resourcenaming.h"

#include <gtest/gtest.h>

#include <string>

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"

namespace {

CPDF_Dictionary* Dict(std::initializer_list<std::pair<const char*, const char*>> names) {
  auto* dict = new CPDF_Dictionary;
  for (const auto& entry : names) dict->SetAtName(entry.first, entry.second);
  return dict;
}

// The images carry no data and differ only in their colour space, which may be a name or an array.
CPDF_Stream* Image(CPDF_Object* color_space) {
  CPDF_Dictionary* dict = Dict({{"Type", "XObject"}, {"Subtype", "Image"}});
  dict->SetAt("ColorSpace", color_space);
  return new CPDF_Stream(nullptr, 0, dict);
}

// The profile is put into the array as a direct stream. PDF allows streams only as indirect
// objects, so realizing the array has to give it a number.
CPDF_Array* IccSpace() {
  auto* array = new CPDF_Array;
  array->AddName("ICCBased");
  auto* profile = new CPDF_Stream(nullptr, 0, new CPDF_Dictionary);
  profile->GetStreamDict()->SetAtInteger("N", 3);
  array->Add(profile);
  return array;
}

// A document with one page that has no Resources.
class Holder {
 public:
  Holder() {
    document_.CreateNewDoc();
    page_ = document_.CreateNewPage(0);
  }
  std::string Realize(CPDF_Object* object, const char* category, CPDF_Object** realized = nullptr,
                      CQZ_PtrMap* map = nullptr) {
    // The call fills in resources_ when the page has none, and later calls pass the same pointer
    // back. The text is copied into the std::string before a temporary result could go away.
    return PDF_RealizeResource(&document_, page_, resources_, object, map, category, realized)
        .c_str();
  }
  CPDF_Document& document() { return document_; }
  CPDF_Dictionary* page() { return page_; }
  CPDF_Dictionary* resources() { return resources_; }

 private:
  CPDF_Document document_{nullptr};
  // Both pointers are borrowed: Holder does not delete them, and they are of use only while
  // document_ lives.
  CPDF_Dictionary* page_ = nullptr;
  CPDF_Dictionary* resources_ = nullptr;
};

TEST(ResourceNaming, FirstResourceMakesIndirectResourcesAndNamesCount) {
  Holder holder;
  EXPECT_EQ(holder.Realize(Image(new CPDF_Name("DeviceRGB")), "XObject"), "QZX1");
  ASSERT_NE(holder.resources(), nullptr);
  // Object number 0 means a direct object, so a nonzero number shows that the dictionary was
  // entered in the store.
  EXPECT_NE(holder.resources()->GetObjNum(), 0u);
  EXPECT_EQ(holder.page()->GetDict("Resources"), holder.resources());
  // The colour spaces differ, so neither this image nor the next can be taken for an equal entry,
  // and the number in the name goes up.
  EXPECT_EQ(holder.Realize(Image(new CPDF_Name("DeviceGray")), "XObject"), "QZX2");
  EXPECT_EQ(holder.Realize(Image(new CPDF_Name("DeviceCMYK")), "XObject"), "QZX3");
  // Pattern and Properties share the letter in dictionaries of their own.
  EXPECT_EQ(holder.Realize(Dict({{"Type", "Pattern"}}), "Pattern"), "QZP1");
  EXPECT_EQ(holder.Realize(Dict({{"MCID", "x"}}), "Properties"), "QZP1");
}

TEST(ResourceNaming, EqualEntryIsUsedAndNothingAdded) {
  Holder holder;
  CPDF_Dictionary* font = Dict({{"Type", "Font"}, {"Subtype", "Type1"}, {"BaseFont", "Courier"}});
  CPDF_Object* first = nullptr;
  ASSERT_EQ(holder.Realize(font, "Font", &first), "QZF1");
  // Read after the first call, which itself adds objects. The second call must leave this number
  // where it is.
  uint32_t last = holder.document().GetStore()->GetLastObjNum();
  CPDF_Object* again = nullptr;
  // This is a separate dictionary with the same three entries. It is matched by content, and the
  // caller gets back the name and the object of the first one.
  EXPECT_EQ(holder.Realize(Dict({{"Type", "Font"}, {"Subtype", "Type1"}, {"BaseFont", "Courier"}}),
                           "Font", &again),
            "QZF1");
  EXPECT_EQ(again, first);
  EXPECT_EQ(holder.document().GetStore()->GetLastObjNum(), last);
}

TEST(ResourceNaming, ImageColorSpaceArrayBecomesAResourceOfItsOwn) {
  Holder holder;
  CPDF_Object* image = nullptr;
  ASSERT_EQ(holder.Realize(Image(IccSpace()), "XObject", &image), "QZX1");
  CPDF_Dictionary* spaces = holder.resources()->GetDict("ColorSpace");
  ASSERT_NE(spaces, nullptr);
  CPDF_Object* space = spaces->GetElementValue("QZC1");
  ASSERT_NE(space, nullptr);
  // GetElement returns the entry itself, so the reference can be seen; GetDirect then follows it
  // to the very object listed as QZC1.
  CPDF_Object* image_space = image->GetDict()->GetElement("ColorSpace");
  ASSERT_EQ(image_space->GetType(), PDF_OBJECT_REFERENCE);
  EXPECT_EQ(image_space->GetDirect(), space);
  // The profile inside the colour space is a stream of its own.
  EXPECT_NE(space->AsArray()->GetElementValue(1)->GetObjNum(), 0u);

  // A colour space given by name is left in the image as a plain name.
  ASSERT_EQ(holder.Realize(Image(new CPDF_Name("DeviceRGB")), "XObject", &image), "QZX2");
  EXPECT_EQ(image->GetDict()->GetString("ColorSpace"), CQZ_String8("DeviceRGB"));
}

TEST(ResourceNaming, ImportedObjectIsCopiedWithItsReferences) {
  Holder source;
  CPDF_Dictionary* descriptor = Dict({{"Type", "FontDescriptor"}});
  uint32_t descriptor_number = source.document().GetStore()->AddIndirectObject(descriptor);
  CPDF_Dictionary* font = Dict({{"Type", "Font"}, {"BaseFont", "Imported"}});
  // The descriptor needs its number in the source store before the font can refer to it.
  font->SetAtReference("FontDescriptor", source.document().GetStore(), descriptor_number);
  source.document().GetStore()->AddIndirectObject(font);

  Holder target;
  CQZ_PtrMap map;
  CPDF_Object* copy = nullptr;
  // The font belongs to the source document, so the result must be a new object, and the
  // descriptor behind its reference must be copied too.
  ASSERT_EQ(target.Realize(font, "Font", &copy, &map), "QZF1");
  ASSERT_NE(copy, font);
  CPDF_Dictionary* copied_descriptor = copy->GetDict()->GetDict("FontDescriptor");
  ASSERT_NE(copied_descriptor, nullptr);
  EXPECT_NE(copied_descriptor, descriptor);
  // Object numbers mean something only within one store. Looking the copy up in the target shows
  // that its number was given out there and not carried over from the source.
  EXPECT_EQ(target.document().GetStore()->GetIndirectObject(copied_descriptor->GetObjNum()),
            copied_descriptor);
}

// The direct dictionaries of a realized font become objects of their own;
// what its dictionaries refer to is left as it is, be it another object
// with direct dictionaries or the catalog.
TEST(ResourceNaming, ObjectsAResourceRefersToKeepTheirDirectDictionaries) {
  Holder holder;
  CPDF_ObjectStore* store = holder.document().GetStore();
  CPDF_Dictionary* shared = Dict({{"Type", "Shared"}});
  CPDF_Dictionary* inner = Dict({{"Kind", "Inner"}});
  shared->SetAt("Inner", inner);
  const uint32_t shared_number = store->AddIndirectObject(shared);
  CPDF_Dictionary* own = Dict({{"Type", "FontDescriptor"}});
  CPDF_Dictionary* font = Dict({{"Type", "Font"}, {"BaseFont", "Courier"}});
  font->SetAt("FontDescriptor", own);
  font->SetAtReference("Extra", store, shared_number);
  // Three direct dictionaries are now in reach of the font: own sits inside it, inner lies behind
  // the Extra reference and viewer behind the catalog reference. Only own may get a number.
  CPDF_Dictionary* viewer = Dict({{"Kind", "Viewer"}});
  holder.document().GetRoot()->SetAt("ViewerPreferences", viewer);
  font->SetAtReference("Catalog", store, holder.document().GetRoot()->GetObjNum());
  ASSERT_EQ(holder.Realize(font, "Font"), "QZF1");
  EXPECT_NE(own->GetObjNum(), 0u);
  EXPECT_EQ(inner->GetObjNum(), 0u);
  EXPECT_EQ(viewer->GetObjNum(), 0u);
}

TEST(ResourceNaming, NestedWalkEndsOnObjectsThatReferToThemselves) {
  CPDF_Document document(nullptr);
  CPDF_ObjectStore* store = document.GetStore();
  auto* pattern = new CPDF_Dictionary;
  // The pattern is stored first because the nested dictionary needs its number, which closes the
  // loop pattern, Nested, Back, pattern. A walk that did not notice the repeat would never return.
  uint32_t objnum = store->AddIndirectObject(pattern);
  auto* nested = new CPDF_Dictionary;
  nested->SetAtReference("Back", store, objnum);
  pattern->SetAt("Nested", nested);
  PDF_MakeNestedIndirect(&document, pattern, true, true);
  EXPECT_NE(nested->GetObjNum(), 0u);
  // The entry still leads to the same dictionary, so it was moved into the store and not copied.
  EXPECT_EQ(pattern->GetDict("Nested"), nested);
}

}  // namespace
