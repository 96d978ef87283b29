// Run-time classes and the containers.
#include "classlib/collections.h"
#include "classlib/cwnd.h"
#include "support/win_gtest.h"

namespace {

// Three classes form the chain CObject, Shape, Square, with Abstract as a second branch under
// Shape, so kinship can be tested upwards and sideways.
class Shape : public CObject {
  DECLARE_DYNCREATE(Shape)
 public:
  int sides = 0;
};
IMPLEMENT_DYNCREATE(Shape, CObject)

class Square : public Shape {
  DECLARE_DYNCREATE(Square)
 public:
  // The value 4 is set only here, so finding it later shows that creation by class ran the real
  // constructor.
  Square() { sides = 4; }
};
IMPLEMENT_DYNCREATE(Square, Shape)

class Abstract : public Shape {
  // The DYNAMIC macros give run-time class data without a factory, so kinship works but
  // CreateObject gives null, although the class can still be constructed directly.
  DECLARE_DYNAMIC(Abstract)
};
IMPLEMENT_DYNAMIC(Abstract, Shape)

TEST(RuntimeClass, NamesKinshipAndCreation) {
  EXPECT_STREQ(RUNTIME_CLASS(Square)->m_lpszClassName, "Square");
  EXPECT_EQ(RUNTIME_CLASS(Square)->m_pBaseClass, RUNTIME_CLASS(Shape));

  CObject* made = RUNTIME_CLASS(Square)->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(Square));
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(Shape)));
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(Abstract)));
  EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_EQ(static_cast<Square*>(made)->sides, 4);
  delete made;

  EXPECT_EQ(RUNTIME_CLASS(Abstract)->CreateObject(), nullptr);  // no dynamic creation
  Abstract plain;
  EXPECT_TRUE(plain.IsKindOf(RUNTIME_CLASS(Shape)));
  CObject* wnd = RUNTIME_CLASS(CWnd)->CreateObject();
  EXPECT_TRUE(wnd->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
  delete wnd;
}

TEST(Containers, ListPositionsAndArrayEdges) {
  CStringList list;
  POSITION b = list.AddTail(L"b");
  list.AddHead(L"a");
  // The list grows as b, then a b, then a b d, then a b c d. The position of b stays usable
  // through the insertions around it.
  list.InsertAfter(b, L"d");
  list.InsertBefore(list.Find(L"d"), L"c");
  CString joined;
  for (POSITION p = list.GetHeadPosition(); p;) joined += list.GetNext(p);
  EXPECT_EQ(joined, L"abcd");
  // Removing b leaves a c d, and taking the tail leaves a c, so index 1 is c and index 2 has no
  // position.
  list.RemoveAt(b);
  EXPECT_EQ(list.RemoveTail(), L"d");
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAt(list.FindIndex(1)), L"c");
  EXPECT_EQ(list.FindIndex(2), nullptr);

  CDWordArray numbers;
  // The array becomes 0, 0, 0, 7.
  numbers.InsertAt(3, 7);  // beyond the end: grows with zeros first
  EXPECT_EQ(numbers.GetSize(), 4);
  EXPECT_EQ(numbers[0], 0u);
  EXPECT_EQ(numbers[3], 7u);
  numbers.RemoveAt(2, 10);  // a count beyond the end removes to the end
  EXPECT_EQ(numbers.GetSize(), 2);
  EXPECT_EQ(numbers.GetAt(5), 0u);  // out of range reads give 0
}

TEST(Containers, MapStringToPtrGrowsIteratesAndRemoves) {
  CMapStringToPtr map;
  const int kCount = 500;  // forces several rehashes
  for (int i = 0; i < kCount; ++i) {
    CString key;
    // Each value is its index plus one, so no stored pointer is null: key0 holds 1 and key499
    // holds 500.
    key.Format(L"key%d", i);
    map[key] = reinterpret_cast<void*>(static_cast<INT_PTR>(i + 1));
  }
  // Setting an existing key replaces its value and leaves the count at 500.
  map.SetAt(L"key7", reinterpret_cast<void*>(INT_PTR{1000}));
  EXPECT_EQ(map.GetCount(), kCount);

  void* value = nullptr;
  ASSERT_TRUE(map.Lookup(L"key7", value));
  EXPECT_EQ(reinterpret_cast<INT_PTR>(value), 1000);
  EXPECT_FALSE(map.Lookup(L"KEY7", value));  // keys are case-sensitive

  EXPECT_TRUE(map.RemoveKey(L"key3"));
  EXPECT_FALSE(map.RemoveKey(L"key3"));
  INT_PTR seen = 0, sum = 0;
  for (POSITION p = map.GetStartPosition(); p;) {
    CString key;
    map.GetNextAssoc(p, key, value);
    ++seen;
    sum += reinterpret_cast<INT_PTR>(value);
  }
  EXPECT_EQ(seen, kCount - 1);
  // The values 1 to 500 add up to 125250. Removing key3 takes off 4, and key7 trades 8 for 1000,
  // which gives 126238. A skipped or repeated entry would normally upset the count or this sum.
  EXPECT_EQ(sum, INT_PTR{kCount} * (kCount + 1) / 2 - 4 - 8 + 1000);
}

}  // namespace
