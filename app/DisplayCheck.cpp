/*
 * Built with LADDER_PROBE_XCB, WhyNoDisplay walks the platform names in order and really connects
 * to each X11 or Wayland display, dropping the connection at once. The first platform that can be
 * reached, or that has no probe here, ends the walk with an empty answer; otherwise the reasons
 * are joined with "; ". Built without it, the answer is always empty. The probes read their
 * settings from environment variables on each call and keep no state.
 */
#include "DisplayCheck.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#if defined(LADDER_PROBE_XCB)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#endif

namespace ladder {

#if defined(LADDER_PROBE_XCB)
namespace {

std::string Environment(const char* name) {
    // getenv gives null for an unset variable, which a std::string must not be built from; callers
    // therefore see unset and empty as the same.
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The platforms Qt tries, in its order. QT_QPA_PLATFORM, when set, is a list
// like "wayland;xcb", each name maybe followed by ":options". Otherwise X11,
// after Wayland in a Wayland session that is not GNOME's.
std::vector<std::string> PlatformCandidates() {
    std::vector<std::string> names;
    const std::string chosen = Environment("QT_QPA_PLATFORM");
    if (!chosen.empty()) {
        std::string_view rest = chosen;
        while (!rest.empty()) {
            const auto end = rest.find(';');
            const std::string_view entry = rest.substr(0, end);
            // Empty entries, as in "xcb;;wayland", are skipped. For "xcb:a" find gives 3 and "xcb"
            // is kept; without a colon npos keeps the whole entry.
            if (!entry.empty()) names.emplace_back(entry.substr(0, entry.find(':')));
            // The last entry has to be told apart: npos + 1 wraps to 0, and the same text would be
            // parsed forever.
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
        return names;
    }
    auto lower = [](std::string text) {
        // Taken as unsigned char because tolower is undefined for negative values other than EOF.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    const bool gnome = lower(Environment("XDG_CURRENT_DESKTOP")).find("gnome") != std::string::npos ||
                       lower(Environment("XDG_SESSION_DESKTOP")).find("gnome") != std::string::npos;
    if (Environment("XDG_SESSION_TYPE") == "wayland" && !gnome) names.emplace_back("wayland");
    names.emplace_back("xcb");
    return names;
}

// The X server named by DISPLAY, reached the way Qt's xcb plugin reaches it.
std::string WhyNoX11() {
    const std::string display = Environment("DISPLAY");
    if (display.empty()) return "DISPLAY is not set";
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    const int error = xcb_connection_has_error(connection);
    // xcb_connect returns an object even when it fails, so it is released on every path, after its
    // error has been read.
    xcb_disconnect(connection);
    switch (error) {
        case 0:
            return {};
        case XCB_CONN_CLOSED_PARSE_ERR:
            return "DISPLAY=" + display + " names no display";
        case XCB_CONN_CLOSED_INVALID_SCREEN:
            return "display " + display + " has no such screen";
        default:
            return "cannot connect to display " + display;
    }
}

// The compositor's socket, found as libwayland-client finds it.
std::string WhyNoWayland() {
    // libwayland takes an already open descriptor from this variable, so there is no path to try.
    if (!Environment("WAYLAND_SOCKET").empty()) return {};
    std::string name = Environment("WAYLAND_DISPLAY");
    if (name.empty()) name = "wayland-0";
    std::string path = name;
    if (name.front() != '/') {
        const std::string runtime = Environment("XDG_RUNTIME_DIR");
        if (runtime.empty()) return "XDG_RUNTIME_DIR is not set for Wayland display " + name;
        path = runtime + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string failure = "cannot connect to Wayland display " + name;
    // Equality is refused too: the copy below takes size() + 1 bytes, the terminating zero
    // included.
    if (path.size() >= sizeof address.sun_path) return failure;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0) return failure;
    const bool connected = connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(socketFd);
    return connected ? std::string() : failure;
}

}  // namespace

std::string WhyNoDisplay() {
    std::string reasons;
    for (const std::string& platform : PlatformCandidates()) {
        std::string reason;
        if (platform == "xcb") {
            reason = WhyNoX11();
        } else if (platform.rfind("wayland", 0) == 0) {
            reason = WhyNoWayland();
        } else {
            // No display server behind it (offscreen, vnc, eglfs, ...): Qt's own affair.
            return {};
        }
        // One reachable platform is enough, and the reasons gathered from earlier ones are
        // dropped.
        if (reason.empty()) return {};
        if (!reasons.empty()) reasons += "; ";
        reasons += reason;
    }
    return reasons;
}
#else
// Elsewhere the window system is always there.
std::string WhyNoDisplay() { return {}; }
#endif

}  // namespace ladder
