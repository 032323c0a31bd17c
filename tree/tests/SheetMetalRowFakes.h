// Fakes of the sheet-metal body, its template, material, options, features and cut paths, and of custom
// and fixed-cost operations, each recording its changing calls in the row tests' ordered log. An object
// the engine destroys is marked, and any later call on it fails the test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "RowTestSupport.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalNeutralEngine.h"

namespace rowtest {

// Stands in for the costing engine behind the rows: tests set public fields, getters return them,
// and changing calls are written to the log. Many setters only log and leave the field alone, so a
// test reads the call from the log and not from the getter; user costs are the main exception and
// are stored. A negative user cost means none, and any other value, zero included, wins over the
// object's own cost. The body links the parts, handing out the template, material and options, and
// its removal calls mark a fake as destroyed without freeing it. Template lists are served through
// a reader that owns a copy of the records.
template <class T>
class VectorReader : public TemplateReaderInterface<T> {
 public:
  explicit VectorReader(std::vector<T> records) : m_records(std::move(records)) {}
  void Reset() override { m_next = 0; }
  // Returns a new copy that the caller owns and moves on by one; null marks the end.
  std::unique_ptr<T> GetNext() override {
    return m_next < m_records.size() ? std::make_unique<T>(m_records[m_next++]) : nullptr;
  }
  // At the end it returns false and leaves the caller's record as it was.
  bool ReadNext(T& record) override {
    if (m_next >= m_records.size()) return false;
    record = m_records[m_next++];
    return true;
  }
  // May run past the last record. Both read methods compare the position with the size, so they
  // then report the end until Reset.
  void Step() override { ++m_next; }

 private:
  std::vector<T> m_records;
  size_t m_next = 0;
};

// Operations by type, each priced for material 5 and thickness 9 only; counts the price queries.
class FakeSheetMetalTemplate : public NeutralSheetMetalTemplate {
 public:
  // The type is a bit, matched against a set of types, while the id is compared for equality when
  // a price is asked.
  struct Operation {
    int32_t id;
    CString name;
    int32_t type;
    double price;
  };
  int32_t GetTemplateType() override { return 1; }
  bool IsValidDocType() override { return true; }
  bool GetShowDetailedCostingData() override { return show; }
  SheetMetalReader<mvcOperationInfo> GetOperations(int32_t typeSet) override {
    std::vector<mvcOperationInfo> rows;
    for (const Operation& operation : operations) {
      // Keeps an operation if its type shares a bit with the set: with types 4, 8 and 16, a set of
      // 12 returns the first two, and a set of 0 returns none.
      if ((operation.type & typeSet) == 0) continue;
      // The price is not part of the row; it has to be asked for through GetOperationCostValue.
      mvcOperationInfo row;
      row.id = operation.id;
      row.name = operation.name;
      row.type = operation.type;
      rows.push_back(row);
    }
    return std::make_unique<VectorReader<mvcOperationInfo>>(rows);
  }
  double GetOperationCostValue(int32_t materialId, int32_t thicknessId, int32_t operationId) override {
    // Counted before the checks, so queries that find no price count as well.
    ++priceQueries;
    if (materialId != 5 || thicknessId != 9) return 0.0;
    for (const Operation& operation : operations)
      if (operation.id == operationId) return operation.price;
    // An unknown operation gives the same 0.0 as a wrong material or thickness, so a caller cannot
    // tell them apart.
    return 0.0;
  }
  SheetMetalReader<SetupCostInfo> GetSetupCosts() override {
    return std::make_unique<VectorReader<SetupCostInfo>>(setups);
  }

