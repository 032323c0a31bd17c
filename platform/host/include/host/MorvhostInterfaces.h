// The host's object model at application and document level, as its type library declares it: the
// application, model documents and their part/assembly/drawing roles, the model extension,
// configurations, components, custom properties, selection, and the event interfaces sinks advise on.
// Like a generated type-library header it declares all of them in one place. Every returned object
// carries one reference the caller releases; texts are BSTRs the caller frees; arrays come as
// SAFEARRAYs in VARIANTs. The geometry interfaces (features, bodies, faces, ...) are declared beside
// their objects; here they are only named.
#pragma once

#include "com/Dispatch.h"
#include "com/Unknown.h"
#include "com/Variant.h"

namespace Morvhost {

struct IFeatureManager;
struct IFeature;
struct IBody;
struct IEnumBodies;
struct IModeller;
struct IMathUtility;
struct IMeasure;

struct IModelDocument;
struct IModelExtension;
struct IConfigurationManager;
struct IConfiguration;
struct IComponent;
struct ICustomPropertyManager;
struct ISelectionManager;
struct ISelectionData;
struct IPackAndGo;

// Event interfaces: sinks are IDispatch objects called by DISPID (the notification number), arguments in
// call order.
struct DMorvhostEvents {
  MRV_INTERFACE_ID("33EAB404-2344-4345-B975-C34E8C3A00D3");
};
struct DPartDocEvents {
  MRV_INTERFACE_ID("84F0D572-9E82-420B-B5EA-EB165A9B31BC");
};
struct DAssemblyDocEvents {
  MRV_INTERFACE_ID("897F38E9-693C-45A0-BA7A-F536D1F151C4");
};
struct DDrawingDocEvents {
  MRV_INTERFACE_ID("DF6623C8-EB90-409B-A33E-DBE39E75EA25");
};

// Application notifications (DMorvhostEvents).
enum AppNotification : DISPID {
  mrvAppAnnounce = 5,
  mrvAppDocumentOpened = 12,
  mrvAppPendingEventsDue = 20,
  mrvAppActiveDocumentChanged = 22,
  mrvAppModeChanged = 28,
  mrvAppCommandEnded = 29,     // (command id, value)
  mrvAppCommandStarted = 31,   // (command id, value)
  mrvAppSettingsChanged = 35,
};

// Document notifications raised by the host itself (the full numbering is the event interface's).
enum DocNotification : DISPID {
  mrvPartDestroy = 50,      // (value) 0 = closing
  mrvPartItemDeleted = 18,  // (type, name)
  mrvPartConfigurationChanged = 11,
  mrvPartSaved = 9,
  mrvPartModelWork = 30,    // (object)
  mrvPartBodiesChanged = 34,
  mrvPartTreeRebuilt = 58,
  mrvPartUpdated = 65,
  mrvAssemblyDestroy = 62,  // (value)
  mrvAssemblyConfigurationChanged = 11,
  mrvAssemblySaved = 9,
  mrvAssemblyComponentChanged = 81,  // (object)
  mrvAssemblyComponentConfigurationChanged = 73,  // (component name, old configuration, new configuration)
  mrvAssemblyUpdated = 65,
  mrvDrawingDestroy = 2,    // (value)
};

// OpenDoc outcome bits.
enum OpenDocError : long { mrvOpenErrorGeneric = 1, mrvOpenErrorFileNotFound = 2, mrvOpenErrorInvalidFile = 4 };
enum OpenDocWarning : long { mrvOpenWarningAlreadyOpen = 128 };

struct PLATFORM_API IMorvApp : public IDispatch {
  MRV_INTERFACE_ID("6D8802FE-43CB-4D40-9F76-593A9697E74A");
  virtual HRESULT GetActiveDoc(IModelDocument** doc) = 0;  // S_FALSE + null when none
  virtual HRESULT GetDocumentCount(long* count) = 0;
  virtual HRESULT GetFirstDocument(IModelDocument** doc) = 0;  // then IModelDocument::GetNext
  // Opens the document at `path` or hands out the open one (warning 128). `type` 0 = from the file.
  virtual HRESULT OpenDoc(BSTR path, long type, long options, BSTR configuration, long* errors, long* warnings,
                          IModelDocument** doc) = 0;
  // Activates an open document found by path or title.
  virtual HRESULT ActivateDoc(BSTR pathOrTitle, long* errors, IModelDocument** doc) = 0;
  virtual HRESULT CloseDoc(BSTR pathOrTitle) = 0;
  virtual HRESULT IsSame(IUnknown* a, IUnknown* b, long* same) = 0;  // 1 = same object
  virtual HRESULT RevisionNumber(BSTR* revision) = 0;                  // "26.1.0"
  virtual HRESULT GetLanguageName(BSTR* language) = 0;
  virtual HRESULT GetInstallFolder(BSTR* folder) = 0;
  virtual HRESULT GetHostInfoText(BSTR* text) = 0;
  virtual HRESULT GetMaterialDatabaseCount(long* count) = 0;
  virtual HRESULT GetMaterialDatabases(VARIANT* names) = 0;  // VT_ARRAY|VT_BSTR
  virtual HRESULT GetUserPreferenceText(long id, BSTR* text) = 0;
  // A generic call by number; see HostApplication for the numbers served.
  virtual HRESULT CallById(long id, VARIANT input, VARIANT* output) = 0;
  // Runs a command: raises "command started", then whatever the command raises, then "command ended".
  virtual HRESULT RunCommand(long command, BSTR title, VARIANT_BOOL* done) = 0;
  virtual HRESULT GetCommandSetting(long command, long* value) = 0;
  // Brackets the host puts around opening documents: (0, true) before, (-1, true) after.
  virtual HRESULT SuspendUpdates(long value, VARIANT_BOOL flag) = 0;
  virtual HRESULT GetFrameSize(long* width, long* height) = 0;
  // The host's own notification bubble; recorded by the stand-in.
  virtual HRESULT ShowNotification(long x, long y, long kind, BSTR title, BSTR message, long flag, BSTR imagePath,
                                   long reserved1, long reserved2, long reserved3, IUnknown* reserved4,
                                   IUnknown* reserved5) = 0;
  virtual HRESULT GetModeller(IModeller** modeller) = 0;
  virtual HRESULT GetMathUtility(IMathUtility** utility) = 0;
  // Redraws the host's frame and panes.
  virtual HRESULT Refresh() = 0;

