// A costed document wrapper (part or assembly) as its configurations, bodies and views reach it: host
// objects by persistent id, the host document, custom operations, notification suppression and the event
// lists the views listen to. The operations keep their slot order; those not taken over answer neutrally.
#pragma once

#include <cstdint>
#include <exception>
#include <list>
#include <utility>
#include <vector>

#include "BaseModelInterface.h"
#include "CustomOperationInfo.h"
#include "base/CString.h"
#include "com/SmartPtr.h"
#include "costingDelegateDefine.h"
#include "host/MorvhostInterfaces.h"
#include "mvuPersistentID.h"

class ModelDocInterface;

namespace Weldment {

class ConfigInterface;
class CostEntityInterface;
class CustomOperationInterface;
class PartInterface;

class MRV_EXPORT_CLASS ModelInterface : public BaseModelInterface {
 public:
  virtual void Recompute(bool /*full*/) {}
  // Index -1 gives the current configuration, any other null.
  virtual ConfigInterface* GetConfiguration(int32_t /*index*/) { return nullptr; }
  virtual CString& GetName(CString& name) {
    name = CString();
    return name;
  }
  // Marks an assembly keeps on a component part: the part stands for several instances, and this
  // instance is one of them.
  virtual bool GetAssemblyMark() { return false; }
  virtual void SetAssemblyMark(bool /*mark*/) {}
  virtual bool GetInstanceMark() { return false; }
  virtual void SetInstanceMark(bool /*value*/, bool /*propagate*/) {}
  // False without a current configuration.
  virtual bool ApplyTemplate(const CString& /*path*/, bool /*keepValues*/, bool /*recalculate*/) { return false; }
  // Kind 9 (assembly) gives null.
  virtual CustomOperationInterface* CreateCustomOperation(int32_t /*kind*/, CostEntityInterface* /*owner*/) {
    return nullptr;
  }
  // The next number of the document's name generator for a prefix (the first use gives 0).
  virtual int32_t NextCustomOperationNumber(const CString& /*prefix*/) { return 0; }
  // Host selection of the document.
  virtual void SelectHostEntities(const std::vector<CComPtr<IUnknown>>& /*objects*/) {}
  // Adds the objects to the host selection one by one; those the host cannot select are left out.
  virtual void SelectHostEntityList(const std::vector<CComPtr<IUnknown>>& /*objects*/) {}
  // Selects the host feature; append 1 adds it to the selection, anything else replaces the selection.
  virtual void SelectFeature(IUnknown* /*feature*/, int32_t /*append*/, int32_t /*option*/) {}
  virtual void ClearHostSelection() {}
  // The host selection becomes the objects of the document's entity collection 1, 2 or 3.
  virtual void SelectEntityCollection1() {}
  virtual void SelectEntityCollection2() {}
  virtual void SelectEntityCollection3() {}
  virtual std::vector<CComPtr<IUnknown>> CollectHostEntities() { return {}; }
  // The same selection as dispatch objects, each with a reference; an object that is none is left out. The
  // host hands its selection over as dispatch objects: a wrapper that keeps them so gives them back as they
  // came, and a face operation measures them without asking each again.
  virtual std::vector<CComPtr<IDispatch>> CollectHostDispatches() {
    std::vector<CComPtr<IDispatch>> out;
    for (const CComPtr<IUnknown>& object : CollectHostEntities()) {
      CComQIPtr<IDispatch> item(object.p);
      if (item) out.emplace_back(std::move(item));
    }
    return out;
  }
  // The objects of the document's entity collections 1 to 4, each with a reference.
  virtual std::vector<CComPtr<IUnknown>> GetEntityCollection1() { return {}; }
  virtual std::vector<CComPtr<IUnknown>> GetEntityCollection2() { return {}; }
  virtual std::vector<CComPtr<IUnknown>> GetEntityCollection3() { return {}; }
  virtual std::vector<CComPtr<IUnknown>> GetEntityCollection4() { return {}; }
  // The host component of an assembly component's part, with a reference; null otherwise.
  virtual Morvhost::IComponent* GetHostComponent() { return nullptr; }
  // The host's measuring of edges (lengths: the one edge's, else the total) and of faces (areas); 0 when
  // nothing can be measured.
  virtual double MeasureEntitiesPrimary(const std::vector<CComPtr<IDispatch>>& /*entities*/) { return 0.0; }
  virtual double MeasureEntities(const std::list<CComPtr<IDispatch>>& /*entities*/) { return 0.0; }
  virtual double MeasureEntitiesSecondary(const std::vector<CComPtr<IDispatch>>& /*entities*/) { return 0.0; }
  // Empty when the id does not resolve.
  virtual void GetObjectByPersistentID(CComPtr<IUnknown>& object, const mvuPersistentID& /*id*/) { object.Release(); }
  virtual void GetPersistentID(mvuPersistentID& id, IUnknown* /*object*/) { id = mvuPersistentID(); }
  // True when the host's model change stamp differs from the one kept.
  virtual bool RefreshHostStamp(Morvhost::IModelDocument* /*document*/) { return false; }
  virtual void GetModelDoc(CComPtr<Morvhost::IModelDocument>& model) { model.Release(); }
  virtual int32_t GetCostingMode() { return 0; }
  virtual void SetCostingMode(int32_t /*mode*/) {}
  virtual void SetCancelRequested(bool /*requested*/) {}
  virtual void OnDocumentReloaded(Morvhost::IModelDocument* /*document*/) {}
  virtual void ResumeNotification(int32_t /*id*/) {}
  virtual void SuppressNotification(int32_t /*id*/) {}
  virtual void AttachSink(ModelDocInterface* /*sink*/) {}
  virtual void ReleaseHostObjects() {}
  // Currency code, unit code and the show-details flag of the template in use.
  virtual void GetTemplateCurrencyInfo(CString& /*currency*/, int32_t& /*units*/, bool* /*showDetails*/) {}
  virtual bool HasStoredCostingData() { return false; }
  // The name and the state flag the host component gave when the wrapper was made.
  virtual CString GetComponentName() { return CString(); }
  virtual void RefreshHostDocument(Morvhost::IModelDocument* /*document*/) {}
  virtual bool GetComponentFlag() { return false; }
  virtual double GetSavedTotal(int32_t /*id*/) { return 0.0; }
  // The cost read from the host component's custom properties of the first of `names` found; -1 when none
  // is found; untouched without a host component.
  virtual void ReadCostFromProperties(const std::vector<CString>& /*names*/, double* /*cost*/) {}
  virtual CString& GetConfigurationTemplatePath(CString& path) {
    path = CString();
    return path;
  }
  virtual CString& GetMiniTemplatePath(CString& path) {
    path = CString();
    return path;
  }
  virtual bool IsTemplateMissing() { return false; }
  virtual bool IsCancelRequested() { return false; }
  virtual bool HasConfigurationCost() { return false; }
  // A mark the assembly keeps on the wrapper.
  virtual void SetAssemblyOption(bool /*option*/) {}
  virtual bool GetAssemblyOption() { return false; }
  // The document's custom operation definitions, in name order (by UTF-16 code unit).
  virtual std::vector<CustomOperationInfo> GetCustomOperations() { return {}; }
  // False, adding nothing, when a definition holds the name. Kind 10 takes `value` as its time in seconds
  // and `secondValue` as its hourly rate, the other kinds `value` as the rate and `secondValue` as the
  // setup cost.
  virtual bool AddCustomOperationDefinition(const CString& /*name*/, double /*value*/, int32_t /*kind*/,
                                            double /*secondValue*/, int32_t /*distribution*/, int32_t /*unitType*/) {
    return false;
  }
  // Replaces the definition and brings the document's operations in step. False, changing nothing, when
  // no definition holds `oldName` or another one holds `newName`: the caller tells the user the name is
  // taken, as for a refused add.
  virtual bool UpdateCustomOperationDefinition(const CString& /*oldName*/, const CString& /*newName*/, double /*value*/,
                                               int32_t /*kind*/, double /*secondValue*/, int32_t /*distribution*/,
                                               int32_t /*unitType*/) {
    return false;
  }
  // The document forgets the definition of `name` unless an operation of one of its configurations or
  // bodies still carries the name.
  virtual void ReleaseCustomOperationDefinition(const CString& /*name*/) {}
  // The host assembly's root component name; empty for a part.
  virtual CString& GetRootComponentName(CString& name) {
    name = CString();
    return name;
  }
  // Set by the costing tree on every part and sub-assembly below a purchased or excluded sub-assembly:
  // such a component is costed with that sub-assembly, not on its own.
  virtual bool IsCoveredByAssembly() { return false; }
  virtual void SetCoveredByAssembly(bool /*covered*/) {}
  // ---- pack and go of an assembly: the templates a component uses ----
  // Appends the template files of the current configuration, sorted, each once; nothing for a wrapper
  // without templates.
  virtual std::list<CString>& GetTemplateNames(std::list<CString>& names) { return names; }

