/*
 * Tests the XML reader by parsing short inputs and comparing the tree, flattened by Dump into one
 * line, with the expected text. Parse wraps the returned root in a unique_ptr, so each tree is
 * freed at the end of its use. Further tests cover lookups, the depth limit, randomly damaged
 * input and a failed allocation. The reader is forgiving: many malformed inputs still give a tree,
 * and the tables record which tree.
 */
#include "base/cqz_xmlelement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/base/memory_fixture.h"

namespace {

std::string Narrow(const CQZ_String16& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0x20 && unit < 0x7F) {
      out += static_cast<char>(unit);
    } else {
      // Backslash, u, four hex digits and the terminator take 7 bytes; a 16-bit unit never needs
      // more digits.
      char escape[8];
      snprintf(escape, sizeof(escape), "\\u%04X", static_cast<unsigned>(unit));
      out += escape;
    }
  }
  return out;
}

std::string Str(const CQZ_String8& text) { return std::string(text.c_str(), text.GetLength()); }

// tag{namespace}[attributes](children), content segments in quotes.
std::string Dump(const CQZ_XmlElement* element) {
  // A failed parse gives a null root, which the tables expect as this word.
  if (!element) return "null";
  std::string out = Str(element->GetTagName());
  if (!element->GetNamespace().IsEmpty()) out += "{" + Str(element->GetNamespace()) + "}";
  const CQZ_XmlAttrList& attributes = element->GetAttributes();
  if (attributes.GetSize() > 0) {
    out += "[";
    for (int32_t i = 0; i < attributes.GetSize(); ++i) {
      const CQZ_XmlAttribute* attribute = attributes.GetAt(i);
      if (i > 0) out += " ";
      if (!attribute->namespaceURI.IsEmpty()) out += "{" + Str(attribute->namespaceURI) + "}";
      out += Str(attribute->name) + "=" + Narrow(attribute->value);
    }
    out += "]";
  }
  out += "(";
  // Elements and content segments share one index in document order, so the kind decides which
  // getter applies.
  for (int32_t i = 0; i < element->CountChildren(); ++i) {
    if (i > 0) out += ",";
    out += element->GetChildKind(i) == QZ_XML_CHILD_ELEMENT
               ? Dump(element->GetChildElement(i))
               : "\"" + Narrow(element->GetContent(i)) + "\"";
  }
  return out + ")";
}

// The caller owns the tree. The length is passed explicitly, so the input may hold zero bytes.
std::unique_ptr<CQZ_XmlElement> Parse(const std::string& text, int32_t* consumed = nullptr) {
  return std::unique_ptr<CQZ_XmlElement>(CQZ_XmlElement::Parse(
      reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), consumed));
}

