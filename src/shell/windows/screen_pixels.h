#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>

class QScreen;

namespace pellix::shell {

// The core places windows in physical pixels of the virtual desktop. Qt keeps each screen at
// its native origin and measures from there in logical pixels, so on a scaled screen that is
// not at (0, 0) a point's logical position is origin + (point - origin) / scale.

// The screen's rectangle in physical pixels.
QRect physicalGeometry(const QScreen& screen);

// The screen whose physical rectangle holds the point, or null.
QScreen* screenAtPhysical(const QPoint& point);

// A physical point in Qt's logical coordinates, converted on the screen that holds it (the
// primary screen when none does).
QPoint physicalToLogical(const QPoint& point);

// A logical point in physical pixels, converted on the screen that holds it (the primary
// screen when none does).
QPointF logicalToPhysical(const QPoint& point);

}  // namespace pellix::shell
