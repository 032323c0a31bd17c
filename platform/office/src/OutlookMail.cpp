// New mails with a report attached: an unsent message file handed to the desktop's mail handler.
#include "office/OutlookMail.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "base/Path.h"
#include "base/Process.h"
#include "base/TempFiles.h"
#include "office/OfficeError.h"
#include "office/WordSelection.h"

namespace mrv::office {

namespace {

// Guards g_launcher, which one thread may replace while another starts a handler.
std::mutex g_launcherMutex;
MailApplication::Launcher g_launcher;

// 67,108,864 bytes, counted before Base64 makes them a third longer.
constexpr std::streamsize kMaxAttachment = 64 << 20;

// Takes absolute paths only, so neither the working folder nor PATH has a say in what gets
// started. stat follows links, so a link to a regular executable file passes.
bool IsRunnable(const std::string& path) {
  struct stat info {};
  return !path.empty() && path[0] == '/' && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

CString FindHandler() {
  // A handler that is set but cannot be run gives an empty result, not a fall back to xdg-open, so
  // a wrong setting shows up in Create. A variable set to nothing counts as not set.
  if (const char* configured = std::getenv("MRV_MAIL_HANDLER"); configured != nullptr && *configured != '\0') {
    return IsRunnable(configured) ? CString::FromUtf8(configured) : CString();
  }
  for (const char* candidate : {"/usr/bin/xdg-open", "/usr/local/bin/xdg-open", "/bin/xdg-open"}) {
    if (IsRunnable(candidate)) return CString::FromUtf8(candidate);
  }
  return CString();
}

// Turns each three bytes into four characters and fills a short last group with '='. The single
// byte "A" (65) gives 65 >> 2 = 16, 'Q', then (65 & 3) << 4 = 16, 'Q' again, and so "QQ==". Output
// that is not empty ends in a line break; empty input gives an empty text.
std::string Base64(const std::string& bytes) {
  static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t column = 0;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned b0 = static_cast<unsigned char>(bytes[i]);
    const unsigned b1 = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    const unsigned b2 = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0;
    out += kAlphabet[b0 >> 2];
    out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
    out += i + 1 < bytes.size() ? kAlphabet[((b1 & 15) << 2) | (b2 >> 6)] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[b2 & 63] : '=';
    // A line holds 19 groups, 57 input bytes, which makes the 76 characters MIME allows. Setting
    // the column back to 0 also keeps the end from adding a second break after a full last line.
    if ((column += 4) == 76) {
      out += "\r\n";
      column = 0;
    }
  }
  if (column != 0) out += "\r\n";
  return out;
}

// A header parameter value: plain ASCII quoted, anything else in the RFC 2231 form. Line breaks and
// quotes never reach the header, so a file name cannot add headers of its own.
std::string FileNameParameter(const char* name, const CString& value) {
  const std::string utf8 = value.ToUtf8();
  bool plain = true;
  // The bytes are taken as unsigned so that those of a multi-byte character count as above 0x7F
  // and lead to the encoded form, not as negative numbers.
  for (unsigned char c : utf8) plain = plain && c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
  if (plain) return std::string(name) + "=\"" + utf8 + "\"";
  std::string encoded = std::string(name) + "*=UTF-8''";
  for (unsigned char c : utf8) {
    if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
      encoded += static_cast<char>(c);
    } else {
      char buffer[4];
      // Works on UTF-8 bytes, not characters: "é" becomes %C3%A9. The buffer of 4 holds the
      // percent sign, two digits and the closing null.
      std::snprintf(buffer, sizeof buffer, "%%%02X", c);
      encoded += buffer;
    }
  }
  return encoded;
}

// A subject must stay on one header line, so line breaks turn into spaces first. Pure ASCII then
// goes out as it is, and anything else as a Base64 encoded word marked as UTF-8.
std::string SubjectOf(const CString& text) {
  std::string utf8 = text.ToUtf8();
  for (char& c : utf8) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  bool plain = true;
  for (unsigned char c : utf8) plain = plain && c < 0x80;
  if (plain) return utf8;
  std::string encoded = Base64(utf8);
  // Base64 breaks its lines for a message body; inside the encoded word those breaks would cut the
  // header, so they are taken out again.
  encoded.erase(std::remove(encoded.begin(), encoded.end(), '\r'), encoded.end());
  encoded.erase(std::remove(encoded.begin(), encoded.end(), '\n'), encoded.end());
  return "=?UTF-8?B?" + encoded + "?=";
}

// Goes by the extension of the displayed name, whatever its case; an extension not listed here is
// sent as plain bytes.
std::string MediaTypeOf(const CString& name) {
  const CString extension = path::GetExtension(name);
  if (extension.CompareNoCase(u".docx") == 0) {
    return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
  }
  if (extension.CompareNoCase(u".xlsx") == 0) return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
  if (extension.CompareNoCase(u".pdf") == 0) return "application/pdf";
  return "application/octet-stream";
}

}  // namespace

// An empty launcher makes Launch start real processes again.
void MailApplication::SetLauncherForTesting(Launcher launcher) {
  std::lock_guard<std::mutex> lock(g_launcherMutex);
  g_launcher = std::move(launcher);
}

