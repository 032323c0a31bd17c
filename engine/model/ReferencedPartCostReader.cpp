// The add-in's module name and the reader of another part's stored body cost (see the header).
#include "ReferencedPartCostReader.h"

#include <sys/statfs.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "HostModelCalls.h"
#include "PartConfigurationManager.h"
#include "mvuStreamReader.h"

#include "base/Path.h"
#include "com/Stream.h"

namespace Weldment {

namespace {

using Morvhost::IBody;
using Morvhost::IModelDocument;

constexpr long kReferencedPartAlreadyOpen = 128;
constexpr long kReferencedPartDocumentType = 1;  // the host's part documents

ReferencedPartCostReader::CostTextSource& ReferencedPartCostSource() {
  static ReferencedPartCostReader::CostTextSource source;
  return source;
}

CString ReferencedPartBodyName(IBody* body) {
  CComBSTR name;
  if (!body || FAILED(body->GetName(&name)) || !name.m_str) return CString();
  return CString(name.m_str);
}

// Network file systems: a stored path on one of these could make the host reach out (and wait) for it.
bool ReferencedPartIsRemoteFileSystem(const std::string& path) {
  struct statfs info {};
  if (::statfs(path.c_str(), &info) != 0) return true;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x5346414FUL:  // AFS
    case 0x73757245UL:  // Coda
    case 0x01021997UL:  // 9p
    case 0x65735546UL:  // FUSE (sshfs and the like)
      return true;
    default:
      return false;
  }
}

// Cuts a copy of `tool` from a copy of `target`; false when the host could not make the cut.
bool ReferencedPartCut(IBody* target, IBody* tool, std::vector<CComPtr<IBody>>& pieces) {
  CComPtr<IBody> a, b;
  if (!target || !tool || FAILED(target->Copy(&a)) || FAILED(tool->Copy(&b)) || !a || !b) return false;
  long error = 0;
  CComPtr<Morvhost::IEnumBodies> results;
  if (FAILED(a->Operations2(Morvhost::swBodyCut, b, &error, &results)) || error != 0) return false;
  while (results) {
    IBody* piece = nullptr;
    ULONG fetched = 0;
    if (FAILED(results->Next(1, &piece, &fetched)) || fetched == 0 || !piece) break;
    CComPtr<IBody> held;
    held.Attach(piece);
    pieces.push_back(std::move(held));
  }
  return true;
}

// The host's switch around a silent open: (0, true) before, (-1, true) after, on every way out.
class ReferencedPartOpenScope {
 public:
  explicit ReferencedPartOpenScope(Morvhost::IMorvApp* app) : m_app(app) { m_app->SuspendUpdates(0, VARIANT_TRUE); }
  ~ReferencedPartOpenScope() { m_app->SuspendUpdates(-1, VARIANT_TRUE); }
  ReferencedPartOpenScope(const ReferencedPartOpenScope&) = delete;
  ReferencedPartOpenScope& operator=(const ReferencedPartOpenScope&) = delete;

 private:
  Morvhost::IMorvApp* m_app;
};

}  // namespace

CString GetAddinModuleName() { return u"EstimatorPlugin.dll"; }

bool IsOpenableLocalPartFile(const CString& path, CString* problem) {
  auto refuse = [&](const char16_t* why) {
    if (problem) *problem = path + u": " + why;
    return false;
  };
  const CString posix = mrv::path::ToPosix(path);
  if (posix.IsEmpty()) return refuse(u"no file is named");
  if (posix.Left(2) == u"//") return refuse(u"a file on a network share is not opened");
  if (mrv::path::GetExtension(posix).CompareNoCase(u".mrvprt") != 0) return refuse(u"not a part file");
  std::error_code error;
  const std::filesystem::path file(posix.ToUtf8());
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (error || !std::filesystem::exists(status)) return refuse(u"the file does not exist");
  if (std::filesystem::is_directory(status)) return refuse(u"a folder, not a part file");
  if (!std::filesystem::is_regular_file(status)) return refuse(u"not a regular file");
  if (ReferencedPartIsRemoteFileSystem(file.string())) return refuse(u"a file on a network drive is not opened");
  return true;
}

CString GetCostCustomPropValueOfBody(IModelDocument* model, long configurationId, const CString& bodyName,
                                     int32_t kind) {
  const bool money = kind == PropertyTotalCost || kind == PropertyMaterialCost || kind == PropertyManufacturingCost;
  CString text = money ? u"0.00" : u"NA";
  if (!model) return text;
  CComBSTR name(u"WELDMENT_STORAGE");
  CComPtr<IUnknown> object;
  model->OpenStorageStream(name, VARIANT_FALSE, &object);
  if (CComQIPtr<IStream> stream(object); stream) {
    try {
      mvuStreamReader reader(stream);
      if (reader.HasBytes(4)) {
        reader.ReadVersion();
        ConfigurationManager stored(nullptr);
        const CString found = stored.GetBodyPropertyTextFromStream(reader, static_cast<int32_t>(configurationId),
                                                                   bodyName, model, kind);
        if (!found.IsEmpty()) text = found;
      }
    } catch (const mvuStreamReader::mvuReadError&) {
      // Damaged data answers the default text.
    }
  }
  model->ReleaseStorageStream(name);
  return text;
}

ReferencedPartCostReader::ReferencedPartCostReader(IModelDocument* model, Morvhost::IMorvApp* application,
                                                   IBody* reference)
    : hostModel(model), hostApplication(application), referenceBody(reference) {}

void ReferencedPartCostReader::SetCostTextSource(CostTextSource source) { ReferencedPartCostSource() = std::move(source); }

