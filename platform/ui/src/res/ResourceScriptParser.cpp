// The resource script language: an RC-like text of string tables, dialogs, menus, accelerator tables
// and raw resources, with #include of id headers and #define of names. Everything is read before anything
// is kept, and any fault stops the whole load with the file, the line and what was expected there.
#include "ResourceScriptParser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "base/CodePage.h"
#include "base/Path.h"
#include "ui/res/ResourceDefs.h"
#include "ui/res/ResourceScriptError.h"
#include "ScriptNames.h"

namespace mrv::res {

namespace {

// Reads a script in two passes. Lex turns the main text, with included files in place, into one
// token list and replaces defined names by their numbers as it goes. ParseScript then closes the
// list with an end token and walks it through Peek and Next, one ParseStatement at a time.
// Statements fill the module's tables, and AddEntry registers dialogs, menus, accelerators and raw
// data in the resource list; string blocks are added last. The token list no longer changes in the
// second pass, so statements can hold references to tokens while they step on.
constexpr int kMaxIncludeDepth = 16;
// A module is text and small pictures; these caps keep a script that names a huge file (or the same
// file many times) from filling memory, and nested popups from exhausting the stack.
constexpr uint64_t kMaxFileBytes = 16ull * 1024 * 1024;
constexpr uint64_t kMaxModuleBytes = 64ull * 1024 * 1024;
constexpr int kMaxMenuDepth = 64;

bool IsWordStart(char ch) { return std::isalpha(static_cast<unsigned char>(ch)) || ch == '_'; }
bool IsWordChar(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; }

// A C-style integer: decimal or 0x hex, an optional sign, optional U/L suffixes. False when it is not one
// or does not fit 32 bits (signed or unsigned).
bool ParseInteger(const std::string& text, size_t& pos, long long& value) {
  // Works on a copy of the position, so pos and value stay untouched when false is returned.
  // "-0x10" gives -16, and "010" gives ten, since a leading zero does not mean octal.
  size_t at = pos;
  bool negative = false;
  if (at < text.size() && text[at] == '-') {
    negative = true;
    ++at;
  }
  if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return false;
  int base = 10;
  if (text[at] == '0' && at + 1 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
    base = 16;
    at += 2;
    if (at >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[at]))) return false;
  }
  unsigned long long magnitude = 0;
  // The loop takes hex digits in either base; in base 10 the digit test then refuses "12A" as a
  // whole.
  while (at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at]))) {
    const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
    const int digit = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0' : ch - 'a' + 10;
    if (digit >= base) return false;
    magnitude = magnitude * base + digit;
    // Tested after each digit, so the value is at most 0xFFFFFFFF before the next multiplication
    // and cannot wrap 64 bits, however many digits follow.
    if (magnitude > 0xFFFFFFFFull) return false;
    ++at;
  }
  while (at < text.size() && (text[at] == 'u' || text[at] == 'U' || text[at] == 'l' || text[at] == 'L')) ++at;
  if (at < text.size() && IsWordChar(text[at])) return false;
  if (negative && magnitude > 0x80000000ull) return false;
  value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  pos = at;
  return true;
}

std::string Quote(const std::string& text) { return "'" + text + "'"; }

// Links a class keyword with its ordinal and with the spelling stored in a dialog item, so an item
// ends up the same whether the script gives the keyword or the number.
struct OrdinalClass {
  const char* keyword;
  WORD ordinal;
  const char16_t* name;
};
const OrdinalClass kOrdinalClasses[] = {
    {"BUTTON", kClassButton, u"Button"},          {"EDIT", kClassEdit, u"Edit"},
    {"STATIC", kClassStatic, u"Static"},          {"LISTBOX", kClassListBox, u"ListBox"},
    {"SCROLLBAR", kClassScrollBar, u"ScrollBar"}, {"COMBOBOX", kClassComboBox, u"ComboBox"},
};

// The text is upper-cased before comparing, so "Button", "button" and "BUTTON" find the same
// entry; null means the text is a class name of its own.
const OrdinalClass* FindOrdinalClass(const std::string& text) {
  for (const OrdinalClass& entry : kOrdinalClasses) {
    std::string upper;
    for (char ch : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (upper == entry.keyword) return &entry;
  }
  return nullptr;
}

const OrdinalClass* FindOrdinalClass(WORD ordinal) {
  for (const OrdinalClass& entry : kOrdinalClasses) {
    if (entry.ordinal == ordinal) return &entry;
  }
  return nullptr;
}

}  // namespace

