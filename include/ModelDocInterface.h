// The add-in's per-document event object (its "sink") as the engine sees it: one per open host
// document, reporting the document's type, handing out the host document and the costing tab of the
// host's feature-tree area, and raising the host's document notifications as event lists.
#pragma once

#include <cstdint>

#include "costingDelegateDefine.h"
#include "mrvExport.h"

#include "base/CString.h"

namespace Morvhost {
struct IModelDocument;
}
struct IUnknown;
class FeatureTreeView;
class ManipulatorHandlerInterface;

class MRV_EXPORT_CLASS ModelDocInterface {
 public:
  virtual ~ModelDocInterface() = default;
  // 1 part, 2 assembly, 3 drawing.
  virtual int32_t GetDocType() = 0;
  // The host document with a reference the caller releases; null when there is none.
  virtual Morvhost::IModelDocument* GetHostDoc() = 0;
  virtual unsigned long AddRef() = 0;
  virtual unsigned long Release() = 0;
  // The costing tab; the sink owns it. Null while there is none.
  virtual void CloseFeatureTreeTab() {}
  virtual FeatureTreeView* GetFeatureTreeTab() { return nullptr; }
  virtual FeatureTreeView* CreateFeatureTreeTab(const CString& /*caption*/) { return nullptr; }
  // The sink's helper object of the host (with a reference), null when it has none.
  virtual IUnknown* GetHelperObject() { return nullptr; }
  // The document's path.
  virtual CString GetDocTitle() { return CString(); }

  // Raised when the host document goes away (part 50, assembly 62, drawing 2), with the host's value.
  costingDelegateDefine::delegate<void(int32_t)> DestroyNotify;
};

// The sink of a host part document: one list per host notification, raised with its arguments, in the
// order the host's part-document events are numbered by the add-in.
class MRV_EXPORT_CLASS PartDocInterface : public ModelDocInterface {
 public:
  // A new drag-handle handler on each call (null when none can be made); the sink keeps no pointer to it.
  virtual ManipulatorHandlerInterface* CreateManipulatorHandler() { return nullptr; }
  costingDelegateDefine::delegate<void(const CString&)> ItemDeletedNotify;        // 18 (item name)
  costingDelegateDefine::delegate<void()> ModelWorkNotify;                        // 30
  costingDelegateDefine::delegate<void()> Notify16;                               // 16
  costingDelegateDefine::delegate<void()> ConfigurationChangedNotify;             // 11
  costingDelegateDefine::delegate<void()> SaveNotify;                             // 9
  costingDelegateDefine::delegate<void()> Notify20;                               // 20
  costingDelegateDefine::delegate<void(IUnknown*)> Notify24;                      // 24 (host object)
  costingDelegateDefine::delegate<void(IUnknown*)> Notify25;                      // 25 (host object)
  costingDelegateDefine::delegate<void()> Notify5;                                // 5
  costingDelegateDefine::delegate<void()> Notify42;                               // 42
  costingDelegateDefine::delegate<void()> TreeRebuiltNotify;                      // 58
  costingDelegateDefine::delegate<void()> Notify6;                                // 6
  costingDelegateDefine::delegate<void(IUnknown*)> Notify26;                      // 26 (host object)
  costingDelegateDefine::delegate<void()> Notify17;                               // 17
  costingDelegateDefine::delegate<void()> UnraisedNotify;                         // no notification
  costingDelegateDefine::delegate<void(IUnknown*)> Notify70;                      // 70 (host object)
  costingDelegateDefine::delegate<void()> UpdatedNotify;                          // 65
  costingDelegateDefine::delegate<void()> BodiesChangedNotify;                    // 34
};

// The sink of a host assembly document.
class MRV_EXPORT_CLASS AssemblyDocInterface : public ModelDocInterface {
 public:
  costingDelegateDefine::delegate<void()> Notify24;                                         // 24
  costingDelegateDefine::delegate<void()> ConfigurationChangedNotify;                       // 11
  costingDelegateDefine::delegate<void(const CString&, const CString&)> ConfigurationRenamedNotify;  // 19
  costingDelegateDefine::delegate<void(IUnknown*)> ComponentChangedNotify;                  // 81, 65, 74, ...
  costingDelegateDefine::delegate<void(IUnknown*, int32_t)> Notify15;                       // 15
  costingDelegateDefine::delegate<void()> Notify86;                                         // 86
  costingDelegateDefine::delegate<void()> SaveNotify;                                       // 9
  // 25: host component, component name, old state, new state.
  costingDelegateDefine::delegate<void(IUnknown*, const CString&, int16_t, int16_t)> ComponentStateNotify;
  costingDelegateDefine::delegate<void(const CString&)> ComponentAddedNotify;               // 18
  costingDelegateDefine::delegate<void(const CString&)> ComponentDeletedNotify;             // 20
  costingDelegateDefine::delegate<void()> Notify42;                                         // 42
  costingDelegateDefine::delegate<void()> Notify36;                                         // 36
  // 73: component name, old configuration, new configuration.
  costingDelegateDefine::delegate<void(const CString&, const CString&, const CString&)> ComponentConfigurationNotify;
  costingDelegateDefine::delegate<void()> Notify35;                                         // 35
  costingDelegateDefine::delegate<void(const CString&, const CString&)> ComponentRenamedNotify;  // 19
};
