/*
 * Keeps a window out of the task bar and pager on X11 by adding two entries to its _NET_WM_STATE
 * property; a build without LADDER_WITH_XCB does nothing. KeepOffTaskBar borrows Qt's own
 * connection, reads the states the window already has, adds the missing ones and writes the whole
 * list back. Replies from the server are owned by smart pointers that free them.
 */
#include "TaskBar.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef LADDER_WITH_XCB
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#endif

namespace ladder {

#ifdef LADDER_WITH_XCB

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The value's length comes in bytes, so 8 bytes make two atoms. A window without the property
// yields an empty list.
std::vector<xcb_atom_t> WindowStates(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    const auto cookie = xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 1024);
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) return {};
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    return {atoms, atoms + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t)};
}

}  // namespace

void KeepOffTaskBar(QWidget& window) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) return;
    // winId creates the native window if there is none yet, so the property can be set before the
    // first showing.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t property = Atom(connection, "_NET_WM_STATE");
    // Before the window is mapped the state is its own property, which Qt
    // adds its own states to when it maps the window.
    std::vector<xcb_atom_t> states = WindowStates(connection, id, property);
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t state = Atom(connection, name);
        if (std::find(states.begin(), states.end(), state) == states.end()) states.push_back(state);
    }
    // Replace mode drops whatever is not in the list, which is why the present states were read
    // first.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
    xcb_flush(connection);
}

#else

void KeepOffTaskBar(QWidget&) {}

#endif

}  // namespace ladder