// Reads a whole file into out, which is written only on success. On refusal, problem (when given)
// gets a phrase for what was expected, worded to fit the "expected ..." text of a
// ResourceScriptError.
bool ResourceScriptParser::ReadFileBytes(const CString& path, std::string& out, std::string* problem) {
  auto refuse = [&](const char* why) {
    if (problem) *problem = why;
    return false;
  };
  // Non-blocking, so that naming a pipe does not wait for a writer; only a regular file is read.
  const int fd = ::open(path::ToSystem(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return refuse("a readable file");
  // Closes the descriptor on each of the returns below, the refusals included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  // Asked of the open descriptor and not of the path, so the file that is tested is the file that
  // is read.
  if (::fstat(fd, &info) != 0) return refuse("a readable file");
  if (!S_ISREG(info.st_mode)) return refuse("a regular file (not a device, pipe or folder)");
  if (static_cast<uint64_t>(info.st_size) > kMaxFileBytes) return refuse("a file of at most 16 MiB");
  std::string bytes(static_cast<size_t>(info.st_size), '\0');
  size_t done = 0;
  // One read may return fewer bytes than asked, so the loop goes on until the size taken from
  // fstat is reached or the file ends. An interrupted call is repeated; bytes appended meanwhile
  // are not read.
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refuse("a readable file");
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);  // a file that shrank while read gives what it holds
  out = std::move(bytes);
  return true;
}

// Returns an empty text on success and otherwise what was expected. The total runs over the whole
// module and counts a file again each time it is named: five includes of a 13 MiB file make 65
// MiB, and the fifth is refused. The main script comes in through ReadFileBytes directly and is
// not counted.
std::string ResourceScriptParser::ReadModulePart(const CString& path, std::string& out) {
  std::string problem;
  if (!ReadFileBytes(path, out, &problem)) return problem;
  m_bytesRead += out.size();
  if (m_bytesRead > kMaxModuleBytes) return "at most 64 MiB of files read for the whole module";
  return {};
}

void ResourceScriptParser::ParseScript(const std::string& utf8, const CString& path) {
  Lex(utf8, path, 0);
  // The end token borrows the place of the last real token, so an error at the end of the script
  // still names a file and line. It must be pushed before the first Peek, which relies on a list
  // that is not empty.
  Token end;
  end.kind = Kind::End;
  end.file = m_tokens.empty() ? 0 : m_tokens.back().file;
  end.line = m_tokens.empty() ? 1 : m_tokens.back().line;
  if (m_files.empty()) m_files.push_back(path);
  m_tokens.push_back(end);
  while (Peek().kind != Kind::End) ParseStatement();
  // String blocks of sixteen ids, as Windows files them, so that a search for RT_STRING finds them.
  for (const auto& [id, text] : m_module.m_strings) {
    // Ids 0 to 15 make block 1 and 16 to 31 block 2; id 1000 gives 1000 >> 4 = 62, so block 63.
    // The entry holds no bytes, since the texts stay in m_strings, and it is added once per block.
    const ResourceKey block(static_cast<WORD>((id >> 4) + 1));
    if (!m_module.FindResource(ResourceKey(6), block)) {
      m_module.m_resources.push_back(RawResource{ResourceKey(6), block, {}});
    }
  }
}

// ---- lexing ----

void ResourceScriptParser::Lex(const std::string& source, const CString& path, int depth) {
  const int file = static_cast<int>(m_files.size());
  m_files.push_back(path);
  std::string text = source;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);

  int line = 1;
  bool lineStart = true;
  size_t i = 0;
  auto fail = [&](const std::string& expected) { throw ResourceScriptError(path, line, expected); };
  auto push = [&](Kind kind, std::string tokenText, long long number) {
    Token token;
    token.kind = kind;
    token.text = std::move(tokenText);
    token.number = number;
    token.file = file;
    token.line = line;
    m_tokens.push_back(std::move(token));
  };

  while (i < text.size()) {
    const char ch = text[i];
    if (ch == '\n') {
      ++line;
      lineStart = true;
      ++i;
      continue;
    }
    if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\f' || ch == '\v') {
      ++i;
      continue;
    }
    if (ch == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (ch == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const int startLine = line;
      i += 2;
      while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/')) {
        if (text[i] == '\n') ++line;
        ++i;
      }
      if (i + 1 >= text.size()) throw ResourceScriptError(path, startLine, "the end of the comment ('*/')");
      i += 2;
      continue;
    }
    // A # starts a directive only while nothing but blanks and comments came before it on the
    // line; elsewhere it falls through to the error at the end of the loop.
    if (ch == '#' && lineStart) {
      size_t end = text.find('\n', i);
      if (end == std::string::npos) end = text.size();
      std::string directive = text.substr(i + 1, end - i - 1);
      if (!directive.empty() && directive.back() == '\r') directive.pop_back();
      // Stops at the newline itself, not past it, so the main loop still counts the line and sets
      // lineStart again.
      i = end;
      size_t at = directive.find_first_not_of(" \t");
      size_t wordEnd = at;
      while (wordEnd < directive.size() && IsWordChar(directive[wordEnd])) ++wordEnd;
      const std::string word = at == std::string::npos ? std::string() : directive.substr(at, wordEnd - at);
      std::string rest = wordEnd < directive.size() ? directive.substr(wordEnd) : std::string();
      if (const size_t comment = rest.find("//"); comment != std::string::npos) rest.erase(comment);
      if (word == "include") {
        const size_t open = rest.find_first_of("\"<");
        const char close = open == std::string::npos ? '"' : (rest[open] == '<' ? '>' : '"');
        const size_t shut = open == std::string::npos ? std::string::npos : rest.find(close, open + 1);
        if (shut == std::string::npos || shut == open + 1) fail("a file name in quotes after #include");
        // The main file has depth 0, so the deepest file allowed is at depth 15. Nothing skips a
        // file already read, so a file that includes itself runs into this limit or into the byte
        // total.
        if (depth + 1 >= kMaxIncludeDepth) fail("fewer than 16 nested #include levels (does a file include itself?)");
        Token at;
        at.file = file;
        at.line = line;
        const CString included = ResolvePath(at, rest.substr(open + 1, shut - open - 1));
        std::string content;
        if (const std::string problem = ReadModulePart(included, content); !problem.empty())
          fail(problem + " for #include, not " + Quote(included.ToUtf8()));
        // The included tokens land in m_tokens at this point, and the names defined there stay
        // known to the lines after the #include.
        Lex(content, included, depth + 1);
      } else if (word == "define") {
        size_t nameAt = rest.find_first_not_of(" \t");
        size_t nameEnd = nameAt;
        while (nameEnd < rest.size() && IsWordChar(rest[nameEnd])) ++nameEnd;
        if (nameAt == std::string::npos || !IsWordStart(rest[nameAt])) fail("a name after #define");
        const std::string name = rest.substr(nameAt, nameEnd - nameAt);
        const long long value = DefineValue(rest.substr(nameEnd), path, line);
        // Repeating a #define with the same value is allowed, which lets two files include the
        // same header; a different value stops the load.
        const auto known = m_defines.find(name);
        if (known != m_defines.end() && known->second != value) {
          fail("one value for " + name + " (defined before as " + std::to_string(known->second) + ")");
        }
        m_defines[name] = value;
      } else if (word == "pragma") {
        // "#pragma once" and the like: nothing to do, a header is read where it is included.
      } else {
        fail("#include, #define or #pragma");
      }
      continue;
    }
    lineStart = false;
    // The L prefix is dropped: L"x" and "x" give the same token. A word that merely starts with L,
    // such as LTEXT, has no quote after the L and goes on to the word branch.
    if (ch == '"' || (ch == 'L' && i + 1 < text.size() && text[i + 1] == '"')) {
      if (ch == 'L') ++i;
      ++i;
      std::string bytes;
      for (;;) {
        if (i >= text.size() || text[i] == '\n') fail("a closing quote");
        const char c = text[i++];
        if (c == '"') break;
        if (c != '\\') {
          bytes += c;
          continue;
        }
        if (i >= text.size()) fail("a closing quote");
        const char escaped = text[i++];
        // Four escapes exist, so a backslash in a quoted file name has to be doubled or written as
        // a slash: "res\\app.ico" gives res\app.ico, while "res\app.ico" is refused at \a.
        switch (escaped) {
          case 'n': bytes += '\n'; break;
          case 't': bytes += '\t'; break;
          case '"': bytes += '"'; break;
          case '\\': bytes += '\\'; break;
          default: fail(std::string("one of the escapes \\n \\t \\\" \\\\, not \\") + escaped);
        }
      }
      // Only the validity flag is used here; the token keeps its UTF-8 bytes. Checking now means
      // the later conversions, such as the one in ExpectString, work on text known to be valid.
      bool invalid = false;
      Utf8ToUtf16(bytes, &invalid);
      if (invalid) fail("UTF-8 text in the string");
      push(Kind::String, std::move(bytes), 0);
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(ch)) ||
        (ch == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
      const size_t start = i;
      long long value = 0;
      if (!ParseInteger(text, i, value)) {
        size_t end = start + 1;
        while (end < text.size() && IsWordChar(text[end])) ++end;
        fail("a 32-bit number, not " + Quote(text.substr(start, end - start)));
      }
      push(Kind::Number, text.substr(start, i - start), value);
      continue;
    }
    if (IsWordStart(ch)) {
      const size_t start = i;
      while (i < text.size() && IsWordChar(text[i])) ++i;
      std::string word = text.substr(start, i - start);
      // Names are replaced while reading, so a #define works only for the text after it; used
      // earlier, the name stays a word. The number token keeps the name as its text for error
      // messages.
      const auto defined = m_defines.find(word);
      if (defined != m_defines.end()) {
        push(Kind::Number, std::move(word), defined->second);
      } else {
        push(Kind::Word, std::move(word), 0);
      }
      continue;
    }
    if (ch == ',' || ch == '|' || ch == '{' || ch == '}' || ch == '(' || ch == ')') {
      push(Kind::Punct, std::string(1, ch), 0);
      ++i;
      continue;
    }
    fail("a name, number, string or one of , | { } ( ), not " + Quote(std::string(1, ch)));
  }
}

