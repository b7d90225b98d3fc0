#pragma once

namespace quorvane::web {

// What the web engine needs before QApplication exists; the program calls it
// first thing. It loads nothing of the engine: the engine library and Chromium
// start with the first page.
//  - Chromium's sandbox is off when running as root (CI containers), and only then.
//  - Without a GPU render node Chromium composites in software.
//  - OpenGL contexts are shared, as the engine's view requires.
void prepareWebEngine();

} // namespace quorvane::web
