// A part's or an assembly's costing data through open, save and reopen with the real add-in. The first byte
// picks the document (even: the machined-block sample, odd: the gearbox assembly over copies of its part
// samples, the cover excluded from costing), the rest is its costing stream, opened through the host by the
// bridge's engine (the shipped libraries, the test add-in, the samples' machining and sheet-metal
// templates). Contracts: the document on disk is byte for byte as it was after the open, damage shows at most
// one message that names the file and the engine keeps the part and its body (the assembly and its parts),
// a refused stream is kept as stored by a save, and a re-save of what was read opens without a message and
// saves the same bytes again (less the save's time).
//
// With MRV_FUZZ_WRITE_SEED=<file> the program first writes the costed block as an input there (the seed),
// with MRV_FUZZ_WRITE_ASSEMBLY_SEED=<file> the gearbox after the assembly's cost-all.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "ConfigurationData.h"
#include "CostingAppBridgeInterface.h"
#include "FuzzSupport.h"
#include "MachinedSampleTemplate.h"
#include "SheetMetalSampleTemplate.h"
#include "BodyInterface.h"
#include "MachiningBody.h"
#include "PartInterface.h"
#include "TestPartAddin.h"
#include "WeldmentPrjInterface.h"
#include "mvcMessageBox.h"

#include "host/DocumentFile.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "ui/WinUser.h"
#include "ui/mfc/CWnd.h"
#include "ui/mfc/ModalRunner.h"

namespace {

using mrv::mfc::ModalRunner;

constexpr long kTemplateFoldersPreference = 77;  // the host preference listing the user's template folders

const char* const kGearboxParts[] = {"machined-block.mrvprt", "turned-shaft.mrvprt", "sheet-metal-bracket.mrvprt",
                                     "plastic-cover.mrvprt"};

std::string SamplePath(const char* file) {
  const char* source = std::getenv("MRV_SOURCE_DIR");
#ifdef MRV_FUZZ_SOURCE_DIR
  if (!source) source = MRV_FUZZ_SOURCE_DIR;
#endif
  return std::string(source ? source : ".") + "/resources/samples/" + file;
}

std::vector<uint8_t> StreamOf(Morvhost::IModelDocument* model) {
  Morvhost::HostDocument* document = Morvhost::HostDocument::FromModel(model);
  if (!document) return {};
  auto& streams = document->Description().streams;
  auto it = streams.find("WELDMENT_STORAGE");
  return it == streams.end() ? std::vector<uint8_t>() : it->second;
}

// The stream less what differs from one save to the next with the same data: the time of the save (after
// the version's word: a count of UTF-16 units, then the units) and, in each template copy, the database's
// own change counters (its header's bytes 24-27 and 92-95), which every write transaction moves.
std::vector<uint8_t> WithoutSaveTime(std::vector<uint8_t> bytes) {
  static const char kDatabaseHeader[] = "SQLite format 3";
  for (auto at = bytes.begin();
       (at = std::search(at, bytes.end(), kDatabaseHeader, kDatabaseHeader + sizeof(kDatabaseHeader))) != bytes.end();
       ++at) {
    if (bytes.end() - at < 96) break;
    std::fill(at + 24, at + 28, 0);
    std::fill(at + 92, at + 96, 0);
  }
  int32_t units = 0;
  if (bytes.size() >= 8) std::memcpy(&units, bytes.data() + 4, 4);
  if (units >= 0 && bytes.size() >= 8 + 2 * static_cast<size_t>(units))
    bytes.erase(bytes.begin() + 4, bytes.begin() + 8 + 2 * static_cast<size_t>(units));
  return bytes;
}

// Serves this thread's messages for a moment, as the host's loop does between a user's commands: the
// template folder watch posts its reports here, and each owns its record until it is delivered.
void ServeMessages(int rounds = 30) {
  for (int round = 0; round < rounds; ++round) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ::MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, 0);
  }
}

