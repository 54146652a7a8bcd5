#include "core/ui/FramesOnPixels.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionFrame>
#include <QWidget>
#include <QtMath>

namespace kx {

namespace {

/**
 * Has draw paint the frame as the style paints it at 100 %, on the screen pixels of the option's
 * rectangle, when the painter scales by a fractional ratio; otherwise has it paint as given.
 */
template<typename Draw> void drawOnWholePixels(const QStyleOption &option, QPainter &painter, Draw draw)
{
    const QTransform &toScreen = painter.deviceTransform();
    if (toScreen.type() != QTransform::TxScale || toScreen.m11() == qFloor(toScreen.m11())) {
        draw(option, painter);
        return;
    }
    // The screen pixels the widget owns: Qt rounds each edge of a widget to the nearest pixel edge, for
    // its clip as for what lies a logical pixel further in, a list's viewport or header, which then
    // covers none of the outermost ones.
    const QRectF exact = toScreen.mapRect(QRectF(option.rect));
    const QRect pixels(QPoint(qRound(exact.left()), qRound(exact.top())),
                       QPoint(qRound(exact.right()) - 1, qRound(exact.bottom()) - 1));
    if (pixels.isEmpty())
        return;
    QStyleOptionFrame frame;
    if (const auto *given = qstyleoption_cast<const QStyleOptionFrame *>(&option))
        frame = *given;
    else
        static_cast<QStyleOption &>(frame) = option;
    frame.rect = QRect(QPoint(), pixels.size());
    // Drawn on an image of scale 1, which neither the style nor Qt's own routines for panels and boxes
    // (those scale by the ratio of the painter's device) can tell from a screen at 100 %, and then put
    // on the screen pixel for pixel.
    QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter onImage(&image);
    draw(frame, onImage);
    onImage.end();
    const QTransform beyondPainter = painter.worldTransform().inverted() * toScreen;
    painter.save();
    painter.setWorldTransform(QTransform::fromTranslate(pixels.left(), pixels.top()) *
                              beyondPainter.inverted());
    painter.drawImage(QPoint(), image);
    painter.restore();
}

class FramesOnWholePixels : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        // A combo box's list is framed as a menu, whose line keeps to whole pixels by itself.
        if (element != PE_Frame || (widget && widget->inherits("QComboBoxPrivateContainer"))) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        drawOnWholePixels(*option, *painter, [&](const QStyleOption &frame, QPainter &on) {
            QProxyStyle::drawPrimitive(element, &frame, &on, widget);
        });
    }

    /** A box or a panel is drawn whole by this element, never as PE_Frame as a styled panel is. */
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *shaped = qstyleoption_cast<const QStyleOptionFrame *>(option);
        if (element != CE_ShapedFrame || !shaped ||
            (shaped->frameShape != QFrame::Box && shaped->frameShape != QFrame::Panel)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        drawOnWholePixels(*option, *painter, [&](const QStyleOption &frame, QPainter &on) {
            QProxyStyle::drawControl(element, &frame, &on, widget);
        });
    }
};

} // namespace

void keepFramesOnWholePixels(QApplication &application)
{
    const QString fusion = QStringLiteral("fusion");
    if (QApplication::style()->name().compare(fusion, Qt::CaseInsensitive) == 0)
        application.setStyle(new FramesOnWholePixels(fusion));
}

} // namespace kx
