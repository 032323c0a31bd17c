// Script errors carry their place so that whoever ships a broken module sees where it broke.
#include "ui/res/ResourceScriptError.h"

namespace mrv::res {

ResourceScriptError::ResourceScriptError(const CString& file, int line, const std::string& expected)
    : std::runtime_error(file.ToUtf8() + ":" + std::to_string(line) + ": expected " + expected),
      m_file(file),
      m_line(line),
      m_expected(expected) {}

}  // namespace mrv::res
