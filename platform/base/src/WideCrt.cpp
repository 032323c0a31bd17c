// The char16_t wide run-time: string copies and searches, number reading in the "C" locale,
// swscanf, and the buffer side of the swprintf family.
#include "base/WideCrt.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

#include "base/CaseFold.h"

namespace {

// Supplies the wide C run-time functions for 16-bit text, which the C library's own wchar_t
// functions do not fit where wchar_t is wider. Number reading rests on two helpers, ReadInteger
// and ReadDouble, that report how many units they used; wcstol, wcstod and the scanner ScanV
// advance by that count, after skipping leading blanks themselves. The bounded copy functions
// clear the destination when a text does not fit, unless truncation was asked for. FormatToBuffer
// leaves the formatting to CString and decides only how the result goes into a fixed buffer.
bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// Stops at the terminator at the latest, since zero is not a blank.
const char16_t* SkipBlanks(const char16_t* s) {
  while (IsBlank(*s)) ++s;
  return s;
}

// 99 is above the largest base, 36, so a test of the form DigitValue(c) < base also rejects
// characters that are no digits.
int DigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  return 99;
}

// consumed includes the sign and prefix but not blanks skipped earlier. After an overflow the
// magnitude has wrapped, so callers that need the true range must look at the flag.
struct IntegerText {
  size_t consumed = 0;  // 0: no number
  bool negative = false;
  bool overflow = false;
  uint64_t magnitude = 0;
};

// Sign, optional base prefix and digits, reading at most `limit` units.
IntegerText ReadInteger(const char16_t* s, size_t limit, int base) {
  IntegerText r;
  size_t i = 0;
  if (i < limit && (s[i] == u'+' || s[i] == u'-')) {
    r.negative = s[i] == u'-';
    ++i;
  }
  const bool hexPrefix = i + 1 < limit && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X');
  // Base 0 means the text decides: "0x1F" is read as hex, "017" as octal and "17" as decimal.
  if (base == 0) base = hexPrefix ? 16 : (i < limit && s[i] == u'0') ? 8 : 10;
  // "0x" counts only when a hex digit follows; otherwise the "0" alone is the number.
  if (base == 16 && hexPrefix && i + 2 < limit && DigitValue(s[i + 2]) < 16) i += 2;
  const size_t digitsStart = i;
  while (i < limit && s[i] && DigitValue(s[i]) < base) {
    const uint64_t next = r.magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(DigitValue(s[i]));
    // Tests for overflow by division, since the product itself would already have wrapped. In base
    // 10 a magnitude of 1844674407370955161 still takes the digit 5, which gives UINT64_MAX, but
    // not 6. The loop goes on after an overflow so that consumed covers the whole number.
    if (r.magnitude > (UINT64_MAX - static_cast<uint64_t>(DigitValue(s[i]))) / static_cast<uint64_t>(base))
      r.overflow = true;
    r.magnitude = next;
    ++i;
  }
  // A sign without digits leaves consumed at 0 and so counts as no number.
  if (i > digitsStart) r.consumed = i;
  return r;
}

// Keeps the 32-bit range that long has on Windows, even where long is 64 bits wide. The negative
// side reaches one further: 2147483648 is valid with a minus sign and clamped without.
long ClampToLong32(const IntegerText& r) {
  if (r.negative) {
    if (r.overflow || r.magnitude > 2147483648ull) return INT32_MIN;
    return static_cast<long>(-static_cast<int64_t>(r.magnitude));
  }
  if (r.overflow || r.magnitude > 2147483647ull) return INT32_MAX;
  return static_cast<long>(r.magnitude);
}

