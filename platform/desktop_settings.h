// SPDX-License-Identifier: MIT
// What the desktop asks of the program's look: dark or light, more contrast,
// the size of text, and the title bar's buttons. Read from the settings portal
// (org.freedesktop.portal.Settings on the session bus, which GNOME and KDE
// both run) when the program starts, and followed while it runs.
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

class QDBusMessage;

namespace quanvel::platform {

// none: no desktop has answered; light: the desktop's scheme is light, or
// it prefers neither.
enum class ColourPreference { none, dark, light };

struct DesktopLook {
    ColourPreference colour = ColourPreference::none;
    bool moreContrast = false;
    // The desktop's text scaling, beyond what the display server has
    // already applied (X11's Xft.dpi, which GNOME raises with it).
    double textScale = 1.0;

    friend bool operator==(const DesktopLook&, const DesktopLook&) = default;
};

class DesktopSettings final : public QObject {
    Q_OBJECT

public:
    explicit DesktopSettings(QObject* parent = nullptr);

    [[nodiscard]] DesktopLook look() const { return current; }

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
    void readAll(bool waitForAnswer);
    void readKdeWindowColour();
    void takeAnswer(const QDBusMessage& answer);
    void update();

    // The settings read so far, by "group key".
    QMap<QString, QVariant> values;
    DesktopLook current;
};

}  // namespace quanvel::platform
