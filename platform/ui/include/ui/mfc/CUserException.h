// The exception that ends a dialog data exchange after the user was told what is wrong.
#pragma once

#include "base/Platform.h"

// Thrown by CDataExchange::Fail, caught by UpdateData.
class PLATFORM_API CUserException {
 public:
  virtual ~CUserException() = default;
};
