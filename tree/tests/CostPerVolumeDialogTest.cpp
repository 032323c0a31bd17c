// The cost-per-volume dialog: values per cubic metre shown and typed per cubic inch or millimetre, the rows
// the operation kind enables, the defaults button and what it shows, refused entries, and the OK paths of
// one volume and of several.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "MillRowFakes.h"
#include "RowSupport.h"
#include "mvmCostPerVolumeDialog.h"

#include "ui/mfc/ModalContext.h"
#include "ui/mfc/ModalRunner.h"

using namespace rowtest;
using namespace Weldment;
using Weldment::Machining::CostPerVolumeTarget;
using Weldment::Machining::mvmCostPerVolumeDialog;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;

namespace costpervolumetest {

// Makes the two settings the dialog depends on adjustable per test: the length unit and the three
// default prices. Everything else keeps the neutral answers of the base class.
class VolumeOptions : public NeutralCostingOptions {
 public:
  int GetUnitSystem() const override { return unitSystem; }
  // Operation kinds count from 1 and the array from 0, so kind 1 reads defaults[0]. Kind 0, which
  // opens the dialog for all rows, is no valid argument here.
  double GetCostPerVolume(int kind) const override { return defaults[static_cast<size_t>(kind - 1)]; }
  // The cases below use 0 for inches, 1 for millimetres and 2 for metres.
  int unitSystem = 0;
  std::array<double, 3> defaults{2.0, 3.0, 4.0};
};

class VolumeBody : public MillBody {
 public:
  // Returning null lets a test open the dialog for a body without options, where values are
  // expected to be shown and stored unconverted.
  CostingOptionsInterface* GetCostingOptions() override { return withOptions ? &volumeOptions : nullptr; }
  VolumeOptions volumeOptions;
  bool withOptions = true;
};

// A single volume whose stored prices a test presets. The geometry and tool queries only satisfy
// the interface and answer zero or false.
class FakeVolume : public FeatureBaseOf<VolumeFeatureInterface> {
 public:
  double GetPassVolume(int32_t, int32_t&) override { return 0; }
  int32_t GetToolCode() const override { return 0; }
  int32_t GetMachiningMethod() const override { return 0; }
  bool IsToolChanged() const override { return false; }
  int32_t GetTurningToolType() const override { return 0; }
  double GetFinishingOffset(int32_t) override { return 0; }
  double GetVolume() override { return 0; }
  double GetCostPerVolume(int32_t kind) override { return values[static_cast<size_t>(kind - 1)]; }
  // Setters write to the call log and leave `values` alone, so a test reads what was stored from
  // the log, and the same volume can be opened again with its preset prices.
  void SetCostPerVolume(int32_t kind, double value) override {
    Log("volume.SetCostPerVolume(" + std::to_string(kind) + "," + Num(value) + ")");
  }
  void SetUseCostPerVolume(bool use) override { Log("volume.SetUseCostPerVolume(" + std::to_string(use) + ")"); }
  std::array<double, 3> values{0.0, 0.0, 0.0};
};

// Stands for several volumes edited at once: it supplies the body and logs one call for each row
// applied, in place of the setters of a single volume.
class FakeTarget : public CostPerVolumeTarget {
 public:
  MachiningBodyInterface* GetCostPerVolumeBody() override { return body; }
  void ApplyCostPerVolume(int32_t kind, double value) override {
    Log("target.Apply(" + std::to_string(kind) + "," + Num(value) + ")");
  }
  MachiningBodyInterface* body = nullptr;
};

// What the dialog showed, copied while it was open, because its controls can no longer be read
// once DoModal has returned.
struct Seen {
  std::array<std::string, 3> texts;
  std::array<bool, 3> enabled{};
  bool defaultsEnabled = false;
  std::string unit;
};

// Reads the dialog, types `typed` into the rows given (empty: left as shown), optionally presses the
// defaults button first, then presses OK (or Cancel); a refused OK leaves the dialog open, then cancelled.
void Script(Seen& seen, std::array<const char16_t*, 3> typed, bool defaults, bool ok, bool refused = false) {
  // This only registers the callback; it runs inside a later DoModal. `seen` is captured by
  // reference and must outlive that call, while the other arguments are copied because Script has
  // returned by then.
  ModalRunner::Expect([&seen, typed, defaults, ok, refused](ModalContext& context) {
    for (int row = 0; row < 3; ++row) {
      // The three value fields have consecutive ids, so rows 0 to 2 are controls 3036 to 3038.
      seen.texts[static_cast<size_t>(row)] = U8(context.ItemText(3036 + row));
      seen.enabled[static_cast<size_t>(row)] = ::IsWindowEnabled(context.Item(3036 + row)) != FALSE;
    }
    seen.defaultsEnabled = ::IsWindowEnabled(context.Item(3029)) != FALSE;
    seen.unit = U8(context.ItemText(3039));
    if (defaults) {
      context.Click(3029);
      // The texts are read again after the click, so `texts` then holds the defaults, whereas
      // `enabled`, `defaultsEnabled` and `unit` still describe the dialog as it opened.
      for (int row = 0; row < 3; ++row) seen.texts[static_cast<size_t>(row)] = U8(context.ItemText(3036 + row));
    }
    // Typing comes after the defaults button, so a typed value replaces a default; a null entry
    // leaves the field untouched.
    for (int row = 0; row < 3; ++row)
      if (typed[static_cast<size_t>(row)]) context.SetItemText(3036 + row, typed[static_cast<size_t>(row)]);
    context.Click(ok ? 3026 : 3160);
    // After a refusal the dialog is still running, and DoModal would not return without this; it
    // makes the result IDCANCEL.
    if (refused) context.End(IDCANCEL);
  });
}

// Takes the number between the comma and the closing parenthesis. For "target.Apply(1,1e+09)" the
// size is 21 and the comma is at 14, so 21 - 14 - 2 = 5 characters, "1e+09", are converted. The
// call must contain a comma and end in a parenthesis.
double LoggedValue(const std::string& call) {
  const size_t comma = call.find(',');
  return std::stod(call.substr(comma + 1, call.size() - comma - 2));
}

}  // namespace costpervolumetest

