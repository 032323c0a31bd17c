// Conversions of the machined body's features over a stand-in block: a hole milled and given back, a
// milling feature that costs no hole left alone, a hole released without a list entry appended once, a
// stock side turned into an end cut and back, with the numbering starting over, a compound hole costed
// through its sub-holes and back, a hole pattern split into holes and rejoined, a pattern member milled and
// given back, and a hole released from the end profile that holds it and nested again.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "HostModelTestFixture.h"
#include "MachiningBody.h"
#include "PartDoc.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"
#include "mvmEndCutFeature.h"
#include "mvmFaceFeat.h"
#include "mvmHoleFeature.h"
#include "mvmMillingFeature.h"
#include "mvmPatternedHole.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "com/Stream.h"
#include "EndProfileFeature.h"

namespace machining_body_conversions_test {

class ConvertingBody : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;
  using Weldment::MachiningBody::convertedMillingFeatures;
  using Weldment::MachiningBody::endProfiles;
  using Weldment::MachiningBody::holes;
  using Weldment::MachiningBody::patternedHoles;
  using Weldment::MachiningBody::stockType;
};

class ConversionTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
    MakeBody(host::TestModelBuilder()
                 .Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02})
                 .Hole(0.008, 0.01)
                 .Hole(0.01, 0.01)
                 .Pocket(0.01, 0.02, 0.03)
                 .Part(),
             u"Block", 1);
  }
  // A new document and body in place of the fixture's.
  void MakeBody(Morvhost::ModelDescription description, const char16_t* name, int32_t stock) {
    body.reset();
    configuration.reset();
    part.reset();
    sink.reset();
    Open(std::move(description));
    sink = std::make_unique<parttest::TestPartSink>(model);
    part = std::make_unique<Weldment::PartDoc>(sink.get(), nullptr);
    configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
    body = std::make_unique<ConvertingBody>(configuration.get(), part->GetPersistentIdOfHostBody(Body(name)));
    body->stockType = stock;
    body->AnalyseBody(true);
  }
  Weldment::mvmPatternedHole* OnlyPattern() {
    if (body->patternedHoles.size() != 1) return nullptr;
    return dynamic_cast<Weldment::mvmPatternedHole*>(body->patternedHoles.front());
  }
  bool Listed(Weldment::mvmHoleFeature* hole) {
    return std::count(body->holes.begin(), body->holes.end(), hole) == 1;
  }
  void TearDown() override {
    body.reset();
    configuration.reset();
    part.reset();
    sink.reset();
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    Weldment::SetProcessBridge(nullptr);
    HostModelTest::TearDown();
  }
  Weldment::mvmHoleFeature* HoleAt(size_t index) {
    auto it = body->holes.begin();
    std::advance(it, index);
    return dynamic_cast<Weldment::mvmHoleFeature*>(*it);
  }
  size_t MillingCount() { return body->GetMillFeatures().size(); }
  Weldment::EndProfileFeature* MakeShaftWithNestedHole();
  // The body written at the current format and read into a new body of the same host body.
  std::unique_ptr<ConvertingBody> ReadBack() {
    CComPtr<IStream> memory;
    CreateMemoryStream(&memory);
    {
      mvuStreamWriter writer(memory);
      writer << Weldment::PartDoc::kStorageVersion;
      body->Write(writer);
      writer.Flush();
    }
    LARGE_INTEGER start{};
    memory->Seek(start, STREAM_SEEK_SET, nullptr);
    auto read = std::make_unique<ConvertingBody>(configuration.get(), body->GetPersistentId());
    mvuStreamReader reader(memory);
    reader.ReadVersion();
    read->Read(reader);
    return read;
  }
  // The names of the listed holes of `of` that an owner keeps (a compound hole or an end profile).
  static std::vector<std::string> ListedOwnedNames(ConvertingBody& of) {
    std::vector<std::string> names;
    for (Weldment::mvmHoleInterface* item : of.holes) {
      auto* hole = dynamic_cast<Weldment::mvmHoleFeature*>(item);
      if (hole && (hole->GetParentHole() || hole->IsTurningFeatureHole())) names.push_back(hole->GetName().ToUtf8());
    }
    return names;
  }

  FakeBridge bridge;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::unique_ptr<parttest::TestPartSink> sink;
  std::unique_ptr<Weldment::PartDoc> part;
  std::unique_ptr<Weldment::ConfigurationData> configuration;
  std::unique_ptr<ConvertingBody> body;
};

