// The machined body's kept removal bodies on the host stand-in: shown by name in the removal colours (an
// unknown name shows nothing), hidden, renamed onto a kept name, and the faces a volume feature asks for.
#include <vector>

#include "FakeMachiningBody.h"
#include "HostModelCalls.h"
#include "MachiningBodyServicesTestSupport.h"
#include "VolumeFeature.h"

namespace machining_volume_bodies_test {

using machining_services_test::ServicesBody;
using MachiningBody_VolumeBodies = machining_services_test::Fixture;

// Counts by the shown flag, not by the length of the display list, so an entry that stays in the
// list after being hidden does not count.
size_t ShownCount(Morvhost::HostDocument* document) {
  size_t shown = 0;
  for (const Morvhost::DisplayedBody& entry : document->DisplayList()) shown += entry.shown ? 1 : 0;
  return shown;
}

// Keeps one box under two names and follows it through showing, hiding, renaming and the face
// query; each step relies on the display state the step before it left.
TEST_F(MachiningBody_VolumeBodies, KeptBodiesAreShownHiddenAndRenamedByName) {
  OpenPart(configtest::Blocks(1));
  {
    ServicesBody body(Configuration(), IdOf(u"A"));
    CComPtr<Morvhost::IModeller> modeller;
    app->GetModeller(&modeller);
    CComPtr<Morvhost::IBody> box;
    // The last three values are the box's edge lengths in metres, here 0.01 each; the first six
    // place and orient it.
    const double values[9] = {0.05, 0.05, 0.0, 0, 0, 1, 0.01, 0.01, 0.01};
    modeller->CreateBodyFromBox(values, &box);
    body.ReplaceVolumeBody(box, u"Volume 1");
    body.ReplaceVolumeBody(box, u"Volume 2");

    // The unknown name is tried while nothing is displayed yet, so a count of 0 proves that the
    // failed call added no shown entry.
    EXPECT_FALSE(body.ShowVolumeBody(u"Volume 9"));
    EXPECT_EQ(ShownCount(document), 0u);
    EXPECT_TRUE(body.ShowVolumeBody(u"Volume 1"));
    // This has to stop the test on failure, because back() on an empty list is undefined.
    ASSERT_EQ(ShownCount(document), 1u);
    const Morvhost::DisplayedBody& shown = document->DisplayList().back();
    EXPECT_EQ(shown.option, 150);
    EXPECT_TRUE(shown.temporary);
    body.HideVolumeBodies();
    EXPECT_EQ(ShownCount(document), 0u);

    // Renamed onto a kept name: that name now shows the renamed body, the old name nothing.
    body.RenameVolumeBody(u"Volume 2", u"Volume 1");
    // The new name is the first argument of the rename and the old name the second, so "Volume 1"
    // must now find nothing while "Volume 2" still finds a body.
    EXPECT_FALSE(body.ShowVolumeBody(u"Volume 1"));
    EXPECT_TRUE(body.ShowVolumeBody(u"Volume 2"));
    body.HideVolumeBodies();

    // The feature is built without a second argument, so the name set on the next line is what
    // ties it to the kept body.
    Weldment::VolumeFeature volume(&body, nullptr);
    volume.SetName(u"Volume 2");
    std::vector<CComPtr<Morvhost::IFace2>> faces;
    body.GetVolumeBodyFaces(&volume, faces);
    // A box has six faces, so 6 means that the whole body was found and walked.
    EXPECT_EQ(faces.size(), 6u);
  }
}

// Round trip through an archive: writing the volume must take its kept body along, and reading
// must hand that body to the machined body the reading feature belongs to.
TEST_F(MachiningBody_VolumeBodies, AVolumesRecordCarriesItsKeptBody) {
  OpenPart(configtest::Blocks(1));
  {
    ServicesBody body(Configuration(), IdOf(u"A"));
    CComPtr<Morvhost::IModeller> modeller;
    app->GetModeller(&modeller);
    CComPtr<Morvhost::IBody> box;
    // The edges are 0.01, 0.02 and 0.01 m, giving 0.01 * 0.02 * 0.01 = 2e-6 cubic metres, the
    // volume expected after reading.
    const double values[9] = {0.05, 0.05, 0.0, 0, 0, 1, 0.01, 0.02, 0.01};
    modeller->CreateBodyFromBox(values, &box);
    body.ReplaceVolumeBody(box, u"Volume 1");
    Weldment::VolumeFeature volume(&body, nullptr);
    volume.SetName(u"Volume 1");
    Weldment::machiningtest::MemoryArchive archive(7);
    volume.Write(archive.Writer());

    // This second body is not given any removal body by the test, so whatever it holds under
    // "Volume 1" after the read came out of the archive.
    ServicesBody other(Configuration(), IdOf(u"A"));
    Weldment::VolumeFeature read(&other, nullptr);
    read.Read(archive.Reader());
    CComPtr<Morvhost::IBody> restored = other.GetVolumeBody(u"Volume 1");
    ASSERT_TRUE(restored);
    EXPECT_NEAR(::GetBodyVolume(restored), 2e-6, 1e-15);
    EXPECT_TRUE(other.ShowVolumeBody(u"Volume 1"));
    other.HideVolumeBodies();
  }
}

// Covers setting a rate without a template, which must leave no rate behind, and then with one,
// where the rate is converted for pricing.
TEST_F(MachiningBody_VolumeBodies, TheRemovalRateIsGivenInTemplateUnitsAndPricesTheBodysVolume) {
  OpenPart(configtest::Blocks(1));
  {
    ServicesBody body(Configuration(), IdOf(u"A"));
    body.UseTemplate(nullptr);
    body.SetRemovalRate(2.0);
    EXPECT_FALSE(body.HasRemovalRate()) << "without a template the units are unknown";

    Weldment::machiningtest::TemplateFixture store;
    store.SetUnits(1);
    body.UseTemplate(store.Get());
    body.SetRemovalRate(2.0);  // per cubic millimetre
    ASSERT_TRUE(body.HasRemovalRate());
    // The getter answers in the template's units again, so the value set comes back as 2.0
    // whatever unit is used inside.
    EXPECT_NEAR(body.GetRemovalRate(), 2.0, 1e-9);
    const double volume = body.GetHostBodyVolume();
    EXPECT_GT(volume, 0.0);
    // One cubic metre is 1e9 cubic millimetres, so 2.0 per cubic millimetre is 2.0e9 per cubic
    // metre of host volume. The tolerance is relative, one part in 1e9, because the product can be
    // large.
    EXPECT_NEAR(body.GetRemovedVolumeValue(), volume * 2.0e9, volume * 2.0e9 * 1e-9);
    // The template store is declared after the body and is therefore destroyed first; detaching
    // here keeps the body from still referring to it at that point.
    body.UseTemplate(nullptr);
  }
}

// A milling feature with a fixed removal volume that records whether it was excluded, which is how
// the test sees both directions of the conversion.
struct ConvertibleSlot : Weldment::machiningtest::FakeMilling {
  using FakeMilling::FakeMilling;
  bool excluded = false;
  double GetRemovalVolume() const override { return 4e-6; }
  void SetExcludedByUser(bool value) override { excluded = value; }
};

TEST_F(MachiningBody_VolumeBodies, AMillingFeatureBecomesAVolumeAndBack) {
  OpenPart(configtest::Blocks(1));
  {
    ServicesBody body(Configuration(), IdOf(u"A"));
    ConvertibleSlot slot(nullptr, Weldment::mvmFeatureTypeEnum::Milling);
    // Converting adds a volume feature and marks the slot as excluded rather than removing it, so
    // the slot is still there to be restored.
    body.ConvertMillToVolumeFeature(&slot);
    ASSERT_EQ(body.GetVolumeFeatures().size(), 1u);
    auto* volume = dynamic_cast<Weldment::VolumeFeature*>(body.GetVolumeFeatures().front());
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(slot.excluded);
    EXPECT_EQ(volume->GetLinkMode(), 2);
    // Exact comparison is fine here: 4e-6 is handed over from the slot, not recomputed.
    EXPECT_EQ(volume->GetRemovalVolume(), 4e-6);
    EXPECT_FALSE(volume->GetName().IsEmpty());
    // After this call the volume has left the feature list, so the checks below look at the body
    // and the slot and no longer use the pointer.
    body.RevertVolumeFeature(volume);
    EXPECT_TRUE(body.GetVolumeFeatures().empty());
    EXPECT_FALSE(slot.excluded);
  }
}

}  // namespace machining_volume_bodies_test
