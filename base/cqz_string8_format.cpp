// Number text and printf-style formatting of CQZ_String8.
#include <locale.h>

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "base/cqz_codepageconverter.h"
#include "base/cqz_string16.h"
#include "base/cqz_string8.h"
#include "base/qz_round.h"

namespace {

// Longest FormatFloat text: a sign, "0.", 44 zeros and six digits for the
// smallest float, with room to spare.
constexpr int32_t kFloatTextMax = 64;

// Enough digits for a 64-bit value in octal.
constexpr int32_t kIntegerDigitsMax = 24;

// Writes the digits of value in base 8, 10 or 16; returns their count.
int32_t PutDigits(char* out, uint64_t value, unsigned base, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char reversed[kIntegerDigitsMax];
  int32_t count = 0;
  // A do loop, so that the value 0 still yields one digit.
  do {
    reversed[count++] = digits[value % base];
    value /= base;
  } while (value);
  // The digits come out lowest first, so they are copied back in reverse.
  for (int32_t i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
  return count;
}

// Text of a non-zero magnitude too small for six decimals: six significant
// digits, so that it never prints as 0.
int32_t PutTinyFloat(char* out, bool negative, double magnitude) {
  // The power of ten that scales the value to six whole digits: for 1.5e-7 the logarithm's floor
  // is -7, so exponent is 12 and digits becomes 150000.
  int32_t exponent = 5 - static_cast<int32_t>(std::floor(std::log10(magnitude)));
  int64_t digits = std::llround(magnitude * std::pow(10.0, exponent));
  // log10 may be off by one near a power of ten.
  for (int32_t step = 0; step < 2 && (digits < 100000 || digits > 999999); ++step) {
    // Too few digits means the scale was a power of ten short, too many that it was one too large.
    // Rounding up to 1000000 also ends here and is rescaled to 100000.
    exponent += digits < 100000 ? 1 : -1;
    digits = std::llround(magnitude * std::pow(10.0, exponent));
  }
  char* at = out;
  if (negative) *at++ = '-';
  *at++ = '0';
  *at++ = '.';
  // The six digits end at decimal place exponent, so exponent - 6 zeros precede them. For 1.5e-7
  // that is six zeros, then 150000, whose trailing zeros are cut to leave 0.00000015.
  for (int32_t i = 6; i < exponent; ++i) *at++ = '0';
  char* last = at + PutDigits(at, static_cast<uint64_t>(digits), 10, false);
  while (last[-1] == '0') --last;
  return static_cast<int32_t>(last - out);
}

// Scales the value by powers of ten until it rounds to a six-digit integer or has six decimals,
// then prints that integer with a point put in. Working on one rounded integer lets a carry reach
// the whole part by itself.
int32_t PutFloat(char* out, float value) {
  // NaN fails both comparisons, so it takes the same way out as zero.
  if (!(value < 0) && !(value > 0)) {  // zero, and NaN
    out[0] = '0';
    return 1;
  }
  bool negative = value < 0;
  float magnitude = std::fabs(value);
  // Must precede the rounding below: from 2^31 on, the value does not fit an int32_t. The largest
  // float under this bound, 2147483520, still does.
  if (magnitude >= 2147483648.0f) {
    return QZ_FormatInteger(out, negative ? -INT32_MAX : INT32_MAX, QZ_FORMAT_SIGNED);
  }
  int32_t scale = 1;
  int32_t rounded = QZ_Round(magnitude);
  // 2.5 stops at scale 100000 with rounded 250000. A step is taken only while rounded is below
  // 100000, so the next product stays near 1000000 at most and cannot overflow.
  while (rounded < 100000 && scale != 1000000) {
    scale *= 10;
    rounded = QZ_Round(static_cast<float>(scale) * magnitude);
  }
  // Reached only at scale 1000000, when even six decimals would show nothing but zeros.
  if (rounded == 0) return PutTinyFloat(out, negative, magnitude);
  char* at = out;
  if (negative) *at++ = '-';
  at += QZ_FormatInteger(at, rounded / scale, 0);
  int32_t fraction = rounded % scale;
  if (fraction) {
    *at++ = '.';
    // Writes decimals from the highest place and stops once the rest is zero, which drops trailing
    // zeros but keeps inner ones: 1.05 has fraction 5000 at scale 100000, giving '0', then '5'.
    for (int32_t divisor = scale / 10; fraction; divisor /= 10) {
      *at++ = static_cast<char>('0' + fraction / divisor);
      fraction %= divisor;
    }
  }
  return static_cast<int32_t>(at - out);
}

// Formats in the "C" locale on this thread for its lifetime, so that the
// decimal point is '.' whatever locale the process runs in.
class CLocaleScope {
 public:
  // uselocale changes the calling thread only and returns the locale it replaced, which the
  // destructor puts back.
  CLocaleScope() : previous_(CLocale() ? uselocale(CLocale()) : nullptr) {}
  ~CLocaleScope() {
    if (previous_) uselocale(previous_);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  static locale_t CLocale() {
    // Created once, on first use, and kept for the life of the process, so formatting does not
    // build a locale each time.
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c_locale;
  }
  locale_t previous_;
};

// Where one formatting pass goes: counted only, or written into a buffer of
// the counted size (plus the terminator's byte).
class FormatSink {
 public:
  FormatSink() = default;
  FormatSink(char* out, int64_t capacity) : out_(out), capacity_(capacity) {}

  // Failure is sticky: after the first one, nothing more is written and size() stops growing.
  bool failed() const { return failed_; }
  int64_t size() const { return size_; }
  void Fail() { failed_ = true; }

  // Grow comes before the copy, so a run that does not fit is refused whole instead of being cut.
  void Put(const char* text, int64_t count) {
    if (!Grow(count)) return;
    if (out_ && count > 0) std::memcpy(out_ + size_, text, count);
    size_ += count;
  }

  void Fill(char ch, int64_t count) {
    if (!Grow(count)) return;
    if (out_ && count > 0) std::memset(out_ + size_, ch, count);
    size_ += count;
  }

  // One floating-point item through the C library, given its own format
  // with '*' for width and precision.
  template <typename Value>
  void PutNumber(const char* item_format, int32_t width, int32_t precision, Value value) {
    if (failed_) return;
    // With a null buffer and no room, snprintf only returns the length it would need, which is
    // what the counting pass wants.
    char* at = out_ ? out_ + size_ : nullptr;
    // The extra byte is for the terminator snprintf adds after each item. The next item overwrites
    // it, and FormatV's buffer has that byte beyond its counted length.
    size_t room = out_ ? static_cast<size_t>(capacity_ - size_ + 1) : 0;
    int written = std::snprintf(at, room, item_format, width, precision, value);
    // snprintf returns the full length even when it had to truncate, so Grow detects an item that
    // came out longer than was counted.
    if (written < 0 || !Grow(written)) {
      Fail();
      return;
    }
    size_ += written;
  }

 private:
  bool Grow(int64_t count) {
    if (failed_) return false;
    // Counting is bounded by the longest string allowed, writing by the size already counted.
    int64_t limit = out_ ? capacity_ : QZ_STRING_MAX_LENGTH;
    // Compared with the space left, not by adding count to size_, so the test itself cannot
    // overflow.
    if (count > limit - size_) failed_ = true;
    return !failed_;
  }

  char* out_ = nullptr;
  int64_t capacity_ = 0;
  int64_t size_ = 0;
  bool failed_ = false;
};

// On some platforms va_list is an array type, which decays when passed as a parameter. Wrapped in
// a struct, it can be handed on by pointer, and every helper then advances the same list.
struct ArgumentList {
  va_list list;
};

// Selects the type va_arg reads, so it must agree with what the caller passed. kNone stands for a
// plain int.
enum class SizeModifier {
  kNone,
  kChar,
  kShort,
  kLong,
  kLongLong,
  kSize,
  kIntMax,
  kPtrDiff,
  kLongDouble
};

// One parsed conversion. A precision of -1 differs from an explicit 0: "%d" prints 0 as "0", while
// "%.0d" prints no digit for it.
struct Conversion {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool zero = false;
  bool alternate = false;
  int32_t width = 0;
  int32_t precision = -1;  // none
  SizeModifier size = SizeModifier::kNone;
  bool wide = false;    // 'l' or 'w' on c and s
  bool narrow = false;  // 'h' on C and S
  char type = 0;
};

// A field number from the format, at most QZ_FORMAT_MAX_FIELD.
bool ReadFieldNumber(const char** at, int32_t* value) {
  // With no digits at all the result is 0, which makes "%.f" mean precision 0, as in C. The limit
  // is checked at each digit, so a long run of digits cannot overflow.
  int64_t number = 0;
  while (**at >= '0' && **at <= '9') {
    number = number * 10 + (*(*at)++ - '0');
    if (number > QZ_FORMAT_MAX_FIELD) return false;
  }
  *value = static_cast<int32_t>(number);
  return true;
}

// Reads flags, width and precision in that order. Each '*' takes an int from the list, before the
// converted value itself is fetched.
bool ReadFlagsAndFields(const char** at, ArgumentList* arguments, Conversion* c) {
  for (;; ++*at) {
    char flag = **at;
    if (flag == '-')
      c->left = true;
    else if (flag == '+')
      c->plus = true;
    else if (flag == ' ')
      c->space = true;
    else if (flag == '0')
      c->zero = true;
    else if (flag == '#')
      c->alternate = true;
    else
      break;
  }
  if (**at == '*') {
    ++*at;
    // Held in 64 bits so that negating the smallest int is well defined. A negative width means
    // left alignment, as in C: -8 acts like "%-8".
    int64_t width = va_arg(arguments->list, int);
    if (width < 0) {
      c->left = true;
      width = -width;
    }
    if (width > QZ_FORMAT_MAX_FIELD) return false;
    c->width = static_cast<int32_t>(width);
  } else if (!ReadFieldNumber(at, &c->width)) {
    return false;
  }
  if (**at != '.') return true;
  ++*at;
  if (**at == '*') {
    ++*at;
    int precision = va_arg(arguments->list, int);
    if (precision > QZ_FORMAT_MAX_FIELD) return false;
    // A negative '*' precision counts as if none were given.
    c->precision = precision < 0 ? -1 : precision;
    return true;
  }
  return ReadFieldNumber(at, &c->precision);
}

// Longer prefixes are tested before the shorter ones they begin with, such as "hh" before 'h' and
// "I64" before 'I'. Prefixes may repeat: the last size wins, while wide and narrow stay set once
// seen.
void ReadSizeModifier(const char** at, Conversion* c) {
  for (;;) {
    // Looking ahead to p[1] and p[2] cannot pass the terminator, because each test runs only after
    // the previous character matched.
    const char* p = *at;
    if (p[0] == 'h' && p[1] == 'h') {
      c->size = SizeModifier::kChar;
      *at += 2;
    } else if (p[0] == 'h') {
      c->size = SizeModifier::kShort;
      c->narrow = true;
      ++*at;
    } else if (p[0] == 'l' && p[1] == 'l') {
      c->size = SizeModifier::kLongLong;
      *at += 2;
    } else if (p[0] == 'l') {
      c->size = SizeModifier::kLong;
      c->wide = true;
      ++*at;
    } else if (p[0] == 'w') {
      c->wide = true;
      ++*at;
    } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      c->size = SizeModifier::kLongLong;
      *at += 3;
    } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
      // "I32" is a plain int, so it also undoes an earlier size prefix.
      c->size = SizeModifier::kNone;
      *at += 3;
    } else if (p[0] == 'I' || p[0] == 'z') {
      c->size = SizeModifier::kSize;
      ++*at;
    } else if (p[0] == 'j') {
      c->size = SizeModifier::kIntMax;
      ++*at;
    } else if (p[0] == 't') {
      c->size = SizeModifier::kPtrDiff;
      ++*at;
    } else if (p[0] == 'L') {
      c->size = SizeModifier::kLongDouble;
      ++*at;
    } else if (p[0] == 'F' || p[0] == 'N') {  // far and near pointers of old: no meaning
      ++*at;
    } else {
      return;
    }
  }
}

int64_t FetchSigned(ArgumentList* arguments, SizeModifier size) {
  switch (size) {
    case SizeModifier::kChar:
      // Variadic calls promote char and short to int, so an int is read and then narrowed: 300
      // under "%hhd" prints 44.
      return static_cast<signed char>(va_arg(arguments->list, int));
    case SizeModifier::kShort:
      return static_cast<short>(va_arg(arguments->list, int));
    case SizeModifier::kLong:
      return va_arg(arguments->list, long);
    case SizeModifier::kLongLong:
      return va_arg(arguments->list, long long);
    case SizeModifier::kSize:
      return static_cast<int64_t>(va_arg(arguments->list, size_t));
    case SizeModifier::kIntMax:
      return va_arg(arguments->list, intmax_t);
    case SizeModifier::kPtrDiff:
      return va_arg(arguments->list, ptrdiff_t);
    default:
      return va_arg(arguments->list, int);
  }
}

uint64_t FetchUnsigned(ArgumentList* arguments, SizeModifier size) {
  switch (size) {
    case SizeModifier::kChar:
      // The narrowing drops the promoted sign bits: -1 under "%hhx" prints ff, not ffffffff.
      return static_cast<unsigned char>(va_arg(arguments->list, int));
    case SizeModifier::kShort:
      return static_cast<unsigned short>(va_arg(arguments->list, int));
    case SizeModifier::kLong:
      return va_arg(arguments->list, unsigned long);
    case SizeModifier::kLongLong:
      return va_arg(arguments->list, unsigned long long);
    case SizeModifier::kSize:
      return va_arg(arguments->list, size_t);
    case SizeModifier::kIntMax:
      return va_arg(arguments->list, uintmax_t);
    case SizeModifier::kPtrDiff:
      return static_cast<uint64_t>(va_arg(arguments->list, ptrdiff_t));
    default:
      return va_arg(arguments->list, unsigned int);
  }
}

// Width is a minimum, so longer text is not cut. The padding is always spaces, whatever the zero
// flag says.
void PutPadded(FormatSink* sink, const Conversion& c, const char* text, int64_t length) {
  int64_t pad = c.width > length ? c.width - length : 0;
  if (!c.left) sink->Fill(' ', pad);
  sink->Put(text, length);
  if (c.left) sink->Fill(' ', pad);
}

// Lays out space padding, sign or base prefix, zeros, digits and trailing spaces. The magnitude is
// unsigned and the sign comes separately, so all integer conversions share this path.
void PutInteger(FormatSink* sink, const Conversion& c, uint64_t magnitude, char sign, unsigned base,
                bool pointer) {
  bool upper = c.type == 'X';
  char digits[kIntegerDigitsMax];
  int32_t count =
      magnitude == 0 && c.precision == 0 ? 0 : PutDigits(digits, magnitude, base, upper);
  char prefix[3];
  int32_t prefix_length = 0;
  if (sign) prefix[prefix_length++] = sign;
  // '#' gives no prefix to a zero value, but a pointer has one even when null: "0x0".
  if (base == 16 && (pointer || (c.alternate && magnitude != 0))) {
    prefix[prefix_length++] = '0';
    prefix[prefix_length++] = upper ? 'X' : 'x';
  }
  int64_t zeros = c.precision > count ? c.precision - count : 0;
  // '#' in octal needs a leading 0, added only if none is there: 8 gives "010" and 0 stays "0".
  // The count test comes first because digits is unwritten when count is 0.
  if (base == 8 && c.alternate && zeros == 0 && (count == 0 || digits[0] != '0')) zeros = 1;
  int64_t body = prefix_length + zeros + count;
  int64_t pad = c.width > body ? c.width - body : 0;
  // The zero flag yields to '-' and to a precision. Its padding goes after the sign: "%06d" of -42
  // has a body of 3 and a pad of 3, giving "-00042".
  if (!c.left && c.zero && c.precision < 0) {
    zeros += pad;
    pad = 0;
  }
  if (!c.left) sink->Fill(' ', pad);
  sink->Put(prefix, prefix_length);
  sink->Fill('0', zeros);
  sink->Put(digits, count);
  if (c.left) sink->Fill(' ', pad);
}

void PutSigned(FormatSink* sink, const Conversion& c, int64_t value) {
  // Negated as unsigned, because the smallest int64_t has no positive counterpart.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // '+' takes precedence over the space flag.
  char sign = value < 0 ? '-' : c.plus ? '+' : c.space ? ' ' : 0;
  PutInteger(sink, c, magnitude, sign, 10, false);
}

void PutNarrowText(FormatSink* sink, const Conversion& c, const char* text) {
  if (!text) text = "(null)";
  // With a precision, no more than that many bytes are looked at, so the text need not be
  // zero-terminated. It also shortens the null text: "%.3s" gives "(nu".
  int64_t length = c.precision >= 0 ? static_cast<int64_t>(strnlen(text, c.precision))
                                    : QZ_MeasureText(text, QZ_STRING_MAX_LENGTH);
  PutPadded(sink, c, text, length);
}

// 16-bit text goes out in the ANSI code page, like the 8-bit strings it joins.
void PutWideText(FormatSink* sink, const Conversion& c, const char16_t* units, int64_t count) {
  // Must come before the cast to int32_t below, which a larger count would not survive.
  if (count > QZ_STRING_MAX_LENGTH) {
    sink->Fail();
    return;
  }
  CQZ_String8 narrow;
  narrow.ConvertFrom(CQZ_String16(units, static_cast<int32_t>(count)));
  // Width is measured on the converted bytes, while the precision has already been applied to
  // 16-bit units.
  PutPadded(sink, c, narrow.c_str(), narrow.GetLength());
}

void PutWideString(FormatSink* sink, const Conversion& c, const char16_t* units) {
  if (!units) {
    PutNarrowText(sink, c, nullptr);
    return;
  }
  int64_t limit = c.precision >= 0 ? c.precision : QZ_STRING_MAX_LENGTH;
  int64_t count = QZ_MeasureText(units, limit);
  if (c.precision >= 0 && count > c.precision) count = c.precision;
  PutWideText(sink, c, units, count);
}

// Rebuilds the conversion for snprintf from the parsed parts: "%-8.3f" becomes "%-*.*f" with 8 and
// 3 as arguments. An absent precision goes through as -1, which C treats as omitted.
void PutFloating(FormatSink* sink, const Conversion& c, ArgumentList* arguments) {
  // The longest item takes 12 bytes: '%', five flags, "*.*", 'L', the type and the terminator.
  char item[16];
  char* at = item;
  *at++ = '%';
  if (c.left) *at++ = '-';
  if (c.plus) *at++ = '+';
  if (c.space) *at++ = ' ';
  if (c.alternate) *at++ = '#';
  if (c.zero) *at++ = '0';
  *at++ = '*';
  *at++ = '.';
  *at++ = '*';
  if (c.size == SizeModifier::kLongDouble) *at++ = 'L';
  *at++ = c.type;
  *at = 0;
  if (c.size == SizeModifier::kLongDouble) {
    sink->PutNumber(item, c.width, c.precision, va_arg(arguments->list, long double));
  } else {
    sink->PutNumber(item, c.width, c.precision, va_arg(arguments->list, double));
  }
}

// Each case must take exactly the argument its conversion stands for, since a wrong type or count
// would shift all later ones.
void PutConversion(FormatSink* sink, const Conversion& c, ArgumentList* arguments) {
  switch (c.type) {
    case 'd':
    case 'i':
      PutSigned(sink, c, FetchSigned(arguments, c.size));
      break;
    case 'u':
      PutInteger(sink, c, FetchUnsigned(arguments, c.size), 0, 10, false);
      break;
    case 'o':
      PutInteger(sink, c, FetchUnsigned(arguments, c.size), 0, 8, false);
      break;
    case 'x':
    case 'X':
      PutInteger(sink, c, FetchUnsigned(arguments, c.size), 0, 16, false);
      break;
    case 'p': {
      Conversion pointer = c;
      // Gives lower-case digits; the base prefix comes from the pointer argument of PutInteger.
      pointer.type = 'x';
      auto address = reinterpret_cast<uintptr_t>(va_arg(arguments->list, void*));
      PutInteger(sink, pointer, address, 0, 16, true);
      break;
    }
    case 'c':
    case 'C':
      // 'C' is 16-bit unless 'h' is given, and 'c' is 8-bit unless 'l' or 'w' is given. 'S' and
      // 's' below follow the same rule.
      if (c.type == 'C' ? !c.narrow : c.wide) {
        char16_t unit = static_cast<char16_t>(va_arg(arguments->list, int));
        PutWideText(sink, c, &unit, 1);
      } else {
        char ch = static_cast<char>(va_arg(arguments->list, int));
        PutPadded(sink, c, &ch, 1);
      }
      break;
    case 's':
    case 'S':
      if (c.type == 'S' ? !c.narrow : c.wide) {
        PutWideString(sink, c, va_arg(arguments->list, const char16_t*));
      } else {
        PutNarrowText(sink, c, va_arg(arguments->list, const char*));
      }
      break;
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      PutFloating(sink, c, arguments);
      break;
    case 'n':  // the count is not written: a format must never store through an argument
      // The pointer is still taken from the list, so that the conversions after it read their own
      // arguments.
      va_arg(arguments->list, void*);
      break;
    case '%':
      sink->Put("%", 1);
      break;
    default:  // an unknown conversion prints nothing and takes no argument
      break;
  }
}

// One pass over the format: literal runs are copied up to the next '%', and conversions are parsed
// and printed. FormatV runs it for counting and for writing, so both passes take the same steps.
void FormatInto(FormatSink* sink, const char* format, ArgumentList* arguments) {
  const char* at = format;
  while (*at && !sink->failed()) {
    if (*at != '%') {
      const char* next = std::strchr(at, '%');
      int64_t length = next ? next - at : QZ_MeasureText(at, QZ_STRING_MAX_LENGTH);
      sink->Put(at, length);
      at += length;
      continue;
    }
    ++at;
    Conversion c;
    if (!ReadFlagsAndFields(&at, arguments, &c)) {
      sink->Fail();
      return;
    }
    ReadSizeModifier(&at, &c);
    c.type = *at;
    // Leaving before the increment keeps at from stepping past the terminator. A trailing "%" or
    // "%5" prints nothing and is no failure.
    if (!c.type) return;  // the format ends inside a conversion
    ++at;
    PutConversion(sink, c, arguments);
  }
}

}  // namespace

