// One open host document: the model document with its part, assembly or drawing role, its extension and
// its event source, answering from the document's ModelDescription. It keeps the one live object per
// entity (stable pointers), the named storage streams being worked on, the selection, undo records and
// the change stamp. Notifications are raised synchronously, also from inside its own calls; a handler may
// unadvise or close things while a raise is running.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "com/ConnectionPoint.h"
#include "com/SmartPtr.h"
#include "com/Stream.h"
#include "host/AddinInterfaces.h"
#include "host/HostObject.h"
#include "host/PropertyPageInterfaces.h"
#include "host/ModelDescription.h"
#include "host/MorvhostInterfaces.h"

namespace Morvhost {

class HostApplication;
class HostComponent;
class HostManipulator;
struct DocumentUi;

// The document's modes and flags as tests set them; IModelDocModes and IModelDocHold answer from here and
// record the calls that change nothing in the model.
struct DocumentModes {
  bool flag491 = false;
  bool deferral = false;
  bool hold = false;
  bool ready = true;
  bool flagA = true;   // shown in a window
  bool flagB = false;  // still loading
  bool simplified = false;
  bool componentsNotAvailable = false;  // an assembly opened without its components (IAssemblyDocument2)
  bool partFlag = false;
  bool modelStateFlag = false;
  long flatPatternState = 0;
  long mode = 0;                  // the current mode outside brackets (1 or 6 when a test starts one)
  std::vector<long> brackets;     // open mode brackets, innermost last
  long interaction = 0;           // the last interaction command
  std::vector<std::string> calls; // "EndMode 6", "Bracket 6", "EndBracket", "Interaction 1", ...
  // Told of each call as it is recorded, so a test can order it among its own records.
  std::function<void(const std::string&)> observer;

  void Record(std::string_view call) {
    calls.emplace_back(call);
    if (observer) observer(calls.back());
  }
};

// The settings of the document's active view (IModelView answers from here).
struct DocumentView {
  CComPtr<IDispatch> orientation;  // an IMathTransform
  CComPtr<IDispatch> translation;  // an IMathVector
  double scale = 1.0;
  long width = 400, height = 300;  // the window's size in pixels
};

// A body shown in the document with IBody::Display3 (the engine's previews are temporary bodies). The
// entry stays while the body object lives: Hide clears `shown`, releasing the body removes it.
struct DisplayedBody {
  const void* body = nullptr;  // the body object, not held
  std::string name;            // "" for a temporary body
  bool temporary = false;
  bool shown = false;
  long colour = 0;  // COLORREF
  long option = 0;
  std::vector<double> material;  // the body's material values when it was shown
  host::Vec3 boxMin, boxMax;
};

class PLATFORM_API HostDocument final
    : public HostObject<IModelDocument, IPartDocument, IAssemblyDocument, IDrawingDocument, IModelExtension,
                        IConnectionPointContainer, IModelDocModes, IModelDocHold,
                        IManipulatorFactory, IModelDocView, IAssemblyDocument2> {
 public:
  // With one reference. `app` does not count; the application forgets its documents when it goes.
  static CComPtr<HostDocument> Create(HostApplication* app, ModelDescription description);
  // Documents come from a pool of their own (HostDocument.cpp).
  static void* operator new(size_t size);
  static void operator delete(void* place, size_t size);

  // ---- for the host's own objects ----
  ModelDescription& Description() { return m_description; }
  const ModelDescription& Description() const { return m_description; }
  host::HostGeometry& ActiveGeometry();
  long ActiveConfigurationId() const;
  HostApplication* Application() const { return m_app; }
  bool IsClosed() const { return m_closed; }
  // Asks for the lines a walk of the open documents reads of this one (its roles' tables, its reference
  // count, the link and flags after it), for a walk a few documents behind.
  void PrefetchForWalk() const {
    const char* line = reinterpret_cast<const char*>(this);
    const char* last = reinterpret_cast<const char*>(&m_modes.flagA);
    for (; line <= last; line += 64) __builtin_prefetch(line, 1);
  }
  // The undo steps in order, by name (an edit outside a named record is a step without a name), and
  // whether a record is still open: what the user would see in the undo list.
  std::vector<CString> UndoRecordNames() const {
    std::vector<CString> names;
    for (const auto& record : m_undo) names.push_back(record.name);
    return names;
  }
  bool IsUndoRecordOpen() const { return m_recordOpen; }
  // Bumped by DisconnectEntities: objects made before answer RPC_E_DISCONNECTED.
  unsigned Generation() const { return m_generation; }
  // The change stamp less its moves for the add-ins' streams: moves with every edit of what the model
  // shows (its geometry, configurations, components).
  long ModelStamp() const { return m_changeStamp - m_streamStamps; }
  // Moves with every edit noted (NoteEdit), streams included.
  long ChangeStamp() const { return m_changeStamp; }

  // One live object per entity key; `make` builds it (with one reference) when none is alive. In the
  // application's distinct-proxy mode every call makes a new object.
  template <class T, class Make>
  HRESULT GetEntity(const std::string& key, const Make& make, T** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!DistinctProxies()) {
      if (void* live = FindLiveEntity(key)) {
        *out = static_cast<T*>(live);
        (*out)->AddRef();
        return S_OK;
      }
    }
    T* made = make();
    if (!made) return E_OUTOFMEMORY;
    RememberEntity(key, made, made);
    *out = made;
    return S_OK;
  }
  void ForgetEntity(const std::string& key, IHostEntity* entity);
  // Simulates the host dropping its objects: every object handed out so far answers RPC_E_DISCONNECTED.
  void DisconnectEntities();

