// SPDX-License-Identifier: MIT
// Makes the texts that Qt itself shows Spanish, like every text of the
// program: chiefly the text boxes' context menu (Deshacer, Cortar, Copiar,
// Pegar...), whatever the user's locale. Qt's Spanish translation is read
// from Qt's own translations folder, where Debian's qt6-translations-l10n
// (a dependency of the package) installs it under its own licence; it is
// not built into the program.
//
// One of Qt's Spanish texts is the program's own: the context menu's entry
// that deletes the selection reads "&Eliminar", not Qt's "Borrar", which is
// the name of the button that empties all three boxes. A user who hears the
// menu must not hear two actions under one name.
//
// It does not translate the program's own texts, which are written in
// Spanish where they are used.
#pragma once

class QCoreApplication;

namespace quanvel::app {

// Installs the translation on the application for as long as it lives.
// Returns false if Qt's Spanish translation could not be read; Qt's texts
// then stay English, and the program works as before.
bool installSpanishQtTexts(QCoreApplication& application);

}  // namespace quanvel::app
