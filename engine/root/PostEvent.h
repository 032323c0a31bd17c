// Host notifications that arrive while the host or the pane is busy become deferred events: one object
// per document and kind of work, run later by the project's queue on the user-interface thread.
#pragma once

#include <cstdint>

#include "base/CString.h"

class ModelDocInterface;

namespace Weldment {

class PostEvent {
 public:
  explicit PostEvent(const CString& reason) : m_reason(reason) {}
  virtual ~PostEvent() = default;
  virtual void Run() = 0;
  virtual int32_t GetKind() = 0;

  const CString& GetReason() const { return m_reason; }

 private:
  CString m_reason;
};

// The event of one document: Run does nothing for a null sink or a sink without a wrapper.
class DocumentPostEvent : public PostEvent {
 public:
  DocumentPostEvent(ModelDocInterface* sink, const CString& reason) : PostEvent(reason), m_sink(sink) {}
  ModelDocInterface* GetSink() const { return m_sink; }

 protected:
  ModelDocInterface* m_sink;
};

class PartUpdateModelEvent : public DocumentPostEvent {
 public:
  using DocumentPostEvent::DocumentPostEvent;
  void Run() override;
  int32_t GetKind() override { return 0; }
};

class ActiveModelChangedEvent : public DocumentPostEvent {
 public:
  using DocumentPostEvent::DocumentPostEvent;
  void Run() override;
  int32_t GetKind() override { return 1; }
};

class InsertComponentEvent : public DocumentPostEvent {
 public:
  using DocumentPostEvent::DocumentPostEvent;
  void Run() override;
  int32_t GetKind() override { return 3; }
};

class InContextEditEvent : public DocumentPostEvent {
 public:
  using DocumentPostEvent::DocumentPostEvent;
  void Run() override;
  int32_t GetKind() override { return 4; }
};

class DeleteComponentEvent : public DocumentPostEvent {
 public:
  using DocumentPostEvent::DocumentPostEvent;
  void Run() override;
  int32_t GetKind() override { return 5; }
};

class ComponentConfigChangeEvent : public DocumentPostEvent {
 public:
  using DocumentPostEvent::DocumentPostEvent;
  void Run() override;
  int32_t GetKind() override { return 6; }
};

class ComponentRenameEvent : public DocumentPostEvent {
 public:
  using DocumentPostEvent::DocumentPostEvent;
  void Run() override;
  int32_t GetKind() override { return 7; }
};

class AddAssemblyFeatureEvent : public DocumentPostEvent {
 public:
  using DocumentPostEvent::DocumentPostEvent;
  void Run() override;
  int32_t GetKind() override { return 8; }
};

}  // namespace Weldment