using UnmillHole = ConversionTest;
using ConvertFaceToEndCut = ConversionTest;
using ExpandCompoundHole = ConversionTest;
using ReleaseNestedHole = ConversionTest;
using DestroyEndProfile = ConversionTest;

TEST_F(UnmillHole, MilledHoleComesBackIncludedWithItsMarkAndTheMillingFeatureGoes) {
  ASSERT_EQ(body->holes.size(), 2u);
  const size_t millingBefore = MillingCount();
  Weldment::mvmHoleFeature* hole = HoleAt(0);
  Weldment::mvmMillingFeature* milling = body->MillHole(hole, true);
  ASSERT_NE(milling, nullptr);
  EXPECT_EQ(milling->GetName(), CString(u"Milled Hole 1"));
  EXPECT_TRUE(hole->IsExcludedByUser());
  EXPECT_EQ(milling->GetHoleMode(), 2);
  EXPECT_EQ(MillingCount(), millingBefore + 1);
  EXPECT_EQ(body->convertedMillingFeatures.size(), 1u);

  EXPECT_EQ(body->UnmillHole(milling, true), 2);
  EXPECT_FALSE(hole->IsExcludedByUser());
  EXPECT_TRUE(hole->GetLargeHoleMark());
  EXPECT_EQ(body->holes.size(), 2u);
  EXPECT_EQ(MillingCount(), millingBefore);
  EXPECT_TRUE(body->convertedMillingFeatures.empty());
}

TEST_F(UnmillHole, MillingFeatureThatCostsNoHoleAnswersItsModeAndStays) {
  ASSERT_FALSE(body->GetMillFeatures().empty());
  auto* pocket = dynamic_cast<Weldment::mvmMillingFeature*>(body->GetMillFeatures().front());
  const size_t before = MillingCount();
  EXPECT_NE(body->UnmillHole(pocket, false), 2);
  EXPECT_EQ(MillingCount(), before);
}

// A released hole that no list entry matches, even ignoring case, is appended once and costed again.
TEST_F(UnmillHole, ReleasedHoleWithoutAListEntryIsAppendedOnce) {
  Weldment::mvmHoleFeature* hole = HoleAt(1);
  Weldment::mvmMillingFeature* milling = body->MillHole(hole, false);
  ASSERT_NE(milling, nullptr);
  body->holes.remove(hole);
  EXPECT_EQ(body->UnmillHole(milling, false), 2);
  EXPECT_EQ(std::count(body->holes.begin(), body->holes.end(), hole), 1);
  EXPECT_FALSE(hole->IsExcludedByUser());
}

TEST_F(ConvertFaceToEndCut, SideEndCutsAreNumberedFromOneAgainOnceNoneIsLeft) {
  ASSERT_EQ(body->GetFaceFeatures().size(), 6u);
  auto* face = dynamic_cast<Weldment::mvmFaceFeat*>(body->GetFaceFeatures().front());
  body->ConvertFaceToEndCut(face);
  ASSERT_EQ(body->GetEndCutFeatures().size(), 1u);
  EXPECT_EQ(body->GetEndCutFeatures().front()->GetName(), CString(u"End Cut 1"));
  body->RevertEndCutToFace(body->GetEndCutFeatures().front());
  EXPECT_TRUE(body->GetEndCutFeatures().empty());
  body->ConvertFaceToEndCut(face);
  ASSERT_EQ(body->GetEndCutFeatures().size(), 1u);
  EXPECT_EQ(body->GetEndCutFeatures().front()->GetName(), CString(u"End Cut 1"));

  double extent = 0.0, area = 0.0;
  Weldment::FacingFaceList faces;
  body->GetSideMeasures(99, extent, area, faces);
  EXPECT_EQ(extent, -1.0);
  EXPECT_EQ(area, -1.0);
}

