// SPDX-License-Identifier: MIT
#include "platform/display_connection.h"

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace quanvel::platform {
namespace {

struct HeldMessage {
    QtMsgType type;
    QString category;
    QString text;
};

// A message handler is a plain function, so what it needs lives here, while
// the messages are held.
QtMessageHandler usualHandler = nullptr;
std::vector<HeldMessage> heldMessages;
bool holding = false;

void holdOrGiveUp(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt cannot go on without a display and would abort. Nothing of the
        // half-built application may be torn down, so the process ends here.
        std::fputs(noDisplayMessage, stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
        std::_Exit(noDisplayStatus);
    }
    heldMessages.push_back({type, QString::fromUtf8(context.category), text});
}

}  // namespace

void holdQtMessages() {
    if (holding) {
        return;
    }
    holding = true;
    usualHandler = qInstallMessageHandler(holdOrGiveUp);
}

void releaseQtMessages() {
    if (!holding) {
        return;
    }
    holding = false;
    qInstallMessageHandler(usualHandler);
    for (const HeldMessage& message : heldMessages) {
        const QByteArray category = message.category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        qt_message_output(message.type, context, message.text);
    }
    heldMessages.clear();
}

}  // namespace quanvel::platform
