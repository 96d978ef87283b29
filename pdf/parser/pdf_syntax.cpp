/*
 * Turns objects into PDF text and converts names to and from their escaped form. Serialize writes
 * an object by its type; arrays and dictionaries hand their elements to SerializeMember, which
 * writes a reference or calls Serialize again one level deeper. Names pass through PDF_NameEncode
 * and strings through PDF_EncodeString on the way out. No state is kept between calls; object text
 * goes to the caller's builder.
 */
#include "pdf/parser/pdf_syntax.h"

#include "base/cqz_bytebuffer.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/parser/pdf_charclass.h"

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";

// A raw "#" would be read back as the start of an escape, so it is escaped too.
bool NeedsEscape(uint8_t ch) {
  return ch <= 0x20 || ch >= 0x7F || PDF_IsDelimiter(ch) || ch == '#';
}

void AppendDecimal(CQZ_TextBuilder& buffer, uint32_t value) {
  buffer << CQZ_String8::FormatInteger(static_cast<int32_t>(value), 0).AsView();
}

// The leading blank separates the number from the token before it, and tail supplies a generation
// of 0: an array holding object 5 comes out as "[ 5 0 R]".
void AppendReference(CQZ_TextBuilder& buffer, uint32_t objnum, const char* tail) {
  buffer << " ";
  AppendDecimal(buffer, objnum);
  buffer << tail;
}

void Serialize(CQZ_TextBuilder& buffer, const CPDF_Object* object, int depth);

// An element that is an indirect object in its own right is written as a
// reference to it.
void SerializeMember(CQZ_TextBuilder& buffer, const CPDF_Object* member, const char* tail,
                     int depth) {
  if (member && member->GetObjNum())
    AppendReference(buffer, member->GetObjNum(), tail);
  else
    Serialize(buffer, member, depth + 1);
}

// depth grows with each nesting level, so direct objects that lead back to themselves end in null
// instead of recursing without end. The object given at the top is written in full even when it
// has an object number; only members turn into references.
void Serialize(CQZ_TextBuilder& buffer, const CPDF_Object* object, int depth) {
  if (!object || depth > PDF_MAX_OBJECT_DEPTH) {
    buffer << " null";
    return;
  }
  switch (object->GetType()) {
    case PDF_OBJECT_BOOLEAN:
    case PDF_OBJECT_NUMBER:
      // Numbers and keywords need a blank in front, while strings, names and containers open with
      // a delimiter.
      buffer << " " << object->GetString().AsView();
      return;
    case PDF_OBJECT_STRING:
      buffer
          << PDF_EncodeString(static_cast<const CPDF_String*>(object)->GetBytes(), false).AsView();
      return;
    case PDF_OBJECT_NAME:
      buffer << "/" << PDF_NameEncode(static_cast<const CPDF_Name*>(object)->GetName()).AsView();
      return;
    case PDF_OBJECT_ARRAY: {
      auto* array = static_cast<const CPDF_Array*>(object);
      buffer << "[";
      for (int i = 0; i < array->GetCount(); ++i)
        SerializeMember(buffer, array->GetElement(i), " 0 R", depth);
      buffer << "]";
      return;
    }
    case PDF_OBJECT_DICTIONARY: {
      auto* dict = static_cast<const CPDF_Dictionary*>(object);
      buffer << "<<";
      int32_t position = dict->GetStartPosition();
      while (position) {
        CQZ_String8 key;
        const CPDF_Object* value = dict->GetNextElement(position, key);
        buffer << "/" << PDF_NameEncode(key).AsView();
        SerializeMember(buffer, value, " 0 R ", depth);
      }
      buffer << ">>";
      return;
    }
    case PDF_OBJECT_STREAM: {
      auto* stream = static_cast<const CPDF_Stream*>(object);
      // The dictionary goes out as it stands, with no Length computed here, so it must already
      // match the data.
      Serialize(buffer, stream->GetStreamDict(), depth + 1);
      buffer << "stream\r\n";
      buffer.AppendBlock(stream->GetData(), static_cast<int32_t>(stream->GetSize()));
      buffer << "\r\nendstream";
      return;
    }
    case PDF_OBJECT_NULL:
      buffer << " null";
      return;
    case PDF_OBJECT_REFERENCE:
      AppendReference(buffer, static_cast<const CPDF_Reference*>(object)->GetRefObjNum(), " 0 R ");
      return;
  }
}

}  // namespace