  // ---- a component wrapper the assembly sets aside and takes back ----
  // Set by the assembly configuration on a part wrapper whose document name it found among those it holds.
  virtual bool IsNameMatched() const { return false; }
  // Its component went suppressed or lightweight: the wrapper lets go of its host objects (a part also of
  // what it computed from them; the costing data it read stays in the document).
  virtual void ResetCostingState() { ReleaseHostObjects(); }
  // Whether the wrapper was set aside so, and must be bound to its document again.
  virtual bool NeedsReattach() const { return false; }
  // Binds the wrapper's passes to the document again when it is the wrapper's own, and reads its stored
  // costing data back; false, changing nothing, for any other document or a wrapper that keeps none.
  virtual bool ReattachModel(Morvhost::IModelDocument* /*document*/) { return false; }

  // What an assembly configuration's part look-up last found for this wrapper's key, and the state of that
  // configuration's distinct parts and of the component keys it was found in. Only the configuration
  // reads and writes it (AssemblyConfigurationData::FindPartOf).
  struct PartLookupMemo {
    uint64_t partsStamp = 0;
    uint64_t keysStamp = 0;
    ModelInterface* found = nullptr;
  };
  PartLookupMemo m_partLookupMemo;
  // Every change of a component key moves this stamp: a part found by the old key is looked up again.
  static void NoteComponentKeyChanged() { ++s_componentKeysStamp; }
  static uint64_t ComponentKeysStamp() { return s_componentKeysStamp; }

