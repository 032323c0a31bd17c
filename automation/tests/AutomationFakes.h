// A part, its configuration and bodies answering as the engine does for what the automation objects read,
// with a log of what they were asked to do; the rest answers neutrally.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BodyNames.h"
#include "RowNeutralEngine.h"

#include "com/SmartPtr.h"
#include "com/Variant.h"

namespace autotest {

using namespace Weldment;

// Answers come from public fields, so a test sets a field and the next read sees it. The Apply
// methods for quantity, lot size and markup only log their value: after ApplyLotSize(3) the log
// holds the entry and lotSize is still 5.
class FakeBody : public rowtest::NeutralMachiningBody {
 public:
  FakeBody(const char16_t* bodyName, int32_t classKind, int32_t bodyCategory, std::vector<std::string>* sharedLog)
      : name(*this, bodyName), kind(classKind), category(bodyCategory), log(sharedLog) {
    // One counter serves every body made in the process, so the ids run "1", "2", "3" and two
    // bodies of one name still differ. Code that compares ids can tell a body from another built
    // later at the same address.
    static int next = 0;
    const std::string key = std::to_string(++next);
    id = mvuPersistentID(key.data(), static_cast<int>(key.size()));
  }
  const CString& GetName() override { return name; }
  ConfigInterface* GetConfiguration() override { return owner; }
  int32_t GetClassKind() override { return kind; }
  // A custom cost hides the class kind: a body of kind 1 answers 2 while customCost is set and 1
  // again after UseCalculatedCost, whereas GetClassKind answers 1 throughout.
  int32_t GetBodyType() override { return customCost ? 2 : kind; }
  int32_t GetBodyCategory() override { return category; }
  const mvuPersistentID& GetPersistentId() override { return id; }
  bool IsExcluded() override { return excluded; }
  void SetExcluded(bool value) override { excluded = value; }
  bool HasCustomCost() override { return customCost; }
  void SetCustomCost(double value, bool) override { customValue = value; }
  double GetCustomCost() override { return customValue; }
  void UseCustomCost() override { customCost = true; }
  void UseCalculatedCost() override {
    customCost = false;
    customValue = -1.0;
  }
  bool IsReadyForCosting(IUnknown*) override { return ready; }
  // A present template, never read through this pointer.
  std::shared_ptr<TemplateInterface> GetTemplate() override {
    // Built with an empty owner, the pointer is not null but owns nothing, so letting it go never
    // deletes the body. The body's address serves merely as a value that is not null.
    return hasTemplate ? std::shared_ptr<TemplateInterface>(std::shared_ptr<void>(), reinterpret_cast<TemplateInterface*>(this))
                       : nullptr;
  }
  void Recalculate(bool) override { Note("Recalculate"); }
  double GetTotalCost(bool, CString*) override { return total; }
  double GetMaterialCost() override { return material; }
  double GetManufacturingCost() override { return manufacturing; }
  double GetSetupCostShare() override { return setupShare; }
  double GetMarkUpCost() override { return markUpCost; }
  double GetTime() override { return minutes; }
  double GetMarkUpPercent() override { return markUpFraction; }
  int32_t GetTotalQuantity() override { return quantity; }
  int32_t GetLotSize() override { return lotSize; }
  int32_t GetMarkUpType() override { return markUpType; }
  bool IsMarkUpApplied() override { return markUpApplied; }
  void ApplyTotalQuantity(int32_t value) override { Note("TotalQuantity " + std::to_string(value)); }
  void ApplyLotSize(int32_t value) override { Note("LotSize " + std::to_string(value)); }
  void ApplyMarkUpType(int32_t value) override { Note("MarkUpType " + std::to_string(value)); }
  bool ApplyMarkUpPercent(double value) override {
    // std::to_string writes six decimals, so 20.0 is logged as "MarkUpPercent 20.000000", and
    // expectations on the log must spell it that way.
    Note("MarkUpPercent " + std::to_string(value));
    return true;
  }
  double GetShopRate() override { return shopRate; }
  bool IsShopRateApplied() override { return shopRateApplied; }
  bool SetShopRate(double rate) override {
    Note("ShopRate " + std::to_string(rate));
    return true;
  }
  bool ApplyShopRateApplied(bool applied) override {
    shopRateApplied = applied;
    return true;
  }
  bool ResetShopRate() override {
    Note("ResetShopRate");
    return true;
  }
  CString GetMaterialClass() override { return u"Steel"; }
  CString GetMaterialName() override { return u"Mild steel"; }
  bool SetCurrentMaterialClass(const CString& value) override {
    Note("MaterialClass " + value.ToUtf8());
    return true;
  }
  bool SetCurrentMaterial(const CString& value) override {
    Note("Material " + value.ToUtf8());
    return true;
  }
  bool ApplyCostingTemplate(CString path) override {
    Note("Template " + path.ToUtf8());
    return false;
  }

  void Note(const std::string& entry) {
    // The name is read when the entry is made, so a renamed body logs under its new name; a body
    // built with a null log stays silent.
    if (log) log->push_back(name.Text().ToUtf8() + ": " + entry);
  }