  // Call before changing the description: takes the undo snapshot and moves the change stamp.
  void NoteEdit();
  // The model-change notifications a host edit raises inside the call: 30 (document), 34, 58, 65 for a
  // part; 65 for an assembly.
  void RaiseModelChanged();
  HRESULT Raise(DISPID dispid, std::initializer_list<VARIANT> args);
  HRESULT Raise(DISPID dispid) { return Raise(dispid, {}); }
  size_t SinkCount() const { return m_events.GetConnectionCount(); }

  // Keeps every stream opened for writing in the description, then writes the document file.
  bool SaveTo(const CString& path, std::string& error);
  // Raises the destroy notification, drops the sinks and disconnects every object (application's close).
  void Close();
  void Detach() { m_app = nullptr; }

  // Component `namePath` ("a-1/b-2") of configuration `configId`, following sub-assemblies through
  // their documents. False when there is none.
  bool FindComponent(long configId, const CString& namePath, ModelComponent* found, CComPtr<HostDocument>* owner);
  // The same component's record read in place, valid until the next edit of the description that holds
  // it (`owner`'s), or null: the component object's getters read one field each.
  const ModelComponent* ComponentRecord(long configId, const CString& namePath, CComPtr<HostDocument>& owner);
  // The document `record` of this document's description references, as FindComponent gives its path.
  CString ReferencedPath(const ModelComponent& record) const;
  // The user's mark "excluded from costing" on component `namePath`'s record, in the document that holds
  // it (which then counts as edited). False when there is no such component.
  bool MarkComponentExcluded(long configId, const CString& namePath, bool excluded);
  // The last component of `config` (one of this document's configurations) named `name`, or null.
  const ModelComponent* ComponentNamed(const ModelConfiguration& config, const CString& name);
  // The components directly under `namePath` ("" = the root) with their "/"-paths.
  std::vector<CString> ComponentChildren(long configId, const CString& namePath);
  // How many there are, without their paths; or how many `record` (of this document's description) has.
  size_t ComponentChildCount(long configId, const CString& namePath);
  size_t ComponentChildCount(const ModelComponent& record);
  // The saved files of the documents this one references, directly or through sub-assemblies, each
  // once (the document's own file first).
  std::vector<CString> ReferencedFiles();
  HRESULT GetComponentObject(long configId, const CString& namePath, IComponent** out);
  // The object of the top-level component at `position` of configuration `configId`'s list: the same one
  // GetComponentObject gives for its name.
  HRESULT GetComponentObjectAt(long configId, size_t position, IComponent** out);
  HRESULT GetConfigurationObject(long configId, IConfiguration** out);

