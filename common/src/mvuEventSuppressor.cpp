// Per-wrapper suppression flags of host notifications.
#include "mvuEventSuppressor.h"

// Keeps one flag per registered number, initially off, and lets callers switch the flags singly or
// all together. Registering a number again leaves its current flag alone. Numbers never registered
// read as not suppressed, and switching them returns false without adding an entry.
void mvuEventSuppressor::Register(int number) { m_suppressed.emplace(number, false); }

bool mvuEventSuppressor::Suppress(int number) {
  const auto it = m_suppressed.find(number);
  if (it == m_suppressed.end()) return false;
  it->second = true;
  return true;
}

bool mvuEventSuppressor::Resume(int number) {
  const auto it = m_suppressed.find(number);
  if (it == m_suppressed.end()) return false;
  it->second = false;
  return true;
}

void mvuEventSuppressor::SuppressAll() {
  for (auto& entry : m_suppressed) entry.second = true;
}

void mvuEventSuppressor::ResumeAll() {
  for (auto& entry : m_suppressed) entry.second = false;
}

bool mvuEventSuppressor::IsSuppressed(int number) const {
  const auto it = m_suppressed.find(number);
  return it != m_suppressed.end() && it->second;
}
