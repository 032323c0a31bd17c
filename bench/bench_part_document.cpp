// The part document wrapper's own work per body: a part of N host bodies whose costing is free (each body
// answers its calculation at once) is loaded from its stored costing data and brought up to date (Load,
// the configuration pass that makes and calculates the bodies, Update). Against the bare host calls that
// work cannot do without (ratio_to_host_calls): the document's costing stream opened and its bytes read,
// the configurations listed with their ids and the active one asked for, the bodies enumerated with each
// one's persistent id, and one calculation call per body. The bare loop of the enumeration and the
// calculation calls alone is printed beside it (times_bare_loop): at one body it is 1.2 us, less than the
// stream's open, and no floor for a load. The wrapper's time per body is reported too (us_per_body); it
// should stay flat from 1 to 200 bodies.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "AddinInterface.h"
#include "BodyInterface.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "HostModelCalls.h"
#include "ModelDocInterface.h"
#include "PartDoc.h"
#include "WeldmentPrj.h"
#include "mvuSerializableInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "../engine/tests/FakeBridge.h"
#include "BenchPartHost.h"
#include "NeutralBody.h"
#include "com/Stream.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"
#include "BenchClock.h"
#include "BenchRounds.h"

namespace {

using benchparthost::BenchAddin;
using benchparthost::BenchSink;
using benchparthost::UsePrivateRegistry;

using namespace Weldment;
typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

// A body whose costing costs nothing: it answers its calculation at once and writes a one-value record.
class FreeBody : public NeutralBody, public mvuSerializableInterface {
 public:
  FreeBody(ConfigurationData* configuration, const mvuPersistentID& id) : m_configuration(configuration), m_id(id) {}
  double GetTotalCost(bool, CString*) override { return 1.0; }
  double GetMaterialCost() override { return 0.5; }
  double GetManufacturingCost() override { return 0.5; }
  ModelInterface* GetModel() override { return m_configuration ? m_configuration->GetModel() : nullptr; }
  PartInterface* GetPartDocument() override { return m_configuration ? m_configuration->GetPartDocument() : nullptr; }
  bool HasTotalCost() override { return true; }
  bool Update(bool) override { return true; }
  const mvuPersistentID& GetPersistentId() override { return m_id; }
  int32_t GetClassKind() override { return 1; }
  int32_t GetBodyType() override { return 1; }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer << 1.0; }
  mvuStreamReader& Read(mvuStreamReader& reader) override {
    double total = 0;
    return reader >> total;
  }

 private:
  ConfigurationData* m_configuration;
  mvuPersistentID m_id;
};

BodyInterface* CreateFree(ConfigurationData* configuration, const mvuPersistentID& id) {
  return new FreeBody(configuration, id);
}
BodyInterface* CopyFree(BodyInterface* source, ConfigurationData* configuration, const mvuPersistentID& id) {
  return source ? new FreeBody(configuration, id) : nullptr;
}
void DestroyFree(BodyInterface* body) { delete body; }

void BM_PartDocumentLoadAndUpdate(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  UsePrivateRegistry("bench-part");
  BodyFactory::Instance().Register(BodyTypeEnum::MachiningBody, &CreateFree, &DestroyFree, &CopyFree);
  host::TestModelBuilder builder;
  for (int i = 0; i < count; ++i)
    builder.Block("Body" + std::to_string(i), {0.2 * i, 0, 0}, {0.2 * i + 0.1, 0.1, 0.1});
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CComPtr<Morvhost::HostDocument> document = app->AddDocument(builder.Part());
  CComPtr<Morvhost::IModelDocument> model(static_cast<Morvhost::IModelDocument*>(document.p));
  BenchSink sink(model);
  BenchAddin addin(app, model, &sink);
  FakeBridge bridge;
  SetProcessAddin(&addin);
  {
    WeldmentPrj project(&bridge, &addin);
    project.SetDataLoaded(true);
    // The stored costing data: the part costed once and saved.
    {
      PartDoc first(&sink, CComPtr<Morvhost::IComponent>());
      first.Load();
      first.ReactivateConfiguration();
      // The bench's sink follows no host notification: the save handler is called as the host's save calls it.
      first.SaveCostingData();
    }

    // The stored costing data, read back by the floor into a buffer of its size.
    std::vector<uint8_t> streamBytes;
    {
      auto& streams = document->Description().streams;
      auto it = streams.find("WELDMENT_STORAGE");
      if (it == streams.end() || it->second.empty()) {
        state.SkipWithError("no stored costing data");
      } else {
        streamBytes.resize(it->second.size());
      }
    }

    double wrapper = 0, bare = 0, hostCalls = 0;
    for (auto _ : state) {
      PartDoc part(&sink, CComPtr<Morvhost::IComponent>());
      auto start = Clock::now();
      part.Load();
      part.ReactivateConfiguration();
      part.Update();
      wrapper += Seconds(start);

      start = Clock::now();
      HostBodyList bodies;
      EnumeratePartBodies(model, 0, 0, bodies);
      std::vector<FreeBody> plain;
      plain.reserve(bodies.size());
      for (size_t i = 0; i < bodies.size(); ++i) plain.emplace_back(nullptr, mvuPersistentID());
      bool all = true;
      for (FreeBody& body : plain) all = static_cast<BodyInterface&>(body).Update(true) && all;
      benchmark::DoNotOptimize(all);
      bare += Seconds(start);

      start = Clock::now();
      {
        const CComBSTR name(u"WELDMENT_STORAGE");
        CComPtr<IUnknown> object;
        model->OpenStorageStream(name, VARIANT_FALSE, &object);
        if (CComQIPtr<IStream> stream = object) {
          ULONG got = 0;
          stream->Read(streamBytes.data(), static_cast<ULONG>(streamBytes.size()), &got);
          benchmark::DoNotOptimize(got);
        }
        object.Release();
        model->ReleaseStorageStream(name);
      }
      std::set<long> configurations;
      GetConfigurationIds(model, configurations);
      CComPtr<Morvhost::IConfiguration> active = GetActiveConfiguration(model);
      HostBodyList hostBodies;
      EnumeratePartBodies(model, 0, 0, hostBodies);
      std::vector<FreeBody> floorBodies;
      floorBodies.reserve(hostBodies.size());
      for (const CComPtr<Morvhost::IBody>& body : hostBodies) floorBodies.emplace_back(nullptr, GetPersistentID(model, body));
      bool updated = true;
      for (FreeBody& body : floorBodies) updated = static_cast<BodyInterface&>(body).Update(true) && updated;
      benchmark::DoNotOptimize(updated);
      benchmark::DoNotOptimize(active.p);
      hostCalls += Seconds(start);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["us_per_body"] = wrapper / runs / count * 1e6;
    state.counters["bare_us_per_body"] = bare / runs / count * 1e6;
    state.counters["times_bare_loop"] = bare > 0 ? wrapper / bare : 0;
    state.counters["host_calls_us"] = hostCalls / runs * 1e6;
    state.counters["ratio_to_host_calls"] = hostCalls > 0 ? wrapper / hostCalls : 0;
  }
  SetProcessAddin(nullptr);
  app->CloseAll();
}

BENCHMARK(BM_PartDocumentLoadAndUpdate)
    ->Arg(1)
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(mrvbench::Seconds(0.1))
    ->Repetitions(mrvbench::Rounds(5));

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
