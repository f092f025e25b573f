#include "software_rendering.h"

#include "shortcuts/desktop_shortcuts.h"

#include <QQuickWindow>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace pellix::shell {
namespace {

constexpr char kGlIntegration[] = "QT_XCB_GL_INTEGRATION";

bool userChoseRendering() {
    for (const char* name : {kGlIntegration, "QT_QUICK_BACKEND", "QSG_RHI_BACKEND", "QT_OPENGL"})
        if (qEnvironmentVariableIsSet(name))
            return true;
    return false;
}

// Mesa reaches a graphics card on X11 only through DRI3 or DRI2; without either every GL
// context is drawn by the processor.
bool x11DisplayHasDirectRendering() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return true;  // Qt reports the display; nothing to decide here
    }
    std::array<xcb_query_extension_cookie_t, 2> cookies{};
    const std::array<const char*, 2> names{"DRI3", "DRI2"};
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] =
            xcb_query_extension(connection, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    bool direct = false;
    for (const auto& cookie : cookies) {
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
        direct = direct || (reply != nullptr && reply->present != 0);
        std::free(reply);
    }
    xcb_disconnect(connection);
    return direct;
}

}  // namespace

bool chooseSoftwareRenderingWithoutGpu() {
    if (userChoseRendering() || waylandSession())
        return false;
    const bool forcedSoftware = qEnvironmentVariableIntValue("LIBGL_ALWAYS_SOFTWARE") != 0;
    if (!forcedSoftware && x11DisplayHasDirectRendering())
        return false;
    // No GL integration at all: Qt does not load Mesa, the web engine composites in software.
    qputenv(kGlIntegration, "none");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
}

void leaveRenderingChoiceToChildren() {
    qunsetenv(kGlIntegration);
}

}  // namespace pellix::shell
