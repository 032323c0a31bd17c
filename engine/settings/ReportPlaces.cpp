#include "ReportPlaces.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "mvuPathHelpers.h"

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

CString ReduceToReportNameComponent(const CString& text) {
  CString name = text;
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t c = name[i];
    if (c == u'/' || c == u'\\' || c == u':' || c < 0x20 || c == 0x7f) name.SetAt(i, u'_');
  }
  return name == u"." || name == u".." ? CString() : name;
}

std::vector<CString> ListReportTemplates(const CString& folder, const CString& extension, const CString& kind,
                                         bool quote) {
  std::vector<CString> listed;
  if (folder.IsEmpty()) return listed;
  std::vector<CString> names;
  mvuListFilesWithExtension(folder, extension, names);
  CString wanted = quote ? CString(u"costingreport_simple_estimate") : kind;
  wanted.MakeLower();
  const bool assembly = !quote && wanted == u"assembly";
  for (const CString& name : names) {
    CString lower = name;
    lower.MakeLower();
    if (lower.Find(wanted) < 0 || (assembly && lower.Find(u"ecotrace") == 0)) continue;
    listed.push_back(name);
  }
  return listed;
}

CString ProposeReportTemplate(const CString& folder, int format, const CString& kind, bool quote) {
  const std::vector<CString> listed = ListReportTemplates(folder, format == 1 ? u"xlt" : u"dot", kind, quote);
  return listed.empty() ? CString() : listed.front();
}

}  // namespace Weldment
