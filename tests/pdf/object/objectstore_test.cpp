#include <gtest/gtest.h>

#include <string>

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "tests/pdf/pdf_test_support.h"

namespace {

using pdf_test::ObjectPtr;
using pdf_test::Parse;
using pdf_test::TextParser;
using pdf_test::ToStd;

TEST(PdfObjectStore, NumbersNewObjectsAboveTheFileAndKeepsGivenNumbers) {
  TextParser parser("1 0 obj 1 endobj\n9 0 obj 9 endobj\n");
  CPDF_ObjectStore store(&parser);
  uint32_t added = store.AddIndirectObject(new CPDF_Number(5));
  EXPECT_EQ(added, 10u);
  CPDF_Object* object = store.GetIndirectObject(added);
  EXPECT_TRUE(object->IsModified());
  object->ClearModified();
  EXPECT_EQ(store.AddIndirectObject(object), added);  // already numbered: untouched
  EXPECT_FALSE(object->IsModified());
  object->Release();  // an indirect object is not freed by its users
  EXPECT_EQ(store.GetIndirectObject(added), object);
}

TEST(PdfObjectStore, LoadsOnDemandAndReloadsAfterDelete) {
  TextParser parser("5 0 obj (five) endobj\n");
  CPDF_ObjectStore store(&parser);
  EXPECT_EQ(store.GetIndirectType(5), PDF_OBJECT_STRING);
  EXPECT_EQ(parser.built(), 0);  // the kind alone builds nothing
  CPDF_Object* first = store.GetIndirectObject(5);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetObjNum(), 5u);
  EXPECT_FALSE(first->IsModified());
  EXPECT_EQ(store.GetIndirectObject(5), first);
  EXPECT_EQ(parser.built(), 1);
  store.DeleteIndirectObject(5);
  CPDF_Object* again = store.GetIndirectObject(5);
  ASSERT_TRUE(again);
  EXPECT_EQ(ToStd(again->GetString()), "five");
  EXPECT_EQ(parser.built(), 2);
  EXPECT_EQ(store.GetIndirectObject(6), nullptr);
  EXPECT_EQ(store.GetIndirectObject(0), nullptr);
}

TEST(PdfObjectStore, WithoutParserOnlyKnowsWhatItWasGiven) {
  CPDF_ObjectStore store(nullptr);
  EXPECT_EQ(store.GetIndirectObject(1), nullptr);
  EXPECT_EQ(store.GetIndirectType(1), 0);
  store.InsertIndirectObject(3, new CPDF_Boolean(true));
  EXPECT_EQ(store.GetIndirectType(3), PDF_OBJECT_BOOLEAN);
  EXPECT_FALSE(store.GetIndirectObject(3)->IsModified());
  store.InsertIndirectObject(3, new CPDF_Null);  // replaces and frees the old one
  EXPECT_EQ(store.GetIndirectType(3), PDF_OBJECT_NULL);
  EXPECT_EQ(store.AddIndirectObject(new CPDF_Null), 4u);
}

// A Length that names the stream itself, or a chain of streams whose lengths
// name the next one, must not load the same object again or nest without end.
TEST(PdfObjectStore, StreamLengthsThatReferToObjectsBeingLoaded) {
  std::string text = "1 0 obj <</Length 1 0 R>> stream\nabc\nendstream endobj\n";
  constexpr int kChain = 200;
  for (int n = 2; n <= kChain; ++n) {
    text += std::to_string(n) + " 0 obj <</Length " + std::to_string(n + 1) +
            " 0 R>> stream\nxy\nendstream endobj\n";
  }
  TextParser parser(text);
  CPDF_ObjectStore store(&parser);
  auto* self = static_cast<CPDF_Stream*>(store.GetIndirectObject(1));
  ASSERT_TRUE(self);
  ASSERT_EQ(self->GetType(), PDF_OBJECT_STREAM);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(self->GetData()), self->GetSize()), "abc");
  auto* head = static_cast<CPDF_Stream*>(store.GetIndirectObject(2));
  ASSERT_TRUE(head);
  EXPECT_EQ(head->GetSize(), 2u);
}

TEST(PdfObjectStore, ImportSharesCopiesThroughTheMapAndEndsOnCycles) {
  TextParser parser(
      "1 0 obj <</Type /Page /Font 3 0 R /Parent 4 0 R /Gone 9 0 R>> endobj\n"
      "2 0 obj <</Type /Page /Font 3 0 R /Parent 4 0 R>> endobj\n"
      "3 0 obj <</BaseFont /Helvetica /Self 3 0 R>> endobj\n"
      "4 0 obj <</Kids [1 0 R 2 0 R]>> endobj\n");
  CPDF_ObjectStore source(&parser);
  CPDF_ObjectStore target(nullptr);
  target.AddIndirectObject(new CPDF_Null);  // numbers in the two stores differ
  source.GetIndirectObject(1)->GetDict()->SetAtInteger("Rotate", 90);
  ASSERT_TRUE(source.GetIndirectObject(1)->IsModified());

  CQZ_PtrMap map;
  CPDF_Object* page1 = target.ImportObject(source.GetIndirectObject(1), map);
  CPDF_Object* page2 = target.ImportObject(source.GetIndirectObject(2), map);
  ASSERT_TRUE(page1 && page2);
  EXPECT_FALSE(source.GetIndirectObject(1)->IsModified());
  EXPECT_TRUE(page1->IsModified());

  auto* font1 = static_cast<CPDF_Reference*>(page1->GetDict()->GetElement("Font"));
  auto* font2 = static_cast<CPDF_Reference*>(page2->GetDict()->GetElement("Font"));
  EXPECT_EQ(font1->GetStore(), &target);
  EXPECT_EQ(font1->GetRefObjNum(), font2->GetRefObjNum());  // one copy of the shared font
  CPDF_Dictionary* font = page1->GetDict()->GetDict("Font");
  EXPECT_EQ(ToStd(font->GetString("BaseFont")), "Helvetica");
  EXPECT_EQ(font->GetDict("Self"), font);  // the self reference points at the copy

  // The parent's kids lead back to the pages: they are copied once through
  // the map, and the first top-level copy is the one recorded.
  CPDF_Array* kids = page1->GetDict()->GetDict("Parent")->GetArray("Kids");
  EXPECT_EQ(kids->GetDict(0), page1->GetDict());
  EXPECT_EQ(kids->GetDict(1)->GetDict("Parent"), page1->GetDict()->GetDict("Parent"));
  // A target the source cannot give becomes a null object of this store.
  EXPECT_EQ(page1->GetDict()->GetElementValue("Gone")->GetType(), PDF_OBJECT_NULL);
}

}  // namespace
