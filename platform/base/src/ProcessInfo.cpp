// Command line and user language: the Win32 calls the programs use to read their arguments and
// pick their resource language.
#include "base/ProcessInfo.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "base/CString.h"
#include "base/LastError.h"

namespace {

// Zero means that no override is set, so storing zero gives the choice back to the environment.
std::atomic<LANGID> g_langOverride{0};

bool IsSeparator(char16_t c) { return c == u' ' || c == u'\t'; }

// Quotes one argument so that the splitting rules give it back unchanged.
void AppendQuoted(std::u16string& line, const std::u16string& arg) {
  // An empty argument fails this test and is written as "", since otherwise it would vanish
  // between two blanks. Backslashes alone need no quotes: without a quote after them they are read
  // as they stand.
  if (!arg.empty() && arg.find_first_of(u" \t\"") == std::u16string::npos) {
    line += arg;
    return;
  }
  line += u'"';
  size_t backslashes = 0;
  for (char16_t c : arg) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    if (c == u'"') {
      // Doubles the backslashes before a quote and adds one to escape the quote itself. One
      // backslash and a quote become three backslashes and a quote, which SplitCommandLine reads
      // back as 3 / 2 = 1 backslash and a literal quote.
      line.append(backslashes * 2 + 1, u'\\');
    } else {
      line.append(backslashes, u'\\');
    }
    backslashes = 0;
    line += c;
  }
  // The closing quote follows this run, so it is doubled; a single backslash at the end would
  // otherwise escape that quote.
  line.append(backslashes * 2, u'\\');
  line += u'"';
}

// The kernel ends each argument with a null byte, so an empty argument shows as two nulls in a row
// and is kept. When the file cannot be read the list is empty.
std::vector<std::u16string> ProcessArguments() {
  std::vector<std::u16string> args;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(CString::FromUtf8(std::string_view(all).substr(start, end - start)).str());
    start = end + 1;
  }
  return args;
}

std::u16string ExecutablePath() {
  std::string buffer(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink writes no terminator; its count alone sets the length, and a failure gives an empty
  // path.
  if (n <= 0) return std::u16string();
  buffer.resize(static_cast<size_t>(n));
  return CString::FromUtf8(buffer).str();
}

// Needs a non-null, terminated text. The result has at least one entry, as the program name is
// added even when it is empty.
std::vector<std::u16string> SplitCommandLine(const char16_t* p) {
  std::vector<std::u16string> args;
  // The program name: quotes group, no escapes.
  std::u16string first;
  // Backslashes are plain characters in the program name, so a quoted folder ending in a backslash
  // still closes at the next quote.
  if (*p == u'"') {
    ++p;
    while (*p && *p != u'"') first += *p++;
    if (*p == u'"') ++p;
  } else {
    while (*p && !IsSeparator(*p)) first += *p++;
  }
  args.push_back(first);
  while (*p && IsSeparator(*p)) ++p;
  while (*p) {
    std::u16string arg;
    bool quoted = false;
    while (*p && (quoted || !IsSeparator(*p))) {
      if (*p == u'\\') {
        size_t backslashes = 0;
        while (*p == u'\\') {
          ++backslashes;
          ++p;
        }
        // Before a quote each pair of backslashes stands for one. An odd one left over makes the
        // quote literal: three give one backslash and a quote. With an even count the quote stays
        // unread and is handled below as an opening or closing one.
        if (*p == u'"') {
          arg.append(backslashes / 2, u'\\');
          if (backslashes % 2) {
            arg += u'"';
            ++p;
          }
        } else {
          arg.append(backslashes, u'\\');
        }
        continue;
      }
      if (*p == u'"') {
        // Looking one unit ahead stays inside the text, because the current unit is a quote and at
        // worst the terminator follows. The argument stays quoted afterwards.
        if (quoted && p[1] == u'"') {
          arg += u'"';  // "" inside quotes is a literal quote
          p += 2;
          continue;
        }
        // A quote switches the mode without ending the argument: a"b c"d is the single argument ab
        // cd, and "" alone gives an empty one.
        quoted = !quoted;
        ++p;
        continue;
      }
      arg += *p++;
    }
    args.push_back(arg);
    while (*p && IsSeparator(*p)) ++p;
  }
  return args;
}

struct LanguageName {
  const char* code;
  WORD primary;
};

const LanguageName kLanguages[] = {
    {"cs", LANG_CZECH},     {"da", LANG_DANISH},   {"de", LANG_GERMAN},     {"el", LANG_GREEK},
    {"en", LANG_ENGLISH},   {"es", LANG_SPANISH},  {"fi", LANG_FINNISH},    {"fr", LANG_FRENCH},
    {"hu", LANG_HUNGARIAN}, {"it", LANG_ITALIAN},  {"ja", LANG_JAPANESE},   {"ko", LANG_KOREAN},
    {"nb", LANG_NORWEGIAN}, {"nl", LANG_DUTCH},    {"nn", LANG_NORWEGIAN},  {"no", LANG_NORWEGIAN},
    {"pl", LANG_POLISH},    {"pt", LANG_PORTUGUESE}, {"ru", LANG_RUSSIAN},  {"sv", LANG_SWEDISH},
    {"tr", LANG_TURKISH},   {"zh", LANG_CHINESE},
};

LANGID LangIdFromLocaleName(const std::string& name) {
  const LANGID fallback = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  // "de_DE.UTF-8" is looked up as "de". A name without these marks is taken whole, so "C" matches
  // no entry and ends at the fallback.
  const size_t end = name.find_first_of("_.@");
  const std::string language = name.substr(0, end);
  for (const LanguageName& entry : kLanguages) {
    if (language != entry.code) continue;
    if (entry.primary == LANG_CHINESE) {
      // The region matters only for Chinese and for British English; "zh_CN" and plain "zh" are
      // simplified, and "pt_BR" gets the default sublanguage.
      const bool traditional = name.find("_TW") != std::string::npos || name.find("_HK") != std::string::npos;
      return MAKELANGID(LANG_CHINESE, traditional ? SUBLANG_CHINESE_TRADITIONAL : SUBLANG_CHINESE_SIMPLIFIED);
    }
    if (entry.primary == LANG_ENGLISH && name.find("_GB") != std::string::npos)
      return MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK);
    return MAKELANGID(entry.primary, SUBLANG_DEFAULT);
  }
  return fallback;
}

}  // namespace

