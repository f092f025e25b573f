#pragma once

namespace pellix::shell {

// Where the display offers no direct rendering (a virtual X server, most remote desktops),
// OpenGL exists only as Mesa's processor-run rasteriser: loading it costs some 70 MiB and
// 60 ms at every start and draws no faster than Qt's own software scene graph, which the web
// engine then feeds with frames it composited in software as well. Chooses that before the
// application exists, unless the user has chosen how Qt draws. Returns whether it did.
bool chooseSoftwareRenderingWithoutGpu();

// Once the application exists, after a software choice: the programs the app starts (the
// user's opener, say) choose their own way of drawing.
void leaveRenderingChoiceToChildren();

}  // namespace pellix::shell
