// SPDX-License-Identifier: MIT
#include "platform/desktop_settings.h"

#include <qpa/qplatformscreen.h>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QRgb>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <utility>

namespace quanvel::platform {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeAccessibility = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString gnomeWindows = QStringLiteral("org.gnome.desktop.wm.preferences");
// KDE's back end also hands out kdeglobals, group by group.
const QString kdeGeneral = QStringLiteral("org.kde.kdeglobals.General");
const QString kdeWindowColours = QStringLiteral("org.kde.kdeglobals.Colors:Window");
const QString kdeWindowBackground = QStringLiteral("BackgroundNormal");
// Plasma's [KDE] group, where its text cursor's blink rate is kept.
const QString kdeSettings = QStringLiteral("org.kde.kdeglobals.KDE");

// The longest the first read may hold the window back; a portal that has
// not answered by then is read again in the background.
constexpr int startReadTimeoutMs = 500;

QString keyOf(const QString& group, const QString& key) { return group + u' ' + key; }

// Some portals wrap a value in a second variant.
QVariant unwrapped(QVariant value) {
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

// What X11's Xft.dpi has already scaled the program by: GNOME's settings
// daemon raises it with the text scaling, and Qt turns it into the screen's
// scale. Elsewhere the screen's scale is the output's, not the text's.
double scaleFromDisplayServer() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return 1.0;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || screen->handle() == nullptr) {
        return 1.0;
    }
    const QPlatformScreen& platformScreen = *screen->handle();
    return platformScreen.logicalDpi().first / platformScreen.logicalBaseDpi().first;
}

// Whether KDE's window colour ("r,g,b") is a dark one, by the rule KDE's
// portal back end and plasma-integration apply: qGray below 192.
std::optional<bool> isDarkKdeColour(const QVariant& colour) {
    const QStringList channels = colour.toString().split(u',');
    if (channels.size() != 3) {
        return std::nullopt;
    }
    int rgb[3] = {};
    for (int channel = 0; channel < 3; ++channel) {
        bool number = false;
        rgb[channel] = channels[channel].trimmed().toInt(&number);
        if (!number) {
            return std::nullopt;
        }
    }
    constexpr int darkBelow = 192;
    return qGray(rgb[0], rgb[1], rgb[2]) < darkBelow;
}

// The text cursor's blink as the desktop asks for it: GNOME's cursor-blink
// and cursor-blink-time (one whole cycle, as Qt's flash time is), or else
// Plasma's CursorBlinkRate, which KDE's back end gives as text and which
// Qt's KDE theme takes as a cycle of 200 to 2000 ms, still at 0 or below.
std::optional<int> cursorFlashMs(const QMap<QString, QVariant>& values) {
    const QVariant blinks = values.value(keyOf(gnomeInterface, QStringLiteral("cursor-blink")));
    bool known = false;
    if (blinks.metaType() == QMetaType::fromType<bool>()) {
        if (!blinks.toBool()) {
            return 0;
        }
        const int cycle =
            values.value(keyOf(gnomeInterface, QStringLiteral("cursor-blink-time"))).toInt(&known);
        return known && cycle > 0 ? std::optional(cycle) : std::nullopt;
    }
    const int rate =
        values.value(keyOf(kdeSettings, QStringLiteral("CursorBlinkRate"))).toInt(&known);
    if (!known) {
        return std::nullopt;
    }
    constexpr int shortestKdeCycle = 200;
    constexpr int longestKdeCycle = 2000;
    return rate > 0 ? std::clamp(rate, shortestKdeCycle, longestKdeCycle) : 0;
}

}  // namespace

DesktopSettings::DesktopSettings(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                this, SLOT(settingChanged(QDBusMessage)));
    // A portal that starts later is read when it appears.
    auto* watcher = new QDBusServiceWatcher(portalService, bus,
                                            QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this,
            [this] { readAllInBackground(); });
    if (bus.interface()->isServiceRegistered(portalService)) {
        startRead = new QDBusPendingCallWatcher(sendReadAll(startReadTimeoutMs), this);
    }
}

QDBusPendingCall DesktopSettings::sendReadAll(int timeoutMs) const {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("ReadAll"));
    call << QStringList{appearance,   gnomeInterface,   gnomeAccessibility,
                        gnomeWindows, kdeWindowColours, kdeSettings};
    // Never start a portal that is not running.
    call.setAutoStartService(false);
    return QDBusConnection::sessionBus().asyncCall(call, timeoutMs);
}

