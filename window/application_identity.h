// The program's name as the user reads it in message box captions, and its
// version. Both are fixed: the program has no settings and no translations.
#pragma once

namespace quanvel {

inline constexpr char applicationTitle[] = "Quanvel";
inline constexpr char applicationVersion[] = QUANVEL_VERSION;

}  // namespace quanvel