  // A change of it reaches the owner's list, as an engine body's does.
  BodyNameText name;
  ConfigInterface* owner = nullptr;
  int32_t kind;
  int32_t category;
  std::vector<std::string>* log;
  mvuPersistentID id;
  bool excluded = false;
  bool customCost = false;
  double customValue = -1.0;
  bool ready = true;
  bool hasTemplate = true;
  // The total includes the markup: 100 less 15 leaves 85 as the cost to manufacture. The markup is
  // kept as a fraction, 0.15, which scripts read as 15 percent.
  double total = 100.0, material = 30.0, manufacturing = 50.0, markUpCost = 15.0, markUpFraction = 0.15;
  // The setups' share the manufacturing holds.
  double setupShare = 6.0;
  double minutes = 0.0;
  int32_t quantity = 10, lotSize = 5, markUpType = 0;
  bool markUpApplied = true;
  double shopRate = 60.0;
  bool shopRateApplied = false;
};

class FakeConfig : public rowtest::NeutralConfig {
 public:
  int32_t GetId() override { return 7; }
  BodyInterface* GetActiveBody() override { return active; }
  BodyList& GetBodies() override { return bodies; }
  // The engine's replacement: the old body is deleted and a new one of the kind takes its place.
  BodyInterface* ChangeBodyType(BodyInterface* body, int32_t kind) override {
    auto it = std::find(bodies.begin(), bodies.end(), body);
    // A body that is not in the list or a negative kind, such as the -1 an unknown method code
    // maps to, changes nothing.
    if (it == bodies.end() || kind < 0) return nullptr;
    auto* old = static_cast<FakeBody*>(body);
    auto made = std::make_unique<FakeBody>(old->name.Text().GetString(), kind, old->category, old->log);
    // Name, category, log and id carry over and the other fields start afresh, so the new body
    // differs from the old one by its address and perhaps its kind, and a custom cost or exclusion
    // is lost.
    made->id = old->id;
    made->owner = this;
    bodies.Replace(it, made.get());
    if (active == body) active = made.get();
    // This deletes the old body, so it comes after the list and active have been pointed at the
    // new one; old and body must not be used from here on.
    owned.erase(std::find_if(owned.begin(), owned.end(), [&](const auto& held) { return held.get() == body; }));
    owned.push_back(std::move(made));
    return *it;
  }
  double GetTotalCost(bool, CString*) override { return 250.0; }
  double GetMaterialCost() override { return 60.0; }
  double GetManufacturingCost() override { return 140.0; }
  double GetMarkUpCost() override { return 25.0; }
  double GetMarkUpPercent() override { return 0.1; }
  int32_t GetTotalQuantity() override { return 4; }
  int32_t GetLotSize() override { return 2; }
  int32_t GetMarkUpType() override { return 1; }
  bool IsMarkUpApplied() override { return markUpApplied; }

  FakeBody* Add(const char16_t* name, int32_t kind, int32_t category, std::vector<std::string>* log) {
    owned.push_back(std::make_unique<FakeBody>(name, kind, category, log));
    owned.back()->owner = this;
    bodies.push_back(owned.back().get());
    return owned.back().get();
  }

  // The list does not own its bodies. A test may take one out and put it back, or insert one of
  // its own, while owned keeps those made by Add alive.
  BodyList bodies;
  BodyInterface* active = nullptr;
  bool markUpApplied = true;
  std::vector<std::unique_ptr<FakeBody>> owned;
};

class FakePart : public rowtest::NeutralPart {
 public:
  std::weak_ptr<const void> GetLifetimeToken() override { return lifetime; }
  ConfigInterface* GetConfiguration(int32_t index) override { return index == -1 ? configuration.get() : nullptr; }
  BodyInterface* GetActiveBody() override { return configuration ? configuration->active : nullptr; }
  void ActivateBody(BodyInterface* body, bool) override {
    if (configuration) configuration->active = body;
    log.push_back("ActivateBody");
  }
  bool StartCosting(const CString& path) override { return path.Find(u".mrvctc") >= 0; }
  void UpdateCostBreakdown() override { log.push_back("UpdateCostBreakdown"); }
  void RedrawTaskpane() override { log.push_back("RedrawTaskpane"); }
  void RecalculateAllBodies(Morvhost::IModelDocument*) override { log.push_back("CostAll"); }
  bool ApplyTotalQuantity(int32_t value) override {
    log.push_back("part TotalQuantity " + std::to_string(value));
    return true;
  }
  bool ApplyMarkUpPercent(double value) override {
    log.push_back("part MarkUpPercent " + std::to_string(value));
    return true;
  }

  FakeBody* Add(const char16_t* name, int32_t kind, int32_t category = 1) {
    return configuration->Add(name, kind, category, &log);
  }
  // What closing the document does to the wrapper.
  void Close() {
    // The weak pointers handed out by GetLifetimeToken expire here, and the bodies are destroyed
    // with the configuration, so a later use of a kept body pointer would read freed memory.
    lifetime.reset();
    configuration.reset();
  }

  std::shared_ptr<const int> lifetime = std::make_shared<const int>(0);
  std::unique_ptr<FakeConfig> configuration = std::make_unique<FakeConfig>();
  // Bodies made through Add write here too, so the entries stand in the order in which part and
  // bodies were called.
  std::vector<std::string> log;
};

// Invokes a member by name (call-order arguments) and answers its result.
template <class... V>
CComVariant Call(IDispatch* target, const char16_t* name, const V&... args) {
  CComVariant result;
  // The spare element keeps the array from having length zero when a member takes no arguments;
  // the count passed on leaves it out.
  const VARIANT list[sizeof...(V) + 1] = {args..., VARIANT{}};
  com::DispatchInvoke(target, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, list, sizeof...(V), &result);
  return result;
}

}  // namespace autotest
