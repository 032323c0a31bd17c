// Declared with the store's other exceptions; callers of linked templates catch it with them.
#pragma once

#include <exception>

#include "mrvExport.h"

class MRV_EXPORT_CLASS TemplateVersionException : public std::exception {
 public:
  ~TemplateVersionException() override;
  const char* what() const noexcept override;
};
