// The host's property-manager pages and manipulators, as its type library declares them: a page with
// group boxes and eight kinds of controls, the handler interface through which the host reports what
// the user does on a page, and the drag-arrow manipulators with their handler interface. Positions and
// list indexes are 16-bit; flags are VARIANT_BOOL.
#pragma once

#include "com/Dispatch.h"
#include "com/Unknown.h"
#include "com/Variant.h"

namespace Morvhost {

struct IPropertyManagerPageGroup;
struct IPropertyManagerPageControl;

// Page options: 8195 with an operation (OK and cancel buttons, a preview), 8227 without.
// Control types.
enum PageControlType : long {
  mrvPageLabel = 1,
  mrvPageButton = 3,
  mrvPageOption = 4,
  mrvPageTextbox = 5,
  mrvPageCombobox = 7,
  mrvPageNumberbox = 8,
  mrvPageSelectionbox = 9,
  mrvPageBitmapButton = 11,
};
// Close reasons the host passes to the handler's closing callback; 6 (the document goes away) cannot be
// refused.
enum PageCloseReason : long {
  mrvPageCloseOkay = 1,
  mrvPageCloseCancel = 2,
  mrvPageCloseParentClosed = 6,
};

struct PLATFORM_API IPropertyManagerPage : public IDispatch {
  MRV_INTERFACE_ID("12FA6520-6FDB-4C04-B3D6-796B977BC0B9");
  virtual HRESULT AddGroupBox(long id, BSTR caption, long options, IPropertyManagerPageGroup** group) = 0;
  virtual HRESULT Show(long* status) = 0;
  // Closes the page as the user would with OK (true) or cancel (false): closing, then closed.
  virtual HRESULT Close(VARIANT_BOOL okay) = 0;

 protected:
  ~IPropertyManagerPage() = default;
};

struct PLATFORM_API IPropertyManagerPageGroup : public IDispatch {
  MRV_INTERFACE_ID("614EE009-B9E3-42BF-A27F-756945CCB38F");
  virtual HRESULT AddControl(long id, long type, BSTR caption, long alignment, long options, BSTR tip,
                             IPropertyManagerPageControl** control) = 0;
  virtual HRESULT GetExpanded(VARIANT_BOOL* expanded) = 0;
  virtual HRESULT SetExpanded(VARIANT_BOOL expanded) = 0;
  virtual HRESULT SetCaption(BSTR caption) = 0;

 protected:
  ~IPropertyManagerPageGroup() = default;
};

// What every control has; the typed interfaces below are further roles of the control object, each
// answered only by controls of its type.
struct PLATFORM_API IPropertyManagerPageControl : public IDispatch {
  MRV_INTERFACE_ID("EE7FA8B9-08DA-43C2-9AE0-84B860516743");
  virtual HRESULT GetEnabled(VARIANT_BOOL* enabled) = 0;
  virtual HRESULT SetEnabled(VARIANT_BOOL enabled) = 0;
  virtual HRESULT GetLeft(short* left) = 0;
  virtual HRESULT SetLeft(short left) = 0;
  virtual HRESULT GetTop(short* top) = 0;
  virtual HRESULT SetTop(short top) = 0;
  virtual HRESULT SetWidth(short width) = 0;
  virtual HRESULT SetStandardPictureLabel(long picture, VARIANT_BOOL* done) = 0;
  virtual HRESULT SetPictureLabelByName(BSTR colourImage, BSTR maskImage, VARIANT_BOOL* done) = 0;
  virtual HRESULT ShowBalloon(BSTR title, BSTR message, BSTR image, long* status) = 0;
  virtual HRESULT SetBackgroundColor(long colour) = 0;  // 0x00BBGGRR
  virtual HRESULT GetVisible(VARIANT_BOOL* visible) = 0;
  virtual HRESULT SetVisible(VARIANT_BOOL visible) = 0;
  virtual HRESULT SetTip(BSTR tip) = 0;

