// The printf engine behind CString::Format, FormatV and the wide swprintf family. It implements the
// dialect the product code was written for (MSVC size prefixes such as %I64d and %I32i, %s of UTF-16
// text) and always writes "." as the decimal point: numbers go through std::to_chars, which ignores
// the process locale and rounds the exact binary value half to even, as the C library does.
// Exponents have at least two digits ("1.50E+05"), inf and nan print as "inf"/"nan", and %p prints
// sixteen upper-case hex digits as the Windows run-time does. Arguments arrive typed, so a specifier
// that does not match its argument prints a sensible text and a missing argument prints nothing
// instead of reading the stack.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "base/CString.h"
#include "base/FixedDecimal.h"

namespace {

enum class Size { None, Char, Short, Long, LongLong, Int32, Int64, LongDouble, Wide, SizeT };

struct Field {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool zero = false;
  bool alt = false;
  bool widthArg = false;      // width given as '*'
  bool precisionArg = false;  // precision given as '.*'
  int width = 0;
  int precision = -1;
  Size size = Size::None;
  char16_t conv = 0;
};

// Reads one conversion after its '%'; `p` is left after the conversion character. False when the
// format ends before a conversion character.
bool ParseField(const char16_t*& p, Field& field) {
  for (;; ++p) {
    switch (*p) {
      case u'-': field.left = true; continue;
      case u'+': field.plus = true; continue;
      case u' ': field.space = true; continue;
      case u'0': field.zero = true; continue;
      case u'#': field.alt = true; continue;
      default: break;
    }
    break;
  }
  if (*p == u'*') {
    field.widthArg = true;
    ++p;
  } else {
    while (*p >= u'0' && *p <= u'9') {
      field.width = std::min(field.width * 10 + (*p - u'0'), 1 << 20);
      ++p;
    }
  }
  if (*p == u'.') {
    ++p;
    field.precision = 0;
    if (*p == u'*') {
      field.precisionArg = true;
      ++p;
    } else {
      while (*p >= u'0' && *p <= u'9') {
        field.precision = std::min(field.precision * 10 + (*p - u'0'), 1 << 20);
        ++p;
      }
    }
  }
  switch (*p) {
    case u'h':
      ++p;
      field.size = Size::Short;
      if (*p == u'h') {
        ++p;
        field.size = Size::Char;
      }
      break;
    case u'l':
      ++p;
      field.size = Size::Long;
      if (*p == u'l') {
        ++p;
        field.size = Size::LongLong;
      }
      break;
    case u'L': ++p; field.size = Size::LongDouble; break;
    case u'q': ++p; field.size = Size::LongLong; break;
    case u'w': ++p; field.size = Size::Wide; break;
    case u'z':
    case u'j':
    case u't': ++p; field.size = Size::SizeT; break;
    case u'I':
      if (p[1] == u'3' && p[2] == u'2') {
        p += 3;
        field.size = Size::Int32;
      } else if (p[1] == u'6' && p[2] == u'4') {
        p += 3;
        field.size = Size::Int64;
      } else {
        ++p;
        field.size = Size::SizeT;
      }
      break;
    default: break;
  }
  if (*p == 0) return false;
  field.conv = *p++;
  return true;
}

bool IsIntegerConv(char16_t c) {
  return c == u'd' || c == u'i' || c == u'u' || c == u'x' || c == u'X' || c == u'o';
}

bool IsFloatConv(char16_t c) {
  return c == u'f' || c == u'F' || c == u'e' || c == u'E' || c == u'g' || c == u'G' || c == u'a' ||
         c == u'A';
}

bool Is64(Size s) { return s == Size::LongLong || s == Size::Int64 || s == Size::SizeT; }

class Writer {
 public:
  explicit Writer(std::u16string& out) : m_out(out) {}

