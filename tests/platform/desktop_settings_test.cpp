// SPDX-License-Identifier: MIT
// What the program takes from the desktop's settings portal: read at start
// from a portal that runs (in the background from one that answers late),
// the first answer kept where several back ends give one key, followed while
// it runs, read when a portal starts later, and nothing where none runs.
// The portal is a stand-in on a bus of the test's own (CTest runs it under
// dbus-run-session), on a connection and a thread of its own, so that it
// answers while the program waits.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <tuple>
#include <utility>

#include "platform/desktop_settings.h"

using quanvel::look::ColourScheme;
using quanvel::look::DesktopLook;
using quanvel::platform::DesktopSettings;

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

using Groups = QList<std::pair<QString, QVariantMap>>;

// Answers ReadAll with the groups in their order, repeats and all, as
// xdg-desktop-portal does with one group for each back end that has it, and
// Read with the first answer, in the variant that the portal wraps it in,
// but for KDE's kdeglobals groups.
class StandInPortal final : public QDBusVirtualObject {
public:
    explicit StandInPortal(Groups groups, std::chrono::milliseconds answerDelay)
        : groups(std::move(groups)), answerDelay(answerDelay) {}

    QString introspect(const QString& /*path*/) const override { return {}; }

    // A setting changed, as the portal's next Read will give it.
    void set(const QString& group, const QString& key, const QVariant& value) {
        const QMutexLocker locked(&guard);
        groups.prepend({group, {{key, value}}});
    }

    // A group that the desktop no longer keeps.
    void remove(const QString& group) {
        const QMutexLocker locked(&guard);
        groups.removeIf([&group](const auto& entry) { return entry.first == group; });
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != settingsInterface) {
            return false;
        }
        const QMutexLocker locked(&guard);
        if (message.member() == QLatin1String("Read") && message.arguments().size() == 2) {
            const QString group = message.arguments()[0].toString();
            const QString key = message.arguments()[1].toString();
            // As KDE's back end 6.7 does: its kdeglobals groups come with
            // ReadAll alone.
            if (group.startsWith(QLatin1String("org.kde.kdeglobals."))) {
                connection.send(message.createErrorReply(
                    QStringLiteral("org.freedesktop.portal.Error.NotFound"), key));
                return true;
            }
            for (const auto& [name, settings] : groups) {
                if (name == group && settings.contains(key)) {
                    connection.send(message.createReply(QVariant::fromValue(
                        QDBusVariant(QVariant::fromValue(QDBusVariant(settings.value(key)))))));
                    return true;
                }
            }
            connection.send(message.createErrorReply(QDBusError::UnknownProperty, key));
            return true;
        }
        if (message.member() != QLatin1String("ReadAll")) {
            return false;
        }
        QDBusArgument answer;
        answer.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QVariantMap>());
        for (const auto& [group, settings] : groups) {
            answer.beginMapEntry();
            answer << group << settings;
            answer.endMapEntry();
        }
        answer.endMap();
        // A slow portal answers later, from its own thread's event loop.
        QTimer::singleShot(answerDelay,
                           [connection, reply = message.createReply(QVariant::fromValue(answer))] {
                               connection.send(reply);
                           });
        return true;
    }

private:
    QMutex guard;
    Groups groups;
    std::chrono::milliseconds answerDelay;
};

// Who owns the portal's name, as this process's session connection has
// heard. A settings object made while the news of the last stand-in's going
// is still on its way would follow the name's old owner: each stand-in waits
// until its coming and its going have been heard.
const QString& heardPortalOwner() {
    static QString owner;
    static const auto* const watcher = [] {
        auto* watching = new QDBusServiceWatcher(portalService, QDBusConnection::sessionBus(),
                                                 QDBusServiceWatcher::WatchForOwnerChange);
        QObject::connect(watching, &QDBusServiceWatcher::serviceOwnerChanged,
                         [](const QString& /*name*/, const QString& /*old*/, const QString& now) {
                             owner = now;
                         });
        // A round trip on the same connection: the bus has the watch.
        QDBusConnection::sessionBus().interface()->isServiceRegistered(portalService);
        return watching;
    }();
    Q_UNUSED(watcher);
    return owner;
}

// A portal on a connection of its own, answering from a thread of its own.
class RunningPortal final {
public:
    explicit RunningPortal(Groups groups,
                           std::chrono::milliseconds answerDelay = std::chrono::milliseconds(0))
        : connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                   QStringLiteral("stand-in portal"))),
          portal(std::move(groups), answerDelay) {
        portal.moveToThread(&thread);
        thread.start();
        connection.registerVirtualObject(portalPath, &portal);
        connection.registerService(portalService);
        const QString self = connection.baseService();
        if (!QTest::qWaitFor([&self] { return heardPortalOwner() == self; })) {
            qFatal("the session connection never heard of the stand-in portal");
        }
    }

    ~RunningPortal() {
        connection.unregisterService(portalService);
        connection.unregisterObject(portalPath);
        thread.quit();
        thread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in portal"));
        if (!QTest::qWaitFor([] { return heardPortalOwner().isEmpty(); })) {
            qFatal("the session connection never heard that the stand-in portal went");
        }
    }

    RunningPortal(const RunningPortal&) = delete;
    RunningPortal& operator=(const RunningPortal&) = delete;

    // Changed without a word, as a back end's setting that it reads afresh.
    void set(const QString& group, const QString& key, const QVariant& value) {
        portal.set(group, key, value);
    }

    void remove(const QString& group) { portal.remove(group); }

    void change(const QString& group, const QString& key, const QVariant& value) {
        portal.set(group, key, value);
        QDBusMessage signal = QDBusMessage::createSignal(portalPath, settingsInterface,
                                                         QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        connection.send(signal);
    }

private:
    QDBusConnection connection;
    StandInPortal portal;
    QThread thread;
};

