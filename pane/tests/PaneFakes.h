// The pane's stand-ins for the bridge's services: a unit system that writes millimetres and euros, an engine
// that records notifications and a bridge handing them out. Shared by the tests and the benchmarks.
#pragma once

#include <cstdlib>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "CostingAppBridgeInterface.h"
#include "NeutralBridge.h"
#include "NeutralEngine.h"
#include "ResourceManagerInterface.h"
#include "UnitSystemInterface.h"
#include "base/CString.h"
#include "base/Geometry.h"

namespace panetest {

// Millimetres, kilograms, seconds and euros; kind 12 is a plain number.
class PaneUnitSystem : public UnitSystemInterface {
 public:
  // With 0 lengths are written in inches, with other values in millimetres; the remaining symbols
  // do not depend on it.
  int32_t system = 1;
  CString currency = u"EUR";
  void SetUnitSystem(int32_t s, const CString&, const CString& c) override {
    system = s;
    currency = c;
  }
  void SetCurrencySymbol(const CString& c) override { currency = c; }
  void SetDecimalSeparator(const CString&) override {}
  // Commas become points before strtod reads the text, so "2,5" gives 2.5. Reading stops at the
  // first character that does not belong to the number: "12 mm" gives 12, and text without a
  // leading number gives 0.
  double ParseNumber(const CString& text) const override {
    CString number = text;
    number.Replace(u",", u".");
    return std::strtod(number.ToUtf8().c_str(), nullptr);
  }
  // Joins the rounded number and its unit with a space, and leaves the space out when there is no
  // unit. Kind 0 with the value 2.5 and one decimal gives "2.5 mm".
  CString Format(int32_t kind, double value, int32_t decimals) const override {
    CString text;
    text.Format(u"%.*f", decimals, value);
    // Kind 12 has to be caught here because GetUnitSymbol answers "s" for it, which would
    // otherwise follow a plain number.
    const CString unit = kind == 12 ? CString() : GetUnitSymbol(kind == 13 ? 13 : kind);
    return unit.IsEmpty() ? text : text + u" " + unit;
  }
  CString GetUnitSymbol(int32_t kind) const override {
    switch (kind) {
      case 0: return system == 0 ? CString(u"in") : CString(u"mm");
      case 1: return u"kg";
      case 7: return currency;
      case 12: return u"s";
      case 13: return u"mm³";
      case 19: return u"h";
      case 20: return u"ft";
      case 23: return u"m";
      default: return CString();
    }
  }
  // Kinds 7 and 1 give "EUR/kg" with the starting currency.
  CString GetRateUnitSymbol(int32_t a, int32_t b) const override { return GetUnitSymbol(a) + u"/" + GetUnitSymbol(b); }
  bool UsesDecimalComma() const override { return false; }
  CString ToDisplayNumberText(const CString& text) const override { return text; }
  int32_t GetUnitSystem() const override { return system; }
  CString ToInvariantNumberText(const CString& text) const override { return text; }
};

// The member order matters: RecordingEngine fills this by position from a braced list.
struct Notification {
  POINT point;
  CString text;
  CString second;
  int kind;
  int mode;
};

class RecordingEngine : public NeutralEngine {
 public:
  std::vector<Notification> notifications;
  // Keeps the arguments in call order and shows nothing; the last string is not recorded.
  void ShowNotification(int32_t x, int32_t y, const CString& text, const CString& second, int32_t kind, int32_t mode,
                        const CString&) override {
    notifications.push_back({POINT{x, y}, text, second, kind, mode});
  }
};

// Names translated by appending " (en)", so that a test sees the translation happen.
class PaneBridge : public NeutralBridge {
 public:
  // Held by their concrete types so that a test can set the currency or read the notifications
  // without a cast; the getters share the same objects through their interfaces.
  std::shared_ptr<PaneUnitSystem> units = std::make_shared<PaneUnitSystem>();
  std::shared_ptr<RecordingEngine> engine = std::make_shared<RecordingEngine>();
  // Empty until a test supplies one, as the picture test does.
  std::shared_ptr<ResourceManagerInterface> resources;
  std::shared_ptr<WeldmentPrjInterface> GetEngine() override { return engine; }
  void LaunchTemplateEditor(const CString& path) override { launchedEditors.push_back(path); }
  std::vector<CString> launchedEditors;
  std::shared_ptr<UnitSystemInterface> GetUnitSystem() override { return units; }
  std::shared_ptr<ResourceManagerInterface> GetResourceManager() override { return resources; }
  HMODULE GetTaskpaneResourceModule() override { return taskpaneModule; }
  HMODULE taskpaneModule = nullptr;
  // Acts for `direction` false and leaves the name alone for true. A name passed twice carries the
  // mark twice: "Steel (en) (en)".
  void TranslateName(CString& name, bool direction) override {
    if (!direction) name += u" (en)";
  }
};

}  // namespace panetest
