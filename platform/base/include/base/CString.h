// The framework string of the whole system: UTF-16 code units (char16_t), with the MFC/ATL CString
// operations the product code calls. Lengths and indices count UTF-16 units; comparison is ordinal
// (code-unit order) or with one fixed, locale-independent case fold. Format implements the printf
// dialect of the product code and always writes "." as the decimal point, whatever the process locale.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/ShortCopy.h"
#include "base/WinTypes.h"

class CString;

// One argument of CString::Format, captured with its type so that a wrong specifier never reads
// garbage off the stack.
struct PLATFORM_API CStringFormatArg {
  enum Kind { Int, UInt, Double, Text16, Text8, Pointer };
  Kind kind;
  union {
    int64_t i;
    uint64_t u;
    double d;
    const char16_t* s16;
    const char* s8;
    const void* p;
  };

  CStringFormatArg(bool v) : kind(Int), i(v ? 1 : 0) {}
  CStringFormatArg(char v) : kind(Int), i(v) {}
  CStringFormatArg(signed char v) : kind(Int), i(v) {}
  CStringFormatArg(unsigned char v) : kind(UInt), u(v) {}
  CStringFormatArg(char16_t v) : kind(UInt), u(v) {}
  CStringFormatArg(short v) : kind(Int), i(v) {}
  CStringFormatArg(unsigned short v) : kind(UInt), u(v) {}
  CStringFormatArg(int v) : kind(Int), i(v) {}
  CStringFormatArg(unsigned int v) : kind(UInt), u(v) {}
  CStringFormatArg(long v) : kind(Int), i(v) {}
  CStringFormatArg(unsigned long v) : kind(UInt), u(v) {}
  CStringFormatArg(long long v) : kind(Int), i(v) {}
  CStringFormatArg(unsigned long long v) : kind(UInt), u(v) {}
  CStringFormatArg(float v) : kind(Double), d(v) {}
  CStringFormatArg(double v) : kind(Double), d(v) {}
  CStringFormatArg(const char16_t* v) : kind(Text16), s16(v) {}
  CStringFormatArg(char16_t* v) : kind(Text16), s16(v) {}
  CStringFormatArg(const char* v) : kind(Text8), s8(v) {}
  CStringFormatArg(char* v) : kind(Text8), s8(v) {}
  CStringFormatArg(const CString& v);
  CStringFormatArg(const std::u16string& v) : kind(Text16), s16(v.c_str()) {}
  template <class T, class = std::enable_if_t<std::is_enum_v<T>>>
  CStringFormatArg(T v) : CStringFormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
  CStringFormatArg(const void* v) : kind(Pointer), p(v) {}
};

class PLATFORM_API CString {
 public:
  typedef char16_t XCHAR;
  typedef char16_t* PXSTR;
  typedef const char16_t* PCXSTR;

  CString();
  CString(const CString& other);
  CString(CString&& other) noexcept;
  CString(PCXSTR text);                 // null gives an empty string
  CString(PCXSTR text, int length);
  CString(char16_t ch, int repeat = 1);
  CString(std::u16string_view text);
  CString(const std::u16string& text);
  ~CString();

  CString& operator=(const CString& other);
  CString& operator=(CString&& other) noexcept;
  CString& operator=(PCXSTR text);
  CString& operator=(char16_t ch);
  CString& operator=(std::u16string_view text) {
    // Into the storage the text already has. No longer than the text: moved (a view of the text itself
    // may overlap) and cut to length; longer cannot overlap the text, and assign grows it.
    const size_t length = text.size();
    if (length <= m_text.size()) {
      std::char_traits<char16_t>::move(m_text.data(), text.data(), length);
      m_text.resize(length);
    } else {
      m_text.assign(text.data(), length);
    }
    return *this;
  }

  // `count` (>= 0) units copied from storage that is not the text's own; `units` need not be aligned.
  // Copied once, into the storage the text already has when that is large enough. The archive reader
  // reads every string through it: a short text that fits the storage of the one it replaces is copied
  // over it here, inline, with no call (up to 16 units, the copy is a few fixed-size moves); any other
  // goes through AssignUnitsOutOfLine. A text longer than the one it replaces is first lengthened by a
  // copy of zeros, which the compiler inlines (resize would call the library to fill the new units).
  void AssignUnits(const void* units, int count) {
    const size_t length = static_cast<size_t>(count);
    if (length > 16 || length > m_text.capacity()) {
      AssignUnitsOutOfLine(units, length);
      return;
    }
    if (length > m_text.size()) {
      m_text.append(kNoUnits, length - m_text.size());
    } else {
      m_text.erase(length);
    }
    ShortCopy(m_text.data(), units, length * sizeof(char16_t));
  }

  // UTF-8 at the borders with the OS and libraries; invalid sequences become U+FFFD.
  static CString FromUtf8(std::string_view utf8);
  std::string ToUtf8() const;

  operator PCXSTR() const { return GetString(); }
  PCXSTR GetString() const { return m_text.c_str(); }
  const std::u16string& str() const { return m_text; }
  std::u16string_view view() const { return m_text; }

