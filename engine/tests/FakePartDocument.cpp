// The configuration tests' environment and fake part document.
#include "FakePartDocument.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "EngineAccessors.h"
#include "HostModelCalls.h"
#include "ConfigTestBodies.h"
#include "ConfigTestFixture.h"
#include "ConfigRecordingFactories.h"
#include "RatebookStore.h"
#include "com/MemoryStream.h"
#include "host/TestModelBuilder.h"
#include "TemplateInterface.h"
#include "WeldmentTemplateInterface.h"

#include "base/Registry.h"

namespace recordtest {

namespace {
// Raised once for each environment, so two made in one process get different folders, while the
// process id keeps concurrent runs apart: the first in process 4242 uses "mrv-config-test-4242-1",
// the next "mrv-config-test-4242-2".
int g_folderNumber = 0;
}

// The manager goes back through RatebookStore_Destroy, the counterpart of the call that made it,
// so the deleter must stay with the pointer wherever it is shared.
StoreBridge::StoreBridge()
    : manager(RatebookStore_Create(), [](TemplateManagerInterface* made) { RatebookStore_Destroy(made); }) {}

// The bridge member, and with it the store, is already constructed when this body runs, so the
// store is made before the two environment variables change.
ConfigEnvironment::ConfigEnvironment() {
  namespace fs = std::filesystem;
  m_folder = (fs::temp_directory_path() /
              ("mrv-config-test-" + std::to_string(getpid()) + "-" + std::to_string(++g_folderNumber)))
                 .string();
  // Process ids come round again, so a run that ended early may have left a folder of this name; a
  // missing folder is no error here.
  fs::remove_all(m_folder);
  fs::create_directories(m_folder + "/run");
  // A runtime directory must belong to its user alone (mode 0700), so replace drops whatever group
  // and other bits the umask let through.
  fs::permissions(m_folder + "/run", fs::perms::owner_all, fs::perm_options::replace);
  for (const auto& [name, value] : {std::pair<std::string, std::string>{"XDG_RUNTIME_DIR", m_folder + "/run"},
                                    {"MRV_REGISTRY_DIR", m_folder + "/reg"}}) {
    const char* old = std::getenv(name.c_str());
    // An unset variable is kept as nullopt, apart from one set to empty text, because the
    // destructor must unset the first and restore the second. The text is copied since setenv may
    // invalidate what getenv returned.
    m_savedEnvironment.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }
  // Comes after the variables are changed, so that nothing cached under the previous registry
  // folder carries over into this test.
  mrv::RegistryDropCachesForTesting();
  Weldment::SetProcessBridge(&bridge);
}

// Undoes the constructor. The process bridge is cleared first because it points at a member of
// this object, which is destroyed once this body ends.
ConfigEnvironment::~ConfigEnvironment() {
  Weldment::SetProcessBridge(nullptr);
  for (const auto& [name, value] : m_savedEnvironment) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  mrv::RegistryDropCachesForTesting();
  std::error_code error;
  // The error_code form reports a failed removal without throwing; an exception leaving a
  // destructor would end the whole test run.
  std::filesystem::remove_all(m_folder, error);
}

CString ConfigEnvironment::File(const char* name) const { return CString::FromUtf8(m_folder + "/" + name); }

// Walks the subfolders of "run" too and keeps bare file names, so equal names in two subfolders
// appear twice. The order is unspecified, and a folder that cannot be opened gives an empty list.
std::vector<std::string> ConfigEnvironment::TemporaryFiles() const {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder + "/run", error)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  return names;
}

void ConfigEnvironment::MakeMultibodyTemplate(const CString& path, const std::vector<int32_t>& operationIds) {
  std::unique_ptr<TemplateInterface> created = bridge.manager->CreateTemplate(2);
  auto* multibody = dynamic_cast<Weldment::WeldmentTemplateInterface*>(created.get());
  // The cast also gives null when the store made no template, so this one check covers both a
  // failed creation and a template of another type.
  if (!multibody) throw std::runtime_error("no multibody template");
  for (int32_t id : operationIds) {
    Weldment::CustomOperationInfo row;
    row.id = id;
    row.name.Format(u"Operation %d", id);
    row.type = 0;
    // The cost follows from the id, so a test can tell rows apart: id 4 becomes "Operation 4" at
    // 6.0.
    row.cost = id * 1.5;
    multibody->SetCustomOperation(row);
  }
  if (!multibody->SaveAs(path, false, true)) throw std::runtime_error("template not saved");
}

