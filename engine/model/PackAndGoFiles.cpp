// The pack-and-go hand-over to the host.
#include "PackAndGoFiles.h"

#include "BodyInterface.h"
#include "WeldmentTemplateInterface.h"

#include "base/Path.h"
#include "com/SmartPtr.h"

namespace Weldment {

namespace {

// Expects the extension with its dot; ".MRVPRT" matches as well, since case is ignored.
bool IsHostDocumentExtension(const CString& extension) {
  for (const char16_t* known : {u".mrvprt", u".mrvasm", u".mrvdrw"})
    if (extension.CompareNoCase(known) == 0) return true;
  return false;
}

// A null string becomes an empty element rather than being dropped, so positions still line up
// with the status array.
std::vector<CString> ReadPackBstrArray(const VARIANT& value) {
  std::vector<CString> items;
  if (value.vt != (VT_ARRAY | VT_BSTR) || !value.parray) return items;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(value.parray, 1, &lower);
  SafeArrayGetUBound(value.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    BSTR text = nullptr;
    SafeArrayGetElement(value.parray, &i, &text);
    items.emplace_back(text ? CString(text) : CString());
    // The array hands out a copy of each string, which is the caller's to free; freeing null is
    // harmless.
    SysFreeString(text);
  }
  return items;
}

// Only an array of 32-bit integers is read; another type gives an empty list, and
// AppendIncludedFiles then adds nothing.
std::vector<long> ReadPackLongArray(const VARIANT& value) {
  std::vector<long> items;
  if (value.vt != (VT_ARRAY | VT_I4) || !value.parray) return items;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(value.parray, 1, &lower);
  SafeArrayGetUBound(value.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    LONG item = 0;
    SafeArrayGetElement(value.parray, &i, &item);
    items.push_back(item);
  }
  return items;
}

// The non-document files the host already counts as part of the pack (status 1), with a bare name taken
// from the folder of the first document.
void AppendIncludedFiles(Morvhost::IPackAndGo* packer, std::vector<CString>& extra) {
  CComVariant names;
  CComVariant statuses;
  VARIANT_BOOL done = VARIANT_FALSE;
  if (FAILED(packer->GetDocumentNames(&names, &statuses, &done))) return;
  const std::vector<CString> documents = ReadPackBstrArray(names);
  const std::vector<long> states = ReadPackLongArray(statuses);
  if (documents.empty()) return;
  const int last = mrv::path::FindLastSeparator(documents.front());
  // The separator is kept: "C:/jobs/a.mrvprt" gives "C:/jobs/", so a bare "bolt.pdf" becomes
  // "C:/jobs/bolt.pdf" below.
  const CString folder = last < 0 ? documents.front() : documents.front().Left(last + 1);
  // Names and statuses are paired by position, so the shorter list sets the limit.
  for (size_t i = 0; i < documents.size() && i < states.size(); ++i) {
    if (states[i] != 1) continue;
    const CString& name = documents[i];
    const int dot = name.ReverseFind(u'.');
    // Host documents are left out because the service adds those itself; a name without a dot is
    // skipped too.
    if (dot < 0 || IsHostDocumentExtension(name.Mid(dot))) continue;
    extra.push_back(mrv::path::FindLastSeparator(name) >= 0 ? name : folder + name);
  }
}

}  // namespace

// No bodies, or one body without `singleBody`, gives an empty list. Null bodies and empty paths
// are passed over.
std::list<CString> CollectTemplateNames(const std::shared_ptr<WeldmentTemplateInterface>& multibody,
                                        const BodyList& bodies, bool singleBody) {
  std::list<CString> names;
  auto add = [&names](const CString& path) {
    if (!path.IsEmpty()) names.push_back(path);
  };
  if (bodies.size() == 1 && singleBody) {
    if (bodies.front()) add(bodies.front()->GetTemplatePath());
  } else if (bodies.size() >= 2) {
    if (multibody) {
      add(multibody->GetTemplatePath());
      if (std::unique_ptr<WeldmentTemplateInfo> info = multibody->GetTemplateInfo()) {
        add(info->sheetmetal_template);
        add(info->machining_template);
      }
    }
    for (BodyInterface* body : bodies)
      if (body) add(body->GetTemplatePath());
  }
  // The sort must come first, since unique() only drops equal neighbours.
  names.sort();
  names.unique();
  return names;
}

// The archive path must stay at index 0, where PackAndGoWithFiles takes it as the destination.
// Duplicates are not removed here.
std::vector<CString> BuildPackAndGoFileList(const CString& archivePath, const std::list<CString>& templates,
                                            const CString& extraFile, const std::list<CString>& stockFiles) {
  std::vector<CString> files{archivePath};
  files.insert(files.end(), templates.begin(), templates.end());
  if (!extraFile.IsEmpty()) files.push_back(extraFile);
  files.insert(files.end(), stockFiles.begin(), stockFiles.end());
  return files;
}

// "Bracket.ZIP" stays as it is, while "bracket.v2" becomes "bracket.v2.zip".
CString PackAndGoArchiveName(const CString& name) {
  const int dot = name.ReverseFind(u'.');
  if (dot >= 0 && name.Mid(dot + 1).CompareNoCase(u"zip") == 0) return name;
  return name + u".zip";
}

// "/jobs/ " with "a.zip" gives "/jobs/a.zip"; a folder of "/" gives "/a.zip".
CString PackAndGoArchivePath(const CString& folder, const CString& name) {
  CString trimmed = folder;
  trimmed.TrimRight(u" \\/");
  // "/" alone is the root: trimming took it all.
  if (trimmed.IsEmpty() && !folder.IsEmpty() && mrv::path::IsSeparator(folder[0])) return u"/" + name;
  return trimmed + u"/" + name;
}

bool PackAndGoWithFiles(Morvhost::IModelDocument* model, const std::vector<CString>& files) {
  // Without a destination there is nothing to pack into.
  if (!model || files.empty() || files.front().IsEmpty()) return false;
  CComPtr<Morvhost::IModelExtension> extension;
  if (FAILED(model->Extension(&extension)) || !extension) return false;
  CComPtr<Morvhost::IPackAndGo> packer;
  if (FAILED(extension->GetPackAndGo(&packer)) || !packer) return false;
  packer->SetOption(1, VARIANT_TRUE);
  for (long option : {2L, 3L, 4L}) packer->SetOption(option, VARIANT_FALSE);

  // Skips the destination; the files the host already counts as included are appended after the
  // caller's own.
  std::vector<CString> extra(files.begin() + 1, files.end());
  AppendIncludedFiles(packer, extra);
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(extra.size()));
  if (!array) return false;
  for (LONG i = 0; i < static_cast<LONG>(extra.size()); ++i) {
    CComBSTR item(extra[static_cast<size_t>(i)].GetString());
    // The array stores its own copy of the string, so `item` can free its text at the end of each
    // pass.
    SafeArrayPutElement(array, &i, item.m_str);
  }
  VARIANT list;
  // A plain VARIANT has no destructor, so the array remains owned by this function and is
  // destroyed once, straight after the call and before the result is tested.
  list.vt = VT_ARRAY | VT_BSTR;
  list.parray = array;
  VARIANT_BOOL accepted = VARIANT_FALSE;
  const HRESULT hr = packer->SetExtraFiles(list, &accepted);
  SafeArrayDestroy(array);
  // The host can refuse in two ways, by a failure code or by a successful call that answers false;
  // both stop the run, here and for the destination.
  if (FAILED(hr) || accepted == VARIANT_FALSE) return false;

  CComBSTR destination(files.front().GetString());
  VARIANT_BOOL placed = VARIANT_FALSE;
  if (FAILED(packer->SetDestination(destination, VARIANT_TRUE, &placed)) || placed == VARIANT_FALSE) return false;
  // The run writes under a temporary name and renames, so a failed run leaves no half-written archive.
  CComVariant statuses;
  return SUCCEEDED(extension->RunPackAndGo(packer, &statuses));
}

}  // namespace Weldment
