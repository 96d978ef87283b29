// Writes the seed inputs of every fuzz target from a folder of PDF files,
// reading them with the engine itself: whole files for the parser (and the
// encrypted ones, with an empty password, for the security handlers), page
// contents for the content interpreter, the archive of each first page's
// objects for the archive reader, the encoded data of streams by their first
// filter for the decoders (with the layout each target expects), and
// functions, shadings, CMaps, ToUnicode maps, metadata and raw objects for
// the other readers. Usage: fuzz_seeds PDF_FOLDER OUT_FOLDER; each target's
// seeds go to OUT_FOLDER/TARGET/.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_object.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_parseoptions.h"
#include "pdf/parser/cpdf_parser.h"
#include "pdfwrite/cpdf_objectarchive.h"
#include "tests/support/engine_root.h"

namespace {

// Bounds that keep the seed sets quick to load: libFuzzer mutates small
// inputs best, and the largest seed sets its default input length.
constexpr size_t kMaxSeedsPerTarget = 400;
// The parser's seeds are every file small enough.
constexpr size_t kMaxParserSeeds = 2000;
constexpr size_t kMaxSeedBytes = 64 << 10;
constexpr size_t kMaxFileSeedBytes = 512 << 10;
constexpr uint32_t kObjectsScanned = 2000;
constexpr int kArchiveObjects = 16;

std::string out_folder;
std::map<std::string, size_t> written;

void WriteSeed(const std::string& target, const std::string& name, const std::string& data,
               size_t limit = kMaxSeedBytes) {
  if (data.empty() || data.size() > limit) return;
  size_t& count = written[target];
  if (count >= (target == "parser" ? kMaxParserSeeds : kMaxSeedsPerTarget)) return;
  const std::string folder = out_folder + "/" + target;
  mkdir(folder.c_str(), 0755);
  std::ofstream(folder + "/" + name, std::ios::binary) << data;
  ++count;
}

std::string Bytes(const uint8_t* data, uint32_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

std::string Decoded(const CPDF_Object* stream) {
  CPDF_StreamReader reader;
  reader.LoadStream(stream, false, 0, false);
  return Bytes(reader.GetData(), reader.GetSize());
}

// The first filter's name and its parameters.
CQZ_String8 FirstFilter(const CPDF_Dictionary* dict, const CPDF_Dictionary*& params) {
  params = nullptr;
  const CPDF_Object* filter = dict->GetElementValue("Filter");
  if (!filter) return CQZ_String8();
  if (const CPDF_Array* filters = filter->AsArray()) {
    if (filters->GetCount() == 0) return CQZ_String8();
    if (const CPDF_Array* all = dict->GetArray("DecodeParms")) params = all->GetDict(0);
    return filters->GetString(0);
  }
  params = dict->GetDict("DecodeParms");
  return filter->GetString();
}

int Param(const CPDF_Dictionary* params, const char* key, int fallback) {
  return params ? params->GetInteger(key, fallback) : fallback;
}

// The six parameter bytes of the flate and LZW targets.
std::string PredictorHeader(const CPDF_Dictionary* params) {
  const int columns = Param(params, "Columns", 1);
  std::string header(6, '\0');
  header[0] = char(Param(params, "Predictor", 1));
  header[1] = char(Param(params, "Colors", 1));
  header[2] = char(Param(params, "BitsPerComponent", 8));
  header[3] = char(columns >> 8);
  header[4] = char(columns);
  header[5] = char(Param(params, "EarlyChange", 1));
  return header;
}

// The six parameter bytes of the fax target.
std::string FaxHeader(const CPDF_Dictionary* dict, const CPDF_Dictionary* params) {
  const int columns = Param(params, "Columns", 1728);
  const int rows = Param(params, "Rows", dict->GetInteger("Height"));
  std::string header(6, '\0');
  header[0] = char(Param(params, "K", 0));
  header[1] = char((Param(params, "EndOfLine", 0) ? 1 : 0) |
                   (Param(params, "EncodedByteAlign", 0) ? 2 : 0) |
                   (Param(params, "BlackIs1", 0) ? 4 : 0));
  header[2] = char(columns >> 8);
  header[3] = char(columns);
  header[4] = char(rows >> 8);
  header[5] = char(rows);
  return header;
}

void StreamSeeds(const std::string& name, const CPDF_Stream* stream) {
  const CPDF_Dictionary* dict = stream->GetStreamDict();
  if (!dict) return;
  const std::string raw = Bytes(stream->GetData(), stream->GetSize());
  const CPDF_Dictionary* params = nullptr;
  const CQZ_String8 filter = FirstFilter(dict, params);
  if (filter == "FlateDecode" || filter == "Fl") WriteSeed("flate", name, PredictorHeader(params) + raw);
  if (filter == "LZWDecode" || filter == "LZW") WriteSeed("lzw", name, PredictorHeader(params) + raw);
  if (filter == "ASCII85Decode" || filter == "A85") WriteSeed("ascii85", name, raw);
  if (filter == "ASCIIHexDecode" || filter == "AHx") WriteSeed("asciihex", name, raw);
  if (filter == "RunLengthDecode" || filter == "RL") WriteSeed("runlength", name, raw);
  if (filter == "CCITTFaxDecode" || filter == "CCF") WriteSeed("fax", name, FaxHeader(dict, params) + raw);
  if (filter == "DCTDecode" || filter == "DCT") WriteSeed("jpeg", name, raw);
  if (filter == "JPXDecode") WriteSeed("jpx", name, raw);
  if (dict->GetString("Type") == "Metadata") WriteSeed("xml", name, Decoded(stream));
  if (dict->GetString("Type") == "CMap") WriteSeed("cmap", name, Decoded(stream));
  if (dict->GetInteger("FunctionType", -1) == 4) WriteSeed("calculator", name, Decoded(stream));
}

// The object's bytes as stored, renumbered 1, with the objects it refers to
// directly after it: the subject and its functions, spaces and streams.
std::string ObjectText(CPDF_Parser& parser, CPDF_Object* object) {
  auto binary = [&](uint32_t objnum) {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    parser.GetIndirectBinary(objnum, data, size);
    std::string text = data ? Bytes(data, size) : std::string();
    if (data) QZ_Free(data);
    return text;
  };
  std::string subject = binary(object->GetObjNum());
  const size_t space = subject.find(' ');
  if (subject.empty() || space == std::string::npos) return std::string();
  std::string text = "1" + subject.substr(space) + "\n";
  const CPDF_Dictionary* dict = object->GetDict();
  if (!dict) return text;
  int32_t position = dict->GetStartPosition();
  while (position) {
    CQZ_String8 key;
    CPDF_Object* value = dict->GetNextElement(position, key);
    if (value && value->GetType() == PDF_OBJECT_REFERENCE)
      text += binary(static_cast<CPDF_Reference*>(value)->GetRefObjNum());
  }
  return text;
}

void ObjectSeeds(CPDF_Parser& parser, const std::string& stem) {
  CPDF_ObjectStore* store = parser.GetDocument()->GetStore();
  const bool encrypted = parser.GetCryptoHandler() != nullptr;
  const uint32_t last = std::min(parser.GetLastObjNum(), kObjectsScanned);
  for (uint32_t objnum = 1; objnum <= last; ++objnum) {
    CPDF_Object* object = store->GetIndirectObject(objnum);
    if (!object) continue;
    const std::string name = stem + "-" + std::to_string(objnum);
    if (object->GetType() == PDF_OBJECT_STREAM) StreamSeeds(name, static_cast<CPDF_Stream*>(object));
    const CPDF_Dictionary* dict = object->GetDict();
    if (!dict) continue;
    if (CPDF_Object* map = dict->GetElementValue("ToUnicode"))
      if (map->GetType() == PDF_OBJECT_STREAM) WriteSeed("tounicode", name, Decoded(map));
    if (encrypted) continue;  // stored bytes are still encrypted
    if (objnum <= 64) {
      uint8_t* data = nullptr;
      uint32_t size = 0;
      parser.GetIndirectBinary(objnum, data, size);
      if (data) WriteSeed("lexer", name, Bytes(data, size));
      if (data) QZ_Free(data);
    }
    if (dict->KeyExist("FunctionType")) WriteSeed("function", name, ObjectText(parser, object));
    if (dict->KeyExist("ShadingType")) WriteSeed("shading", name, ObjectText(parser, object));
  }
}

void PageSeeds(CPDF_Document* document, const std::string& stem) {
  CPDF_Dictionary* dict = document->GetPageCount() > 0 ? document->GetPage(0) : nullptr;
  if (!dict) return;
  std::string content;
  CPDF_Object* contents = dict->GetElementValue("Contents");
  if (contents && contents->GetType() == PDF_OBJECT_STREAM) content = Decoded(contents);
  if (const CPDF_Array* parts = contents ? contents->AsArray() : nullptr)
    for (int i = 0; i < parts->GetCount(); ++i)
      if (CPDF_Stream* part = parts->GetStream(i)) content += Decoded(part) + "\n";
  WriteSeed("content", stem, content);
  CPDF_DocumentResourceLoader loader(document);
  CPDF_Page page;
  page.Load(document, dict, false, &loader);
  CPDF_ParseOptions options;
  page.ParseContent(&options);
  CPDF_ObjectArchiveWriter writer;
  int count = 0;
  for (CQZ_PtrList::Node* node = page.GetObjectList().GetHead(); node && count < kArchiveObjects;
       node = node->next, ++count)
    writer.WritePageObject(CPDF_PageObjectHolder::GetObjectAt(node));
  WriteSeed("archive", stem, Bytes(writer.GetArchive().GetBuffer(), writer.GetArchive().GetSize()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void FileSeeds(const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name;
  const std::string stem = name.substr(0, name.rfind('.'));
  CPDF_Parser parser;
  const int result = parser.StartParse(CQZ_String8(path.c_str()));
  const std::string file = ReadFile(path);
  WriteSeed("parser", stem, file, kMaxFileSeedBytes);
  if (result != PDF_PARSE_SUCCESS) return;
  if (parser.GetCryptoHandler()) WriteSeed("security", stem, std::string(1, '\0') + file, kMaxFileSeedBytes);
  ObjectSeeds(parser, stem);
  PageSeeds(parser.GetDocument(), stem);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seeds PDF_FOLDER OUT_FOLDER\n");
    return 2;
  }
  out_folder = argv[2];
  mkdir(out_folder.c_str(), 0755);
  std::vector<std::string> names;
  if (DIR* dir = opendir(argv[1])) {
    while (dirent* entry = readdir(dir))
      if (std::strstr(entry->d_name, ".pdf")) names.push_back(entry->d_name);
    closedir(dir);
  }
  // In an order that mixes the corpus's sources, so that the first seeds
  // of a target do not all come from one of them.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::hash<std::string>()(a) < std::hash<std::string>()(b);
  });
  test_support::EngineRoot engine;
  engine.Start(true);
  for (const std::string& name : names) FileSeeds(argv[1], name);
  engine.Stop();
  for (const auto& [target, count] : written) std::printf("%s: %zu seeds\n", target.c_str(), count);
  return 0;
}
