// How many GDI objects another process holds. GetGuiResources answers on
// Windows; Wine only stubs it, so there the process's GDI handle table (the
// PEB's GdiSharedHandleTable, 24-byte entries, a non-zero type marks a live
// object) is read instead.
#pragma once

#include <windows.h>

#include <string>

namespace probe {

// -1 when neither way works.
long GdiObjectCount(HANDLE process);
// The live GDI objects by kind, "TYPE:COUNT" pairs (the handle table's type
// byte in hex: 01 DC, 04 region, 05 bitmap, 10 brush, 30 pen...); empty where
// the table cannot be read.
std::string GdiObjectKinds(HANDLE process);
// GetGuiResources(GR_USEROBJECTS), or -1 where it is not implemented.
long UserObjectCount(HANDLE process);

}  // namespace probe
