// The caption bar's image buttons and the two tool bars made of them: the document commands (new, open,
// save with its menu arrow) and the window buttons (help, minimise, maximise or restore, close). The
// pictures are PNG files under the editor's data folder; a missing file gives a button that draws nothing
// and has no size.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "base/CString.h"
#include "ui/WinUserTypes.h"
#include "ui/draw/Gdiplus.h"

class CWnd;

namespace Weldment {

// The tool bars' commands.
inline constexpr UINT kCommandSave = 32873;
inline constexpr UINT kCommandSaveAs = 32874;
inline constexpr UINT kCommandLimitedCopy = 32917;
inline constexpr UINT kCommandNew = 32888;
inline constexpr UINT kCommandOpen = 32889;

// 0 normal, 1 hot, 2 overlay (draws nothing in the tool bars), 3 pressed, 4 disabled.
using mvcFrameButtonState = int32_t;

// The full path of one of the editor's pictures ("resources/mrvCostTemplateEditor/<name>" under the
// data folder of the editor library, or of the program when the editor is built into it).
CString mteEditorImagePath(const CString& name);
// The picture, or an image without a bitmap when the file cannot be loaded.
std::unique_ptr<Gdiplus::Image> mteLoadEditorImage(const CString& name);

class mteFrameButtonAbstract {
 public:
  virtual ~mteFrameButtonAbstract() = default;
  virtual void SetImages(Gdiplus::Image* normal, Gdiplus::Image* hot, Gdiplus::Image* overlay, Gdiplus::Image* pressed,
                         Gdiplus::Image* disabled) = 0;
  virtual void SetSecondary(mteFrameButtonAbstract* button) = 0;
  virtual void SetWindow(CWnd* window) = 0;
  virtual void Draw(HDC dc) = 0;
  virtual void SetState(mvcFrameButtonState state) = 0;
  virtual mvcFrameButtonState GetState() = 0;
  virtual void OnHover(POINT point) = 0;
  virtual void OnPress(POINT point) = 0;
  virtual void OnLeave(POINT point) = 0;
  virtual void OnMouseMove(POINT point) = 0;
  virtual int SetPosition(int x, int y) = 0;
  virtual int GetLeft() = 0;
  virtual int GetTop() = 0;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  virtual int HitTest(POINT point) = 0;
  virtual void ReleaseImages() = 0;
};

class mteFrameCommandButton : public mteFrameButtonAbstract {
 public:
  mteFrameCommandButton() = default;
  ~mteFrameCommandButton() override { ReleaseImages(); }
  void SetImages(Gdiplus::Image* normal, Gdiplus::Image* hot, Gdiplus::Image* overlay, Gdiplus::Image* pressed,
                 Gdiplus::Image* disabled) override;
  void SetSecondary(mteFrameButtonAbstract* button) override;
  void SetWindow(CWnd* window) override { m_window = window; }
  void Draw(HDC dc) override;
  void SetState(mvcFrameButtonState state) override { m_state = state; }
  mvcFrameButtonState GetState() override { return m_state; }
  void OnHover(POINT point) override;
  void OnPress(POINT point) override;
  void OnLeave(POINT point) override;
  void OnMouseMove(POINT point) override;
  int SetPosition(int x, int y) override;
  int GetLeft() override { return m_rect.left; }
  int GetTop() override { return m_rect.top; }
  int GetWidth() override { return m_rect.right - m_rect.left; }
  int GetHeight() override { return m_rect.bottom - m_rect.top; }
  int HitTest(POINT) override { return 0; }
  void ReleaseImages() override;

  bool Contains(POINT point) const;
  const RECT& GetRect() const { return m_rect; }

 private:
  void iChangeState(mvcFrameButtonState state);

