// The name or type of a resource: a 16-bit number, or a text that Windows compares ignoring case (kept
// upper-cased here so that equal names compare equal).
#pragma once

#include <compare>
#include <string>

#include "base/Platform.h"
#include "base/WinTypes.h"

namespace mrv::res {

class PLATFORM_API ResourceKey {
 public:
  ResourceKey() = default;
  explicit ResourceKey(WORD id) : m_id(id) {}
  explicit ResourceKey(std::u16string_view name);
  // From a Win32 argument: MAKEINTRESOURCE(n), "#n" or a name. Null gives an empty key.
  static ResourceKey FromArgument(LPCWSTR value);

  bool IsNumber() const { return m_name.empty(); }
  WORD Id() const { return m_id; }
  const std::u16string& Name() const { return m_name; }

  friend auto operator<=>(const ResourceKey&, const ResourceKey&) = default;
  friend bool operator==(const ResourceKey&, const ResourceKey&) = default;

 private:
  WORD m_id = 0;
  std::u16string m_name;
};

}  // namespace mrv::res