  struct SelectedItem {
    CComPtr<IDispatch> object;
    long mark;
  };
  std::vector<SelectedItem>& Selection() { return m_selection; }
  DocumentModes& Modes() { return m_modes; }
  DocumentView& View() { return m_view; }
  // Test driver, the user's edit: switches top-level component `name` to `configuration` of its document
  // and raises 73 (name, old configuration, new configuration), then 65. S_FALSE (nothing raised) when it
  // shows that configuration already; E_INVALIDARG for no such component or configuration, or a part.
  HRESULT SetComponentConfiguration(const CString& name, const CString& configuration);
  // The bodies shown with Display3, in the order they were first shown.
  const std::vector<DisplayedBody>& DisplayList() const { return m_display; }
  // Shows or updates the body's entry; hides it; drops it (the body went).
  void ShowInDisplay(DisplayedBody entry);
  void HideInDisplay(const void* body);
  void RemoveFromDisplay(const void* body);
  // The host document behind `model` (its IModelDocument), or null when it is none of this host's.
  static HostDocument* FromModel(IUnknown* model);
  // Manipulators made by the factory, oldest first (removed ones included).
  const std::vector<CComPtr<HostManipulator>>& Manipulators() const { return m_manipulators; }

  // ---- IUnknown, IConnectionPointContainer ----
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

  // ---- IModelDocument ----
  HRESULT GetType(long* type) override;
  HRESULT GetPathName(BSTR* path) override;
  HRESULT GetTitle(BSTR* title) override;
  HRESULT GetNext(IModelDocument** next) override;
  HRESULT Extension(IModelExtension** extension) override;
  HRESULT ConfigurationManager(IConfigurationManager** manager) override;
  HRESULT GetActiveConfiguration(IConfiguration** configuration) override;
  HRESULT GetConfigurationNames(VARIANT* names) override;
  HRESULT GetConfigurationByName(BSTR name, IConfiguration** configuration) override;
  HRESULT ShowConfiguration(BSTR name, VARIANT_BOOL* done) override;
  HRESULT SelectionManager(ISelectionManager** manager) override;
  HRESULT ClearSelection(VARIANT_BOOL all) override;
  HRESULT GetChangeStamp(long* stamp) override;
  HRESULT Rebuild(long options, VARIANT_BOOL* done) override;
  HRESULT Redraw() override;
  HRESULT Save(long* errors, VARIANT_BOOL* done) override;
  HRESULT SaveAs(BSTR path, long options1, long options2, long* errors, VARIANT_BOOL* done) override;
  HRESULT GetUserPreferenceInteger(long id, long* value) override;
  HRESULT SetUserPreferenceInteger(long id, long value) override;
  HRESULT GetUserPreferenceToggle(long id, VARIANT_BOOL* value) override;
  HRESULT SetUserPreferenceToggle(long id, VARIANT_BOOL value) override;
  HRESULT OpenStorageStream(BSTR name, VARIANT_BOOL create, IUnknown** stream) override;
  HRESULT ReleaseStorageStream(BSTR name) override;
  HRESULT FeatureManager(IFeatureManager** manager) override;
  HRESULT FirstFeature(IFeature** feature) override;

  // ---- IPartDocument ----
  HRESULT GetBodies(long kind, VARIANT_BOOL visibleOnly, VARIANT* bodies) override;
  HRESULT EnumBodies(long kind, IEnumBodies** bodies) override;
  HRESULT FeatureById(long id, IFeature** feature) override;
  HRESULT FeatureByName(BSTR name, IFeature** feature) override;
  HRESULT GetMaterial(BSTR configuration, BSTR* database, BSTR* name) override;
  HRESULT SetMaterial(BSTR configuration, BSTR database, BSTR name) override;
  HRESULT GetMaterialId(BSTR configuration, BSTR* id) override;

  // ---- IAssemblyDocument ----
  HRESULT GetComponentCount(VARIANT_BOOL topLevelOnly, long* count) override;
  HRESULT GetComponents(VARIANT_BOOL topLevelOnly, VARIANT* components) override;
  HRESULT GetComponentByName(BSTR name, IComponent** component) override;
  // ---- IAssemblyDocument2 ----
  HRESULT GetComponentsNotAvailable(VARIANT_BOOL* notAvailable) override;

  // ---- IDrawingDocument ----
  HRESULT GetSheetCount(long* count) override;