std::vector<uint8_t> ConfigEnvironment::ReducedCopy(const CString& path, const std::vector<int32_t>& operationIds) {
  std::unique_ptr<TemplateInterface> opened = bridge.manager->OpenTemplate(2, path);
  auto* multibody = dynamic_cast<Weldment::WeldmentTemplateInterface*>(opened.get());
  if (!multibody) throw std::runtime_error("no multibody template");
  Weldment::WeldmentUsedData used;
  // Only the custom operations are named as used; the other members of the used data keep their
  // defaults.
  used.custom_operation_ids = operationIds;
  return multibody->ExportUsedDataToBuffer(used);
}

FakePartDocument::FakePartDocument(Morvhost::IModelDocument* document) : document(document) {
  for (int notification : {30, 34, 58, 65}) suppressor.Register(notification);
  // The destructor must pass the same pair of object and method to take this handler off again.
  CostsChanged += std::make_pair(this, &FakePartDocument::OnCostsChanged);
}

FakePartDocument::~FakePartDocument() { CostsChanged -= std::make_pair(this, &FakePartDocument::OnCostsChanged); }

void FakePartDocument::GetObjectByPersistentID(CComPtr<IUnknown>& object, const mvuPersistentID& id) {
  // The leading :: picks the free function; without it the name would find this class's own
  // member.
  object = ::GetObjectByPersistentID(id, document);
}

void FakePartDocument::GetPersistentID(mvuPersistentID& id, IUnknown* object) {
  id = ::GetPersistentID(document, object);
}

CComPtr<Morvhost::IBody> FakePartDocument::GetHostBodyByPersistentId(const mvuPersistentID& id) {
  // The query for IBody makes an id that leads to another kind of object come back as null instead
  // of a wrongly typed pointer.
  CComQIPtr<Morvhost::IBody> body(::GetObjectByPersistentID(id, document));
  return CComPtr<Morvhost::IBody>(body.p);
}

mvuPersistentID FakePartDocument::GetPersistentIdOfHostBody(Morvhost::IBody* body) {
  return ::GetPersistentID(document, body);
}

// ---- stored records ----

namespace {

void WriteEmptyNames(mvuStreamWriter& writer) { writer << true << 0; }

// Called from version 6 on. Version 6 holds class kind, id and total; 7 to 10 add a second total,
// a zero and four texts; from 11 the costing kind and a currency come too.
void WriteBodySummary(mvuStreamWriter& writer, int version, const StoredConfiguration& configuration) {
  writer << static_cast<int>(configuration.bodies.size());
  for (const StoredBody& body : configuration.bodies) {
    if (version >= 11) {
      writer << body.classKind << body.costingKind;
    } else {
      writer << body.classKind;
    }
    writer << 0;  // an empty persistent id
    writer << body.total;
    if (version == 6) continue;
    writer << body.total << 0.0 << CString(u"body template.mrvctm") << CString(u"Steel") << CString(u"Block")
           << CString(u"10 x 20");
    if (version >= 11) writer << CString(u"EUR");
  }
}

void WriteBodyRecord(mvuStreamWriter& writer, const StoredBody& body) {
  // The configuration tests' body: class kind, costing kind, name, total.
  writer << body.classKind << body.costingKind << body.name << body.total;
}

}  // namespace

// Before version 6 the record carries its own body count and a short header for each body. From 6
// on the count stands in the body summary, so the bodies follow here without one.
void WriteStoredConfiguration(mvuStreamWriter& writer, int version, const StoredConfiguration& c) {
  if (version < 6) {
    writer << static_cast<int>(c.bodies.size());
    for (const StoredBody& body : c.bodies) {
      // The class kind is written here and again as the first field of the body's own record.
      writer << body.classKind << 0;
      WriteBodyRecord(writer, body);
    }
  } else {
    for (const StoredBody& body : c.bodies) WriteBodyRecord(writer, body);
  }
  WriteEmptyNames(writer);
  // A templateCount other than -1 replaces only the number: with 16 bytes and a templateCount of
  // 1000, the stream says 1000 and 16 bytes follow.
  writer << (c.templateCount != -1 ? c.templateCount : static_cast<int>(c.templateBytes.size()));
  if (!c.templateBytes.empty()) writer.WriteBytes(static_cast<int>(c.templateBytes.size()), c.templateBytes.data());
  writer << false;  // no picture
  writer << c.customOperations;
  // Only the kind goes out for each operation, with no record behind it: two operations give 2, 2,
  // 2, the first being the count.
  for (int i = 0; i < c.customOperations; ++i) writer << 2;
  writer << c.total << c.material << c.manufacturing << c.markup;
  writer << c.quantity << c.lotSize << c.markup0 << c.markup1;
  if (version < 5) writer << true;  // the old flag
  writer << c.markupApplied << c.markupType;
  WriteEmptyNames(writer);
  writer << 0 << 0 << 0;  // the three setup lists
  if (version >= 6) writer << c.templatePath;
  if (version >= 11) {
    // A count of no or one weld feature, then its kind and a zero: weldKind 3 gives 1, 3, 0, and
    // -1 gives a single 0.
    writer << (c.weldKind != -1 ? 1 : 0);
    if (c.weldKind != -1) writer << c.weldKind << 0;
  }
  if (version >= 12) {
    for (double figure : c.figures) writer << figure;
    writer << c.storedTemplatePath;
  }
}