// Accepts one number or one name defined earlier, also inside outer brackets: ((5)) gives 5. An
// expression such as 1+2 is refused, because ParseInteger stops at the plus and the whole text
// must be used up. A name is resolved to its number at once, so no chain of names has to be
// followed later.
long long ResourceScriptParser::DefineValue(const std::string& rest, const CString& path, int line) {
  std::string value;
  for (char ch : rest) {
    if (ch != ' ' && ch != '\t' && ch != '\r') value += ch;
  }
  while (value.size() >= 2 && value.front() == '(' && value.back() == ')') value = value.substr(1, value.size() - 2);
  if (value.empty()) throw ResourceScriptError(path, line, "a number after the #define name");
  size_t pos = 0;
  long long number = 0;
  if (ParseInteger(value, pos, number) && pos == value.size()) return number;
  const auto known = m_defines.find(value);
  if (known != m_defines.end()) return known->second;
  throw ResourceScriptError(path, line, "a number or a defined name as #define value, not " + Quote(value));
}

// ---- token access ----

const ResourceScriptParser::Token& ResourceScriptParser::Peek(size_t ahead) const {
  const size_t at = m_pos + ahead;
  return at < m_tokens.size() ? m_tokens[at] : m_tokens.back();
}

const ResourceScriptParser::Token& ResourceScriptParser::Next() {
  const Token& token = Peek();
  // The end token is never passed, so a loop waiting for END keeps seeing it and reports an error
  // instead of reading beyond the list.
  if (m_pos < m_tokens.size() - 1) ++m_pos;
  return token;
}

