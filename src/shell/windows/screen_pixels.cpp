/*
 * Converts points between physical and logical pixels, choosing the screen in the coordinates the
 * point arrives in.
 */
#include "windows/screen_pixels.h"

#include <QGuiApplication>
#include <QScreen>

namespace pellix::shell {

QRect physicalGeometry(const QScreen& screen) {
    const qreal ratio = screen.devicePixelRatio();
    const QRect geometry = screen.geometry();
    // Only the size is scaled: 1920x1080 at ratio 1.5 becomes 2880x1620 at an unchanged origin.
    return {geometry.topLeft(),
            QSize(qRound(geometry.width() * ratio), qRound(geometry.height() * ratio))};
}

QScreen* screenAtPhysical(const QPoint& point) {
    for (QScreen* screen : QGuiApplication::screens())
        if (physicalGeometry(*screen).contains(point))
            return screen;
    return nullptr;
}

QPoint physicalToLogical(const QPoint& point) {
    const QScreen* screen = screenAtPhysical(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return point;
    const qreal ratio = screen->devicePixelRatio();
    const QPoint origin = screen->geometry().topLeft();
    // With origin (2880, 0) and ratio 2, physical (3080, 100) is 200 and 100 from the origin, so
    // it becomes (2980, 50).
    return origin + QPoint(qRound((point.x() - origin.x()) / ratio),
                           qRound((point.y() - origin.y()) / ratio));
}

QPointF logicalToPhysical(const QPoint& point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return point;
    const qreal ratio = screen->devicePixelRatio();
    const QPointF origin = screen->geometry().topLeft();
    // The result keeps its fractions; any rounding is left to the caller.
    return origin + (QPointF(point) - origin) * ratio;
}

}  // namespace pellix::shell
