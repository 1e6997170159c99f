// Times a window program's start: from just before it is started until the X server maps its
// first top-level window (the first frame it shows). Prints the microseconds on standard output,
// then ends the program. Run it inside an X server with no window manager, such as Xvfb, where
// nothing else maps windows meanwhile:
//   quarnel_first_frame PROGRAM [ARGUMENTS...]
// Exit status: 0 measured, 1 the program ended or showed nothing within 20 s, 2 usage or X
// failure.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

void end(pid_t child) {
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quarnel_first_frame PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "quarnel_first_frame: cannot open the display\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    // Map events of every top-level window, in effect before the program starts.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const Clock::time_point start = Clock::now();
    const pid_t child = ::fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        ::execvp(argv[1], argv + 1);
        ::_exit(127);
    }

    const Clock::time_point limit = start + std::chrono::seconds(20);
    pollfd watch{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (Clock::now() < limit) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "quarnel_first_frame: %s ended before showing a window\n",
                         argv[1]);
            return 1;
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool mapped =
                (event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
            std::free(event);
            if (mapped) {
                const auto elapsed =
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
                std::printf("%lld\n", static_cast<long long>(elapsed.count()));
                end(child);
                xcb_disconnect(connection);
                return 0;
            }
        }
        if (xcb_connection_has_error(connection))
            break;
        ::poll(&watch, 1, 5);
    }
    std::fprintf(stderr, "quarnel_first_frame: no window from %s\n", argv[1]);
    end(child);
    return 1;
}
