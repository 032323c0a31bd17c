// The custom sheet size object.
#include "auCustomBlankArea.h"

#include <cmath>

#include "ui/res/ModuleState.h"

BEGIN_DISPATCH_MAP(auCustomBlankArea, CCmdTarget)
  DISP_PROPERTY_EX(auCustomBlankArea, u"Length", GetLength, SetLength, VT_R8)
  DISP_PROPERTY_EX(auCustomBlankArea, u"Width", GetWidth, SetWidth, VT_R8)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(auCustomBlankArea, CCmdTarget)
  INTERFACE_PART(auCustomBlankArea, __uuidof(ICostBlankSize), Dispatch)
END_INTERFACE_MAP()

auCustomBlankArea::auCustomBlankArea(double length, double width) : m_length(length), m_width(width) {
  EnableAutomation();
  EnableConnections();
}

AU_IMPLEMENT_DISPATCH_MEMBERS(auCustomBlankArea, Dispatch)

// The results are kept as scripts written against the interface know them: only get_Width answers S_OK,
// though every call reads or stores its value.
HRESULT auCustomBlankArea::XDispatch::get_Length(double* length) {
  METHOD_PROLOGUE(auCustomBlankArea, Dispatch)
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!length) return E_POINTER;
  *length = pThis->m_length;
  return S_FALSE;
}

HRESULT auCustomBlankArea::XDispatch::put_Length(double length) {
  METHOD_PROLOGUE(auCustomBlankArea, Dispatch)
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // A holder of any value the caller keeps (-1 for none), but never NaN or infinity.
  if (std::isfinite(length)) pThis->m_length = length;
  return S_FALSE;
}

HRESULT auCustomBlankArea::XDispatch::get_Width(double* width) {
  METHOD_PROLOGUE(auCustomBlankArea, Dispatch)
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!width) return E_POINTER;
  *width = pThis->m_width;
  return S_OK;
}

HRESULT auCustomBlankArea::XDispatch::put_Width(double width) {
  METHOD_PROLOGUE(auCustomBlankArea, Dispatch)
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (std::isfinite(width)) pThis->m_width = width;
  return S_FALSE;
}
