// The machining feature recogniser: per-kind item tables from the features a body lists, the feature
// interfaces with their values, zeroed outputs on failure, pattern edits, volumes and removal bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "com/RefLedger.h"
#include "com/SmartPtr.h"
#include "host/GeometryObjects.h"
#include "host/TestModelBuilder.h"

namespace {

using namespace MVInternalLib;
using Morvhost::IBody;
using Morvhost::IFace2;

// Builds one part in memory with a block, a shaft and a tube, and checks what the recogniser
// reports for them. A test picks a body by name through Fixture, which runs Recognize on it, and
// then asks for items, features, volumes or removal bodies. Ids restart at 1 for each body and
// follow the order in which its features are added here, so the numbers at the line ends are the
// ones the tests pass. Items come back as raw interface pointers that the caller must release.
host::HostGeometry Machined() {
  return host::TestModelBuilder()
      .Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02})
      .Hole(0.008, 0.02)                      // 1
      .Hole(0.010, 0.01, 1)                   // 2 counterbore
      .TappedHole(0.005, 0.01, 0.006)         // 3
      .HolePattern({1, 2})                    // 4
      .Pocket(0.01, 0.02, 0.03, 0.002)        // 5
      .Milling(2, 0.005, 0.01, 0.1)           // 6 slot
      .Chamfer(2e-7)                          // 7
      .Chamfer(1e-7, false)                   // 8 fillet
      .Cylinder("Shaft", {0, 0, 0}, {1, 0, 0}, 0.02, 0.2)
      .Turning(1, 2, 0.02, 3e-6, 0.004)      // 1 groove
      .Turning(4, 5, 0.02, 5e-6)             // 2 end profile
      .Member("Tube1", "tube.mrvprt", {0, 0, 0}, {0, 0, 1}, 1.0, 0.04, 0.04, 0.003)
      .Build();
}

struct Fixture {
  host::HostGeometry g = Machined();
  host::GeometryModel model{g};
  CComPtr<IMachiningFeatureRecognizer> recognizer;

  explicit Fixture(const char* body) {
    EXPECT_EQ(model.Recognizer(&recognizer), S_OK);
    CComPtr<IBody> b;
    EXPECT_EQ(model.BodyByName(body, &b), S_OK);
    const double a[3] = {0, 0, 1}, c[3] = {1, 0, 0};
    EXPECT_EQ(recognizer->Recognize(b, a, c, 1e-6, 0, nullptr), S_OK);
  }
};

// Takes the count and items methods as member pointers so one helper serves the six kinds. The
// count is asked first because it sizes the array that items fills. For a kind the body lacks, n
// is 0 and the pointer passed may be null, yet S_OK is still expected.
std::vector<long> Ids(IMachiningFeatureRecognizer* r, HRESULT (IMachiningFeatureRecognizer::*count)(long*),
                      HRESULT (IMachiningFeatureRecognizer::*items)(long, IRecognizedItem**)) {
  long n = -1;
  EXPECT_EQ((r->*count)(&n), S_OK);
  std::vector<IRecognizedItem*> list(n, nullptr);
  EXPECT_EQ((r->*items)(n, list.data()), S_OK);
  std::vector<long> ids;
  for (auto* item : list) {
    long id = -2;
    item->GetId(&id);
    ids.push_back(id);
    item->Release();
  }
  return ids;
}

TEST(MachiningRecognizer, ItemTablesPerKind) {
  // Taken outside the inner block, so the fixtures and their interfaces are gone before LeaksSince
  // compares.
  auto mark = com::RefLedger::Snapshot();
  {
    struct Case {
      const char* body;
      std::vector<long> turning, holes, patterns, chamfers, milling, endCuts;
    };
    const Case cases[] = {
        {"Block", {}, {1, 2, 3}, {4}, {7, 8}, {5, 6}, {}},
        {"Shaft", {1, 2}, {}, {}, {}, {}, {}},
        {"Tube1", {}, {}, {}, {}, {}, {1, 2}},
    };
    for (const Case& c : cases) {
      // A new recogniser per body: ids overlap between bodies (1 is a hole on Block, a turning on
      // Shaft, an end cut on Tube1), so a table left from another body could be mistaken for this
      // one's.
      Fixture f(c.body);
      auto* r = f.recognizer.p;
      using R = IMachiningFeatureRecognizer;
      EXPECT_EQ(Ids(r, &R::GetTurningCount, &R::GetTurningItems), c.turning) << c.body;
      EXPECT_EQ(Ids(r, &R::GetHoleCount, &R::GetHoleItems), c.holes) << c.body;
      EXPECT_EQ(Ids(r, &R::GetHolePatternCount, &R::GetHolePatternItems), c.patterns) << c.body;
      EXPECT_EQ(Ids(r, &R::GetChamferCount, &R::GetChamferItems), c.chamfers) << c.body;
      EXPECT_EQ(Ids(r, &R::GetMillingCount, &R::GetMillingItems), c.milling) << c.body;
      EXPECT_EQ(Ids(r, &R::GetEndCutCount, &R::GetEndCutItems), c.endCuts) << c.body;
    }
  }
  EXPECT_EQ(com::RefLedger::LeaksSince(mark), "");
}