  Gdiplus::Image* m_normal = nullptr;
  Gdiplus::Image* m_hot = nullptr;
  Gdiplus::Image* m_overlay = nullptr;
  Gdiplus::Image* m_pressed = nullptr;
  Gdiplus::Image* m_disabled = nullptr;
  CWnd* m_window = nullptr;
  RECT m_rect{};
  mvcFrameButtonState m_state = 0;
};

class mteFrameSplitButton : public mteFrameButtonAbstract {
 public:
  mteFrameSplitButton() : m_main(std::make_unique<mteFrameCommandButton>()) {}
  void SetImages(Gdiplus::Image* normal, Gdiplus::Image* hot, Gdiplus::Image* overlay, Gdiplus::Image* pressed,
                 Gdiplus::Image* disabled) override;
  // The arrow part, owned from now on (a command button).
  void SetSecondary(mteFrameButtonAbstract* button) override;
  void SetWindow(CWnd* window) override;
  void Draw(HDC dc) override;
  void SetState(mvcFrameButtonState state) override;
  mvcFrameButtonState GetState() override;
  void OnHover(POINT point) override;
  void OnPress(POINT point) override;
  void OnLeave(POINT point) override;
  void OnMouseMove(POINT point) override;
  int SetPosition(int x, int y) override;
  int GetLeft() override { return m_main ? m_main->GetLeft() : -1; }
  int GetTop() override { return m_main ? m_main->GetTop() : -1; }
  int GetWidth() override;
  int GetHeight() override { return m_main ? m_main->GetHeight() : -1; }
  int HitTest(POINT point) override;
  void ReleaseImages() override;

  mteFrameCommandButton* GetMainPart() const { return m_main.get(); }
  mteFrameCommandButton* GetArrowPart() const { return m_arrow.get(); }

 private:
  std::unique_ptr<mteFrameCommandButton> m_main;
  std::unique_ptr<mteFrameCommandButton> m_arrow;
};

class mteToolBarBase {
 public:
  virtual ~mteToolBarBase() = default;
  virtual void CreateButtons() {}
  virtual void Draw(HDC) {}
  virtual int HitTest(POINT) { return -1; }

  void SetWindow(CWnd* window) { m_window = window; }
  // Sum of the buttons' widths + 5 each; -1 without buttons.
  int GetWidth();
  void Layout(int x, int y);
  void PressAt(POINT point);
  void ReleaseAt(POINT point);
  void TrackMouse(POINT point);
  const std::vector<std::unique_ptr<mteFrameButtonAbstract>>& GetButtons() const { return m_buttons; }

 protected:
  mteFrameButtonAbstract* iAdd(std::unique_ptr<mteFrameButtonAbstract> button);
  static bool iContains(mteFrameButtonAbstract* button, POINT point);

  std::vector<std::unique_ptr<mteFrameButtonAbstract>> m_buttons;
  CWnd* m_window = nullptr;
};

class mteUIToolBar : public mteToolBarBase {
 public:
  void CreateButtons() override;
  void Draw(HDC dc) override;
  // 0/1 new (main/arrow), 2/3 open, 4/5 save; -1 outside.
  int HitTest(POINT point) override;
  int GetMode() const { return m_mode; }
  void SetMode(int mode) { m_mode = mode; }
  void SwitchSaveButton();
  mvcFrameButtonState GetButtonState(UINT command);
  void SetButtonState(UINT command, mvcFrameButtonState state);
  mteFrameSplitButton* GetSaveButton() const { return m_save; }
  // The button a command maps to, null for none.
  mteFrameButtonAbstract* GetButtonOf(UINT command) const;

 private:
  std::map<UINT, mteFrameButtonAbstract*> m_commands;
  mteFrameSplitButton* m_new = nullptr;
  mteFrameSplitButton* m_open = nullptr;
  mteFrameSplitButton* m_save = nullptr;
  int m_mode = 1;
};

class mteWindowToolBar : public mteToolBarBase {
 public:
  void CreateButtons() override;
  void Draw(HDC dc) override;
  // 0 close, 1 minimise, 2 restore, 3 maximise, 4/5 help (main/arrow); -1 outside.
  int HitTest(POINT point) override;
  void SetMaximized();
  void SetRestored();
  void SetMinimized();
  bool IsMaximized() const { return m_maximized != 0; }
  bool IsMinimized() const { return m_minimized != 0; }

 private:
  void iSetMaximizeImages(const CString& normal, const CString& hot);

  mteFrameCommandButton* m_close = nullptr;
  mteFrameCommandButton* m_maximize = nullptr;
  mteFrameCommandButton* m_minimize = nullptr;
  mteFrameSplitButton* m_help = nullptr;
  int m_maximized = 0;
  int m_minimized = 0;
};

}  // namespace Weldment
