// Pack and go: the document's saved file, the files of the documents it references and the extra files
// go into one zip archive under their file names (a name already taken is packed once).
#include "HostPackAndGo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include <zip.h>

#include "base/Path.h"
#include "HostVariants.h"

namespace Morvhost {

namespace {
// Gathers a document's files into one zip archive. SetDestination has to succeed before Run, while
// SetExtraFiles is optional; both keep their earlier value when they refuse a new one. Readable is
// asked twice about an extra file, when it is named and again when it is packed, because the file
// can change in between. Run builds the archive under a temporary name and renames it at the end,
// so a failed run leaves an existing target as it was.
bool Readable(const CString& path) {
  struct stat info {};
  std::string file = mrv::path::ToSystem(path);
  return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(file.c_str(), R_OK) == 0;
}
}  // namespace

HostPackAndGo::HostPackAndGo(HostDocument* document) : HostObject(document, std::string(), "Morvhost::PackAndGo") {}

HRESULT HostPackAndGo::SetOption(long option, VARIANT_BOOL value) {
  // Options count from 1 and the array from 0: option 4 is m_options[3].
  if (option < 1 || option > 4) return E_INVALIDARG;
  m_options[option - 1] = value != VARIANT_FALSE;
  return S_OK;
}

HRESULT HostPackAndGo::GetOption(long option, VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  if (option < 1 || option > 4) return E_INVALIDARG;
  *value = m_options[option - 1] ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT HostPackAndGo::GetDocumentNames(VARIANT* names, VARIANT* statuses, VARIANT_BOOL* done) {
  if (done) *done = VARIANT_FALSE;
  if (!names || !statuses) return E_POINTER;
  VariantInit(names);
  VariantInit(statuses);
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  std::vector<CString> files = Document()->ReferencedFiles();
  if (files.empty()) return S_OK;  // never saved: nothing to pack
  if (HRESULT hr = ReturnBstrArray(files, names); FAILED(hr)) return hr;
  // The statuses run parallel to the names, one 1 for each file. If they can't be returned, the
  // names are cleared so that the caller never holds half a pair.
  if (HRESULT hr = ReturnLongArray(std::vector<long>(files.size(), 1), statuses); FAILED(hr)) {
    VariantClear(names);
    return hr;
  }
  if (done) *done = VARIANT_TRUE;
  return S_OK;
}

// Takes all the files or none: one unreadable file leaves the earlier list in place. VT_EMPTY
// clears the list.
HRESULT HostPackAndGo::SetExtraFiles(VARIANT files, VARIANT_BOOL* done) {
  if (done) *done = VARIANT_FALSE;
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  std::vector<CString> list;
  if (files.vt == (VT_ARRAY | VT_BSTR)) {
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(files.parray, 1, &lower);
    SafeArrayGetUBound(files.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      BSTR text = nullptr;
      SafeArrayGetElement(files.parray, &i, &text);
      list.push_back(mrv::path::ToPosix(FromBstr(text)));
      // SafeArrayGetElement hands out a copy of the string, which has to be freed here.
      SysFreeString(text);
    }
  } else if (files.vt != VT_EMPTY) {
    return E_INVALIDARG;
  }
  for (const CString& file : list)
    if (!Readable(file)) return S_OK;
  m_extraFiles = std::move(list);
  if (done) *done = VARIANT_TRUE;
  return S_OK;
}

HRESULT HostPackAndGo::SetDestination(BSTR path, VARIANT_BOOL asArchive, VARIANT_BOOL* done) {
  if (done) *done = VARIANT_FALSE;
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  CString target = mrv::path::ToPosix(FromBstr(path));
  if (target.IsEmpty() || !asArchive) return S_OK;
  m_destination = target;
  if (done) *done = VARIANT_TRUE;
  return S_OK;
}

HRESULT HostPackAndGo::Run(VARIANT* statuses) {
  if (statuses) VariantInit(statuses);
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  std::vector<CString> files = Document()->ReferencedFiles();
  if (files.empty() || m_destination.IsEmpty()) return E_FAIL;
  // Referenced files come first, so the statuses follow that order, and a referenced file wins
  // over an extra one of the same name.
  files.insert(files.end(), m_extraFiles.begin(), m_extraFiles.end());

  std::string target = mrv::path::ToSystem(m_destination);
  CString folder = mrv::path::GetFolder(m_destination);
  // The temporary file lies in the target's own folder because rename can't cross file systems.
  std::string temp = mrv::path::ToSystem(folder.IsEmpty() ? CString(u".") : folder) + "/." +
                     mrv::path::GetFileName(m_destination).ToUtf8() + ".XXXXXX";
  // mkstemp writes the final name into temp and creates the file; libzip then opens it by name, so
  // the descriptor isn't needed.
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return E_FAIL;
  ::close(fd);
  int code = 0;
  zip_t* archive = zip_open(temp.c_str(), ZIP_TRUNCATE, &code);
  if (!archive) {
    ::unlink(temp.c_str());
    return E_FAIL;
  }
  std::vector<long> results;
  std::set<std::string> names;
  for (const CString& file : files) {
    std::string name = mrv::path::GetFileName(file).ToUtf8();
    long status = 1;
    // The name is claimed only by a readable file, so an unreadable one doesn't block a later file
    // of the same name.
    if (Readable(file) && names.insert(name).second) {
      // A successful zip_file_add takes over the source; after a failure it still belongs to this
      // code and must be freed.
      zip_source_t* source = zip_source_file(archive, mrv::path::ToSystem(file).c_str(), 0, 0);
      if (source && zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) >= 0)
        status = 0;
      else if (source)
        zip_source_free(source);
    }
    results.push_back(status);
  }
  // libzip reads the sources and writes the archive here, so a file lost since it was added fails
  // the whole run. A failed close leaves the archive open, hence the discard.
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    ::unlink(temp.c_str());
    return E_FAIL;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return E_FAIL;
  }
  return statuses ? ReturnLongArray(results, statuses) : S_OK;
}

}  // namespace Morvhost
