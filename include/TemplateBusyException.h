// A write of a sheet-metal template that did not step to its end (the other kinds report that case as
// TemplateErrorException).
#pragma once

#include <exception>

#include "mrvExport.h"

class MRV_EXPORT_CLASS TemplateBusyException : public std::exception {
 public:
  ~TemplateBusyException() override;
  const char* what() const noexcept override;
};
