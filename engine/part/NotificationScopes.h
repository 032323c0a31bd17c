// Scopes that hold back a document wrapper's host notifications while it changes the model itself, and
// resume them on every way out, exceptions included.
#pragma once

#include "mvuEventSuppressor.h"

namespace Weldment {

class SuppressAllScope {
 public:
  explicit SuppressAllScope(mvuEventSuppressor& suppressor) : m_suppressor(suppressor) { m_suppressor.SuppressAll(); }
  ~SuppressAllScope() { m_suppressor.ResumeAll(); }
  SuppressAllScope(const SuppressAllScope&) = delete;
  SuppressAllScope& operator=(const SuppressAllScope&) = delete;

 private:
  mvuEventSuppressor& m_suppressor;
};

class SuppressOneScope {
 public:
  SuppressOneScope(mvuEventSuppressor& suppressor, int id) : m_suppressor(suppressor), m_id(id) {
    m_suppressor.Suppress(id);
  }
  ~SuppressOneScope() { m_suppressor.Resume(m_id); }
  SuppressOneScope(const SuppressOneScope&) = delete;
  SuppressOneScope& operator=(const SuppressOneScope&) = delete;

 private:
  mvuEventSuppressor& m_suppressor;
  int m_id;
};

}  // namespace Weldment