 protected:
  ~IMorvApp() = default;
};

// The host's usage reporting, a role of the application object.
struct PLATFORM_API IUsageReport : public IDispatch {
  MRV_INTERFACE_ID("2302F4C4-72EF-4FEF-8338-520E6C509A47");
  virtual HRESULT Report(BSTR text) = 0;

 protected:
  ~IUsageReport() = default;
};

struct PLATFORM_API IModelDocument : public IDispatch {
  MRV_INTERFACE_ID("5E7BE17F-71A7-495C-A904-CF9DBE4D8E1D");
  virtual HRESULT GetType(long* type) = 0;  // 1 part, 2 assembly, 3 drawing
  virtual HRESULT GetPathName(BSTR* path) = 0;
  virtual HRESULT GetTitle(BSTR* title) = 0;  // empty before the first save, else the full path
  virtual HRESULT GetNext(IModelDocument** next) = 0;  // the next open document; S_FALSE + null at the end
  virtual HRESULT Extension(IModelExtension** extension) = 0;
  virtual HRESULT ConfigurationManager(IConfigurationManager** manager) = 0;
  virtual HRESULT GetActiveConfiguration(IConfiguration** configuration) = 0;
  virtual HRESULT GetConfigurationNames(VARIANT* names) = 0;  // VT_ARRAY|VT_BSTR
  virtual HRESULT GetConfigurationByName(BSTR name, IConfiguration** configuration) = 0;
  virtual HRESULT ShowConfiguration(BSTR name, VARIANT_BOOL* done) = 0;  // raises 11
  virtual HRESULT SelectionManager(ISelectionManager** manager) = 0;
  virtual HRESULT ClearSelection(VARIANT_BOOL all) = 0;
  virtual HRESULT GetChangeStamp(long* stamp) = 0;
  virtual HRESULT Rebuild(long options, VARIANT_BOOL* done) = 0;  // raises 58, 65
  virtual HRESULT Redraw() = 0;
  virtual HRESULT Save(long* errors, VARIANT_BOOL* done) = 0;      // raises 9
  virtual HRESULT SaveAs(BSTR path, long options1, long options2, long* errors, VARIANT_BOOL* done) = 0;
  virtual HRESULT GetUserPreferenceInteger(long id, long* value) = 0;
  virtual HRESULT SetUserPreferenceInteger(long id, long value) = 0;
  virtual HRESULT GetUserPreferenceToggle(long id, VARIANT_BOOL* value) = 0;
  virtual HRESULT SetUserPreferenceToggle(long id, VARIANT_BOOL value) = 0;
  // Named storage streams: the answer is an IUnknown to query for IStream; S_FALSE + null when there is
  // no such stream and `create` is false. `create` gives an empty stream. Release by name after use.
  virtual HRESULT OpenStorageStream(BSTR name, VARIANT_BOOL create, IUnknown** stream) = 0;
  virtual HRESULT ReleaseStorageStream(BSTR name) = 0;
  virtual HRESULT FeatureManager(IFeatureManager** manager) = 0;
  virtual HRESULT FirstFeature(IFeature** feature) = 0;

