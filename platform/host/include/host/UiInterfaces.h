// The host's user-interface side as add-ins see it: the document's display role (what the host draws over
// the model besides its bodies: erased temporary bodies, marked faces, highlights, redraws), the task-pane
// views of the application and the feature-tree tabs of a document (panels that host a control created by
// ProgID), their event interfaces, and the role a hosted control offers to be given its panel's window.
// Every returned object carries one reference the caller releases.
#pragma once

#include "com/Dispatch.h"
#include "com/Unknown.h"
#include "com/Variant.h"

namespace Morvhost {

struct IBody;
struct ITaskpaneView;
struct IFeatureTreeView;
struct IFeatureTreeViewManager;

// The document's display role (its "second interface").
struct PLATFORM_API IModelDocDisplay : public IDispatch {
  MRV_INTERFACE_ID("C1FB623E-BD97-446A-A6EF-E50D91211938");
  // Takes a temporary body off the model's display for good: its display-list entry goes; the body
  // object itself lives on until released. `option` is the caller's and only recorded.
  virtual HRESULT EraseTemporaryBody(IBody* body, long option) = 0;
  // Marks a face of the model (mark 150 highlights, option 0); `state` answers 0 once marked.
  virtual HRESULT MarkFace(IDispatch* face, long mark, long option, int* state) = 0;
  // Drops the face's mark; S_FALSE when it had none.
  virtual HRESULT UnmarkFace(IDispatch* face) = 0;
  // The display material values of a marked face (up to 16 are kept).
  virtual HRESULT SetFaceMaterialValues(IDispatch* face, const double* values, long count) = 0;
  // Highlights an entity (a body, face, edge or feature) or ends its highlight.
  virtual HRESULT HighlightEntity(IDispatch* entity, VARIANT_BOOL on) = 0;
  // Redraws the model's graphics area.
  virtual HRESULT RedrawGraphics() = 0;

 protected:
  ~IModelDocDisplay() = default;
};

struct IFeature;

// The document's selection edits: deleting what is selected, and selecting a feature together with the
// pattern features that repeat it.
struct PLATFORM_API IModelDocSelectionEdit : public IDispatch {
  MRV_INTERFACE_ID("4237AC1C-5CE0-4851-8B3C-CE3A519FAE12");
  // Deletes the selected features (option 1: with what depends on nothing else) and components, raising
  // what deleting them raises; `done` is false when something selected cannot be deleted (it stays
  // selected). The selection is empty afterwards otherwise.
  virtual HRESULT DeleteSelection(long option, VARIANT_BOOL* done) = 0;
  // Selects `feature` and every pattern feature whose seeds include it, with `mark`; append false clears
  // the selection first.
  virtual HRESULT SelectFeatureWithPatterns(IFeature* feature, VARIANT_BOOL append, long mark,
                                            VARIANT_BOOL* done) = 0;

 protected:
  ~IModelDocSelectionEdit() = default;
};

// The document's panel role: the split of its feature-tree area and the manager of its tabs.
struct PLATFORM_API IModelDocPanels : public IDispatch {
  MRV_INTERFACE_ID("73ACB60C-A558-435F-BFD2-7268705950A0");
  // The share of the feature-tree area given to the upper pane (0 = not split).
  virtual HRESULT GetSplitFraction(double* fraction) = 0;
  virtual HRESULT SetSplitFraction(double fraction) = 0;
  // The document's view manager; S_FALSE and null for a document shown in no window.
  virtual HRESULT GetViewManager(IFeatureTreeViewManager** manager) = 0;

 protected:
  ~IModelDocPanels() = default;
};

// Creates feature-tree tabs. `option` 1 puts the tab after the host's own tabs.
struct PLATFORM_API IFeatureTreeViewManager : public IDispatch {
  MRV_INTERFACE_ID("DB75162F-8436-46FA-83CE-2F4042881B45");
  // A tab hosting the control registered as `progId` (created with `license`); null and a failure when
  // the control cannot be created.
  virtual HRESULT CreateFeatureTreeView(BSTR bitmapPath, BSTR progId, BSTR license, BSTR caption, long option,
                                        IFeatureTreeView** view) = 0;
  virtual HRESULT GetViewCount(long* count) = 0;

 protected:
  ~IFeatureTreeViewManager() = default;
};

// A feature-tree tab; also a connection-point container for DFeatureTreeViewEvents.
struct PLATFORM_API IFeatureTreeView : public IDispatch {
  MRV_INTERFACE_ID("AC2AC81A-85E0-4903-87C5-589F5AD83C97");
  virtual HRESULT GetControl(IUnknown** control) = 0;  // S_FALSE and null after the tab was deleted
  virtual HRESULT Activate(VARIANT_BOOL* done) = 0;     // raises 1 (and 2 on the tab that was active)
  virtual HRESULT Deactivate(VARIANT_BOOL* done) = 0;   // raises 2 when it was active
  virtual HRESULT DeleteView(VARIANT_BOOL* done) = 0;   // raises 2 when active, then 3; false the second time

 protected:
  ~IFeatureTreeView() = default;
};

// The application's task-pane role.
struct PLATFORM_API ITaskpaneServices : public IDispatch {
  MRV_INTERFACE_ID("38365772-D03B-4530-8F45-1D81E2243ED8");
  virtual HRESULT CreateTaskpaneView(BSTR iconPath, BSTR caption, ITaskpaneView** view) = 0;

 protected:
  ~ITaskpaneServices() = default;
};

// A task-pane view; also a connection-point container for DTaskpaneViewEvents.
struct PLATFORM_API ITaskpaneView : public IDispatch {
  MRV_INTERFACE_ID("022A427C-BCD2-4322-93B6-D6406A504455");
  // Creates the control registered as `progId` in the view and answers it; the view keeps it for its life.
  virtual HRESULT AddControl(BSTR progId, BSTR license, IUnknown** control) = 0;
  virtual HRESULT ShowView(VARIANT_BOOL* done) = 0;    // raises 1 when it was hidden
  virtual HRESULT DeleteView(VARIANT_BOOL* done) = 0;  // raises 2 when shown, then 3

 protected:
  ~ITaskpaneView() = default;
};

// Event interfaces of the panels; sinks are called by DISPID.
struct DTaskpaneViewEvents {
  MRV_INTERFACE_ID("55D62ED8-5181-4C39-9549-0AAF30D189CB");
};
struct DFeatureTreeViewEvents {
  MRV_INTERFACE_ID("142DFF16-0971-49A7-BF2E-3AB1CE5C5513");
};
enum PanelNotification : DISPID {
  mrvPanelShown = 1,     // the panel became visible (tab activated)
  mrvPanelHidden = 2,    // the panel was hidden (tab deactivated)
  mrvPanelReleased = 3,  // the panel is going: sinks let go of it
};

// Offered by a control the host puts into a panel (in place of the control-site protocol): the host
// gives it the panel's window (0 when the host runs without windows) and the panel's size, tells it of
// every resize and detaches it before the panel goes.
struct PLATFORM_API IHostedControl : public IUnknown {
  MRV_INTERFACE_ID("7AF0CD77-F245-4655-924F-ED982979D810");
  virtual HRESULT AttachPanel(LONG_PTR window, long width, long height) = 0;
  virtual HRESULT PanelResized(long width, long height) = 0;
  virtual HRESULT DetachPanel() = 0;

 protected:
  ~IHostedControl() = default;
};

}  // namespace Morvhost