LPWSTR GetCommandLineW() {
  static std::u16string line;
  static std::once_flag once;
  // Built on the first call, with other threads waiting for it. All callers then share this one
  // buffer, so a change made through the returned pointer is seen by the rest.
  std::call_once(once, [] {
    const std::vector<std::u16string> args = ProcessArguments();
    for (size_t i = 0; i < args.size(); ++i) {
      if (i) line += u' ';
      AppendQuoted(line, args[i]);
    }
  });
  return line.data();
}

LPWSTR* CommandLineToArgvW(LPCWSTR lpCmdLine, int* pNumArgs) {
  if (!pNumArgs) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<std::u16string> args;
  // An absent or empty command line stands for the program alone, given by its path.
  if (!lpCmdLine || !*lpCmdLine) args.push_back(ExecutablePath());
  else args = SplitCommandLine(lpCmdLine);

  // One block: the pointer array (with a closing null), then the texts.
  size_t units = 0;
  for (const std::u16string& arg : args) units += arg.size() + 1;
  // The pointers come first so that they are aligned at the start of the block. For "a" and "bc"
  // with 8-byte pointers the table takes 24 bytes and the texts 5 units, 34 bytes in all. The
  // caller frees everything with one LocalFree.
  const size_t table = (args.size() + 1) * sizeof(LPWSTR);
  void* block = std::malloc(table + units * sizeof(char16_t));
  if (!block) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto** argv = static_cast<LPWSTR*>(block);
  auto* text = reinterpret_cast<char16_t*>(static_cast<char*>(block) + table);
  for (size_t i = 0; i < args.size(); ++i) {
    argv[i] = text;
    std::memcpy(text, args[i].c_str(), (args[i].size() + 1) * sizeof(char16_t));
    text += args[i].size() + 1;
  }
  argv[args.size()] = nullptr;
  *pNumArgs = static_cast<int>(args.size());
  return argv;
}

// Pairs with the malloc in CommandLineToArgvW; a null result is success in Win32.
HLOCAL LocalFree(HLOCAL hMem) {
  std::free(hMem);
  return nullptr;
}

LANGID GetUserDefaultLangID() {
  if (const LANGID id = g_langOverride.load()) return id;
  // The order is the POSIX precedence. The first variable with a text decides, even if its
  // language is unknown: LC_ALL set to "C" gives English although LANG says "de_DE".
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return LangIdFromLocaleName(value);
  }
  return MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}

void mrv::SetUserDefaultLangIDOverride(LANGID id) { g_langOverride.store(id); }
