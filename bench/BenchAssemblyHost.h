// What the engine benchmarks on an assembly share: an assembly sink, host documents with one "Default"
// configuration, and a top assembly open in a host application whose wrapper is the project's current
// document.
#pragma once

#include <memory>

#include "AssemblyConfigurationData.h"
#include "AssemblyDoc.h"
#include "BenchPartHost.h"
#include "WeldmentPrj.h"

#include "host/HostApplication.h"
#include "host/HostDocument.h"

namespace benchparthost {

using BenchAssemblySink = BenchDocumentSink<AssemblyDocInterface, 2>;

// A document of `type` (1 part, 2 assembly) with one configuration, "Default" with id 1, active and empty.
inline Morvhost::ModelDescription BenchDocument(int type, const CString& path) {
  Morvhost::ModelDescription description;
  description.type = type;
  description.path = path;
  description.activeConfiguration = u"Default";
  description.configurations.push_back({});
  description.configurations.back().name = u"Default";
  description.configurations.back().id = 1;
  return description;
}

// An empty top assembly, its sink, the add-in and the project on `bridge`, with the wrapper current and its
// configuration data current in it. The owner readies the bridge, then calls Open; Close comes before the
// owner's own members go, since the wrapper's parts may point into them.
template <class Bridge>
struct BenchAssembly {
  BenchAssembly() = default;
  BenchAssembly(const BenchAssembly&) = delete;
  BenchAssembly& operator=(const BenchAssembly&) = delete;
  ~BenchAssembly() { Close(); }

  void Open(const CString& path, int32_t configurationId) {
    app = Morvhost::HostApplication::Create();
    document = app->AddDocument(BenchDocument(2, path));
    model = static_cast<Morvhost::IModelDocument*>(document.p);
    sink = std::make_unique<BenchAssemblySink>(model);
    addin = std::make_unique<BenchAddin>(app, model, sink.get());
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    assembly = new Weldment::AssemblyDoc(sink.get(), CComPtr<Morvhost::IComponent>());
    project->AddDocument(sink.get(), assembly);
    project->SetCurrentDocument(assembly);
    auto owned = std::make_unique<Weldment::AssemblyConfigurationData>(configurationId, assembly);
    configuration = owned.get();
    assembly->GetConfigurationManager().Adopt(std::move(owned));
    assembly->GetConfigurationManager().SetCurrent(configurationId);
  }
  void Close() {
    // The template copies the documents' records became go as the add-in's disconnect takes them; a run
    // would otherwise leave them in the private folder.
    if (project) project->DeleteTemporaryFilesSince(0);
    project.reset();
    if (app && !closed) app->CloseAll();
    closed = true;
  }

  Bridge bridge;
  CComPtr<Morvhost::HostApplication> app;
  CComPtr<Morvhost::HostDocument> document;
  CComPtr<Morvhost::IModelDocument> model;
  std::unique_ptr<BenchAssemblySink> sink;
  std::unique_ptr<BenchAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  Weldment::AssemblyDoc* assembly = nullptr;
  Weldment::AssemblyConfigurationData* configuration = nullptr;
  bool closed = false;
};

}  // namespace benchparthost
