#pragma once
// The program's single task-bar entry. On X11 every top-level window that is
// not a dialog gets an entry of its own unless it asks the window manager
// for none; other platforms need nothing here.

class QWidget;

namespace ladder {

// Asks for no task-bar or pager entry for the window. Call it before each
// showing: window managers forget the request when a window is hidden.
void KeepOffTaskBar(QWidget& window);

}  // namespace ladder