// One user's session for the whole run: the host with the template folder, the add-in, the bridge's
// engine made on the first shown pane. Each input opens and closes its documents in it.
class World {
 public:
  World() {
    folder = fuzz::FreshFolder("document_costing");
    ModalRunner::SetLiveWhenUnscripted(false);
    ModalRunner::SetFailureHandler([](const CString&) {});  // a fifth message is counted, not written
    app = Morvhost::HostApplication::Create();
    app->SetUserPreferenceText(kTemplateFoldersPreference, CString::FromUtf8(folder));
    addin.host = app;
    addin.majorVersion = 901;
    addin.FollowHostCommands();
    bridge = mrvCreateCostingAppBridge(&addin);
    fuzz::Require(bridge != nullptr, "the bridge is made");
    fuzz::Require(machinedsample::WriteSampleTemplate(*bridge->GetTemplateManager(),
                                                      CString::FromUtf8(folder + "/samples.mrvctm")) &&
                      sheetmetalsample::WriteSampleTemplate(*bridge->GetTemplateManager(),
                                                            CString::FromUtf8(folder + "/samples.mrvcts")),
                  "the samples' templates are written");
    std::string problem;
    fuzz::Require(Morvhost::DocumentFile::Read(CString::FromUtf8(SamplePath("gearbox-assembly.mrvasm")), gearbox, problem),
                  "the gearbox sample reads");
    // The cover is priced by no sample template: the user excludes it from costing in the host.
    for (Morvhost::ModelComponent& component : gearbox.ActiveConfiguration()->components)
      if (component.name == CString(u"Cover-1")) component.excluded = true;
    addin.TaskpaneShown();
    project = bridge->GetEngine();
    fuzz::Require(project != nullptr, "the engine is made on the first shown pane");
  }

  // Opens the document and lets the engine take it up; the messages shown meanwhile are counted.
  Weldment::PartInterface* Open(const std::string& path, size_t& messages) {
    ModalRunner::Reset();
    shown.clear();
    for (int i = 0; i < 4; ++i) ModalRunner::Expect([this](mrv::mfc::ModalContext& context) { Keep(context); });
    long errors = 0, warnings = 0;
    model.Release();
    app->OpenDoc(CComBSTR(CString::FromUtf8(path)), 1, 0, CComBSTR(u""), &errors, &warnings, &model);
    fuzz::Require(model != nullptr, "the host opens the document");
    sink = addin.AddPart(model);
    addin.TaskpaneCreated();
    addin.PendingEventsDue();
    messages = shown.size() + static_cast<size_t>(ModalRunner::Failures());
    for (const std::string& text : shown)
      fuzz::Require(text.find(std::filesystem::path(path).filename().string()) != std::string::npos,
                    "a message names the document");
    ModalRunner::Reset();
    return project->GetCurrentPart();
  }
  // Opens the assembly, lets the host open its parts and the engine take them up, the assembly's data loaded
  // and its components walked, as the user's first look at the assembly's pane does.
  Weldment::AssemblyInterface* OpenAssembly(const std::string& path, size_t& messages) {
    ModalRunner::Reset();
    shown.clear();
    for (int i = 0; i < 4; ++i) ModalRunner::Expect([this](mrv::mfc::ModalContext& context) { Keep(context); });
    long errors = 0, warnings = 0;
    model.Release();
    app->OpenDoc(CComBSTR(CString::FromUtf8(path)), 2, 0, CComBSTR(u""), &errors, &warnings, &model);
    fuzz::Require(model != nullptr, "the host opens the assembly");
    assemblySink = addin.AddAssembly(model);
    addin.queueUpdates = true;
    addin.TaskpaneCreated();
    addin.PendingEventsDue();
    for (const CComPtr<Morvhost::HostDocument>& opened : app->Documents())
      if (Morvhost::HostDocument::FromModel(model) != opened.p && opened->Description().type == 1)
        addin.AddPart(static_cast<Morvhost::IModelDocument*>(opened.p));
    addin.active = model;
    addin.PendingEventsDue();
    Weldment::AssemblyInterface* assembly = project->GetAssembly(false);
    if (assembly) {
      project->SetDataLoaded(true);
      assembly->Rebuild();
    }
    messages = shown.size() + static_cast<size_t>(ModalRunner::Failures());
    for (const std::string& text : shown)
      fuzz::Require(text.find(std::filesystem::path(path).filename().string()) != std::string::npos,
                    "a message names the document");
    ModalRunner::Reset();
    return assembly;
  }
  // A message box's text (the bridge's own box: its heading and body lines), answered with its first button.
  void Keep(mrv::mfc::ModalContext& context) {
    std::string text = context.Record().caption.ToUtf8() + ": " + context.Record().text.ToUtf8();
    if (auto* box = dynamic_cast<mvcMessageBox*>(CWnd::FromHandle(context.Window()))) {
      for (const CString& line : box->GetHeadingLines()) text += line.ToUtf8() + " ";
      for (const CString& line : box->GetBodyLines()) text += line.ToUtf8() + " ";
    }
    shown.push_back(text);
    context.End(0);
  }
  std::vector<uint8_t> SaveAs(const std::string& path) {
    long errors = 0;
    VARIANT_BOOL done = VARIANT_FALSE;
    model->SaveAs(CComBSTR(CString::FromUtf8(path)), 0, 0, &errors, &done);
    fuzz::Require(done == VARIANT_TRUE, "the part saves");
    return StreamOf(model);
  }
  void Close() {
    if (assemblySink) {
      addin.DocumentClosing(assemblySink);
      app->CloseAll();
    } else {
      addin.DocumentClosing(sink);
      app->CloseDocument(Morvhost::HostDocument::FromModel(model));
    }
    addin.sinks.clear();
    addin.partDocs.clear();
    addin.assemblySinks.clear();
    addin.assemblyDocs.clear();
    addin.active.Release();
    addin.queueUpdates = false;
    model.Release();
    sink = nullptr;
    assemblySink = nullptr;
    ServeMessages(3);
  }
  // The sample saved with the stream as its costing data.
  std::string Spoiled(const std::vector<uint8_t>& stream, const std::string& name) {
    std::string error;
    CComPtr<Morvhost::HostDocument> document = app->OpenDocument(CString::FromUtf8(SamplePath("machined-block.mrvprt")), error);
    fuzz::Require(document != nullptr, "the sample opens");
    document->Description().streams["WELDMENT_STORAGE"] = stream;
    const std::string path = folder + "/" + name + ".mrvprt";
    fuzz::Require(document->SaveTo(CString::FromUtf8(path), error), "the spoiled copy is written");
    app->CloseDocument(document);
    return path;
  }
  // The gearbox saved with the stream as its costing data beside fresh copies of its part samples (a save
  // of the assembly may have written costing data into them).
  std::string SpoiledAssembly(const std::vector<uint8_t>& stream, const std::string& name) {
    for (const char* file : kGearboxParts) {
      std::error_code error;
      std::filesystem::copy_file(SamplePath(file), folder + "/" + file,
                                 std::filesystem::copy_options::overwrite_existing, error);
      fuzz::Require(!error, "the gearbox's parts are copied");
    }
    Morvhost::ModelDescription spoiled = gearbox;
    spoiled.streams["WELDMENT_STORAGE"] = stream;
    const std::string path = folder + "/" + name + ".mrvasm";
    std::string problem;
    fuzz::Require(Morvhost::DocumentFile::Write(spoiled, CString::FromUtf8(path), problem),
                  "the spoiled assembly is written");
    return path;
  }

