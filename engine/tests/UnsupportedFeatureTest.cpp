/*
 * Checks the cost item kept for host features of keys 5 to 10, from its type key to its stored
 * record and its creation by the feature factory. Tests that need a host build a small part, wrap
 * its model in a HostPartWrapper and hand that to a CostedBody, so a feature reaches the document
 * by way of its body. Both doubles log what they are told, and the tests compare those logs with
 * expected calls. Record writes the stored form by hand so that counts can disagree with the data.
 * The wrapper must outlive the body, which holds it by plain pointer.
 */
#include <cstring>

#include "EngineFactories.h"
#include "FakeMachiningBody.h"
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "UnsupportedFeature.h"
#include "com/MemoryStream.h"

using namespace Morvhost;
using Weldment::MorvaneFeatureManager;
using Weldment::UnsupportedFeature;

namespace {

// The document wrapper of a stand-in part: ids and selection go to the host document.
class HostPartWrapper : public Weldment::ModelInterface {
 public:
  explicit HostPartWrapper(IModelDocument* model) : m_model(model) {}
  int32_t GetDocType() override { return 1; }
  bool HasCost(bool, bool) override { return false; }
  void Recalculate(bool) override {}
  void Update() override {}
  void GetObjectByPersistentID(CComPtr<IUnknown>& object, const mvuPersistentID& id) override {
    // The leading :: picks the free function; the plain name would find this member, which hides
    // it.
    object = ::GetObjectByPersistentID(id, m_model);
  }
  void GetPersistentID(mvuPersistentID& id, IUnknown* object) override { id = ::GetPersistentID(m_model, object); }
  void SelectFeature(IUnknown* feature, int32_t append, int32_t option) override {
    // Logged before the feature is tested for ISelectable, so the log shows the request even when
    // nothing gets selected.
    selections.push_back({append, option});
    CComQIPtr<ISelectable> selectable(feature);
    VARIANT_BOOL done = VARIANT_FALSE;
    // Only the value 1 appends; 0 or another number replaces the current selection.
    if (selectable) selectable->Select(append == 1 ? VARIANT_TRUE : VARIANT_FALSE, 0, &done);
  }
  std::vector<std::pair<int32_t, int32_t>> selections;

 private:
  // Borrowed without a COM reference, so the caller must keep the model alive.
  IModelDocument* m_model;
};

// A machined body as the feature factory hands it: also the cost entity the feature asks for its
// document and tells to recalculate.
class CostedBody : public Weldment::machiningtest::FakeMachiningBody {
 public:
  explicit CostedBody(Weldment::ModelInterface* model) : m_model(model) {}
  // One entry per Recalculate call, holding its argument, so both the number of calls and the flag
  // can be checked.
  std::vector<bool> recalculations;

  bool IsReadyForCosting(IUnknown*) override { return true; }
  // The cost getters return fixed values, so a cost seen in these tests comes from the feature and
  // not from its body.
  double GetTotalCost(bool, CString*) override { return 0; }
  double GetMaterialCost() override { return 0; }
  double GetManufacturingCost() override { return 0; }
  double GetMarkUpCost() override { return 0; }
  double GetMarkUpPercent() override { return 0; }
  int32_t GetTotalQuantity() override { return 1; }
  int32_t GetLotSize() override { return 1; }
  int32_t GetMarkUpType() override { return 0; }
  bool IsMarkUpApplied() override { return false; }
  void SetTotalQuantity(int32_t) override {}
  void SetLotSize(int32_t) override {}
  void SetMarkUpPercent(double) override {}
  void SetMarkUpApplied(bool) override {}
  void SetMarkUpType(int32_t) override {}
  void Recalculate(bool rebuildFeatures) override { recalculations.push_back(rebuildFeatures); }
  void ComputeCosts(bool, bool) override {}
  void ClearCostingData(unsigned) override {}
  CString* GetCostText(CString* out) override { return out; }
  Weldment::ModelInterface* GetModel() override { return m_model; }
  Weldment::PartInterface* GetPartDocument() override { return nullptr; }
  double GetStockWeight(bool, double*) override { return 0; }
  std::shared_ptr<TemplateInterface> GetTemplate() override { return nullptr; }
  // The conversions hand the value back unscaled, which keeps template units out of these tests.
  double ToTemplateLength(double v) override { return v; }
  double ToTemplateArea(double v) override { return v; }
  double FromTemplateLength(double v) override { return v; }
  double ToTemplateVolume(double v) override { return v; }
  int32_t GetTemplateUnits() override { return -1; }
  double GetMoldCost() override { return 0; }

