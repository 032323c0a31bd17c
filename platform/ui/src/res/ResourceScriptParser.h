// Reads the resource script language into a ResourceModule. Any error throws ResourceScriptError with the
// file and line, so a module is built whole or not at all.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/CString.h"
#include "ui/res/ResourceModule.h"

namespace mrv::res {

class ResourceScriptParser {
 public:
  explicit ResourceScriptParser(ResourceModule& module) : m_module(module) {}

  void ParseScript(const std::string& utf8, const CString& path);
  // Reads a regular file of at most 16 MiB whole; false with what was expected in `problem` otherwise.
  static bool ReadFileBytes(const CString& path, std::string& out, std::string* problem = nullptr);

 private:
  enum class Kind { End, Word, Number, String, Punct };
  struct Token {
    Kind kind = Kind::End;
    std::string text;    // a word, a punctuation mark, or a string's bytes after escapes
    long long number = 0;
    int file = 0;        // index into m_files
    int line = 0;
  };

  // Reading text into tokens; #include and #define are handled here.
  void Lex(const std::string& text, const CString& path, int depth);
  long long DefineValue(const std::string& rest, const CString& path, int line);

  // Token access.
  const Token& Peek(size_t ahead = 0) const;
  const Token& Next();
  bool IsWord(const Token& token, const char* word) const;
  bool IsPunct(const Token& token, char mark) const;
  bool IsBegin(const Token& token) const { return IsWord(token, "BEGIN") || IsPunct(token, '{'); }
  bool IsEnd(const Token& token) const { return IsWord(token, "END") || IsPunct(token, '}'); }
  [[noreturn]] void Fail(const Token& at, const std::string& expected) const;
  void Expect(char mark);
  void ExpectBegin();
  std::u16string ExpectString();
  long long ExpectNumber(const char* what);
  long long ExpectNumberIn(const char* what, long long low, long long high);
  short ExpectCoordinate(const char* what);
  DWORD ParseStyle();
  ResourceKey ParseName();
  CString ResolvePath(const Token& at, const std::string& file) const;
  // Reads a file the script names, counting it against the module's total; "" or what was expected.
  std::string ReadModulePart(const CString& path, std::string& out);

  // Statements.
  void ParseStatement();
  void ParseStringTable();
  void ParseDialog(const ResourceKey& name, bool extended);
  void ParseMenuItems(std::vector<MenuItem>& items, int depth);
  UINT ParseMenuOptions();
  void ParseAccelerators(const ResourceKey& name);
  void ParseRaw(const ResourceKey& name);
  void AddEntry(const Token& at, const ResourceKey& type, const ResourceKey& name, std::vector<BYTE> bytes);

  ResourceModule& m_module;
  std::vector<CString> m_files;
  std::vector<Token> m_tokens;
  size_t m_pos = 0;
  std::map<std::string, long long> m_defines;
  uint64_t m_bytesRead = 0;
};

}  // namespace mrv::res