  std::string folder;
  CComPtr<Morvhost::HostApplication> app;
  parttest::TestPartAddin addin;
  CostingAppBridgeInterface* bridge = nullptr;
  std::shared_ptr<WeldmentPrjInterface> project;
  CComPtr<Morvhost::IModelDocument> model;
  parttest::TestPartSink* sink = nullptr;
  parttest::TestAssemblySink* assemblySink = nullptr;
  Morvhost::ModelDescription gearbox;  // the sample, the cover excluded
  std::vector<std::string> shown;
};

World& TheWorld() {
  static World* world = [] {
    fuzz::Scratch();  // the private folders are set before the libraries read them
    return new World();
  }();
  return *world;
}

size_t BodyCount(Weldment::PartInterface* part) {
  Weldment::ConfigInterface* configuration = part ? part->GetCurrentConfiguration() : nullptr;
  return configuration ? configuration->GetBodies().size() : 0;
}

size_t PartCount(Weldment::AssemblyInterface* assembly) {
  Weldment::AssemblyConfigInterface* configuration = assembly ? assembly->GetCurrentConfiguration() : nullptr;
  return configuration ? configuration->GetDistinctParts().size() : 0;
}

// The block, the shaft and the bracket; the cover is excluded.
constexpr size_t kGearboxCostedParts = 3;

void WriteInput(const char* file, uint8_t kind, const std::vector<uint8_t>& stream) {
  std::ofstream out(file, std::ios::binary);
  out.put(static_cast<char>(kind));
  out.write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
}

