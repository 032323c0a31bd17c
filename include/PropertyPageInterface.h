// A host property-manager page as the engine sees it, handed out by AddinInterface::CreatePropertyPage.
// Create it, add group boxes (owned by the caller), subscribe to their events, then show it.
#pragma once

#include <cstdint>

#include "mrvExport.h"

#include "base/CString.h"

class PropertyPageGroupBoxInterface;

class MRV_EXPORT_CLASS PropertyPageInterface {
 public:
  PropertyPageInterface() = default;
  PropertyPageInterface(const PropertyPageInterface&) = delete;
  PropertyPageInterface& operator=(const PropertyPageInterface&) = delete;
  // Closes a host page still open, as not accepted.
  virtual ~PropertyPageInterface() = default;

  // Nothing before Create.
  virtual void Show() = 0;
  // Options 8195 (with OK and cancel) or 8227, passed to the host as given.
  virtual void Create(const CString& title, int32_t options) = 0;
  // A new group box the caller deletes; null before Create.
  virtual PropertyPageGroupBoxInterface* AddGroupBox(const CString& caption) = 0;
};