 private:
  Weldment::ModelInterface* m_model;
};

// Builds a stored feature record: 4-byte name count, UTF-16 name, 8-byte cost, 4-byte id count, id
// bytes. The counts are separate arguments and are not checked against the data, which lets a
// caller claim -3 characters for the three of "abc". With matching counts, "abc" and "id" give 4 +
// 6 + 8 + 4 + 2 = 24 bytes.
std::vector<uint8_t> Record(int nameCount, const std::u16string& name, double cost, int idCount,
                            const std::string& idBytes) {
  std::vector<uint8_t> out;
  // Appends the bytes as they lie in memory, with no padding between fields, so the record has the
  // byte order of the machine running the test.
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
  auto key = [](const Weldment::mvmFeatureInterface& f) { return static_cast<int>(f.GetFeatureType()); };
  // The map goes from the host's type name to the key, and the template argument is that key. A
  // temporary built from four nulls is enough to ask for it.
  EXPECT_EQ(manager.TypeMap().at(u"CrossBreak"), key(UnsupportedFeature<5>(nullptr, nullptr, nullptr, nullptr)));
  EXPECT_EQ(manager.TypeMap().at(u"MacroFeature"), key(UnsupportedFeature<6>(nullptr, nullptr, nullptr, nullptr)));
  EXPECT_EQ(manager.TypeMap().at(u"SMWeldBead"), key(UnsupportedFeature<7>(nullptr, nullptr, nullptr, nullptr)));
  EXPECT_EQ(manager.TypeMap().at(u"Chamfer"), key(UnsupportedFeature<8>(nullptr, nullptr, nullptr, nullptr)));
  EXPECT_EQ(manager.TypeMap().at(u"Fillet"), key(UnsupportedFeature<9>(nullptr, nullptr, nullptr, nullptr)));
  EXPECT_EQ(manager.TypeMap().at(u"Cavity"), key(UnsupportedFeature<10>(nullptr, nullptr, nullptr, nullptr)));

  UnsupportedFeature<8> fresh(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(fresh.GetCost(), 0.0);
  EXPECT_FALSE(fresh.HasCost());
  // The raw value starts at -1, which HasCost reports as no cost and GetCost turns into 0.
  EXPECT_EQ(fresh.GetCostValue(), -1.0);
  fresh.SetCost(3.5);
  EXPECT_EQ(fresh.GetCost(), 3.5);
  // A negative cost is stored as given but read as 0 by GetCost.
  fresh.SetCost(-2);
  EXPECT_EQ(fresh.GetCost(), 0.0);
  EXPECT_EQ(fresh.GetCostValue(), -2.0);
  // Without a body there is nothing to select, tell or find.
  fresh.Select(true);
  fresh.NotifyBody();
  EXPECT_FALSE(fresh.Refresh());
}

TEST_F(UnsupportedFeature_, RoundTripsAndClaimsItsMemberOnRefresh) {
  host::TestModelBuilder b;
  b.Block("Plate", {0, 0, 0}, {0.1, 0.1, 0.002}).Feature("Chamfer1", "Chamfer").FeatureFaces({1});
  Open(b.Part());
  HostPartWrapper wrapper(model);
  CostedBody body(&wrapper);
  MorvaneFeatureManager manager(false);
  CComPtr<IMorvApp> hostApp(app.p);
  manager.Attach(hostApp, model);
  // The type to visit is named and the entry made current before collecting, because the chamfer
  // found is expected among that entry's members.
  manager.VisitSet().insert(u"Chamfer");
  CComPtr<IBody> plate = Body(u"Plate");
  manager.SetCurrentEntry(&manager.GetFeatureEntry(plate, 1));
  manager.CollectFeatures(plate);
  ASSERT_EQ(manager.CurrentEntry()->Members.size(), 1u);

  // The persistent id is already there after construction from a host object, before any Refresh.
  UnsupportedFeature<8> chamfer(&body, &manager, nullptr, manager.CurrentEntry()->Members.front().feature);
  EXPECT_GT(chamfer.GetPersistentID().GetLength(), 0);
  chamfer.SetName(manager.CurrentEntry()->Members.front().name);
  chamfer.SetCost(12.25);
  CComPtr<MemoryStream> stream = MemoryStream::Create();
  mvuStreamWriter writer(stream);
  chamfer.Write(writer);

  // Reading goes through a second stream over the same bytes, so it starts at the first byte and
  // not where the writer stopped.
  CComPtr<MemoryStream> saved = MemoryStream::Create(stream->Bytes().data(), stream->Bytes().size());
  mvuStreamReader reader(saved);
  // Built without a host object, so its id, name and cost can come only from the record.
  UnsupportedFeature<8> loaded(&body, &manager, nullptr, nullptr);
  loaded.Read(reader);
  EXPECT_EQ(loaded.GetName(), u"Chamfer1");
  EXPECT_EQ(loaded.GetCostValue(), 12.25);
  EXPECT_EQ(loaded.GetPersistentID(), chamfer.GetPersistentID());
  // The record restores the id but not the host object, which stays unset until Refresh looks it
  // up through the body's model.
  EXPECT_FALSE(loaded.GetHostFeature());

  EXPECT_TRUE(loaded.Refresh());
  EXPECT_TRUE(loaded.GetHostFeature());
  // Refresh also takes the found feature out of the current entry's members, so a later walk over
  // that list does not meet it again.
  EXPECT_TRUE(manager.CurrentEntry()->Members.empty());

  // The copy keeps the source's manager and counter and takes the body it is given.
  std::unique_ptr<UnsupportedFeature<8>> copy(UnsupportedFeature<8>::Copy(&loaded, nullptr));
  EXPECT_EQ(copy->GetFeatureManager(), &manager);
  EXPECT_EQ(copy->GetName(), u"Chamfer1");
  EXPECT_EQ(copy->GetCostEntity(), nullptr);
  EXPECT_FALSE(copy->Refresh());  // no body, so no document to find it in
  // A failed Refresh leaves the copy without a host feature.
  EXPECT_FALSE(copy->GetHostFeature());
  EXPECT_EQ(UnsupportedFeature<8>::Copy(nullptr, &body), nullptr);
}

TEST_F(UnsupportedFeature_, SelectsTellsItsBodyAndFormatsItsCost) {
  host::TestModelBuilder b;
  b.Block("Plate", {0, 0, 0}, {0.1, 0.1, 0.002})
      .Feature("Chamfer1", "Chamfer")
      .FeatureFaces({1})
      .Feature("Fillet1", "Fillet")
      .FeatureFaces({2});
  Open(b.Part());
  HostPartWrapper wrapper(model);
  CostedBody body(&wrapper);
  CComPtr<IFeature> chamferFeature = Feature(1), filletFeature = Feature(2);
  ASSERT_TRUE(chamferFeature && filletFeature);
  // Selecting, notifying and formatting need no manager, so null is passed for it.
  UnsupportedFeature<8> chamfer(&body, nullptr, nullptr, chamferFeature);
  UnsupportedFeature<9> fillet(&body, nullptr, nullptr, filletFeature);

  chamfer.Select(false);
  fillet.Select(true);
  EXPECT_EQ(wrapper.selections, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}}));
  ASSERT_EQ(document->Selection().size(), 2u);
  long same = 0;
  // Identity is asked of the application, because the selected object and the feature may be held
  // through different interface pointers.
  app->IsSame(document->Selection()[1].object, filletFeature, &same);
  EXPECT_EQ(same, 1);
  chamfer.Select(false);  // replaces the selection
  EXPECT_EQ(document->Selection().size(), 1u);

  chamfer.NotifyBody();
  EXPECT_EQ(body.recalculations, std::vector<bool>{true});

  chamfer.UpdateCostText();  // no cost yet: formatted as 0
  CString zero;
  // The expected text comes from the shared formatter, so the test does not fix a currency sign or
  // a number of decimals.
  Weldment::FormatCurrency(zero, 0.0);
  EXPECT_EQ(chamfer.GetCostText(), zero);
  chamfer.SetCost(12.5);
  chamfer.UpdateCostText();
  CString expected;
  Weldment::FormatCurrency(expected, 12.5);
  EXPECT_EQ(chamfer.GetCostText(), expected);
  // Guards the two comparisons above, which would prove little if the formatter wrote the same
  // text for 0 and 12.5.
  EXPECT_NE(expected, zero);
}