using namespace costpervolumetest;

// Storage is per cubic metre. A cubic metre holds 1e9 cubic millimetres, so a stored 1e9 is shown
// as 1.0000 and a typed 1 goes back as 1e9. For inches the factor is about 61024.
TEST(mvmCostPerVolumeDialog, ShowsAndStoresPerCubicMetreThroughTheOptionsLengthUnit) {
  RowScope scope;
  mrv::tree::rows::ResourceModuleScope dialogs(scope.Module());
  struct Case {
    const char* what;
    int unitSystem;
    bool withOptions;
    double stored;
    const char* shown;
    double typedOneStores;
  } cases[] = {
      {"inch", 0, true, 61023.84, "1.0000", 61023.84},
      {"millimetre", 1, true, 1e9, "1.0000", 1e9},
      {"metre: no conversion", 2, true, 5.0, "5.0000", 1.0},
      {"no options: no conversion", 0, false, 5.0, "5.0000", 1.0},
  };
  for (const Case& c : cases) {
    VolumeBody body;
    body.volumeOptions.unitSystem = c.unitSystem;
    body.withOptions = c.withOptions;
    FakeVolume volume;
    volume.body = &body;
    volume.values = {c.stored, 0.0, 0.0};
    Seen seen;
    Script(seen, {u"1", nullptr, nullptr}, false, true);
    // Cleared after the setup, so that index 0 of the log is the store made by OK.
    Calls().clear();
    mvmCostPerVolumeDialog dialog(&volume, 1, scope.Module());
    EXPECT_EQ(dialog.DoModal(), IDOK) << c.what;
    EXPECT_EQ(seen.texts[0], c.shown) << c.what;
    EXPECT_EQ(seen.unit, "u7");
    // An assertion, because the lines below index the log. Kind 1 leaves one active row, hence one
    // store, then the use flag, then a single recalculation.
    ASSERT_EQ(Calls().size(), 3u) << c.what;
    // The tolerance is one part in a million, about 0.06 for inches. The exact 1 / 0.0254^3 is
    // 61023.74, so the case expects the rounded factor 61023.84.
    EXPECT_NEAR(LoggedValue(Calls()[0]), c.typedOneStores, c.typedOneStores * 1e-6) << c.what;
    EXPECT_EQ(Calls()[1], "volume.SetUseCostPerVolume(1)");
    EXPECT_EQ(Calls()[2], "body.Recalculate(1)");
  }
}

TEST(mvmCostPerVolumeDialog, OperationKindEnablesItsRowAndOkStoresOnlyActiveRows) {
  RowScope scope;
  mrv::tree::rows::ResourceModuleScope dialogs(scope.Module());
  struct Case {
    int32_t kind;
    std::array<bool, 3> enabled;
    const char* calls;
  } cases[] = {
      {2, {false, true, false}, "volume.SetCostPerVolume(2,1e+09) volume.SetUseCostPerVolume(1) body.Recalculate(1)"},
      {0, {true, true, true},
       "volume.SetCostPerVolume(1,1e+09) volume.SetCostPerVolume(2,1e+09) "
       "volume.SetCostPerVolume(3,1e+09) volume.SetUseCostPerVolume(1) body.Recalculate(1)"},
  };
  for (const Case& c : cases) {
    VolumeBody body;
    body.volumeOptions.unitSystem = 1;
    FakeVolume volume;
    volume.body = &body;
    Seen seen;
    // All three fields are filled, the disabled ones too. With kind 2 the texts in rows one and
    // three must still not reach the volume.
    Script(seen, {u"1", u"1", u"1"}, false, true);
    Calls().clear();
    mvmCostPerVolumeDialog(&volume, c.kind, scope.Module()).DoModal();
    EXPECT_EQ(seen.enabled, c.enabled) << c.kind;
    EXPECT_EQ(Joined(), c.calls) << c.kind;
  }
}

