// Registry scripts: split into words, build the key tree, then write or remove it.
#include "com/Registrar.h"

#include "base/Registry.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs a registry script in one of two directions, writing the keys it describes or removing them.
// Run hands the text to Tokenize, and Parser turns the tokens into RootNode and KeyNode trees,
// expanding %NAME% from the replacement map on the way. RegisterKey or UnregisterKey then walks
// each tree recursively against the registry. No registry call is made until the whole script has
// parsed, so a syntax error changes nothing, while a failing registry call stops the walk and
// leaves earlier changes in place. Replacements must be added before the script is run.
struct Token {
  std::u16string text;
  bool quoted = false;
};

struct Value {
  std::u16string name;  // empty = default value
  // Lower-case s, d, b or m; Parser::Data folds the case and refuses other letters.
  char16_t type = u's';
  // Text after expansion; SetValue converts it to bytes when it is written.
  std::u16string data;
};

struct KeyNode {
  std::u16string name;
  // Registering: ForceRemove wipes the key before creating it, Delete wipes it and creates
  // nothing. Unregistering: ForceRemove removes the whole tree, Delete does nothing, NoRemove
  // keeps the key but still visits its children.
  enum Flag { Plain, NoRemove, ForceRemove, Delete } flag = Plain;
  std::vector<Value> values;
  std::vector<std::unique_ptr<KeyNode>> children;
};

