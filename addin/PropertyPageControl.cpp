// Common control operations over the host's generic control interface. Host answers are not used
// except the balloon's status.
#include "PropertyPageControl.h"

namespace {
// VARIANT_TRUE is -1, so casting a bool, which gives 1, would not produce it.
VARIANT_BOOL PageControlFlag(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }
}  // namespace

// The smart pointer asks hostControl for the generic control interface and holds its own
// reference. A null argument or a refused query leaves m_control null, which is why the methods
// test it before each use.
PropertyPageControl::PropertyPageControl(IUnknown* hostControl) : m_control(hostControl) {}
PropertyPageControl::~PropertyPageControl() = default;

void PropertyPageControl::SetEnabled(bool enabled) {
  if (m_control) m_control->SetEnabled(PageControlFlag(enabled));
}

bool PropertyPageControl::IsEnabled() {
  VARIANT_BOOL enabled = VARIANT_FALSE;
  // A missing control and a failed call both read as disabled.
  if (!m_control || FAILED(m_control->GetEnabled(&enabled))) return false;
  return enabled != VARIANT_FALSE;
}

void PropertyPageControl::SetLeft(int16_t left) {
  if (m_control) m_control->SetLeft(left);
}

void PropertyPageControl::SetTop(int16_t top) {
  if (m_control) m_control->SetTop(top);
}

void PropertyPageControl::SetWidth(int16_t width) {
  if (m_control) m_control->SetWidth(width);
}

// Two separate host calls, each with its own null test; the result of the first does not stop the
// second.
void PropertyPageControl::SetPosition(int16_t left, int16_t top) {
  SetLeft(left);
  SetTop(top);
}

int16_t PropertyPageControl::GetTop() {
  short top = -1;
  // -1 stands for no control or a failed call, so a caller cannot tell it from a control really
  // placed at -1.
  if (!m_control || FAILED(m_control->GetTop(&top))) return -1;
  return top;
}

int16_t PropertyPageControl::GetLeft() {
  short left = -1;
  if (!m_control || FAILED(m_control->GetLeft(&left))) return -1;
  return left;
}

void PropertyPageControl::SetStandardPicture(int32_t picture) {
  VARIANT_BOOL done = VARIANT_FALSE;
  if (m_control) m_control->SetStandardPictureLabel(picture, &done);
}

void PropertyPageControl::SetPictureFile(const CString& imagePath) {
  if (!m_control) return;
  CComBSTR path(imagePath);
  VARIANT_BOOL done = VARIANT_FALSE;
  // The same path fills both path arguments. The host call needs somewhere to write its outcome,
  // and that value is not passed on.
  m_control->SetPictureLabelByName(path, path, &done);
}

// One integer carries two kinds of answer. A failed call gives its HRESULT, which is negative as
// an int32_t: E_NOINTERFACE, 0x80004002, comes back as -2147467262. A call that succeeded gives
// the status the host wrote.
int32_t PropertyPageControl::ShowBalloon(const CString& title, const CString& message, const CString& imagePath) {
  // Not shown is not a success.
  if (!m_control) return static_cast<int32_t>(E_NOINTERFACE);
  long status = 0;
  const HRESULT hr = m_control->ShowBalloon(CComBSTR(title), CComBSTR(message), CComBSTR(imagePath), &status);
  return FAILED(hr) ? static_cast<int32_t>(hr) : static_cast<int32_t>(status);
}

void PropertyPageControl::SetBackgroundColor(uint32_t colour) {
  if (m_control) m_control->SetBackgroundColor(static_cast<long>(colour));
}

void PropertyPageControl::SetVisible(bool visible) {
  if (m_control) m_control->SetVisible(PageControlFlag(visible));
}

void PropertyPageControl::SetTip(const CString& tip) {
  if (m_control) m_control->SetTip(CComBSTR(tip));
}