TEST_F(UnsupportedFeature_, FeatureFactoryMakesCopiesAndDestroysKeysFiveToTen) {
  host::TestModelBuilder b;
  b.Block("Plate", {0, 0, 0}, {0.1, 0.1, 0.002}).Feature("Cavity1", "Cavity").FeatureFaces({1});
  Open(b.Part());
  HostPartWrapper wrapper(model);
  CostedBody body(&wrapper), other(&wrapper);
  MorvaneFeatureManager manager(false), otherManager(false);
  auto& factory = Weldment::FeatureFactory::Instance();
  CComPtr<IFeature> cavity = Feature(1);
  ASSERT_TRUE(cavity);
  // Baseline taken while the test's own pointer holds the object; the counts below are measured
  // against it to catch a leaked or doubled release.
  const ULONG start = enginetest::References(cavity);

  for (int key = 5; key <= 10; ++key) {
    Weldment::mvmFeatureInterface* made =
        factory.Create(Weldment::mvmFeatureTypeEnum(key), &body, &manager, nullptr, CComPtr<IDispatch>(cavity.p));
    ASSERT_NE(made, nullptr) << key;
    EXPECT_EQ(static_cast<int>(made->GetFeatureType()), key);
    EXPECT_EQ(made->GetBody(), &body);
    EXPECT_EQ(enginetest::References(cavity), start + 1) << "the feature holds one reference";
    // The copy is made with an empty host argument, yet the count rises to start + 2, so it takes
    // its reference from the source feature.
    Weldment::mvmFeatureInterface* copy = factory.Clone(Weldment::mvmFeatureTypeEnum(key), made, &other,
                                                        &otherManager, nullptr, CComPtr<IDispatch>());
    ASSERT_NE(copy, nullptr) << key;
    EXPECT_EQ(copy->GetBody(), &other);
    EXPECT_EQ(enginetest::References(cavity), start + 2);
    EXPECT_EQ(factory.Clone(Weldment::mvmFeatureTypeEnum(key), nullptr, &other, nullptr, nullptr, nullptr), nullptr);
    // The copy is destroyed first here and the source first after the loop, so both orders are
    // covered.
    EXPECT_TRUE(factory.Destroy(copy->GetFeatureType(), copy));
    EXPECT_TRUE(factory.Destroy(made->GetFeatureType(), made));
    EXPECT_EQ(enginetest::References(cavity), start);
  }
  // The downcast is valid only while the key passed to the factory matches the template argument.
  auto* made = static_cast<UnsupportedFeature<10>*>(
      factory.Create(Weldment::mvmFeatureTypeEnum(10), &body, &manager, nullptr, CComPtr<IDispatch>(cavity.p)));
  auto* copy = static_cast<UnsupportedFeature<10>*>(
      factory.Clone(Weldment::mvmFeatureTypeEnum(10), made, &other, &otherManager, nullptr, nullptr));
  EXPECT_EQ(made->GetPersistentID(), ::GetPersistentID(model, cavity));
  EXPECT_EQ(copy->GetFeatureManager(), &manager) << "the copy keeps the source's manager";
  EXPECT_EQ(copy->GetPersistentID(), made->GetPersistentID());
  EXPECT_EQ(copy->GetCostEntity(), &other);
  factory.Destroy(made->GetFeatureType(), made);
  factory.Destroy(copy->GetFeatureType(), copy);

  // A key nobody registered makes nothing and gives the caller's reference back.
  EXPECT_EQ(factory.Create(Weldment::mvmFeatureTypeEnum(4), &body, &manager, nullptr, CComPtr<IDispatch>(cavity.p)),
            nullptr);
  EXPECT_EQ(enginetest::References(cavity), start);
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
         // Leaves the 4 count bytes, the 6 name bytes and 3 of the 8 cost bytes.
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
    // In the id cases the name "abc" was already read when the error came, so the old name
    // surviving shows that a failed read does not leave a half-filled feature.
    EXPECT_EQ(feature.GetName(), u"kept") << c.what;
  }
}
