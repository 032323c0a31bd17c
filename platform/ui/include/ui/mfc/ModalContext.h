// What a modal script works with: the record of the modal that is up (kind, texts, window, what the
// caller passed) and the means to read and set its controls, click them and end it.
#pragma once

#include <map>

#include "base/CString.h"
#include "ui/WinUserTypes.h"

class CDialog;

namespace mrv::mfc {

enum class ModalKind { Dialog, MessageBox, FileDialog, FolderPicker };

// What a modal showed and how it ended; kept in the history in the order the modals ended (an inner
// modal before the one that opened it).
struct PLATFORM_API ModalRecord {
  ModalKind kind = ModalKind::Dialog;
  UINT templateId = 0;    // dialog: numeric template, 0 for a named one or a layout given in code
  CString templateName;   // dialog: the template's name when it has one
  HWND hwnd = nullptr;    // the modal's window (dialogs and boxes)
  HWND owner = nullptr;
  CString caption;        // box caption, dialog caption, file dialog title
  CString text;           // box text
  UINT style = 0;         // box type (MB_...), file dialog flags (OFN_...)
  bool openDialog = true; // file dialog: open rather than save
  CString filter;         // file dialog: "|"-separated pairs as given
  CString defaultExt;
  CString fileName;       // file dialog: the initial name
  CString initialFolder;
  int result = 0;
  CString path;           // file and folder dialogs: the chosen path
  std::map<DWORD, BOOL> checks;  // file dialog: check boxes the script set (ModalContext::SetCheckButton)
  bool scripted = false;
  bool live = false;      // no script: the window waited for a person on the live display
};

class PLATFORM_API ModalContext {
 public:
  ModalContext(ModalRecord& record, CDialog* dialog) : m_record(record), m_dialog(dialog) {}

  const ModalRecord& Record() const { return m_record; }
  ModalKind Kind() const { return m_record.kind; }
  CDialog* Dialog() const { return m_dialog; }
  HWND Window() const { return m_record.hwnd; }

  // Dialog controls by id.
  HWND Item(int id) const;
  CString ItemText(int id) const;
  void SetItemText(int id, const CString& text) const;
  // Injects a click on a control (focus moves first, as a user's press does).
  void Click(int id) const;

  // Ends the modal: EndDialog for a dialog, the answer for a box.
  void End(int result);
  void Answer(int result) { End(result); }
  // File and folder dialogs: the chosen path, answered IDOK.
  void AnswerPath(const CString& path);
  void Cancel() { End(2); }
  // File dialog: the state of one of its check boxes when it closes.
  void SetCheckButton(DWORD id, BOOL checked) { m_record.checks[id] = checked; }
  bool Ended() const { return m_ended; }

 private:
  ModalRecord& m_record;
  CDialog* m_dialog;
  bool m_ended = false;
};

}  // namespace mrv::mfc
