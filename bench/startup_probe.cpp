// Times a program's start-up as its user sees it, on the X server of $DISPLAY: from the exec
// to the first drawing into its mapped top-level window, read from the server's own damage
// reports rather than from the program. The program is left running for a while after that,
// so that neither its teardown nor its exit after one paint counts, then its peak resident
// memory is read and it is ended. Prints one line: "<milliseconds> <peak kB>".
//   startup_probe [--settle <ms>] <program> [<argument>...]
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> Owned<Reply> owned(Reply* reply)
{
    return {reply, &std::free};
}

[[noreturn]] void fail(const std::string& why, pid_t child = 0)
{
    std::fprintf(stderr, "startup_probe: %s\n", why.c_str());
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    std::exit(2);
}

xcb_atom_t atom(xcb_connection_t* x, const char* name)
{
    const auto reply = owned(xcb_intern_atom_reply(
        x, xcb_intern_atom(x, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The process that owns the window, as the toolkit declares it; 0 when it does not.
pid_t windowPid(xcb_connection_t* x, xcb_window_t window, xcb_atom_t pidAtom)
{
    const auto reply = owned(xcb_get_property_reply(
        x, xcb_get_property(x, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return 0;
    return pid_t(*static_cast<const uint32_t*>(xcb_get_property_value(reply.get())));
}

// The largest resident set the process has had, in kB.
long peakKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

} // namespace

int main(int argc, char* argv[])
{
    int first = 1;
    long settleMs = 1000;
    if (argc > 2 && std::strcmp(argv[1], "--settle") == 0) {
        settleMs = std::strtol(argv[2], nullptr, 10);
        first = 3;
    }
    if (first >= argc)
        fail("usage: startup_probe [--settle <ms>] <program> [<argument>...]");

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x))
        fail("no X server at $DISPLAY");
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x, &xcb_damage_id);
    if (!damage || !damage->present)
        fail("the X server has no DAMAGE extension");
    owned(xcb_damage_query_version_reply(x, xcb_damage_query_version(x, 1, 1), nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_atom_t pidAtom = atom(x, "_NET_WM_PID");
    // Without a window manager the program's windows are the root's children: the root
    // tells of each one made and mapped.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    // The server has taken the mask before the program starts.
    owned(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0)
        fail("fork failed");
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execvp(argv[first], argv + first);
        std::_Exit(127);
    }

    std::set<xcb_window_t> mapped;
    Clock::time_point shown{};
    const Clock::time_point giveUp = start + std::chrono::seconds(60);
    pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
    while (shown == Clock::time_point{}) {
        xcb_generic_event_t* raw = xcb_poll_for_event(x);
        if (!raw) {
            if (xcb_connection_has_error(x))
                fail("the X connection broke", child);
            if (Clock::now() > giveUp)
                fail("no window was shown within a minute", child);
            if (waitpid(child, nullptr, WNOHANG) == child)
                fail("the program ended before it showed a window");
            poll(&fd, 1, 50);
            continue;
        }
        const auto event = owned(raw);
        const int type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            // Watched from its making, so that no drawing after the mapping is missed.
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(raw);
            if (!created->override_redirect)
                xcb_damage_create(x, xcb_generate_id(x), created->window,
                                  XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            xcb_flush(x);
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(raw);
            if (!map->override_redirect && windowPid(x, map->window, pidAtom) == child)
                mapped.insert(map->window);
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
            const auto* drawn = reinterpret_cast<xcb_damage_notify_event_t*>(raw);
            if (mapped.count(drawn->drawable))
                shown = Clock::now();
        }
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const long peak = peakKilobytes(child);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(x);
    if (peak < 0)
        fail("the program's memory could not be read");
    std::printf("%.1f %ld\n", std::chrono::duration<double, std::milli>(shown - start).count(),
                peak);
    return 0;
}
