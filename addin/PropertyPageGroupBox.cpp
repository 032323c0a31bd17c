// Group boxes of property-manager pages: controls added through the host group box and registered with
// the page registry.
#include "PropertyPageGroupBox.h"

#include "PropertyPageControlKinds.h"
#include "PropertyPageRegistry.h"

// Builds the contents of one group box and keeps the wrappers alive. The public Add methods differ
// just in wrapper class and host type; AddControl does the work, drawing an identifier from the
// registry, creating the host control and recording which group box owns it. That record is what
// later leads a host callback from a control identifier to the events returned by GetEvents.
PropertyPageGroupBox::PropertyPageGroupBox(IUnknown* hostGroupBox, int32_t id) : m_group(hostGroupBox), m_id(id) {}

// The wrappers let go of their host controls before the group box reference is released. Pointers
// handed out by the Add methods are dangling from here on.
PropertyPageGroupBox::~PropertyPageGroupBox() {
  m_controls.clear();
  m_group.Release();
}

// The pointer is good until the registry's Reset, which frees the record; asking again after that
// makes a new one.
PropertyPageEvents* PropertyPageGroupBox::GetEvents() { return PropertyPageRegistry::Instance().EventsOf(m_id); }

// Returns a wrapper even when there is no host group box or the host made no control; the
// identifier is used up all the same. For example, if this group box is 4 and the next identifier
// is 7, the control becomes 7 and the registry maps 7 to 4.
template <class Kind>
Kind* PropertyPageGroupBox::AddControl(long hostType, int32_t alignment, int32_t* id) {
  PropertyPageRegistry& registry = PropertyPageRegistry::Instance();
  const int32_t controlId = registry.NextId();
  if (id) *id = controlId;
  CComPtr<Morvhost::IPropertyManagerPageControl> hostControl;
  if (m_group) {
    // Options 3 as the host's pages expect; caption and tip are set later through the wrapper.
    m_group->AddControl(controlId, hostType, CComBSTR(u""), alignment, 3, CComBSTR(u""), &hostControl);
  }
  // The entry starts without an event record and looks it up on a callback, so GetEvents may be
  // called after the controls are added.
  registry.RegisterControl(controlId, m_id);
  auto control = std::make_unique<Kind>(hostControl.p);
  // Taken before the move, which leaves the unique pointer empty.
  Kind* made = control.get();
  m_controls.push_back(std::move(control));
  return made;
}

PropertyPageButtonInterface* PropertyPageGroupBox::AddButton(int32_t alignment, int32_t* id) {
  return AddControl<PropertyPageButton>(Morvhost::mrvPageButton, alignment, id);
}
PropertyPageComboBoxInterface* PropertyPageGroupBox::AddComboBox(int32_t alignment, int32_t* id) {
  return AddControl<PropertyPageComboBox>(Morvhost::mrvPageCombobox, alignment, id);
}
PropertyPageLabelInterface* PropertyPageGroupBox::AddLabel(int32_t alignment, int32_t* id) {
  return AddControl<PropertyPageLabel>(Morvhost::mrvPageLabel, alignment, id);
}
PropertyPageNumberBoxInterface* PropertyPageGroupBox::AddNumberBox(int32_t alignment, int32_t* id) {
  return AddControl<PropertyPageNumberBox>(Morvhost::mrvPageNumberbox, alignment, id);
}
PropertyPageTextBoxInterface* PropertyPageGroupBox::AddTextBox(int32_t alignment, int32_t* id) {
  return AddControl<PropertyPageTextBox>(Morvhost::mrvPageTextbox, alignment, id);
}
PropertyPageRadioButtonInterface* PropertyPageGroupBox::AddRadioButton(int32_t alignment, int32_t* id) {
  return AddControl<PropertyPageRadioButton>(Morvhost::mrvPageOption, alignment, id);
}
PropertyPageSelectionBoxInterface* PropertyPageGroupBox::AddSelectionBox(int32_t alignment, int32_t* id) {
  return AddControl<PropertyPageSelectionBox>(Morvhost::mrvPageSelectionbox, alignment, id);
}
PropertyPageBitmapButtonInterface* PropertyPageGroupBox::AddBitmapButton(int32_t alignment, int32_t* id) {
  return AddControl<PropertyPageBitmapButton>(Morvhost::mrvPageBitmapButton, alignment, id);
}

void PropertyPageGroupBox::SetExpanded(bool expanded) {
  if (m_group) m_group->SetExpanded(expanded ? VARIANT_TRUE : VARIANT_FALSE);
}

bool PropertyPageGroupBox::IsExpanded() {
  VARIANT_BOOL expanded = VARIANT_FALSE;
  if (!m_group || FAILED(m_group->GetExpanded(&expanded))) return false;
  // VARIANT_TRUE is -1, not 1, so the test is against VARIANT_FALSE.
  return expanded != VARIANT_FALSE;
}

void PropertyPageGroupBox::SetCaption(const CString& caption) {
  if (m_group) m_group->SetCaption(CComBSTR(caption));
}