 protected:
  ~IPropertyManagerPageControl() = default;
};

struct PLATFORM_API IPropertyManagerPageLabel : public IDispatch {
  MRV_INTERFACE_ID("98A626C4-48E6-4858-8DAA-3CED6DF2F39B");
  virtual HRESULT SetStyle(long style) = 0;
  virtual HRESULT SetCaption(BSTR caption) = 0;
  virtual HRESULT GetCaption(BSTR* caption) = 0;

 protected:
  ~IPropertyManagerPageLabel() = default;
};

struct PLATFORM_API IPropertyManagerPageButton : public IDispatch {
  MRV_INTERFACE_ID("DC725F73-F329-4DC8-BA06-7C96A57CCC70");
  virtual HRESULT SetCaption(BSTR caption) = 0;
  virtual HRESULT GetCaption(BSTR* caption) = 0;

 protected:
  ~IPropertyManagerPageButton() = default;
};

struct PLATFORM_API IPropertyManagerPageOption : public IDispatch {
  MRV_INTERFACE_ID("68E07364-BA76-4CF2-8E64-C3A7589594F4");
  virtual HRESULT SetCaption(BSTR caption) = 0;
  virtual HRESULT GetCaption(BSTR* caption) = 0;
  virtual HRESULT SetChecked(VARIANT_BOOL checked) = 0;
  virtual HRESULT GetChecked(VARIANT_BOOL* checked) = 0;

 protected:
  ~IPropertyManagerPageOption() = default;
};

struct PLATFORM_API IPropertyManagerPageTextbox : public IDispatch {
  MRV_INTERFACE_ID("BC99137F-FF55-4152-B98C-2C067035DD47");
  virtual HRESULT SetStyle(long style) = 0;
  virtual HRESULT GetText(BSTR* text) = 0;
  virtual HRESULT SetText(BSTR text) = 0;

 protected:
  ~IPropertyManagerPageTextbox() = default;
};

// The current selection is -1 when no item is chosen.
struct PLATFORM_API IPropertyManagerPageCombobox : public IDispatch {
  MRV_INTERFACE_ID("B1398818-FA1F-47E7-B753-79F6E7772D7E");
  virtual HRESULT AddItems(long count, VARIANT texts) = 0;  // VT_ARRAY|VT_BSTR holding `count` texts
  virtual HRESULT GetCurrentSelection(short* index) = 0;
  virtual HRESULT SetCurrentSelection(short index) = 0;
  virtual HRESULT GetItemText(short index, BSTR* text) = 0;
  virtual HRESULT InsertItem(short index, BSTR text, short* at) = 0;  // at = -1 when refused
  virtual HRESULT Clear() = 0;

 protected:
  ~IPropertyManagerPageCombobox() = default;
};

struct PLATFORM_API IPropertyManagerPageNumberbox : public IDispatch {
  MRV_INTERFACE_ID("7052454C-B3E6-4749-9DD9-9C2C2263599D");
  virtual HRESULT SetStyle(long style) = 0;
  virtual HRESULT GetText(BSTR* text) = 0;  // as displayed
  virtual HRESULT GetValue(double* value) = 0;
  virtual HRESULT SetValue(double value) = 0;

 protected:
  ~IPropertyManagerPageNumberbox() = default;
};

struct PLATFORM_API IPropertyManagerPageSelectionbox : public IDispatch {
  MRV_INTERFACE_ID("E72A9D66-DC3E-4C2A-9C34-822ED4FFA13D");
  virtual HRESULT SetSelectionFilters(long count, VARIANT types) = 0;  // VT_ARRAY|VT_I4 of selection types
  virtual HRESULT SetHeight(short height) = 0;
  virtual HRESULT SetSelectionFocus() = 0;
  virtual HRESULT GetItemCount(short* count) = 0;
  virtual HRESULT GetItemText(short index, BSTR* text) = 0;