 protected:
  ~IModelDocument() = default;
};

struct PLATFORM_API IPartDocument : public IDispatch {
  MRV_INTERFACE_ID("50C382DB-8669-46FE-B3AC-DFB6A0BC0658");
  // kind: -1 all, 0 solid, 1 sheet; VT_ARRAY|VT_DISPATCH, VT_EMPTY when none
  virtual HRESULT GetBodies(long kind, VARIANT_BOOL visibleOnly, VARIANT* bodies) = 0;
  virtual HRESULT EnumBodies(long kind, IEnumBodies** bodies) = 0;
  virtual HRESULT FeatureById(long id, IFeature** feature) = 0;
  virtual HRESULT FeatureByName(BSTR name, IFeature** feature) = 0;
  // Per configuration; an empty name means the active one.
  virtual HRESULT GetMaterial(BSTR configuration, BSTR* database, BSTR* name) = 0;
  virtual HRESULT SetMaterial(BSTR configuration, BSTR database, BSTR name) = 0;  // raises 30, 34, 58, 65
  virtual HRESULT GetMaterialId(BSTR configuration, BSTR* id) = 0;  // "database|name"

 protected:
  ~IPartDocument() = default;
};

struct PLATFORM_API IAssemblyDocument : public IDispatch {
  MRV_INTERFACE_ID("F379C205-A411-4063-AFB6-A042647DF6DA");
  virtual HRESULT GetComponentCount(VARIANT_BOOL topLevelOnly, long* count) = 0;
  virtual HRESULT GetComponents(VARIANT_BOOL topLevelOnly, VARIANT* components) = 0;  // VT_ARRAY|VT_DISPATCH
  virtual HRESULT GetComponentByName(BSTR name, IComponent** component) = 0;  // "/"-path name

 protected:
  ~IAssemblyDocument() = default;
};

// An assembly's second role: whether its components are out of reach (the assembly was opened without
// loading them), so that nothing below its root can be walked.
struct PLATFORM_API IAssemblyDocument2 : public IDispatch {
  MRV_INTERFACE_ID("5E2C1A77-0B6D-4F38-9A41-7C3D2E8F6B19");
  virtual HRESULT GetComponentsNotAvailable(VARIANT_BOOL* notAvailable) = 0;

 protected:
  ~IAssemblyDocument2() = default;
};

struct PLATFORM_API IDrawingDocument : public IDispatch {
  MRV_INTERFACE_ID("39E77F7F-6199-4EC7-9E89-264506C8E7AD");
  virtual HRESULT GetSheetCount(long* count) = 0;

