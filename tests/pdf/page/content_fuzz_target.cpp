// libFuzzer entry of the content interpreter: the input is the content
// stream of the one page of a small document whose resources offer each
// kind the operators name (fonts simple and Type 3, an image, a form, a
// graphics state, colour spaces, shading and tiling patterns, a shading),
// loaded through the document's resource loader and interpreted twice, as
// the viewer does (forms kept) and as the editor does (forms flattened).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_parseoptions.h"
#include "pdf/parser/cpdf_parser.h"
#include "pdf/parser/ipdf_fileread.h"
#include "tests/support/fuzz_engine.h"

namespace {

// Objects 1 to 13 of the document; the page's content is object 14.
const char* const kObjects[] = {
    "<< /Type /Catalog /Pages 2 0 R >>",
    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 14 0 R /Resources 4 0 R >>",
    "<< /Font << /F1 5 0 R /F3 6 0 R >> /XObject << /Im1 8 0 R /Fm1 9 0 R >>"
    " /ExtGState << /GS1 << /CA 0.5 /ca 0.5 /LW 2 /BM /Multiply /D [[2 1] 0] >> >>"
    " /ColorSpace << /CS1 [/Indexed /DeviceRGB 1 <000000FFFFFF>] /CS2 [/Pattern /DeviceRGB]"
    " /CS3 [/Separation /Spot /DeviceCMYK 12 0 R] >>"
    " /Pattern << /P1 10 0 R /P2 << /PatternType 2 /Shading 11 0 R >> >>"
    " /Shading << /Sh1 11 0 R >> /Properties << /MC1 << /Title (t) >> >> >>",
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 0 0]"
    " /CharProcs << /a 7 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97"
    " /LastChar 97 /Widths [10] /Resources << >> >>",
    "<< /Length 24 >>\nstream\n10 0 0 0 10 10 d1 0 0 10 10 re f\nendstream",
    "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB"
    " /BitsPerComponent 8 /Length 12 >>\nstream\n\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff"
    "\nendstream",
    "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources 4 0 R /Length 14 >>\nstream\n"
    "0 0 m 5 5 l S\nendstream",
    "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4 4] /XStep 4 /YStep 4"
    " /Resources << >> /Length 12 >>\nstream\n0 0 2 2 re f\nendstream",
    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function 13 0 R >>",
    "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1 0 0 0] /N 1 >>",
    "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>",
};

// The document with the content as its page's stream, with a correct
// cross-reference table so that no input needs the rebuild.
std::string DocumentWithContent(const uint8_t* data, size_t size) {
  std::string file = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  auto add = [&](const std::string& body) {
    offsets.push_back(file.size());
    file += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  for (const char* object : kObjects) add(object);
  add("<< /Length " + std::to_string(size) + " >>\nstream\n" +
      std::string(reinterpret_cast<const char*>(data), size) + "\nendstream");
  const size_t xref = file.size();
  file += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  char entry[32];
  for (size_t offset : offsets) {
    snprintf(entry, sizeof(entry), "%010zu 00000 n \n", offset);
    file += entry;
  }
  file += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\n";
  file += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return file;
}

void Interpret(CPDF_Document* document, const CPDF_ParseOptions& options) {
  CPDF_DocumentResourceLoader loader(document);
  CPDF_Page page;
  page.Load(document, document->GetPage(0), false, &loader);
  page.ParseContent(&options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return 0;
  test_support::StartFuzzEngine();
  const std::string file = DocumentWithContent(data, size);
  CPDF_Parser parser;
  if (parser.StartParseFile(new CPDF_MemoryFileRead(reinterpret_cast<const uint8_t*>(file.data()),
                                                    uint32_t(file.size()))) != PDF_PARSE_SUCCESS)
    __builtin_trap();  // the template itself must open
  CPDF_ParseOptions viewer;
  Interpret(parser.GetDocument(), viewer);
  CPDF_ParseOptions editor;
  editor.form_objects = 0;
  editor.decode_inline_images = 0;
  Interpret(parser.GetDocument(), editor);
  return 0;
}