 protected:
  ~IPropertyManagerPageSelectionbox() = default;
};

struct PLATFORM_API IPropertyManagerPageBitmapButton : public IDispatch {
  MRV_INTERFACE_ID("206AB48B-D2D9-4D9C-A09A-E5306963CFD9");
  virtual HRESULT SetBitmapsByName(BSTR colourImage, BSTR maskImage, VARIANT_BOOL* done) = 0;

 protected:
  ~IPropertyManagerPageBitmapButton() = default;
};

// Implemented by the page's owner; the host calls it, numbered 1-31 in this order. The closing
// callback's status is the answer: S_OK lets the page close, S_FALSE keeps it open.
struct PLATFORM_API IPropertyManagerPageHandler : public IUnknown {
  MRV_INTERFACE_ID("3479090D-DD36-4A8C-BD52-41413BF5F1A7");
  virtual HRESULT OnClose(long reason) = 0;                                            // 1
  virtual HRESULT AfterClose() = 0;                                                    // 2
  virtual HRESULT OnHelp(VARIANT_BOOL* handled) = 0;                                   // 3
  virtual HRESULT OnPreviousPage(VARIANT_BOOL* handled) = 0;                           // 4
  virtual HRESULT OnNextPage(VARIANT_BOOL* handled) = 0;                               // 5
  virtual HRESULT OnPreview(VARIANT_BOOL* handled) = 0;                                // 6
  virtual HRESULT OnOptionCheck(long id) = 0;                                          // 7
  virtual HRESULT OnButtonPress(long id) = 0;                                          // 8
  virtual HRESULT OnTextboxChanged(long id, BSTR text) = 0;                            // 9
  virtual HRESULT OnNumberboxChanged(long id, double value) = 0;                       // 10
  virtual HRESULT OnComboboxSelectionChanged(long id, long item) = 0;                  // 11
  virtual HRESULT OnComboboxEditChanged(long id, BSTR text) = 0;                       // 12
  virtual HRESULT OnSelectionboxFocusChanged(long id) = 0;                             // 13
  virtual HRESULT OnSelectionboxListChanged(long id, long count) = 0;                  // 14
  virtual HRESULT OnSelectionboxCalloutCreated(long id) = 0;                           // 15
  virtual HRESULT OnSelectionboxCalloutDestroyed(long id) = 0;                         // 16
  virtual HRESULT OnSubmitSelection(long id, IDispatch* selection, long type, VARIANT_BOOL* accept) = 0;  // 17
  virtual HRESULT OnActiveXControlCreated(long id, VARIANT_BOOL status, long* answer) = 0;             // 18
  virtual HRESULT OnUndo(VARIANT_BOOL* done) = 0;                                      // 19
  virtual HRESULT OnRedo(VARIANT_BOOL* done) = 0;                                      // 20
  virtual HRESULT OnPageActivated(VARIANT_BOOL* done) = 0;                             // 21
  virtual HRESULT OnGainedFocus(long id, long a, long b, long c, VARIANT_BOOL* done) = 0;  // 22
  virtual HRESULT OnLostFocus(long id, VARIANT_BOOL* done) = 0;                        // 23
  virtual HRESULT OnGroupExpand(long id, VARIANT_BOOL expanded) = 0;                   // 24
  virtual HRESULT OnWhatsNew() = 0;                                                    // 25
  virtual HRESULT OnGroupCheck(long id, VARIANT_BOOL checked) = 0;                     // 26
  virtual HRESULT OnSliderPositionChanged(long id, double value) = 0;                  // 27
  virtual HRESULT OnKeystroke(long wParam, long message, long lParam, long id, VARIANT_BOOL* handled) = 0;  // 28
  virtual HRESULT OnPopupMenuItem(long id) = 0;                                        // 29
  virtual HRESULT OnPopupMenuItemUpdate(long id, long* answer) = 0;                    // 30
  virtual HRESULT OnSliderTrackingCompleted(long id, double value) = 0;                // 31