  // ---- IModelExtension ----
  HRESULT GetPersistReferenceCount(IUnknown* object, long* count) override;
  HRESULT GetPersistReference(IUnknown* object, VARIANT* bytes) override;
  HRESULT GetObjectByPersistReference(VARIANT bytes, long* error, IUnknown** object) override;
  HRESULT GetObjectsByPersistReference(VARIANT bytes, long* error, VARIANT* objects) override;
  HRESULT CustomPropertyManager(BSTR configuration, ICustomPropertyManager** manager) override;
  HRESULT CreateMeasure(IMeasure** measure) override;
  HRESULT MultiSelect(VARIANT objects, VARIANT_BOOL append, ISelectionData* data, long* count) override;
  HRESULT SelectByName(BSTR name, BSTR type, double x, double y, double z, VARIANT_BOOL append, long mark,
                       ISelectionData* data, long option, VARIANT_BOOL* done) override;
  HRESULT GetPackAndGo(IPackAndGo** packer) override;
  HRESULT RunPackAndGo(IPackAndGo* packer, VARIANT* statuses) override;
  HRESULT StartUndoRecord(long* status) override;
  HRESULT FinishUndoRecord(BSTR name, long option, VARIANT_BOOL* done) override;
  HRESULT UndoLast(long* status) override;

  // ---- IModelDocModes, IModelDocHold ----
  HRESULT GetFlag491(VARIANT_BOOL* value) override;
  HRESULT GetDeferral(VARIANT_BOOL* defer) override;
  HRESULT GetReadyGate(VARIANT_BOOL* ready) override;
  HRESULT GetFlagA(VARIANT_BOOL* value) override;
  HRESULT GetFlagB(VARIANT_BOOL* value) override;
  HRESULT GetCurrentMode(long* mode) override;
  HRESULT EndMode(long mode, VARIANT_BOOL* done) override;
  HRESULT BeginModeBracket(long code) override;
  HRESULT EndModeBracket() override;
  HRESULT InteractionCommand(long command) override;
  HRESULT InteractionQuery(long* state) override;
  HRESULT IsSimplifiedConfiguration(VARIANT_BOOL* simplified) override;
  HRESULT GetPartFlag(VARIANT_BOOL* value) override;
  HRESULT GetModelStateFlag(VARIANT_BOOL* value) override;
  HRESULT GetFlatPatternState(long* state) override;
  HRESULT FinishOpening(long value, VARIANT_BOOL* openFlag) override;
  HRESULT ViewCall(long value) override;
  HRESULT RefreshDocument() override;
  HRESULT GetHoldFlag(VARIANT_BOOL* hold) override;

  // ---- IModelDocView (HostModelView.cpp) ----
  HRESULT GetActiveView(IModelView** view) override;
  HRESULT SaveBMP(BSTR path, long width, long height, long* status, VARIANT_BOOL* done) override;

  // ---- IManipulatorFactory (HostManipulator.cpp) ----
  HRESULT CreateManipulator(long kind, IUnknown* handler, IManipulator** manipulator) override;

  // ---- user interface (HostDocumentUi.cpp): tabs, split, display role ----
  DocumentUi& Ui();

  // ---- test-driver edits, the user's (HostDriverEdits.cpp) ----
  // Each changes the model and raises, inside the call, what the host raises for it (README, "Driver
  // edits"). E_INVALIDARG for a name that is not there (or taken), or an edit the kind has not.
  HRESULT InsertFeature(const CString& name, const CString& typeName);  // part
  HRESULT EditFeature(const CString& name);                              // part
  HRESULT DeleteFeature(const CString& name);                            // part
  HRESULT RenameFeature(const CString& oldName, const CString& newName); // part
  HRESULT RenameConfiguration(const CString& oldName, const CString& newName);
  HRESULT AddComponent(const CString& name, const CString& path);        // assembly, top level
  HRESULT DeleteComponent(const CString& name);                          // assembly, top level
  HRESULT RenameComponent(const CString& oldName, const CString& newName);
  HRESULT EditComponentInContext(const CString& name);  // command 868 around the edit
  HRESULT UserSelect(const std::vector<CString>& names);  // features, bodies or components by name
  HRESULT UserClearSelection();
  HRESULT Reload();
  HRESULT ForceRebuild();                  // part or assembly
  HRESULT ResolveLightweightComponents();  // assembly, top level
  HRESULT ReloadComponents();              // assembly
  HRESULT UserSave();
  HRESULT UserSaveAs(const CString& path);
  // Raised by component suppression before 81: 25 (2, name, old state, new state).
  void RaiseComponentStateChanged(const CString& name, short oldState, short newState);