bool ResourceScriptParser::IsWord(const Token& token, const char* word) const {
  return token.kind == Kind::Word && token.text == word;
}

bool ResourceScriptParser::IsPunct(const Token& token, char mark) const {
  return token.kind == Kind::Punct && token.text.size() == 1 && token.text[0] == mark;
}

// Always throws, and callers count on it: the statements after a Fail call assume that the check
// passed. Words and numbers are shown in single quotes and strings in double ones, so 5 and "5"
// can be told apart in the message.
void ResourceScriptParser::Fail(const Token& at, const std::string& expected) const {
  std::string found;
  switch (at.kind) {
    case Kind::End: found = "the end of the file"; break;
    case Kind::String: found = "\"" + at.text + "\""; break;
    default: found = Quote(at.text); break;
  }
  throw ResourceScriptError(m_files[at.file], at.line, expected + ", found " + found);
}

void ResourceScriptParser::Expect(char mark) {
  if (!IsPunct(Peek(), mark)) Fail(Peek(), Quote(std::string(1, mark)));
  Next();
}

void ResourceScriptParser::ExpectBegin() {
  if (!IsBegin(Peek())) Fail(Peek(), "BEGIN");
  Next();
}

std::u16string ResourceScriptParser::ExpectString() {
  if (Peek().kind != Kind::String) Fail(Peek(), "a quoted text");
  return Utf8ToUtf16(Next().text);
}

long long ResourceScriptParser::ExpectNumber(const char* what) {
  if (Peek().kind != Kind::Number) Fail(Peek(), std::string(what) + " (a number or a #define name)");
  return Next().number;
}

long long ResourceScriptParser::ExpectNumberIn(const char* what, long long low, long long high) {
  // Held before ExpectNumber steps on, so a range error names the number itself and not the token
  // after it. Both bounds are allowed values.
  const Token& at = Peek();
  const long long value = ExpectNumber(what);
  if (value < low || value > high) {
    Fail(at, std::string(what) + " from " + std::to_string(low) + " to " + std::to_string(high));
  }
  return value;
}

// The range test is what makes the cast to a signed 16-bit value lossless.
short ResourceScriptParser::ExpectCoordinate(const char* what) {
  return static_cast<short>(ExpectNumberIn(what, -32768, 32767));
}

DWORD ResourceScriptParser::ParseStyle() {
  DWORD style = 0;
  for (;;) {
    bool negate = false;
    if (IsWord(Peek(), "NOT")) {
      negate = true;
      Next();
    }
    const Token& term = Peek();
    DWORD value = 0;
    if (term.kind == Kind::Number) {
      value = static_cast<DWORD>(term.number);
    } else if (term.kind != Kind::Word || !LookupStyleName(term.text, value)) {
      Fail(term, "a style name or number");
    }
    Next();
    // Terms apply from left to right, and NOT clears only what earlier terms set: 0x30 | NOT 0x10
    // gives 0x20, but NOT 0x10 | 0x30 gives 0x30.
    style = negate ? (style & ~value) : (style | value);
    if (!IsPunct(Peek(), '|')) return style;
    Next();
  }
}

