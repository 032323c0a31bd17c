#include "ReportPlaces.h"

#include <filesystem>
#include <system_error>

namespace Weldment {

bool IsPlainReportNameComponent(const CString& text) {
  if (text == u"." || text == u"..") return false;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c == u'/' || c == u'\\' || c == u':' || c < 0x20) return false;
  }
  return true;
}

bool IsInsideReportFolder(const CString& folder, const CString& path) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::weakly_canonical(folder.ToUtf8(), error);
  if (error) return false;
  const std::filesystem::path target = std::filesystem::weakly_canonical(path.ToUtf8(), error);
  if (error) return false;
  auto b = base.begin(), t = target.begin();
  for (; b != base.end(); ++b, ++t) {
    if (b->empty()) continue;  // a trailing separator
    if (t == target.end() || *b != *t) return false;
  }
  return true;
}

}  // namespace Weldment