TEST(mvmCostPerVolumeDialog, DefaultsButtonShowsTheOptionsAsTheEnginePricesThem) {
  RowScope scope;
  mrv::tree::rows::ResourceModuleScope dialogs(scope.Module());
  VolumeBody body;
  body.volumeOptions.unitSystem = 0;  // the options hold 2, 3, 4 per cubic inch
  FakeVolume volume;
  volume.body = &body;
  Seen seen;
  // Opened with all prices at zero and cancelled, only to see the state of the defaults button.
  Script(seen, {nullptr, nullptr, nullptr}, false, false);
  mvmCostPerVolumeDialog(&volume, 0, scope.Module()).DoModal();
  EXPECT_FALSE(seen.defaultsEnabled) << "no value of 1e-8 or more";

  // One price above the threshold is enough to enable the button, even though the other two rows
  // are zero.
  volume.values = {0.0, 61023.84, 0.0};
  Script(seen, {nullptr, nullptr, nullptr}, true, true);
  Calls().clear();
  mvmCostPerVolumeDialog(&volume, 0, scope.Module()).DoModal();
  EXPECT_TRUE(seen.defaultsEnabled);
  EXPECT_EQ(seen.texts[0], "2.0000") << "shown per cubic inch, not multiplied";
  EXPECT_EQ(seen.texts[2], "4.0000");
  // Three stores, the use flag and the recalculation. Indexes 0 and 2 below are therefore kinds 1
  // and 3.
  ASSERT_EQ(Calls().size(), 5u);
  // What the engine itself takes for the options' 2 per cubic inch.
  EXPECT_NEAR(LoggedValue(Calls()[0]), 2.0 / std::pow(0.0254, 3), 1.0);
  // 4 per cubic inch is about 244095 per cubic metre. The tolerance of 1 leaves room for the
  // dialog's rounded inch factor, which is off by roughly 0.4 at this size.
  EXPECT_NEAR(LoggedValue(Calls()[2]), 4.0 / std::pow(0.0254, 3), 1.0);
}

TEST(mvmCostPerVolumeDialog, RefusesEntriesThatAreNoNumberOrNegativeAndStoresNothing) {
  RowScope scope;
  mrv::tree::rows::ResourceModuleScope dialogs(scope.Module());
  struct Case {
    const char16_t* typed;
    const char* message;
  } cases[] = {
      {u"abc", "Semi-finishing: please type a number, for example 12.50, from 0 to 1000000000. Nothing was changed."},
      {u"-1", "Semi-finishing: please type a number, for example 12.50, from 0 to 1000000000. Nothing was changed."},
      {u"2x", "Semi-finishing: please type a number, for example 12.50, from 0 to 1000000000. Nothing was changed."},
  };
  for (const Case& c : cases) {
    VolumeBody body;
    FakeVolume volume;
    volume.body = &body;
    Seen seen;
    // Only the middle entry is bad. The rows around it are valid, which shows that all entries are
    // checked before the first one is stored.
    Script(seen, {u"1", c.typed, u"1"}, false, true, true);
    std::string message;
    // The message box opens from within the click on OK, so its answer is registered second: the
    // dialog's script starts first, this runs nested in it, and then the script goes on to cancel.
    ModalRunner::Expect([&](ModalContext& context) {
      message = U8(context.Record().text);
      context.Answer(IDOK);
    });
    Calls().clear();
    EXPECT_EQ(mvmCostPerVolumeDialog(&volume, 0, scope.Module()).DoModal(), IDCANCEL);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(Joined(), "") << "the valid first row is not stored either";
  }
}

TEST(mvmCostPerVolumeDialog, SeveralVolumesGoThroughTheTargetWithOneRecalculation) {
  RowScope scope;
  mrv::tree::rows::ResourceModuleScope dialogs(scope.Module());
  VolumeBody body;
  body.volumeOptions.unitSystem = 1;
  FakeTarget target;
  target.body = &body;
  Seen seen;
  Script(seen, {u"1", nullptr, u"3"}, false, true);
  Calls().clear();
  // The starting values are passed in, since a target has no getter for them. The second row is
  // left as shown, 2.0000 per cubic millimetre, and is still applied as 2e9. No use flag is set
  // through the target, and three applied rows cause one recalculation.
  mvmCostPerVolumeDialog dialog(&target, 0, scope.Module(), {1e9, 2e9, 0.0});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(seen.texts[1], "2.0000");
  EXPECT_EQ(seen.enabled, (std::array<bool, 3>{true, true, true}));
  EXPECT_EQ(Joined(), "target.Apply(1,1e+09) target.Apply(2,2e+09) target.Apply(3,3e+09) body.Recalculate(1)");
}
