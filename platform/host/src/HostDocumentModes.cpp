// The document's modes and flags (IModelDocModes, IModelDocHold): answered from DocumentModes, which
// tests set; calls that would change the host's interaction state are recorded there.
#include <string>

#include "host/HostDocument.h"

namespace Morvhost {

namespace {

// Callers run CheckOpen first, so on a closed document its error is returned before a null out is
// noticed, and out is then left as it was. The same order holds for ModesAnswerLong.
HRESULT ModesAnswerFlag(bool value, VARIANT_BOOL* out) {
  if (!out) return E_POINTER;
  *out = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT ModesAnswerLong(long value, long* out) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

HRESULT HostDocument::GetFlag491(VARIANT_BOOL* value) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return ModesAnswerFlag(m_modes.flag491, value);
}

HRESULT HostDocument::GetDeferral(VARIANT_BOOL* defer) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return ModesAnswerFlag(m_modes.deferral, defer);
}

HRESULT HostDocument::GetReadyGate(VARIANT_BOOL* ready) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return ModesAnswerFlag(m_modes.ready, ready);
}

HRESULT HostDocument::GetFlagA(VARIANT_BOOL* value) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return ModesAnswerFlag(m_modes.flagA, value);
}

HRESULT HostDocument::GetFlagB(VARIANT_BOOL* value) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return ModesAnswerFlag(m_modes.flagB, value);
}

HRESULT HostDocument::GetCurrentMode(long* mode) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  // The innermost open bracket hides the base mode. With mode 1 and brackets 5 then 7 the answer
  // is 7; after one EndModeBracket it is 5, and after the second it is 1 again.
  return ModesAnswerLong(m_modes.brackets.empty() ? m_modes.mode : m_modes.brackets.back(), mode);
}

HRESULT HostDocument::EndMode(long mode, VARIANT_BOOL* done) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  // Tested before the record is written, so a call with a null done leaves no trace.
  if (!done) return E_POINTER;
  // Recorded before the outcome is decided, so a refused attempt shows up as well.
  m_modes.Record("EndMode " + std::to_string(mode));
  // Only modes 1 and 6 can be ended this way, and only the one in force outside any bracket.
  bool ends = (mode == 1 || mode == 6) && m_modes.mode == mode && m_modes.brackets.empty();
  // With mode 6 and no bracket, EndMode(6) sets the mode to 0 and answers true. With a bracket
  // open the mode stays 6 and the answer is false, yet the call still returns S_OK.
  if (ends) m_modes.mode = 0;
  *done = ends ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT HostDocument::BeginModeBracket(long code) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  m_modes.Record("Bracket " + std::to_string(code));
  // The code is not checked and may repeat: opening the same code twice needs two EndModeBracket
  // calls to get back to the base mode.
  m_modes.brackets.push_back(code);
  return S_OK;
}

HRESULT HostDocument::EndModeBracket() {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  // Recorded even when no bracket is open, so the record can hold more EndBracket entries than
  // Bracket entries.
  m_modes.Record("EndBracket");
  // pop_back on an empty container is undefined, so an unmatched end must stop here.
  if (m_modes.brackets.empty()) return E_FAIL;
  m_modes.brackets.pop_back();
  return S_OK;
}

HRESULT HostDocument::InteractionCommand(long command) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  m_modes.Record("Interaction " + std::to_string(command));
  // Only the last command is kept as state, and InteractionQuery hands it back unchanged; earlier
  // ones survive only in the record.
  m_modes.interaction = command;
  return S_OK;
}

HRESULT HostDocument::InteractionQuery(long* state) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return ModesAnswerLong(m_modes.interaction, state);
}

HRESULT HostDocument::IsSimplifiedConfiguration(VARIANT_BOOL* simplified) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return ModesAnswerFlag(m_modes.simplified, simplified);
}

HRESULT HostDocument::GetPartFlag(VARIANT_BOOL* value) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return ModesAnswerFlag(m_modes.partFlag, value);
}

HRESULT HostDocument::GetModelStateFlag(VARIANT_BOOL* value) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return ModesAnswerFlag(m_modes.modelStateFlag, value);
}

HRESULT HostDocument::GetFlatPatternState(long* state) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return ModesAnswerLong(m_modes.flatPatternState, state);
}

HRESULT HostDocument::FinishOpening(long value, VARIANT_BOOL* openFlag) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  if (!openFlag) return E_POINTER;
  // The value goes into the record and nowhere else; it has no influence on openFlag, which is
  // true whenever the call succeeds.
  m_modes.Record("FinishOpening " + std::to_string(value));
  *openFlag = VARIANT_TRUE;
  return S_OK;
}

HRESULT HostDocument::ViewCall(long value) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  m_modes.Record("ViewCall " + std::to_string(value));
  return S_OK;
}

HRESULT HostDocument::RefreshDocument() {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  m_modes.Record("Refresh");
  return S_OK;
}

HRESULT HostDocument::GetHoldFlag(VARIANT_BOOL* hold) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  return ModesAnswerFlag(m_modes.hold, hold);
}

}  // namespace Morvhost
