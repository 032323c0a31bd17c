// CString over UTF-16 code units: construction, search, editing, trimming, comparison, buffers and
// the UTF-8 borders. Formatting lives in CStringFormat.cpp.
#include "base/CString.h"

#include <algorithm>
#include <atomic>
#include <ostream>
#include <stdexcept>

#include "base/CaseFold.h"
#include "base/CodePage.h"

namespace {

// The set used by the Trim forms without an argument. Only these six characters count: a no-break
// space (U+00A0) or an ideographic space (U+3000) stays.
const char16_t kWhitespace[] = u" \t\f\v\n\r";

bool InSet(std::u16string_view set, char16_t ch) { return set.find(ch) != std::u16string_view::npos; }

// One loader for the whole process; atomic, so it can be replaced while other threads call
// LoadString.
std::atomic<CString::StringLoader> g_stringLoader{nullptr};

}  // namespace

CString::CString() = default;
CString::CString(const CString& other) : m_text(other.m_text) {}
CString::CString(CString&& other) noexcept : m_text(std::move(other.m_text)) {}
CString::CString(PCXSTR text) : m_text(ViewOf(text)) {}
// A negative repeat gives an empty string; cast unclamped to size_t, it would ask for an enormous
// length.
CString::CString(char16_t ch, int repeat) : m_text(static_cast<size_t>(std::max(repeat, 0)), ch) {}
CString::CString(std::u16string_view text) : m_text(text) {}
CString::CString(const std::u16string& text) : m_text(text) {}
CString::~CString() = default;

// Takes exactly `length` units, embedded NULs included, unlike Append with a length, which stops
// at the first NUL. Null text is accepted only with length 0.
CString::CString(PCXSTR text, int length) {
  if (length < 0) throw std::invalid_argument("CString: negative length");
  if (length > 0 && !text) throw std::invalid_argument("CString: null text with a length");
  if (length > 0) m_text.assign(text, static_cast<size_t>(length));
}

CString& CString::operator=(const CString& other) {
  m_text = other.m_text;
  return *this;
}

CString& CString::operator=(CString&& other) noexcept {
  m_text = std::move(other.m_text);
  return *this;
}

CString& CString::operator=(PCXSTR text) {
  // The text may point into this string.
  m_text = std::u16string(ViewOf(text));
  return *this;
}

CString& CString::operator=(char16_t ch) {
  m_text.assign(1, ch);
  return *this;
}

// Sized to `length` once (new storage gets nothing of the old text copied into it), then copied over.
void CString::AssignUnitsOutOfLine(const void* units, size_t length) {
  // `units` must not point into this string: growing releases the old storage before the copy is
  // made.
  if (length > m_text.capacity()) m_text.clear();
  m_text.resize(length);
  ShortCopy(m_text.data(), units, length * sizeof(char16_t));
}

CString CString::FromUtf8(std::string_view utf8) {
  CString text;
  text.m_text = mrv::Utf8ToUtf16(utf8);  // moved in: no second copy of every converted text
  return text;
}

std::string CString::ToUtf8() const { return mrv::Utf16ToUtf8(m_text); }

// An index equal to the length throws too, so the terminating NUL cannot be read this way.
CString::XCHAR CString::GetAt(int index) const {
  if (index < 0 || index >= GetLength()) throw std::out_of_range("CString::GetAt: index out of range");
  return m_text[static_cast<size_t>(index)];
}