// Without QZ_FORMAT_SIGNED the bits are read as unsigned: -1 gives "4294967295", or "ffffffff" in
// hex. With it, hex takes a sign too: -255 gives "-ff".
int32_t QZ_FormatInteger(char* buffer, int32_t value, uint32_t flags) {
  bool hex = flags & QZ_FORMAT_HEX;
  bool upper = hex && (flags & QZ_FORMAT_UPPERCASE);
  unsigned base = hex ? 16 : 10;
  if ((flags & QZ_FORMAT_SIGNED) && value < 0) {
    buffer[0] = '-';
    // Unsigned negation also handles INT32_MIN, whose magnitude 2147483648 does not fit an
    // int32_t.
    uint32_t magnitude = 0u - static_cast<uint32_t>(value);
    return 1 + PutDigits(buffer + 1, magnitude, base, upper);
  }
  return PutDigits(buffer, static_cast<uint32_t>(value), base, upper);
}

CQZ_String8 CQZ_String8::FormatInteger(int32_t value, uint32_t flags) {
  char text[QZ_FORMAT_INTEGER_MAX_TEXT];
  // The text has no terminator, so its length must be passed along.
  return CQZ_String8(text, QZ_FormatInteger(text, value, flags));
}

CQZ_String8 CQZ_String8::FormatFloat(float value) {
  char text[kFloatTextMax];
  return CQZ_String8(text, PutFloat(text, value));
}