  std::vector<Operation> operations;
  std::vector<SetupCostInfo> setups;
  bool show = true;
  int priceQueries = 0;
};

// Returns the one pair of ids for which FakeSheetMetalTemplate has prices. Changing either number
// here alone would turn all its prices to 0.
class FakeMaterialData : public NeutralMaterialData {
 public:
  int32_t GetMaterialId() const override { return 5; }
  int32_t GetThicknessId() const override { return 9; }
};

// The three costs are returned whether or not their flag is set, so the caller has to check the
// flag. They differ from each other, which shows in a result which one was read.
class FakeCostingOptions final : public NeutralCostingOptions {
 public:
  int GetUseCustomBendCost() const override { return useBend; }
  double GetCustomBendCost() const override { return 1.25; }
  int GetUseCustomHemCost() const override { return useHem; }
  double GetCustomHemCost() const override { return 1.5; }
  int GetUseCustomLibraryFeatureCost() const override { return usePunch; }
  double GetCustomLibraryFeatureCost() const override { return 0.75; }
  int useBend = 0;
  int useHem = 0;
  int usePunch = 0;
};

// Owns its template, material and options. Removal and setup calls go to the log, and the pointers
// it hands out for material and options are valid only while the body lives.
class FakeSheetMetalBody : public FakeBodyOf<NeutralBodyOf<SheetMetalBodyInterface>> {
 public:
  std::shared_ptr<TemplateInterface> GetTemplate() override { return costing; }
  // The same object as GetTemplate returns, seen through the more specific interface, so a change
  // to costing shows through both.
  std::shared_ptr<SheetMetalTemplateInterface> GetSheetMetalTemplate() override { return costing; }
  mvcMaterialDataInterface* GetMaterialData() override { return &material; }
  // Null once a test resets options, which gives a body without costing options.
  CostingOptionsInterface* GetCostingOptions() override { return options.get(); }
  bool IsCustomOperationLocked() override { return locked; }
  bool GetAnalysisOption() override { return cutPathsEdited; }
  bool SetAnalysisOption(const bool& edited) override {
    Log("body.SetAnalysisOption(" + std::to_string(edited) + ")");
    // Stores the flag and returns the stored value, so a false result means that false was set,
    // not that the call failed.
    return cutPathsEdited = edited;
  }
  // Logs the request and creates nothing; callers get null, as they do from AddLocalSetup.
  mvcSetupCostInterface* AddTemplateSetup(int32_t id) override {
    Log("body.AddTemplateSetup(" + std::to_string(id) + ")");
    return nullptr;
  }
  mvcSetupCostInterface* AddLocalSetup() override {
    Log("body.AddLocalSetup");
    return nullptr;
  }
  void RemoveSetup(mvcSetupCostInterface* setup) override;
  void RemoveLocalSetup(mvcSetupCostInterface* setup) override;
  // Defined further down, because the cast in it needs FakeCustomOperation to be complete.
  bool RemoveCustomOperation(CustomOperationInterface* operation) override;

