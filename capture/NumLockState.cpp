#include "NumLockState.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
// The extension's C header names a structure field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <cstring>
#include <memory>

namespace orvia::capture {

namespace {

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The answer to a request, or null when the server refused it. A refusal is taken here, so
// that it does not reach Qt's event queue as an error of its own.
template <typename T, typename Cookie, typename Read>
Reply<T> Answer(xcb_connection_t *connection, Cookie cookie, Read read) {
    xcb_generic_error_t *error = nullptr;
    Reply<T> reply(read(connection, cookie, &error));
    std::free(error);
    return reply;
}

// Qt's own connection to the X server, when the application draws on X11.
xcb_connection_t *X11Connection() {
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!application) return nullptr;
    auto *x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    return connection && !xcb_connection_has_error(connection) ? connection : nullptr;
}

}  // namespace

NumLockState ReadNumLockState() {
    xcb_connection_t *connection = X11Connection();
    if (!connection) return NumLockState::Unknown;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (!extension || !extension->present) return NumLockState::Unknown;
    // The server answers the extension's requests once the connection has announced its
    // version. Qt announces it when it connects; saying it again changes nothing.
    const auto use = Answer<xcb_xkb_use_extension_reply_t>(
        connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
        xcb_xkb_use_extension_reply);
    if (!use || !use->supported) return NumLockState::Unknown;

    static const char kIndicator[] = "Num Lock";
    const auto atom = Answer<xcb_intern_atom_reply_t>(
        connection, xcb_intern_atom(connection, 1, std::strlen(kIndicator), kIndicator), xcb_intern_atom_reply);
    if (!atom || atom->atom == XCB_ATOM_NONE) return NumLockState::Unknown;
    const auto indicator = Answer<xcb_xkb_get_named_indicator_reply_t>(
        connection,
        xcb_xkb_get_named_indicator(connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_LED_CLASS_DFLT_XI_CLASS,
                                    XCB_XKB_ID_DFLT_XI_ID, atom->atom),
        xcb_xkb_get_named_indicator_reply);
    if (!indicator || !indicator->found) return NumLockState::Unknown;
    return indicator->on ? NumLockState::On : NumLockState::Off;
}

}  // namespace orvia::capture
