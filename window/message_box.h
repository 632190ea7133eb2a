// SPDX-License-Identifier: MIT
// The program's message box: a prompt, one "Aceptar" button and no icon, with
// the application's title as its caption, modal for the whole application.
//
// It only shows a text and waits; it does not choose the texts.
#pragma once

class QString;
class QWidget;

namespace quanvel::window {

// Shows the prompt and returns once the user has dismissed the box, with the
// button, Enter, Escape or the box's close button.
void showMessage(QWidget* parent, const QString& prompt);

}  // namespace quanvel::window