 protected:
  ~IPropertyManagerPageHandler() = default;
};

struct IDragArrowManipulator;

// An on-screen manipulator made by the document's factory; kind 1 is a drag arrow.
struct PLATFORM_API IManipulator : public IDispatch {
  MRV_INTERFACE_ID("BA582D4F-7CC6-45EA-B5D2-63C7F2C2952E");
  virtual HRESULT GetName(BSTR* name) = 0;
  virtual HRESULT SetName(BSTR name) = 0;
  virtual HRESULT GetSpecific(IDragArrowManipulator** arrow) = 0;
  virtual HRESULT Show(IDispatch* model, VARIANT_BOOL* done) = 0;
  virtual HRESULT Remove() = 0;
  virtual HRESULT GetVisible(VARIANT_BOOL* visible) = 0;
  virtual HRESULT SetVisible(VARIANT_BOOL visible) = 0;
  virtual HRESULT SetSecondFlag(VARIANT_BOOL flag) = 0;

 protected:
  ~IManipulator() = default;
};

struct PLATFORM_API IDragArrowManipulator : public IDispatch {
  MRV_INTERFACE_ID("47C0809B-F1AF-459F-BCCD-7B1098913420");
  virtual HRESULT SetFixedLength(long value) = 0;   // the first of the two plain properties (0)
  virtual HRESULT SetLengthOffset(double value) = 0; // the second (0.0)
  virtual HRESULT SetLocked(VARIANT_BOOL locked) = 0;
  virtual HRESULT SetDirection(IDispatch* vector) = 0;
  virtual HRESULT SetOrigin(IDispatch* point) = 0;
  virtual HRESULT GetLength(double* length) = 0;
  virtual HRESULT SetLength(double length) = 0;
  virtual HRESULT Update(VARIANT_BOOL redraw) = 0;

 protected:
  ~IDragArrowManipulator() = default;
};

// The document's manipulator factory, a role of the document.
struct PLATFORM_API IManipulatorFactory : public IDispatch {
  MRV_INTERFACE_ID("821C9815-3DD3-49F3-BD52-67CDBBF1821A");
  virtual HRESULT CreateManipulator(long kind, IUnknown* handler, IManipulator** manipulator) = 0;

 protected:
  ~IManipulatorFactory() = default;
};

// Implemented by the manipulator's owner; the host calls it, numbered 1-11 in this order. A drag gives 2
// (the handle is picked), 9 with each value, then 5; the user's lock toggle on a handle gives 1.
struct PLATFORM_API IMvManipulatorHandler2 : public IDispatch {
  MRV_INTERFACE_ID("66283632-2431-4BC1-B0C5-A0C6D6C8C0BC");
  virtual HRESULT OnHandleToggled(IDispatch* manipulator) = 0;                        // 1
  virtual HRESULT OnHandleSelected(IDispatch* manipulator, long handle) = 0;          // 2
  virtual HRESULT OnHandleLmbSelected(IDispatch* manipulator) = 0;                    // 3
  virtual HRESULT OnHandleRmbSelected(IDispatch* manipulator, long handle) = 0;       // 4
  virtual HRESULT OnEndDrag() = 0;                                                    // 5
  virtual HRESULT OnDelete(IDispatch* manipulator) = 0;                               // 6
  virtual HRESULT OnDoubleValueChanging(IDispatch* manipulator, long handle, double* value) = 0;  // 7
  virtual HRESULT OnEndNoDrag(IDispatch* manipulator, long handle) = 0;               // 8
  virtual HRESULT OnDoubleValueChanged(IDispatch* manipulator, long handle, double* value, VARIANT_BOOL* keep) = 0;  // 9
  virtual HRESULT OnItemSetFocus(IDispatch* manipulator, long handle) = 0;            // 10
  virtual HRESULT OnStringValueChanged(IDispatch* manipulator, long handle, BSTR* value) = 0;  // 11

 protected:
  ~IMvManipulatorHandler2() = default;
};

}  // namespace Morvhost