 protected:
  ~IDrawingDocument() = default;
};

struct PLATFORM_API IModelExtension : public IDispatch {
  MRV_INTERFACE_ID("139AA11A-DE7D-45FD-9A12-75537B99AB1C");
  virtual HRESULT GetPersistReferenceCount(IUnknown* object, long* count) = 0;
  virtual HRESULT GetPersistReference(IUnknown* object, VARIANT* bytes) = 0;  // VT_ARRAY|VT_UI1
  // S_FALSE + null (error 1) for an entity that no longer exists; E_INVALIDARG for bytes not ours.
  virtual HRESULT GetObjectByPersistReference(VARIANT bytes, long* error, IUnknown** object) = 0;
  virtual HRESULT CustomPropertyManager(BSTR configuration, ICustomPropertyManager** manager) = 0;
  virtual HRESULT CreateMeasure(IMeasure** measure) = 0;
  virtual HRESULT MultiSelect(VARIANT objects, VARIANT_BOOL append, ISelectionData* data, long* count) = 0;
  virtual HRESULT SelectByName(BSTR name, BSTR type, double x, double y, double z, VARIANT_BOOL append, long mark,
                               ISelectionData* data, long option, VARIANT_BOOL* done) = 0;
  // Undo records: start (status 0 = open), finish under a name, undo the last record (status 0 restored,
  // 1 nothing restored).
  // Pack and go: a packer for this document, and running it (statuses: one per file, 0 = packed).
  virtual HRESULT GetPackAndGo(IPackAndGo** packer) = 0;
  virtual HRESULT RunPackAndGo(IPackAndGo* packer, VARIANT* statuses) = 0;
  virtual HRESULT StartUndoRecord(long* status) = 0;
  virtual HRESULT FinishUndoRecord(BSTR name, long option, VARIANT_BOOL* done) = 0;
  virtual HRESULT UndoLast(long* status) = 0;
  // Every object a reference stands for, as VT_ARRAY|VT_DISPATCH; error 0 when at least one was found,
  // 1 (and VT_EMPTY) when none exists any more, 2 for bytes that are no reference of this host.
  virtual HRESULT GetObjectsByPersistReference(VARIANT bytes, long* error, VARIANT* objects) = 0;

 protected:
  ~IModelExtension() = default;
};

struct PLATFORM_API IConfigurationManager : public IDispatch {
  MRV_INTERFACE_ID("BCBC06AA-200D-4318-AC38-307D48093A13");
  virtual HRESULT GetActiveConfiguration(IConfiguration** configuration) = 0;
  virtual HRESULT GetConfigurationByName(BSTR name, IConfiguration** configuration) = 0;
  virtual HRESULT GetConfigurationCount(long* count) = 0;
  virtual HRESULT GetConfigurationNames(VARIANT* names) = 0;
  virtual HRESULT GetConfigurationIds(VARIANT* ids) = 0;  // VT_ARRAY|VT_I4
  virtual HRESULT ShowConfiguration(BSTR name, VARIANT_BOOL* done) = 0;

 protected:
  ~IConfigurationManager() = default;
};

struct PLATFORM_API IConfiguration : public IDispatch {
  MRV_INTERFACE_ID("D8F3AFE2-C2D5-4010-A33F-D024CAA857D6");
  virtual HRESULT GetName(BSTR* name) = 0;
  virtual HRESULT GetId(long* id) = 0;
  virtual HRESULT GetRootComponent(IComponent** root) = 0;  // assemblies; S_FALSE + null for parts
  virtual HRESULT CustomPropertyManager(ICustomPropertyManager** manager) = 0;

 protected:
  ~IConfiguration() = default;
};

struct PLATFORM_API IComponent : public IDispatch {
  MRV_INTERFACE_ID("C38EBB82-3075-4FA8-A259-190819DC5174");
  virtual HRESULT GetName(BSTR* name) = 0;  // "/"-path from the root, "" for the root
  virtual HRESULT GetPathName(BSTR* path) = 0;
  virtual HRESULT GetReferencedConfiguration(BSTR* configuration) = 0;
  virtual HRESULT GetSuppression(short* state) = 0;
  virtual HRESULT SetSuppression(short state, long* status) = 0;  // raises 81
  virtual HRESULT GetChildrenCount(long* count) = 0;
  virtual HRESULT GetChildren(VARIANT* children) = 0;  // VT_ARRAY|VT_DISPATCH, VT_EMPTY when none
  virtual HRESULT GetParent(IComponent** parent) = 0;
  virtual HRESULT GetModelDoc(IModelDocument** doc) = 0;  // opens the referenced document when needed
  virtual HRESULT GetTransform(VARIANT* values) = 0;      // VT_ARRAY|VT_R8, 12 values
  virtual HRESULT Select(VARIANT_BOOL append, ISelectionData* data, long mark, VARIANT_BOOL* done) = 0;

