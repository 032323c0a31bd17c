// A process-wide count of live objects made by the COM layer and by test objects, kept by kind, so a test
// can fail when it leaves an object alive. Objects count themselves with a RefLedger::Token member (or
// the Created/Destroyed pair); tests take a Mark before and ask LeaksSince(mark) after.
#pragma once

#include <map>
#include <string>

#include "base/Platform.h"

namespace com {

class PLATFORM_API RefLedger {
 public:
  typedef std::map<std::string, long> Mark;

  // `kind` names the class ("MemoryStream", "CComObject<Sink>"); any text, copied.
  static void Created(const char* kind);
  static void Destroyed(const char* kind);

  static long LiveCount();
  static long LiveCount(const char* kind);

  // The live count of every kind now.
  static Mark Snapshot();
  // Empty when every kind is back to its count in `start`; otherwise one line per kind that differs,
  // e.g. "MemoryStream: 1 more alive".
  static std::string LeaksSince(const Mark& start);

  // Counts one live object for as long as it lives; a copy counts as one more object.
  class PLATFORM_API Token {
   public:
    explicit Token(const char* kind) : m_kind(kind) { Created(m_kind); }
    Token(const Token& other) : m_kind(other.m_kind) { Created(m_kind); }
    Token& operator=(const Token&) { return *this; }
    ~Token() { Destroyed(m_kind); }
    const char* kind() const { return m_kind; }

   private:
    const char* m_kind;  // a string literal or other text that outlives the object
  };
};

}  // namespace com
