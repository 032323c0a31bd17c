// The kind interfaces of the custom operations that select host entities: what an owner hands a face,
// edge, stroke, body, volume or component operation when it measures the whole part for it. The kinds
// themselves are built with the custom operations; owners reach them only through these interfaces.
#pragma once

#include <cstdint>
#include <vector>

#include "CustomOperationInterface.h"
#include "mrvExport.h"

#include "com/SmartPtr.h"

namespace Weldment {

using HostEntityList = std::vector<CComPtr<IDispatch>>;

class MRV_EXPORT_CLASS BodyCustomOperationInterface : public CustomOperationInterface {
 public:
  ~BodyCustomOperationInterface() override = default;
  virtual int32_t GetEntityCount() const = 0;
  // Takes the entities over and records their persistent ids.
  virtual void SetEntities(HostEntityList entities) = 0;
  virtual void CopyEntities(const HostEntityList& entities) = 0;
  // Adds to the selection without recording ids.
  virtual void AppendEntities(const HostEntityList& entities) = 0;
};

class MRV_EXPORT_CLASS StrokeCustomOperationInterface : public CustomOperationInterface {
 public:
  ~StrokeCustomOperationInterface() override = default;
  // -1 counts the selected entities.
  virtual void SetStrokeCount(int32_t count) = 0;
  virtual int32_t GetStrokeCount() const = 0;
  virtual int32_t GetEntityCount() const = 0;
  virtual void SetEntities(HostEntityList entities) = 0;
  virtual void CopyEntities(const HostEntityList& entities) = 0;
  virtual void AppendEntities(const HostEntityList& entities) = 0;
};

class MRV_EXPORT_CLASS EdgeCustomOperationInterface : public GeometryBasedCustomOperationInterface {
 public:
  ~EdgeCustomOperationInterface() override = default;
  virtual int32_t GetEntityCount() const = 0;
  virtual void SetEntities(HostEntityList entities) = 0;
  virtual void CopyEntities(const HostEntityList& entities) = 0;
  virtual void AppendEntities(const HostEntityList& entities) = 0;
};

class MRV_EXPORT_CLASS FaceCustomOperationInterface : public GeometryBasedCustomOperationInterface {
 public:
  ~FaceCustomOperationInterface() override = default;
  virtual int32_t GetEntityCount() const = 0;
  virtual void SetEntities(HostEntityList entities) = 0;
  virtual void CopyEntities(const HostEntityList& entities) = 0;
  virtual void AppendEntities(const HostEntityList& entities) = 0;
};

class MRV_EXPORT_CLASS VolumeCustomOperationInterface : public GeometryBasedCustomOperationInterface {
 public:
  ~VolumeCustomOperationInterface() override = default;
  virtual void CopyEntities(const HostEntityList& entities) = 0;
  virtual void AppendEntities(const HostEntityList& entities) = 0;
  virtual int32_t GetEntityCount() const = 0;
};

class MRV_EXPORT_CLASS ComponentCustomOperationInterface : public GeometryBasedCustomOperationInterface {
 public:
  ~ComponentCustomOperationInterface() override = default;
  // Replaces the selection and expands sub-assemblies into their part components.
  virtual void SetComponents(const HostEntityList& components) = 0;
  virtual void AddComponents(const HostEntityList& components) = 0;
  virtual int32_t GetPartComponentCount() const = 0;
  virtual void SetTimeSeconds(double seconds) = 0;
  virtual double GetTimeSeconds() const = 0;
  virtual void SetHourlyRate(double rate, bool setByUser) = 0;
  virtual double GetHourlyRate() const = 0;
};

}  // namespace Weldment
