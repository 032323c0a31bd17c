// Owner drawing through the host: each call asks the add-in for the host application, takes the host's
// owner-draw service for that one call and releases it again.
#include "mvcDrawItem_2016.h"

#include "CostingAppBridge.h"

#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"

namespace {

// The host's owner-draw service for one call; null when there is no host or it offers none.
CComPtr<Morvhost::IOwnerDraw> HostOwnerDraw(AddinInterface* addin) {
  CComPtr<Morvhost::IOwnerDraw> ownerDraw;
  if (!addin) return ownerDraw;
  CComPtr<Morvhost::IMorvApp> app;
  app.Attach(addin->GetHostApp());
  if (!app) return ownerDraw;
  CComQIPtr<Morvhost::IThemeServices> theme(app);
  if (theme) theme->GetOwnerDraw(&ownerDraw);
  return ownerDraw;
}

LONG_PTR HandleValue(HDC hdc) { return reinterpret_cast<LONG_PTR>(hdc); }

}  // namespace

void mvcDrawItem_2016::DrawItem(HDC hdc, const RECT& rect, short flag, short value1, short value2, short value3,
                                long value4, short value5, short value6, short value7) {
  if (CComPtr<Morvhost::IOwnerDraw> ownerDraw = HostOwnerDraw(m_bridge->GetAddin()))
    ownerDraw->DrawItem(HandleValue(hdc), rect.left, rect.top, rect.right, rect.bottom, flag ? 1 : 0, value1, value2,
                        value3, value4, value5, value6, value7);
}

void mvcDrawItem_2016::DrawItem2(HDC hdc, const RECT& rect, short value1, short value2) {
  if (CComPtr<Morvhost::IOwnerDraw> ownerDraw = HostOwnerDraw(m_bridge->GetAddin()))
    ownerDraw->DrawItem2(HandleValue(hdc), rect.left, rect.top, rect.right, rect.bottom, value1, value2);
}

void mvcDrawItem_2016::DrawItem3(HDC hdc, const RECT& rect, short value1, short value2) {
  if (CComPtr<Morvhost::IOwnerDraw> ownerDraw = HostOwnerDraw(m_bridge->GetAddin()))
    ownerDraw->DrawItem3(HandleValue(hdc), rect.left, rect.top, rect.right, rect.bottom, value1, value2);
}

uint32_t mvcDrawItem_2016::GetHostColor3() { return m_bridge->GetHostColor3(); }

void mvcDrawItem_2016::RefreshHostSettings(VARIANT* colours, VARIANT hostArgument) {
  m_bridge->RefreshHostSettings(colours, hostArgument);
}

uint32_t mvcDrawItem_2016::GetHostColor1() { return m_bridge->GetHostColor1(); }
