// The factory entries of the sheet-metal body's test fakes.
#include "SheetMetalBodyTestSupport.h"

namespace smbodytest {

namespace {

using namespace Weldment;

// Swaps fake features, cut paths and setups into the process-wide factories for as long as a
// FakeKinds object lives. The small functions are the create, copy and destroy callbacks. StandIn
// packs three of them into an entry, exchanges it for the one in place and hands that one back.
// The constructor keeps those earlier entries and the destructor puts them back, so FakeKinds
// objects that overlap must end in reverse order of creation. The copy callbacks downcast without
// a check, so they may only be given objects that are the matching fake.
template <int Kind>
mvcFeatureInterface* MakeFakeFeature(SheetMetalBodyInterface* body, MorvaneFeatureManager*, FeatureCounter*,
                                     CComPtr<IDispatch>) {
  return new FakeFeature(Kind, body);
}
template <int Kind>
mvcFeatureInterface* CopyFakeFeature(mvcFeatureInterface* source, SheetMetalBodyInterface* body,
                                     MorvaneFeatureManager*, FeatureCounter*, CComPtr<IDispatch>) {
  // The copy constructor takes over every field, including the body pointer and the update count,
  // so the copy must then be pointed at its new owner.
  auto* copy = new FakeFeature(*static_cast<FakeFeature*>(source));
  copy->body = body;
  return copy;
}
void DestroyFakeFeature(mvcFeatureInterface* feature) { delete feature; }

// The entity set and the bool reference are ignored, so the caller's flag keeps the value it came
// in with.
mvcCutPathInterface* MakeFakeCutPath(SheetMetalBodyInterface* body, const std::set<IUnknown*>&, bool&) {
  return new FakeCutPath(body);
}
mvcCutPathInterface* CopyFakeCutPath(mvcCutPathInterface* source, SheetMetalBodyInterface* body,
                                     const std::set<IUnknown*>&, bool&) {
  auto* copy = new FakeCutPath(*static_cast<FakeCutPath*>(source));
  copy->body = body;
  return copy;
}
void DestroyFakeCutPath(mvcCutPathInterface* path) { delete path; }

// A FakeSetup holds no body pointer, so a plain member-wise copy is complete and nothing has to be
// re-pointed.
mvcSetupCostInterface* CopyFakeSetup(mvcSetupCostInterface* source) {
  return new FakeSetup(*static_cast<FakeSetup*>(source));
}
void DestroyFakeSetup(mvcSetupCostInterface* setup) { delete setup; }
mvcSetupCostInterface* MakeAutoSetup(int32_t key, SheetMetalBodyInterface*) {
  // FakeSetupCost() is read at this moment: a test that changes it affects setups made later, not
  // those already made.
  return new FakeSetup(mvcSetupCostTypeEnum::SheetMetalFeatureSetup, key, FakeSetupCost());
}
mvcSetupCostInterface* CopyAutoSetup(mvcSetupCostInterface* source, int32_t, SheetMetalBodyInterface*) {
  return CopyFakeSetup(source);
}
mvcSetupCostInterface* MakeCustomSetup(mvcCustomSetupTypeEnum type, SheetMetalBodyInterface*) {
  // The offset goes into the source id, so a type with value 2 reports 102; automatic setups share
  // this setup type but report their key unchanged.
  return new FakeSetup(mvcSetupCostTypeEnum::SheetMetalFeatureSetup, 100 + static_cast<int32_t>(type),
                       FakeSetupCost());
}
mvcSetupCostInterface* CopyCustomSetup(mvcSetupCostInterface* source, mvcCustomSetupTypeEnum,
                                       SheetMetalBodyInterface*) {
  return CopyFakeSetup(source);
}
mvcSetupCostInterface* MakeTemplateSetup(int32_t id, SheetMetalBodyInterface*) {
  return new FakeSetup(mvcSetupCostTypeEnum::TemplateSetup, id, FakeSetupCost());
}
mvcSetupCostInterface* CopyTemplateSetup(mvcSetupCostInterface* source, int32_t, SheetMetalBodyInterface*) {
  return CopyFakeSetup(source);
}
mvcSetupCostInterface* MakeLocalSetup(const CString& name) {
  // Local setups are told apart by name, so the source id is 0 for all of them.
  auto* setup = new FakeSetup(mvcSetupCostTypeEnum::LocalSetup, 0, FakeSetupCost());
  setup->name = name;
  return setup;
}
// The name passed in is ignored; the copy keeps the name of its source.
mvcSetupCostInterface* CopyLocalSetup(mvcSetupCostInterface* source, const CString&) { return CopyFakeSetup(source); }

template <class Factory, class Key, class Create, class Copy, class Destroy>
typename Factory::Entry StandIn(Factory& factory, Key key, Create create, Copy copy, Destroy destroy) {
  typename Factory::Entry entry;
  entry.create = create;
  entry.createFrom = copy;
  entry.destroy = destroy;
  // Exchange returns the entry that was registered before, which is what the destructor needs
  // later.
  return factory.Exchange(key, entry);
}

}  // namespace

FakeKinds::FakeKinds() {
  auto& features = SheetMetalFeatureFactory::Instance();
  // The push order matters: the destructor restores by index, 0 for bend, 1 for hem and 2 for
  // punch. The template argument is the kind the fake reports as its feature type.
  m_features.push_back(StandIn(features, mvcFeatureTypeEnum::Bend, &MakeFakeFeature<1>, &CopyFakeFeature<1>,
                               &DestroyFakeFeature));
  m_features.push_back(StandIn(features, mvcFeatureTypeEnum::Hem, &MakeFakeFeature<2>, &CopyFakeFeature<2>,
                               &DestroyFakeFeature));
  m_features.push_back(StandIn(features, mvcFeatureTypeEnum::Punch, &MakeFakeFeature<3>, &CopyFakeFeature<3>,
                               &DestroyFakeFeature));
  m_cutPath = StandIn(CutPathFactory::Instance(), mvcFeatureTypeEnum::CutPath, &MakeFakeCutPath, &CopyFakeCutPath,
                      &DestroyFakeCutPath);
  m_auto = StandIn(AutoFeatureSetupFactory::Instance(), mvcSetupCostTypeEnum::SheetMetalFeatureSetup, &MakeAutoSetup,
                   &CopyAutoSetup, &DestroyFakeSetup);
  // This uses the same key as the automatic setups but another factory, so neither entry replaces
  // the other.
  m_custom = StandIn(CustomFeatureSetupFactory::Instance(), mvcSetupCostTypeEnum::SheetMetalFeatureSetup,
                     &MakeCustomSetup, &CopyCustomSetup, &DestroyFakeSetup);
  m_template = StandIn(SheetMetal::TemplateSetupFactory::Instance(), mvcSetupCostTypeEnum::TemplateSetup,
                       &MakeTemplateSetup, &CopyTemplateSetup, &DestroyFakeSetup);
  m_local = StandIn(SheetMetal::LocalSetupFactory::Instance(), mvcSetupCostTypeEnum::LocalSetup, &MakeLocalSetup,
                    &CopyLocalSetup, &DestroyFakeSetup);
}

// Each saved entry must go back under the key it was taken from, or the fakes would stay
// registered for later tests.
FakeKinds::~FakeKinds() {
  auto& features = SheetMetalFeatureFactory::Instance();
  features.Exchange(mvcFeatureTypeEnum::Bend, m_features[0]);
  features.Exchange(mvcFeatureTypeEnum::Hem, m_features[1]);
  features.Exchange(mvcFeatureTypeEnum::Punch, m_features[2]);
  CutPathFactory::Instance().Exchange(mvcFeatureTypeEnum::CutPath, m_cutPath);
  AutoFeatureSetupFactory::Instance().Exchange(mvcSetupCostTypeEnum::SheetMetalFeatureSetup, m_auto);
  CustomFeatureSetupFactory::Instance().Exchange(mvcSetupCostTypeEnum::SheetMetalFeatureSetup, m_custom);
  SheetMetal::TemplateSetupFactory::Instance().Exchange(mvcSetupCostTypeEnum::TemplateSetup, m_template);
  SheetMetal::LocalSetupFactory::Instance().Exchange(mvcSetupCostTypeEnum::LocalSetup, m_local);
}

}  // namespace smbodytest
