/*
 * Implements the OS seam with POSIX calls: files, locks, code page conversion, folders, clocks and
 * random bytes. Files are opened by path but then read and written at explicit offsets, so no
 * current file position is shared between calls. Text conversion runs iconv twice over the same
 * input, first to measure and then to fill a buffer of that size. Failures come back as false,
 * null, -1 or an empty string, and system calls that a signal can interrupt are retried where that
 * matters.
 */
#include "base/cqz_posixos.h"

#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <type_traits>

namespace {

// Largest block one read or write call moves; longer requests loop.
constexpr size_t kMaxIoStep = size_t{1} << 30;

// Bytes converted per iconv call; longer texts loop.
constexpr size_t kConversionChunk = 4096;

// iconv's name of UTF-16 in this machine's byte order, so that char16_t
// buffers can be read and written directly.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr const char* kNativeUtf16 = "UTF-16LE";
#else
constexpr const char* kNativeUtf16 = "UTF-16BE";
#endif

// A path that the system can take: not empty and without zero bytes.
bool IsUsablePath(const CQZ_String8& path) {
  // The system stops at the first zero byte, so a path with one inside would name a different,
  // shorter file.
  return !path.IsEmpty() && std::strlen(path.c_str()) == static_cast<size_t>(path.GetLength());
}

class CQZ_PosixFile : public IQZ_OSFile {
 public:
  // Takes over the descriptor; the destructor closes it.
  explicit CQZ_PosixFile(int fd) : fd_(fd) {}
  ~CQZ_PosixFile() override { close(fd_); }

  int64_t GetSize() override {
    struct stat status;
    return fstat(fd_, &status) == 0 ? static_cast<int64_t>(status.st_size) : -1;
  }

  // Succeeds only when the full size was read. Reaching the end of the file gives false, and the
  // buffer may by then hold the first part.
  bool ReadBlock(void* buffer, int64_t offset, size_t size) override {
    auto* out = static_cast<char*>(buffer);
    while (size > 0) {
      // Tested within the loop, so a request of size 0 succeeds whatever its offset.
      if (offset < 0) return false;
      ssize_t done = pread(fd_, out, std::min(size, kMaxIoStep), offset);
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) return false;
      out += done;
      offset += done;
      size -= static_cast<size_t>(done);
    }
    return true;
  }

  // Loops over short writes; after false, part of the data may already be in the file.
  bool WriteBlock(const void* data, int64_t offset, size_t size) override {
    auto* in = static_cast<const char*>(data);
    while (size > 0) {
      if (offset < 0) return false;
      ssize_t done = pwrite(fd_, in, std::min(size, kMaxIoStep), offset);
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) return false;
      in += done;
      offset += done;
      size -= static_cast<size_t>(done);
    }
    return true;
  }

  bool Flush() override {
    while (fsync(fd_) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }

 private:
  int fd_;
};