  std::shared_ptr<FakeSheetMetalTemplate> costing = std::make_shared<FakeSheetMetalTemplate>();
  FakeMaterialData material;
  std::unique_ptr<FakeCostingOptions> options = std::make_unique<FakeCostingOptions>();
  bool locked = false;
  bool cutPathsEdited = false;
};

inline void FakeSheetMetalBody::RemoveSetup(mvcSetupCostInterface* setup) {
  Log("body.RemoveSetup");
  // The cast gives null for a null pointer or another kind of setup, and then the call is only
  // logged. The fake is marked and not deleted, as the test still owns it.
  if (auto* fake = dynamic_cast<FakeSetup*>(setup)) fake->destroyed = true;
}

// Marks the setup just as RemoveSetup does; the different log entry tells a test which of the two
// was called.
inline void FakeSheetMetalBody::RemoveLocalSetup(mvcSetupCostInterface* setup) {
  Log("body.RemoveLocalSetup");
  if (auto* fake = dynamic_cast<FakeSetup*>(setup)) fake->destroyed = true;
}

// A bend, hem, punch or other feature, told apart by the type number alone. The body is a plain
// pointer that the feature does not own.
class FakeFeature : public NeutralSheetMetalFeature {
 public:
  FakeFeature(int32_t type, CString name, FakeSheetMetalBody* body) : type(type), name(name), body(body) {}
  int32_t GetFeatureType() const override { return type; }
  SheetMetalBodyInterface* GetBody() override { return body; }
  void SetUserCost(double value) override {
    Log("feature.SetUserCost(" + Num(value) + ")");
    // Any negative value is stored as -1.0, while the log keeps the value passed in. After -5 the
    // cost is the 2.5 of the cost field again; after 0 it is 0.
    userCost = value < 0.0 ? -1.0 : value;
  }
  bool HasUserCost() const override { return userCost >= 0.0; }
  // Only logged: GetOperationId keeps returning what the test put in the field. SetName works the
  // same way.
  void SetOperationId(int32_t id) override { Log("feature.SetOperationId(" + std::to_string(id) + ")"); }
  int32_t GetOperationId() const override { return operationId; }
  void SetName(const CString& value) override { Log("feature.SetName(" + U8(value) + ")"); }
  const CString& GetName() const override { return name; }
  const CString& GetHostFeatureName() const override { return tool; }
  const CString& GetCostText() const override { return formula; }
  double GetCost() const override { return userCost >= 0.0 ? userCost : cost; }
  const CString& GetOperationName() const override { return operationName; }
  // A flag of its own, not derived from the cost, as is IsCostMissing. A test that wants an
  // uncosted feature has to set the flag and the cost to match.
  bool IsCosted() const override { return priced; }
  void Select(bool append) override { Log("feature.Select(" + std::to_string(append) + ")"); }
  void RequestRecalculate() override { Log("feature.RequestRecalculate"); }
  void RecordInBody() override { Log("feature.RecordInBody"); }
  bool IsCostMissing() const override { return missing; }
  bool IsLibraryFeaturePunch() override { return libraryPunch; }
  void SetCustomCostRule(int32_t rule) override { Log("feature.SetCustomCostRule(" + std::to_string(rule) + ")"); }
  bool UsesCustomCost() const override { return usesOptions; }
  void SetUserSelectedOperation(bool selected) override {
    Log("feature.SetUserSelectedOperation(" + std::to_string(selected) + ")");
  }

  int32_t type;
  CString name;
  FakeSheetMetalBody* body;
  CString tool;
  CString operationName;
  // 2 x 1.25 gives the default cost of 2.5. The text is independent, so a test that changes the
  // cost keeps this text unless it sets it too.
  CString formula = u"2 x 1.25";
  double cost = 2.5;
  double userCost = -1.0;
  int32_t operationId = 0;
  bool priced = true;
  bool missing = false;
  bool libraryPunch = false;
  bool usesOptions = false;
};

// Follows the user cost rule of FakeFeature, but has a fixed feature type and a cutting time of
// its own.
class FakeCutPath : public NeutralCutPath {
 public:
  explicit FakeCutPath(FakeSheetMetalBody* body) : body(body) {}
  int32_t GetFeatureType() const override { return 4; }
  SheetMetalBodyInterface* GetBody() override { return body; }
  void SetUserCost(double value) override {
    Log("cut.SetUserCost(" + Num(value) + ")");
    userCost = value < 0.0 ? -1.0 : value;
  }
  bool HasUserCost() const override { return userCost >= 0.0; }
  void SetOperationId(int32_t id) override { Log("cut.SetOperationId(" + std::to_string(id) + ")"); }
  int32_t GetOperationId() const override { return operationId; }
  void SetName(const CString& value) override { Log("cut.SetName(" + U8(value) + ")"); }
  const CString& GetName() const override { return name; }
  const CString& GetCostText() const override { return formula; }
  double GetCost() const override { return userCost >= 0.0 ? userCost : cost; }
  const CString& GetOperationName() const override { return operationName; }
  void Select(bool keep) override { Log("cut.Select(" + std::to_string(keep) + ")"); }
  // Read straight from the field; a user cost changes the cost and leaves the time as it is.
  double GetCutTime() const override { return minutes; }
  void RequestRecalculate() override { Log("cut.RequestRecalculate"); }
  bool IsCostMissing() const override { return missing; }
  // ClearExtraCost and ClearCutTime only leave a log entry; the cost and the minutes stay
  // unchanged.
  void ClearExtraCost() override { Log("cut.ClearExtraCost"); }
  void ClearCutTime() override { Log("cut.ClearCutTime"); }

