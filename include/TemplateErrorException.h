// The store's failure: a template could not be opened, created, upgraded, read or written. Callers catch
// it by type; the text names what failed and on which file, for logs and messages.
#pragma once

#include <exception>
#include <string>

#include "mrvExport.h"

class MRV_EXPORT_CLASS TemplateErrorException : public std::exception {
 public:
  TemplateErrorException();
  explicit TemplateErrorException(std::string message);
  ~TemplateErrorException() override;
  const char* what() const noexcept override;

 private:
  std::string m_message;
};
