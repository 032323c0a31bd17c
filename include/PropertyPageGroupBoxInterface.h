// A group box of a host property-manager page as the engine sees it. The controls it adds belong to it
// (the caller keeps only the pointers); each add writes the control's identifier, from the page's one
// sequence, to `id` when given. Alignment: 2 for ordinary controls, 1 for picture rows.
#pragma once

#include <cstdint>

#include "PropertyPageControlKindInterfaces.h"
#include "PropertyPageEvents.h"
#include "mrvExport.h"

#include "base/CString.h"

class MRV_EXPORT_CLASS PropertyPageGroupBoxInterface {
 public:
  PropertyPageGroupBoxInterface() = default;
  PropertyPageGroupBoxInterface(const PropertyPageGroupBoxInterface&) = delete;
  PropertyPageGroupBoxInterface& operator=(const PropertyPageGroupBoxInterface&) = delete;
  // Frees the controls; their events stay registered until the page's Closed.
  virtual ~PropertyPageGroupBoxInterface() = default;

  // This box's record, made on first request; valid until the page's Closed has been raised.
  virtual PropertyPageEvents* GetEvents() = 0;
  virtual PropertyPageButtonInterface* AddButton(int32_t alignment, int32_t* id) = 0;
  virtual PropertyPageComboBoxInterface* AddComboBox(int32_t alignment, int32_t* id) = 0;
  virtual PropertyPageLabelInterface* AddLabel(int32_t alignment, int32_t* id) = 0;
  virtual PropertyPageNumberBoxInterface* AddNumberBox(int32_t alignment, int32_t* id) = 0;
  virtual PropertyPageTextBoxInterface* AddTextBox(int32_t alignment, int32_t* id) = 0;
  virtual PropertyPageRadioButtonInterface* AddRadioButton(int32_t alignment, int32_t* id) = 0;
  virtual PropertyPageSelectionBoxInterface* AddSelectionBox(int32_t alignment, int32_t* id) = 0;
  virtual PropertyPageBitmapButtonInterface* AddBitmapButton(int32_t alignment, int32_t* id) = 0;
  virtual void SetExpanded(bool expanded) = 0;
  virtual bool IsExpanded() = 0;  // false without host group box
  virtual void SetCaption(const CString& caption) = 0;
};