ResourceKey ResourceScriptParser::ParseName() {
  const Token& at = Peek();
  if (at.kind == Kind::String) {
    const std::u16string name = ExpectString();
    if (name.empty()) Fail(at, "a resource name that is not empty");
    return ResourceKey(name);
  }
  return ResourceKey(static_cast<WORD>(ExpectNumberIn("a resource id or quoted name", 0, 0xFFFF)));
}

CString ResourceScriptParser::ResolvePath(const Token& at, const std::string& file) const {
  // A module reads only files of its own folder tree: a name is relative and never climbs out.
  const CString name = path::ToPosix(CString::FromUtf8(file));
  bool climbs = false;
  // Splits at both kinds of slash and compares whole parts, so "a..b.txt" passes while
  // "icons/../x.ico" is refused, even though it would come back to the same folder.
  for (size_t start = 0; start <= file.size();) {
    size_t end = file.find_first_of("/\\", start);
    if (end == std::string::npos) end = file.size();
    climbs = climbs || file.compare(start, end - start, "..") == 0;
    start = end + 1;
  }
  if (path::IsAbsolute(name) || climbs || file.empty()) {
    throw ResourceScriptError(m_files[at.file], at.line,
                              "a file name inside the module's folder (no absolute path, no \"..\"), not " + Quote(file));
  }
  // The base is the folder of the file in which the name stands, so a header in a subfolder names
  // its own includes relative to itself.
  return path::Combine(path::GetFolder(m_files[at.file]), name);
}

// ---- statements ----

void ResourceScriptParser::ParseStatement() {
  if (IsWord(Peek(), "STRINGTABLE")) {
    Next();
    ParseStringTable();
    return;
  }
  const Token& nameToken = Peek();
  if (nameToken.kind == Kind::Word) {
    Fail(nameToken, "STRINGTABLE or a resource id (a number, a #define name or a quoted name)");
  }
  const ResourceKey name = ParseName();
  const Token& kind = Peek();
  if (IsWord(kind, "DIALOG") || IsWord(kind, "DIALOGEX")) {
    Next();
    ParseDialog(name, kind.text == "DIALOGEX");
  } else if (IsWord(kind, "MENU")) {
    Next();
    if (m_module.m_menus.count(name)) Fail(kind, "a menu id not used before");
    // The entry has no bytes; it lets FindResource and HasType see the menu, whose content goes
    // into m_menus. AddEntry also refuses the menu when a raw resource of type 4 already has this
    // name.
    AddEntry(kind, ResourceKey(4), name, {});  // RT_MENU
    MenuLayout menu;
    ParseMenuItems(menu.items, 0);
    m_module.m_menus.emplace(name, std::move(menu));
  } else if (IsWord(kind, "ACCELERATORS")) {
    Next();
    ParseAccelerators(name);
  } else {
    ParseRaw(name);
  }
}

void ResourceScriptParser::ParseStringTable() {
  ExpectBegin();
  while (!IsEnd(Peek())) {
    const Token& at = Peek();
    const UINT id = static_cast<UINT>(ExpectNumberIn("a string id", 0, 0xFFFF));
    if (IsPunct(Peek(), ',')) Next();
    std::u16string text = ExpectString();
    // All STRINGTABLE blocks fill one map, so an id repeated in a later block is an error as well;
    // emplace keeps the first text and returns false.
    if (!m_module.m_strings.emplace(id, std::move(text)).second) {
      Fail(at, "a string id not in the table yet (" + std::to_string(id) + " is)");
    }
  }
  Next();
}

