// Sending a finished report and asking whether one is open.
#include "ReportMailer.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/Path.h"
#include "base/Process.h"
#include "com/SmartPtr.h"
#include "office/OfficeError.h"
#include "office/OpenFileCheck.h"
#include "office/OutlookMail.h"
#include "office/WordSelection.h"

// True means that the mail window was shown, not that anything was sent. Each office error ends as
// false, which lets the caller fall back to the mail link.
bool mvuOutlookMail::CreateMail(const CString& path) {
  try {
    std::shared_ptr<mrv::office::MailApplication> application = mrv::office::MailApplication::Create();
    if (application == nullptr) return false;
    // Item type 0 is a mail message in Outlook's object model.
    std::shared_ptr<mrv::office::MailItem> item = application->CreateItem(0);
    if (item == nullptr) {
      application->Quit();
      return false;
    }
    const CString displayName = mrv::path::GetFileName(path);
    item->AddAttachment(CComVariant(path), CComVariant(1, VT_I4), CComVariant(CString(u"1")), CComVariant(displayName));
    // With the modal argument left out, the window opens non-modally and the call returns while
    // the user is still editing the mail.
    item->Display(mrv::office::MissingArgument());
    return true;
  } catch (const mrv::office::OfficeError&) {
    return false;
  }
}

// Only kind 0 turns an office error into false; for other kinds the error passes through to the
// caller.
bool mvuIsFileOpenInOffice(int kind, const CString& path) {
  if (kind == 0) {
    try {
      return mrv::office::IsFileOpenInOffice(0, path);
    } catch (const mrv::office::OfficeError&) {
      return false;
    }
  }
  // One workbook per file name: a workbook of that name from another folder also counts as open.
  return mrv::office::IsFileOpenInOffice(kind, path);
}

namespace Weldment {

namespace {

// The environment variable wins when it is set and not empty, and is taken without a check that it
// can be run. Otherwise the first executable candidate is used, and an empty result means there is
// no handler.
CString MailLinkHandler() {
  if (const char* configured = std::getenv("MRV_MAIL_HANDLER"); configured != nullptr && *configured != '\0')
    return CString::FromUtf8(configured);
  for (const char* candidate : {"/usr/bin/xdg-open", "/usr/local/bin/xdg-open", "/bin/xdg-open"})
    if (::access(candidate, X_OK) == 0) return CString::FromUtf8(candidate);
  return CString();
}

}  // namespace

bool ReportMailer::MailWithOutlook(const CString& path) {
  mvuOutlookMail mail;
  return mail.CreateMail(path);
}

// True says that the file exists and was offered. The result of OpenMailLink is not passed on, so
// true does not prove that a window opened.
bool ReportMailer::MailReportFile(HMODULE module, const CString& path) {
  constexpr UINT kMailSubjectText = 3051;
  if (path.IsEmpty() || !mvuFileExists(path)) return false;
  if (!MailWithOutlook(path)) {
    // The link carries no attachment, so the path in the subject is what tells the user which file
    // to add.
    CString subject = mvuLoadString(module, kMailSubjectText);
    subject.Replace(u"<1>", path);
    OpenMailLink(subject);
  }
  return true;
}

std::string ReportMailer::PercentEncodeMailText(const CString& text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string encoded;
  // The bytes must be unsigned: as signed values, those above 127 would be negative and index kHex
  // out of its range.
  for (const unsigned char c : text.ToUtf8()) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      // High half first, then low half. The letter é is the bytes C3 A9 in UTF-8 and becomes
      // "%C3%A9"; a space becomes "%20".
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return encoded;
}

bool ReportMailer::OpenMailLink(const CString& subject) {
  const CString handler = MailLinkHandler();
  if (handler.IsEmpty()) return false;
  const CString link = CString::FromUtf8("mailto:?subject=" + PercentEncodeMailText(subject));
  // Reports only that the handler process started, not what it then did with the link.
  return mrv::StartProcess(handler, {link}, true).started;
}

}  // namespace Weldment
