// The operations every template kind answers straight from its frame, written once for the three kinds.
// Each kind's class derives from FramedTemplate<its interface> and adds what is its own.
#pragma once

#include <cstdint>
#include <memory>

#include "CustomOperationInfo.h"
#include "SqlValue.h"
#include "TemplateFrame.h"
#include "TemplateKindInfo.h"
#include "TemplateReaderInterface.h"
#include "base/CString.h"

class TemplateManagerInterface;

namespace Weldment {

template <class Interface>
class FramedTemplate : public Interface {
 public:
  int32_t GetTemplateType() override { return m_frame.Kind().kindCode; }
  std::unique_ptr<TemplateReaderInterface<CustomOperationInfo>> GetCustomOperations() override {
    return m_frame.GetCustomOperations();
  }
  std::unique_ptr<CustomOperationInfo> GetCustomOperation(int32_t id) override {
    return m_frame.GetCustomOperation(id);
  }
  bool IsValidDocType() override { return m_frame.IsValidDocType(); }

  void PushUndoPoint() override { m_frame.PushUndoPoint(); }
  int32_t GetUndoCount() override { return m_frame.GetUndoCount(); }
  int32_t GetRedoCount() override { return m_frame.GetRedoCount(); }
  void ClearUndoHistory() override { m_frame.ClearUndoHistory(); }
  void Undo(SqlValue* description = nullptr) override { m_frame.Undo(description); }
  void Redo(SqlValue* description = nullptr) override { m_frame.Redo(description); }
  const SqlValue& GetUndoDescription() override { return m_frame.GetUndoDescription(); }
  const SqlValue& GetRedoDescription() override { return m_frame.GetRedoDescription(); }
  void Save() override { m_frame.Save(); }
  int32_t GetAccessState() override { return m_frame.GetAccessState(); }
  bool IsModified() override { return m_frame.IsModified(); }
  void SetOriginalPath(const CString& path) override { m_frame.SetOriginalPath(path); }
  CString GetOriginalPath() override { return m_frame.GetOriginalPath(); }

  TemplateFrame& Frame() { return m_frame; }

 protected:
  // A new template of the kind.
  FramedTemplate(const TemplateKindInfo& kind, TemplateManagerInterface* manager) : m_frame(kind, manager) {}
  // A template file of the kind, opened to read (mode 0) or to edit (mode 1).
  FramedTemplate(const TemplateKindInfo& kind, TemplateManagerInterface* manager, const CString& path,
                 int32_t openMode)
      : m_frame(kind, manager, path, openMode) {}

  // The base is built first and goes last, so the kind's own members (statements on the working
  // connection) are gone before the frame closes it.
  TemplateFrame m_frame;
};

}  // namespace Weldment
