// The host as the stand-alone editor program sees it.
#include "MvAddin.h"

#include "base/FileSystem.h"
#include "base/Path.h"
#include "base/WideCrt.h"
#include "com/ClassFactory.h"
#include "com/SmartPtr.h"
#include "com/Variant.h"
#include "host/MorvhostInterfaces.h"

namespace {

// Starts the host application through COM and turns its answers into plain strings and lists for
// the editor. The constructor does the activation and reads the revision and install folder once;
// the other methods ask the host again on each call. They share the one host pointer, which stays
// null after a failed start, so each method that uses it tests it first and otherwise gives an
// empty answer or does nothing.
constexpr DWORD kActivate64BitServer = 0x40000;
constexpr long kHelpCall = 7001;
constexpr long kProfileFolderPreference = 29;
constexpr DWORD kLongPathBuffer = 4096;

// Takes ownership: the text is copied and then freed, so the caller must not use the BSTR
// afterwards. A null BSTR gives an empty string.
CString TakeBstr(BSTR text) {
  CString result(text ? text : u"");
  SysFreeString(text);
  return result;
}

// The long form of a path; the path as given when the long form cannot be made.
CString LongPath(const CString& path) {
  std::vector<char16_t> buffer(kLongPathBuffer, u'\0');
  const DWORD length = GetLongPathNameW(path.GetString(), buffer.data(), kLongPathBuffer);
  // Zero reports failure; a result as large as the buffer or larger is the size that would be
  // needed, and the buffer then holds no usable path.
  if (length == 0 || length >= kLongPathBuffer) return path;
  return CString(buffer.data());
}

}  // namespace

MvAddin::MvAddin() {
  CoInitialize(nullptr);
  CLSID hostClass{};
  HRESULT hr = CLSIDFromProgID(kHostProgId, &hostClass);
  if (SUCCEEDED(hr)) {
    hr = CoCreateInstance(hostClass, nullptr, CLSCTX_LOCAL_SERVER | kActivate64BitServer, Morvhost::IMorvApp::kIID,
                          reinterpret_cast<void**>(&m_host));
  }
  if (FAILED(hr) || m_host == nullptr) {
    m_host = nullptr;
    m_startProblem.Format(u"The host application (%s) cannot be started: it is not registered (0x%08X).",
                          kHostProgId, static_cast<unsigned>(hr));
    return;
  }
  BSTR revision = nullptr;
  if (SUCCEEDED(m_host->RevisionNumber(&revision))) {
    const CString text = TakeBstr(revision);
    // The major version is the number before the first dot, so "32.1.0" gives 32; a text without a
    // dot leaves it at 0.
    const int dot = text.Find(u'.');
    if (dot >= 0) {
      m_majorVersion = static_cast<uint16_t>(_wtoi(text.Left(dot).GetString()));
      if (text.Find(u'.', dot + 1) >= 0) m_minorVersion = 0;
    }
  }
  BSTR folder = nullptr;
  if (SUCCEEDED(m_host->GetInstallFolder(&folder))) m_installFolder = TakeBstr(folder);
}

MvAddin::~MvAddin() {
  // The reference must go before CoUninitialize, because an interface pointer may not be used once
  // COM is shut down for the thread.
  if (m_host != nullptr) m_host->Release();
  m_host = nullptr;
  CoUninitialize();
}

Morvhost::IMorvApp* MvAddin::GetHostApp() {
  // The caller receives a reference of its own and has to release it; the member's reference stays
  // with this object.
  if (m_host != nullptr) m_host->AddRef();
  return m_host;
}

CString MvAddin::GetHostLanguage() {
  if (m_host == nullptr) return CString();
  BSTR language = nullptr;
  if (FAILED(m_host->GetLanguageName(&language))) return CString();
  return TakeBstr(language);
}