void CString::SetAt(int index, XCHAR ch) {
  if (index < 0 || index >= GetLength()) throw std::out_of_range("CString::SetAt: index out of range");
  m_text[static_cast<size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& other) {
  m_text += other.m_text;
  return *this;
}

CString& CString::operator+=(PCXSTR text) {
  Append(text);
  return *this;
}

CString& CString::operator+=(XCHAR ch) {
  m_text += ch;
  return *this;
}

// Straight into the text's own storage: a copy of the appended text made first took a block of its own for
// anything past seven units.
void CString::Append(PCXSTR text) { m_text.append(ViewOf(text)); }

// A null pointer or a length of 0 or less adds nothing, where the constructor with a length throws
// for a negative one.
void CString::Append(PCXSTR text, int length) {
  if (!text || length <= 0) return;
  // Stops at a NUL inside the first `length` units, as the framework does.
  size_t n = 0;
  while (n < static_cast<size_t>(length) && text[n]) ++n;
  m_text.append(text, n);
}

void CString::AppendChar(XCHAR ch) { m_text += ch; }

// Orders by code unit value, without locale rules: "Z" (0x5A) comes before "a" (0x61). The result
// is reduced to -1, 0 or 1.
int CString::Compare(PCXSTR text) const {
  const int r = view().compare(ViewOf(text));
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(PCXSTR text) const { return CaseFold::Compare(view(), ViewOf(text)); }

int CString::Find(XCHAR ch, int start) const {
  // A start equal to the length is already out of range here, since no character is left to match.
  if (start < 0 || start >= GetLength()) return -1;
  const size_t at = m_text.find(ch, static_cast<size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(PCXSTR sub, int start) const {
  // Here a start equal to the length is allowed: an empty `sub` is found there, so searching "abc"
  // for it from 3 gives 3.
  if (start < 0 || start > GetLength()) return -1;
  const size_t at = m_text.find(ViewOf(sub), static_cast<size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(XCHAR ch) const {
  const size_t at = m_text.rfind(ch);
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(PCXSTR chars) const {
  const std::u16string_view set = ViewOf(chars);
  if (set.empty()) return -1;
  const size_t at = m_text.find_first_of(set);
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

// Out-of-range counts are clamped, not rejected: a negative one gives an empty string, one too
// large the whole text. Mid and Right do likewise.
CString CString::Left(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(view().substr(0, static_cast<size_t>(count)));
}

// The full length is deliberately too large for first > 0; the other overload cuts it to what
// remains.
CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  // `first` has to be clamped before `count`, whose limit depends on it. For "hello", Mid(3, 10)
  // keeps first = 3, cuts count to 2 and returns "lo". Subtracting also avoids the overflow that
  // first + count could cause.
  first = std::clamp(first, 0, GetLength());
  count = std::clamp(count, 0, GetLength() - first);
  return CString(view().substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(view().substr(static_cast<size_t>(GetLength() - count)));
}

// Returns the leading run made up only of units from the set: "123abc" with "0123456789" gives
// "123". It is empty when the first unit is not in the set.
CString CString::SpanIncluding(PCXSTR chars) const {
  const std::u16string_view set = ViewOf(chars);
  size_t n = 0;
  while (n < m_text.size() && InSet(set, m_text[n])) ++n;
  return CString(view().substr(0, n));
}

// The counterpart of SpanIncluding: the run ends at the first unit in the set, so an empty set
// returns the whole text.
CString CString::SpanExcluding(PCXSTR chars) const {
  const std::u16string_view set = ViewOf(chars);
  size_t n = 0;
  while (n < m_text.size() && !InSet(set, m_text[n])) ++n;
  return CString(view().substr(0, n));
}

// `start` is the cursor between calls, and -1 in it ends the loop. For "a,,b" split at ",": from 0
// it returns "a" and sets start to 2; next it skips the second comma, returns "b" and sets 5; the
// third call returns "" with -1. Empty tokens are never produced.
CString CString::Tokenize(PCXSTR delimiters, int& start) const {
  const std::u16string_view set = ViewOf(delimiters);
  if (start >= 0 && start < GetLength()) {
    if (set.empty()) {
      // The whole rest is one token; moving past it ends the loop that calls us.
      CString rest = Mid(start);
      start = GetLength();
      return rest;
    }
    const size_t from = m_text.find_first_not_of(set, static_cast<size_t>(start));
    if (from != std::u16string::npos) {
      size_t until = m_text.find_first_of(set, from);
      if (until == std::u16string::npos) until = m_text.size();
      // Steps over the delimiter that ended the token. After a last token this is one past the
      // length, which the range check above turns into the end result on the next call.
      start = static_cast<int>(until) + 1;
      return CString(view().substr(from, until - from));
    }
  }
  start = -1;
  return CString();
}

// A negative index becomes 0 without shortening the count, so Delete(-2, 3) removes the first
// three units. Returns the new length, not the number removed.
int CString::Delete(int index, int count) {
  const int length = GetLength();
  if (index < 0) index = 0;
  if (count > 0 && index < length) {
    count = std::min(count, length - index);
    m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  }
  return GetLength();
}

int CString::Insert(int index, XCHAR ch) {
  // A negative index inserts at the front and one past the end appends; neither is an error.
  index = std::clamp(index, 0, GetLength());
  m_text.insert(m_text.begin() + index, ch);
  return GetLength();
}

int CString::Insert(int index, PCXSTR text) {
  index = std::clamp(index, 0, GetLength());
  // The text is copied before the insertion, so it may be a part of this very string.
  m_text.insert(static_cast<size_t>(index), std::u16string(ViewOf(text)));
  return GetLength();
}

int CString::Remove(XCHAR ch) {
  const size_t before = m_text.size();
  // std::remove only closes the gaps and returns the new end; erase then cuts off the leftover
  // tail.
  m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
  return static_cast<int>(before - m_text.size());
}

int CString::Replace(XCHAR oldCh, XCHAR newCh) {
  // Returns 0 even if the character occurs, because nothing would change.
  if (oldCh == newCh) return 0;
  int count = 0;
  for (char16_t& u : m_text) {
    if (u == oldCh) {
      u = newCh;
      ++count;
    }
  }
  return count;
}

// Searches the old text and builds the result apart, so inserted text is never searched again:
// replacing "a" by "aa" in "aba" gives "aabaa" and 2. Matches do not overlap: "aa" to "b" in "aaa"
// gives "ba" and 1.
int CString::Replace(PCXSTR oldText, PCXSTR newText) {
  const std::u16string from(ViewOf(oldText));
  const std::u16string to(ViewOf(newText));
  // An empty pattern matches everywhere without moving `pos` forward, so the loop below would not
  // end.
  if (from.empty()) return 0;
  int count = 0;
  std::u16string out;
  size_t pos = 0;
  for (size_t at; (at = m_text.find(from, pos)) != std::u16string::npos; pos = at + from.size()) {
    out.append(m_text, pos, at - pos);
    out += to;
    ++count;
  }
  if (count == 0) return 0;
  // Adds what follows the last match.
  out.append(m_text, pos, std::u16string::npos);
  m_text = std::move(out);
  return count;
}

// Only ever shortens; a length beyond the present one changes nothing.
void CString::Truncate(int length) {
  if (length < 0) length = 0;
  if (length < GetLength()) m_text.resize(static_cast<size_t>(length));
}

CString& CString::Trim() { return Trim(kWhitespace); }
// The right end goes first, so the left trim has fewer units to shift down.
CString& CString::Trim(XCHAR ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(PCXSTR chars) { return TrimRight(chars).TrimLeft(chars); }
CString& CString::TrimLeft() { return TrimLeft(kWhitespace); }
CString& CString::TrimRight() { return TrimRight(kWhitespace); }

CString& CString::TrimLeft(XCHAR ch) {
  // A terminated one-character string, so that the set form can do the work.
  const char16_t set[2] = {ch, 0};
  return TrimLeft(set);
}

CString& CString::TrimRight(XCHAR ch) {
  const char16_t set[2] = {ch, 0};
  return TrimRight(set);
}

CString& CString::TrimLeft(PCXSTR chars) {
  const std::u16string set(ViewOf(chars));
  if (set.empty()) return *this;
  const size_t from = m_text.find_first_not_of(set);
  // When nothing lies outside the set, the whole text goes.
  m_text.erase(0, from == std::u16string::npos ? m_text.size() : from);
  return *this;
}

CString& CString::TrimRight(PCXSTR chars) {
  const std::u16string set(ViewOf(chars));
  if (set.empty()) return *this;
  const size_t last = m_text.find_last_not_of(set);
  // `last` is the index of the last unit kept, hence + 1: "ab  " trimmed of blanks has last = 1
  // and is resized to 2.
  m_text.resize(last == std::u16string::npos ? 0 : last + 1);
  return *this;
}

CString& CString::MakeLower() {
  CaseFold::ToLower(m_text.data(), m_text.size());
  return *this;
}

CString& CString::MakeUpper() {
  // Maps one unit to one unit, so the length never changes.
  for (char16_t& u : m_text) u = CaseFold::ToUpper(u);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_text.begin(), m_text.end());
  return *this;
}

CString::PXSTR CString::GetBuffer() { return GetBuffer(0); }

CString::PXSTR CString::GetBuffer(int minLength) {
  // The buffer is the string itself, padded with NULs; ReleaseBuffer takes the real length back.
  if (minLength < 0) throw std::invalid_argument("CString::GetBuffer: negative length");
  // Only grows, and keeps the present text: "abc" with minLength 10 becomes 10 units, seven of
  // them NUL. Until ReleaseBuffer is called, that padding is part of the stored text.
  if (static_cast<size_t>(minLength) > m_text.size()) m_text.resize(static_cast<size_t>(minLength), u'\0');
  m_bufferLength = GetLength();
  return m_text.data();
}

// Unlike GetBuffer this also shortens: the text is cut or padded to exactly `length` units.
CString::PXSTR CString::GetBufferSetLength(int length) {
  if (length < 0) throw std::invalid_argument("CString::GetBufferSetLength: negative length");
  m_text.resize(static_cast<size_t>(length), u'\0');
  m_bufferLength = length;
  return m_text.data();
}

// A negative length means "up to the first NUL": if "hi" and a NUL were written into a 10-unit
// buffer, 2 units remain. Without a NUL the full size stays. An explicit length is capped at the
// present size, so it cannot extend the text.
void CString::ReleaseBuffer(int newLength) {
  const size_t size = m_text.size();
  if (newLength < 0) {
    const size_t nul = m_text.find(u'\0');
    m_text.resize(nul == std::u16string::npos ? size : nul);
  } else {
    m_text.resize(std::min(static_cast<size_t>(newLength), size));
  }
  m_bufferLength = -1;
}

// Changes only the capacity, so that later appends up to this total need no reallocation.
void CString::Preallocate(int length) {
  if (length > 0) m_text.reserve(static_cast<size_t>(length));
}

bool CString::LoadString(UINT id) {
  // Read once, so the pointer tested is the one called even if another thread replaces the loader
  // in between.
  const StringLoader loader = g_stringLoader.load();
  std::u16string text;
  if (!loader || !loader(id, text)) {
    // A failed load empties the string instead of keeping its old text; whatever the loader put
    // into the local `text` is dropped.
    m_text.clear();
    return false;
  }
  m_text = std::move(text);
  return true;
}

// Null may be stored; LoadString then clears its string and returns false.
void CString::SetStringLoader(StringLoader loader) { g_stringLoader.store(loader); }

CString::StringLoader CString::GetStringLoader() { return g_stringLoader.load(); }

std::ostream& operator<<(std::ostream& out, const CString& text) { return out << text.ToUtf8(); }