bool CQZ_String8::Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  bool done = FormatV(format, arguments);
  va_end(arguments);
  return done;
}

// Formats twice, first to count and then to write into a buffer of exactly that size. Each pass
// works on its own va_copy, because reading a list uses it up.
bool CQZ_String8::FormatV(const char* format, va_list arguments) {
  if (!format || !*format) {
    Empty();
    return true;
  }
  // Spans both passes, so that floating-point items are counted and written under the same locale.
  CLocaleScope c_locale;
  FormatSink counter;
  ArgumentList counting;
  va_copy(counting.list, arguments);
  FormatInto(&counter, format, &counting);
  va_end(counting.list);
  // An empty result, such as from "%s" with an empty text, is a success and needs no buffer.
  if (counter.failed() || counter.size() == 0) {
    Empty();
    return !counter.failed();
  }
  // A new buffer even when the old one would do: arguments may point into it.
  CQZ_StringData* data = QZ_AllocStringData(static_cast<int32_t>(counter.size()));
  if (!data) {
    Empty();
    return false;
  }
  FormatSink writer(data->chars(), counter.size());
  ArgumentList writing;
  va_copy(writing.list, arguments);
  FormatInto(&writer, format, &writing);
  va_end(writing.list);
  // A shorter second pass would leave unwritten bytes inside the string, so a differing size is a
  // failure too.
  if (writer.failed() || writer.size() != counter.size()) {
    QZ_ReleaseStringData(data);
    Empty();
    return false;
  }
  data->chars()[data->length] = 0;
  // The string changes buffers only now, with both passes over, so s.Format("%s!", s.c_str())
  // still reads its old text.
  TakeData(data);
  return true;
}