void ReferencedPartCostReader::ReadFromConfiguration(const CString& name, CComPtr<IBody>& body) {
  if (!hostModel || name.IsEmpty()) return;
  CComVariant names;
  bool known = false;
  if (SUCCEEDED(hostModel->GetConfigurationNames(&names)) && names.vt == (VT_ARRAY | VT_BSTR) && names.parray) {
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(names.parray, 1, &lower);
    SafeArrayGetUBound(names.parray, 1, &upper);
    for (LONG i = lower; i <= upper && !known; ++i) {
      CComBSTR item;
      if (SUCCEEDED(SafeArrayGetElement(names.parray, &i, &item)) && item.m_str) known = CString(item.m_str) == name;
    }
  }
  std::vector<CComPtr<IBody>> collected;
  if (known) {
    CString previous;
    if (CComPtr<Morvhost::IConfiguration> active = GetActiveConfiguration(hostModel)) {
      CComBSTR text;
      if (SUCCEEDED(active->GetName(&text)) && text.m_str) previous = CString(text.m_str);
    }
    bool switched = false;
    if (previous.CompareNoCase(name) != 0) {
      VARIANT_BOOL done = VARIANT_FALSE;
      switched = SUCCEEDED(hostModel->ShowConfiguration(CComBSTR(name), &done)) && done != VARIANT_FALSE;
    }
    // The host shows a part's bodies of its shown configuration only: they are read, and one is chosen,
    // while the named configuration is shown.
    std::vector<CComPtr<IBody>> bodies;
    EnumeratePartBodies(hostModel, 0, 0, bodies);
    if (bodies.size() == 1)
      body = bodies.front();
    else
      collected = std::move(bodies);
    if (!body) {
      CComPtr<IBody> chosen;
      ChooseBody(collected, chosen);
      body = chosen;
    }
    // The body is named while its configuration is shown.
    if (body) ReadCostTexts(hostModel, name, ReferencedPartBodyName(body));
    if (switched) {
      VARIANT_BOOL done = VARIANT_FALSE;
      hostModel->ShowConfiguration(CComBSTR(previous), &done);
    }
  }
}

void ReferencedPartCostReader::ReadFromPartFile(const CString& path, CComPtr<IBody>& body, bool& single) {
  if (!hostApplication) return;
  single = true;
  // A path that came with a document or a script is opened only when it names a local part file.
  if (!IsOpenableLocalPartFile(path)) return;
  ReferencedPartOpenScope scope(hostApplication);
  long errors = 0, warnings = 0;
  CComPtr<IModelDocument> opened;
  hostApplication->OpenDoc(CComBSTR(path), kReferencedPartDocumentType, 1, CComBSTR(u""), &errors, &warnings, &opened);
  if (!opened) return;
  // A document the user had open stays open; one opened here is closed on every way out.
  struct CloseScope {
    Morvhost::IMorvApp* app;
    CComBSTR path;
    bool close;
    ~CloseScope() {
      if (close) app->CloseDoc(path);
    }
  } closer{hostApplication, CComBSTR(path), warnings != kReferencedPartAlreadyOpen};
  std::vector<CComPtr<IBody>> bodies;
  EnumeratePartBodies(opened, 0, 0, bodies);
  CComPtr<IBody> chosen;
  if (bodies.size() == 1) {
    chosen = bodies.front();
  } else if (bodies.size() > 1) {
    single = false;
    ChooseBody(bodies, chosen);
  }
  if (chosen) ReadCostTexts(opened, CString(), ReferencedPartBodyName(chosen));
  // A closed document takes its bodies with it: the stock keeps the host's copy of the chosen one.
  if (closer.close) {
    CComPtr<IBody> copy;
    if (chosen && SUCCEEDED(chosen->Copy(&copy)) && copy) chosen = copy;
  }
  body = chosen;
}

void ReferencedPartCostReader::ChooseBody(const std::vector<CComPtr<IBody>>& bodies, CComPtr<IBody>& chosen) {
  chosen.Release();
  if (!referenceBody || bodies.empty()) return;
  const CString referenceName = ReferencedPartBodyName(referenceBody);
  for (const CComPtr<IBody>& candidate : bodies) {
    if (candidate && ReferencedPartBodyName(candidate) == referenceName) {
      chosen = candidate;
      return;
    }
  }
  double best = 0.0;
  for (const CComPtr<IBody>& candidate : bodies) {
    if (!candidate || GetHostBodyKind(candidate) == 1) continue;
    std::vector<CComPtr<IBody>> pieces;
    if (!ReferencedPartCut(referenceBody, candidate, pieces)) continue;
    if (pieces.empty()) {
      chosen = candidate;
      return;
    }
    double values[12] = {};
    double score = SUCCEEDED(candidate->GetMassProperties(0.0, values)) ? values[3] : 0.0;
    for (const CComPtr<IBody>& piece : pieces) score -= GetBodyVolume(piece);
    if (score > best) {
      best = score;
      chosen = candidate;
    }
  }
}

void ReferencedPartCostReader::ReadCostTexts(IModelDocument* model, const CString& configurationName,
                                             const CString& bodyName) {
  long id = 0;
  GetConfigurationId(model, configurationName, id);
  const CostTextSource& source = ReferencedPartCostSource();
  auto read = [&](int32_t kind) {
    return source ? source(model, id, bodyName, kind) : GetCostCustomPropValueOfBody(model, id, bodyName, kind);
  };
  totalCostText = read(PropertyTotalCost);
  materialText = read(PropertyMaterialName);
  currencyText = read(PropertyCurrencyCode);
}

}  // namespace Weldment
