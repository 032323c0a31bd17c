// Folders, file names and temporary files.
#include "mvuPathHelpers.h"

#include "base/FileSystem.h"
#include "base/Module.h"
#include "base/Path.h"
#include "base/TempFiles.h"

namespace path = mrv::path;

namespace {

// Builds and checks the paths of modules, data folders, temporary files and templates, and wraps
// the basic file operations. Module lookups chain from the module's path to its folder, then its
// data folder, then a file in it, and an empty string from one step passes through the later ones.
// Other failures are reported as false or -1, without exceptions raised here. The list functions
// append to the caller's vector rather than replacing it.
const char16_t kCopySuffix[] = u"_Limited Access Copy_01";
const char16_t kNoCostCopySuffix[] = u"_Limited Access Copy_No Cost_01";

bool IsBlank(char16_t ch) { return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u'\f' || ch == u'\v'; }

}  // namespace

CString mvuGetModulePath(const CString& moduleName) {
  HMODULE module = GetModuleHandleW(moduleName.GetString());
  if (module == nullptr) return CString();
  char16_t buffer[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(module, buffer, MAX_PATH);
  // A result equal to the buffer size means the path was cut off, so it counts as a failure.
  if (length == 0 || length >= MAX_PATH) return CString();
  return CString(buffer, static_cast<int>(length));
}

CString mvuGetModuleFolder(const CString& moduleName) {
  const CString modulePath = mvuGetModulePath(moduleName);
  const int separator = path::FindLastSeparator(modulePath);
  if (separator < 0) return CString();
  return path::ToPosix(modulePath.Left(separator));
}

CString mvuGetModuleDataFolder(const CString& moduleName) {
  const CString folder = mvuGetModuleFolder(moduleName);
  if (folder.IsEmpty()) return CString();
  const CString candidate = path::Combine(folder, u"data");
  // A data folder beside the module wins; the shared one is used only if this is absent.
  if (mvuDirectoryExists(candidate)) return candidate;
  const int parentEnd = path::FindLastSeparator(folder);
  if (parentEnd < 0) return candidate;
  const CString parent = folder.Left(parentEnd);
  const int grandparentEnd = path::FindLastSeparator(parent);
  if (grandparentEnd < 0) return candidate;
  // From "C:/Apps/host/bin" the parent is "C:/Apps/host" and the result "C:/Apps/morvhost/data".
  // Its existence isn't checked.
  return parent.Left(grandparentEnd) + u"/morvhost/data";
}

CString mvuGetDataFilePath(const CString& moduleName, const CString& fileName) {
  const CString folder = mvuGetModuleDataFolder(moduleName);
  if (folder.IsEmpty()) return CString();
  return path::Combine(folder, path::ToPosix(fileName));
}

CString mvuGetTempFolder() {
  char16_t buffer[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  // A length above MAX_PATH is the size that would have been needed, and the buffer then holds no
  // usable path.
  if (length == 0 || length > MAX_PATH) return CString();
  return CString(buffer, static_cast<int>(length));
}

CString mvuGetTempFileName(const CString& extension) {
  // The name is made unique with its final ending (a unique ".TMP" name says nothing about the same name
  // with another ending) inside the user's private folder, then freed for the caller to create.
  const CString file = mrv::CreateUniqueTempFile(extension, extension.Left(3));
  if (file.IsEmpty()) return CString();
  DeleteFileW(file.GetString());
  return file;
}

// Changes the argument itself and returns it. Trailing blanks and separators are stripped in any
// mix, so "a/b/ " becomes "a/b/"; an empty path becomes "/".
CString& mvuAddTrailingBackslash(CString& path) {
  int end = path.GetLength();
  while (end > 0 && (IsBlank(path[end - 1]) || path::IsSeparator(path[end - 1]))) --end;
  path = path::ToPosix(path.Left(end)) + u"/";
  return path;
}

CString mvuRemoveExtension(const CString& fileName) { return path::RemoveExtension(fileName); }

// For "C:/x/Part.xlsx" with all flags set the result is "Part_Limited Access Copy_01". Only the
// last ending is dropped, so "a.b.xlsx" gives "a.b".
CString mvuGetFileTitle(const CString& filePath, bool withoutExtension, bool protectedCopy, bool withCost) {
  CString title = path::GetFileName(filePath);
  if (withoutExtension) {
    const int dot = title.ReverseFind(u'.');
    if (dot >= 0) title = title.Left(dot);
  }
  if (protectedCopy) {
    if (withCost) {
      // The shorter text also matches the no-cost suffix, so a title marked either way isn't
      // marked again here.
      if (title.Find(u"Limited Access Copy") < 0) title += kCopySuffix;
    } else if (title.Find(u"Limited Access Copy_No Cost") < 0) {
      title += kNoCostCopySuffix;
    }
  }
  return title;
}

bool mvuFileExists(const CString& filePath) {
  const DWORD attributes = GetFileAttributesW(filePath.GetString());
  // The invalid value has all bits set, the directory bit included, so it is ruled out explicitly.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool mvuDirectoryExists(const CString& filePath) {
  const DWORD attributes = GetFileAttributesW(filePath.GetString());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Returns 0 on success and -1 otherwise, which includes a folder that already exists or a missing
// parent, as only the last level is created.
int mvuCreateDirectory(const CString& filePath) {
  return CreateDirectoryW(filePath.GetString(), nullptr) ? 0 : -1;
}

bool mvuDeleteFile(const CString& filePath) {
  if (!mvuFileExists(filePath)) return false;
  return DeleteFileW(filePath.GetString()) != FALSE;
}

bool mvuDeleteFolder(const CString& folder) {
  if (folder.IsEmpty()) return false;
  const DWORD attributes = GetFileAttributesW(folder.GetString());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
  // Either attribute is enough to refuse, before anything in the tree is deleted.
  if ((attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) return false;
  return mrv::DeleteFolderTree(folder);
}

// The extension comes without its dot, as the pattern adds one: "xlsx" searches for "*.xlsx". One
// trailing separator of the folder is dropped first.
void mvuListFilesWithExtension(const CString& folder, const CString& extension, std::vector<CString>& names) {
  CString base = folder;
  if (!base.IsEmpty() && path::IsSeparator(base[base.GetLength() - 1])) base.Truncate(base.GetLength() - 1);
  std::vector<CString> found;
  mrv::ListFolder(base, u"*." + extension, false, found);
  names.insert(names.end(), found.begin(), found.end());
}

void mvuListSubfolders(const CString& folder, std::vector<CString>& names) {
  std::vector<CString> found;
  mrv::ListFolder(folder, u"*", true, found);
  names.insert(names.end(), found.begin(), found.end());
}

// Uses only the file name of the given path and looks for it among the costing templates. The path
// is rewritten only when the file is found there; otherwise it keeps its value.
bool mvuFindInTemplatesFolder(const CString& folder, CString& filePath) {
  const CString name = path::GetFileName(filePath);
  if (!path::IsSafeBaseName(name)) return false;
  const CString candidate = path::Combine(path::Combine(folder, u"Costing templates"), name);
  if (!mvuFileExists(candidate)) return false;
  filePath = candidate;
  return true;
}

CString mvuRemoveInvalidFileNameChars(const CString& text) {
  CString result = text;
  // Colons and separators stay, so a full path keeps its structure: "C:/a?b" becomes "C:/ab".
  for (char16_t ch : {u'*', u'?', u'<', u'>', u'|', u'"'}) result.Remove(ch);
  return result;
}

CString mvuMaterialExportFileName(const CString& templateName) { return templateName + u"_material_01.xlsx"; }