void ResourceScriptParser::ParseDialog(const ResourceKey& name, bool extended) {
  const Token& start = Peek();
  if (m_module.m_dialogs.count(name)) Fail(start, "a dialog id not used before");
  DialogLayout dialog;
  dialog.extended = extended;
  dialog.x = ExpectCoordinate("the dialog's x");
  Expect(',');
  dialog.y = ExpectCoordinate("the dialog's y");
  Expect(',');
  dialog.cx = ExpectCoordinate("the dialog's width");
  Expect(',');
  dialog.cy = ExpectCoordinate("the dialog's height");

  // STYLE and FONT may come in either order, and a later STYLE replaces the whole value, so their
  // agreement is settled after the loop. styleToken keeps the place for that error.
  bool fontGiven = false;
  const Token* styleToken = nullptr;
  while (!IsBegin(Peek())) {
    const Token& option = Peek();
    if (IsWord(option, "STYLE")) {
      Next();
      styleToken = &option;
      dialog.style = ParseStyle();
    } else if (IsWord(option, "EXSTYLE")) {
      Next();
      dialog.exStyle = ParseStyle();
    } else if (IsWord(option, "CAPTION")) {
      Next();
      dialog.caption = CString(ExpectString());
    } else if (IsWord(option, "MENU")) {
      Next();
      dialog.hasMenu = true;
      dialog.menuId = static_cast<WORD>(ExpectNumberIn("a menu id", 0, 0xFFFF));
    } else if (IsWord(option, "FONT")) {
      Next();
      fontGiven = true;
      dialog.font.pointSize = static_cast<WORD>(ExpectNumberIn("a font point size", 0, 0xFFFF));
      Expect(',');
      dialog.font.face = CString(ExpectString());
      // Weight, italic and charset can be left off from the end but not skipped in the middle:
      // italic is read only after a weight, and charset only after italic.
      if (IsPunct(Peek(), ',')) {
        if (!extended) Fail(Peek(), "the end of FONT (weight, italic and charset need DIALOGEX)");
        Next();
        dialog.font.weight = static_cast<WORD>(ExpectNumberIn("a font weight", 0, 1000));
        if (IsPunct(Peek(), ',')) {
          Next();
          dialog.font.italic = static_cast<BYTE>(ExpectNumberIn("italic (0 or 1)", 0, 1));
          if (IsPunct(Peek(), ',')) {
            Next();
            dialog.font.charset = static_cast<BYTE>(ExpectNumberIn("a character set", 0, 255));
          }
        }
      }
    } else {
      Fail(option, "STYLE, EXSTYLE, CAPTION, MENU, FONT or BEGIN");
    }
  }
  // A font in the script means a font in the template, as the resource compiler has it.
  if (fontGiven) dialog.style |= DS_SETFONT;
  if ((dialog.style & DS_SETFONT) && !fontGiven) {
    Fail(styleToken ? *styleToken : start, "a FONT line for a DS_SETFONT dialog");
  }

  ExpectBegin();
  while (!IsEnd(Peek())) {
    if (!IsWord(Peek(), "CONTROL")) Fail(Peek(), "CONTROL or END");
    Next();
    DialogItem item;
    const Token& title = Peek();
    if (title.kind == Kind::String) {
      item.title = CString(ExpectString());
    } else {
      item.titleIsOrdinal = true;
      item.titleOrdinal = static_cast<WORD>(ExpectNumberIn("the control's text or ordinal", 0, 0xFFFF));
    }
    Expect(',');
    const long long id = extended ? ExpectNumberIn("a control id", -2147483648LL, 0xFFFFFFFFLL)
                                  : ExpectNumberIn("a control id", -32768, 0xFFFF);
    // A plain DIALOG keeps control ids in 16 bits, so -1 becomes 65535; in a DIALOGEX the same -1
    // becomes 0xFFFFFFFF.
    item.id = extended ? static_cast<DWORD>(id) : static_cast<DWORD>(static_cast<WORD>(id));
    Expect(',');
    const Token& cls = Peek();
    if (cls.kind == Kind::Number) {
      item.classOrdinal = static_cast<WORD>(ExpectNumberIn("a class ordinal", 1, 0xFFFF));
      if (const OrdinalClass* known = FindOrdinalClass(item.classOrdinal)) item.className = CString(known->name);
    } else if (cls.kind == Kind::Word || cls.kind == Kind::String) {
      Next();
      // Quoted and bare class names go through the same lookup, so "button" and BUTTON both set
      // the ordinal. Any other name is kept as written, with classOrdinal left at its default.
      if (const OrdinalClass* known = FindOrdinalClass(cls.text)) {
        item.classOrdinal = known->ordinal;
        item.className = CString(known->name);
      } else {
        if (cls.text.empty()) Fail(cls, "a class name that is not empty");
        item.className = CString::FromUtf8(cls.text);
      }
    } else {
      Fail(cls, "a control class (BUTTON, EDIT, STATIC, LISTBOX, SCROLLBAR, COMBOBOX or a class name)");
    }
    Expect(',');
    item.style = ParseStyle();
    Expect(',');
    item.x = ExpectCoordinate("the control's x");
    Expect(',');
    item.y = ExpectCoordinate("the control's y");
    Expect(',');
    item.cx = ExpectCoordinate("the control's width");
    Expect(',');
    item.cy = ExpectCoordinate("the control's height");
    if (IsPunct(Peek(), ',')) {
      Next();
      item.exStyle = ParseStyle();
    }
    if (IsWord(Peek(), "DATA")) {
      Next();
      do {
        // The first pass has no comma to skip; later passes start on the comma that kept the loop
        // going. For DATA 1, 2 the vector is empty at 1 and holds one byte when the comma before 2
        // is consumed.
        if (!item.creationData.empty()) Next();
        item.creationData.push_back(static_cast<BYTE>(ExpectNumberIn("a creation data byte", 0, 255)));
      } while (IsPunct(Peek(), ','));
    }
    dialog.items.push_back(std::move(item));
  }
  Next();
  // Entry and layout share the same key, so a dialog found through FindResource can be fetched
  // with FindDialog.
  AddEntry(start, ResourceKey(5), name, {});  // RT_DIALOG
  m_module.m_dialogs.emplace(name, std::move(dialog));
}

