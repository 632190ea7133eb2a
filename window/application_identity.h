// SPDX-License-Identifier: MIT
// The program's name as the user reads it in message box captions, its
// version, and the identifier that desktops know it by (its desktop entry,
// icon and AppStream data carry the same one).
//
// All three are fixed in the program: no setting, locale or command line
// changes them.
#pragma once

namespace quanvel {

inline constexpr char applicationTitle[] = "Quanvel";
inline constexpr char applicationVersion[] = QUANVEL_VERSION;
// The name of the desktop entry, the icon and the AppStream data.
inline constexpr char applicationId[] = "dev.quanvel.Quanvel";

}  // namespace quanvel
