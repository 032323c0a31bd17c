// The interfaces of the custom operation kinds: what each kind adds to CustomOperationInterface (its
// quantity's own setters and the host entities it prices). Pages and owners reach a kind through these;
// only the kinds' own sources know the classes behind them.
#pragma once

#include <cstdint>
#include <vector>

#include "CustomOperationInterface.h"
#include "PartInterface.h"

#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

// Host entities (faces, edges, bodies, any selectable object), each holding one reference.
using HostEntityList = std::vector<CComPtr<IUnknown>>;
using HostComponentList = std::vector<CComPtr<Morvhost::IComponent>>;

class PartCustomOperationInterface : public CustomOperationInterface {};
class AssemblyCustomOperationInterface : public CustomOperationInterface {};

class WeightCustomOperationInterface : public CustomOperationInterface {
 public:
  // The owner's weight in its own mass unit; 0 without an owner.
  virtual double GetWeight() = 0;
  double GetMeasuredQuantity() override { return GetWeight(); }
};

class TimeCustomOperationInterface : public CustomOperationInterface {
 public:
  // Stored as minutes.
  virtual void SetTimeHours(double hours) = 0;
  virtual double GetTimeMinutes() const = 0;
  double GetMeasuredQuantity() override { return GetTimeMinutes(); }
};

// Kinds that price host entities. An operation made only to show a cost and destroyed right after defers
// its entities' persistent ids: they are read from the host only if something asks for them (a write, a
// copy, a resolve), never for the preview itself.
class PreviewSelectionInterface {
 public:
  virtual void DeferSelectionIds() = 0;

 protected:
  ~PreviewSelectionInterface() = default;
};

// SetEntities and CopyEntities take the list (a caller that keeps its own passes a copy); both record the
// entities' persistent ids. AppendEntities adds to the selection without recording ids.
class BodyCustomOperationInterface : public CustomOperationInterface {
 public:
  virtual int32_t GetEntityCount() const = 0;
  virtual void SetEntities(HostEntityList entities) = 0;
  virtual void CopyEntities(HostEntityList entities) = 0;
  virtual void AppendEntities(const HostEntityList& entities) = 0;
  void CoverWholePart(PartInterface& part) override { SetEntities(part.GetAllSolidBodies()); }
};

class StrokeCustomOperationInterface : public CustomOperationInterface {
 public:
  // -1: count the selected entities.
  virtual void SetStrokeCount(int32_t count) = 0;
  virtual int32_t GetStrokeCount() const = 0;
  virtual int32_t GetEntityCount() const = 0;
  virtual void SetEntities(HostEntityList entities) = 0;
  virtual void CopyEntities(HostEntityList entities) = 0;
  virtual void AppendEntities(const HostEntityList& entities) = 0;
  // A stroke count set by hand stands for the selection.
  int32_t GetCountedQuantity() const override { return GetStrokeCount() >= 1 ? GetStrokeCount() : GetEntityCount(); }
  void CoverWholePart(PartInterface& part) override { SetEntities(part.GetAllFacesAndEdges()); }
};

class EdgeCustomOperationInterface : public GeometryBasedCustomOperationInterface {
 public:
  virtual int32_t GetEntityCount() const = 0;
  virtual void SetEntities(HostEntityList entities) = 0;
  virtual void CopyEntities(HostEntityList entities) = 0;
  virtual void AppendEntities(const HostEntityList& entities) = 0;  int32_t GetCountedQuantity() const override { return GetEntityCount(); }
  void CoverWholePart(PartInterface& part) override { SetEntities(part.GetAllEdges()); }
};

class FaceCustomOperationInterface : public GeometryBasedCustomOperationInterface {
 public:
  virtual int32_t GetEntityCount() const = 0;
  virtual void SetEntities(HostEntityList entities) = 0;
  virtual void CopyEntities(HostEntityList entities) = 0;
  // As CopyEntities, given as the dispatch objects the host selection hands over.
  virtual void CopyDispatchEntities(std::vector<CComPtr<IDispatch>> entities) {
    CopyEntities(HostEntityList(entities.begin(), entities.end()));
  }
  virtual void AppendEntities(const HostEntityList& entities) = 0;  int32_t GetCountedQuantity() const override { return GetEntityCount(); }
  void CoverWholePart(PartInterface& part) override { SetEntities(part.GetAllFaces()); }
};

class VolumeCustomOperationInterface : public GeometryBasedCustomOperationInterface {
 public:
  virtual void CopyEntities(HostEntityList entities) = 0;
  virtual void AppendEntities(const HostEntityList& entities) = 0;
  virtual int32_t GetEntityCount() const = 0;
  void CoverWholePart(PartInterface& part) override { CopyEntities(part.GetAllSolidBodies()); }
};

// On a plain component operation the unit type, time and hourly rate are inert (-1); the assembly
// operation gives them their meaning.
class ComponentCustomOperationInterface : public GeometryBasedCustomOperationInterface {
 public:
  virtual void SetComponents(const HostComponentList& components) = 0;
  virtual void AddComponents(const HostComponentList& components) = 0;
  virtual int32_t GetPartComponentCount() const = 0;
  virtual void SetTimeSeconds(double seconds) = 0;
  virtual double GetTimeSeconds() const = 0;
  virtual void SetHourlyRate(double rate, bool setByUser) = 0;
  virtual double GetHourlyRate() const = 0;
  // The components of a whole assembly are not the part's: the selection is emptied.
  void CoverWholePart(PartInterface& part) override {
    (void)part;
    SetComponents(HostComponentList());
  }
};

}  // namespace Weldment
