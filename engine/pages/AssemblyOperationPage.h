// The assembly-operation page: a host property-manager page with the one box that adds an assembly
// operation to the current configuration of the assembly in use, or replaces the one given.
#pragma once

#include <memory>

#include "CustomOperationPage.h"
#include "NewAssemblyOperationGroupBox.h"

namespace Weldment {

class AssemblyOperationPage : public CustomOperationPage {
 public:
  explicit AssemblyOperationPage(HINSTANCE resources) : CustomOperationPage(resources) {}
  ~AssemblyOperationPage() override { m_assemblyBox.reset(); }

  // The flag is not read: the page has only the one box.
  void Show(bool showNew, CustomOperationInterface* operation) override;

  NewAssemblyOperationGroupBox* GetAssemblyBox() const { return m_assemblyBox.get(); }

 private:
  std::unique_ptr<NewAssemblyOperationGroupBox> m_assemblyBox;
};

}  // namespace Weldment
