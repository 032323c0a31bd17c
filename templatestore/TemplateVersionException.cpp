// The version exception; the key function keeps its type information in the store.
#include "TemplateVersionException.h"

TemplateVersionException::~TemplateVersionException() = default;

const char* TemplateVersionException::what() const noexcept { return "template version not supported"; }