  int GetLength() const { return static_cast<int>(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }
  // An index outside the text throws std::out_of_range, as the framework throws on it.
  XCHAR GetAt(int index) const;
  void SetAt(int index, XCHAR ch);
  XCHAR operator[](int index) const { return GetAt(index); }

  CString& operator+=(const CString& other);
  CString& operator+=(PCXSTR text);
  CString& operator+=(XCHAR ch);
  void Append(PCXSTR text);
  void Append(PCXSTR text, int length);
  void AppendChar(XCHAR ch);

  // Ordinal: <0, 0, >0 by UTF-16 code units ("B" < "a").
  int Compare(PCXSTR text) const;
  // With the fixed simple case fold.
  int CompareNoCase(PCXSTR text) const;
  int Collate(PCXSTR text) const { return Compare(text); }
  int CollateNoCase(PCXSTR text) const { return CompareNoCase(text); }

  int Find(XCHAR ch, int start = 0) const;
  int Find(PCXSTR sub, int start = 0) const;
  int ReverseFind(XCHAR ch) const;
  int FindOneOf(PCXSTR chars) const;

  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;
  CString SpanIncluding(PCXSTR chars) const;
  CString SpanExcluding(PCXSTR chars) const;
  // Next token after `start`, skipping runs of delimiters; start becomes -1 after the last token.
  CString Tokenize(PCXSTR delimiters, int& start) const;

  int Delete(int index, int count = 1);  // returns the new length
  int Insert(int index, XCHAR ch);
  int Insert(int index, PCXSTR text);
  int Remove(XCHAR ch);                   // returns how many were removed
  int Replace(XCHAR oldCh, XCHAR newCh);  // returns how many were replaced
  int Replace(PCXSTR oldText, PCXSTR newText);
  void Truncate(int length);

  // Default trim set is " \t\f\v\n\r".
  CString& Trim();
  CString& Trim(XCHAR ch);
  CString& Trim(PCXSTR chars);
  CString& TrimLeft();
  CString& TrimLeft(XCHAR ch);
  CString& TrimLeft(PCXSTR chars);
  CString& TrimRight();
  CString& TrimRight(XCHAR ch);
  CString& TrimRight(PCXSTR chars);

  CString& MakeLower();
  CString& MakeUpper();
  CString& MakeReverse();

  // The buffer holds at least `minLength` units plus a terminator; ReleaseBuffer(-1) takes the length
  // up to the first NUL, ReleaseBuffer(n) keeps n units (never more than were handed out). Until
  // then the string is the whole buffer, padded with NULs.
  PXSTR GetBuffer();
  PXSTR GetBuffer(int minLength);
  PXSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);
  void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength); }
  void Preallocate(int length);

  // The dialect is described in CStringFormat.cpp. A specifier given an argument of another kind
  // converts it where that has a plain meaning (%f of an int) and prints nothing otherwise; a
  // missing argument prints nothing; an unknown specifier is copied as written.
  template <class... Args>
  void Format(PCXSTR format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
      FormatArgs(format, nullptr, 0);
    } else {
      const CStringFormatArg list[] = {CStringFormatArg(args)...};
      FormatArgs(format, list, sizeof...(Args));
    }
  }
  template <class... Args>
  void AppendFormat(PCXSTR format, const Args&... args) {
    CString more;
    more.Format(format, args...);
    *this += more;
  }
  // C varargs form for callers that forward their own "...": integers are read as int (use the
  // l/ll/I64 size prefixes for wider ones), %s as const char16_t*, %S and %hs as const char*.
  void FormatV(PCXSTR format, va_list args);
  void FormatArgs(PCXSTR format, const CStringFormatArg* args, size_t count);

  // Loads a string-table entry from the current resource module; false (and empty) when there is none.
  bool LoadString(UINT id);
  // The resource layer installs the loader; until then LoadString finds nothing.
  typedef bool (*StringLoader)(UINT id, std::u16string& out);
  static void SetStringLoader(StringLoader loader);
  static StringLoader GetStringLoader();

  // Hidden friends: found only when a CString takes part, so comparisons of plain strings and
  // string views elsewhere never see them through CString's converting constructors.
  friend CString operator+(const CString& a, const CString& b) { return CString(a).Concat(b.view()); }
  friend CString operator+(const CString& a, const char16_t* b) { return CString(a).Concat(ViewOf(b)); }
  friend CString operator+(const char16_t* a, const CString& b) { return CString(a).Concat(b.view()); }
  friend CString operator+(const CString& a, char16_t b) { return CString(a).Concat(std::u16string_view(&b, 1)); }
  friend CString operator+(char16_t a, const CString& b) { return CString(a).Concat(b.view()); }

  friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
  friend bool operator==(const CString& a, const char16_t* b) { return a.view() == ViewOf(b); }
  friend bool operator==(const char16_t* a, const CString& b) { return b.view() == ViewOf(a); }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char16_t* b) { return !(a == b); }
  friend bool operator!=(const char16_t* a, const CString& b) { return !(b == a); }
  // Ordinal: code-unit order.
  friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }
  friend bool operator>(const CString& a, const CString& b) { return b < a; }
  friend bool operator<=(const CString& a, const CString& b) { return !(b < a); }
  friend bool operator>=(const CString& a, const CString& b) { return !(a < b); }

 private:
  static std::u16string_view ViewOf(const char16_t* text) {
    return text ? std::u16string_view(text) : std::u16string_view();
  }
  CString&& Concat(std::u16string_view more) && {
    m_text += more;
    return std::move(*this);
  }
  void AssignUnitsOutOfLine(const void* units, size_t length);
  static constexpr char16_t kNoUnits[16] = {};

  std::u16string m_text;
  int m_bufferLength = -1;  // set while a buffer from GetBuffer is out
};

inline CStringFormatArg::CStringFormatArg(const CString& v) : kind(Text16), s16(v.GetString()) {}

// Prints as UTF-8, so that test failures and logs show the text.
PLATFORM_API std::ostream& operator<<(std::ostream& out, const CString& text);

namespace std {
template <>
struct hash<CString> {
  size_t operator()(const CString& s) const noexcept { return hash<u16string>()(s.str()); }
};
}  // namespace std