struct RootNode {
  HKEY root;
  std::vector<std::unique_ptr<KeyNode>> keys;
};

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Fails only on an unclosed quote; errors of grammar are left to Parser.
bool Tokenize(const char16_t* s, std::vector<Token>& out) {
  size_t i = 0;
  const std::u16string text(s);
  while (i < text.size()) {
    char16_t c = text[i];
    if (IsSpace(c)) {
      ++i;
    } else if (c == u'{' || c == u'}' || c == u'=') {
      // A brace that opens a GUID word ("{0000...}") belongs to the word.
      if (c == u'{' && i + 1 < text.size() && !IsSpace(text[i + 1]) && text[i + 1] != u'}' &&
          text[i + 1] != u'{' && text.find(u'}', i) != std::u16string::npos) {
        // The braces join the word only if no blank, quote, equals sign or second opening brace
        // lies between them: {12-34} is one token, while {a = s 'x'} falls through and yields a
        // lone brace.
        size_t end = text.find(u'}', i);
        std::u16string word = text.substr(i, end - i + 1);
        if (word.find_first_of(u" \t\r\n='{", 1) == std::u16string::npos) {
          out.push_back({word, false});
          i = end + 1;
          continue;
        }
      }
      out.push_back({std::u16string(1, c), false});
      ++i;
    } else if (c == u'\'') {
      std::u16string word;
      ++i;
      for (;;) {
        if (i >= text.size()) return false;  // unterminated
        if (text[i] == u'\'') {
          // A doubled quote stands for one quote, so 'it''s' gives it's.
          if (i + 1 < text.size() && text[i + 1] == u'\'') {
            word += u'\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        word += text[i++];
      }
      out.push_back({word, true});
    } else {
      // The first character cannot be one that ends a word, since the branches above took those,
      // so the loop always advances.
      size_t start = i;
      while (i < text.size() && !IsSpace(text[i]) && text[i] != u'=' && text[i] != u'\'' &&
             !(text[i] == u'}' ) && !(text[i] == u'{' && i > start))
        ++i;
      out.push_back({text.substr(start, i - start), false});
    }
  }
  return true;
}

// Setting bit 0x20 folds A-F onto a-f; anything that is not a hex digit gives -1.
int HexDigit(char16_t c) {
  const char16_t lower = c | 0x20;
  return c >= u'0' && c <= u'9' ? c - u'0' : lower >= u'a' && lower <= u'f' ? lower - u'a' + 10 : -1;
}

// Decimal, or hexadecimal after "0x".
bool ParseDword(const std::u16string& text, DWORD& out) {
  // Wider than a DWORD, and checked after each digit, so it cannot wrap before the range test.
  // "0x1F" goes 1, then 1 * 16 + 15 = 31.
  uint64_t value = 0;
  size_t i = 0;
  const bool hex = text.size() > 2 && text[0] == u'0' && (text[1] | 0x20) == u'x';
  if (hex) i = 2;
  if (i >= text.size()) return false;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    const int digit = HexDigit(c);
    if (digit < 0 || (!hex && digit > 9)) return false;
    value = value * (hex ? 16 : 10) + digit;
    if (value > 0xFFFFFFFFull) return false;
  }
  out = static_cast<DWORD>(value);
  return true;
}

// Two digits make one byte, so the length must be even. Empty text passes and becomes a value of
// zero bytes.
bool IsHexText(const std::u16string& text) {
  if (text.size() % 2) return false;
  for (char16_t c : text)
    if (!((c >= u'0' && c <= u'9') || ((c | 0x20) >= u'a' && (c | 0x20) <= u'f'))) return false;
  return true;
}

// Recursive descent over the tokens: each method consumes from m_i and returns false at the first
// mismatch, without stepping back. A failed parser is therefore not reusable.
class Parser {
 public:
  Parser(std::vector<Token> tokens, const std::map<CString, CString>& repl) : m_t(std::move(tokens)), m_repl(repl) {}

  bool Parse(std::vector<RootNode>& roots) {
    while (m_i < m_t.size()) {
      RootNode root;
      if (!RootOf(Next().text, root.root)) return false;
      if (!Expect(u"{") || !Keys(root.keys)) return false;
      roots.push_back(std::move(root));
    }
    return true;
  }

 private:
  static bool RootOf(const std::u16string& n, HKEY& out) {
    const CString name(n.c_str());
    if (name.CompareNoCase(u"HKCR") == 0 || name.CompareNoCase(u"HKEY_CLASSES_ROOT") == 0) out = HKEY_CLASSES_ROOT;
    else if (name.CompareNoCase(u"HKCU") == 0 || name.CompareNoCase(u"HKEY_CURRENT_USER") == 0) out = HKEY_CURRENT_USER;
    else if (name.CompareNoCase(u"HKLM") == 0 || name.CompareNoCase(u"HKEY_LOCAL_MACHINE") == 0)
      out = HKEY_LOCAL_MACHINE;
    else return false;
    return true;
  }

  // Past the end this gives an empty unquoted token, which callers refuse as a root, key name,
  // type or data.
  Token Next() { return m_i < m_t.size() ? m_t[m_i++] : Token{}; }
  // Quoted tokens do not match, so '{' in quotes is text and not structure.
  bool Peek(const char16_t* s) const { return m_i < m_t.size() && !m_t[m_i].quoted && m_t[m_i].text == s; }
  bool Expect(const char16_t* s) {
    if (!Peek(s)) return false;
    ++m_i;
    return true;
  }
  // Keywords ignore case. A key really named Delete or val has to be quoted in the script.
  bool IsWord(const char16_t* s) const {
    return m_i < m_t.size() && !m_t[m_i].quoted && CString(m_t[m_i].text.c_str()).CompareNoCase(s) == 0;
  }

  // Replaces %NAME% inside one word; %% is a single %.
  bool Expand(const std::u16string& in, std::u16string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
      if (in[i] != u'%') {
        out += in[i];
        continue;
      }
      size_t end = in.find(u'%', i + 1);
      if (end == std::u16string::npos) return false;
      if (end == i + 1) {
        out += u'%';
      } else {
        CString name(in.substr(i + 1, end - i - 1).c_str());
        // AddReplacement stores names in upper case, so the lookup must use the same form.
        name.MakeUpper();
        auto found = m_repl.find(name);
        if (found == m_repl.end()) return false;
        // The inserted text is not scanned again, so a percent sign in it stays literal.
        out += found->second.GetString();
      }
      i = end;
    }
    return true;
  }

  bool Data(Value& v) {
    if (!Expect(u"=")) return false;
    Token type = Next();
    if (type.quoted || type.text.size() != 1) return false;
    v.type = type.text[0] | 0x20;
    if (v.type != u's' && v.type != u'd' && v.type != u'b' && v.type != u'm') return false;
    Token data = Next();
    // Empty and unquoted means the script ran out; a quoted '' is a valid empty string.
    if (!data.quoted && data.text.empty()) return false;
    if (!Expand(data.text, v.data)) return false;
    // Values are checked here so that a bad one stops the script before anything is written.
    DWORD number = 0;
    // The number is dropped here; SetValue parses the same text again when writing.
    if (v.type == u'd') return ParseDword(v.data, number);
    if (v.type == u'b') return IsHexText(v.data);
    return true;
  }

  bool Keys(std::vector<std::unique_ptr<KeyNode>>& keys) {
    for (;;) {
      if (m_i >= m_t.size()) return false;
      if (Expect(u"}")) return true;
      if (IsWord(u"val")) return false;  // values belong to a key, not to a root
      if (!OneKey(keys)) return false;
    }
  }

  bool Body(KeyNode& key) {
    for (;;) {
      if (m_i >= m_t.size()) return false;
      if (Expect(u"}")) return true;
      if (IsWord(u"val")) {
        ++m_i;
        Value v;
        Token name = Next();
        // A named value needs a name; the default value is written with "=" straight after the key
        // name instead.
        if (!Expand(name.text, v.name) || v.name.empty() || !Data(v)) return false;
        key.values.push_back(v);
        continue;
      }
      if (!OneKey(key.children)) return false;
    }
  }

  // Reads an optional flag, the name, an optional default value and an optional body, in that
  // order. The key joins its parent's list only once all of it has parsed.
  bool OneKey(std::vector<std::unique_ptr<KeyNode>>& out) {
    auto key = std::make_unique<KeyNode>();
    // At most one flag is read; a second flag word would be taken as the key name.
    if (IsWord(u"NoRemove")) key->flag = KeyNode::NoRemove, ++m_i;
    else if (IsWord(u"ForceRemove")) key->flag = KeyNode::ForceRemove, ++m_i;
    else if (IsWord(u"Delete")) key->flag = KeyNode::Delete, ++m_i;
    Token name = Next();
    if (name.text.empty() || (!name.quoted && (name.text == u"{" || name.text == u"}" || name.text == u"=")))
      return false;
    if (!Expand(name.text, key->name) || key->name.empty()) return false;
    if (Peek(u"=")) {
      Value v;
      if (!Data(v)) return false;
      key->values.push_back(v);
    }
    if (Expect(u"{") && !Body(*key)) return false;
    out.push_back(std::move(key));
    return true;
  }

  std::vector<Token> m_t;
  size_t m_i = 0;
  // Held by reference, so the map must outlive the parser; Run keeps the parser local.
  const std::map<CString, CString>& m_repl;
};