locale_t CLocale() {
  // Created once on first use and kept until the process ends; initialisation of a local static is
  // thread-safe.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// The longest number at the start of `s` (at most `limit` units), read in the "C" locale.
size_t ReadDouble(const char16_t* s, size_t limit, double& value) {
  std::string narrow;
  // Copies one byte per unit and stops at the first non-ASCII unit, so a position in the narrow
  // copy is also a position in the source.
  for (size_t i = 0; i < limit && s[i] && s[i] < 0x80 && !IsBlank(s[i]); ++i) narrow += static_cast<char>(s[i]);
  if (narrow.empty()) return 0;
  char* end = nullptr;
  // The "C" locale fixes the decimal point whatever locale the program has set. For "1.5kg" the
  // end pointer stops after three characters, so 3 is returned.
  const double v = strtod_l(narrow.c_str(), &end, CLocale());
  const size_t consumed = static_cast<size_t>(end - narrow.c_str());
  if (consumed > 0) value = v;
  return consumed;
}

size_t Length(const char16_t* s) { return s ? std::char_traits<char16_t>::length(s) : 0; }

// The length modifier of a conversion; it selects the type of the pointer taken from the argument
// list.
enum class ScanSize { None, Char, Short, Long, LongLong, LongDouble, Wide };

// `secure`: %s, %c and %[ are followed by the size of their buffer (swscanf_s).
int ScanV(const char16_t* input, const char16_t* format, va_list ap, bool secure) {
  if (!input || !format) return -1;
  const char16_t* s = input;
  int assigned = 0;
  // Kept apart from assigned because a suppressed conversion succeeds without storing. For input
  // "5" and format "%*d %d" the input ends with nothing assigned, yet the result is 0 and not -1.
  bool converted = false;
  auto inputEnded = [&] { return converted ? assigned : -1; };
  for (const char16_t* p = format; *p;) {
    if (IsBlank(*p)) {
      while (IsBlank(*p)) ++p;
      // A blank in the format matches a run of blanks of whatever length, including none.
      s = SkipBlanks(s);
      continue;
    }
    if (*p != u'%' || p[1] == u'%') {
      const char16_t want = *p;
      p += want == u'%' ? 2 : 1;
      // The conversion "%%" skips blanks before it matches, while an ordinary character must match
      // at the current position.
      if (want == u'%') s = SkipBlanks(s);
      if (!*s) return inputEnded();
      if (*s != want) return assigned;
      ++s;
      continue;
    }
    ++p;
    const bool suppress = *p == u'*';
    if (suppress) ++p;
    // 0 stands for no width given and becomes an unlimited length further down.
    size_t width = 0;
    while (*p >= u'0' && *p <= u'9') width = width * 10 + static_cast<size_t>(*p++ - u'0');
    ScanSize size = ScanSize::None;
    if (*p == u'h') {
      ++p;
      size = ScanSize::Short;
      if (*p == u'h') {
        ++p;
        size = ScanSize::Char;
      }
    } else if (*p == u'l') {
      ++p;
      size = ScanSize::Long;
      if (*p == u'l') {
        ++p;
        size = ScanSize::LongLong;
      }
    } else if (*p == u'L') {
      ++p;
      size = ScanSize::LongDouble;
    } else if (*p == u'w') {
      ++p;
      size = ScanSize::Wide;
    } else if (*p == u'I' && p[1] == u'6' && p[2] == u'4') {
      // The Microsoft spelling of long long. I32, handled next, leaves size at None because int
      // already has 32 bits.
      p += 3;
      size = ScanSize::LongLong;
    } else if (*p == u'I' && p[1] == u'3' && p[2] == u'2') {
      p += 3;
    }
    const char16_t conv = *p;
    if (!conv) break;
    ++p;

    // A scan set: "[abc]", "[^abc]", "[]abc]".
    std::u16string set;
    bool negated = false;
    if (conv == u'[') {
      if (*p == u'^') {
        negated = true;
        ++p;
      }
      // A closing bracket in first place is a member of the set, not its end; the loop after it
      // looks for the real end.
      if (*p == u']') set += *p++;
      while (*p && *p != u']') set += *p++;
      if (*p != u']') return assigned;
      ++p;
    }

    // Handled before the test for the end of input, so it works there too. It reports how many
    // units were read so far, consumes nothing and does not raise the count returned.
    if (conv == u'n') {
      if (!suppress) {
        const int count = static_cast<int>(s - input);
        if (size == ScanSize::Long) *va_arg(ap, long*) = count;
        else if (size == ScanSize::LongLong) *va_arg(ap, long long*) = count;
        else if (size == ScanSize::Short) *va_arg(ap, short*) = static_cast<short>(count);
        else *va_arg(ap, int*) = count;
      }
      continue;
    }
    // %c and %[ take blanks as data, so they start exactly where the last conversion stopped.
    if (conv != u'c' && conv != u'[') s = SkipBlanks(s);
    if (!*s) return inputEnded();
    const size_t limit = width ? width : SIZE_MAX;

    switch (conv) {
      case u'd':
      case u'i':
      case u'u':
      case u'x':
      case u'X':
      case u'o': {
        const int base = conv == u'i' ? 0 : conv == u'o' ? 8 : (conv == u'x' || conv == u'X') ? 16 : 10;
        const IntegerText r = ReadInteger(s, limit, base);
        if (!r.consumed) return assigned;
        s += r.consumed;
        converted = true;
        // A suppressed conversion must leave before va_arg: it has no argument, and taking one
        // would shift all later ones.
        if (suppress) break;
        // Negation in unsigned arithmetic is defined for each magnitude, and the casts below keep
        // the low bits: "-5" becomes 0xFFFFFFFFFFFFFFFB and then -5 as int. Values too large for
        // the target are cut, not clamped.
        const uint64_t bits = r.negative ? 0 - r.magnitude : r.magnitude;
        switch (size) {
          case ScanSize::Char: *va_arg(ap, signed char*) = static_cast<signed char>(bits); break;
          case ScanSize::Short: *va_arg(ap, short*) = static_cast<short>(bits); break;
          case ScanSize::Long: *va_arg(ap, long*) = static_cast<long>(bits); break;
          case ScanSize::LongLong: *va_arg(ap, long long*) = static_cast<long long>(bits); break;
          default: *va_arg(ap, int*) = static_cast<int>(bits); break;
        }
        ++assigned;
        break;
      }
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
      case u'a':
      case u'A': {
        double value = 0;
        const size_t used = ReadDouble(s, limit, value);
        if (!used) return assigned;
        s += used;
        converted = true;
        if (suppress) break;
        // Unlike in printf, the pointer types differ here: plain %f writes a float, %lf a double
        // and %Lf a long double.
        if (size == ScanSize::Long) *va_arg(ap, double*) = value;
        else if (size == ScanSize::LongDouble) *va_arg(ap, long double*) = value;
        else *va_arg(ap, float*) = static_cast<float>(value);
        ++assigned;
        break;
      }
      case u's':
      case u'S':
      case u'c':
      case u'C':
      case u'[': {
        // n becomes the number of input units to take. %c takes its width, or 1, and fewer if the
        // input ends; a set goes on while membership differs from negated; %s stops at a blank.
        size_t n = 0;
        if (conv == u'c' || conv == u'C') {
          const size_t want = width ? width : 1;
          while (n < want && s[n]) ++n;
        } else if (conv == u'[') {
          while (n < limit && s[n] && (set.find(s[n]) != std::u16string::npos) != negated) ++n;
        } else {
          while (n < limit && s[n] && !IsBlank(s[n])) ++n;
        }
        // Nothing matched, which ends the scan like other mismatches.
        if (!n) return assigned;
        const bool terminate = conv != u'c' && conv != u'C';
        // In the wide functions %s stores char16_t by Microsoft's convention; %S, %C or an h
        // prefix ask for char, and l or w keeps the capitals wide.
        const bool narrow = size == ScanSize::Short || ((conv == u'S' || conv == u'C') && size != ScanSize::Long &&
                                                        size != ScanSize::Wide);
        if (!suppress) {
          if (narrow) {
            // The UTF-8 form can be longer than n, so room is compared with the bytes and not with
            // the units: one "é" needs two bytes and a terminator.
            const std::string bytes = CString(std::u16string_view(s, n)).ToUtf8();
            char* out = va_arg(ap, char*);
            if (secure) {
              // The size follows its buffer as an unsigned argument, so the two must be taken in
              // this order.
              const size_t room = va_arg(ap, unsigned);
              if (bytes.size() + (terminate ? 1 : 0) > room) {
                // A text that does not fit leaves an empty buffer and ends the scan without being
                // counted.
                if (room) out[0] = 0;
                return assigned;
              }
            }
            std::memcpy(out, bytes.data(), bytes.size());
            if (terminate) out[bytes.size()] = 0;
          } else {
            char16_t* out = va_arg(ap, char16_t*);
            if (secure) {
              const size_t room = va_arg(ap, unsigned);
              if (n + (terminate ? 1 : 0) > room) {
                if (room) out[0] = 0;
                return assigned;
              }
            }
            std::char_traits<char16_t>::copy(out, s, n);
            if (terminate) out[n] = 0;
          }
          ++assigned;
        }
        // Suppressed text is passed over as well, so this stands outside the block that stores.
        s += n;
        converted = true;
        break;
      }
      default:
        return assigned;  // an unknown conversion stops the scan
    }
  }
  return assigned;
}

}  // namespace