void MvAddin::ShowHelpTopic(const CString& helpFile, uint32_t topic) {
  if (m_host == nullptr) return;
  CString number;
  number.Format(u"%d", static_cast<int>(topic));
  const CString texts[3] = {helpFile, number, CString()};
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 3);
  if (array == nullptr) return;
  for (LONG i = 0; i < 3; ++i) {
    // SafeArrayPutElement stores a copy of the string, so the temporary may free its own at the
    // end of each pass.
    CComBSTR text(texts[i].GetString());
    SafeArrayPutElement(array, &i, text.m_str);
  }
  VARIANT input;
  VariantInit(&input);
  input.vt = VT_ARRAY | VT_BSTR;
  input.parray = array;
  VARIANT output;
  VariantInit(&output);
  m_host->CallById(kHelpCall, input, &output);
  VariantClear(&output);
  // Clearing the variant also destroys the array and its three strings, so the array needs no
  // separate release.
  VariantClear(&input);
}

std::vector<CString> MvAddin::GetMaterialDatabaseFiles() {
  std::vector<CString> files;
  if (m_host == nullptr) return files;
  long count = 0;
  if (FAILED(m_host->GetMaterialDatabaseCount(&count))) return files;
  VARIANT list;
  VariantInit(&list);
  if (FAILED(m_host->GetMaterialDatabases(&list))) return files;
  // Only an array of texts is a list; anything else, or a count beyond its bounds, answers no list.
  LONG lower = 0;
  LONG upper = -1;
  // The loop reads indexes 0 to count - 1, so both ends must lie within the bounds: a count of 3
  // needs an upper bound of at least 2. A count of 0 passes with an empty array, whose upper bound
  // is -1.
  const bool usable = list.vt == (VT_ARRAY | VT_BSTR) && list.parray != nullptr &&
                      SafeArrayGetDim(list.parray) == 1 && SUCCEEDED(SafeArrayGetLBound(list.parray, 1, &lower)) &&
                      SUCCEEDED(SafeArrayGetUBound(list.parray, 1, &upper)) && lower <= 0 && count - 1 <= upper;
  if (usable) {
    for (LONG i = 0; i < count; ++i) {
      BSTR name = nullptr;
      if (FAILED(SafeArrayGetElement(list.parray, &i, &name))) {
        // One unreadable element drops the names gathered so far, so callers get the whole list or
        // none of it.
        files.clear();
        break;
      }
      // SafeArrayGetElement hands out a copy of the string, which TakeBstr frees.
      files.push_back(LongPath(TakeBstr(name)));
    }
  }
  VariantClear(&list);
  return files;
}

void MvAddin::GetWeldmentProfileFolders(std::vector<CString>& folders) {
  if (m_host != nullptr) {
    BSTR preference = nullptr;
    if (SUCCEEDED(m_host->GetUserPreferenceText(kProfileFolderPreference, &preference))) {
      const CString text = TakeBstr(preference);
      int start = 0;
      // Empty pieces are skipped, so "a;;b;" adds "a" and "b". Each pass moves start beyond the
      // separator or the end of the text, which ends the loop even for an empty text.
      while (start <= text.GetLength()) {
        int end = text.Find(u';', start);
        if (end < 0) end = text.GetLength();
        CString piece = text.Mid(start, end - start);
        if (!piece.IsEmpty()) folders.push_back(piece.MakeLower());
        start = end + 1;
      }
    }
  }
  CString languageFolder = mrv::path::Combine(
      mrv::path::Combine(mrv::path::Combine(m_installFolder, u"lang"), GetHostLanguage()), u"weldment profiles");
  languageFolder.MakeLower();
  // The comparison also covers folders the caller had in the list before the call, since this
  // method only appends.
  for (const CString& folder : folders) {
    if (mrv::path::IsSamePath(folder, languageFolder)) return;
  }
  folders.push_back(languageFolder);
}

const AddinInterface::DocumentMap& MvAddin::GetPartDocs() {
  static const DocumentMap parts;
  return parts;
}

const AddinInterface::DocumentMap& MvAddin::GetAssemblyDocs() {
  static const DocumentMap assemblies;
  return assemblies;
}