  FakeSheetMetalBody* body;
  CString name = u"Outline1";
  CString operationName = u"Laser";
  // 0.8 x 4 gives the default cost of 3.2.
  CString formula = u"0.8 m x 4/m";
  double cost = 3.2;
  double userCost = -1.0;
  double minutes = 1.5;
  int32_t operationId = 0;
  bool missing = false;
};

// A custom operation of any kind (an assembly operation with kind 10); removing it marks it destroyed.
template <class Base>
class FakeCustomOperationOf : public Base {
 public:
  FakeCustomOperationOf(int32_t kind, CString name) : kind(kind), name(name) {}
  int32_t GetKind() const override {
    // Each override in this template checks the destroyed mark before it does anything else,
    // getters included, so that even a repaint that reads a removed operation is noticed.
    Touch();
    return kind;
  }
  CostEntityInterface* GetOwner() const override {
    Touch();
    return owner;
  }
  bool IsUserDefined() const override {
    Touch();
    return userDefined;
  }
  void SetName(const CString& value) override {
    Touch();
    Log("op.SetName(" + U8(value) + ")");
  }
  const CString& GetName() const override {
    Touch();
    return name;
  }
  void SetCostOverride(double value) override {
    Touch();
    Log("op.SetCostOverride(" + Num(value) + ")");
    // Normalises negative values to -1.0, so IsCostOverridden turns false and GetCost falls back
    // to 6.0.
    userCost = value < 0.0 ? -1.0 : value;
  }
  bool IsCostOverridden() const override {
    Touch();
    return userCost >= 0.0;
  }
  CString GetCostText() override {
    Touch();
    // 3 x 2.00 is the 6.0 that GetCost returns without a user cost. The text stays the same when a
    // user cost is set.
    return u"3 faces x 2.00";
  }
  double GetCost() override {
    Touch();
    return userCost >= 0.0 ? userCost : 6.0;
  }
  void ShowSelection(bool append) override {
    Touch();
    Log("op.ShowSelection(" + std::to_string(append) + ")");
  }
  bool IsAlwaysIncluded() const override {
    Touch();
    return fromTemplate;
  }
  bool IsRuleApplied() const override {
    Touch();
    return readOnly;
  }
  // ADD_FAILURE records the failure and lets the test go on, so the caller still gets its value.
  // This works because removal leaves the object in memory, where the late call can be seen
  // instead of reading freed storage.
  void Touch() const {
    if (destroyed) ADD_FAILURE() << "a row reached the removed operation " << U8(name);
  }