// ---- Patterned holes ----

class PatternConversionTest : public ConversionTest {
 protected:
  void SetUp() override {
    ConversionTest::SetUp();
    host::TestModelBuilder builder;
    builder.Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02});
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
      builder.Hole(0.006, 0.02);
      ids.push_back(builder.LastFeatureId());
    }
    builder.HolePattern(ids);
    MakeBody(builder.Part(), u"Block", 1);
  }
};

using SplitPatternedHole = PatternConversionTest;
using MillHole = PatternConversionTest;

TEST_F(SplitPatternedHole, MembersCountAsHolesOnceAndTheRejoinedPatternCountsThemAgain) {
  Weldment::mvmPatternedHole* pattern = OnlyPattern();
  ASSERT_NE(pattern, nullptr);
  std::vector<Weldment::mvmHoleFeature*> members;
  pattern->GetHoles(members);
  ASSERT_EQ(members.size(), 3u);
  const size_t before = body->holes.size();
  body->SplitPatternedHole(pattern);
  body->SplitPatternedHole(pattern);
  EXPECT_EQ(body->holes.size(), before + 3) << "each member once, however often it is asked";
  EXPECT_FALSE(pattern->IsCounted());
  for (Weldment::mvmHoleFeature* hole : members) {
    EXPECT_TRUE(Listed(hole));
    EXPECT_FALSE(hole->GetName().IsEmpty());
  }
  // Owned by the pattern still: the hole list gives them up before it is written or destroyed.
  Weldment::HoleFeatureList owned = body->TakeOutOwnedHoles();
  EXPECT_EQ(owned.size(), 3u);
  body->holes.splice(body->holes.end(), owned);
  body->SplitPatternedHole(nullptr);

  body->RejoinPatternedHole(members[1]);
  EXPECT_TRUE(pattern->IsCounted());
  EXPECT_EQ(body->holes.size(), before);
  EXPECT_EQ(body->patternedHoles.size(), 1u);
  body->RejoinPatternedHole(body->holes.empty() ? nullptr : body->holes.front());  // not a member: nothing
  EXPECT_EQ(body->holes.size(), before);
}

// The split is kept with the body's record and by a copy of the body: the pattern still counts nothing and
// its members are holes of the list, each once.
TEST_F(SplitPatternedHole, TheSplitIsKeptByTheRecordAndByACopy) {
  Weldment::mvmPatternedHole* pattern = OnlyPattern();
  ASSERT_NE(pattern, nullptr);
  const size_t before = body->holes.size();
  body->SplitPatternedHole(pattern);
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    writer << Weldment::PartDoc::kStorageVersion;
    body->Write(writer);
    writer.Flush();
  }
  LARGE_INTEGER start{};
  memory->Seek(start, STREAM_SEEK_SET, nullptr);
  ConvertingBody read(configuration.get(), body->GetPersistentId());
  {
    mvuStreamReader reader(memory);
    reader.ReadVersion();
    read.Read(reader);
  }
  ConvertingBody copy(*body, configuration.get(), body->GetPersistentId());
  for (ConvertingBody* other : {&read, &copy}) {
    SCOPED_TRACE(other == &read ? "read" : "copied");
    ASSERT_EQ(other->patternedHoles.size(), 1u);
    auto* kept = dynamic_cast<Weldment::mvmPatternedHole*>(other->patternedHoles.front());
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->IsCounted());
    std::vector<Weldment::mvmHoleFeature*> members;
    kept->GetHoles(members);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(other->holes.size(), before + 3);
    for (Weldment::mvmHoleFeature* hole : members)
      EXPECT_EQ(std::count(other->holes.begin(), other->holes.end(), hole), 1);
  }
}

