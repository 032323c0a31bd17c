// The custom-operation page: a host property-manager page on which the user adds a custom operation to the
// active body of the current part, else to its current configuration, else to the current configuration of
// the assembly in use, or edits one. The project owns at
// most one page at a time and retires it when the host closes it.
#pragma once

#include <memory>

#include "AssemblyConfigInterface.h"
#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "EditOperationGroupBox.h"
#include "NewOperationGroupBox.h"

#include "base/WinTypes.h"

class PropertyPageInterface;

namespace Weldment {

class CustomOperationInterface;

class CustomOperationPage {
 public:
  // Asks the add-in for a new page wrapper (the add-in deletes its previous one).
  explicit CustomOperationPage(HINSTANCE resources);
  CustomOperationPage(const CustomOperationPage&) = delete;
  CustomOperationPage& operator=(const CustomOperationPage&) = delete;
  // Deletes the group boxes, then asks the host to refresh; the add-in keeps the page wrapper.
  virtual ~CustomOperationPage();

  // flag 1 always opens the new-operation box; `operation` (may be null) is shown for replacement.
  virtual void Show(bool showNew, CustomOperationInterface* operation);
  // Expands the new-operation box of the pair in use and collapses its edit box.
  void ShowNewOperationBox();

  NewOperationGroupBox<BodyInterface>* GetBodyNewBox() const { return m_bodyNewBox.get(); }
  NewOperationGroupBox<ConfigInterface>* GetConfigNewBox() const { return m_configNewBox.get(); }
  EditOperationGroupBox<BodyInterface>* GetBodyEditBox() const { return m_bodyEditBox.get(); }
  EditOperationGroupBox<ConfigInterface>* GetConfigEditBox() const { return m_configEditBox.get(); }
  bool IsBodyMode() const { return m_bodyMode; }
  EditOperationGroupBox<AssemblyConfigInterface>* GetAssemblyEditBox() const { return m_assemblyEditBox.get(); }
  NewOperationGroupBox<AssemblyConfigInterface>* GetAssemblyNewBox() const { return m_assemblyNewBox.get(); }
  // False when there was nothing to put on it: the host never shows nor closes such a page.
  bool IsShown() const { return m_shown; }

 protected:
  PropertyPageInterface* m_page = nullptr;
  std::unique_ptr<NewOperationGroupBox<BodyInterface>> m_bodyNewBox;
  std::unique_ptr<NewOperationGroupBox<ConfigInterface>> m_configNewBox;
  std::unique_ptr<EditOperationGroupBox<BodyInterface>> m_bodyEditBox;
  std::unique_ptr<EditOperationGroupBox<ConfigInterface>> m_configEditBox;
  std::unique_ptr<EditOperationGroupBox<AssemblyConfigInterface>> m_assemblyEditBox;
  std::unique_ptr<NewOperationGroupBox<AssemblyConfigInterface>> m_assemblyNewBox;
  bool m_bodyMode = false;
  bool m_shown = false;
  HINSTANCE m_resources;
};

}  // namespace Weldment