HRESULT FromStatus(LSTATUS s) { return s == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(s); }

HRESULT SetValue(HKEY key, const Value& v) {
  // A null name addresses the key's default value.
  const char16_t* name = v.name.empty() ? nullptr : v.name.c_str();
  switch (v.type) {
    case u'd': {
      DWORD value = 0;
      if (!ParseDword(v.data, value)) return E_INVALIDARG;
      return FromStatus(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)));
    }
    case u'b': {
      if (v.data.size() % 2) return E_INVALIDARG;
      std::vector<BYTE> bytes;
      for (size_t i = 0; i < v.data.size(); i += 2) {
        // "0AFF" gives 0 * 16 + 10 = 10, then 15 * 16 + 15 = 255.
        const int hi = HexDigit(v.data[i]), lo = HexDigit(v.data[i + 1]);
        if (hi < 0 || lo < 0) return E_INVALIDARG;
        bytes.push_back(static_cast<BYTE>(hi * 16 + lo));
      }
      return FromStatus(RegSetValueExW(key, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())));
    }
    case u'm': {
      // Parts separated by "\0" in the script text.
      std::u16string multi;
      for (size_t i = 0; i < v.data.size(); ++i) {
        if (v.data[i] == u'\\' && i + 1 < v.data.size() && v.data[i + 1] == u'0') {
          multi += u'\0';
          ++i;
        } else {
          multi += v.data[i];
        }
      }
      // One NUL ends the last string and the second ends the list: a\0b becomes a, NUL, b, NUL,
      // NUL, which is 10 bytes.
      multi += u'\0';
      multi += u'\0';
      return FromStatus(RegSetValueExW(key, name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi.data()),
                                       static_cast<DWORD>(multi.size() * sizeof(char16_t))));
    }
    default:
      // The stored size counts the terminator, so "ab" takes (2 + 1) * 2 = 6 bytes.
      return FromStatus(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.data.c_str()),
                                       static_cast<DWORD>((v.data.size() + 1) * sizeof(char16_t))));
  }
}