// The block costed on block stock as a user does, saved: its stream is the seed.
void WriteSeed(const char* file) {
  World& world = TheWorld();
  size_t messages = 0;
  Weldment::PartInterface* part = world.Open(SamplePath("machined-block.mrvprt"), messages);
  fuzz::Require(part != nullptr && BodyCount(part) == 1, "the sample is taken up");
  // Through the interface: the configuration's class is the engine's own, its type information not exported.
  Weldment::ConfigInterface* configuration = part->GetCurrentConfiguration();
  auto* body = dynamic_cast<Weldment::MachiningBody*>(configuration->GetBodies().front());
  fuzz::Require(body != nullptr, "the sample is a machined body");
  body->SetStockType(1);
  world.project->SetDataLoaded(true);
  part->CreateCostingTree();
  body->Update(true);
  const std::vector<uint8_t> stream = world.SaveAs(world.folder + "/seed.mrvprt");
  world.Close();
  WriteInput(file, 0, stream);
}

// The gearbox costed by the assembly's cost-all (nobody costed its parts before), saved: the assembly's seed.
void WriteAssemblySeed(const char* file) {
  World& world = TheWorld();
  size_t messages = 0;
  Weldment::AssemblyInterface* assembly = world.OpenAssembly(world.SpoiledAssembly({}, "seed"), messages);
  fuzz::Require(assembly != nullptr && PartCount(assembly) == kGearboxCostedParts, "the gearbox is taken up");
  assembly->CostAllComponents();
  ServeMessages();
  fuzz::Require(assembly->GetCurrentConfiguration()->GetTotalCost() > 0.0, "the gearbox is costed");
  const std::vector<uint8_t> stream = world.SaveAs(world.folder + "/seed-saved.mrvasm");
  world.Close();
  WriteInput(file, 1, stream);
}

const bool kSeedWritten = [] {
  if (const char* file = std::getenv("MRV_FUZZ_WRITE_SEED")) WriteSeed(file);
  if (const char* file = std::getenv("MRV_FUZZ_WRITE_ASSEMBLY_SEED")) WriteAssemblySeed(file);
  return true;
}();

// Opens the document the input picked; true when the engine kept what the document holds.
bool OpenKept(World& world, bool assembly, const std::string& path, size_t& messages) {
  if (assembly) return PartCount(world.OpenAssembly(path, messages)) == kGearboxCostedParts;
  return BodyCount(world.Open(path, messages)) == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& world = TheWorld();
  const bool assembly = size > 0 && (data[0] & 1) != 0;
  const std::vector<uint8_t> stream(data + (size > 0 ? 1 : 0), data + size);
  const std::string extension = assembly ? ".mrvasm" : ".mrvprt";
  const std::string path = assembly ? world.SpoiledAssembly(stream, "spoiled") : world.Spoiled(stream, "spoiled");
  const std::string onDisk = fuzz::ReadFile(path);
  size_t messages = 0;
  std::vector<uint8_t> saved;
  {
    const fuzz::AllocationWatch watch(size, 64, 64u << 20);
    const bool kept = OpenKept(world, assembly, path, messages);
    fuzz::Require(messages <= 1, "damage shows at most one message");
    fuzz::Require(kept, "the engine keeps the part and its body, or the assembly and its parts");
    fuzz::Require(fuzz::ReadFile(path) == onDisk, "the document on disk is unchanged by the open");
    saved = world.SaveAs(world.folder + "/resaved" + extension);
    if (messages == 1) fuzz::Require(saved == stream, "a refused stream is kept as stored");
    world.Close();
  }
  // An empty stream is a part never costed: its first save is not what was read but the part as the deferral
  // left it (no user start, so no recognition: no features, no costs, the counters unset). Reading that save
  // back finds a configuration, which marks the data loaded, and the open costs the part: the next save adds
  // its features and costs. Nothing the first session computed is missing, so that pair is not compared.
  if (messages == 0 && !stream.empty()) {
    size_t again = 0;
    const bool kept = OpenKept(world, assembly, world.folder + "/resaved" + extension, again);
    fuzz::Require(again == 0 && kept, "what was read and saved opens again");
    const std::vector<uint8_t> second = world.SaveAs(world.folder + "/resaved-again" + extension);
    fuzz::Require(WithoutSaveTime(second) == WithoutSaveTime(saved), "a re-save of what was read reads back equal");
    world.Close();
  }
  return 0;
}
