// The names of a material in the user's language, read from the host's material file of that language.
#pragma once

#include "base/CString.h"

namespace Weldment {

class MaterialLangDataDef {
 public:
  virtual ~MaterialLangDataDef() = default;

  CString m_localName;
  CString m_localClassName;
};

}  // namespace Weldment