size_t wcslen(const char16_t* text) { return Length(text); }

int wcscmp(const char16_t* a, const char16_t* b) { return wcsncmp(a, b, SIZE_MAX); }

// Compares unit by unit as unsigned values and returns -1, 0 or 1. The terminator test follows the
// comparison, so a shorter text sorts before a longer one that starts with it. Neither pointer may
// be null.
int wcsncmp(const char16_t* a, const char16_t* b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (!a[i]) return 0;
  }
  return 0;
}

// Length gives 0 for null, so a null text compares as an empty one.
int _wcsicmp(const char16_t* a, const char16_t* b) {
  return CaseFold::Compare(std::u16string_view(a, Length(a)), std::u16string_view(b, Length(b)));
}

errno_t wcscpy_s(char16_t* dest, size_t destSize, const char16_t* src) {
  if (!dest || destSize == 0) return EINVAL;
  if (!src) {
    dest[0] = 0;
    return EINVAL;
  }
  const size_t n = Length(src);
  // The terminator needs room too: a buffer of 4 takes "abc", while "abcd" leaves it empty and
  // returns ERANGE.
  if (n >= destSize) {
    dest[0] = 0;
    return ERANGE;
  }
  // move instead of copy, so source and destination may overlap.
  std::char_traits<char16_t>::move(dest, src, n + 1);
  return 0;
}