 private:
  HostDocument(HostApplication* app, ModelDescription description);
  ~HostDocument() override;

  // Inline: every call of the document's interfaces starts with it, and a call into the library goes through
  // its table of imports.
  HRESULT CheckOpen() const { return m_closed ? RPC_E_DISCONNECTED : S_OK; }
  // The record of component `namePath` and the document whose description holds it; null when none.
  const ModelComponent* WalkToComponent(long configId, const CString& namePath, CComPtr<HostDocument>& owner);
  // The configuration whose components are the children of `namePath` ("" = the root), opening the
  // sub-assembly's document into `sub`; null for a part, a suppressed component or none.
  const ModelConfiguration* ChildConfiguration(long configId, const CString& namePath, CComPtr<HostDocument>& sub);
  const ModelConfiguration* ChildConfiguration(const ModelComponent& record, CComPtr<HostDocument>& sub);
  bool DistinctProxies() const;
  void* FindLiveEntity(const std::string& key) const;
  void RememberEntity(const std::string& key, IUnknown* entity, void* object);
  HRESULT ResolveKey(const std::string& key, IUnknown** out);
  // The connected entity of this document that `object` is, for its persistent reference.
  HRESULT ReferencedEntity(IUnknown* object, CComPtr<IHostEntity>& entity);
  void StoreOpenStreams();
  void DropManipulators();
  HRESULT AddToSelection(IDispatch* object, long mark, bool append);
  HRESULT QueryUiRole(REFIID riid, void** ppv);  // the display and panel roles
  void CloseUi();                                 // deletes the tabs, forgets the display state

  struct UndoRecord {
    CString name;
    std::optional<ModelDescription> before;  // none: nothing was changed under the record
  };

  // What a walk of the open documents reads of each (the link to the next, whether it is open and shown)
  // sits beside the reference count: a scan of thousands of documents meets the first three lines of each
  // (documents start a line, HostDocument.cpp) instead of five spread over its kilobyte.
  HostApplication* m_app;
  bool m_closed = false;
  unsigned m_generation = 0;
  DocumentModes m_modes;
  ModelDescription m_description;
  com::ConnectionPoint m_events;
  long m_changeStamp = 1;
  long m_streamStamps = 0;  // the stamp's moves for a stream created
  // Component positions by name, per configuration: a walk asks for each of thousands of components by
  // name. Rebuilt when the document changed or the list moved or changed its length since it was made.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
  };
  struct ComponentIndex {
    long stamp = 0;
    const ModelComponent* first = nullptr;
    size_t count = 0;
    std::unordered_map<std::u16string, size_t, TextHash, std::equal_to<>> byName;
    std::vector<bool> lastOfName;  // by position: no later component has the name (the one byName holds)
    size_t next = 0;               // the position after the last one found
    // The live object of each position, where one was handed out: at thousands of components the
    // by-key table's scattered nodes leave the cache, and a walk asks for every child in list order.
    // Not owning: an object's going clears its slot (ForgetEntity).
    std::vector<HostComponent*> objects;
  };
  struct LiveEntity {
    IHostEntity* entity;
    void* object;  // the interface pointer handed out for the key
    ComponentIndex* slotIndex = nullptr;  // where a component object also sits, by position
    size_t slot = 0;
  };
  // `config`'s index, rebuilt when stale (which empties its slots); for a list long enough to be indexed.
  ComponentIndex& IndexOf(const ModelConfiguration& config);
  std::map<const ModelConfiguration*, ComponentIndex> m_componentIndex;
  const ModelConfiguration* m_lastIndexed = nullptr;  // and its entry in m_componentIndex
  ComponentIndex* m_lastIndex = nullptr;
  std::unordered_map<std::string, LiveEntity> m_entities;
  std::map<std::string, CComPtr<IStream>> m_openStreams;  // streams opened for writing, by name
  std::vector<SelectedItem> m_selection;
  std::vector<UndoRecord> m_undo;
  bool m_recordOpen = false;
  DocumentView m_view;
  std::vector<CComPtr<HostManipulator>> m_manipulators;
  std::vector<DisplayedBody> m_display;
  std::shared_ptr<DocumentUi> m_ui;
};

}  // namespace Morvhost