TEST(MachiningRecognizer, ChamferItemsTellChamferFromFilletAndPatternsTheirMembers) {
  Fixture f("Block");
  IRecognizedItem* items[2] = {};
  ASSERT_EQ(f.recognizer->GetChamferItems(2, items), S_OK);
  VARIANT_BOOL chamfer = 0, fillet = 0;
  items[0]->IsChamfer(&chamfer);
  items[1]->IsChamfer(&fillet);
  EXPECT_EQ(chamfer, VARIANT_TRUE);
  EXPECT_EQ(fillet, VARIANT_FALSE);
  items[0]->Release();
  items[1]->Release();

  IRecognizedItem* pattern = nullptr;
  ASSERT_EQ(f.recognizer->GetHolePatternItems(1, &pattern), S_OK);
  long count = 0;
  pattern->GetMemberCount(&count);
  ASSERT_EQ(count, 2);
  IRecognizedItem* members[2] = {};
  pattern->GetMembers(2, members);
  long id = 0;
  members[1]->GetId(&id);
  EXPECT_EQ(id, 2);
  members[0]->Release();
  members[1]->Release();
  pattern->Release();

  long result = -1;
  EXPECT_EQ(f.recognizer->RemovePatternInstance(4, 2, 0, &result), S_OK);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(f.recognizer->GetHolePatternItems(1, &pattern), S_OK);
  pattern->GetMemberCount(&count);
  EXPECT_EQ(count, 1);
  pattern->Release();
  // Repeating the removal is refused, since that instance is already gone, and result turns from 0
  // to 1.
  EXPECT_EQ(f.recognizer->RemovePatternInstance(4, 2, 0, &result), E_INVALIDARG);
  EXPECT_EQ(result, 1);
  // The document's own list is untouched.
  EXPECT_EQ(f.g.bodies[0].recognised.holePatterns[0].members.size(), 2u);
}

TEST(MachiningRecognizer, FeatureObjectsAnswerTheirKind) {
  Fixture f("Block");
  // Looks a feature up by id and hands back its IDispatch. The caller then queries for the
  // interface of the kind it expects, and a null result means the feature is of another kind.
  auto feature = [&](long id) {
    CComPtr<IDispatch> d;
    long status = -1;
    EXPECT_EQ(f.recognizer->GetFeatureById(id, &d, &status), S_OK);
    EXPECT_EQ(status, 0);
    return d;
  };
  CComQIPtr<IMachiningFeatureHole> hole(com::AsUnknown(feature(2)));
  ASSERT_TRUE(hole);
  EXPECT_FALSE(CComQIPtr<IMachiningMillingFeature>(com::AsUnknown(feature(2))));
  long type = 0, faceCount = 0;
  double diameter = 0, depth = 0, x = 0, y = 0, z = 0;
  hole->GetHoleType(&type);
  hole->GetDiameter(&diameter);
  hole->GetDepth(&depth);
  hole->GetAxis(&x, &y, &z);
  hole->GetFaceCount(&faceCount);
  // The hole's values are compared exactly, so they must come back as given to the builder, with
  // no rounding from a conversion. Type 1 is the third argument of Hole.
  EXPECT_EQ(type, 1);
  EXPECT_EQ(diameter, 0.010);
  EXPECT_EQ(depth, 0.01);
  EXPECT_EQ(z, -1);
  ASSERT_EQ(faceCount, 1);
  IFace2* face = nullptr;
  hole->GetFaces(1, &face);
  ASSERT_TRUE(face);
  double area = 0;
  face->GetArea(&area);
  // The one face is the cylindrical wall, pi * diameter * depth = 3.14e-4; no bottom disc is
  // counted.
  EXPECT_NEAR(area, std::numbers::pi * 0.010 * 0.01, 1e-15);
  face->Release();
  CComQIPtr<IMachiningFeatureHole> tapped(com::AsUnknown(feature(3)));
  VARIANT_BOOL isTapped = 0;
  double thread = 0;
  tapped->IsTapped(&isTapped);
  tapped->GetThreadDiameter(&thread);
  EXPECT_EQ(isTapped, VARIANT_TRUE);
  EXPECT_EQ(thread, 0.006);

  CComQIPtr<IMachiningMillingFeature> slot(com::AsUnknown(feature(6)));
  ASSERT_TRUE(slot);
  VARIANT_BOOL open = 0;
  slot->GetMillingType(&type);
  slot->IsOpen(&open);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(open, VARIANT_TRUE);

  // A milling feature is no turning feature.
  EXPECT_FALSE(CComQIPtr<IMachiningTurningFeature>(com::AsUnknown(feature(6))));

  CComPtr<IDispatch> missing;
  long status = -1;
  // An unknown id gives S_FALSE, which SUCCEEDED accepts, so a caller has to look at status or the
  // pointer to learn that nothing was found.
  EXPECT_EQ(f.recognizer->GetFeatureById(99, &missing, &status), S_FALSE);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(missing);
}

