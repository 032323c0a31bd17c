// The add-in library's registry scripts by resource number: each class's ProgIDs and class key, the
// add-in's key under the host's add-ins, and the type library's key. Class identifiers are written
// literally and agree with AddinIdentities.h.
#pragma once

namespace mrvaddin {

struct RegistryScript {
  unsigned id;
  const char16_t* text;
};

// The ProgID and class keys every class of the library writes (the class key is removed first).
#define MRV_CLASS_SCRIPT(name, version, clsid)                                                           \
  u"HKCR {\n"                                                                                            \
  u"  zorAzedizaDuvoz." name u"." version u" = s '" name u" Class' { CLSID = s '" clsid u"' }\n"          \
  u"  zorAzedizaDuvoz." name u" = s '" name u" Class' {\n"                                                \
  u"    CLSID = s '" clsid u"'\n"                                                                        \
  u"    CurVer = s 'zorAzedizaDuvoz." name u"." version u"'\n"                                           \
  u"  }\n"                                                                                               \
  u"  NoRemove CLSID {\n"                                                                                \
  u"    ForceRemove " clsid u" = s '" name u" Class' {\n"                                                 \
  u"      ProgID = s 'zorAzedizaDuvoz." name u"." version u"'\n"                                         \
  u"      VersionIndependentProgID = s 'zorAzedizaDuvoz." name u"'\n"                                    \
  u"      Programmable\n"                                                                                \
  u"      InprocServer32 = s '%MODULE%' { val ThreadingModel = s 'Apartment' }\n"                         \
  u"      TypeLib = s '{7D3F2B61-1C4E-4A8B-9E27-5B6C0D8F3A14}'\n"                                        \
  u"    }\n"                                                                                             \
  u"  }\n"                                                                                               \
  u"}\n"

inline constexpr RegistryScript kAddinScripts[] = {
    {4001, MRV_CLASS_SCRIPT(u"MvcAddin", u"%VERSION%", u"%CLSID%")
           u"HKLM {\n"
           u"  NoRemove SOFTWARE { NoRemove Morvane { NoRemove '%MORVANE_VERSION_TITLE%' { NoRemove AddIns {\n"
           u"    ForceRemove %CLSID% = d '0' {\n"
           u"      val Description = s 'zorAzedizaDuvoz'\n"
           u"      val Title = s 'zorAzedizaDuvoz'\n"
           u"    }\n"
           u"  } } } }\n"
           u"}\n"},
    {4008, MRV_CLASS_SCRIPT(u"MvPartDoc", u"1", u"{C8E2A4F1-3B67-4C90-B5D1-7A2F9E6C0B13}")},
    {4009, MRV_CLASS_SCRIPT(u"MvAssemblyDoc", u"1", u"{D1F3B5A2-4C78-4DA1-86E2-8B3A0F7D1C24}")},
    {4010, MRV_CLASS_SCRIPT(u"MvDrawingDoc", u"1", u"{E2A4C6B3-5D89-4EB2-97F3-9C4B1A8E2D35}")},
    {4052, MRV_CLASS_SCRIPT(u"CostingTaskpane", u"1", u"{F3B5D7C4-6E9A-4FC3-A804-AD5C2B9F3E46}")},
    {4053, MRV_CLASS_SCRIPT(u"CostingTreeView", u"1", u"{A4C6E8D5-7FAB-40D4-B915-BE6D3CA04F57}")},
    {4054, MRV_CLASS_SCRIPT(u"ManipulatorHandler", u"1", u"{B5D7F9E6-80BC-41E5-8A26-CF7E4DB15068}")},
    {4069, MRV_CLASS_SCRIPT(u"PropertyPageHandler", u"1", u"{C6E80AF7-91CD-42F6-9B37-D08F5EC26179}")},
    // The type library's key (no type information is served; the key names the library that holds it).
    {1, u"HKCR { NoRemove TypeLib { ForceRemove {7D3F2B61-1C4E-4A8B-9E27-5B6C0D8F3A14} {\n"
        u"  26.0 = s 'MvcAddin 2018 Type Library' { 0 { linux64 = s '%MODULE%' } }\n"
        u"} } }\n"},
};

#undef MRV_CLASS_SCRIPT

}  // namespace mrvaddin
