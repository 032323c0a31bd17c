// UTF-8 <-> UTF-16 conversion for CString's borders and the Win32 code-page calls. Ill-formed UTF-8
// becomes one U+FFFD per maximal ill-formed subsequence, as Unicode recommends; a lone surrogate
// becomes U+FFFD in UTF-8.
#include "base/CodePage.h"

#include "base/LastError.h"

namespace {

// Writes one code point as one to four bytes: the first byte carries the length, each later one
// six bits. U+00E9 takes the second branch, where 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9.
// Surrogates are not checked here, so Utf16ToUtf8 has to pair or replace them before calling.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// These code pages are converted as UTF-8, exactly like CP_UTF8. What differs is only which flags
// and default-character arguments the two Win32 calls accept.
bool IsAnsi(UINT codePage) { return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP; }

}  // namespace

std::u16string mrv::Utf8ToUtf16(std::string_view utf8, bool* invalid) {
  // Most texts are plain ASCII: widened in one pass, without a step of the decoder per character; the
  // first byte past ASCII hands the text to the decoder.
  std::u16string out(utf8.size(), u'\0');
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte >= 0x80) {
      out.clear();
      break;
    }
    out[i] = byte;
  }
  // After a non-ASCII byte `out` is empty while the input is not, so equal sizes mean the ASCII
  // pass ran to the end. Empty input also returns here.
  if (out.size() == utf8.size()) {
    if (invalid) *invalid = false;
    return out;
  }
  // No sequence yields more units than it has bytes (four bytes give two units), so the decoder
  // never outgrows this reservation.
  out.reserve(utf8.size());
  bool replaced = false;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      out += static_cast<char16_t>(b);
      ++i;
      continue;
    }
    int need = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;  // no overlong forms
      if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
    } else {
      // A stray continuation byte, C0, C1 or anything from F5 up cannot start a sequence and is
      // replaced on its own.
      out += u'\uFFFD';
      replaced = true;
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < need; ++k, ++j) {
      const unsigned char low = k == 0 ? lo : 0x80;
      const unsigned char high = k == 0 ? hi : 0xBF;
      if (j >= n || s[j] < low || s[j] > high) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: E2 82 AC starts with cp = 2, becomes 0x82, then
      // 0x20AC.
      cp = (cp << 6) | (s[j] & 0x3F);
    }
    if (!ok) {
      out += u'\uFFFD';
      replaced = true;
      // Resumes at the byte that broke the sequence, not after it, since that byte may start a
      // character: E2 82 41 gives one U+FFFD and then "A". As j is at least i + 1, the loop still
      // moves forward.
      i = j;
      continue;
    }
    if (cp >= 0x10000) {
      // Splits the value into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give
      // D83D and lower bits 0x200 give DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i = j;
  }
  if (invalid) *invalid = replaced;
  return out;
}

std::string mrv::Utf16ToUtf8(std::u16string_view text, bool* invalid) {
  // As above: plain ASCII in one pass.
  std::string out(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 0x80) {
      out.clear();
      break;
    }
    out[i] = static_cast<char>(text[i]);
  }
  if (out.size() == text.size()) {
    if (invalid) *invalid = false;
    return out;
  }
  out.reserve(text.size());
  bool replaced = false;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char16_t u = text[i];
    // A high surrogate is joined only to a low one right behind it. At the end of the text, `i + 1
    // < n` prevents a read past it and the unit falls to the lone-surrogate branch.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(out, 0xFFFD);
      replaced = true;
    } else {
      AppendUtf8(out, u);
    }
  }
  if (invalid) *invalid = replaced;
  return out;
}

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar) {
  if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (cchWideChar > 0 && !lpWideCharStr) || (!IsAnsi(CodePage) && CodePage != CP_UTF8)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // MB_PRECOMPOSED is accepted for the ANSI code pages but has no effect on the result.
  const DWORD allowed = CodePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : (MB_PRECOMPOSED | MB_ERR_INVALID_CHARS);
  if (dwFlags & ~allowed) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  // With -1 the terminator is counted and converted too, so the output is terminated and the
  // returned length includes it. With an explicit length no terminator is added.
  const size_t length = cbMultiByte == -1 ? std::char_traits<char>::length(lpMultiByteStr) + 1
                                          : static_cast<size_t>(cbMultiByte);
  bool invalid = false;
  const std::u16string text = mrv::Utf8ToUtf16(std::string_view(lpMultiByteStr, length), &invalid);
  if (invalid && (dwFlags & MB_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (text.size() > static_cast<size_t>(INT32_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int needed = static_cast<int>(text.size());
  // A size of 0 only asks for the length. This comes after the invalid-text check, so with
  // MB_ERR_INVALID_CHARS even the query fails on ill-formed input.
  if (cchWideChar == 0) return needed;
  // Nothing is written when the buffer is too small; the caller gets 0, not a truncated text.
  if (needed > cchWideChar) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  text.copy(lpWideCharStr, text.size());
  return needed;
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar, BOOL* lpUsedDefaultChar) {
  // The default-character arguments are refused for CP_UTF8 and allowed for the ANSI code pages.
  if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && !lpMultiByteStr) || (!IsAnsi(CodePage) && CodePage != CP_UTF8) ||
      (CodePage == CP_UTF8 && (lpDefaultChar || lpUsedDefaultChar))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const DWORD allowed = CodePage == CP_UTF8
                            ? WC_ERR_INVALID_CHARS
                            : (WC_ERR_INVALID_CHARS | WC_COMPOSITECHECK | WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS);
  if (dwFlags & ~allowed) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const size_t length = cchWideChar == -1 ? std::char_traits<char16_t>::length(lpWideCharStr) + 1
                                          : static_cast<size_t>(cchWideChar);
  bool invalid = false;
  const std::string bytes = mrv::Utf16ToUtf8(std::u16string_view(lpWideCharStr, length), &invalid);
  if (invalid && (dwFlags & WC_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int needed = static_cast<int>(bytes.size());
  if (cbMultiByte == 0) {
    // The flag reports whether a lone surrogate was replaced, and is set for a length query as
    // well as for a real conversion.
    if (lpUsedDefaultChar) *lpUsedDefaultChar = invalid ? TRUE : FALSE;
    return needed;
  }
  if (needed > cbMultiByte) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  bytes.copy(lpMultiByteStr, bytes.size());
  if (lpUsedDefaultChar) *lpUsedDefaultChar = invalid ? TRUE : FALSE;
  return needed;
}
