// The stand-in host's side of the assembly wrapper's tests: assembly and part documents with one "Default"
// configuration, their components, and a fixture that gives each test a fresh add-in, project and host
// queries answering by component name.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "AssemblyDoc.h"
#include "AssemblyTestSupport.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "HostModelTestFixture.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"

#include "host/ModelDescription.h"
#include "ui/mfc/ModalRunner.h"

namespace assemblytest {

// A component resolved in full unless `state` says otherwise; an empty `configuration` follows the
// referenced document's active one.
inline Morvhost::ModelComponent HostComponent(const CString& name, const CString& path, short state = 2,
                                              const CString& configuration = CString()) {
  Morvhost::ModelComponent c;
  c.name = name;
  c.path = path;
  c.configuration = configuration;
  c.suppression = state;
  return c;
}

// A document of `type` (1 part, 2 assembly) whose one configuration, "Default" with id 1, is active.
inline Morvhost::ModelDescription HostDocument(int type, const CString& path,
                                               std::vector<Morvhost::ModelComponent> components,
                                               bool simplified = false) {
  Morvhost::ModelDescription d;
  d.type = type;
  d.path = path;
  d.activeConfiguration = u"Default";
  Morvhost::ModelConfiguration configuration;
  configuration.name = u"Default";
  configuration.id = 1;
  configuration.flag = simplified;
  configuration.components = std::move(components);
  d.configurations.push_back(std::move(configuration));
  return d;
}

// The process-wide state an assembly test runs in. The major version is the fixture's own so that each test
// starts from settings no other test wrote.
template <class Bridge>
class AssemblyProjectTest : public enginetest::HostModelTest {
 protected:
  void StartProject(int16_t majorVersion) {
    mrv::mfc::ModalRunner::Reset();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    addin->majorVersion = majorVersion;
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
    queries = std::make_shared<NamedHostQueries>();
    Weldment::AssemblyDoc::SetHostQueries(queries);
  }
  void StopProject() {
    project.reset();
    // The template watch's last records wait in this thread's queue, as they would for the host's loop.
    for (MSG message; ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) ::DispatchMessageW(&message);
    Weldment::SetProcessAddin(nullptr);
    Weldment::AssemblyDoc::SetHostQueries(nullptr);
  }
  // After StopProject: the documents and the add-in go before the host does.
  void EndTest() {
    documents.clear();
    addin.reset();
    mrv::mfc::ModalRunner::Reset();
    HostModelTest::TearDown();
  }
  // An assembly of two brackets, active, with its sink.
  void OpenBox() {
    documents.push_back(app->AddDocument(HostDocument(1, u"/virtual/bracket.mrvprt", {})));
    Open(HostDocument(2, u"/virtual/box.mrvasm",
                      {HostComponent(u"bracket-1", u"/virtual/bracket.mrvprt"),
                       HostComponent(u"bracket-2", u"/virtual/bracket.mrvprt")}));
    sink = addin->AddAssembly(model);
  }

  Bridge bridge;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::shared_ptr<NamedHostQueries> queries;
  std::vector<CComPtr<Morvhost::HostDocument>> documents;
  parttest::TestAssemblySink* sink = nullptr;
};

}  // namespace assemblytest
