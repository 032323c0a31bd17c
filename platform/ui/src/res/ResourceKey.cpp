// Resource names and types: numbers, "#n" texts and names, as Windows tells them apart.
#include "ui/res/ResourceKey.h"

#include "base/CString.h"
#include "ui/res/ResourceDefs.h"

namespace mrv::res {

// Turns a resource name or type argument into a comparable key. Names are stored in upper case, so
// "Logo" and "LOGO" match; numeric arguments and texts such as "#12" give number keys, and null
// gives the default key.
ResourceKey::ResourceKey(std::u16string_view name) {
  CString upper(name);
  upper.MakeUpper();
  m_name.assign(upper.GetString(), static_cast<size_t>(upper.GetLength()));
}

ResourceKey ResourceKey::FromArgument(LPCWSTR value) {
  if (!value) return ResourceKey();
  if (IS_INTRESOURCE(value)) return ResourceKey(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(value)));
  std::u16string_view text(value);
  if (text.size() > 1 && text[0] == u'#') {
    unsigned long number = 0;
    bool digits = true;
    for (char16_t ch : text.substr(1)) {
      // Tested before multiplying, so a long run of digits cannot overflow; "#70000" fails the
      // range test after the loop and stays a name.
      if (ch < u'0' || ch > u'9' || number > 0xFFFF) {
        digits = false;
        break;
      }
      number = number * 10 + (ch - u'0');
    }
    if (digits && number <= 0xFFFF) return ResourceKey(static_cast<WORD>(number));
  }
  return ResourceKey(text);
}

}  // namespace mrv::res