// A result of 0 does not tell the digit "0" from a byte that is no digit; PDF_IsHexDigit does.
int PDF_HexDigitValue(uint8_t ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return 0;
}

CQZ_String8 PDF_NameDecode(CQZ_String8View bytes) {
  const uint8_t* source = bytes.GetRawPtr();
  int32_t length = bytes.GetLength();
  CQZ_String8 result;
  // Decoding never makes a name longer, so length is enough: "A#20B" takes 5 bytes and fills 3.
  char* out = result.GetBuffer(length);
  if (!out) return result;
  int32_t written = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (source[i] == '#' && i + 2 < length) {
      out[written++] = static_cast<char>(PDF_HexDigitValue(source[i + 1]) << 4 |
                                         PDF_HexDigitValue(source[i + 2]));
      i += 2;
    } else {
      out[written++] = static_cast<char>(source[i]);
    }
  }
  result.ReleaseBuffer(written);
  return result;
}

CQZ_String8 PDF_NameDecode(const CQZ_String8& bytes) {
  if (bytes.Find('#', 0) < 0) return bytes;
  return PDF_NameDecode(bytes.AsView());
}

CQZ_String8 PDF_NameEncode(const CQZ_String8& name) {
  int32_t length = name.GetLength();
  int32_t escapes = 0;
  bool changed = false;
  for (int32_t i = 0; i < length; ++i) {
    uint8_t ch = static_cast<uint8_t>(name[i]);
    // NUL is tested first because NeedsEscape is true for it as well, though it takes no room in
    // the result.
    if (ch == 0)
      changed = true;
    else if (NeedsEscape(ch))
      escapes++;
  }
  if (!changed && escapes == 0) return name;
  CQZ_String8 result;
  // Each escaped byte grows from one to three: "A B" needs 3 + 2 = 5 bytes for "A#20B". Dropped
  // NULs leave room over, so written gives the final length.
  char* out = result.GetBuffer(length + 2 * escapes);
  if (!out) return result;
  int32_t written = 0;
  for (int32_t i = 0; i < length; ++i) {
    uint8_t ch = static_cast<uint8_t>(name[i]);
    if (ch == 0) continue;
    if (!NeedsEscape(ch)) {
      out[written++] = static_cast<char>(ch);
      continue;
    }
    out[written++] = '#';
    out[written++] = kUpperHex[ch >> 4];
    out[written++] = kUpperHex[ch & 15];
  }
  result.ReleaseBuffer(written);
  return result;
}

CQZ_String8 PDF_EncodeString(const CQZ_String8& bytes, bool hex) {
  CQZ_TextBuilder text;
  int32_t length = bytes.GetLength();
  if (hex) {
    text << "<";
    for (int32_t i = 0; i < length; ++i) {
      uint8_t ch = static_cast<uint8_t>(bytes[i]);
      char digits[2] = {kUpperHex[ch >> 4], kUpperHex[ch & 15]};
      text.AppendBlock(digits, 2);
    }
    text << ">";
    return text.GetByteString();
  }
  text << "(";
  for (int32_t i = 0; i < length; ++i) {
    uint8_t ch = static_cast<uint8_t>(bytes[i]);
    switch (ch) {
      case '\n':
        text << "\\n";
        break;
      // A bare CR in a literal string is read back as LF, so it has to be escaped to survive.
      case '\r':
        text << "\\r";
        break;
      case '(':
      case ')':
      case '\\': {
        char escaped[2] = {'\\', static_cast<char>(ch)};
        text.AppendBlock(escaped, 2);
        break;
      }
      default:
        text.AppendBlock(&ch, 1);
    }
  }
  text << ")";
  return text.GetByteString();
}

CQZ_TextBuilder& PDF_SerializeObject(CQZ_TextBuilder& buffer, const CPDF_Object* object) {
  Serialize(buffer, object, 0);
  return buffer;
}