  // Widened through a small buffer and appended at once: a unit at a time grew the text once a unit.
  void Ascii(const char* text, size_t n) {
    char16_t units[64];
    while (n > 0) {
      const size_t part = std::min(n, sizeof units / sizeof units[0]);
      for (size_t i = 0; i < part; ++i) units[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
      m_out.append(units, part);
      text += part;
      n -= part;
    }
  }
  void Fill(char16_t ch, int n) {
    if (n > 0) m_out.append(static_cast<size_t>(n), ch);
  }
  // Pads `prefix` + `body` (ASCII) to the width: spaces outside, or zeros between sign and digits.
  void Padded(const Field& field, std::string_view prefix, std::string_view body, bool zeroPad) {
    const int length = static_cast<int>(prefix.size() + body.size());
    const int pad = field.width - length;
    if (field.left) {
      Ascii(prefix.data(), prefix.size());
      Ascii(body.data(), body.size());
      Fill(u' ', pad);
    } else if (zeroPad) {
      Ascii(prefix.data(), prefix.size());
      Fill(u'0', pad);
      Ascii(body.data(), body.size());
    } else {
      Fill(u' ', pad);
      Ascii(prefix.data(), prefix.size());
      Ascii(body.data(), body.size());
    }
  }
  void PaddedText(const Field& field, std::u16string_view text) {
    const int pad = field.width - static_cast<int>(text.size());
    if (!field.left) Fill(u' ', pad);
    m_out += text;
    if (field.left) Fill(u' ', pad);
  }

 private:
  std::u16string& m_out;
};

void FormatInteger(Writer& w, const Field& field, const CStringFormatArg& arg) {
  const bool isSigned = field.conv == u'd' || field.conv == u'i';
  bool negative = false;
  uint64_t magnitude = 0;
  int64_t sv = 0;
  uint64_t uv = 0;
  switch (arg.kind) {
    case CStringFormatArg::Int: sv = arg.i; uv = static_cast<uint64_t>(arg.i); break;
    case CStringFormatArg::UInt: sv = static_cast<int64_t>(arg.u); uv = arg.u; break;
    case CStringFormatArg::Double:
      if (std::isfinite(arg.d) && std::fabs(arg.d) < 9.2e18) sv = static_cast<int64_t>(arg.d);
      uv = static_cast<uint64_t>(sv);
      break;
    case CStringFormatArg::Pointer: uv = reinterpret_cast<uintptr_t>(arg.p); sv = static_cast<int64_t>(uv); break;
    default: return;  // text given for a number: nothing sensible to print
  }
  // Values that fit 32 bits are read as the 32-bit C types would read them ("%u" of -1 is
  // 4294967295, "%d" of 0xFFFFFFFFu is -1); wider values keep all their bits.
  const bool fits32 = arg.kind == CStringFormatArg::Int ? (sv >= INT32_MIN && sv <= INT32_MAX)
                                                        : uv <= UINT32_MAX;
  if (field.size == Size::Short) {
    sv = static_cast<int16_t>(sv);
    uv = static_cast<uint16_t>(uv);
  } else if (field.size == Size::Char) {
    sv = static_cast<int8_t>(sv);
    uv = static_cast<uint8_t>(uv);
  } else if (!Is64(field.size) && fits32) {
    sv = static_cast<int32_t>(static_cast<uint32_t>(uv));
    uv = static_cast<uint32_t>(uv);
  }
  if (isSigned) {
    negative = sv < 0;
    magnitude = negative ? 0 - static_cast<uint64_t>(sv) : static_cast<uint64_t>(sv);
  } else {
    magnitude = uv;
  }

  const int base = field.conv == u'o' ? 8 : (field.conv == u'x' || field.conv == u'X') ? 16 : 10;
  char digits[80];
  int n = 0;
  if (!(magnitude == 0 && field.precision == 0)) {
    auto r = std::to_chars(digits, digits + sizeof(digits), magnitude, base);
    n = static_cast<int>(r.ptr - digits);
    if (field.conv == u'X')
      for (int k = 0; k < n; ++k) digits[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(digits[k])));
  }
  std::string body;
  if (field.precision > n) body.assign(static_cast<size_t>(field.precision - n), '0');
  body.append(digits, static_cast<size_t>(n));
  if (base == 8 && field.alt && (body.empty() || body[0] != '0')) body.insert(body.begin(), '0');