class CQZ_PosixLock : public IQZ_OSLock {
 public:
  void Lock() override { mutex_.lock(); }
  void Unlock() override { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

// Where converted bytes go: counted only, or written into a buffer whose size
// the counting pass found.
class ConversionSink {
 public:
  ConversionSink() = default;
  ConversionSink(char* out, size_t capacity) : out_(out), capacity_(capacity) {}

  bool Put(const void* bytes, size_t size) {
    if (out_) {
      // size_ never passes capacity_, so the subtraction cannot wrap.
      if (size > capacity_ - size_) return false;
      std::memcpy(out_ + size_, bytes, size);
    }
    size_ += size;
    return size_ <= kMaxBytes;
  }
  size_t size() const { return size_; }

 private:
  // Two bytes per unit of the longest 16-bit string.
  static constexpr size_t kMaxBytes = size_t{2} * QZ_STRING_MAX_LENGTH;

  char* out_ = nullptr;
  size_t capacity_ = 0;
  size_t size_ = 0;
};

bool IsHighSurrogate(const char* unit) {
  char16_t value;
  // Copied out because the byte pointer carries no promise of char16_t alignment.
  std::memcpy(&value, unit, sizeof(value));
  return value >= 0xD800 && value <= 0xDBFF;
}

// Input bytes to skip past a character iconv refused.
size_t RefusedInputSize(const char* input, size_t left, bool utf16_input) {
  if (!utf16_input) return 1;
  if (left >= 4 && IsHighSurrogate(input)) return 4;  // one unmappable pair
  // Never more than is left, or the caller's count would wrap around.
  return std::min<size_t>(left, 2);
}

// Converts the whole input, putting replacement in place of every sequence
// that is invalid or cannot be mapped.
bool RunConversion(iconv_t converter, const char* input, size_t left, bool utf16_input,
                   const void* replacement, size_t replacement_size, ConversionSink* sink) {
  // Resets the shift state, since the measuring and the writing pass share one converter.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(input);
  bool flushing = false;  // all input taken: draining what the converter holds back
  for (;;) {
    char chunk[kConversionChunk];
    char* out = chunk;
    size_t room = sizeof(chunk);
    size_t result = flushing ? iconv(converter, nullptr, nullptr, &out, &room)
                             : iconv(converter, &in, &left, &out, &room);
    // errno is saved at once, before another call can change it.
    int error = result == static_cast<size_t>(-1) ? errno : 0;
    // Output made before an error is stored first, so that a replacement lands in its proper
    // place: decoding the UTF-8 bytes 41 FF 42 gives A, the replacement, B.
    if (!sink->Put(chunk, static_cast<size_t>(out - chunk))) return false;
    // The chunk is full, which is no failure: in and left have advanced, and the next round goes
    // on from there.
    if (error == E2BIG) continue;
    if (error == 0) {
      if (flushing) return true;
      flushing = true;
      continue;
    }
    // EILSEQ is an invalid or unmappable sequence, EINVAL one cut off by the end of the input.
    // Both get a replacement; other errors, or any while draining, end the conversion.
    if (flushing || (error != EILSEQ && error != EINVAL)) return false;
    // The replacement bypasses the converter, so its bytes must already be in the target encoding.
    if (!sink->Put(replacement, replacement_size)) return false;
    size_t skip = RefusedInputSize(in, left, utf16_input);
    in += skip;
    left -= skip;
  }
}

// Measures, then converts into a buffer of exactly the measured size.
template <typename StringT>
bool ConvertWithIconv(const char* to, const char* from, const char* input, size_t size,
                      bool utf16_input, const void* replacement, size_t replacement_size,
                      StringT* output) {
  using Unit = std::decay_t<decltype(output->c_str()[0])>;
  output->Empty();
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  ConversionSink counter;
  bool done =
      RunConversion(converter, input, size, utf16_input, replacement, replacement_size, &counter);
  size_t units = counter.size() / sizeof(Unit);
  // The sink's limit counts bytes for 16-bit text. Output in 8-bit units could pass it with twice
  // the allowed length, so the unit count is checked as well.
  if (units > static_cast<size_t>(QZ_STRING_MAX_LENGTH)) done = false;
  // With nothing to write, the result is the emptied string and success.
  if (done && units > 0) {
    Unit* buffer = output->GetBuffer(static_cast<int32_t>(units));
    ConversionSink writer(reinterpret_cast<char*>(buffer), units * sizeof(Unit));
    // The second pass must produce exactly the measured size; otherwise the output is emptied
    // rather than left half filled.
    done = buffer &&
           RunConversion(converter, input, size, utf16_input, replacement, replacement_size,
                         &writer) &&
           writer.size() == units * sizeof(Unit);
    if (done) {
      output->ReleaseBuffer(static_cast<int32_t>(units));
    } else {
      output->Empty();
    }
  }
  iconv_close(converter);
  return done;
}

}  // namespace

// Doubles as the list of supported code pages: null makes both decoding and encoding fail.
// UTF-16LE is absent because the callers handle it before asking.
const char* QZ_IconvCodePageName(uint32_t code_page) {
  switch (code_page) {
    case 874:
      return "CP874";
    case 932:
      return "CP932";
    case 936:
      return "CP936";
    case 949:
      return "CP949";
    case 950:
      return "CP950";
    case 1250:
      return "CP1250";
    case 1251:
      return "CP1251";
    case 1252:
      return "CP1252";
    case 1253:
      return "CP1253";
    case 1254:
      return "CP1254";
    case 1255:
      return "CP1255";
    case 1256:
      return "CP1256";
    case 1257:
      return "CP1257";
    case 1258:
      return "CP1258";
    case QZ_CODEPAGE_UTF8:
      return "UTF-8";
    default:
      return nullptr;
  }
}

IQZ_OSFile* CQZ_PosixOS::OpenFile(const CQZ_String8& path, QZ_FileMode mode) {
  if (!IsUsablePath(path)) return nullptr;
  // Keeps the descriptor from leaking into programs started through exec.
  int flags = O_CLOEXEC;
  switch (mode) {
    case QZ_FILE_READ:
      flags |= O_RDONLY;
      break;
    case QZ_FILE_CREATE:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    case QZ_FILE_READWRITE:
      flags |= O_RDWR;
      break;
    case QZ_FILE_CREATE_NEW:
      // O_EXCL makes the open fail when the path already exists.
      flags |= O_RDWR | O_CREAT | O_EXCL;
      break;
    default:
      return nullptr;
  }
  int fd;
  do {
    // The process umask narrows these permissions for a newly created file.
    fd = open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat status;
  IQZ_OSFile* file = nullptr;
  // A folder can be opened for reading too, so the type is checked on the open descriptor.
  // Whenever no file object results, the descriptor is closed here.
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) file = new CQZ_PosixFile(fd);
  if (!file) close(fd);
  return file;
}

bool CQZ_PosixOS::RemoveFile(const CQZ_String8& path) {
  return IsUsablePath(path) && unlink(path.c_str()) == 0;
}

bool CQZ_PosixOS::RenameFile(const CQZ_String8& old_path, const CQZ_String8& new_path) {
  if (!IsUsablePath(old_path) || !IsUsablePath(new_path)) return false;
  // A file that nobody may write is read-only: it is never replaced, though
  // the folder would allow it.
  struct stat target;
  // Mode 0444 is refused and 0644 replaced. When stat fails, as for a target that does not exist,
  // rename decides.
  if (stat(new_path.c_str(), &target) == 0 && !(target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
    return false;
  return rename(old_path.c_str(), new_path.c_str()) == 0;
}

// The caller owns the lock and deletes it, as CQZ_Lock does.
IQZ_OSLock* CQZ_PosixOS::CreateLock() { return new CQZ_PosixLock; }

bool CQZ_PosixOS::DecodeCodePage(uint32_t code_page, CQZ_String8View bytes, CQZ_String16* text) {
  text->Empty();
  if (code_page == QZ_CODEPAGE_UTF16LE) return QZ_DecodeUtf16LE(bytes, text);
  const char* name = QZ_IconvCodePageName(code_page);
  if (!name) return false;
  // Comes after the name lookup, so an unsupported code page fails even for empty input.
  if (bytes.IsEmpty()) return true;
  return ConvertWithIconv(kNativeUtf16, name, bytes.GetPtr(), bytes.GetLength(), false,
                          &QZ_REPLACEMENT_UNIT, sizeof(QZ_REPLACEMENT_UNIT), text);
}

bool CQZ_PosixOS::EncodeCodePage(uint32_t code_page, const CQZ_String16& text, CQZ_String8* bytes) {
  bytes->Empty();
  if (code_page == QZ_CODEPAGE_UTF16LE) return QZ_EncodeUtf16LE(text, bytes);
  const char* name = QZ_IconvCodePageName(code_page);
  if (!name) return false;
  if (text.IsEmpty()) return true;
  static const char kQuestionMark = '?';
  // iconv counts bytes, hence two per UTF-16 unit. One byte is enough for the question mark in
  // every code page listed above.
  return ConvertWithIconv(name, kNativeUtf16, reinterpret_cast<const char*>(text.c_str()),
                          2 * static_cast<size_t>(text.GetLength()), true, &kQuestionMark, 1,
                          bytes);
}

CQZ_String8 CQZ_PosixOS::GetTempFolder() {
  const char* folder = std::getenv("TMPDIR");
  // TMPDIR set to an empty string counts as unset.
  CQZ_String8 path(folder && *folder ? folder : "/tmp");
  if (path[path.GetLength() - 1] != '/') path += '/';
  return path;
}

CQZ_String8 CQZ_PosixOS::GetProgramFolder() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer));
  // readlink adds no terminator and cuts long paths silently, so a completely filled buffer is
  // treated as cut.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof(buffer)) return CQZ_String8();
  CQZ_String8 path(buffer, static_cast<int32_t>(length));
  int32_t slash = -1;
  for (int32_t at = path.Find('/'); at >= 0; at = path.Find('/', at + 1)) slash = at;
  // Keeps the slash: "/usr/bin/app" has its last one at 8, and Left(9) gives "/usr/bin/".
  return path.Left(slash + 1);
}

void CQZ_PosixOS::GetLocalTime(QZ_LocalTime* time) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm fields;
  std::memset(&fields, 0, sizeof(fields));
  localtime_r(&now.tv_sec, &fields);
  // The C fields count years from 1900 and months from 0; tm_wday is 0 on Sunday.
  time->year = fields.tm_year + 1900;
  time->month = fields.tm_mon + 1;
  time->day = fields.tm_mday;
  time->hour = fields.tm_hour;
  time->minute = fields.tm_min;
  time->second = fields.tm_sec;
  time->millisecond = static_cast<int32_t>(now.tv_nsec / 1000000);
  time->day_of_week = fields.tm_wday;
}

uint64_t CQZ_PosixOS::GetTickCount() {
  struct timespec now;
  // Setting the system clock does not move this one, so differences between ticks stay meaningful;
  // a single value is not a time of day.
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

bool CQZ_PosixOS::GetRandomBytes(void* buffer, size_t size) {
  auto* out = static_cast<char*>(buffer);
  while (size > 0) {
    // May deliver fewer bytes than asked for, so the loop continues until the buffer is full.
    // After false, the buffer may be partly filled and must not be used.
    ssize_t done = getrandom(out, size, 0);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    out += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}