 protected:
  ~IComponent() = default;
};

// A configuration's second role: its flag (VARIANT_TRUE when set in the document).
struct PLATFORM_API IConfiguration2 : public IDispatch {
  MRV_INTERFACE_ID("A3D4E5F6-1B2C-4D3E-8F40-5162738495A6");
  virtual HRESULT GetConfigurationFlag(VARIANT_BOOL* flag) = 0;

 protected:
  ~IConfiguration2() = default;
};

// A component's second role: its bodies, in the component's context (their IEntity answers this
// component). option 0: every body of the referenced configuration.
struct PLATFORM_API IComponent2 : public IDispatch {
  MRV_INTERFACE_ID("B6C7D8E9-2A3B-4C5D-9E6F-708192A3B4C5");
  virtual HRESULT EnumBodies(long option, IEnumBodies** bodies) = 0;

 protected:
  ~IComponent2() = default;
};

// A component's costing marks as the user set them in the host: excluded from costing, a component of the
// host's library of standard parts, a Partshelf part.
struct PLATFORM_API IComponentExtension : public IDispatch {
  MRV_INTERFACE_ID("8A1F4C02-6E3B-47D9-B5A8-2C9E0D71F364");
  virtual HRESULT GetExcludeFromCosting(VARIANT_BOOL* excluded) = 0;
  virtual HRESULT GetLibraryComponent(VARIANT_BOOL* library) = 0;
  virtual HRESULT GetPartshelf(VARIANT_BOOL* partshelf) = 0;

 protected:
  ~IComponentExtension() = default;
};

// Custom property results: 0 found, 1 missing.
struct PLATFORM_API ICustomPropertyManager : public IDispatch {
  MRV_INTERFACE_ID("06DFDF0B-6A3B-43DD-96E7-6956F4327340");
  virtual HRESULT Get(BSTR name, VARIANT_BOOL useCached, BSTR* value, BSTR* resolved, VARIANT_BOOL* wasResolved,
                      long* code) = 0;
  virtual HRESULT Set(BSTR name, BSTR value, long* code) = 0;  // adds when missing
  virtual HRESULT Delete(BSTR name, long* code) = 0;
  virtual HRESULT GetCount(long* count) = 0;
  virtual HRESULT GetNames(VARIANT* names) = 0;

 protected:
  ~ICustomPropertyManager() = default;
};

// Indexes start at 1; mark -1 means any mark.
struct PLATFORM_API ISelectionManager : public IDispatch {
  MRV_INTERFACE_ID("C8B3FAB1-4592-4F11-8552-C839D04A18A7");
  virtual HRESULT GetSelectedObjectCount(long mark, long* count) = 0;
  virtual HRESULT GetSelectedObject(long index, long mark, IDispatch** object) = 0;
  virtual HRESULT GetSelectedObjectType(long index, long mark, long* type) = 0;
  virtual HRESULT GetSelectedObjectComponent(long index, long mark, IComponent** component) = 0;
  virtual HRESULT GetSelectedObjects(VARIANT* objects) = 0;  // in order, VT_ARRAY|VT_DISPATCH
  virtual HRESULT CreateSelectionData(ISelectionData** data) = 0;
  virtual HRESULT AddSelection(IDispatch* object, ISelectionData* data, VARIANT_BOOL* done) = 0;

 protected:
  ~ISelectionManager() = default;
};

struct PLATFORM_API ISelectionData : public IDispatch {
  MRV_INTERFACE_ID("C22210DF-CBBA-492E-B741-B9E2999C9A3B");
  virtual HRESULT GetMark(long* mark) = 0;
  virtual HRESULT SetMark(long mark) = 0;

