// Splitting, joining and comparing paths that may hold either separator.
#include "base/Path.h"

#include <vector>

namespace mrv::path {

namespace {

bool IsDotName(std::u16string_view name) { return name == u"." || name == u".."; }

// Index of the extension's "." within the file name part, -1 when there is none.
int FindExtension(const CString& path) {
  // FindLastSeparator gives -1 for a bare name, so the name then starts at 0. Searching only from
  // there keeps a dot in a folder out: "a.b/c" has no extension.
  const int nameStart = FindLastSeparator(path) + 1;
  std::u16string_view name = path.view().substr(static_cast<size_t>(nameStart));
  if (IsDotName(name)) return -1;
  // The last dot decides, so "a.tar.gz" gives ".gz". A leading dot counts too: ".profile" is all
  // extension and its title is empty.
  const size_t dot = name.rfind(u'.');
  return dot == std::u16string_view::npos ? -1 : nameStart + static_cast<int>(dot);
}

}  // namespace

bool IsSeparator(char16_t ch) noexcept { return ch == u'/' || ch == u'\\'; }

int FindLastSeparator(const CString& path) noexcept {
  for (int i = path.GetLength() - 1; i >= 0; --i) {
    if (IsSeparator(path.view()[static_cast<size_t>(i)])) return i;
  }
  return -1;
}

CString ToPosix(const CString& path) {
  CString result(path);
  result.Replace(u'\\', u'/');
  return result;
}

// Works on the text alone and never asks the disk, so "link/.." is dropped even when "link" is a
// symbolic link to another place.
CString Normalize(const CString& path) {
  if (path.IsEmpty()) return CString();
  // The parts below are views into this text, so it has to stay alive and unchanged until they are
  // joined.
  const std::u16string text = ToPosix(path).str();
  const bool absolute = text.front() == u'/';
  std::vector<std::u16string_view> parts;
  std::u16string_view rest(text);
  while (!rest.empty()) {
    const size_t slash = rest.find(u'/');
    std::u16string_view part = rest.substr(0, slash);
    rest = slash == std::u16string_view::npos ? std::u16string_view() : rest.substr(slash + 1);
    if (part.empty() || part == u".") continue;
    if (part == u"..") {
      // ".." takes back the part before it. With nothing to take back it is kept in a relative
      // path and dropped at the root: "../a" stays, "/../a" becomes "/a".
      if (!parts.empty() && parts.back() != u"..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);
      }
      continue;
    }
    parts.push_back(part);
  }
  std::u16string out;
  if (absolute) out.push_back(u'/');
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += u'/';
    out += parts[i];
  }
  // A relative path whose parts cancel out, such as "a/..", is the current folder; an empty result
  // is kept for empty input.
  if (out.empty()) out.push_back(u'.');
  return CString(out);
}

CString GetFolder(const CString& path) {
  const int sep = FindLastSeparator(path);
  if (sep < 0) return CString();
  // The root keeps its separator, because an empty result means that the path names no folder.
  if (sep == 0) return CString(u"/");
  return ToPosix(path.Left(sep));
}

CString GetFileName(const CString& path) { return path.Mid(FindLastSeparator(path) + 1); }

CString GetFileTitle(const CString& path) {
  const int nameStart = FindLastSeparator(path) + 1;
  const int dot = FindExtension(path);
  // Both indexes count from the start of the whole path: "x/ab.txt" has its name at 2 and its dot
  // at 4, so two units are taken.
  return dot < 0 ? path.Mid(nameStart) : path.Mid(nameStart, dot - nameStart);
}

CString GetExtension(const CString& path) {
  const int dot = FindExtension(path);
  return dot < 0 ? CString() : path.Mid(dot);
}

CString RemoveExtension(const CString& path) {
  const int dot = FindExtension(path);
  return ToPosix(dot < 0 ? path : path.Left(dot));
}

CString RenameExtension(const CString& path, const CString& extension) {
  CString result = RemoveExtension(path);
  if (extension.IsEmpty()) return result;
  if (extension[0] != u'.') result += u'.';
  result += extension;
  return result;
}

// A name with leading separators is still placed below the folder and does not replace it: "/a/"
// and "/b" give "/a/b".
CString Combine(const CString& folder, const CString& name) {
  if (folder.IsEmpty()) return ToPosix(name);
  if (name.IsEmpty()) return ToPosix(folder);
  CString head = RemoveTrailingSeparator(folder);
  int skip = 0;
  while (skip < name.GetLength() && IsSeparator(name[skip])) ++skip;
  CString tail = ToPosix(name.Mid(skip));
  // The root already ends in its separator; adding another would give "//b".
  if (head == u"/") return head + tail;
  return head + u'/' + tail;
}

bool HasTrailingSeparator(const CString& path) noexcept {
  return !path.IsEmpty() && IsSeparator(path[path.GetLength() - 1]);
}

CString AddTrailingSeparator(const CString& path) {
  if (path.IsEmpty()) return CString();
  CString result = RemoveTrailingSeparator(path);
  if (result != u"/") result += u'/';
  return result;
}

// Stops at one unit, so the root "/" survives while "a//" becomes "a".
CString RemoveTrailingSeparator(const CString& path) {
  CString result = ToPosix(path);
  int length = result.GetLength();
  while (length > 1 && result[length - 1] == u'/') --length;
  result.Truncate(length);
  return result;
}

bool IsAbsolute(const CString& path) noexcept { return !path.IsEmpty() && IsSeparator(path[0]); }

bool IsSamePath(const CString& a, const CString& b) { return CompareNoCase(a, b) == 0; }

// Both sides are normalized first, so "A/x/../b" equals "a/B" although the file system may hold
// them as two files.
int CompareNoCase(const CString& a, const CString& b) { return Normalize(a).CompareNoCase(Normalize(b)); }

// Accepts one path component only. A null unit is refused because it would end the name early
// wherever it is passed on as a C string.
bool IsSafeBaseName(const CString& name) noexcept {
  if (name.IsEmpty() || IsDotName(name.view())) return false;
  for (char16_t ch : name.view()) {
    if (ch == 0 || IsSeparator(ch)) return false;
  }
  return true;
}

std::string ToSystem(const CString& path) { return ToPosix(path).ToUtf8(); }

CString FromSystem(const std::string& path) { return CString::FromUtf8(path); }

}  // namespace mrv::path
