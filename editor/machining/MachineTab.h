// The machine page of a machining template: the machine table boxes stacked one below the other at fixed
// tops, kept at the page's width, with a vertical scroll bar of the page's own for short windows.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "MachiningTemplateInterface.h"
#include "mvmTemplateInfo.h"
#include "pages/mteMachiningTab.h"
#include "ui/draw/CBrush.h"

class mvcClientTaskpaneLayoutManager;

namespace Weldment::Machining {

class MachineGridDialogBase;
class MachiningGridDialog;
class CuttingGridDialog;
class EndCutMachineGridDialog;
class MoldGridDialog;
class AdditiveMfgGridDialog;

class MachineTab : public mteMachiningTab {
  DECLARE_DYNAMIC(MachineTab)

 public:
  static constexpr UINT kDialogId = 4059;
  // Slots of the boxes in the order of creation.
  enum Slot { kMachiningSlot, kCuttingSlot, kEndCutSlot, kPlasticMoldSlot, kCastingMoldSlot, kAdditiveSlot, kSlotCount };
  static constexpr int kBoxHeight = 145;
  static constexpr int kBoxExtraWidth = 630;
  // A client this high (96-DPI pixels) shows every box without scrolling.
  static constexpr int kFullHeight = 935;

  MachineTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
             HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~MachineTab() override;

  UINT GetDialogId() override { return kDialogId; }
  void OnGeneralSettingsApplied(const mvmTemplateInfo& info) override;
  void OnTemplateSet(MachiningTemplateInterface* pTemplate) override;

  // The top of a slot's box (96-DPI pixels) and its dialog template.
  static int SlotTop(int slot);
  static UINT SlotDialogTemplate(int slot);

  MachineGridDialogBase* GetDialog(int slot) const;
  MachiningGridDialog* GetMachiningDialog() const { return m_pMachiningDialog.get(); }
  CuttingGridDialog* GetCuttingDialog() const { return m_pCuttingDialog.get(); }
  EndCutMachineGridDialog* GetEndCutDialog() const { return m_pEndCutDialog.get(); }
  MoldGridDialog* GetPlasticMoldDialog() const { return m_pPlasticMoldDialog.get(); }
  MoldGridDialog* GetCastingMoldDialog() const { return m_pCastingMoldDialog.get(); }
  AdditiveMfgGridDialog* GetAdditiveDialog() const { return m_pAdditiveDialog.get(); }
  int GetScrollPosition() const { return m_scrollPosition; }

 protected:
  BOOL OnInitDialog() override;
  // Dialog 4059 of the resource module, or a plain page made in code without it.
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  int OnCreate(LPCREATESTRUCTW lpCreateStruct);
  void OnDestroy();
  void OnPaint();
  void OnSize(UINT nType, int cx, int cy);
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void OnShowWindow(BOOL bShow, UINT nStatus);

  void CreateMachineDialogs();
  void UpdateScrollBar();
  // Moves every box by dy pixels: the page's content scrolls.
  void ScrollContent(int dy);
  bool HasDialogs() const;
  template <class Dialog>
  std::shared_ptr<Dialog> MakeDialog(int slot, int width);

  std::shared_ptr<MachiningGridDialog> m_pMachiningDialog;
  std::shared_ptr<CuttingGridDialog> m_pCuttingDialog;
  std::shared_ptr<EndCutMachineGridDialog> m_pEndCutDialog;
  std::shared_ptr<MoldGridDialog> m_pPlasticMoldDialog;
  std::shared_ptr<MoldGridDialog> m_pCastingMoldDialog;
  std::shared_ptr<AdditiveMfgGridDialog> m_pAdditiveDialog;
  // Boxes by slot.
  std::array<std::shared_ptr<MachineGridDialogBase>, kSlotCount> m_dialogs;
  std::unique_ptr<mvcClientTaskpaneLayoutManager> m_pLayoutManager;
  CBrush m_backgroundBrush;
  HINSTANCE m_hResourceModule;
  HINSTANCE m_hOwnModule;
  int32_t m_scrollPosition;
  int32_t m_lastWidth;
  // While the page sets its scroll bar up: the bar's coming and going lays nothing out.
  bool m_layoutDeferred = false;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment::Machining
