/*
 * Exercises the PDF object classes on small values read from text or built in place: conversions,
 * comparison, references, change marks, cloning, editing of containers and freeing. Objects from
 * Parse sit in an ObjectPtr that frees them, while objects reached through a store stay the
 * store's and are used through bare pointers. Where a store loads from a TextParser, the parser is
 * declared first so that it outlives the store. Setters take over the objects they are given, so a
 * pointer passed in must not be freed again by the test.
 */
#include <gtest/gtest.h>

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "tests/base/memory_fixture.h"
#include "tests/pdf/pdf_test_support.h"

namespace {

using pdf_test::ObjectPtr;
using pdf_test::Parse;
using pdf_test::Serialized;
using pdf_test::TextParser;
using pdf_test::ToStd;

// A real loses its fraction as an integer, so -2.7 gives -2, while its string form repeats the
// source text. The keyword true is 1 as an integer but 0 as a number, and null and arrays fall
// back to 0 and the empty string.
TEST(PdfObject, ConversionsOfEachKind) {
  struct Case {
    const char* text;
    int integer;
    float number;
    const char* string;
  } cases[] = {
      {"2.7", 2, 2.7f, "2.7"},  {"-2.7", -2, -2.7f, "-2.7"},
      {"17", 17, 17, "17"},     {"true", 1, 0, "true"},
      {"false", 0, 0, "false"}, {"(ab)", 0, 0, "ab"},
      {"/Name", 0, 0, "Name"},  {"null", 0, 0, ""},
      {"[1]", 0, 0, ""},        {"-2147483648", INT32_MIN, -2147483648.0f, "-2147483648"},
  };
  for (const Case& c : cases) {
    ObjectPtr object = Parse(c.text);
    // Ends the test before a failed parse is dereferenced below.
    ASSERT_TRUE(object) << c.text;
    EXPECT_EQ(object->GetInteger(), c.integer) << c.text;
    EXPECT_FLOAT_EQ(object->GetNumber(), c.number) << c.text;
    EXPECT_EQ(ToStd(object->GetString()), c.string) << c.text;
  }
}

// A real where an integer is meant truncates toward zero and saturates at
// the 32-bit range (a width or an object number from a hostile file).
TEST(PdfObject, RealsBeyondTheIntegerRangeSaturate) {
  // The last two rows sit at the edges of the range as floats see it. Just under 2^31 floats are
  // 128 apart, so 2147483520 is the largest that fits and must pass unchanged. Beyond -2^31 the
  // step is 256, which makes -2147483904 the first float out of range.
  struct Case {
    const char* text;
    int integer;
  } cases[] = {
      {"9200000000000000000000.0", INT32_MAX},
      {"-9200000000000000000000.0", INT32_MIN},
      {"8410000000.", INT32_MAX},
      {"-2147483904.0", INT32_MIN},
      {"2147483520.0", 2147483520},
  };
  for (const Case& c : cases) {
    ObjectPtr object = Parse(c.text);
    ASSERT_TRUE(object) << c.text;
    EXPECT_EQ(object->GetInteger(), c.integer) << c.text;
  }
}

TEST(PdfObject, RectAndMatrixNeedTheExactElementCount) {
  // A wrong count gives the empty rectangle, not a partly filled one: right stays 0 although a
  // third number is there.
  EXPECT_EQ(Parse("[1 2 3]")->AsArray()->GetRect().right, 0);
  EXPECT_EQ(Parse("[1 2 3 4 5]")->AsArray()->GetRect().right, 0);
  // The parsed array dies at the end of this statement, so the rectangle is held by value.
  CQZ_RectF rect = Parse("[1 2 3 4]")->AsArray()->GetRect();
  EXPECT_EQ(rect.left, 1);
  EXPECT_EQ(rect.bottom, 2);
  EXPECT_EQ(rect.right, 3);
  EXPECT_EQ(rect.top, 4);
  // Five numbers give the identity's a of 1 instead of the 2 in the text.
  EXPECT_EQ(Parse("[2 0 0 2 5]")->AsArray()->GetMatrix().a, 1);
  CQZ_AffineMatrix matrix = Parse("[2 0 0 3 5 6]")->AsArray()->GetMatrix();
  EXPECT_EQ(matrix.d, 3);
  EXPECT_EQ(matrix.f, 6);
}

TEST(PdfObject, IsIdenticalComparesByKindAndValue) {
  // The kind decides first, so 1 and 1.0 differ, as do true and 1. Spelling and key order do not
  // count: <61> is the byte of (a), and a dictionary matches one with its entries swapped. A
  // shorter container never equals a longer one.
  struct Case {
    const char* a;
    const char* b;
    bool identical;
  } cases[] = {
      {"1", "1.0", false},
      {"1", "1", true},
      {"(a)", "<61>", true},
      {"[1 /A (x)]", "[1 /A (x)]", true},
      {"[1 2]", "[1 2 3]", false},
      {"<</A 1 /B [2]>>", "<</B [2] /A 1>>", true},
      {"<</A 1>>", "<</A 1 /B 2>>", false},
      {"<</A null>>", "<</B null>>", false},
      {"4 0 R", "4 0 R", true},
      {"true", "1", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Parse(c.a)->IsIdentical(Parse(c.b).get()), c.identical) << c.a << " vs " << c.b;
  EXPECT_TRUE(Parse("null")->IsIdentical(Parse("null").get()));
  EXPECT_FALSE(Parse("null")->IsIdentical(nullptr));
}

TEST(PdfObject, ReferencesResolveThroughTheStoreAndCyclesEnd) {
  // Object 1 is a plain value. Objects 2 and 3 refer to each other, 4 refers to itself, and 5 and
  // 6 are arrays that contain each other through references.
  TextParser parser(
      "1 0 obj 42 endobj\n"
      "2 0 obj 3 0 R endobj\n3 0 obj 2 0 R endobj\n"
      "4 0 obj 4 0 R endobj\n"
      "5 0 obj [6 0 R] endobj\n6 0 obj [5 0 R] endobj\n");
  CPDF_ObjectStore store(&parser);
  CPDF_ObjectStore other(nullptr);
  CPDF_Reference to_answer(&store, 1);
  EXPECT_EQ(to_answer.GetInteger(), 42);
  // Against a direct object the reference is followed, whichever side it stands on.
  EXPECT_TRUE(to_answer.IsIdentical(Parse("42").get()));
  EXPECT_TRUE(Parse("42")->IsIdentical(&to_answer));
  EXPECT_TRUE(CPDF_Reference(&other, 1).IsIdentical(&to_answer));  // stores are not compared
  // Across stores, what the references lead to decides: the other store's
  // object 1 is 7, its object 9 is 42 as well.
  other.InsertIndirectObject(1, new CPDF_Number(7));
  other.InsertIndirectObject(9, new CPDF_Number(42));
  EXPECT_FALSE(CPDF_Reference(&other, 1).IsIdenticalAcrossStores(&to_answer));
  EXPECT_TRUE(CPDF_Reference(&other, 9).IsIdenticalAcrossStores(&to_answer));
  // The plain comparison of two references goes by object number, so 9 and 1 differ although both
  // lead to 42.
  EXPECT_FALSE(CPDF_Reference(&other, 9).IsIdentical(&to_answer));
  // A cycle on both sides ends at the depth limit, unequal.
  for (uint32_t objnum : {20u, 21u}) {
    // Objects 20 and 21 mirror 5 and 6 of the first store. Both sides have the same shape at each
    // level, so no difference ever turns up and only the depth limit can end the walk.
    auto* array = new CPDF_Array;
    array->AddReference(&other, objnum == 20 ? 21 : 20);
    other.InsertIndirectObject(objnum, array);
  }
  CPDF_Reference looping(&store, 5);
  EXPECT_FALSE(CPDF_Reference(&other, 20).IsIdenticalAcrossStores(&looping));
  // A reference that never reaches a value must act like a missing one: 0, no dictionary, an empty
  // string.
  for (uint32_t objnum : {2u, 4u}) {
    CPDF_Reference cycle(&store, objnum);
    EXPECT_EQ(cycle.GetInteger(), 0);
    EXPECT_EQ(cycle.GetDict(), nullptr);
    EXPECT_TRUE(cycle.GetString().IsEmpty());
    EXPECT_FALSE(cycle.IsIdentical(Parse("7").get()));
  }
  // Five arrays end in a number here, while objects 5 and 6 go on containing each other, so the
  // two can never match.
  ObjectPtr nested = Parse("[[[[[1]]]]]");
  EXPECT_FALSE(CPDF_Reference(&store, 5).IsIdentical(nested.get()));
}

TEST(PdfObject, SettersMarkTheOutermostContainer) {
  TextParser parser("1 0 obj <</Type /Page /Resources <</Font <<>> >> >> endobj");
  CPDF_ObjectStore store(&parser);
  CPDF_Dictionary* page = store.GetIndirectObject(1)->GetDict();
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->IsModified());
  // The change is made two levels below the page. Only the outermost dictionary, which is the
  // numbered object, gets the mark.
  CPDF_Dictionary* fonts = page->GetDict("Resources")->GetDict("Font");
  fonts->SetAtName("F1", CQZ_String8("Helvetica"));
  EXPECT_TRUE(page->IsModified());
  EXPECT_FALSE(fonts->IsModified());
  EXPECT_FALSE(page->GetDict("Resources")->IsModified());

  // Clears the mark left by the font change, so that the check below sees the effect of SetAt
  // alone.
  page->ClearModified();
  CPDF_Object* type = page->GetElement("Type");
  page->SetAt("Type", type);  // the very object already stored: no release, no mark
  EXPECT_FALSE(page->IsModified());
  EXPECT_EQ(ToStd(page->GetString("Type")), "Page");
}

TEST(PdfObject, CloneKeepsNestedReferencesAndClearsTheHexFlag) {
  TextParser parser("1 0 obj <</Font 2 0 R /Name <4142>>> endobj\n2 0 obj <</Sub 3 0 R>> endobj");
  CPDF_ObjectStore store(&parser);
  // The clone is a direct object, hence number 0, and must be owned by the test, unlike the
  // original in the store.
  ObjectPtr copy(store.GetIndirectObject(1)->Clone(false));
  EXPECT_EQ(copy->GetObjNum(), 0u);
  EXPECT_EQ(copy->GetDict()->GetElement("Font")->GetType(), PDF_OBJECT_REFERENCE);
  auto* name = static_cast<CPDF_String*>(copy->GetDict()->GetElement("Name"));
  EXPECT_FALSE(name->IsHex());
  EXPECT_EQ(ToStd(name->GetBytes()), "AB");

  CPDF_Reference reference(&store, 2);
  // With true the outer reference is replaced by a copy of its target, but the references inside
  // that target stay references. Object 3 does not even exist here.
  ObjectPtr followed(reference.Clone(true));
  ASSERT_EQ(followed->GetType(), PDF_OBJECT_DICTIONARY);
  EXPECT_EQ(followed->GetDict()->GetElement("Sub")->GetType(), PDF_OBJECT_REFERENCE);
  ObjectPtr kept(reference.Clone(false));
  EXPECT_EQ(kept->GetType(), PDF_OBJECT_REFERENCE);
}

TEST(PdfObject, DictionaryKeepsRepeatedKeysAndReleasesWhatItReplaces) {
  ObjectPtr object = Parse("<</A 1 /A 2 /B (x)>>");
  CPDF_Dictionary* dict = object->GetDict();
  EXPECT_EQ(dict->GetCount(), 3);
  int visits = 0;
  // GetNextElement moves the position on by itself, and a position of 0 ends the walk.
  for (int32_t position = dict->GetStartPosition(); position;) {
    CQZ_String8 key;
    dict->GetNextElement(position, key);
    visits += ToStd(key) == "A";
  }
  EXPECT_EQ(visits, 2);
  // Either of the two values stored under A is accepted; the order of lookup is left open.
  EXPECT_NE(dict->GetInteger("A"), 0);

  dict->ReplaceKey("B", "A");  // the value that stood under A must not leak
  EXPECT_EQ(ToStd(dict->GetString("A")), "x");
  EXPECT_FALSE(dict->KeyExist("B"));
  dict->SetAt("A", nullptr);
  dict->SetAt("", new CPDF_Number(1));  // an empty key cannot be stored
  EXPECT_EQ(dict->GetInteger("Missing", 9), 9);
  EXPECT_FALSE(dict->GetBoolean("A", false));
}

TEST(PdfObject, ArraySettersOwnWhatTheyAreGiven) {
  ObjectPtr object = Parse("[1 2 3]");
  CPDF_Array* array = object->AsArray();
  // Inserting past the end fills the gap with empty slots: three elements, two gaps at 3 and 4 and
  // the new one at 5 make six.
  array->InsertAt(5, new CPDF_Number(6));
  EXPECT_EQ(array->GetCount(), 6);
  EXPECT_EQ(array->GetElement(3), nullptr);
  EXPECT_EQ(array->GetInteger(5), 6);
  array->SetAt(-1, new CPDF_Number(7));  // out of range: released, not leaked
  array->SetAt(9, new CPDF_Number(7));
  array->RemoveAt(0);
  EXPECT_EQ(array->GetInteger(0), 2);
  EXPECT_EQ(array->GetElement(-1), nullptr);
  // Removing the first element moved the rest down by one, and the empty slots are written as
  // null.
  EXPECT_EQ(Serialized(array), "[ 2 3 null null 6]");
  // A growth the memory manager refuses leaves the array as it was and
  // releases what it was given.
  CPDF_Number* refused = new CPDF_Number(8);
  {
    // The number is created before this guard so that its own allocation succeeds, and the braces
    // end the guard before the checks run.
    ScopedFailingAllocation failing;
    array->InsertAt(100000, refused);
  }
  EXPECT_EQ(array->GetCount(), 5);
}

TEST(PdfObject, StreamDataKeepsLengthInStep) {
  ObjectPtr object = Parse("<</Length 3 /Filter /FlateDecode /DecodeParms <<>>>>");
  // Ownership moves from the smart pointer to the stream built next; keeping both would free the
  // dictionary twice.
  auto* dict = static_cast<CPDF_Dictionary*>(object.release());
  auto* stream = new CPDF_Stream(nullptr, 0, dict);
  uint8_t bytes[] = {'a', 'b', 'c', 'd'};
  // The third argument keeps the filter entries, while Length goes from 3 to the new 4.
  stream->SetData(bytes, 4, true, false);
  EXPECT_EQ(stream->GetDict()->GetInteger("Length"), 4);
  EXPECT_TRUE(stream->GetDict()->KeyExist("Filter"));
  // Without source bytes the stream still gets the requested size, and its first byte reads as 0.
  // Passing false drops the decode parameters.
  stream->SetData(nullptr, 2, false, false);
  EXPECT_EQ(stream->GetSize(), 2u);
  EXPECT_EQ(stream->GetData()[0], 0);
  EXPECT_FALSE(stream->GetDict()->KeyExist("DecodeParms"));
  stream->ReplaceData(bytes, 3, nullptr);
  EXPECT_EQ(stream->GetDict()->GetInteger("Length"), 3);
  EXPECT_TRUE(stream->IsModified());
  // The stream is held by a bare pointer, so the test has to free it itself.
  stream->Release();
}

// Trees built by code may nest far deeper than anything read from a file:
// freeing them must not recurse, and the walks stay bounded.
TEST(PdfObject, DeepTreesAreFreedClonedAndWrittenWithoutRecursionLimits) {
  constexpr int kDepth = 100000;
  auto* root = new CPDF_Array;
  // Builds from the inside out: each round wraps the tree so far in a new array, which takes it
  // over.
  for (int i = 0; i < kDepth; ++i) {
    auto* parent = new CPDF_Array;
    parent->Add(root);
    root = parent;
  }
  ObjectPtr copy(root->Clone(false));
  ASSERT_TRUE(copy);
  EXPECT_FALSE(root->IsIdentical(copy.get()));  // differs below the depth limit
  // Writing stops at the depth limit and puts null there. One bracket on either side per level
  // gives twice the limit plus a little slack, where the full tree would need over 200000
  // characters.
  std::string text = Serialized(root);
  EXPECT_NE(text.find("null"), std::string::npos);
  EXPECT_LT(text.size(), 2u * PDF_MAX_OBJECT_DEPTH + 16);
  root->Release();
}

}  // namespace
