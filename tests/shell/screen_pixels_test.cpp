// Placement on two screens side by side: "left" at (0, 0), 1920 × 1080 physical pixels,
// unscaled; "right" at (1920, 0), 3840 × 2160 physical pixels, scaled to 150 %, so Qt sees it
// as 2560 × 1440 logical pixels from its native origin (see shell_test_main.cpp).

#include "windows/screen_pixels.h"
#include "desktop_platform.h"
#include "services/quick_pane.h"
#include "windows/shell_window.h"
#include "windows/window_registry.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

namespace pellix::shell {
namespace {

QScreen* screenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

TEST(ScreenPixels, TheTestScreensAreScaledAtTheirNativeOrigin) {
    QScreen* right = screenNamed(QStringLiteral("right"));
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->geometry(), QRect(1920, 0, 2560, 1440));
    EXPECT_EQ(right->devicePixelRatio(), 1.5);
    EXPECT_EQ(physicalGeometry(*right), QRect(1920, 0, 3840, 2160));
}

TEST(ScreenPixels, PhysicalPointsConvertOnTheScreenThatHoldsThem) {
    struct Case {
        QPoint physical;
        QString screen;
        QPoint logical;
    };
    const Case cases[] = {
        {{100, 200}, QStringLiteral("left"), {100, 200}},
        {{1919, 1079}, QStringLiteral("left"), {1919, 1079}},
        {{1920, 0}, QStringLiteral("right"), {1920, 0}},
        {{2070, 300}, QStringLiteral("right"), {2020, 200}},
        // Past the right screen's logical size but inside its physical one.
        {{5000, 2000}, QStringLiteral("right"), {3973, 1333}},
        {{5759, 2159}, QStringLiteral("right"), {4479, 1439}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.physical.x());
        const QScreen* screen = screenAtPhysical(c.physical);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->name(), c.screen);
        EXPECT_EQ(physicalToLogical(c.physical), c.logical);
        EXPECT_EQ(logicalToPhysical(c.logical).toPoint(), c.physical);
    }
    EXPECT_EQ(screenAtPhysical({5760, 0}), nullptr);
}

TEST(ScreenPixels, QuickPaneOpensCentredOnTheScaledScreenUnderThePointer) {
    WindowRegistry windows;
    DesktopPlatform platform(windows);
    QuickPane quickPane(platform);
    QWebEngineProfile profile;
    ShellWindow window({.label = QStringLiteral("quick-pane"),
                        .title = QStringLiteral("Quick Entry"),
                        .size = QSize(kQuickPaneWidth, kQuickPaneHeight),
                        .minimumSize = QSize(),
                        .resizable = false},
                       new QWebEnginePage(&profile));
    windows.add(&window, nullptr);

    // The offscreen platform keeps a pointer per screen and reports the primary one's, so
    // the pointer is moved through that one.
    QCursor::setPos(QGuiApplication::primaryScreen(), 3000, 700);
    ASSERT_EQ(QCursor::pos(), QPoint(3000, 700));
    ASSERT_TRUE(quickPane.show());

    // Physically 1200 × 1050 at (1920 + (3840 - 1200) / 2, (2160 - 1050) / 2) = (3240, 555).
    EXPECT_EQ(window.geometry(), QRect(2800, 370, 800, 700));
    EXPECT_EQ(window.screen()->name(), QStringLiteral("right"));
    window.hide();
}

}  // namespace
}  // namespace pellix::shell
