// The editor's main window: the strip of open documents, the tool bar state that follows the selected
// document, the window title, and the file requests it raises for the editor object to answer. It does
// no file operation itself. Its size and maximised state are kept in the host version's settings key.
#pragma once

#include <map>

#include "TabControl.h"
#include "mteCommandPanel.h"
#include "mteFrameButtons.h"
#include "mteOwnerDrawMenu.h"

#include "costingDelegateDefine.h"

#include "ui/ctl/Accelerators.h"
#include "ui/ctl/CToolTipCtrl.h"
#include "ui/draw/GdiplusImage.h"
#include "ui/mfc/CDialog.h"

namespace Weldment {

class mteCostingDocument;

class mteTemplateEditorDlg : public CDialog {
 public:
  static constexpr UINT kDialogId = 4000;
  static constexpr int kMinWidth = 1024;
  static constexpr int kMinHeight = 728;

  mteTemplateEditorDlg(CWnd* pParent, const CString& filePath, HINSTANCE languageModule, HINSTANCE libraryModule);
  ~mteTemplateEditorDlg() override;

  costingDelegateDefine::delegate<void()> NewTemplateRequested;
  costingDelegateDefine::delegate<void()> OpenTemplateRequested;
  costingDelegateDefine::delegate<void(CString)> OpenTemplatePathRequested;
  costingDelegateDefine::delegate<void(mteCostingDocument*)> SaveTemplateRequested;
  costingDelegateDefine::delegate<void(mteCostingDocument*)> SaveTemplateAsRequested;
  costingDelegateDefine::delegate<void(mteCostingDocument*)> SaveLimitedAccessCopyRequested;
  costingDelegateDefine::delegate<void()> EditorClosing;
  costingDelegateDefine::delegate<void()> SheetMetalDocumentReplacing;
  costingDelegateDefine::delegate<void()> MachiningDocumentReplacing;
  costingDelegateDefine::delegate<void(UINT)> HelpRequested;

  // --- For the editor object ---
  mteCostingDocument* GetSelectedDocument() const { return m_tabs.GetSelectedDocument(); }
  mteCostingDocument* GetDocumentOfKind(int kind) const { return m_tabs.GetDocumentOfKind(kind); }
  void CloseAllDocuments();
  void ShowTabControl(bool show);
  void AddDocument(std::unique_ptr<mteCostingDocument> document);
  void SetCloseAnswer(int answer) { m_closeAnswer = answer; }
  int GetCloseAnswer() const { return m_closeAnswer; }
  void SetHostRevision(uint16_t revision) { m_hostRevision = revision; }
  int GetMainKind() const { return m_tabs.GetMainKind(); }
  // The registry value "CostingMaterialXlsPath" while the window's own text is empty.
  CString GetMaterialXlsPath() const;
  void SetMaterialXlsPath(const CString& path) { m_materialXlsPath = path; }
  TabControl& GetTabControl() { return m_tabs; }

  // --- Tool bar and title ---
  // 0 no document, 1 read only (the save button saves as), 2 editable.
  int GetToolBarMode() const { return m_toolBarMode; }
  // 0 enabled, 4 disabled; commands 32873, 32874 and 32917.
  int GetCommandState(UINT command) const;
  void RefreshToolBarMode();
  CString GetTitleText() const;
  // The help topic of the selected document's kind.
  UINT GetHelpTopic() const;
  bool IsMaximized() const { return m_maximized != 0; }
  mteUIToolBar& GetToolBar() { return m_toolBar; }
  mteWindowToolBar& GetWindowToolBar() { return m_windowToolBar; }
  mteCommandPanel* GetCommandPanel() const { return m_panel.get(); }
  // The save menu as it would be shown now (rebuilt on every call).
  mteOwnerDrawMenu* BuildSaveMenu();
  // Caption-bar height and where the tool bars start, for the window's DPI.
  int GetCaptionHeight() const;
  // The text the tool tip of the tool bar (false) or of the window tool bar (true) holds now.
  CString GetToolTipText(bool windowToolBar) const;

  // The accelerator table 4017 the window's keyboard messages go through (null until initialised or when
  // the language module has none).
  HACCEL GetAccelerators() const { return m_accelerators; }
  // The big and small window icon (icon 106 of the language module; null where the module has none).
  HICON GetWindowIcon() const { return m_icon; }
  bool HasBackgroundPicture() const { return m_background != nullptr; }

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Keyboard messages go through the accelerator table only; all others take the dialog's way.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void iRefreshTitle();
  void OnOK() override {}
  void OnCancel() override { iClose(); }

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CString iRegistryKey() const;
  void iRestoreSize();
  void iSaveSize();
  void iClose();
  void iOnDropFiles(WPARAM drop);
  void iLayout();
  void iPaint(HDC hdc);
  void iOnLayoutChanged();
  void iOnCommandStateChanged(int command, int state);
  void iOnSheetMetalReplacing();
  void iOnMachiningReplacing();
  void iOnCaptionButtonUp(POINT point);
  void iUpdateToolTips(POINT point, const MSG& message);
  void iShowSaveMenu();
  void iUpdateSaveButtonState();
  bool iInCaptionTextArea(POINT point) const;
  bool iInCaptionMoveArea(POINT point) const;
  int iTitleWidth() const;
  int iLogoWidth() const;
  HFONT iCreateTitleFont() const;
  std::shared_ptr<Gdiplus::Bitmap> iLogo() const;
  void iLoadBackground();
  void iUpdatePanelButtons();
  bool iStartCaptionMove(POINT point);
  void iTrackCaptionMove(POINT point);

  TabControl m_tabs;
  CString m_filePath;
  HINSTANCE m_languageModule;
  HINSTANCE m_libraryModule;
  HACCEL m_accelerators = nullptr;
  HICON m_icon = nullptr;
  std::unique_ptr<Gdiplus::Image> m_background;
  // While the caption is dragged: the cursor's screen point at the press and the window's place then.
  bool m_moving = false;
  POINT m_moveStart{};
  RECT m_moveWindow{};
  uint16_t m_hostRevision = 0;
  int m_maximized = 0;
  int m_closeAnswer = 1;
  int m_toolBarMode = 0;
  std::map<UINT, int> m_commandStates;
  CString m_materialXlsPath;
  mteUIToolBar m_toolBar;
  mteWindowToolBar m_windowToolBar;
  std::unique_ptr<mteCommandPanel> m_panel;
  std::unique_ptr<mteOwnerDrawMenu> m_saveMenu;
  bool m_trackingLeave = false;
  CToolTipCtrl m_toolTip;
  CToolTipCtrl m_windowToolTip;
  bool m_skipNextToolTipMove = false;
};

}  // namespace Weldment
