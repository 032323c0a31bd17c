// One priced cutting run of a sheet-metal body: an outline or inner contour of the flat blank, priced by
// length or per pierce from a cost per unit (template of costs) or a time per unit at the machine and
// labour rates (template of machines). Automatic paths keep host bodies made from the faces of the cut;
// paths the user edited keep the edges picked, by persistent id. Feature kind 4.
#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <vector>

#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "mvcCutPathInterface.h"
#include "mvuPersistentID.h"

namespace Weldment {

class CutPathFeature : public mvcCutPathInterface {
 public:
  // `edges`: the entities are edges the user picked (the body's cut paths are edited); else faces.
  CutPathFeature(SheetMetalBodyInterface* body, const std::set<IUnknown*>& entities, bool edges);
  // The choices and results of the source; the entities come from the set given.
  CutPathFeature(const CutPathFeature& source, SheetMetalBodyInterface* body, const std::set<IUnknown*>& entities,
                 bool edges);
  CutPathFeature& operator=(const CutPathFeature&) = delete;

  static bool Register();

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  int32_t GetFeatureType() const override { return 4; }
  SheetMetalBodyInterface* GetBody() override { return body; }
  void SetUserCost(double cost) override { userCost = cost; }
  double GetUserCost() const override { return userCost; }
  bool HasUserCost() const override { return userCost >= 0.0; }
  void SetOperationId(int32_t id) override { operationId = id; }
  int32_t GetOperationId() const override { return operationId; }
  void SetName(const CString& text) override { name = text; }
  const CString& GetName() const override { return name; }
  const CString& GetCostText() const override { return costText; }
  double GetCost() const override { return HasUserCost() ? userCost : cutCost + extraCost; }
  const CString& GetOperationName() const override { return operationName; }
  void Select(bool keepSelection) override;
  double GetCutTime() const override { return cutTime; }
  void Reset(uint32_t flags) override;
  bool RebindHostEntities() override;
  void Update() override;
  void RequestRecalculate() override;
  bool IsCostMissing() const override { return costMissing; }
  bool HasSameEntities(const std::set<IUnknown*>& entities) override;
  void SetCutLength(double metres) override { cutLength = metres; }
  void ConvertCutLengthFromTemplate() override;
  double GetCutLength() const override { return cutLength; }
  bool IsNotLongerThan(const mvcCutPathInterface& other) const override {
    return cutLength - other.GetCutLength() <= 1e-8;
  }
  void ClearExtraCost() override { extraCost = 0.0; }
  void ClearCutTime() override { cutTime = 0.0; }
  void SetHostBodies(const std::set<IUnknown*>& faces) override;
  void SetPierceCount(const int32_t& count) override { pierceCount = count; }
  int32_t GetPierceCount() const override { return pierceCount; }

  const std::list<mvuPersistentID>& GetPersistentIds() const { return persistentIds; }
  size_t GetEntityCount() const { return entities.size(); }
  size_t GetHostBodyCount() const { return hostBodies.size(); }
  double GetExtraCost() const { return extraCost; }

  // The length `metres` in the unit a cost row's Unit column names under the application's unit system
  // (0 inch-based, 1 metric): 1 inch or millimetre, 2 foot or centimetre, 3 yard or metre; 0 otherwise.
  static double LengthInCostUnit(double metres, int32_t unit, int32_t unitSystem);

 private:
  void TakeEntities(const std::set<IUnknown*>& entities, bool edges);
  void ComputeCost();
  void UpdateOperationName();
  void UpdateCostText();
  int32_t UnitSystem() const;

  SheetMetalBodyInterface* body;
  int32_t operationId = 0;
  double userCost = -1.0;
  double cutCost = 0.0;
  double extraCost = 0.0;
  double cutLength = 0.0;
  double cutTime = 0.0;
  std::vector<CComPtr<IUnknown>> entities;
  std::vector<CComPtr<Morvhost::IBody>> hostBodies;
  std::list<mvuPersistentID> persistentIds;
  CString name;
  CString operationName;
  CString costText;
  bool costMissing = false;
  int32_t pierceCount = 0;
  // Kept from creation: the body makes its cut paths with its edited switch.
  bool pathsEdited;
};

}  // namespace Weldment
