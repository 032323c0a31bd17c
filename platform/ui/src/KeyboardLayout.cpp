// A fixed US keyboard layout for simulated typing, so tests give the same characters on every machine.
#include "KeyboardLayout.h"

#include <string_view>

#include "ui/WinUserDefs.h"

namespace mrv::ui {

namespace {

struct OemKey {
  UINT vk;
  char16_t plain;
  char16_t shifted;
};

// Read in both directions: by key in CharacterForKey, by character in KeyForCharacter.
constexpr OemKey kOemKeys[] = {
    {VK_OEM_1, u';', u':'},      {VK_OEM_PLUS, u'=', u'+'}, {VK_OEM_COMMA, u',', u'<'},
    {VK_OEM_MINUS, u'-', u'_'},  {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},
    {VK_OEM_3, u'`', u'~'},      {VK_OEM_4, u'[', u'{'},    {VK_OEM_5, u'\\', u'|'},
    {VK_OEM_6, u']', u'}'},      {VK_OEM_7, u'\'', u'"'},   {VK_SPACE, u' ', u' '},
};

// Indexed by the digit on the key: Shift+0 gives ')' and Shift+1 gives '!'.
constexpr std::u16string_view kShiftedDigits = u")!@#$%^&*(";

bool Down(const BYTE keys[256], int vk) { return (keys[vk] & 0x80) != 0; }

}  // namespace

char16_t CharacterForKey(UINT vk, LPARAM lParam, const BYTE keys[256]) {
  // Handled before the modifiers are read, so Shift, Ctrl or Caps Lock cannot alter a packet's
  // character.
  if (vk == VK_PACKET) return static_cast<char16_t>((static_cast<uint64_t>(lParam) >> 32) & 0xFFFF);
  const bool shift = Down(keys, VK_SHIFT);
  const bool ctrl = Down(keys, VK_CONTROL);
  const bool alt = Down(keys, VK_MENU);
  // Caps Lock counts by its toggle bit, not by being held down.
  const bool caps = (keys[VK_CAPITAL] & 0x01) != 0;
  switch (vk) {
    case VK_BACK: return ctrl ? 0x7F : 0x08;
    case VK_TAB: return ctrl ? 0 : 0x09;
    case VK_RETURN: return ctrl ? 0x0A : 0x0D;
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return u'*';
    case VK_ADD: return u'+';
    case VK_SUBTRACT: return u'-';
    case VK_DECIMAL: return u'.';
    case VK_DIVIDE: return u'/';
    default: break;
  }
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl && !alt) return static_cast<char16_t>(vk - 'A' + 1);  // Ctrl+A = 1 ... Ctrl+Z = 26
    // Shift and Caps Lock cancel out: with both on, the letter is lower case.
    bool upper = shift != caps;
    return static_cast<char16_t>(upper ? vk : vk - 'A' + 'a');
  }
  // Comes after the letters, which have control codes; other keys type nothing with Ctrl. Ctrl+Alt
  // together passes through and types as if neither were held.
  if (ctrl && !alt) return 0;
  if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : static_cast<char16_t>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<char16_t>(u'0' + (vk - VK_NUMPAD0));
  for (const OemKey& k : kOemKeys)
    if (k.vk == vk) return shift ? k.shifted : k.plain;
  return 0;
}

// On failure *vk is left unset and *shift is false. Keypad keys are not chosen: '*' comes back as
// Shift+8, not VK_MULTIPLY.
bool KeyForCharacter(char16_t ch, UINT* vk, bool* shift) {
  *shift = false;
  if (ch >= u'a' && ch <= u'z') {
    *vk = ch - u'a' + 'A';
    return true;
  }
  if (ch >= u'A' && ch <= u'Z') {
    *vk = ch;
    *shift = true;
    return true;
  }
  if (ch >= u'0' && ch <= u'9') {
    *vk = ch;
    return true;
  }
  // The position found is the digit itself: '$' is at index 4, so the key is '4' with Shift.
  if (auto pos = kShiftedDigits.find(ch); pos != std::u16string_view::npos) {
    *vk = static_cast<UINT>('0' + pos);
    *shift = true;
    return true;
  }
  switch (ch) {
    case 0x08: *vk = VK_BACK; return true;
    case 0x09: *vk = VK_TAB; return true;
    case 0x0D: *vk = VK_RETURN; return true;
    case 0x1B: *vk = VK_ESCAPE; return true;
    default: break;
  }
  for (const OemKey& k : kOemKeys) {
    // The plain form wins when both match, so a space needs no Shift.
    if (k.plain == ch || k.shifted == ch) {
      *vk = k.vk;
      *shift = k.plain != ch;
      return true;
    }
  }
  return false;
}

}  // namespace mrv::ui