void DesktopSettings::takeStartRead() {
    if (startRead == nullptr) {
        return;
    }
    const std::unique_ptr<QDBusPendingCallWatcher> pending(std::exchange(startRead, nullptr));
    // The look is wanted before the window first shows. A portal that is
    // running but slow is asked again without waiting, and its answer taken
    // when it comes: its first one, late, is lost.
    pending->waitForFinished();
    const QDBusMessage answer = pending->reply();
    if (answer.type() == QDBusMessage::ErrorMessage &&
        (answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
         answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout"))) {
        readAllInBackground();
        return;
    }
    takeAnswer(answer);
}

void DesktopSettings::readAllInBackground() {
    auto* answer = new QDBusPendingCallWatcher(sendReadAll(-1), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                takeAnswer(finished->reply());
            });
}

void DesktopSettings::takeAnswer(const QDBusMessage& answer) {
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
        return;
    }
    // Where several back ends answer, the portal lists each one's settings
    // in its order of preference, and one key can come more than once: the
    // first is the desktop's own back end's, the one that Read answers
    // with. A map would keep the last, so the answer is walked by hand.
    const auto groups = answer.arguments().constFirst().value<QDBusArgument>();
    QMap<QString, QVariant> read;
    groups.beginMap();
    while (!groups.atEnd()) {
        QString group;
        QVariantMap settings;
        groups.beginMapEntry();
        groups >> group >> settings;
        groups.endMapEntry();
        for (auto setting = settings.cbegin(); setting != settings.cend(); ++setting) {
            const QString key = keyOf(group, setting.key());
            if (!read.contains(key)) {
                read.insert(key, unwrapped(setting.value()));
            }
        }
    }
    groups.endMap();
    // The whole answer replaces what was read before: a setting that the
    // desktop no longer keeps is gone from it (Plasma deletes its colours
    // from kdeglobals when it goes back to Breeze Light, its default).
    values = read;
    update();
}

void DesktopSettings::settingChanged(const QDBusMessage& change) {
    const QVariantList arguments = change.arguments();
    if (arguments.size() != 3) {
        return;
    }
    const QString group = arguments[0].toString();
    const QString key = arguments[1].toString();
    values.insert(keyOf(group, key), unwrapped(arguments[2]));
    // KDE's back end says a new scheme's name alone, having read kdeglobals
    // again, so its window colour is asked for anew. Debian 12's back end
    // (5.27) takes color-scheme from its own Qt 5 palette, which follows
    // kdeglobals only where plasma-integration is installed, and so may
    // still say dark after Breeze Light. Plasma's own colour settings, going
    // back to Breeze Light, delete the scheme's name and colours from
    // kdeglobals instead, and the back end then says the new color-scheme
    // alone: the colours read before would still decide, so kdeglobals is
    // read anew then too. Asked with ReadAll: forky's back end (6.7) finds
    // no kdeglobals group for Read.
    const bool kdeSchemeNamed = group == kdeGeneral && key == QLatin1String("ColorScheme");
    const bool schemeWithKdeColours = group == appearance && key == QLatin1String("color-scheme") &&
                                      values.contains(keyOf(kdeWindowColours, kdeWindowBackground));
    if (kdeSchemeNamed || schemeWithKdeColours) {
        readAllInBackground();
    }
    update();
}

std::optional<std::string> DesktopSettings::buttonLayout() const {
    const QVariant layout = values.value(keyOf(gnomeWindows, QStringLiteral("button-layout")));
    if (layout.metaType() != QMetaType::fromType<QString>()) {
        return std::nullopt;
    }
    return layout.toString().toStdString();
}

void DesktopSettings::update() {
    look::DesktopLook asked;
    bool known = false;
    const uint scheme =
        values.value(keyOf(appearance, QStringLiteral("color-scheme"))).toUInt(&known);
    // Where KDE's back end gives kdeglobals' window colour, that decides:
    // the back end's own color-scheme may lag behind it (settingChanged).
    const std::optional<bool> kdeDark =
        isDarkKdeColour(values.value(keyOf(kdeWindowColours, kdeWindowBackground)));
    if (kdeDark.has_value()) {
        asked.scheme = *kdeDark ? look::ColourScheme::dark : look::ColourScheme::light;
    } else if (known && scheme == 1) {
        asked.scheme = look::ColourScheme::dark;
    } else if (!values.isEmpty()) {
        // A desktop whose portal answers has a scheme: light, where it
        // prefers none.
        asked.scheme = look::ColourScheme::light;
    }
    asked.cursorFlashMs = cursorFlashMs(values);
    asked.highContrast =
        values.value(keyOf(appearance, QStringLiteral("contrast"))).toUInt() == 1 ||
        values.value(keyOf(gnomeAccessibility, QStringLiteral("high-contrast"))).toBool();
    const double textScaling =
        values.value(keyOf(gnomeInterface, QStringLiteral("text-scaling-factor"))).toDouble(&known);
    if (known && textScaling > 0) {
        asked.textScale = textScaling / scaleFromDisplayServer();
    }
    if (asked != current) {
        current = asked;
        emit changed();
    }
}

}  // namespace quanvel::platform