errno_t wcsncpy_s(char16_t* dest, size_t destSize, const char16_t* src, size_t count) {
  // Null, size 0 and count 0 together are a request to copy nothing and succeed.
  if (!dest || destSize == 0) return (!dest && destSize == 0 && count == 0) ? 0 : EINVAL;
  if (!src) {
    dest[0] = 0;
    return count == 0 ? 0 : EINVAL;
  }
  // Looks at no more than count units, so the source needs no terminator within that range.
  size_t n = 0;
  while (n < count && src[n]) ++n;
  if (n >= destSize) {
    // Only _TRUNCATE permits a shortened copy. With a buffer of 4 and the source "abcdef", count 3
    // gives "abc", count 5 gives ERANGE and an empty text, and _TRUNCATE gives "abc" with
    // STRUNCATE.
    if (count == _TRUNCATE) {
      std::char_traits<char16_t>::move(dest, src, destSize - 1);
      dest[destSize - 1] = 0;
      return STRUNCATE;
    }
    dest[0] = 0;
    return ERANGE;
  }
  std::char_traits<char16_t>::move(dest, src, n);
  dest[n] = 0;
  return 0;
}

errno_t wcscat_s(char16_t* dest, size_t destSize, const char16_t* src) {
  if (!dest || destSize == 0) return EINVAL;
  size_t have = 0;
  while (have < destSize && dest[have]) ++have;
  // No terminator within destSize means the destination holds no valid text to append to.
  if (have == destSize || !src) {
    dest[0] = 0;
    return EINVAL;
  }
  const size_t n = Length(src);
  // On failure the text already there is lost too. In a buffer of 6, "abc" takes "de", but "def"
  // would need a seventh unit.
  if (have + n >= destSize) {
    dest[0] = 0;
    return ERANGE;
  }
  std::char_traits<char16_t>::move(dest + have, src, n + 1);
  return 0;
}