UINT ResourceScriptParser::ParseMenuOptions() {
  UINT flags = 0;
  for (;;) {
    // Commas between options are optional. After a comma an option must follow, so anything else
    // is an error; without one, an unknown token, such as the next MENUITEM, ends the list and
    // stays unread. GRAYED, CHECKED gives MF_GRAYED | MF_CHECKED.
    const Token& at = IsPunct(Peek(), ',') ? Peek(1) : Peek();
    UINT flag = 0;
    if (IsWord(at, "CHECKED")) flag = MF_CHECKED;
    else if (IsWord(at, "GRAYED")) flag = MF_GRAYED;
    else if (IsWord(at, "INACTIVE")) flag = MF_DISABLED;
    else if (IsWord(at, "MENUBARBREAK")) flag = MF_MENUBARBREAK;
    else if (IsWord(at, "MENUBREAK")) flag = MF_MENUBREAK;
    else if (IsWord(at, "HELP")) flag = MF_HELP;
    else if (IsPunct(Peek(), ',')) Fail(at, "a menu option (CHECKED, GRAYED, INACTIVE, MENUBARBREAK, MENUBREAK, HELP)");
    else return flags;
    if (IsPunct(Peek(), ',')) Next();
    Next();
    flags |= flag;
  }
}

void ResourceScriptParser::ParseMenuItems(std::vector<MenuItem>& items, int depth) {
  // The menu itself is depth 0, so depth 63 is the deepest that passes and the 64th nested popup
  // is refused.
  if (depth >= kMaxMenuDepth) Fail(Peek(), "popup menus nested at most 64 levels deep");
  ExpectBegin();
  while (!IsEnd(Peek())) {
    MenuItem item;
    if (IsWord(Peek(), "MENUITEM")) {
      Next();
      if (IsWord(Peek(), "SEPARATOR")) {
        Next();
        item.flags = MF_SEPARATOR;
      } else {
        item.text = CString(ExpectString());
        Expect(',');
        item.id = static_cast<UINT>(ExpectNumberIn("a command id", 0, 0xFFFF));
        item.flags = MF_STRING | ParseMenuOptions();
      }
    } else if (IsWord(Peek(), "POPUP")) {
      Next();
      item.text = CString(ExpectString());
      item.flags = MF_POPUP | ParseMenuOptions();
      // The children go into the local item, which is moved into items only afterwards, so growth
      // of the outer vector cannot move a list that is still being filled.
      ParseMenuItems(item.items, depth + 1);
    } else {
      Fail(Peek(), "MENUITEM, POPUP or END");
    }
    items.push_back(std::move(item));
  }
  Next();
}

