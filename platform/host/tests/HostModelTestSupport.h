// Shared helpers of the host model tests: a scratch folder, hand-made document packages, small model
// descriptions and an event sink that records what it is told.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <zip.h>

#include "base/TempFiles.h"
#include "com/Dispatch.h"
#include "host/ModelDescription.h"
#include "host/MorvhostInterfaces.h"
#include "host/UiInterfaces.h"

namespace hosttest {

// A fresh folder under the private temp folder, removed with its content at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string base = mrv::GetPrivateTempFolder().ToUtf8() + "hostmodel-XXXXXX";
    // mkdtemp replaces the six X's in the string's own buffer, so base holds the real name
    // afterwards. On failure the path stays empty.
    m_path = ::mkdtemp(base.data()) ? base : std::string();
  }
  ~ScratchFolder() {
    std::error_code ec;
    // An empty path means no folder was made, so nothing is removed. The error_code overload keeps
    // a failed removal from throwing out of the destructor.
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  CString Path(const std::string& name) const { return CString::FromUtf8(File(name)); }
  // Lists the top level only and in no particular order, so sort the result before comparing it
  // with a fixed list.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(m_path)) names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  std::string m_path;
};

// A file that cannot be opened reads as an empty string, just like an empty file. Stream buffer
// iterators keep whitespace, which formatted reading would skip.
inline std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Writes a zip package with exactly these entries (name -> content), as a hand-made document.
inline bool WritePackage(const std::string& file, const std::vector<std::pair<std::string, std::string>>& entries) {
  int code = 0;
  // Truncating drops the entries of an existing file, so the package holds nothing but what is
  // passed in.
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) return false;
  // Bound by reference on purpose: libzip reads the content only in zip_close, and a copy made per
  // round would be gone by then.
  for (const auto& [name, content] : entries) {
    // The last argument 0 leaves the buffer with the caller; libzip neither copies nor frees it.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    // With the overwrite flag, a name given twice keeps its later content instead of failing.
    if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
      zip_discard(archive);
      return false;
    }
  }
  // The file is written here, so errors such as an unwritable folder surface only in this result.
  return zip_close(archive) == 0;
}

// The smallest valid model.xml of a kind, with an optional body in the configuration.
inline std::string MinimalModelXml(int type, const std::string& configurationBody = "",
                                   const std::string& rootExtra = "") {
  // Both extra texts go in as raw markup, unescaped: the first inside the configuration, the
  // second after it but still within the root.
  return "<?xml version=\"1.0\"?>\n<morvane-document version=\"1\" type=\"" + std::to_string(type) +
         "\" active-configuration=\"Default\">\n<configuration name=\"Default\" id=\"1\">" + configurationBody +
         "</configuration>" + rootExtra + "\n</morvane-document>\n";
}

// The path is stored as given, so a bare file name such as "p.mrvprt" can stand for a file beside
// the assembly.
inline Morvhost::ModelComponent Component(const char16_t* name, const CString& path, short suppression = 2) {
  Morvhost::ModelComponent c;
  c.name = name;
  c.path = path;
  c.suppression = suppression;
  c.transform[9] = 0.1;
  return c;
}

inline Morvhost::ModelDescription PartDescription() {
  Morvhost::ModelDescription d;
  d.type = Morvhost::mrvDocPART;
  d.activeConfiguration = u"Default";
  Morvhost::ModelConfiguration a;
  a.name = u"Default";
  a.id = 1;
  a.materialDatabase = u"steels";
  a.material = u"S235";
  a.properties.push_back({u"Cost", u"12.5"});
  Morvhost::ModelConfiguration b;
  b.name = u"Long";
  // Id 7 at index 1 makes code that mistakes a configuration's position for its id give a
  // different answer.
  b.id = 7;
  d.configurations = {a, b};
  d.properties.push_back({u"Description", u"Bracket"});
  d.settings[263] = 4;
  return d;
}

// A VT_ARRAY|VT_BSTR of `texts`.
inline void ReturnTexts(const std::vector<CString>& texts, VARIANT* out) {
  // VariantInit does not free earlier content, so `out` must not hold anything that still needs
  // clearing. The caller owns the new array; no texts give an array of zero elements.
  VariantInit(out);
  out->vt = VT_ARRAY | VT_BSTR;
  out->parray = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
  for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
    BSTR text = SysAllocString(texts[i].GetString());
    // The array stores its own copy of the string, so the local one must be freed.
    SafeArrayPutElement(out->parray, &i, text);
    SysFreeString(text);
  }
}

// Records each call as "dispid(arg,arg)"; `onEvent` runs inside the call.
class RecordingSink final : public IDispatch {
 public:
  // The log is borrowed and must outlive the sink. The count starts at 1 for the creator, who
  // releases that reference after handing the sink over.
  explicit RecordingSink(std::vector<std::string>* log) : m_log(log) {}

  std::function<void(DISPID)> onEvent;
  std::string name;  // prefixed to each record when set

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    // A sink answers the event interface it is advised on with its IDispatch.
    if (riid == IUnknown::kIID || riid == IDispatch::kIID || riid == Morvhost::DMorvhostEvents::kIID ||
        riid == Morvhost::DPartDocEvents::kIID || riid == Morvhost::DAssemblyDocEvents::kIID ||
        riid == Morvhost::DDrawingDocEvents::kIID || riid == Morvhost::DTaskpaneViewEvents::kIID ||
        riid == Morvhost::DFeatureTreeViewEvents::kIID) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    // The count is kept in a local because the member is gone after delete.
    ULONG left = --m_ref;
    if (!left) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Names are never resolved, so calls reach this sink by dispid only.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    std::string text = name + std::to_string(id) + "(";
    // Arguments arrive last first, so the loop runs backwards to log them in call order: for
    // 5(7,a), rgvarg[0] is "a" and rgvarg[1] is 7. Null params log as "5()".
    for (UINT i = params ? params->cArgs : 0; i-- > 0;) {
      const VARIANT& v = params->rgvarg[i];
      // Objects are logged only as "object" or "null", since their addresses would differ between
      // runs; other types become "?".
      if (v.vt == VT_I4) text += std::to_string(v.lVal);
      else if (v.vt == VT_I2) text += std::to_string(v.iVal);
      else if (v.vt == VT_BSTR) text += CString(v.bstrVal).ToUtf8();
      else if (v.vt == VT_DISPATCH) text += v.pdispVal ? "object" : "null";
      else text += "?";
      // Index 0 is the last argument, so no comma follows it.
      if (i) text += ",";
    }
    m_log->push_back(text + ")");
    // Runs after the record is stored, so events raised from within the callback appear later in
    // the log.
    if (onEvent) onEvent(id);
    return S_OK;
  }

 private:
  ULONG m_ref = 1;
  std::vector<std::string>* m_log;
};

}  // namespace hosttest
