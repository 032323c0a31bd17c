// A sheet-metal write that did not complete; the key function keeps its type information in the store.
#include "TemplateBusyException.h"

TemplateBusyException::~TemplateBusyException() = default;

const char* TemplateBusyException::what() const noexcept { return "template write did not complete"; }