// A recognition pass after the split, when the host no longer has the pattern: the pattern goes with its
// members, and they leave the hole list with it.
TEST_F(SplitPatternedHole, APatternTheHostDropsTakesItsMembersOutOfTheHoleList) {
  Weldment::mvmPatternedHole* pattern = OnlyPattern();
  ASSERT_NE(pattern, nullptr);
  const size_t before = body->holes.size();
  body->SplitPatternedHole(pattern);
  ASSERT_EQ(body->holes.size(), before + 3);
  pattern->SetInstanceReader([](long) { return std::optional<std::vector<Weldment::mvmPatternInstance>>(); });
  body->AnalyseBody(true);
  EXPECT_TRUE(body->patternedHoles.empty());
  EXPECT_EQ(body->holes.size(), before);
  for (Weldment::mvmHoleInterface* hole : body->holes)
    EXPECT_EQ(dynamic_cast<Weldment::mvmHoleFeature*>(hole)->GetPattern(), nullptr);
}

// A pattern member costed by a milling feature, and the host no longer has the pattern: the milling
// feature lets go of the hole the pattern destroys and costs nothing.
TEST_F(MillHole, AMilledMemberOfAPatternTheHostDropsLeavesItsMillingFeature) {
  Weldment::mvmPatternedHole* pattern = OnlyPattern();
  ASSERT_NE(pattern, nullptr);
  std::vector<Weldment::mvmHoleFeature*> members;
  pattern->GetHoles(members);
  Weldment::mvmMillingFeature* milling = body->MillHole(members[0], true);
  ASSERT_NE(milling, nullptr);
  pattern->SetInstanceReader([](long) { return std::optional<std::vector<Weldment::mvmPatternInstance>>(); });
  body->AnalyseBody(true);
  EXPECT_TRUE(body->patternedHoles.empty());
  ASSERT_EQ(std::count(body->GetMillFeatures().begin(), body->GetMillFeatures().end(),
                       static_cast<Weldment::mvmMillingFeatInterface*>(milling)),
            1);
  EXPECT_EQ(milling->GetHoleFeature(), nullptr);
  EXPECT_FALSE(milling->IsIncluded());
}

TEST_F(MillHole, APatternMemberIsMilledAndGivenBackToItsPattern) {
  Weldment::mvmPatternedHole* pattern = OnlyPattern();
  ASSERT_NE(pattern, nullptr);
  std::vector<Weldment::mvmHoleFeature*> members;
  pattern->GetHoles(members);
  const size_t before = body->holes.size();
  Weldment::mvmMillingFeature* milling = body->MillHole(members[0], true);
  ASSERT_NE(milling, nullptr);
  EXPECT_TRUE(members[0]->IsExcludedByUser());
  EXPECT_EQ(body->UnmillHole(milling, false), 2);
  EXPECT_FALSE(members[0]->IsExcludedByUser());
  EXPECT_TRUE(pattern->HasHole(members[0]));
  EXPECT_EQ(body->holes.size(), before) << "found in its pattern: not appended to the hole list";
  EXPECT_TRUE(body->convertedMillingFeatures.empty());
}

// ---- Compound and nested holes ----

TEST_F(ExpandCompoundHole, CompoundHoleIsCostedThroughItsSubHolesAndBack) {
  host::TestModelBuilder builder;
  builder.Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}).Hole(0.012, 0.02);
  const int compoundId = builder.LastFeatureId();
  builder.Hole(0.006, 0.02);
  const int subId = builder.LastFeatureId();
  Morvhost::ModelDescription description = builder.Part();
  for (auto& hole : description.configurations[0].geometry.bodies[0].recognised.holes) {
    if (hole.id != compoundId) continue;
    hole.compound = true;
    hole.subHoles = {subId};
  }
  MakeBody(std::move(description), u"Block", 1);
  Weldment::mvmHoleFeature* compound = nullptr;
  for (auto* item : body->holes)
    if (auto* hole = dynamic_cast<Weldment::mvmHoleFeature*>(item); hole && hole->HasSubHoles()) compound = hole;
  ASSERT_NE(compound, nullptr);
  ASSERT_EQ(compound->GetSubHoles().size(), 1u);
  Weldment::mvmHoleFeature* sub = compound->GetSubHoles().front();

  body->ExpandCompoundHole(*compound);
  EXPECT_FALSE(compound->IsIncluded());
  EXPECT_TRUE(sub->IsIncluded());
  EXPECT_TRUE(Listed(sub));
  EXPECT_FALSE(sub->GetName().IsEmpty());
  // Kept by the stored data: read back, the sub-hole is listed again.
  EXPECT_EQ(ListedOwnedNames(*ReadBack()), std::vector<std::string>{sub->GetName().ToUtf8()});

  body->CollapseCompoundHole(sub);
  EXPECT_TRUE(compound->IsIncluded());
  EXPECT_FALSE(sub->IsIncluded());
  EXPECT_FALSE(Listed(sub));
  EXPECT_TRUE(Listed(compound));
  body->CollapseCompoundHole(compound);  // no parent: nothing
  EXPECT_TRUE(compound->IsIncluded());
}

