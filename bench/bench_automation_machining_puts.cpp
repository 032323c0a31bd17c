// A script's puts on a machined body through the machining analysis: each put an IDispatch::Invoke with the
// six block margins in metres, checked, converted to the template's millimetres and forwarded to the body,
// whose setter stores them and whose recalculation costs its 2,000, 6,000 or 20,000 features again; next to
// the same setters and recalculation called directly on the body (ratio_to_engine_calls). The body stands in
// for the engine's: its recalculation walks a feature list doing a stock-dependent computation per feature,
// so that the ratio shows what the automation adds to the engine's own work, not what that work costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "AutomationFakes.h"
#include "BenchRounds.h"
#include "MachiningSpecificBodyInterface.h"
#include "auCostingPart.h"

#include "com/Dispatch.h"
#include "com/SmartPtr.h"

namespace {

using namespace Weldment;

struct Feature {
  double depth, width, length, rate;
};

class FeaturedBody : public rowtest::NeutralMachiningBodyOf<MachiningSpecificBodyInterface> {
 public:
  explicit FeaturedBody(int count) {
    id = mvuPersistentID("bench", 5);
    for (int i = 0; i < count; ++i)
      features.push_back({1.0 + i % 7, 2.0 + i % 11, 3.0 + i % 13, 0.5 + 0.01 * (i % 17)});
  }
  const CString& GetName() override { return name; }
  int32_t GetClassKind() override { return 1; }
  int32_t GetBodyType() override { return 1; }
  const mvuPersistentID& GetPersistentId() override { return id; }
  int32_t GetStockType() override { return 1; }
  double MetresToTemplateLength(double value) override { return value * 1000.0; }
  double TemplateLengthToMetres(double value) override { return value / 1000.0; }
  void SetStockOffsetsMinus(mvuVec3d* offsets) override { minus = *offsets; }
  void SetStockOffsetsPlus(mvuVec3d* offsets) override { plus = *offsets; }
  // Each feature costed from the stock it is cut from.
  void Recalculate(bool) override {
    const double stock = (100.0 + minus.X() + plus.X()) * (50.0 + minus.Y() + plus.Y()) * (20.0 + minus.Z() + plus.Z());
    double sum = 0.0;
    for (const Feature& feature : features)
      sum += feature.rate * std::sqrt(feature.depth * feature.width * feature.length + stock * 1e-6) *
             std::log1p(feature.depth + minus.Z());
    total = sum;
  }
  // What the pane does with a block's margins: both sides stored, the body costed again.
  bool ApplyMargins(double* values, int32_t count) override {
    if (count != 6) return false;
    mvuVec3d low(values[0], values[2], values[4]), high(values[1], values[3], values[5]);
    SetStockOffsetsMinus(&low);
    SetStockOffsetsPlus(&high);
    Recalculate(false);
    return true;
  }

  // What the puts measured here do not reach.
  bool ApplyStockType(int32_t) override { return false; }
  bool ApplyPlateThickness(double) override { return false; }
  bool ApplyGroupOption(int32_t) override { return false; }
  bool ApplyBlankSize(double*, int32_t) override { return false; }
  bool GetMargins(double*) override { return false; }
  bool GetBlankSize(double*) override { return false; }
  bool GetMinimumBlankSize(double*) override { return false; }
  bool IsCurrentPreviewShown() override { return false; }
  bool ApplyPreviewShown(bool) override { return false; }
  bool ApplyOptionIndex(int32_t) override { return false; }
  bool ApplyGeneralValue(int32_t) override { return false; }
  bool ApplyGeneralDouble(double) override { return false; }
  bool ApplyGeneralText(const CString&) override { return false; }

  CString name = u"Block";
  mvuPersistentID id;
  std::vector<Feature> features;
  mvuVec3d minus, plus;
  double total = 0.0;
};

CComVariant Margins(double margin) {
  CComVariant list;
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, 6);
  for (LONG i = 0; i < 6; ++i) {
    double value = margin + 0.0001 * i;
    SafeArrayPutElement(array, &i, &value);
  }
  list.vt = VT_ARRAY | VT_R8;
  list.parray = array;
  return list;
}

void BM_MachiningMarginPuts(benchmark::State& state) {
  const int features = static_cast<int>(state.range(0));
  constexpr int kPuts = 200;
  autotest::FakePart engine;
  FeaturedBody body(features);
  engine.configuration->bodies.push_back(&body);
  engine.configuration->active = &body;
  CComPtr<IDispatch> part;
  part.Attach(mrvCreateCostingPart(&engine));
  CComVariant costing = autotest::Call(part, u"ActiveBody");
  CComVariant analysis = costing.vt == VT_DISPATCH ? autotest::Call(costing.pdispVal, u"GetCostAnalysis") : CComVariant();
  CComVariant machining =
      analysis.vt == VT_DISPATCH ? autotest::Call(analysis.pdispVal, u"GetSpecificAnalysis") : CComVariant();
  if (machining.vt != VT_DISPATCH || !machining.pdispVal) {
    state.SkipWithError("the machined body's analysis was not handed out");
    return;
  }
  std::vector<CComVariant> values;
  for (int i = 0; i < kPuts; ++i) values.push_back(Margins(0.001 * (1 + i % 9)));
  double sum = 0.0;
  const auto script = [&] {
    for (const CComVariant& value : values) {
      com::DispatchInvoke(machining.pdispVal, u"Margins", DISPATCH_PROPERTYPUT, &value, 1, nullptr);
      sum += body.total;
    }
  };
  // Through the body's interface, as any caller of the engine reaches it.
  MachiningSpecificBodyInterface* engineBody = &body;
  benchmark::DoNotOptimize(engineBody);
  const auto direct = [&] {
    for (int i = 0; i < kPuts; ++i) {
      const double margin = 1.0 * (1 + i % 9);
      mvuVec3d low(margin, margin + 0.2, margin + 0.4), high(margin + 0.1, margin + 0.3, margin + 0.5);
      engineBody->SetStockOffsetsMinus(&low);
      engineBody->SetStockOffsetsPlus(&high);
      engineBody->Recalculate(false);
      sum += body.total;
    }
  };
  // Rounds taken in turn, the best of each side: a busy machine slows both alike.
  double automated = 1e9, bare = 1e9;
  for (auto _ : state) {
    for (int round = 0; round < (mrvbench::SmokeRun() ? 1 : 15); ++round) {
      automated = std::min(automated, mrvbench::BestSeconds(1, script));
      bare = std::min(bare, mrvbench::BestSeconds(1, direct));
    }
  }
  benchmark::DoNotOptimize(sum);
  state.counters["features"] = features;
  state.counters["us_per_put"] = automated / kPuts * 1e6;
  state.counters["ratio_to_engine_calls"] = bare > 0 ? automated / bare : 0;
}

BENCHMARK(BM_MachiningMarginPuts)->Apply(mrvbench::GrowthSizes<20000>)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
