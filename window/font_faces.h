// SPDX-License-Identifier: MIT
// The families the window's fonts ask for, named so that Qt finds a face at
// the first try. Qt (6.4 and 6.8) builds a full fallback list (fontconfig's sort of
// every installed face, then a scan of every family) whenever a requested
// family has no face: with the thousands of faces of a full Noto set, some
// 10 to 20 ms of start-up for each such family (bench/README.md). Asking for
// the face that would be drawn anyway keeps the look and skips that work.
//
// It chooses no face of its own: where neither the window's family nor its
// stand-in is installed, the request stays as it was, and Qt's fallback picks.
#pragma once

#include <QFont>
#include <QString>
#include <optional>

namespace quanvel::window {

// "MS Sans Serif" where it is installed, else its stand-in where that is,
// else "MS Sans Serif", which the substitution set up at start-up and Qt's
// fallback then resolve as before. Call after the application object exists.
QString largeFontRequest();

// The font with its family replaced by the installed face that fontconfig
// picks for it, when the family is one of the generic aliases that Qt's
// fontconfig database (6.4 and 6.8) registers without a face ("Sans Serif", "Serif",
// "Monospace"), which is what Qt's generic platform theme names as the
// application font outside KDE and GNOME. Nothing when the family is a real
// one or fontconfig finds nothing.
std::optional<QFont> withGenericFamilyResolved(const QFont& font);

}  // namespace quanvel::window