// A shaft on cylinder stock whose end profile holds a hole; the profile, or null.
Weldment::EndProfileFeature* ConversionTest::MakeShaftWithNestedHole() {
  host::TestModelBuilder builder;
  builder.Cylinder("Shaft", {0, 0, 0}, {0, 0, 1}, 0.02, 0.1).Hole(0.008, 0.01);
  const int holeId = builder.LastFeatureId();
  builder.Turning(4, 1, 0.02, 1e-6);
  const int profileId = builder.LastFeatureId();
  Morvhost::ModelDescription description = builder.Part();
  for (auto& turning : description.configurations[0].geometry.bodies[0].recognised.turning)
    if (turning.id == profileId) turning.nestedHoleId = holeId;
  MakeBody(std::move(description), u"Shaft", 3);
  Weldment::EndProfileFeature* profile = nullptr;
  for (auto* item : body->endProfiles)
    if (auto* concrete = dynamic_cast<Weldment::EndProfileFeature*>(item); concrete && concrete->GetNestedHole())
      profile = concrete;
  return profile;
}

TEST_F(ReleaseNestedHole, NestedHoleIsReleasedFromItsEndProfileAndNestedAgain) {
  Weldment::EndProfileFeature* profile = MakeShaftWithNestedHole();
  ASSERT_NE(profile, nullptr);
  Weldment::mvmHoleFeature* nested = profile->GetNestedHole();

  body->ConvertEndProfileToHole(profile);
  EXPECT_FALSE(profile->IsIncluded());
  EXPECT_TRUE(nested->IsIncluded());
  EXPECT_TRUE(Listed(nested));
  // Kept by the stored data: read back, the released hole is listed again.
  EXPECT_EQ(ListedOwnedNames(*ReadBack()), std::vector<std::string>{nested->GetName().ToUtf8()});

  body->RevertHoleToEndProfile(nested);
  EXPECT_TRUE(profile->IsIncluded());
  EXPECT_FALSE(nested->IsIncluded());
  EXPECT_FALSE(Listed(nested));
}

// An end profile removed while its released hole is listed and milled: the hole leaves the list and the
// milling feature costs nothing, so neither is left holding the destroyed hole.
TEST_F(DestroyEndProfile, TheReleasedHoleLeavesTheListAndItsMillingFeature) {
  Weldment::EndProfileFeature* profile = MakeShaftWithNestedHole();
  ASSERT_NE(profile, nullptr);
  Weldment::mvmHoleFeature* nested = profile->GetNestedHole();
  body->ConvertEndProfileToHole(profile);
  ASSERT_TRUE(Listed(nested));
  Weldment::mvmMillingFeature* milling = body->MillHole(nested, false);
  ASSERT_NE(milling, nullptr);
  ASSERT_EQ(milling->GetHoleFeature(), nested);

  const size_t profiles = body->endProfiles.size();
  const auto endProfileKind = static_cast<int32_t>(Weldment::mvmFeatureTypeEnum::EndProfile);
  EXPECT_TRUE(body->RemoveFeatureByName(profile->GetName(), endProfileKind, false));
  EXPECT_EQ(body->endProfiles.size(), profiles - 1);
  EXPECT_EQ(std::count(body->holes.begin(), body->holes.end(), static_cast<Weldment::mvmHoleInterface*>(nested)), 0);
  EXPECT_EQ(milling->GetHoleFeature(), nullptr);
  EXPECT_FALSE(milling->IsIncluded());
}

}  // namespace machining_body_conversions_test
