// SPDX-License-Identifier: MIT
// What the desktop asks of the program's look: dark or light, more contrast,
// the size of text, the text cursor's blink, and the title bar's buttons.
// Read from the settings portal (org.freedesktop.portal.Settings on the
// session bus, which GNOME and KDE both run) when the program starts, and
// followed while it runs.
//
// It reads over Qt's D-Bus library, which Qt has already loaded for the
// screen reader, and only from a portal that is running: it never starts
// one, so where the desktop runs none the program pays one question to the
// bus and keeps its own look. It applies nothing itself.
#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>
#include <string>

#include "look/desktop_look.h"

class QDBusMessage;
class QDBusPendingCall;
class QDBusPendingCallWatcher;

namespace quanvel::platform {

class DesktopSettings final : public QObject {
    Q_OBJECT

public:
    // Sends the first read without waiting for it, so that the portal
    // answers while the program sets itself up.
    explicit DesktopSettings(QObject* parent = nullptr);

    // Takes the first read's answer, waiting for it at most half a second
    // from when it was sent; look() and buttonLayout() give the desktop's
    // settings from then on. A portal that has not answered by then is read
    // again in the background, and changed() says when its answer comes.
    void takeStartRead();

    [[nodiscard]] look::DesktopLook look() const { return current; }

    // GNOME's title-bar button layout, where the portal gives it.
    [[nodiscard]] std::optional<std::string> buttonLayout() const;

signals:
    // The look has changed since the last look().
    void changed();

private slots:
    // The portal's SettingChanged(group, key, value). QtDBus connects
    // signals by their signatures only; taking the whole message spares it
    // from matching the value's type to a Qt type.
    void settingChanged(const QDBusMessage& change);

private:
    // timeoutMs -1 is D-Bus's own (25 s).
    [[nodiscard]] QDBusPendingCall sendReadAll(int timeoutMs) const;
    void readAllInBackground();
    void takeAnswer(const QDBusMessage& answer);
    void update();

    // The settings read so far, by "group key".
    QMap<QString, QVariant> values;
    // The first read, from the constructor until takeStartRead(); a child.
    QDBusPendingCallWatcher* startRead = nullptr;
    look::DesktopLook current;
};

}  // namespace quanvel::platform
