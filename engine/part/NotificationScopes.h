// Scopes that hold back a document wrapper's host notifications while it changes the model itself, and
// resume them on every way out, exceptions included. A scope of one notification gives back what it
// found: inside a pass that holds all of them it leaves the notification held, so the host's echoes of
// the pass's own changes queue no second costing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "ModelInterface.h"
#include "mvuEventSuppressor.h"

namespace Weldment {

class SuppressAllScope {
 public:
  explicit SuppressAllScope(mvuEventSuppressor& suppressor) : m_suppressor(suppressor) { m_suppressor.SuppressAll(); }
  // A pass ends with every notification live again, those its handlers held back included.
  ~SuppressAllScope() { m_suppressor.ResumeAll(); }
  SuppressAllScope(const SuppressAllScope&) = delete;
  SuppressAllScope& operator=(const SuppressAllScope&) = delete;

 private:
  mvuEventSuppressor& m_suppressor;
};

class SuppressOneScope {
 public:
  SuppressOneScope(mvuEventSuppressor& suppressor, int id)
      : m_suppressor(suppressor), m_id(id), m_held(suppressor.IsSuppressed(id)) {
    m_suppressor.Suppress(id);
  }
  ~SuppressOneScope() {
    if (!m_held) m_suppressor.Resume(m_id);
  }
  SuppressOneScope(const SuppressOneScope&) = delete;
  SuppressOneScope& operator=(const SuppressOneScope&) = delete;

 private:
  mvuEventSuppressor& m_suppressor;
  int m_id;
  bool m_held;  // already held by an outer scope: it stays held
};

// Holds the named notifications of a document while a body changes the host model itself (shows or hides
// a host body): the host's "model changed" echo of it must not queue a costing of the part.
class DocumentQuietScope {
 public:
  DocumentQuietScope(ModelInterface* document, std::initializer_list<int32_t> ids) : m_document(document), m_ids(ids) {
    if (m_document)
      for (int32_t id : m_ids) m_document->SuppressNotification(id);
  }
  ~DocumentQuietScope() {
    if (m_document)
      for (auto it = m_ids.rbegin(); it != m_ids.rend(); ++it) m_document->ResumeNotification(*it);
  }
  DocumentQuietScope(const DocumentQuietScope&) = delete;
  DocumentQuietScope& operator=(const DocumentQuietScope&) = delete;

 private:
  ModelInterface* m_document;
  std::vector<int32_t> m_ids;
};

}  // namespace Weldment
