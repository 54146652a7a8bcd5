#include "core/ui/FramesOnPixels.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionFrame>
#include <QWidget>
#include <QtMath>

namespace kx {

namespace {

class FramesOnWholePixels : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        const QTransform &toScreen = painter->deviceTransform();
        // A combo box's list is framed as a menu, whose line keeps to whole pixels by itself.
        if (element != PE_Frame || toScreen.type() != QTransform::TxScale ||
            toScreen.m11() == qFloor(toScreen.m11()) ||
            (widget && widget->inherits("QComboBoxPrivateContainer"))) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // The screen pixels wholly inside the frame's rectangle: the widget's clip holds them all, and
        // what lies a logical pixel further in, a list's viewport or header, none of the outermost ones.
        const QRectF exact = toScreen.mapRect(QRectF(option->rect));
        const QRect pixels(QPoint(qCeil(exact.left()), qCeil(exact.top())),
                           QPoint(qCeil(exact.right()) - 1, qCeil(exact.bottom()) - 1));
        QStyleOptionFrame frame;
        if (const auto *given = qstyleoption_cast<const QStyleOptionFrame *>(option))
            frame = *given;
        else
            static_cast<QStyleOption &>(frame) = *option;
        frame.rect = QRect(QPoint(), pixels.size());
        // The style then draws as on a screen of scale 1, its lines through the pixels' centres, so that
        // no rounding can put a line on the pixel beside.
        const QTransform beyondPainter = painter->worldTransform().inverted() * toScreen;
        painter->save();
        painter->setWorldTransform(QTransform::fromTranslate(pixels.left() + 0.5, pixels.top() + 0.5) *
                                   beyondPainter.inverted());
        QProxyStyle::drawPrimitive(element, &frame, painter, widget);
        painter->restore();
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