bool MailApplication::Launch(const CString& program, const std::vector<CString>& arguments) {
  Launcher launcher;
  {
    std::lock_guard<std::mutex> lock(g_launcherMutex);
    // Copied under the lock and called after it is let go, so a launcher that takes long, or sets
    // another launcher itself, blocks nobody.
    launcher = g_launcher;
  }
  if (launcher) return launcher(program, arguments);
  return StartProcess(program, arguments, true).started;
}

std::shared_ptr<MailApplication> MailApplication::Create() {
  const CString handler = FindHandler();
  if (handler.IsEmpty()) throw OfficeError(E_FAIL, "no mail handler on this desktop (set MRV_MAIL_HANDLER or install xdg-open)");
  return std::make_shared<MailApplication>(handler);
}

std::shared_ptr<MailItem> MailApplication::CreateItem(long itemType) {
  // 0 is Outlook's number for a mail item.
  if (itemType != 0) throw OfficeError(E_INVALIDARG, "only mail items are made");
  return std::make_shared<MailItem>(m_handler);
}

void MailItem::AddAttachment(const VARIANT& source, const VARIANT& type, const VARIANT& /*position*/,
                             const VARIANT& displayName) {
  if (source.vt != VT_BSTR) throw OfficeError(E_INVALIDARG, "an attachment needs a file path");
  CComVariant byValue;
  // The type may be left out or come as any variant that converts to a long; 1 is Outlook's value
  // for an attachment by value, the only kind a message file can carry here.
  if (!IsMissing(type) && (FAILED(VariantChangeType(&byValue, &type, 0, VT_I4)) || byValue.lVal != 1)) {
    throw OfficeError(E_INVALIDARG, "attachments are copies of the file, never links");
  }
  Attachment attachment;
  attachment.path = CString(source.bstrVal);
  attachment.displayName = displayName.vt == VT_BSTR ? CString(displayName.bstrVal) : path::GetFileName(attachment.path);
  // Opened only to report an unreadable file at once. The bytes are read in Display, so the file
  // must still be there then, and changes made in between go out with the mail.
  std::ifstream check(path::ToSystem(attachment.path), std::ios::binary);
  if (!check) throw OfficeError(E_FAIL, attachment.path.ToUtf8() + ": cannot read the attachment");
  m_attachments.push_back(std::move(attachment));
}

CString MailItem::Display(const VARIANT& /*modal*/) {
  // A fixed boundary will do: the Base64 alphabet has neither '-' nor '_', so no line of an
  // attachment can look like it.
  const std::string boundary = "=_mrv_report_boundary";
  std::ostringstream message;
  const CString subject = m_attachments.empty() ? CString() : m_attachments.front().displayName;
  // X-Unsent asks the mail program to open the message as a draft, with To left for the user to
  // fill. The subject is the first attachment's name, or empty without attachments, and the text
  // part has no content.
  message << "X-Unsent: 1\r\nTo: \r\nSubject: " << SubjectOf(subject) << "\r\nMIME-Version: 1.0\r\n"
          << "Content-Type: multipart/mixed; boundary=\"" << boundary << "\"\r\n\r\n"
          << "--" << boundary << "\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n\r\n";
  for (const Attachment& attachment : m_attachments) {
    std::ifstream in(path::ToSystem(attachment.path), std::ios::binary);
    if (!in) throw OfficeError(E_FAIL, attachment.path.ToUtf8() + ": cannot read the attachment");
    // Room for one byte more than the cap: a file of exactly 64 MB passes, and a larger one is
    // noticed by that extra byte without reading the rest of it.
    std::string bytes(static_cast<size_t>(kMaxAttachment) + 1, '\0');
    in.read(bytes.data(), kMaxAttachment + 1);
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (static_cast<std::streamsize>(bytes.size()) > kMaxAttachment) {
      throw OfficeError(E_FAIL, attachment.path.ToUtf8() + ": attachment larger than 64 MB");
    }
    message << "--" << boundary << "\r\nContent-Type: " << MediaTypeOf(attachment.displayName) << "; "
            << FileNameParameter("name", attachment.displayName) << "\r\nContent-Disposition: attachment; "
            << FileNameParameter("filename", attachment.displayName) << "\r\nContent-Transfer-Encoding: base64\r\n\r\n"
            << Base64(bytes);
  }
  message << "--" << boundary << "--\r\n";

  const CString file = CreateUniqueTempFile(u".eml", u"mail");
  if (file.IsEmpty()) throw OfficeError(E_FAIL, "cannot make the message file in the private temp folder");
  {
    // The inner block closes the stream before the launch, so the handler finds the whole message
    // in the file.
    std::ofstream out(path::ToSystem(file), std::ios::binary | std::ios::trunc);
    out << message.str();
    if (!out) throw OfficeError(E_FAIL, file.ToUtf8() + ": cannot write the message file");
  }
  // Stored before the launch, so the item knows its message file even when the handler does not
  // start and this throws.
  m_messageFile = file;
  if (!MailApplication::Launch(m_handler, {file})) {
    throw OfficeError(E_FAIL, m_handler.ToUtf8() + ": the mail handler did not start");
  }
  return file;
}

}  // namespace mrv::office
