/*
 * Keeps the exception's constructor and destructor out of line, so one library owns their code.
 */
#include "BuildProbeError.h"

BuildProbeError::BuildProbeError(const char* what, int code) : std::runtime_error(what), m_code(code) {}
BuildProbeError::~BuildProbeError() = default;