const char16_t* wcschr(const char16_t* text, char16_t ch) {
  for (;; ++text) {
    // The match is tested before the end, so searching for 0 finds the terminator.
    if (*text == ch) return text;
    if (!*text) return nullptr;
  }
}

char16_t* wcschr(char16_t* text, char16_t ch) {
  // The inner cast selects the const overload; without it the function would call itself without
  // end. Casting back is valid because the caller's text was not const.
  return const_cast<char16_t*>(wcschr(static_cast<const char16_t*>(text), ch));
}

const char16_t* wcsrchr(const char16_t* text, char16_t ch) {
  const char16_t* found = nullptr;
  for (;; ++text) {
    if (*text == ch) found = text;
    if (!*text) return found;
  }
}

char16_t* wcsrchr(char16_t* text, char16_t ch) {
  return const_cast<char16_t*>(wcsrchr(static_cast<const char16_t*>(text), ch));
}

const char16_t* wcsstr(const char16_t* text, const char16_t* sub) {
  const std::u16string_view hay(text, Length(text));
  // An empty sub is found at position 0, so the result is text itself.
  const size_t at = hay.find(std::u16string_view(sub, Length(sub)));
  return at == std::u16string_view::npos ? nullptr : text + at;
}

char16_t* wcsstr(char16_t* text, const char16_t* sub) {
  return const_cast<char16_t*>(wcsstr(static_cast<const char16_t*>(text), sub));
}

int _wtoi(const char16_t* text) { return static_cast<int>(_wtol(text)); }

// Reads as far as the digits go: "12abc" gives 12 and "abc" gives 0. Values out of range are
// clamped without setting errno.
long _wtol(const char16_t* text) {
  if (!text) return 0;
  const IntegerText r = ReadInteger(SkipBlanks(text), SIZE_MAX, 10);
  return r.consumed ? ClampToLong32(r) : 0;
}

long wcstol(const char16_t* text, char16_t** end, int base) {
  // Set first, so that each early return reports that nothing was read. When a number is found,
  // end moves past it.
  if (end) *end = const_cast<char16_t*>(text);
  if (!text || base < 0 || base == 1 || base > 36) return 0;
  const char16_t* start = SkipBlanks(text);
  const IntegerText r = ReadInteger(start, SIZE_MAX, base);
  if (!r.consumed) return 0;
  if (end) *end = const_cast<char16_t*>(start + r.consumed);
  const long value = ClampToLong32(r);
  if (value == INT32_MAX || value == INT32_MIN) {
    // The limits themselves are valid results, so the magnitude decides whether clamping took
    // place: "2147483647" leaves errno alone, "2147483648" sets ERANGE.
    if (r.overflow || r.magnitude > 2147483647ull + (r.negative ? 1 : 0)) errno = ERANGE;
  }
  return value;
}

double _wtof(const char16_t* text) { return wcstod(text, nullptr); }

double wcstod(const char16_t* text, char16_t** end) {
  if (end) *end = const_cast<char16_t*>(text);
  if (!text) return 0.0;
  const char16_t* start = SkipBlanks(text);
  double value = 0.0;
  const size_t used = ReadDouble(start, SIZE_MAX, value);
  if (!used) return 0.0;
  // Counted from start, so the blanks skipped before the number are covered as well.
  if (end) *end = const_cast<char16_t*>(start + used);
  return value;
}

int swscanf(const char16_t* buffer, const char16_t* format, ...) {
  va_list ap;
  va_start(ap, format);
  const int result = ScanV(buffer, format, ap, false);
  va_end(ap);
  return result;
}

