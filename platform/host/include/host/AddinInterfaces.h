// The host's add-in side, as its type library declares it: the contract an add-in object implements
// (connect and disconnect), the application's services to add-ins (callback registration, menus, the
// extended application state), the notification component add-ins create, and the document's modes and
// flags an add-in reads before it dares to change a model. Every returned object carries one reference
// the caller releases; 16-bit flags are VARIANT_BOOL (true = -1).
#pragma once

#include "com/Dispatch.h"
#include "com/Unknown.h"
#include "com/Variant.h"

namespace Morvhost {

struct IPropertyManagerPage;

// Implemented by add-ins: the host creates the registered class, connects it with the application
// object and its cookie, and disconnects it before it releases it.
struct PLATFORM_API IMorvAddin : public IDispatch {
  MRV_INTERFACE_ID("91FEA569-5528-407E-8D02-108AF1DC5CAD");
  virtual HRESULT ConnectToHost(IDispatch* app, long cookie, VARIANT_BOOL* connected) = 0;
  virtual HRESULT DisconnectFromHost(VARIANT_BOOL* disconnected) = 0;

 protected:
  ~IMorvAddin() = default;
};

// Document types of menu items: 0 no document open, 1 part, 2 assembly, 3 drawing.
enum MenuDocType : long { mrvMenuNoDocument = 0, mrvMenuPart = 1, mrvMenuAssembly = 2, mrvMenuDrawing = 3 };

// The application's services to add-ins, a role of the application object.
struct PLATFORM_API IAddinServices : public IDispatch {
  MRV_INTERFACE_ID("CA4B886E-CC5B-442D-866B-063992469B5A");
  // Registers the object on which the host calls menu callbacks by name for the add-in of `cookie`.
  virtual HRESULT SetAddinCallbackInfo(long instance, IDispatch* callbacks, long cookie, VARIANT_BOOL* done) = 0;
  // Prepares the menu `menu` (value 4: an add-in menu) before items are added to it.
  virtual HRESULT PrepareMenu(long value, BSTR menu, VARIANT_BOOL* done) = 0;
  // Adds an item "text@menu" for a document type; `callback` and `enable` name methods of the add-in's
  // callback object; position -1 = at the end.
  virtual HRESULT AddMenuItem(long docType, long cookie, BSTR text, long position, BSTR callback, BSTR enable,
                              BSTR hint, BSTR image, VARIANT_BOOL* done) = 0;
  // Removes the menu `menu` with its items for a document type; false when there is none.
  virtual HRESULT RemoveMenu(long docType, BSTR menu, long options, VARIANT_BOOL* done) = 0;
  virtual HRESULT GetExtendedState(VARIANT_BOOL* commandFlag, VARIANT_BOOL* dataLoaded) = 0;
  virtual HRESULT DefineAttribute(BSTR name, IDispatch** definition) = 0;
  // A property-manager page (options 8195 or 8227) reporting to `handler`, which must offer
  // IPropertyManagerPageHandler (error 1 otherwise).
  virtual HRESULT CreatePropertyManagerPage(BSTR title, long options, IUnknown* handler, long* errors,
                                            IPropertyManagerPage** page) = 0;
  // What the host offers its macros: the running add-in object whose class the ProgID names (its
  // registration in HKEY_CLASSES_ROOT), as IDispatch. CO_E_CLASSSTRING for a ProgID not registered;
  // S_FALSE and null when no loaded add-in is of that class.
  virtual HRESULT GetAddInObject(BSTR progId, IDispatch** object) = 0;

 protected:
  ~IAddinServices() = default;
};

// The host's notification component: an in-process object add-ins create by class id at connect.
struct PLATFORM_API IMorvNotifier : public IDispatch {
  MRV_INTERFACE_ID("70FF74F2-074A-46B6-83D5-30D5616563AB");
  virtual HRESULT Show(long n1, long n2, long n3, BSTR title, BSTR message, BSTR text3) = 0;

 protected:
  ~IMorvNotifier() = default;
};
// The class id add-ins create the notification component by.
inline constexpr CLSID CLSID_MorvNotifier = com_detail::ParseGuid("581589E8-E2B7-4179-A353-3695C2F93922");

// Document modes and flags, a role of the document. The meanings are the host's; the stand-in answers
// what tests set (HostDocument::Modes()).
struct PLATFORM_API IModelDocModes : public IDispatch {
  MRV_INTERFACE_ID("4DD59E78-E5C8-4517-B033-021C62B675E0");
  virtual HRESULT GetFlag491(VARIANT_BOOL* value) = 0;     // the host is busy with the model
  virtual HRESULT GetDeferral(VARIANT_BOOL* defer) = 0;    // updates are to be deferred
  virtual HRESULT GetReadyGate(VARIANT_BOOL* ready) = 0;   // the model may be read
  virtual HRESULT GetFlagA(VARIANT_BOOL* value) = 0;       // shown in a window of the host
  virtual HRESULT GetFlagB(VARIANT_BOOL* value) = 0;       // still loading (shown later)
  virtual HRESULT GetCurrentMode(long* mode) = 0;          // 0 none, 1 or 6
  virtual HRESULT EndMode(long mode, VARIANT_BOOL* done) = 0;  // ends mode 1 or 6 when it is current
  virtual HRESULT BeginModeBracket(long code) = 0;         // the current mode is `code` until the end
  virtual HRESULT EndModeBracket() = 0;                    // E_FAIL without a begin
  // Suspends (non-zero) or resumes (0) the host's interaction around a modal prompt; the query answers
  // the last command given.
  virtual HRESULT InteractionCommand(long command) = 0;
  virtual HRESULT InteractionQuery(long* state) = 0;
  virtual HRESULT IsSimplifiedConfiguration(VARIANT_BOOL* simplified) = 0;
  virtual HRESULT GetPartFlag(VARIANT_BOOL* value) = 0;
  virtual HRESULT GetModelStateFlag(VARIANT_BOOL* value) = 0;
  virtual HRESULT GetFlatPatternState(long* state) = 0;
  // The final call after opening a model: (1, open flag by reference), the flag answered true.
  virtual HRESULT FinishOpening(long value, VARIANT_BOOL* openFlag) = 0;
  // The view call made with -1 before cut paths are built.
  virtual HRESULT ViewCall(long value) = 0;
  virtual HRESULT RefreshDocument() = 0;

 protected:
  ~IModelDocModes() = default;
};

// The second hold flag, reached through a further role of the document.
struct PLATFORM_API IModelDocHold : public IDispatch {
  MRV_INTERFACE_ID("E5F2E60C-CEBA-4543-B4BE-953251E3822F");
  virtual HRESULT GetHoldFlag(VARIANT_BOOL* hold) = 0;

 protected:
  ~IModelDocHold() = default;
};

}  // namespace Morvhost