  // ---- the one announcement of recalculated costs ----
  // Every recalculation of the document's costs (a body's, a configuration's, the whole document's) ends
  // here, and nowhere else tells the views (pane, dashboard, trees, automation) that figures changed: they
  // are told at once, or, inside an announcement scope, once as the outermost scope ends. A recalculation
  // made of others, and a user action that recalculates more than once, hold a scope so that the views
  // hear one announcement with the final figures.
  void AnnounceCosts() {
    if (m_announcement.depth > 0) {
      m_announcement.pending = true;
      return;
    }
    RaiseCostsAnnounced();
  }

  class AnnouncementScope {
   public:
    explicit AnnouncementScope(ModelInterface* model) : m_model(model), m_exceptions(std::uncaught_exceptions()) {
      if (m_model) ++m_model->m_announcement.depth;
    }
    AnnouncementScope(const AnnouncementScope&) = delete;
    AnnouncementScope& operator=(const AnnouncementScope&) = delete;
    // The outermost scope announces what the recalculations inside it asked for, unless withheld or
    // left by an exception (the figures are not to be trusted then).
    ~AnnouncementScope() {
      if (!m_model || --m_model->m_announcement.depth > 0) return;
      const bool pending = m_model->m_announcement.pending && !m_withheld;
      m_model->m_announcement.pending = false;
      if (pending && std::uncaught_exceptions() == m_exceptions) m_model->RaiseCostsAnnounced();
    }
    // The scope's own recalculation announces here, at its place among the document's other events: at
    // once when this is the outermost scope (what the recalculations inside it asked for included), else
    // with the outer one.
    void AnnounceHere() {
      if (!m_model) return;
      if (m_model->m_announcement.depth > 1) {
        m_model->m_announcement.pending = true;
        return;
      }
      m_model->m_announcement.pending = false;
      m_model->RaiseCostsAnnounced();
    }
    // The recalculations inside the outermost scope announce nothing: the document announces itself, or
    // a queued recompute will.
    void Withhold() { m_withheld = true; }

   private:
    ModelInterface* m_model;
    int m_exceptions;
    bool m_withheld = false;
  };

  // False when a recalculation starts, true when it ends.
  costingDelegateDefine::delegate<void(bool)> ReadyChanged;
  costingDelegateDefine::delegate<void()> RecalculationStarted;
  // After a recalculation, and when a costing was deferred or the costs are marked invalid.
  costingDelegateDefine::delegate<void()> CostsChanged;
  costingDelegateDefine::delegate<void(ModelInterface*)> ReportStarting;
  costingDelegateDefine::delegate<void(ModelInterface*)> ReportFinished;

 protected:
  // The document's part of an announcement: it notes the totals it announces on its figures
  // (CostEntityInterface::NoteAnnouncedTotal), then raises its own event list.
  virtual void RaiseCostsAnnounced() {}

 private:
  struct Announcement {
    int depth = 0;
    bool pending = false;
  };
  Announcement m_announcement;
  inline static uint64_t s_componentKeysStamp = 1;
};

}  // namespace Weldment