// The rows show the leniency: a run of spaces becomes one and trailing space is dropped, the later
// of two equal attributes wins (b='1' b="2" gives 2), an unquoted value reads as empty, and
// elements still open at the end are kept.
TEST(XmlReader, BuildsTheTreeOfForgivingInput) {
  struct {
    const char* input;
    const char* tree;
  } const cases[] = {
      {"<a>x</a>", "a(\"x\")"},
      {"junk<?xml version='1.0'?><!-- c --><!DOCTYPE x --><a/>", "a()"},
      {"<a> x  y </a>", "a(\" x y\")"},
      {"<a>x <b/> y<!-- c --> z <?p?></a>", "a(\"x\",b(),\" y z\")"},
      {"<a>&lt;&#65;&#x41;&#X41;&gt;&amp;&apos;&quot;</a>", "a(\"<AA)>&'\"\")"},
      {"<a>\xC3\xA9\xC3&amp;</a>", "a(\"\\u00E9&\")"},  // an unfinished sequence is dropped
      {"<a b='1' b=\"2\" c='&lt;\xC3\xA9 x'/>", "a[b=2 c=<\\u00E9 x]()"},
      {"<a b=x>t</a>", "a[b=](\"t\")"},
      {"<p:a xmlns:p='urn:p'/>", "a{urn:p}()"},
      {"<p:a/>", "a()"},
      {"<a xmlns='urn:d' xmlns:q='urn:q' q:x='1' y='2'><b/><q:c/></a>",
       "a{urn:d}[{urn:q}x=1 y=2](b{urn:d}(),c{urn:q}())"},
      {"<a><b></a>", "a(b())"},
      {"<a><b>t</c>u</a>", "a(b(\"t\"),\"u\")"},  // end tags are not compared
      {"<a b>text</a>", "a(\"text\")"},
      {"<a $>", "null"},
      {"</a>", "null"},
      {"no tags", "null"},
      {"<a>x<", "a(\"x\")"},
      {"<a>x < y</a>", "a(\"x\")"},  // '<' before a non-name ends the content
      {"<a", "a()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Dump(Parse(c.input).get()), c.tree);
  }
}

// The brackets show that the text around a dropped reference survives. The very long numbers
// exceed 64 bits, so a parser that let them wrap could arrive at a valid character. D800 is a lone
// surrogate and 110000 is one past the last code point.
TEST(XmlReader, ReferencesThatNameNoCharacterInsertNothing) {
  struct {
    const char* input;
    const char* tree;
  } const cases[] = {
      {"<a>[&bogus;]</a>", "a(\"[]\")"},
      {"<a>[&#0;][&#x0;]</a>", "a(\"[][]\")"},
      {"<a>[&#99999999999999999999;]</a>", "a(\"[]\")"},
      {"<a>[&#xFFFFFFFFFFFFFFFF1;]</a>", "a(\"[]\")"},
      {"<a>[&#xD800;]</a>", "a(\"[]\")"},
      {"<a>[&#x1F600;]</a>", "a(\"[\\uD83D\\uDE00]\")"},
      {"<a>[&#x10FFFF;&#x110000;]</a>", "a(\"[\\uDBFF\\uDFFF]\")"},
      {"<a b='&nope;x'/>", "a[b=x]()"},
      {"<a>&lt", "a(\"<\")"},  // a missing ';' runs to the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Dump(Parse(c.input).get()), c.tree);
  }
}

TEST(XmlReader, LooksUpChildrenContentAndNamespaces) {
  const std::string text = "<r xmlns:n='urn:n'><status>ok</status>t<n:v/><hint>h</hint></r>";
  int32_t consumed = 0;
  auto root = Parse(text + "trailing", &consumed);
  ASSERT_TRUE(root);
  // The count stops right after the root's end tag and leaves out the 8 bytes of "trailing".
  EXPECT_EQ(consumed, static_cast<int32_t>(text.size()));
  const CQZ_XmlElement* status = root->GetElement("status");
  ASSERT_TRUE(status);
  EXPECT_EQ(Narrow(status->GetContent(0)), "ok");
  // An empty name matches the first element child.
  EXPECT_EQ(root->GetElement(""), status);
  EXPECT_EQ(Str(root->GetElement("v")->GetNamespace()), "urn:n");
  EXPECT_EQ(Str(root->GetElement("v")->GetNamespaceURI("n")), "urn:n");
  EXPECT_EQ(root->GetElement("missing"), nullptr);
  // Indexes count both kinds of child: 0 is status, 1 is the text t, 2 is v and 3 is hint.
  EXPECT_EQ(Narrow(root->GetContent(1)), "t");
  EXPECT_TRUE(root->GetContent(0).IsEmpty());   // an element child
  EXPECT_TRUE(root->GetContent(99).IsEmpty());  // no such child
  EXPECT_EQ(root->GetElement("hint")->GetParent(), root.get());
  root->RemoveChildren();
  EXPECT_EQ(root->CountChildren(), 0);
  EXPECT_EQ(Str(root->GetTagName()), "r");
}

TEST(XmlReader, DeepNestingEndsTheParseAtTheDepthLimit) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "<a>";
  auto root = Parse(text);
  ASSERT_TRUE(root);
  // The root is itself a level, so counting starts at 1 and each nested element found adds one.
  int32_t depth = 1;
  for (const CQZ_XmlElement* e = root.get(); (e = e->GetElement("a")) != nullptr;) ++depth;
  EXPECT_EQ(depth, QZ_XML_MAX_DEPTH);
}

TEST(XmlReader, SurvivesDamagedCopiesOfAValidAnswer) {
  const std::string valid =
      "<?xml version='1.0'?><r xmlns:n='urn:n' a='&amp;&#x41;'><!-- c --><n:status>ok</n:status>"
      "<hint>x &lt; y</hint><version>1.2</version><build b=\"3\"/></r>";
  // A fixed seed makes each run damage the text identically, so a failure can be repeated. The
  // unsigned arithmetic wraps by definition.
  uint32_t seed = 5;
  const char alphabet[] = "<>/&;#x='\" :?!-a";
  for (int round = 0; round < 2000; ++round) {
    std::string text = valid;
    for (int flips = 0; flips < 3; ++flips) {
      seed = seed * 1103515245 + 12345;
      // Higher bits are used because the low bits of such a generator repeat quickly. Subtracting
      // 1 from sizeof keeps the terminating zero out of the choices.
      text[(seed >> 8) % text.size()] = alphabet[(seed >> 24) % (sizeof(alphabet) - 1)];
    }
    int32_t consumed = -1;
    Parse(text, &consumed);
    // The tree itself is not checked; the reader just has to return and not report more bytes than
    // it was given.
    EXPECT_LE(consumed, static_cast<int32_t>(text.size()));
  }
}

// Running out of memory must give null, not part of a tree.
TEST(XmlReader, FailedAllocationGivesNull) {
  ScopedFailingAllocation failing;
  EXPECT_EQ(Parse("<a b='1'>x<c/></a>"), nullptr);
}

}  // namespace
