#include <cstring>

#include "HostModelTestFixture.h"
#include "UnsupportedFeature.h"
#include "com/MemoryStream.h"

using namespace Morvhost;
using Weldment::MorvaneFeatureManager;
using Weldment::UnsupportedFeature;

namespace {

std::vector<uint8_t> Record(int nameCount, const std::u16string& name, double cost, int idCount,
                            const std::string& idBytes) {
  std::vector<uint8_t> out;
  auto put = [&](const void* p, size_t n) { out.insert(out.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); };
  put(&nameCount, 4);
  put(name.data(), name.size() * 2);
  put(&cost, 8);
  put(&idCount, 4);
  put(idBytes.data(), idBytes.size());
  return out;
}

}  // namespace

using UnsupportedFeature_ = enginetest::HostModelTest;

TEST_F(UnsupportedFeature_, KeysFollowTheTypeMap) {
  MorvaneFeatureManager manager(false);
  EXPECT_EQ(manager.TypeMap().at(u"CrossBreak"), (UnsupportedFeature<5>(nullptr, nullptr, nullptr, nullptr).GetFeatureType()));
  EXPECT_EQ(manager.TypeMap().at(u"MacroFeature"), (UnsupportedFeature<6>(nullptr, nullptr, nullptr, nullptr).GetFeatureType()));
  EXPECT_EQ(manager.TypeMap().at(u"SMWeldBead"), (UnsupportedFeature<7>(nullptr, nullptr, nullptr, nullptr).GetFeatureType()));
  EXPECT_EQ(manager.TypeMap().at(u"Chamfer"), (UnsupportedFeature<8>(nullptr, nullptr, nullptr, nullptr).GetFeatureType()));
  EXPECT_EQ(manager.TypeMap().at(u"Fillet"), (UnsupportedFeature<9>(nullptr, nullptr, nullptr, nullptr).GetFeatureType()));
  EXPECT_EQ(manager.TypeMap().at(u"Cavity"), (UnsupportedFeature<10>(nullptr, nullptr, nullptr, nullptr).GetFeatureType()));

  UnsupportedFeature<8> fresh(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(fresh.GetCost(), 0.0);
  EXPECT_FALSE(fresh.HasCost());
  EXPECT_EQ(fresh.GetCostValue(), -1.0);
  fresh.SetCost(3.5);
  EXPECT_EQ(fresh.GetCost(), 3.5);
  fresh.SetCost(-2);
  EXPECT_EQ(fresh.GetCost(), 0.0);
  EXPECT_EQ(fresh.GetCostValue(), -2.0);
}

TEST_F(UnsupportedFeature_, RoundTripsAndClaimsItsMemberOnRefresh) {
  host::TestModelBuilder b;
  b.Block("Plate", {0, 0, 0}, {0.1, 0.1, 0.002}).Feature("Chamfer1", "Chamfer").FeatureFaces({1});
  Open(b.Part());
  MorvaneFeatureManager manager(false);
  CComPtr<IMorvApp> hostApp(app.p);
  manager.Attach(hostApp, model);
  manager.VisitSet().insert(u"Chamfer");
  CComPtr<IBody> plate = Body(u"Plate");
  manager.SetCurrentEntry(&manager.GetFeatureEntry(plate, 1));
  manager.CollectFeatures(plate);
  ASSERT_EQ(manager.CurrentEntry()->Members.size(), 1u);

  UnsupportedFeature<8> chamfer(model, &manager, nullptr, manager.CurrentEntry()->Members.front().feature);
  chamfer.SetName(manager.CurrentEntry()->Members.front().name);
  chamfer.SetCost(12.25);
  CComPtr<MemoryStream> stream = MemoryStream::Create();
  mvuStreamWriter writer(stream);
  chamfer.Write(writer);

  CComPtr<MemoryStream> saved = MemoryStream::Create(stream->Bytes().data(), stream->Bytes().size());
  mvuStreamReader reader(saved);
  UnsupportedFeature<8> loaded(model, &manager, nullptr, nullptr);
  loaded.Read(reader);
  EXPECT_EQ(loaded.GetName(), u"Chamfer1");
  EXPECT_EQ(loaded.GetCostValue(), 12.25);
  EXPECT_EQ(loaded.GetPersistentID(), chamfer.GetPersistentID());
  EXPECT_FALSE(loaded.GetHostFeature());

  EXPECT_TRUE(loaded.Refresh());
  EXPECT_TRUE(loaded.GetHostFeature());
  EXPECT_TRUE(manager.CurrentEntry()->Members.empty());

  std::unique_ptr<UnsupportedFeature<8>> copy(UnsupportedFeature<8>::Copy(&loaded, nullptr));
  EXPECT_EQ(copy->GetFeatureManager(), &manager);
  EXPECT_EQ(copy->GetName(), u"Chamfer1");
  EXPECT_FALSE(copy->Refresh());  // no model to find it in
  EXPECT_FALSE(copy->GetHostFeature());
  EXPECT_EQ(UnsupportedFeature<8>::Copy(nullptr, model), nullptr);
}

TEST_F(UnsupportedFeature_, DamagedRecordsAreReadErrors) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"negative name count", Record(-3, u"abc", 1.0, 2, "id")},
      {"oversize name count", Record(0x7fffffff, u"abc", 1.0, 2, "id")},
      {"negative id count", Record(3, u"abc", 1.0, -1, "")},
      {"oversize id count", Record(3, u"abc", 1.0, 100000, "id")},
      {"cut in the cost", [] {
         auto r = Record(3, u"abc", 1.0, 2, "id");
         r.resize(4 + 6 + 3);
         return r;
       }()},
  };
  for (const Case& c : cases) {
    CComPtr<MemoryStream> stream = MemoryStream::Create(c.bytes.data(), c.bytes.size());
    mvuStreamReader reader(stream);
    UnsupportedFeature<9> feature(nullptr, nullptr, nullptr, nullptr);
    feature.SetName(u"kept");
    EXPECT_THROW(feature.Read(reader), mvuStreamReader::mvuReadError) << c.what;
    EXPECT_EQ(feature.GetName(), u"kept") << c.what;
  }
}
