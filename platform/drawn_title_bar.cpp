// SPDX-License-Identifier: MIT
#include "platform/drawn_title_bar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <array>

#include "contrast/colour_contrast.h"

namespace quanvel::platform {
namespace {

// Sizes in device-independent pixels.
constexpr int buttonSide = 22;
// Room above and below the caption's line together, at any text size: at
// the desktops' usual 9 or 10 points the bar keeps its usual height.
constexpr int captionRoom = 9;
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

// The glyph in the colour of the bar's caption: black while the window is
// active, grey while it is not.
void paintGlyph(QToolButton& button, const QWidget& bar) {
    const Glyph glyph =
        button.objectName() == QLatin1String("Minimizar") ? Glyph::minimise : Glyph::close;
    const QPalette::ColorGroup group = bar.isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    button.setIcon(glyphIcon(glyph, bar.palette().color(group, QPalette::WindowText)));
}

QToolButton* frameButton(QWidget& bar, FrameButton kind) {
    const QString name =
        kind == FrameButton::minimise ? QStringLiteral("Minimizar") : QStringLiteral("Cerrar");
    auto* button = new QToolButton(&bar);
    button->setObjectName(name);
    button->setAccessibleName(name);
    button->setToolTip(name);
    paintGlyph(*button, bar);
    button->setIconSize(QSize(glyphSide, glyphSide));
    button->setFixedSize(buttonSide, buttonSide);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QAccessibleInterface* titleBarInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("quanvel::platform::DrawnTitleBar") && object->isWidgetType()) {
        // AT-SPI has no title-bar role, and Qt gives its TitleBar role the
        // role of text there: a named panel is what a screen reader can say.
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping,
                                     QStringLiteral("Barra de título"));
    }
    return nullptr;
}

}  // namespace

DrawnTitleBar::DrawnTitleBar(QWidget& window, const ButtonLayout& layout)
    : QWidget(&window), window(window), caption(new QLabel(this)) {
    setObjectName(QStringLiteral("drawnTitleBar"));
    setAutoFillBackground(true);
    shade();

    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    caption->setObjectName(QStringLiteral("caption"));
    // Cut to the room it has rather than widen the bar.
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Only what the window can do: a dialog asks for no minimise.
    const bool minimisable = window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
    auto* row = new QHBoxLayout(this);
    constexpr int buttonMargin = (barHeight - buttonSide) / 2;
    row->setContentsMargins(layout.left.empty() ? captionIndent : buttonMargin, 0,
                            layout.right.empty() ? captionIndent : buttonMargin, 0);
    row->setSpacing(2);
    const auto addButtons = [&](const std::vector<FrameButton>& side) {
        for (const FrameButton kind : side) {
            if (kind == FrameButton::minimise && !minimisable) {
                continue;
            }
            QToolButton* button = frameButton(*this, kind);
            if (kind == FrameButton::minimise) {
                connect(button, &QToolButton::clicked, &window, &QWidget::showMinimized);
            } else {
                connect(button, &QToolButton::clicked, &window, &QWidget::close);
            }
            row->addWidget(button);
        }
    };
    addButtons(layout.left);
    row->addSpacing(layout.left.empty() ? 0 : captionIndent - row->spacing());
    row->addWidget(caption, 1);
    row->addSpacing(layout.right.empty() ? 0 : captionIndent - row->spacing());
    addButtons(layout.right);

    setFixedHeight(heightForFont());
    showCaption();
    window.installEventFilter(this);
}

// Dimmed while the window is not the active one, as every desktop's own
// title bars are: a shade nearer the window's colour, and the caption
// greyed halfway to it, but no further than it can be read. Qt repaints the
// bar when its window's activation changes.
void DrawnTitleBar::shade() {
    QPalette colours = window.palette();
    const QColor client = colours.color(QPalette::Active, QPalette::Window);
    const QColor text = colours.color(QPalette::Active, QPalette::WindowText);
    // A shade darker than a light window, as before, and lighter than a
    // dark one.
    const bool lightWindow = contrast::relativeLuminance(client) > 0.5;
    const QColor activeBar = lightWindow ? client.darker(112) : client.lighter(130);
    const QColor inactiveBar = lightWindow ? client.darker(105) : client.lighter(115);
    // A palette whose text already stands at 7:1 or more against its window
    // is a high-contrast one, and keeps that.
    using contrast::highContrastText;
    const double ratio =
        (contrast::contrastRatio(client, text) >= highContrastText ? highContrastText
                                                                   : contrast::textContrast) +
        contrast::textContrastMargin;
    colours.setColor(QPalette::Active, QPalette::Window, activeBar);
    colours.setColor(QPalette::Active, QPalette::WindowText,
                     contrast::readableOn(activeBar, text, text, ratio));
    colours.setColor(QPalette::Inactive, QPalette::Window, inactiveBar);
    colours.setColor(
        QPalette::Inactive, QPalette::WindowText,
        contrast::readableOn(inactiveBar, contrast::blended(text, inactiveBar, 0.5), text, ratio));
    setPalette(colours);
    paintGlyphs();
}

void DrawnTitleBar::paintGlyphs() {
    for (QToolButton* button : findChildren<QToolButton*>()) {
        paintGlyph(*button, *this);
    }
}

int DrawnTitleBar::heightForFont() const {
    // The bar's own font, which changes before its caption's does.
    QFont bold = font();
    bold.setBold(true);
    return std::max(barHeight, QFontMetrics(bold).height() + captionRoom);
}

void DrawnTitleBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        const int delta = heightForFont() - height();
        if (delta != 0) {
            setFixedHeight(height() + delta);
            emit heightChanged(delta);
        }
    }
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
    if (watched == &window && event->type() == QEvent::WindowTitleChange) {
        showCaption();
    } else if (watched == &window && event->type() == QEvent::ActivationChange) {
        paintGlyphs();
    } else if (watched == &window && event->type() == QEvent::PaletteChange) {
        shade();
    }
    return false;
}

void DrawnTitleBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    showCaption();
}

void DrawnTitleBar::showCaption() {
    // The label's width once the layout has run; before that, the bar's.
    const int room = caption->width() > 0 ? caption->width() : width();
    caption->setText(caption->fontMetrics().elidedText(window.windowTitle(), Qt::ElideRight, room));
    caption->setAccessibleName(window.windowTitle());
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

void announceTitleBars() {
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(titleBarInterface);
    }
}

}  // namespace quanvel::platform