 protected:
  ~ISelectionData() = default;
};

// Packs a saved document with the documents it references and further files into one zip archive.
struct PLATFORM_API IPackAndGo : public IDispatch {
  MRV_INTERFACE_ID("6B7F380F-A2CD-4E62-861B-4767B61DA701");
  // Options 1-4; only recorded by this host.
  virtual HRESULT SetOption(long option, VARIANT_BOOL value) = 0;
  virtual HRESULT GetOption(long option, VARIANT_BOOL* value) = 0;
  // The documents packed: full paths (VT_ARRAY|VT_BSTR) and statuses (VT_ARRAY|VT_I4, 1 = included).
  virtual HRESULT GetDocumentNames(VARIANT* names, VARIANT* statuses, VARIANT_BOOL* done) = 0;
  // Files packed besides the documents (VT_ARRAY|VT_BSTR); false when one of them cannot be read.
  virtual HRESULT SetExtraFiles(VARIANT files, VARIANT_BOOL* done) = 0;
  // Where the archive goes; `asArchive` must be true (this host packs only into zip archives).
  virtual HRESULT SetDestination(BSTR path, VARIANT_BOOL asArchive, VARIANT_BOOL* done) = 0;

 protected:
  ~IPackAndGo() = default;
};

// The model's active view: its orientation (a math transform), its translation (a math vector) and its
// scale. Setting them moves the view; the stand-in keeps what it is given.
struct PLATFORM_API IModelView : public IDispatch {
  MRV_INTERFACE_ID("C1D2E3F4-5A6B-4C7D-8E9F-A0B1C2D3E4F5");
  virtual HRESULT GetOrientation(IDispatch** transform) = 0;
  virtual HRESULT SetOrientation(IDispatch* transform) = 0;
  virtual HRESULT GetTranslation(IDispatch** vector) = 0;
  virtual HRESULT SetTranslation(IDispatch* vector) = 0;
  virtual HRESULT GetScale(double* scale) = 0;
  virtual HRESULT SetScale(double scale) = 0;

 protected:
  ~IModelView() = default;
};

// The document's view role: the active view (S_FALSE and null when the document is shown in no window),
// and the view saved as a bitmap file (width and height -1: the window's size). Status 0 = written.
struct PLATFORM_API IModelDocView : public IDispatch {
  MRV_INTERFACE_ID("D2E3F4A5-6B7C-4D8E-9FA0-B1C2D3E4F5A6");
  virtual HRESULT GetActiveView(IModelView** view) = 0;
  virtual HRESULT SaveBMP(BSTR path, long width, long height, long* status, VARIANT_BOOL* done) = 0;

 protected:
  ~IModelDocView() = default;
};

struct IOwnerDraw;

// The host's theme, a role of the application object: its colour table and its owner-draw service.
struct PLATFORM_API IThemeServices : public IDispatch {
  MRV_INTERFACE_ID("0B1C3E57-6A0D-4F1B-9C41-7D52E8A3F610");
  // Replaces `colours` with the host's nine colours as VT_ARRAY|VT_I4 of COLORREF values (0x00BBGGRR);
  // `option` is passed through from the caller. S_FALSE and VT_EMPTY when the host has no colour table.
  virtual HRESULT GetColorSettings(VARIANT* colours, VARIANT option) = 0;
  // The owner-draw service; S_FALSE and null when the host offers none.
  virtual HRESULT GetOwnerDraw(IOwnerDraw** ownerDraw) = 0;

 protected:
  ~IThemeServices() = default;
};

// Draws host-style items into a caller's device context (the handle passed as a number, as automation
// passes handles). The values' meaning is the host's; flags are 16-bit booleans.
struct PLATFORM_API IOwnerDraw : public IDispatch {
  MRV_INTERFACE_ID("5F0E2A94-3B7C-4D8E-A1F6-C29B4E7D1083");
  virtual HRESULT DrawItem(LONG_PTR hdc, long left, long top, long right, long bottom, short flag, short value1,
                           short value2, short value3, long value4, short value5, short value6, short value7) = 0;
  virtual HRESULT DrawItem2(LONG_PTR hdc, long left, long top, long right, long bottom, short value1,
                            short value2) = 0;
  virtual HRESULT DrawItem3(LONG_PTR hdc, long left, long top, long right, long bottom, short value1,
                            short value2) = 0;

 protected:
  ~IOwnerDraw() = default;
};

// Selection item types the host reports.
enum SelectType : long {
  mrvSelNOTHING = 0,
  mrvSelCOMPONENTS = 20,
};

}  // namespace Morvhost
