// The template store's manager: binds SQLite for the store, owns the protected-copy manager, and
// constructs the templates of each kind on a file or new. One manager lives from the bridge's start to
// its end; every template it made must be destroyed before it.
#pragma once

#include <cstdint>
#include <memory>

#include "TemplateManagerInterface.h"
#include "sqlite/SQLiteEntryPoints.h"

#include "base/CString.h"

class ProtectedTemplateManager;

namespace Weldment {

class IdleTemplateConnections;

enum TemplateKind : int32_t { SheetMetalKind = 0, MachiningKind = 1, MultibodyKind = 2 };

class TemplateManager : public TemplateManagerInterface {
 public:
  // Tells the user that SQLite is missing.
  typedef void (*NoticeFunction)(const CString& text);

  // Binds the store's SQLite entry points through `lookup`. When one is missing the user is told
  // through `notice` and the manager exists without database functions: every template it would make
  // fails with TemplateErrorException.
  explicit TemplateManager(MvcSQLite::SQLiteSymbolLookup lookup = &MvcSQLite::LinkedSQLiteSymbol,
                           NoticeFunction notice = &ShowSQLiteMissing);
  // The entry points are one table for the process: the last manager to go clears it, after this one's
  // kept connections are closed.
  ~TemplateManager() override;

  TemplateManager(const TemplateManager&) = delete;
  TemplateManager& operator=(const TemplateManager&) = delete;

  std::unique_ptr<TemplateInterface> OpenTemplate(int32_t kind, const CString& path) override;
  std::unique_ptr<TemplateInterface> OpenTemplateIfExists(int32_t kind, const CString& path) override;
  std::unique_ptr<TemplateInterface> CreateTemplate(int32_t kind) override;
  std::shared_ptr<ProtectedTemplateManagerInterface> GetProtectedTemplateManager() override;

  bool IsSQLiteLoaded() const { return m_sqliteLoaded; }
  // The read connections its templates left when they closed, kept for their files' next open.
  IdleTemplateConnections* IdleConnections() const { return m_idleConnections.get(); }

  // The text the user is shown when SQLite is missing, and the default way of showing it: a message box
  // with an OK button.
  static const char16_t* const kSQLiteMissingText;
  static void ShowSQLiteMissing(const CString& text);

 private:
  std::unique_ptr<TemplateInterface> Open(int32_t kind, const CString& path, int32_t openMode);

  bool m_sqliteLoaded = false;
  std::shared_ptr<ProtectedTemplateManager> m_protectedTemplateManager;
  std::unique_ptr<IdleTemplateConnections> m_idleConnections;
};

}  // namespace Weldment