// From version 6 the configurations are gone through three times, as headers, body summaries and
// full records, each led by the configuration's id. Older versions have the full records alone.
std::vector<uint8_t> WriteStoredPart(const StoredPart& part) {
  CComPtr<MemoryStream> stream = MemoryStream::Create();
  {
    // The inner block ends the writer's life before the stream's bytes are taken.
    mvuStreamWriter writer(stream);
    const int v = part.version;
    writer << v;
    if (v >= 7) writer << part.saveDate;
    writer << static_cast<int>(part.configurations.size());
    if (v >= 6) {
      for (const StoredConfiguration& c : part.configurations) {
        writer << c.id << c.total;
        if (v >= 7) writer << static_cast<int>(c.bodies.size()) << c.material << c.manufacturing << c.templatePath;
        if (v >= 11) writer << CString(u"EUR");
        if (v >= 15) writer << part.showDetails;
      }
      for (const StoredConfiguration& c : part.configurations) {
        writer << c.id;
        WriteBodySummary(writer, v, c);
      }
    }
    for (const StoredConfiguration& c : part.configurations) {
      writer << c.id;
      WriteStoredConfiguration(writer, v, c);
    }
    writer << part.currentId;
    // The flag is written at every version; keeping oldBaseline to the versions that have one is
    // up to the caller.
    writer << (part.oldBaseline != nullptr);
    if (part.oldBaseline) {
      writer << part.oldBaseline->id;
      WriteStoredConfiguration(writer, v, *part.oldBaseline);
    }
  }
  return stream->Bytes();
}

// ---- the setting ----

void RecordTest::SetUp() {
  // The order matters: the project takes pointers to the environment's bridge and the add-in, so
  // both exist first, and the part document wraps the model that Open provides.
  enginetest::HostModelTest::SetUp();
  configtest::RegisterConfigTestBodies();
  configtest::RegisterRecordingFamilies();
  RegisterRecordingFactories();
  env = std::make_unique<ConfigEnvironment>();
  addin = std::make_unique<FakeEngineAddin>();
  addin->host = app;
  project = std::make_unique<Weldment::WeldmentPrj>(&env->bridge, addin.get());
  Weldment::SetProcessAddin(addin.get());
  Open(host::TestModelBuilder()
           .Block("Body A", {0, 0, 0}, {0.1, 0.05, 0.02})
           .Block("Body B", {0.2, 0, 0}, {0.3, 0.05, 0.02})
           .Part());
  part = std::make_unique<FakePartDocument>(model);
}

void RecordTest::TearDown() {
  // Taken down in reverse: the part document before the host, and the project before the add-in
  // and the bridge it was given. The process add-in is cleared while that object still lives.
  part.reset();
  Weldment::SetProcessAddin(nullptr);
  project.reset();
  addin.reset();
  env.reset();
  configtest::RestoreRecordingFamilies();
  enginetest::HostModelTest::TearDown();
}

mvuStreamReader RecordTest::Reader(const std::vector<uint8_t>& bytes) {
  CComPtr<MemoryStream> stream = MemoryStream::Create(bytes.data(), bytes.size());
  mvuStreamReader reader(stream);
  // Consumes the leading version, so the caller starts at the first field of the record.
  reader.ReadVersion();
  return reader;
}

// Nothing is put in front of what the callback writes; bytes meant for Reader need the version
// written first by the callback.
std::vector<uint8_t> RecordTest::Bytes(const std::function<void(mvuStreamWriter&)>& write) {
  CComPtr<MemoryStream> stream = MemoryStream::Create();
  {
    mvuStreamWriter writer(stream);
    write(writer);
  }
  return stream->Bytes();
}

mvuPersistentID RecordTest::IdOf(const char16_t* bodyName) {
  CComPtr<Morvhost::IBody> body = Body(bodyName);
  return part->GetPersistentIdOfHostBody(body);
}

}  // namespace recordtest