  std::string prefix;
  if (isSigned) {
    if (negative) prefix = "-";
    else if (field.plus) prefix = "+";
    else if (field.space) prefix = " ";
  }
  if (base == 16 && field.alt && magnitude != 0) prefix += field.conv == u'X' ? "0X" : "0x";
  w.Padded(field, prefix, body, field.zero && !field.left && field.precision < 0);
}

// Writes `value` (finite, non-negative) with std::to_chars into `out`; a fixed print of a few decimals
// is worked out in integers to the same digits, without the general printer and its wide buffer.
void ToChars(std::string& out, double value, std::chars_format fmt, int precision) {
  uint64_t scaled = 0;
  if (fmt == std::chars_format::fixed && mrv::ScaledDecimal(value, precision, scaled)) {
    char text[mrv::kScaledDecimalTextMax];
    out.assign(text, mrv::WriteScaledDecimal(text, scaled, precision));
    return;
  }
  size_t room = 64 + static_cast<size_t>(precision) + (fmt == std::chars_format::fixed ? 320 : 0);
  for (;;) {
    out.resize(room);
    auto r = std::to_chars(out.data(), out.data() + out.size(), value, fmt, precision);
    if (r.ec == std::errc()) {
      out.resize(static_cast<size_t>(r.ptr - out.data()));
      return;
    }
    room *= 2;
  }
}

void StripTrailingZeros(std::string& s) {
  const size_t point = s.find('.');
  if (point == std::string::npos) return;
  const size_t exp = s.find_first_of("eEpP");
  const size_t end = exp == std::string::npos ? s.size() : exp;
  size_t cut = end;
  while (cut > point + 1 && s[cut - 1] == '0') --cut;
  if (cut == point + 1) cut = point;
  s.erase(cut, end - cut);
}

void EnsurePoint(std::string& s) {
  if (s.find('.') != std::string::npos) return;
  const size_t exp = s.find_first_of("eEpP");
  s.insert(exp == std::string::npos ? s.size() : exp, 1, '.');
}

void FormatFloat(Writer& w, const Field& field, const CStringFormatArg& arg) {
  double value = 0;
  switch (arg.kind) {
    case CStringFormatArg::Double: value = arg.d; break;
    case CStringFormatArg::Int: value = static_cast<double>(arg.i); break;
    case CStringFormatArg::UInt: value = static_cast<double>(arg.u); break;
    default: return;
  }
  const bool upper = field.conv == u'F' || field.conv == u'E' || field.conv == u'G' || field.conv == u'A';
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  std::string prefix = negative ? "-" : field.plus ? "+" : field.space ? " " : "";
  std::string body;
  bool finite = std::isfinite(value);
  if (!finite) {
    body = std::isnan(value) ? "nan" : "inf";
  } else {
    const int precision = field.precision < 0 ? 6 : field.precision;
    switch (field.conv) {
      case u'f':
      case u'F':
        ToChars(body, magnitude, std::chars_format::fixed, precision);
        if (field.alt) EnsurePoint(body);
        break;
      case u'e':
      case u'E':
        ToChars(body, magnitude, std::chars_format::scientific, precision);
        if (field.alt) EnsurePoint(body);
        break;
      case u'g':
      case u'G': {
        const int p = precision == 0 ? 1 : precision;
        ToChars(body, magnitude, std::chars_format::scientific, p - 1);
        const int exponent = std::atoi(body.c_str() + body.find('e') + 1);
        if (exponent < p && exponent >= -4)
          ToChars(body, magnitude, std::chars_format::fixed, p - 1 - exponent);
        if (field.alt) EnsurePoint(body);
        else StripTrailingZeros(body);
        break;
      }
      default:  // a, A
        if (field.precision < 0) {
          body.resize(64);
          auto s = std::to_chars(body.data(), body.data() + body.size(), magnitude, std::chars_format::hex);
          body.resize(static_cast<size_t>(s.ptr - body.data()));
        } else {
          ToChars(body, magnitude, std::chars_format::hex, precision);
        }
        prefix += "0x";
        break;
    }
  }
  if (upper) {
    for (char& c : body) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : prefix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  w.Padded(field, prefix, body, finite && field.zero && !field.left);
}

void FormatText(Writer& w, const Field& field, const CStringFormatArg& arg) {
  std::u16string_view text;
  CString converted;
  switch (arg.kind) {
    case CStringFormatArg::Text16:
      text = arg.s16 ? std::u16string_view(arg.s16) : std::u16string_view(u"(null)");
      break;
    case CStringFormatArg::Text8:
      if (arg.s8) {
        converted = CString::FromUtf8(arg.s8);
        text = converted.view();
      } else {
        text = u"(null)";
      }
      break;
    default: return;  // a number given for a text
  }
  if (field.precision >= 0) text = text.substr(0, static_cast<size_t>(field.precision));
  w.PaddedText(field, text);
}

void FormatChar(Writer& w, const Field& field, const CStringFormatArg& arg) {
  uint64_t value = 0;
  switch (arg.kind) {
    case CStringFormatArg::Int: value = static_cast<uint64_t>(arg.i); break;
    case CStringFormatArg::UInt: value = arg.u; break;
    default: return;
  }
  char16_t ch = static_cast<char16_t>(value & 0xFFFF);
  // A narrow character is one byte of UTF-8; only its ASCII half stands alone.
  const bool narrow = field.conv == u'C' ? field.size != Size::Long && field.size != Size::Wide
                                        : field.size == Size::Short;
  if (narrow) {
    ch = static_cast<char16_t>(value & 0xFF);
    if (ch >= 0x80) ch = u'\uFFFD';
  }
  w.PaddedText(field, std::u16string_view(&ch, 1));
}

void FormatPointer(Writer& w, const Field& field, const CStringFormatArg& arg) {
  uint64_t value = 0;
  switch (arg.kind) {
    case CStringFormatArg::Pointer: value = reinterpret_cast<uintptr_t>(arg.p); break;
    case CStringFormatArg::Int: value = static_cast<uint64_t>(arg.i); break;
    case CStringFormatArg::UInt: value = arg.u; break;
    case CStringFormatArg::Text16: value = reinterpret_cast<uintptr_t>(arg.s16); break;
    case CStringFormatArg::Text8: value = reinterpret_cast<uintptr_t>(arg.s8); break;
    default: return;
  }
  // As the Windows C library prints it: all 16 hex digits, upper case, no "0x".
  char digits[17];
  for (int k = 15; k >= 0; --k, value >>= 4) digits[k] = "0123456789ABCDEF"[value & 0xF];
  Field plain = field;
  plain.zero = false;
  w.Padded(plain, {}, std::string_view(digits, 16), false);
}

class ArgCursor {
 public:
  ArgCursor(const CStringFormatArg* args, size_t count) : m_args(args), m_count(count) {}
  const CStringFormatArg* Next() { return m_next < m_count ? &m_args[m_next++] : nullptr; }
  bool IntArg(int& out) {
    const CStringFormatArg* a = Next();
    if (!a) return false;
    if (a->kind == CStringFormatArg::Int) out = static_cast<int>(std::clamp<int64_t>(a->i, -(1 << 20), 1 << 20));
    else if (a->kind == CStringFormatArg::UInt) out = static_cast<int>(std::min<uint64_t>(a->u, 1 << 20));
    else return false;
    return true;
  }

 private:
  const CStringFormatArg* m_args;
  size_t m_count;
  size_t m_next = 0;
};

}  // namespace

void CString::FormatArgs(PCXSTR format, const CStringFormatArg* args, size_t count) {
  // Built apart from m_text: an argument may point into this very string.
  std::u16string out;
  if (format) {
    Writer w(out);
    ArgCursor cursor(args, count);
    const char16_t* p = format;
    while (*p) {
      const char16_t* percent = p;
      while (*percent && *percent != u'%') ++percent;
      out.append(p, static_cast<size_t>(percent - p));
      if (!*percent) break;
      const char16_t* fieldStart = percent;
      p = percent + 1;
      Field field;
      if (!ParseField(p, field)) {
        out.append(fieldStart, static_cast<size_t>(p - fieldStart));
        break;
      }
      if (field.conv == u'%') {
        out += u'%';
        continue;
      }
      bool missing = false;
      if (field.widthArg) {
        int width = 0;
        if (cursor.IntArg(width)) {
          if (width < 0) {
            field.left = true;
            width = -width;
          }
          field.width = width;
        } else {
          missing = true;
        }
      }
      if (field.precisionArg) {
        int precision = 0;
        if (cursor.IntArg(precision)) field.precision = precision < 0 ? -1 : precision;
        else missing = true;
      }
      const bool known = IsIntegerConv(field.conv) || IsFloatConv(field.conv) || field.conv == u's' ||
                         field.conv == u'S' || field.conv == u'c' || field.conv == u'C' ||
                         field.conv == u'p' || field.conv == u'n' || field.conv == u'Z';
      if (!known) {
        // Shown as written, so the fault is visible in the text rather than a crash.
        out.append(fieldStart, static_cast<size_t>(p - fieldStart));
        continue;
      }
      const CStringFormatArg* arg = cursor.Next();
      if (!arg || missing || field.conv == u'n') continue;  // %n never writes through its argument
      if (IsIntegerConv(field.conv)) FormatInteger(w, field, *arg);
      else if (IsFloatConv(field.conv)) FormatFloat(w, field, *arg);
      else if (field.conv == u'c' || field.conv == u'C') FormatChar(w, field, *arg);
      else if (field.conv == u'p') FormatPointer(w, field, *arg);
      else FormatText(w, field, *arg);
    }
  }
  m_text = std::move(out);
}

void CString::FormatV(PCXSTR format, va_list args) {
  // Reads the C arguments by the types the specifiers name, then formats them typed.
  std::vector<CStringFormatArg> list;
  if (format) {
    va_list ap;
    va_copy(ap, args);
    for (const char16_t* p = format; *p;) {
      if (*p++ != u'%') continue;
      Field field;
      if (!ParseField(p, field)) break;
      if (field.conv == u'%') continue;
      if (field.widthArg) list.emplace_back(va_arg(ap, int));
      if (field.precisionArg) list.emplace_back(va_arg(ap, int));
      const char16_t c = field.conv;
      if (IsIntegerConv(c)) {
        const bool isSigned = c == u'd' || c == u'i';
        if (Is64(field.size)) {
          if (isSigned) list.emplace_back(va_arg(ap, long long));
          else list.emplace_back(va_arg(ap, unsigned long long));
        } else if (field.size == Size::Long) {
          if (isSigned) list.emplace_back(va_arg(ap, long));
          else list.emplace_back(va_arg(ap, unsigned long));
        } else {
          if (isSigned) list.emplace_back(va_arg(ap, int));
          else list.emplace_back(va_arg(ap, unsigned int));
        }
      } else if (IsFloatConv(c)) {
        if (field.size == Size::LongDouble) list.emplace_back(static_cast<double>(va_arg(ap, long double)));
        else list.emplace_back(va_arg(ap, double));
      } else if (c == u'c' || c == u'C') {
        list.emplace_back(va_arg(ap, int));
      } else if (c == u's' || c == u'S') {
        const bool narrow = field.size == Size::Short || (c == u'S' && field.size != Size::Long && field.size != Size::Wide);
        if (narrow) list.emplace_back(va_arg(ap, const char*));
        else list.emplace_back(va_arg(ap, const char16_t*));
      } else if (c == u'p' || c == u'n' || c == u'Z') {
        list.emplace_back(va_arg(ap, const void*));
      }
      // Unknown conversions take no argument.
    }
    va_end(ap);
  }
  FormatArgs(format, list.data(), list.size());
}
