// Environment variables a test sets for itself, given back their earlier values (or unset again) after.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace storetest {

class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() { Restore(); }

  void Set(const std::string& name, const std::string& value);
  // Gives every variable set so far its earlier state back.
  void Restore();

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

}  // namespace storetest
