// SPDX-License-Identifier: MIT
// Makes the texts that Qt itself shows Spanish, like every text of the
// program: chiefly the text boxes' context menu (Deshacer, Cortar, Copiar,
// Pegar...). Qt's Spanish translation is built into the program, so it does
// not depend on the user's locale or on translation files being installed.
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
// Returns false if the built-in translation could not be read.
bool installSpanishQtTexts(QCoreApplication& application);

}  // namespace quanvel::app
