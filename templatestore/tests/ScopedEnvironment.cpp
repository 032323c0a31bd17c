// Environment variables a test sets for itself, given back afterwards.
#include "ScopedEnvironment.h"

#include <cstdlib>

namespace storetest {

void ScopedEnvironment::Set(const std::string& name, const std::string& value) {
  const char* old = getenv(name.c_str());
  m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::Restore() {
  for (const auto& [name, value] : m_saved) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
  m_saved.clear();
}

}  // namespace storetest
