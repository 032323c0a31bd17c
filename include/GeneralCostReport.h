// A costed body's report builder (machined, general and molded bodies) as the body drives it: the report
// written from a template into the body's report file, and the report offered as the attachment of a new
// mail in the mail program. The body works out the paths and the mail subject, and falls back to a mail
// link of its own when the mail program takes nothing.
#pragma once

#include "mrvExport.h"

#include "base/CString.h"
#include "base/WinTypes.h"

namespace Weldment {

class BodyInterface;

class MRV_EXPORT_CLASS GeneralCostReport {
 public:
  virtual ~GeneralCostReport() = default;
  // Once, right after the builder is made; the body outlives its builder.
  virtual void Init(HMODULE resources, BodyInterface* body) = 0;
  // Writes the body's report from `templatePath` into `reportPath`; true when written.
  virtual bool WriteReport(const CString& templatePath, const CString& reportPath, double value) = 0;
  // Shows a new mail with the existing file `reportPath` attached; false when the mail program could not
  // be started or made no mail.
  virtual bool MailWithAttachment(const CString& reportPath) = 0;
};

}  // namespace Weldment
