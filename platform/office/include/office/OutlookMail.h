// The mail program as the report's e-mail command drives it: a new mail with the report attached by value,
// shown to the user. There is no mail program to automate here, so "display" writes a message file (an
// unsent RFC 5322 message with the attachment) into the private temp folder and hands it to the desktop's
// mail handler, started with an argument vector and never through a shell. Without a handler the mail
// application cannot be made and the command falls back to its mail link.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/CString.h"
#include "com/SmartPtr.h"

namespace mrv::office {

class PLATFORM_API MailItem {
 public:
  explicit MailItem(const CString& handler) : m_handler(handler) {}
  // type 1 (by value) only; position is accepted and ignored (there is no body text to place it in).
  void AddAttachment(const VARIANT& source, const VARIANT& type, const VARIANT& position, const VARIANT& displayName);
  // Writes the message file and starts the handler with it; answers the message file's path.
  CString Display(const VARIANT& modal);
  const CString& LastMessageFile() const { return m_messageFile; }

 private:
  struct Attachment {
    CString path;
    CString displayName;
  };
  CString m_handler;
  std::vector<Attachment> m_attachments;
  CString m_messageFile;
};

class PLATFORM_API MailApplication {
 public:
  // Starts a program with arguments; true when it started. Replaced by tests, so that nothing real runs.
  using Launcher = std::function<bool(const CString& program, const std::vector<CString>& arguments)>;

  // The mail application, or an OfficeError when the desktop has no mail handler. The handler is the
  // program named by $MRV_MAIL_HANDLER, else xdg-open.
  static std::shared_ptr<MailApplication> Create();
  static void SetLauncherForTesting(Launcher launcher);  // an empty launcher restores mrv::StartProcess
  static bool Launch(const CString& program, const std::vector<CString>& arguments);

  explicit MailApplication(const CString& handler) : m_handler(handler) {}
  // 0: a mail item; any other kind is refused.
  std::shared_ptr<MailItem> CreateItem(long itemType);
  void Quit() {}

 private:
  CString m_handler;
};

}  // namespace mrv::office
