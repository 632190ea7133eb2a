// SPDX-License-Identifier: MIT
#include "platform/drawn_title_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QWindow>
#include <array>

namespace quanvel::platform {
namespace {

// Sizes in device-independent pixels.
constexpr int barHeight = 26;
constexpr int buttonSide = 22;
constexpr int glyphSide = 10;
constexpr int captionIndent = 8;

enum class Glyph { minimise, close };

// The glyph drawn with lines at every scale the desktop may use, so that it
// stays sharp where a style's stock pixmap would be stretched.
QIcon glyphIcon(Glyph glyph, const QColor& colour) {
    QIcon icon;
    for (const qreal scale : std::array<qreal, 3>{1.0, 1.5, 2.0}) {
        const int side = qRound(glyphSide * scale);
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        pixmap.setDevicePixelRatio(scale);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::FlatCap));
        constexpr qreal edge = glyphSide - 1.0;
        if (glyph == Glyph::minimise) {
            painter.drawLine(QPointF(1.0, edge - 1.0), QPointF(edge, edge - 1.0));
        } else {
            painter.drawLine(QPointF(1.0, 1.0), QPointF(edge, edge));
            painter.drawLine(QPointF(edge, 1.0), QPointF(1.0, edge));
        }
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QToolButton* frameButton(QWidget& bar, Glyph glyph, const QString& name) {
    auto* button = new QToolButton(&bar);
    button->setObjectName(name);
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setIcon(glyphIcon(glyph, bar.palette().color(QPalette::WindowText)));
    button->setIconSize(QSize(glyphSide, glyphSide));
    button->setFixedSize(buttonSide, buttonSide);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

DrawnTitleBar::DrawnTitleBar(QWidget& window) : QWidget(&window), window(window) {
    setObjectName(QStringLiteral("drawnTitleBar"));
    setFixedHeight(barHeight);
    setAutoFillBackground(true);
    // Dimmed while the window is not the active one, as every desktop's own
    // title bars are: a lighter shade, and the caption in the colour of
    // disabled text. Qt repaints the bar when its window's activation changes.
    QPalette shade = palette();
    const QColor client = shade.color(QPalette::Active, QPalette::Window);
    shade.setColor(QPalette::Active, QPalette::Window, client.darker(112));
    shade.setColor(QPalette::Inactive, QPalette::Window, client.darker(105));
    shade.setColor(QPalette::Inactive, QPalette::WindowText,
                   shade.color(QPalette::Disabled, QPalette::WindowText));
    setPalette(shade);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, (barHeight - buttonSide) / 2, 0);
    layout->setSpacing(2);
    layout->addStretch();
    // Only what the window can do: a dialog asks for no minimise.
    if (window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint)) {
        QToolButton* minimise = frameButton(*this, Glyph::minimise, QStringLiteral("Minimizar"));
        connect(minimise, &QToolButton::clicked, &window, &QWidget::showMinimized);
        layout->addWidget(minimise);
    }
    QToolButton* close = frameButton(*this, Glyph::close, QStringLiteral("Cerrar"));
    connect(close, &QToolButton::clicked, &window, &QWidget::close);
    layout->addWidget(close);

    setGeometry(0, 0, window.width(), barHeight);
    window.installEventFilter(this);
}

QAbstractButton* DrawnTitleBar::buttonAt(QPoint point) const {
    return qobject_cast<QAbstractButton*>(childAt(point));
}

void DrawnTitleBar::startMove() const {
    if (QWindow* handle = window.windowHandle()) {
        handle->startSystemMove();
    }
}

bool DrawnTitleBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window) {
        if (event->type() == QEvent::Resize) {
            setGeometry(0, 0, window.width(), barHeight);
        } else if (event->type() == QEvent::WindowTitleChange) {
            update();
        }
    }
    return false;
}

void DrawnTitleBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    const int buttonsLeft = childrenRect().isEmpty() ? width() : childrenRect().left();
    const QRect captionArea(captionIndent, 0, buttonsLeft - 2 * captionIndent, height());
    const QString caption =
        painter.fontMetrics().elidedText(window.windowTitle(), Qt::ElideRight, captionArea.width());
    painter.drawText(captionArea, Qt::AlignLeft | Qt::AlignVCenter, caption);
}

void DrawnTitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        startMove();
    }
    event->accept();
}

// A title bar's double click maximizes a window elsewhere; these windows
// keep their size, so it does nothing.
void DrawnTitleBar::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

}  // namespace quanvel::platform
