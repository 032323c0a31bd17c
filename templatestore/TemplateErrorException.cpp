// The store's failure exception. Its key function lives here so that its type information is one for
// every library that catches it.
#include "TemplateErrorException.h"

TemplateErrorException::TemplateErrorException() : m_message("template error") {}

TemplateErrorException::TemplateErrorException(std::string message) : m_message(std::move(message)) {}

TemplateErrorException::~TemplateErrorException() = default;

const char* TemplateErrorException::what() const noexcept { return m_message.c_str(); }
