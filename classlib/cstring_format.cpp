// CString::FormatV: a printf-style formatter with the Windows meaning of
// the conversions. Numbers go through the narrow snprintf (locale-free in
// this program, which never calls setlocale); strings are copied here.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "classlib/cstring.h"

namespace {

// An omitted size and kLong32 both read a 32-bit value for the integer conversions; they differ
// for %S, where l selects a WCHAR string instead of a char string.
enum class ArgSize { kDefault, kShort, kLong32, kLong64, kPointer };

// One parsed conversion. A width or precision of -1 means none was given, which differs from an
// explicit 0. The flags are kept as typed for snprintf, while leftAlign repeats the '-' for text
// padded here.
struct Spec {
  std::string flags;
  int width = -1;
  int precision = -1;
  ArgSize size = ArgSize::kDefault;
  bool leftAlign = false;
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Advances the caller's pointer past the digits and gives 0 if there are none, so "%.f" means
// precision 0. The test comes before the multiplication, so the result stays below 1000000:
// "1234567" gives 123456, with the last digit consumed but dropped.
int ReadNumber(const char16_t*& p) {
  int n = 0;
  while (IsDigit(*p)) {
    if (n < 100000) n = n * 10 + (*p - u'0');  // widths beyond this are nonsense
    ++p;
  }
  return n;
}

// Reads flags, width, precision and size in that order and leaves p on the conversion letter. The
// argument list is taken by reference because a '*' uses up an int that precedes the value itself.
void ParseSpec(const char16_t*& p, va_list& args, Spec& spec) {
  while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') {
    if (*p == u'-') spec.leftAlign = true;
    spec.flags += static_cast<char>(*p++);
  }
  if (*p == u'*') {
    ++p;
    spec.width = va_arg(args, int);
    // A negative '*' width means left alignment: -8 becomes the flag '-' and width 8.
    if (spec.width < 0) {
      spec.leftAlign = true;
      spec.flags += '-';
      spec.width = -spec.width;
    }
  } else if (IsDigit(*p)) {
    spec.width = ReadNumber(p);
  }
  if (*p == u'.') {
    ++p;
    if (*p == u'*') {
      ++p;
      // A negative value is kept as it is; later tests for >= 0 then treat the precision as not
      // given.
      spec.precision = va_arg(args, int);
    } else {
      spec.precision = ReadNumber(p);
    }
  }
  if (*p == u'h') {
    ++p;
    spec.size = ArgSize::kShort;
  } else if (*p == u'l') {
    ++p;
    spec.size = ArgSize::kLong32;
    if (*p == u'l') {
      ++p;
      spec.size = ArgSize::kLong64;
    }
  } else if (*p == u'I') {
    ++p;
    spec.size = ArgSize::kPointer;
    if (p[0] == u'6' && p[1] == u'4') {
      p += 2;
      spec.size = ArgSize::kLong64;
    } else if (p[0] == u'3' && p[1] == u'2') {
      p += 2;
      spec.size = ArgSize::kLong32;
    }
  } else if (*p == u'z' || *p == u't') {
    ++p;
    spec.size = ArgSize::kPointer;
  } else if (*p == u'j') {
    ++p;
    spec.size = ArgSize::kLong64;
  }
}

// Rebuilds the conversion for snprintf with any '*' already turned into digits, so one value is
// the sole argument. Flag '-', width 8, precision 3, "ll" and 'd' give "%-8.3lld".
std::string NarrowSpec(const Spec& spec, const char* length, char conversion) {
  std::string f = "%" + spec.flags;
  if (spec.width >= 0) f += std::to_string(spec.width);
  if (spec.precision >= 0) f += "." + std::to_string(spec.precision);
  return f + length + conversion;
}

template <typename T>
void AppendNarrow(std::u16string& out, const std::string& format, T value) {
  char buffer[512];
  // snprintf returns the length it wanted, not what it stored, so the loop also stops at 511
  // characters. A negative result appends nothing.
  int n = std::snprintf(buffer, sizeof(buffer), format.c_str(), value);
  for (int i = 0; i < n && i < static_cast<int>(sizeof(buffer)) - 1; ++i) {
    out += static_cast<char16_t>(static_cast<unsigned char>(buffer[i]));
  }
}

// Cuts to the precision before padding, so "%5.2s" with "abc" gives three spaces and "ab". Padding
// is done with spaces even if the 0 flag was given.
void AppendPadded(std::u16string& out, const Spec& spec, std::u16string text) {
  if (spec.precision >= 0 && text.size() > static_cast<size_t>(spec.precision)) {
    text.resize(static_cast<size_t>(spec.precision));
  }
  // The size is cast to int so that a width of -1 compares as negative and gives no padding.
  size_t pad = spec.width > static_cast<int>(text.size()) ? spec.width - text.size() : 0;
  if (!spec.leftAlign) out.append(pad, u' ');
  out += text;
  if (spec.leftAlign) out.append(pad, u' ');
}

std::u16string WideArg(const WCHAR* psz) {
  if (!psz) return u"(null)";
  return std::u16string(reinterpret_cast<const char16_t*>(psz),
                        static_cast<size_t>(AfxWcsLen(psz)));
}

// Converts before AppendPadded runs, so width and precision count UTF-16 units rather than bytes
// of the ANSI text.
std::u16string NarrowArg(const char* psz) {
  if (!psz) return u"(null)";
  CString s(psz);
  return WideArg(s);
}

// Reads the argument at its own size, then widens it, so a single "ll" format serves all sizes.
void AppendSigned(std::u16string& out, const Spec& spec, char conversion, va_list& args) {
  long long v;
  switch (spec.size) {
    case ArgSize::kLong64:
      v = va_arg(args, long long);
      break;
    case ArgSize::kPointer:
      v = va_arg(args, INT_PTR);
      break;
    case ArgSize::kShort:
      // A short arrives promoted to int; the cast keeps its low 16 bits, so %hd with 65535 prints
      // -1.
      v = static_cast<short>(va_arg(args, int));
      break;
    default:
      v = va_arg(args, int);
      break;
  }
  AppendNarrow(out, NarrowSpec(spec, "ll", conversion), v);
}

void AppendUnsigned(std::u16string& out, const Spec& spec, char conversion, va_list& args) {
  unsigned long long v;
  switch (spec.size) {
    case ArgSize::kLong64:
      v = va_arg(args, unsigned long long);
      break;
    case ArgSize::kPointer:
      v = va_arg(args, UINT_PTR);
      break;
    case ArgSize::kShort:
      v = static_cast<unsigned short>(va_arg(args, unsigned));
      break;
    default:
      // Reading as unsigned makes the widening fill with zeros: %x with -1 prints ffffffff, not
      // sixteen digits.
      v = va_arg(args, unsigned);
      break;
  }
  AppendNarrow(out, NarrowSpec(spec, "ll", conversion), v);
}

}  // namespace

