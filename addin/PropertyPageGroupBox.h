// A group box of a host property-manager page. It owns the control wrappers it adds; every control takes
// its identifier from the page registry's sequence and is registered there under this group box, so the
// host's callbacks for it reach this group box's events.
#pragma once

#include <memory>
#include <vector>

#include "PropertyPageGroupBoxInterface.h"

#include "com/SmartPtr.h"
#include "host/PropertyPageInterfaces.h"

class PropertyPageGroupBox final : public PropertyPageGroupBoxInterface {
 public:
  PropertyPageGroupBox(IUnknown* hostGroupBox, int32_t id);
  // Frees the controls; their registry entries stay until the page's Closed.
  ~PropertyPageGroupBox() override;

  int32_t GetId() const { return m_id; }

  PropertyPageEvents* GetEvents() override;
  PropertyPageButtonInterface* AddButton(int32_t alignment, int32_t* id) override;
  PropertyPageComboBoxInterface* AddComboBox(int32_t alignment, int32_t* id) override;
  PropertyPageLabelInterface* AddLabel(int32_t alignment, int32_t* id) override;
  PropertyPageNumberBoxInterface* AddNumberBox(int32_t alignment, int32_t* id) override;
  PropertyPageTextBoxInterface* AddTextBox(int32_t alignment, int32_t* id) override;
  PropertyPageRadioButtonInterface* AddRadioButton(int32_t alignment, int32_t* id) override;
  PropertyPageSelectionBoxInterface* AddSelectionBox(int32_t alignment, int32_t* id) override;
  PropertyPageBitmapButtonInterface* AddBitmapButton(int32_t alignment, int32_t* id) override;
  void SetExpanded(bool expanded) override;
  bool IsExpanded() override;
  void SetCaption(const CString& caption) override;

 private:
  template <class Kind>
  Kind* AddControl(long hostType, int32_t alignment, int32_t* id);

  CComQIPtr<Morvhost::IPropertyManagerPageGroup> m_group;
  std::vector<std::unique_ptr<PropertyPageControlInterface>> m_controls;  // in creation order
  int32_t m_id;
};
