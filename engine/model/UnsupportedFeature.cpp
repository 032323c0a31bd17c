// The feature factory's registrations of the unsupported host features, keys 5 to 10.
#include "UnsupportedFeature.h"

#include "EngineFactories.h"
#include "MachiningBodyInterface.h"

#include <algorithm>
#include <iterator>

namespace Weldment {
namespace {

// The factory hands the machining side of the owning body; the body itself is the cost entity that
// gives the document and recalculates.
CostEntityInterface* CostEntityOf(MachiningBodyInterface* body) { return body; }

template <int N>
mvmFeatureInterface* CreateUnsupported(MachiningBodyInterface* body, MorvaneFeatureManager* manager,
                                       FeatureCounter* counter, CComPtr<IDispatch> feature) {
  return new UnsupportedFeature<N>(CostEntityOf(body), manager, counter, feature, body);
}

template <int N>
mvmFeatureInterface* CopyUnsupported(mvmFeatureInterface* source, MachiningBodyInterface* body,
                                     MorvaneFeatureManager*, FeatureCounter*, CComPtr<IDispatch>) {
  auto* feature = dynamic_cast<UnsupportedFeature<N>*>(source);
  return feature ? new UnsupportedFeature<N>(*feature, CostEntityOf(body), body) : nullptr;
}

void DestroyFeature(mvmFeatureInterface* feature) { delete feature; }

template <int N>
bool RegisterOne() {
  return FeatureFactory::Instance().Register(static_cast<mvmFeatureTypeEnum>(N), &CreateUnsupported<N>,
                                             &DestroyFeature, &CopyUnsupported<N>);
}

const bool kUnsupportedRegistered = RegisterUnsupportedFeatures();

}  // namespace

bool RegisterUnsupportedFeatures() {
  // Every kind is registered even when an earlier one fails.
  static const bool registered = [] {
    const bool results[] = {RegisterOne<5>(), RegisterOne<6>(), RegisterOne<7>(),
                            RegisterOne<8>(), RegisterOne<9>(), RegisterOne<10>()};
    return std::all_of(std::begin(results), std::end(results), [](bool done) { return done; });
  }();
  (void)kUnsupportedRegistered;
  return registered;
}

}  // namespace Weldment
