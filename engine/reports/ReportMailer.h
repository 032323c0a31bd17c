// Sending a finished report and asking whether one is open: a new mail in the mail program with the
// report attached, the "mailto:" link every report command falls back to when the mail program takes
// nothing, and the check the report options make before a report file is overwritten.
#pragma once

#include <string>

#include "base/CString.h"
#include "base/WinTypes.h"

class mvuOutlookMail {
 public:
  // True when a new mail with the file attached (by value, named after the file) was shown; never throws.
  bool CreateMail(const CString& path);
};

// kind 0: a document of the running word processor whose full name is the path (case counts); kind 1: a
// workbook of the running spreadsheet program with the path's file name; any other kind: false. Never
// starts either program.
bool mvuIsFileOpenInOffice(int kind, const CString& path);

namespace Weldment {

class ReportMailer {
 public:
  static bool MailWithOutlook(const CString& path);
  // Offers a written report by mail: a new mail in the mail program, else the "mailto:" link whose
  // subject is text 3051 of the module with "<1>" replaced by the path. False, with nothing started, when
  // the path is empty or names no file.
  static bool MailReportFile(HMODULE module, const CString& path);
  // Opens "mailto:?subject=" with the whole subject percent-encoded (line breaks too) in the desktop's
  // mail handler ($MRV_MAIL_HANDLER, else xdg-open), started with the link as its one argument and no
  // shell. False when there is no handler or it could not be started.
  static bool OpenMailLink(const CString& subject);
  // Every byte of the UTF-8 text but the unreserved characters as "%XX".
  static std::string PercentEncodeMailText(const CString& text);
};

}  // namespace Weldment
