// The program's name as the user reads it in message box captions, its
// version, and the identifier that desktops know it by. Both are fixed: the program has no settings
// and no translations.
#pragma once

namespace quanvel {

inline constexpr char applicationTitle[] = "Quanvel";
inline constexpr char applicationVersion[] = QUANVEL_VERSION;
// The name of the desktop entry, the icon and the AppStream data.
inline constexpr char applicationId[] = "dev.quanvel.Quanvel";

}  // namespace quanvel
