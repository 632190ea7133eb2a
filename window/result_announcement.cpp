// SPDX-License-Identifier: MIT
#include "window/result_announcement.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>
#include <utility>

namespace quanvel::window {
namespace {

// The notification and its label are shown from the first announcement on,
// and stay up until the next one replaces them, as a desktop's notification
// stays until it is dismissed. Neither can take the focus or be changed.
QAccessible::State announcementState(const ResultAnnouncement& announcement) {
    QAccessible::State state;
    state.invisible = announcement.result().isEmpty();
    state.readOnly = true;
    return state;
}

// The notification: the window is its parent, and its one child is the label
// with the sum. The window does not list it among its children (see the
// header), so a screen reader reaches it through the events it sends.
class NotificationAccessible final : public QAccessibleObject {
public:
    NotificationAccessible(ResultAnnouncement& announcement, QWidget& window, QObject& label,
                           QString name)
        : QAccessibleObject(&announcement),
          announcement(announcement),
          window(window),
          label(label),
          name(std::move(name)) {}

    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? name : QString();
    }
    QAccessible::State state() const override { return announcementState(announcement); }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(&window);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(&label) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == &label ? 0 : -1;
    }

private:
    const ResultAnnouncement& announcement;
    QWidget& window;
    QObject& label;
    const QString name;
};

// The label inside the notification, whose name is the sum announced.
class ResultLabelAccessible final : public QAccessibleObject {
public:
    ResultLabelAccessible(QObject& label, ResultAnnouncement& announcement)
        : QAccessibleObject(&label), announcement(announcement) {}

    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? announcement.result() : QString();
    }
    QAccessible::State state() const override { return announcementState(announcement); }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(&announcement);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    ResultAnnouncement& announcement;
};

void report(QObject& object, QAccessible::Event event) {
    QAccessibleEvent accessibleEvent(&object, event);
    QAccessible::updateAccessibility(&accessibleEvent);
}

}  // namespace

ResultAnnouncement::ResultAnnouncement(QWidget& window, const QString& name) : QObject(&window) {
    setObjectName(QStringLiteral("resultAnnouncement"));
    // Qt has no interface of its own for a plain QObject; registered here,
    // each interface is found for its object from now on, and Qt deletes it
    // when its object goes.
    QAccessible::registerAccessibleInterface(
        new NotificationAccessible(*this, window, resultLabel, name));
    QAccessible::registerAccessibleInterface(new ResultLabelAccessible(resultLabel, *this));
}

void ResultAnnouncement::announce(const QString& result) {
    const bool wasShown = !lastResult.isEmpty();
    lastResult = result;
    // An assistive technology may keep a name it has read (AT-SPI's client
    // library can); this tells it that the label's name is new.
    report(resultLabel, QAccessible::NameChanged);
    // Orca speaks a notification each time it is reported shown, but one
    // that follows the state would see no change while a notification is
    // up. So a new notification replaces the last: hidden, then shown, even
    // when the sum is the same.
    if (wasShown) {
        report(*this, QAccessible::ObjectHide);
    }
    report(*this, QAccessible::ObjectShow);
}

}  // namespace quanvel::window