QVariantMap setting(const char* key, const QVariant& value) {
    return {{QString::fromLatin1(key), value}};
}

const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeAccessibility = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kdeGeneral = QStringLiteral("org.kde.kdeglobals.General");
const QString kdeWindowColours = QStringLiteral("org.kde.kdeglobals.Colors:Window");
const QString kdeSettings = QStringLiteral("org.kde.kdeglobals.KDE");

// KDE's back end in Breeze Dark: dark, by its color-scheme and by
// kdeglobals' window colour.
Groups plasmaInBreezeDark() {
    return {{appearance, setting("color-scheme", 1U)},
            {kdeWindowColours, setting("BackgroundNormal", QStringLiteral("49,54,59"))}};
}

}  // namespace

Q_DECLARE_METATYPE(Groups)
Q_DECLARE_METATYPE(DesktopLook)

class DesktopSettingsTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "no session bus: run the test under dbus-run-session");
        QVERIFY(heardPortalOwner().isEmpty());
    }

    void nothingWhereNoPortalRuns() {
        DesktopSettings settings;
        settings.takeStartRead();
        QCOMPARE(settings.look(), DesktopLook{});
        QVERIFY(!settings.buttonLayout().has_value());
    }

    void readsAtStart_data() {
        QTest::addColumn<Groups>("groups");
        QTest::addColumn<DesktopLook>("look");
        const DesktopLook light{.scheme = ColourScheme::light};
        QTest::newRow("dark") << Groups{{appearance, setting("color-scheme", 1U)}}
                              << DesktopLook{.scheme = ColourScheme::dark};
        QTest::newRow("light") << Groups{{appearance, setting("color-scheme", 2U)}} << light;
        QTest::newRow("no preference is light")
            << Groups{{appearance, setting("color-scheme", 0U)}} << light;
        QTest::newRow("the first back end's answer")
            << Groups{{appearance, setting("color-scheme", 1U)},
                      {appearance, setting("color-scheme", 2U)}}
            << DesktopLook{.scheme = ColourScheme::dark};
        QTest::newRow("the portal's contrast")
            << Groups{{appearance, setting("contrast", 1U)}}
            << DesktopLook{.scheme = ColourScheme::light, .highContrast = true};
        QTest::newRow("GNOME's high contrast")
            << Groups{{gnomeAccessibility, setting("high-contrast", true)}}
            << DesktopLook{.scheme = ColourScheme::light, .highContrast = true};
        QTest::newRow("GNOME's text scaling")
            << Groups{{gnomeInterface, setting("text-scaling-factor", 1.5)}}
            << DesktopLook{.scheme = ColourScheme::light, .textScale = 1.5};
        // Breeze Dark's window and Breeze Light's: kdeglobals decides where
        // KDE's back end gives it, as it lags behind no change.
        QTest::newRow("KDE's dark window")
            << Groups{{appearance, setting("color-scheme", 2U)},
                      {kdeWindowColours, setting("BackgroundNormal", QStringLiteral("49,54,59"))}}
            << DesktopLook{.scheme = ColourScheme::dark};
        QTest::newRow("KDE's light window")
            << Groups{{appearance, setting("color-scheme", 1U)},
                      {kdeWindowColours,
                       setting("BackgroundNormal", QStringLiteral("239,240,241"))}}
            << light;
        QTest::newRow("GNOME's cursor standing still")
            << Groups{{gnomeInterface,
                       {{QStringLiteral("cursor-blink"), false},
                        {QStringLiteral("cursor-blink-time"), 1200}}}}
            << DesktopLook{.scheme = ColourScheme::light, .cursorFlashMs = 0};
        QTest::newRow("GNOME's cursor blink time")
            << Groups{{gnomeInterface,
                       {{QStringLiteral("cursor-blink"), true},
                        {QStringLiteral("cursor-blink-time"), 600}}}}
            << DesktopLook{.scheme = ColourScheme::light, .cursorFlashMs = 600};
        // Plasma's rate comes as kdeglobals' text, bounded as Qt's KDE theme
        // bounds it.
        QTest::newRow("Plasma's cursor standing still")
            << Groups{{kdeSettings, setting("CursorBlinkRate", QStringLiteral("0"))}}
            << DesktopLook{.scheme = ColourScheme::light, .cursorFlashMs = 0};
        QTest::newRow("Plasma's cursor blink rate")
            << Groups{{kdeSettings, setting("CursorBlinkRate", QStringLiteral("800"))}}
            << DesktopLook{.scheme = ColourScheme::light, .cursorFlashMs = 800};
        QTest::newRow("Plasma's fastest cursor blink")
            << Groups{{kdeSettings, setting("CursorBlinkRate", QStringLiteral("50"))}}
            << DesktopLook{.scheme = ColourScheme::light, .cursorFlashMs = 200};
        QTest::newRow("a value wrapped twice")
            << Groups{{appearance, setting("color-scheme", QVariant::fromValue(QDBusVariant(1U)))}}
            << DesktopLook{.scheme = ColourScheme::dark};
    }

    void readsAtStart() {
        QFETCH(Groups, groups);
        QFETCH(DesktopLook, look);
        const RunningPortal portal(groups);
        DesktopSettings settings;
        settings.takeStartRead();
        QCOMPARE(settings.look(), look);
    }

    void readsTheButtonLayout() {
        const RunningPortal portal({{QStringLiteral("org.gnome.desktop.wm.preferences"),
                                     setting("button-layout", QStringLiteral("close,minimize:"))}});
        DesktopSettings settings;
        settings.takeStartRead();
        QCOMPARE(settings.buttonLayout(), std::optional<std::string>("close,minimize:"));
    }

    void followsChanges() {
        RunningPortal portal({{appearance, setting("color-scheme", 0U)}});
        DesktopSettings settings;
        settings.takeStartRead();
        QSignalSpy changed(&settings, &DesktopSettings::changed);
        portal.change(appearance, QStringLiteral("color-scheme"), 1U);
        QTRY_COMPARE(settings.look().scheme, ColourScheme::dark);
        portal.change(gnomeInterface, QStringLiteral("text-scaling-factor"), 2.0);
        QTRY_COMPARE(settings.look().textScale, 2.0);
        QCOMPARE(changed.count(), 2);
        // The same value again is no change.
        portal.change(gnomeInterface, QStringLiteral("text-scaling-factor"), 2.0);
        portal.change(appearance, QStringLiteral("color-scheme"), 0U);
        QTRY_COMPARE(settings.look().scheme, ColourScheme::light);
        QCOMPARE(changed.count(), 3);
        portal.change(gnomeInterface, QStringLiteral("cursor-blink"), false);
        QTRY_COMPARE(settings.look().cursorFlashMs, std::optional(0));
        portal.change(gnomeInterface, QStringLiteral("cursor-blink-time"), 800);
        portal.change(gnomeInterface, QStringLiteral("cursor-blink"), true);
        QTRY_COMPARE(settings.look().cursorFlashMs, std::optional(800));
    }

    // Slower than the program waits at start: the program goes on without
    // the look, and takes it once the portal has answered.
    void readsAPortalThatAnswersLate() {
        using namespace std::chrono_literals;
        const RunningPortal portal({{appearance, setting("color-scheme", 1U)}}, 1500ms);
        DesktopSettings settings;
        settings.takeStartRead();
        QCOMPARE(settings.look(), DesktopLook{});
        QTRY_COMPARE(settings.look().scheme, ColourScheme::dark);
    }

    // KDE's back end names the new scheme, and gives its window colour when
    // asked, while its own color-scheme stays as it was.
    void followsKdeSchemeChanges() {
        RunningPortal portal(plasmaInBreezeDark());
        DesktopSettings settings;
        settings.takeStartRead();
        QCOMPARE(settings.look().scheme, ColourScheme::dark);
        for (const auto& [scheme, window, colour] :
             {std::tuple{"BreezeLight", "239,240,241", ColourScheme::light},
              std::tuple{"BreezeDark", "49,54,59", ColourScheme::dark}}) {
            portal.set(kdeWindowColours, QStringLiteral("BackgroundNormal"),
                       QString::fromLatin1(window));
            portal.change(kdeGeneral, QStringLiteral("ColorScheme"), QString::fromLatin1(scheme));
            QTRY_COMPARE(settings.look().scheme, colour);
        }
    }

    // Plasma's colour settings, going back to Breeze Light (Plasma's
    // default), delete the scheme from kdeglobals, and KDE's back end says
    // the new color-scheme alone.
    void followsPlasmaBackToItsDefaultScheme() {
        RunningPortal portal(plasmaInBreezeDark());
        DesktopSettings settings;
        settings.takeStartRead();
        QCOMPARE(settings.look().scheme, ColourScheme::dark);
        portal.remove(kdeWindowColours);
        portal.change(appearance, QStringLiteral("color-scheme"), 2U);
        QTRY_COMPARE(settings.look().scheme, ColourScheme::light);
    }

    void readsAPortalThatStartsLater() {
        DesktopSettings settings;
        settings.takeStartRead();
        QCOMPARE(settings.look(), DesktopLook{});
        const RunningPortal portal({{appearance, setting("color-scheme", 1U)}});
        QTRY_COMPARE(settings.look().scheme, ColourScheme::dark);
    }
};

QTEST_GUILESS_MAIN(DesktopSettingsTest)
#include "desktop_settings_test.moc"
