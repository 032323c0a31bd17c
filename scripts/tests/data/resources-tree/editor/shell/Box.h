// A box of the checker's test tree: its template constant.
class Box : public CDialog {
 public:
  static constexpr UINT kDialogId = 4100;
  Box() : CDialog(kDialogId, nullptr) {}
  CString Text(UINT id) const { return mvuLoadString(m_languageModule, id); }
};
