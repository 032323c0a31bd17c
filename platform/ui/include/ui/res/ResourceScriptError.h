// The error of a resource script that cannot be read: the file and line, and what was expected there.
#pragma once

#include <stdexcept>
#include <string>

#include "base/CString.h"
#include "base/Platform.h"

namespace mrv::res {

class PLATFORM_API ResourceScriptError : public std::runtime_error {
 public:
  ResourceScriptError(const CString& file, int line, const std::string& expected);

  const CString& File() const { return m_file; }
  int Line() const { return m_line; }
  const std::string& Expected() const { return m_expected; }

 private:
  CString m_file;
  int m_line;
  std::string m_expected;
};

}  // namespace mrv::res
