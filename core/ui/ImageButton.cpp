/*
 * Push button drawn around a named picture, in one of two forms chosen by whether it has text. The
 * bare form is the picture alone, with a rounded highlight on hover or press. The command form is
 * the style's button bevel, with the picture beside or above a caption. Each paint picks the
 * enabled or disabled form of the picture through Immagini::formFor. The setters both re-lay out
 * and repaint, and sizeHint and paintCommand share the padding and gap constants, so the size
 * asked for fits the drawing. Hover is tracked in m_hovered through enter and leave events.
 */
#include "core/ui/ImageButton.h"

#include "core/ui/Immagini.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

using namespace Qt::StringLiterals;

namespace kx {

namespace {
// Space on each side of the picture on a button without text.
constexpr int BarePadding = 4;
// Space around the contents of a captioned button; paintCommand puts only half of it above and
// below.
constexpr int CommandPadding = 8;
// Space between the picture and the caption.
constexpr int Gap = 6;
} // namespace

ImageButton::ImageButton(QWidget *parent) : QPushButton(parent)
{
    // Not a default of its own accord: a dialog chooses its default button.
    setAutoDefault(false);
    setCursor(Immagini::handCursor());
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

ImageButton::ImageButton(const QString &picture, QWidget *parent) : ImageButton(parent)
{
    m_picture = picture;
    // The picture's name also becomes the object name.
    setObjectName(picture);
}

ImageButton::ImageButton(const QString &picture, const QString &caption, QWidget *parent)
    : ImageButton(picture, parent)
{
    setText(caption);
    // A captioned button starts with a 24-pixel picture.
    m_pictureSize = 24;
}

void ImageButton::setPicture(const QString &picture)
{
    m_picture = picture;
    updateGeometry();
    update();
}

QString ImageButton::shownPicture() const
{
    return Immagini::formFor(m_picture, isEnabled());
}

void ImageButton::setPictureSize(int size)
{
    m_pictureSize = size;
    updateGeometry();
    update();
}

void ImageButton::setPictureAbove(bool above)
{
    m_pictureAbove = above;
    updateGeometry();
    update();
}

QSize ImageButton::sizeHint() const
{
    // Bare: the picture plus BarePadding on each side, so a 32-pixel picture asks for 40 by 40.
    if (text().isEmpty())
        return QSize(m_pictureSize, m_pictureSize) + QSize(2 * BarePadding, 2 * BarePadding);
    const QFontMetrics metrics = fontMetrics();
    const QSize caption = metrics.size(Qt::TextShowMnemonic, text());
    if (m_pictureAbove) {
        // Picture above: with a 24-pixel picture and a caption of 60 by 16, this gives 60+16 = 76
        // wide and 24+6+16+16 = 62 high.
        return QSize(qMax(caption.width(), m_pictureSize) + 2 * CommandPadding,
                     m_pictureSize + Gap + caption.height() + 2 * CommandPadding);
    }
    // Side by side, four pixels more each way and a single CommandPadding in height, which
    // paintCommand splits half above, half below: a 24-pixel picture with a caption of 60 by 16
    // gives 24+6+60+16+4 = 110 by 24+8+4 = 36.
    return QSize(m_pictureSize + Gap + caption.width() + 2 * CommandPadding + 4,
                 qMax(caption.height(), m_pictureSize) + CommandPadding + 4);
}

void ImageButton::keyPressEvent(QKeyEvent *event)
{
    // As a push button that is a default: pressed by Enter whatever button the dialog's default is.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // click() emits clicked, so Enter acts on the focused button whether or not it is the
        // default, and the key goes no further.
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

bool ImageButton::hitButton(const QPoint &pos) const
{
    // The whole picture answers, not only the bevel a push button draws.
    return QAbstractButton::hitButton(pos);
}

void ImageButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QPushButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QPushButton::leaveEvent(event);
}

void ImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (text().isEmpty())
        paintBare(painter);
    else
        paintCommand(painter);
}

void ImageButton::paintBare(QPainter &painter)
{
    // The half-pixel inset puts the antialiased one-pixel line on whole pixels instead of astride
    // two.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A disabled button gets no highlight; a pressed one has a stronger line and a fainter fill
    // than a hovered one.
    if (isEnabled() && (m_hovered || isDown())) {
        painter.setPen(QPen(QColor(47, 111, 192, isDown() ? 200 : 130), 1));
        painter.setBrush(QColor(255, 255, 255, isDown() ? 110 : 150));
        painter.drawRoundedRect(frame, 5, 5);
    }
    if (hasFocus()) {
        QPen dots(QColor(47, 111, 192), 1, Qt::DotLine);
        painter.setPen(dots);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), 4, 4);
    }
    const QPixmap pixmap = Immagini::picture(shownPicture(), m_pictureSize);
    // Centred with integer halves; a picture larger than the button starts at a negative offset
    // and is cut on both sides.
    QPoint at((width() - m_pictureSize) / 2, (height() - m_pictureSize) / 2);
    // A pressed picture moves one pixel down and right, as the command form does through shift.
    if (isDown())
        at += QPoint(1, 1);
    painter.drawPixmap(at, pixmap);
}

void ImageButton::paintCommand(QPainter &painter)
{
    QStyleOptionButton option;
    option.initFrom(this);
    // features tells the style whether to draw the default button's look.
    option.features = isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
    if (isDown())
        option.state |= QStyle::State_Sunken;
    else
        option.state |= QStyle::State_Raised;
    if (m_hovered)
        option.state |= QStyle::State_MouseOver;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    const QPixmap pixmap = Immagini::picture(shownPicture(), m_pictureSize);
    // Half the padding above and below matches the single CommandPadding that sizeHint adds in
    // height.
    const QRect inner =
        rect().adjusted(CommandPadding, CommandPadding / 2, -CommandPadding, -CommandPadding / 2);
    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint();
    QRect pictureRect;
    QRect captionRect;
    if (m_pictureAbove) {
        const int total = m_pictureSize + Gap + caption.height();
        const int top = inner.top() + (inner.height() - total) / 2;
        pictureRect =
            QRect(inner.left() + (inner.width() - m_pictureSize) / 2, top, m_pictureSize, m_pictureSize);
        captionRect = QRect(inner.left(), top + m_pictureSize + Gap, inner.width(), caption.height());
    } else {
        const int total = m_pictureSize + Gap + caption.width();
        // qMax keeps the picture at the inner left edge when picture, gap and caption together are
        // wider than the inner area.
        const int left = inner.left() + qMax(0, (inner.width() - total) / 2);
        pictureRect =
            QRect(left, inner.top() + (inner.height() - m_pictureSize) / 2, m_pictureSize, m_pictureSize);
        // The caption takes everything from after the gap to the inner right edge and is
        // left-aligned in it, so the text may be cut on the right.
        captionRect = QRect(pictureRect.right() + 1 + Gap, inner.top(),
                            inner.right() - pictureRect.right() - Gap, inner.height());
    }
    painter.drawPixmap(pictureRect.topLeft() + shift, pixmap);
    const int flags = Qt::TextShowMnemonic |
                      (m_pictureAbove ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
    // isEnabled selects the palette's disabled colours for the caption when the button is off.
    style()->drawItemText(&painter, captionRect.translated(shift), flags, palette(), isEnabled(), text(),
                          QPalette::ButtonText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame sits three pixels inside the edge, within the bevel.
        focus.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

} // namespace kx