TEST(MachiningRecognizer, TurningAndEndCutValues) {
  {
    Fixture f("Shaft");
    CComPtr<IDispatch> d;
    long status = 0;
    f.recognizer->GetFeatureById(1, &d, &status);
    CComQIPtr<IMachiningTurningFeature> groove(com::AsUnknown(d));
    ASSERT_TRUE(groove);
    long kind = 0, type = 0, nested = 0, second = 0;
    double length = 0, radius = 0;
    groove->GetTurningKind(&kind);
    groove->GetTurningType(&type);
    groove->GetNestedHoleId(&nested);
    groove->GetSecondBodyId(&second);
    groove->GetGrooveLength(&length);
    groove->GetOuterRadius(&radius);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(type, 2);
    // -1 means no nested hole and no second body; starting from 0 proves that the calls write it.
    EXPECT_EQ(nested, -1);
    EXPECT_EQ(second, -1);
    EXPECT_EQ(length, 0.004);
    EXPECT_EQ(radius, 0.02);
    CComPtr<IBody> removal;
    ASSERT_EQ(f.recognizer->GetTurningRemovalBody(1, &removal), S_OK);
    double props[12];
    removal->GetMassProperties(0, props);
    // Element 3 is the volume. It equals the 3e-6 passed to Turning for this groove.
    EXPECT_NEAR(props[3], 3e-6, 1e-18);
  }
  {
    Fixture f("Tube1");
    CComPtr<IDispatch> d;
    long status = 0;
    f.recognizer->GetFeatureById(2, &d, &status);
    CComQIPtr<IWeldmentEndCutFeature> cut(com::AsUnknown(d));
    ASSERT_TRUE(cut);
    double length = 0, area = 0;
    cut->GetCutLength(&length);
    cut->GetCutArea(&area);
    EXPECT_EQ(length, 0.04);
    // Section of the square tube: the inner side is 0.04 - 2 * 0.003 = 0.034, so the area is
    // 0.0016 - 0.001156 = 0.000444.
    EXPECT_NEAR(area, 0.04 * 0.04 - 0.034 * 0.034, 1e-12);
  }
}

TEST(MachiningRecognizer, VolumesAndZeroedOutputs) {
  Fixture f("Block");
  double volume = -1, value = -1;
  ASSERT_EQ(f.recognizer->GetHoleVolume(1, 0, &volume, &value), S_OK);
  // Hole 1 has diameter 0.008, so the radius is 0.004 and the volume about 1.005e-6; the second
  // output is its depth.
  EXPECT_NEAR(volume, std::numbers::pi * 0.004 * 0.004 * 0.02, 1e-15);
  EXPECT_EQ(value, 0.02);
  // The outputs still hold the values of the call before, so the zeros show that a failing call
  // clears them.
  EXPECT_EQ(f.recognizer->GetHoleVolume(99, 0, &volume, &value), E_FAIL);
  EXPECT_EQ(volume, 0);
  EXPECT_EQ(value, 0);

  long status = -1;
  // Floor 6e-4 plus walls 6e-4 and 4e-4 makes 1.6e-3, and times 0.001 gives 1.6e-6. Nothing is
  // added for the corners where walls meet.
  ASSERT_EQ(f.recognizer->GetFeatureOffsetVolume(5, 0, 0.001, &volume, &status), S_OK);
  EXPECT_EQ(status, 0);
  // The pocket's floor and walls, 1 mm thick.
  EXPECT_NEAR(volume, (0.02 * 0.03 + 2 * 0.03 * 0.01 + 2 * 0.02 * 0.01) * 0.001, 1e-15);
  EXPECT_EQ(f.recognizer->GetFeatureOffsetVolume(99, 0, 0.001, &volume, &status), E_FAIL);
  EXPECT_EQ(volume, 0);
  EXPECT_EQ(status, 1);

  // Milling removal body: the pocket's volume within the block.
  CComPtr<IBody> removal;
  ASSERT_EQ(f.recognizer->GetMillingRemovalBody(5, &removal), S_OK);
  double props[12];
  removal->GetMassProperties(0, props);
  EXPECT_NEAR(props[3], 0.02 * 0.03 * 0.01, 1e-15);
  CComPtr<IBody> none;
  // Id 5 exists but is a pocket: this call goes by the feature's kind as well as its id.
  EXPECT_EQ(f.recognizer->GetChamferRemovalBody(5, &none), E_FAIL);
  EXPECT_FALSE(none);

  // Before any recognition every list is empty and every call fails with zeroed outputs.
  CComPtr<IMachiningFeatureRecognizer> fresh;
  host::HostGeometry other = Machined();
  host::GeometryModel model(other);
  model.Recognizer(&fresh);
  long count = 9;
  // Recognize was not called on this one, so the count fails even though the model has holes, and
  // the 9 is overwritten with 0.
  EXPECT_EQ(fresh->GetHoleCount(&count), E_FAIL);
  EXPECT_EQ(count, 0);
}

}  // namespace