void CString::FormatV(const WCHAR* pszFormat, va_list argsIn) {
  va_list args;
  // The copy leaves the caller's list unread. It also gives a true va_list object to pass by
  // reference; where va_list is an array type, the parameter itself is just a pointer.
  va_copy(args, argsIn);
  std::u16string out;
  const char16_t* p = reinterpret_cast<const char16_t*>(pszFormat ? pszFormat : L"");
  while (*p) {
    if (*p != u'%') {
      out += *p++;
      continue;
    }
    ++p;
    if (*p == u'%') {
      out += *p++;
      continue;
    }
    Spec spec;
    ParseSpec(p, args, spec);
    char16_t conversion = *p;
    // The terminator is not stepped over, so a format ending in a lone '%' ends the loop here.
    if (conversion) ++p;
    switch (conversion) {
      case u'd':
      case u'i':
        AppendSigned(out, spec, static_cast<char>(conversion), args);
        break;
      case u'u':
      case u'o':
      case u'x':
      case u'X':
        AppendUnsigned(out, spec, static_cast<char>(conversion), args);
        break;
      case u'e':
      case u'E':
      case u'f':
      case u'F':
      case u'g':
      case u'G':
      case u'a':
      case u'A':
        AppendNarrow(out, NarrowSpec(spec, "", static_cast<char>(conversion)),
                     va_arg(args, double));
        break;
      case u'c':
      case u'C': {
        int ch = va_arg(args, int);
        bool narrow = conversion == u'C' || spec.size == ArgSize::kShort;
        char16_t c = narrow ? static_cast<char16_t>(static_cast<unsigned char>(ch))
                            : static_cast<char16_t>(ch);
        AppendPadded(out, spec, std::u16string(1, c));
        break;
      }
      case u's':
        if (spec.size == ArgSize::kShort) {
          AppendPadded(out, spec, NarrowArg(va_arg(args, const char*)));
        } else {
          AppendPadded(out, spec, WideArg(va_arg(args, const WCHAR*)));
        }
        break;
      case u'S':
        if (spec.size == ArgSize::kLong32) {
          AppendPadded(out, spec, WideArg(va_arg(args, const WCHAR*)));
        } else {
          AppendPadded(out, spec, NarrowArg(va_arg(args, const char*)));
        }
        break;
      case u'p':
        AppendNarrow(
            out, "%016llX",
            static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(va_arg(args, void*))));
        break;
      case u'n':
        // The argument is still consumed so that later conversions read their own.
        va_arg(args, void*);  // writing through a format argument is refused
        break;
      default:
        break;  // an unknown or truncated conversion prints nothing
    }
  }
  va_end(args);
  // The result replaces the text last, so arguments may point into this string's own buffer while
  // formatting.
  m_str.swap(out);
}