HRESULT RegisterKey(HKEY parent, const KeyNode& node) {
  // Values and children of a Delete key are ignored, and a key that is already gone counts as
  // success.
  if (node.flag == KeyNode::Delete) {
    LSTATUS s = RegDeleteTreeW(parent, node.name.c_str());
    return s == ERROR_FILE_NOT_FOUND ? S_OK : FromStatus(s);
  }
  if (node.flag == KeyNode::ForceRemove) {
    LSTATUS s = RegDeleteTreeW(parent, node.name.c_str());
    if (s != ERROR_SUCCESS && s != ERROR_FILE_NOT_FOUND) return FromStatus(s);
  }
  HKEY key = nullptr;
  // Opens the key if it exists, so values not named in the script survive unless ForceRemove wiped
  // them.
  HRESULT hr = FromStatus(
      RegCreateKeyExW(parent, node.name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  if (FAILED(hr)) return hr;
  for (const Value& v : node.values) {
    hr = SetValue(key, v);
    if (FAILED(hr)) break;
  }
  // The key stays open during the recursion because the children are created relative to it.
  for (size_t i = 0; SUCCEEDED(hr) && i < node.children.size(); ++i) hr = RegisterKey(key, *node.children[i]);
  RegCloseKey(key);
  return hr;
}

// A failed query answers true, so that a key whose contents are unknown is not deleted.
bool HasSubkeys(HKEY key) {
  DWORD subkeys = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr) != ERROR_SUCCESS)
    return true;
  return subkeys > 0;
}

HRESULT UnregisterKey(HKEY parent, const KeyNode& node) {
  if (node.flag == KeyNode::Delete) return S_OK;
  if (node.flag == KeyNode::ForceRemove) {
    LSTATUS s = RegDeleteTreeW(parent, node.name.c_str());
    return s == ERROR_FILE_NOT_FOUND ? S_OK : FromStatus(s);
  }
  HKEY key = nullptr;
  LSTATUS s = RegOpenKeyExW(parent, node.name.c_str(), 0, KEY_ALL_ACCESS, &key);
  if (s == ERROR_FILE_NOT_FOUND) return S_OK;
  if (s != ERROR_SUCCESS) return FromStatus(s);
  HRESULT hr = S_OK;
  // Children go first, so that a key holding nothing but script keys is empty by the time it is
  // tested.
  for (size_t i = 0; SUCCEEDED(hr) && i < node.children.size(); ++i) hr = UnregisterKey(key, *node.children[i]);
  if (node.flag == KeyNode::Plain) {
    for (const Value& v : node.values)
      if (!v.name.empty()) RegDeleteValueW(key, v.name.c_str());
  }
  // Only subkeys count. Values still present do not keep the key, and its default value goes with
  // it.
  const bool empty = !HasSubkeys(key);
  RegCloseKey(key);
  // A plain key goes when nothing else lives below it; NoRemove keys stay.
  if (SUCCEEDED(hr) && node.flag == KeyNode::Plain && empty) {
    s = RegDeleteTreeW(parent, node.name.c_str());
    if (s != ERROR_SUCCESS && s != ERROR_FILE_NOT_FOUND) hr = FromStatus(s);
  }
  return hr;
}

}  // namespace

// A repeated name overwrites the earlier text. The item may be empty, the name may not.
HRESULT CRegObject::AddReplacement(LPCOLESTR key, LPCOLESTR item) {
  if (!key || !item || !*key) return E_INVALIDARG;
  CString name(key);
  name.MakeUpper();
  m_replacements[name] = item;
  return S_OK;
}

HRESULT CRegObject::ClearReplacements() {
  m_replacements.clear();
  return S_OK;
}

HRESULT CRegObject::StringRegister(LPCOLESTR script) { return Run(script, true); }
HRESULT CRegObject::StringUnregister(LPCOLESTR script) { return Run(script, false); }

HRESULT CRegObject::Run(LPCOLESTR script, bool reg) {
  if (!script) return E_INVALIDARG;
  std::vector<Token> tokens;
  if (!Tokenize(script, tokens)) return E_INVALIDARG;
  std::vector<RootNode> roots;
  Parser parser(std::move(tokens), m_replacements);
  if (!parser.Parse(roots)) return E_INVALIDARG;
  for (const RootNode& root : roots) {
    for (const auto& key : root.keys) {
      // The first failure ends the run; keys already handled are not rolled back.
      HRESULT hr = reg ? RegisterKey(root.root, *key) : UnregisterKey(root.root, *key);
      if (FAILED(hr)) return hr;
    }
  }
  return S_OK;
}
