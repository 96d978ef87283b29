/*
 * Reads the family names, style, weight and charsets of the faces in an sfnt font file or
 * collection straight from its tables. The constructor keeps the first bytes and counts the faces;
 * ReadFace then finds the directory of one face and hands the table positions to ReadNames and
 * ReadStyleAndCharsets, which fill the result. Numbers in the file are big-endian. After the
 * constructor, file data comes in through Read, whose range check covers the offsets and lengths
 * taken from the file.
 */
#include "render/font/cqz_sfntfacereader.h"

#include <algorithm>

#include "base/cqz_growarray.h"
#include "base/iqz_os.h"
#include "base/iqz_systemfontlookup.h"
#include "render/font/qz_fontnames.h"

namespace {

constexpr uint32_t kTrueTypeVersion = 0x00010000;
constexpr uint32_t kOpenTypeTag = 0x4F54544F;       // 'OTTO'
constexpr uint32_t kAppleTrueTypeTag = 0x74727565;  // 'true'
constexpr uint32_t kNameTag = 0x6E616D65;           // 'name'
constexpr uint32_t kOs2Tag = 0x4F532F32;            // 'OS/2'
constexpr uint32_t kHeadTag = 0x68656164;           // 'head'
constexpr uint32_t kCmapTag = 0x636D6170;           // 'cmap'
constexpr uint32_t kMaxpTag = 0x6D617870;           // 'maxp'

constexpr uint16_t kPlatformMac = 1;
constexpr uint16_t kPlatformMicrosoft = 3;
constexpr uint16_t kMicrosoftSymbol = 0;
constexpr uint16_t kMicrosoftUnicode = 1;
constexpr uint16_t kLanguageEnglishUS = 0x409;
constexpr uint16_t kNameFamily = 1;

// OS/2 table: its fields' offsets and the least length that holds them.
constexpr uint32_t kOs2Weight = 4;
constexpr uint32_t kOs2Selection = 62;
// Equal to the version 0 length: the code-page range starts just where the shorter table ends, so
// it needs a second read.
constexpr uint32_t kOs2CodePages = 78;
constexpr uint32_t kOs2Version0Length = 78;
constexpr uint32_t kOs2Version1Length = 86;
constexpr uint16_t kSelectionItalic = 1;
constexpr uint16_t kSelectionBold = 1 << 5;
constexpr uint16_t kSelectionOblique = 1 << 9;
// head table: the Macintosh style bits.
constexpr uint32_t kHeadMacStyle = 44;
constexpr uint16_t kMacStyleBold = 1;
constexpr uint16_t kMacStyleItalic = 2;

// Windows charset of each bit of the OS/2 code-page range (first 32 bits).
struct QZ_CodePageBit {
  int bit;
  uint8_t charset;
};
// The order here is the order in which charsets are reported. The bits are distinct, so one face
// yields at most 16 entries, and the charsets array must have room for them.
const QZ_CodePageBit kCodePageBits[] = {
    {0, 0},   {1, 238},  {2, 204},  {3, 161},  {4, 162},  {5, 177},  {6, 178},  {7, 186},
    {8, 163}, {16, 222}, {17, 128}, {18, 134}, {19, 129}, {20, 136}, {21, 130}, {31, 2},
};

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

uint32_t Get32(const uint8_t* p) {
  // Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 would not
  // fit a signed int.
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

bool IsFaceVersion(uint32_t version) {
  return version == kTrueTypeVersion || version == kOpenTypeTag || version == kAppleTrueTypeTag;
}

// Writes one to four bytes by the size of the code. For example 0xE9 takes the second branch and
// gives C3 A9.
void AppendUtf8(uint32_t code, CQZ_String8* text) {
  if (code < 0x80) {
    *text += static_cast<char>(code);
  } else if (code < 0x800) {
    *text += static_cast<char>(0xC0 | code >> 6);
    *text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *text += static_cast<char>(0xE0 | code >> 12);
    *text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    *text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *text += static_cast<char>(0xF0 | code >> 18);
    *text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    *text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    *text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

CQZ_String8 Utf16BigEndianToUtf8(const uint8_t* bytes, uint32_t length) {
  CQZ_String8 text;
  // An odd last byte is left out, as a unit needs two.
  for (uint32_t i = 0; i + 1 < length; i += 2) {
    uint32_t unit = Get16(bytes + i);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < length) {
      const uint32_t low = Get16(bytes + i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // A surrogate pair carries ten bits in each half: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. The extra step over the low half keeps it from being read again as a
        // unit of its own.
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(unit, &text);
  }
  return text;
}

// A Macintosh Roman name, its ASCII part as it is (the rest as Latin-1).
CQZ_String8 MacRomanToUtf8(const uint8_t* bytes, uint32_t length) {
  CQZ_String8 text;
  for (uint32_t i = 0; i < length; ++i) AppendUtf8(bytes[i], &text);
  return text;
}

}  // namespace

// The file pointer is kept and used by later reads, so the file must stay valid as long as faces
// are read.
CQZ_SfntFaceReader::CQZ_SfntFaceReader(IQZ_OSFile* file) : file_(file) {
  file_size_ = file->GetSize();
  // Twelve bytes are the least that hold a face header, or a collection header up to its face
  // count.
  if (file_size_ < 12) return;
  head_size_ = std::min<int64_t>(file_size_, QZ_SFNT_HEAD_BYTES);
  if (!file->ReadBlock(head_, 0, size_t(head_size_))) {
    // With no head bytes on record, Read does not copy from the unfilled buffer.
    head_size_ = 0;
    return;
  }
  const uint32_t tag = Get32(head_);
  if (tag == QZ_FONT_TABLE_COLLECTION) {
    collection_ = true;
    // The count is taken as the file states it. An index whose offset entry would lie past the end
    // of the file fails later, in ReadFace.
    face_count_ = Get32(head_ + 8);
  } else if (IsFaceVersion(tag)) {
    face_count_ = 1;
  }
}

// From the first bytes where they hold the range, else from the file.
bool CQZ_SfntFaceReader::Read(int64_t offset, size_t size, uint8_t* out) {
  // The size is compared first so that the subtraction cannot go negative, and subtracting instead
  // of adding keeps a huge offset from overflowing. In a 100-byte file, 10 bytes may start at 90
  // but not at 91.
  if (offset < 0 || int64_t(size) > file_size_ || offset > file_size_ - int64_t(size)) return false;
  if (offset + int64_t(size) <= head_size_) {
    std::copy(head_ + offset, head_ + offset + size, out);
    return true;
  }
  return file_->ReadBlock(out, offset, size);
}

// Collects the positions of the tables used here from the directory at offset, which counts from
// the start of the file. Fails unless both head and maxp are listed with ranges inside the file.
bool CQZ_SfntFaceReader::ReadDirectory(uint32_t offset, Directory* directory) {
  uint8_t header[12];
  if (!Read(offset, sizeof header, header) || !IsFaceVersion(Get32(header))) return false;
  const uint16_t tables = Get16(header + 4);
  CQZ_TypedArray<uint8_t> records;
  // A 16-bit table count makes at most 65535 x 16 = 1048560 bytes, which fits the signed size.
  if (tables == 0 || !records.SetSize(int32_t(tables) * 16) ||
      !Read(int64_t(offset) + 12, size_t(tables) * 16, records.GetData()))
    return false;
  bool has_head = false;
  for (uint16_t i = 0; i < tables; ++i) {
    const uint8_t* record = records.GetData() + 16 * i;
    const Table table = {Get32(record + 8), Get32(record + 12)};
    // A table reaching past the end counts as absent, so a damaged optional table does not cost
    // the whole face. The sum is made in 64 bits because two 32-bit values could wrap. When a tag
    // occurs twice, the later usable record wins.
    if (int64_t(table.offset) + table.length > file_size_) continue;
    switch (Get32(record)) {
      case kNameTag:
        directory->name = table;
        break;
      case kOs2Tag:
        directory->os2 = table;
        break;
      case kCmapTag:
        directory->cmap = table;
        break;
      case kMaxpTag:
        directory->has_maxp = true;
        break;
      case kHeadTag:
        directory->head = table;
        has_head = true;
        break;
    }
  }
  return has_head && directory->has_maxp;
}

// The US English family name of the Windows name records and the first of
// another language; a face without a Windows English one takes its
// Macintosh English name, then a Windows one of any language.
bool CQZ_SfntFaceReader::ReadNames(const Table& table, QZ_SfntFaceInfo* info) {
  // Six bytes hold the table's header; the upper limit bounds the memory a damaged length can ask
  // for.
  if (table.length < 6 || table.length > QZ_MAX_SFNT_NAME_TABLE) return false;
  CQZ_TypedArray<uint8_t> data;
  if (!data.SetSize(int32_t(table.length)) || !Read(table.offset, table.length, data.GetData()))
    return false;
  const uint8_t* name = data.GetData();
  const uint32_t count = Get16(name + 2);
  const uint32_t strings = Get16(name + 4);
  CQZ_String8 mac_family, any_family;
  // The count may promise more records than the table holds, so the loop also stops at the last
  // whole record: a table of 40 bytes has room for two, ending at 30.
  for (uint32_t i = 0; i < count && 6 + 12 * (i + 1) <= table.length; ++i) {
    const uint8_t* record = name + 6 + 12 * i;
    const uint16_t platform = Get16(record);
    const uint16_t encoding = Get16(record + 2);
    const uint16_t language = Get16(record + 4);
    const uint32_t length = Get16(record + 8);
    // Strings are placed relative to the string area, whose own offset counts from the table
    // start. The sum of 16-bit values cannot wrap in 32 bits.
    const uint32_t start = strings + Get16(record + 10);
    if (Get16(record + 6) != kNameFamily || start + length > table.length) continue;
    if (platform == kPlatformMac && encoding == 0 && language == 0) {
      if (mac_family.IsEmpty()) mac_family = MacRomanToUtf8(name + start, length);
      continue;
    }
    if (platform != kPlatformMicrosoft ||
        (encoding != kMicrosoftUnicode && encoding != kMicrosoftSymbol)) {
      continue;
    }
    CQZ_String8 text = Utf16BigEndianToUtf8(name + start, length);
    if (language == kLanguageEnglishUS) {
      // The first name that is not empty wins, here and for the other candidates.
      if (info->family.IsEmpty()) info->family = text;
    } else if (info->local_family.IsEmpty()) {
      info->local_family = text;
    }
    if (any_family.IsEmpty()) any_family = text;
  }
  if (info->family.IsEmpty()) info->family = mac_family.IsEmpty() ? any_family : mac_family;
  // Without an English name, family may have been taken from the very record that filled
  // local_family; the repeat is cleared so that local_family is only set when it differs, apart
  // from case.
  if (info->local_family.EqualNoCase(info->family)) info->local_family = CQZ_String8();
  return !info->family.IsEmpty();
}

bool CQZ_SfntFaceReader::HasSymbolCharmap(const Table& cmap) {
  uint8_t header[4];
  if (cmap.length < 4 || !Read(cmap.offset, 4, header)) return false;
  // The stated count is cut to the records that fit after the four header bytes: a table of 28
  // bytes has at most (28 - 4) / 8 = 3.
  const uint32_t count = std::min<uint32_t>(Get16(header + 2), (cmap.length - 4) / 8);
  CQZ_TypedArray<uint8_t> records;
  if (count == 0 || !records.SetSize(int32_t(count * 8)) ||
      !Read(int64_t(cmap.offset) + 4, count * 8, records.GetData()))
    return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* record = records.GetData() + 8 * i;
    if (Get16(record) == kPlatformMicrosoft && Get16(record + 2) == kMicrosoftSymbol) return true;
  }
  return false;
}

// Style from the OS/2 selection bits (the head table's Macintosh style
// where there is no OS/2 table), the weight class where it is in range, and
// the charsets of the code-page range; a face without them reports the
// symbol charset if it maps symbols, else ANSI.
void CQZ_SfntFaceReader::ReadStyleAndCharsets(const Directory& directory, QZ_SfntFaceInfo* info) {
  // Filled in two steps: the 78 bytes of version 0 first, the code-page range only if the table
  // has it. Bytes past 78 must not be used before the second read succeeds.
  uint8_t os2[kOs2Version1Length];
  const bool has_os2 = directory.os2.length >= kOs2Version0Length &&
                       Read(directory.os2.offset, kOs2Version0Length, os2);
  bool bold = false;
  if (has_os2) {
    const uint16_t selection = Get16(os2 + kOs2Selection);
    info->italic = (selection & (kSelectionItalic | kSelectionOblique)) != 0;
    bold = (selection & kSelectionBold) != 0;
  } else {
    uint8_t style[2];
    if (directory.head.length >= kHeadMacStyle + 2 &&
        Read(int64_t(directory.head.offset) + kHeadMacStyle, 2, style)) {
      info->italic = (Get16(style) & kMacStyleItalic) != 0;
      bold = (Get16(style) & kMacStyleBold) != 0;
    }
  }
  // The bold flag gives only a starting value. A weight class from 100 to 900 replaces it, so a
  // bold face of class 600 reports 600, while one of class 7 stays at 700.
  info->weight = bold ? 700 : 400;
  if (has_os2) {
    const uint16_t weight = Get16(os2 + kOs2Weight);
    if (weight >= 100 && weight <= 900) info->weight = weight;
  }
  if (has_os2 && Get16(os2) >= 1 && directory.os2.length >= kOs2Version1Length &&
      Read(int64_t(directory.os2.offset) + kOs2Version0Length,
           kOs2Version1Length - kOs2Version0Length, os2 + kOs2Version0Length)) {
    const uint32_t code_pages = Get32(os2 + kOs2CodePages);
    for (const QZ_CodePageBit& bit : kCodePageBits) {
      // A range of 0x00020001 has bits 0 and 17 set and reports charsets 0 and 128.
      if (code_pages & (1u << bit.bit)) info->charsets[info->charset_count++] = bit.charset;
    }
  }
  // Also reached when the range is present but sets none of the listed bits, so a face read
  // successfully has at least one charset.
  if (info->charset_count == 0) {
    info->charsets[info->charset_count++] =
        HasSymbolCharmap(directory.cmap) ? QZ_CHARSET_SYMBOL : QZ_CHARSET_ANSI;
  }
}

bool CQZ_SfntFaceReader::ReadFace(uint32_t index, QZ_SfntFaceInfo* info) {
  *info = QZ_SfntFaceInfo();
  if (index >= face_count_) return false;
  if (collection_) {
    uint8_t entry[4];
    // Offset entries of four bytes follow the 12-byte header, so face 2 has its entry at byte 20.
    // The 64-bit product keeps a large index from wrapping back into the file.
    if (!Read(12 + 4 * int64_t(index), 4, entry)) return false;
    info->directory_offset = Get32(entry);
  }
  Directory directory;
  // A face without a usable family name is refused like one with a broken directory. After a false
  // return info may already hold the directory offset, so callers should not read it.
  if (!ReadDirectory(info->directory_offset, &directory) || !ReadNames(directory.name, info))
    return false;
  ReadStyleAndCharsets(directory, info);
  return true;
}
