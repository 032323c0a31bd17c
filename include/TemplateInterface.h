// The operations every template kind (sheet metal, machining, multibody) begins with.
#pragma once

#include <cstdint>
#include <memory>

#include "CustomOperationInfo.h"
#include "TemplateReaderInterface.h"
#include "mrvExport.h"

// Compared whole: the template's own count of rewinds and replaced connections, its connection's own row
// changes and the commits other connections made to its file.
struct TemplateContentStamp {
  uint64_t rewinds = 0;
  int64_t ownChanges = 0;
  int64_t otherCommits = 0;
  bool operator==(const TemplateContentStamp&) const = default;
};

class MRV_EXPORT_CLASS TemplateInterface {
 public:
  virtual ~TemplateInterface() = default;
  // 0 sheet metal, 1 machining, 2 multibody.
  virtual int32_t GetTemplateType() = 0;
  // The custom operations whose cost is not negative.
  virtual std::unique_ptr<Weldment::TemplateReaderInterface<Weldment::CustomOperationInfo>> GetCustomOperations() = 0;
  virtual std::unique_ptr<Weldment::CustomOperationInfo> GetCustomOperation(int32_t id) = 0;
  // Whether the file's header names this kind.
  virtual bool IsValidDocType() = 0;
  virtual bool IsProtectedCopy() = 0;
  virtual bool GetShowDetailedCostingData() = 0;
  // The version the file's header row gives; -1 without one.
  virtual int32_t GetTemplateVersion() { return -1; }
};