void ResourceScriptParser::ParseAccelerators(const ResourceKey& name) {
  const Token& start = Peek();
  if (m_module.m_accelerators.count(name)) Fail(start, "an accelerator table id not used before");
  AcceleratorTable table;
  ExpectBegin();
  while (!IsEnd(Peek())) {
    // The key is only taken here and interpreted after the options, because VIRTKEY decides what
    // it means and stands later in the line.
    const Token& event = Next();
    if (event.kind != Kind::String && event.kind != Kind::Number && event.kind != Kind::Word) {
      Fail(event, "an accelerator key (\"c\", \"^C\", a number or a VK_ name)");
    }
    Expect(',');
    AcceleratorEntry entry;
    entry.cmd = static_cast<WORD>(ExpectNumberIn("a command id", 0, 0xFFFF));
    bool virtualKey = false;
    bool ascii = false;
    while (IsPunct(Peek(), ',')) {
      Next();
      const Token& option = Next();
      if (IsWord(option, "VIRTKEY")) virtualKey = true;
      else if (IsWord(option, "ASCII")) ascii = true;
      else if (IsWord(option, "NOINVERT")) entry.fVirt |= FNOINVERT;
      else if (IsWord(option, "SHIFT")) entry.fVirt |= FSHIFT;
      else if (IsWord(option, "CONTROL")) entry.fVirt |= FCONTROL;
      else if (IsWord(option, "ALT")) entry.fVirt |= FALT;
      else Fail(option, "an accelerator option (VIRTKEY, ASCII, NOINVERT, SHIFT, CONTROL, ALT)");
    }
    if (virtualKey && ascii) Fail(event, "either VIRTKEY or ASCII, not both");
    if (virtualKey) entry.fVirt |= FVIRTKEY;
    if (event.kind == Kind::String) {
      const std::u16string key = Utf8ToUtf16(event.text);
      if (key.size() == 2 && key[0] == u'^') {
        // "^C" and "^c" both give 0x43 - 0x40 = 3. The accepted characters run from @ to _, which
        // yields the control codes 0 to 31.
        const char16_t letter = key[1] >= u'a' && key[1] <= u'z' ? key[1] - 32 : key[1];
        if (virtualKey || letter < u'@' || letter > u'_') Fail(event, "a control key \"^A\" to \"^Z\" without VIRTKEY");
        entry.key = static_cast<WORD>(letter - u'@');
      } else if (key.size() == 1) {
        // Virtual-key codes of letters are those of the capitals, so "a" with VIRTKEY is stored as
        // 65; without it the character stays 97.
        entry.key = virtualKey && key[0] >= u'a' && key[0] <= u'z' ? key[0] - 32 : key[0];
      } else {
        Fail(event, "one character or \"^\" and a letter as accelerator key");
      }
    } else if (event.kind == Kind::Number) {
      entry.key = static_cast<WORD>(event.number);
    } else {
      WORD key = 0;
      if (!LookupVirtualKey(event.text, key)) Fail(event, "a VK_ key name");
      if (!virtualKey) Fail(event, "VIRTKEY for the virtual-key name " + event.text);
      entry.key = key;
    }
    table.entries.push_back(entry);
  }
  Next();
  AddEntry(start, ResourceKey(9), name, {});  // RT_ACCELERATOR
  m_module.m_accelerators.emplace(name, std::move(table));
}

void ResourceScriptParser::ParseRaw(const ResourceKey& name) {
  const Token& typeToken = Next();
  ResourceKey type;
  // Set for the picture types, whose data must come from a file and cannot be given as quoted
  // texts between BEGIN and END.
  bool needsFile = false;
  if (IsWord(typeToken, "ICON")) {
    type = ResourceKey(14);  // RT_GROUP_ICON: the icon file as a whole
    needsFile = true;
  } else if (IsWord(typeToken, "CURSOR")) {
    type = ResourceKey(12);  // RT_GROUP_CURSOR
    needsFile = true;
  } else if (IsWord(typeToken, "BITMAP")) {
    type = ResourceKey(2);
    needsFile = true;
  } else if (IsWord(typeToken, "RCDATA")) {
    type = ResourceKey(10);
  } else if (typeToken.kind == Kind::Word || typeToken.kind == Kind::String) {
    if (typeToken.text.empty()) Fail(typeToken, "a resource type name that is not empty");
    type = ResourceKey(Utf8ToUtf16(typeToken.text));
  } else if (typeToken.kind == Kind::Number && typeToken.number > 0 && typeToken.number <= 0xFFFF) {
    type = ResourceKey(static_cast<WORD>(typeToken.number));
  } else {
    Fail(typeToken,
         "a resource type (DIALOG, DIALOGEX, MENU, ACCELERATORS, ICON, CURSOR, BITMAP, RCDATA or a type name)");
  }

  const Token& source = Peek();
  std::vector<BYTE> bytes;
  if (source.kind == Kind::String) {
    Next();
    const CString file = ResolvePath(source, source.text);
    std::string content;
    if (const std::string problem = ReadModulePart(file, content); !problem.empty())
      Fail(source, problem + " (" + file.ToUtf8() + ")");
    bytes.assign(content.begin(), content.end());
  } else if (IsBegin(source) && !needsFile) {
    Next();
    while (!IsEnd(Peek())) {
      if (Peek().kind != Kind::String) Fail(Peek(), "a quoted text or END");
      // Texts are joined without a separator or closing null: "ab" "cd" gives four bytes. They go
      // in as UTF-8, with the escapes already replaced.
      const std::string& text = Next().text;
      bytes.insert(bytes.end(), text.begin(), text.end());
    }
    Next();
  } else {
    Fail(source, needsFile ? "a quoted file name" : "a quoted file name or BEGIN with quoted texts");
  }
  AddEntry(typeToken, type, name, std::move(bytes));
}

void ResourceScriptParser::AddEntry(const Token& at, const ResourceKey& type, const ResourceKey& name,
                                    std::vector<BYTE> bytes) {
  // Type and name must be unique together, since FindResource returns the first match and a second
  // entry could not be reached through it. Dialogs, menus and accelerators come here with no
  // bytes; raw resources bring their content.
  if (m_module.FindResource(type, name)) Fail(at, "a resource not defined before (same type and id)");
  m_module.m_resources.push_back(RawResource{type, name, std::move(bytes)});
}

}  // namespace mrv::res