  int32_t kind;
  CString name;
  CostEntityInterface* owner = nullptr;
  double userCost = -1.0;
  bool userDefined = false;
  bool fromTemplate = false;
  bool readOnly = false;
  bool destroyed = false;
};

using FakeCustomOperation = FakeCustomOperationOf<NeutralCustomOperationOf<>>;

// Adds unit type, time and components to the common operation fake, with the kind fixed at 10.
class FakeAssemblyOperation : public FakeCustomOperationOf<NeutralComponentOperation> {
 public:
  FakeAssemblyOperation() : FakeCustomOperationOf(10, u"Assemble") {}
  int32_t GetUnitType() const override { return unitType; }
  double GetTimeSeconds() const override { return seconds; }
  // The parentheses make a vector of that many null pointers. Only its size carries meaning, so
  // callers may count the entries but not use them.
  std::vector<CComPtr<IUnknown>> GetEntities() const override { return std::vector<CComPtr<IUnknown>>(components); }
  int32_t unitType = 29;
  double seconds = 120.0;
  size_t components = 3;
};

inline bool FakeSheetMetalBody::RemoveCustomOperation(CustomOperationInterface* operation) {
  Log("body.RemoveCustomOperation");
  // Marks the operation only if it is this fake; with any other pointer, null included, the call
  // is logged and still returns true.
  if (auto* fake = dynamic_cast<FakeCustomOperation*>(operation)) fake->destroyed = true;
  return true;
}

// A configuration whose custom operations are destroyed by removal.
class OperationsConfig : public FakeConfig {
 public:
  void RemoveCustomOperation(CustomOperationInterface* operation) override {
    Log("config.RemoveCustomOperation");
    if (auto* fake = dynamic_cast<FakeCustomOperation*>(operation)) fake->destroyed = true;
    // FakeCustomOperation and FakeAssemblyOperation come from different instantiations of the
    // template and share no fake base, so each needs its own cast. At most one of the two
    // succeeds.
    if (auto* fake = dynamic_cast<FakeAssemblyOperation*>(operation)) fake->destroyed = true;
  }
};

// A cost entry with a fixed text. SetText is only logged, so GetDisplayText does not change, while
// a cost override is stored.
class FakeCostOperation : public NeutralCostCustomOperation {
 public:
  void SetText(const CString& value) override { Log("fixed.SetText(" + U8(value) + ")"); }
  CString GetDisplayText() const override { return u"Deburr"; }
  // The default 4.0 agrees with the text "fixed 4.00", which does not follow an override.
  double GetCost() const override { return userCost >= 0.0 ? userCost : 4.0; }
  bool IsCostOverridden() const override { return userCost >= 0.0; }
  void SetCostOverride(double value) override {
    Log("fixed.SetCostOverride(" + Num(value) + ")");
    userCost = value < 0.0 ? -1.0 : value;
  }
  CostEntityInterface* GetOwner() const override { return owner; }
  CString GetCostText() override { return u"fixed 4.00"; }
  double userCost = -1.0;
  CostEntityInterface* owner = nullptr;
};

// Shows the row's menu as the tree does and reads it back as DescribeMenu does, picking the entry whose
// text is `pick` exactly (searched in submenus too; empty cancels).
inline std::string ShowMenuPickingText(TreeViewNode& row, HMODULE module, const std::vector<unsigned>& ids,
                                       const CString& pick) {
  // A small tree of its own to open the menu on; the row is not inserted into it here.
  treetest::TreeFrame owner(120, 60);
  std::string seen;
  // Registered before the menu is opened, because the handler supplies the answer while
  // ShowContextMenu runs. It writes to seen by reference, which is still alive then.
  mrv::ui::PopupMenuScript::Expect([&seen, module, ids, pick](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
    seen = DescribeMenu(menu, module, ids);
    // A std::function and not auto, since the lambda calls itself for submenus.
    std::function<UINT(HMENU)> find = [&](HMENU m) -> UINT {
      for (int i = 0; i < ::GetMenuItemCount(m); ++i) {
        if (HMENU sub = ::GetSubMenu(m, i)) {
          // Zero means not found in this submenu, and the search goes on with the next entry. An
          // entry that opens a submenu is never compared itself, so its own text cannot be picked.
          if (UINT id = find(sub)) return id;
          continue;
        }
        char16_t buffer[256] = {};
        ::GetMenuStringW(m, static_cast<UINT>(i), buffer, 255, MF_BYPOSITION);
        // Separators leave the zeroed buffer empty, so without the first test an empty pick would
        // match one of them. The text must be equal in full, including any shortcut or ampersand.
        if (!pick.IsEmpty() && CString(buffer) == pick) return ::GetMenuItemID(m, i);
      }
      // No match gives 0, the same answer as closing the menu without a choice.
      return 0;
    };
    return find(menu);
  });
  CPoint point(3, 3);
  row.ShowContextMenu(owner.tree, &point);
  // Remains empty if the row opened no menu.
  return seen;
}

}  // namespace rowtest