// Differs from swscanf in its arguments: each stored %s, %c or %[ needs the buffer's size after
// the buffer, counted in units, or in bytes for narrow text.
int swscanf_s(const char16_t* buffer, const char16_t* format, ...) {
  va_list ap;
  va_start(ap, format);
  const int result = ScanV(buffer, format, ap, true);
  va_end(ap);
  return result;
}

char16_t towlower(char16_t ch) { return CaseFold::ToLower(ch); }
char16_t towupper(char16_t ch) { return CaseFold::ToUpper(ch); }

errno_t _wsplitpath_s(const char16_t* path, char16_t* drive, size_t driveSize, char16_t* dir, size_t dirSize,
                      char16_t* fname, size_t fnameSize, char16_t* ext, size_t extSize) {
  // The text views point into path and are copied only at the end, so the output buffers must not
  // overlap path.
  struct Part {
    char16_t* buffer;
    size_t size;
    std::u16string_view text;
  } parts[4] = {{drive, driveSize, {}}, {dir, dirSize, {}}, {fname, fnameSize, {}}, {ext, extSize, {}}};
  auto clearAll = [&] {
    for (Part& part : parts)
      if (part.buffer && part.size) part.buffer[0] = 0;
  };
  bool invalid = !path;
  // Each part needs both a buffer and a size, or neither when the caller does not want it.
  for (const Part& part : parts)
    if ((part.buffer == nullptr) != (part.size == 0)) invalid = true;
  if (invalid) {
    clearAll();
    return EINVAL;
  }
  std::u16string_view rest(path, Length(path));
  if (rest.size() >= 2 && rest[1] == u':') {
    parts[0].text = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  // Drive and folder come off before the dot is searched for, so a dot in a folder name is not
  // taken for an extension. "C:\d.x\a.tar.gz" splits into "C:", "\d.x\", "a.tar" and ".gz".
  const size_t slash = rest.find_last_of(u"\\/");
  if (slash != std::u16string_view::npos) {
    parts[1].text = rest.substr(0, slash + 1);
    rest.remove_prefix(slash + 1);
  }
  const size_t dot = rest.rfind(u'.');
  if (dot != std::u16string_view::npos) {
    parts[3].text = rest.substr(dot);
    rest = rest.substr(0, dot);
  }
  parts[2].text = rest;
  // All sizes are checked before the first copy, so the caller gets the complete split or empty
  // buffers.
  for (const Part& part : parts) {
    if (part.buffer && part.text.size() >= part.size) {
      clearAll();
      return ERANGE;
    }
  }
  for (Part& part : parts) {
    if (!part.buffer) continue;
    std::char_traits<char16_t>::copy(part.buffer, part.text.data(), part.text.size());
    part.buffer[part.text.size()] = 0;
  }
  return 0;
}

int mrv::FormatToBuffer(char16_t* buffer, size_t count, BufferFormatMode mode, const char16_t* format,
                        const CStringFormatArg* args, size_t argCount) {
  CString text;
  text.FormatArgs(format, args, argCount);
  const size_t n = static_cast<size_t>(text.GetLength());
  // With nowhere to write, only an empty text in Snw mode counts as a success.
  if (!buffer || count == 0) return n == 0 && mode == BufferFormatMode::Snw ? 0 : -1;
  if (n < count) {
    std::char_traits<char16_t>::copy(buffer, text.GetString(), n + 1);
    return static_cast<int>(n);
  }
  if (mode == BufferFormatMode::Snw) {
    // The Windows convention: a text that just fills the buffer is not terminated.
    std::char_traits<char16_t>::copy(buffer, text.GetString(), count);
    // With room for 3, "abc" returns 3 and "abcd" returns -1; both leave "abc" without a
    // terminator. The other modes store "ab" with a terminator and return -1 in both cases.
    return n == count ? static_cast<int>(n) : -1;
  }
  std::char_traits<char16_t>::copy(buffer, text.GetString(), count - 1);
  buffer[count - 1] = 0;
  return -1;
}
