// The keyboard layout of the simulated input: a US layout, mapping virtual keys to the characters
// TranslateMessage produces and characters back to the keys that type them.
#pragma once

#include "ui/WinUserTypes.h"

namespace mrv::ui {

// The character a key press gives with the thread's key state (0 for keys that type nothing). A
// VK_PACKET press carries its character in bits 32-47 of lParam.
char16_t CharacterForKey(UINT virtualKey, LPARAM lParam, const BYTE keyState[256]);

// The key (and whether Shift is needed) that types a character; false when no key types it.
bool KeyForCharacter(char16_t ch, UINT* virtualKey, bool* shift);

}  // namespace mrv::ui
