// Starts one program under the current X display and times, from just before
// fork: the map of its window, the first frame (a chosen pixel stops being the
// background), and optionally the screen's answer to synthetic clicks. Then
// reads the memory (anonymous and peak resident) of the window's own process
// and closes it.
//
//   launch-probe --title TEXT --pixel X,Y [options] -- PROGRAM [ARGUMENTS...]
//
// Prints one line of key=value pairs (milliseconds, KiB) for bench/run.

#include <xcb/xcb.h>
#include <xcb/xproto.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// In pixels, relative to the client area, the X window or the root window, depending on the use;
// run adds them up to get from one to the next.
struct Point {
    int x = 0;
    int y = 0;
};

// Press a button at `target`, then wait until the pixel at `watch` changes.
struct Click {
    Point target;
    Point watch;
};

// The defaults stand for whatever the command line leaves out; title, pixel and command have no
// usable default, and parseOptions insists on them.
struct Options {
    std::string title;
    Point pixel;
    Point offset; // where the client area starts inside the X window
    // Compared with Display::pixel, so it has the same 0xRRGGBB layout.
    std::uint32_t background = 0x000000;
    // Pause between the first frame and the memory reading.
    std::chrono::milliseconds settle = 300ms;
    // Covers the window's map and its first frame together, counted from the start; each click
    // then gets the full time again.
    std::chrono::milliseconds timeout = 10s;
    std::chrono::milliseconds hover = 100ms; // lets the hover repaint finish before a click
    std::vector<Click> clicks;
    // Points into main's argv without copying, and ends in a nullptr once parseOptions is done.
    std::vector<char*> command;
};

// Carries the text main prints after the program's name; main exits with 2 if it came from the
// options and with 1 if it came from the run.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The monotonic clock does not jump when the system time is set, so differences stay valid. 12 s
// and 500,000,000 ns give 12500.0.
double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The whole text has to be the number: "12px", "+5", an empty text and a value too big for int all
// throw. A minus sign is accepted. `what` names the option in the message.
int parseInt(std::string_view text, std::string_view what) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw Failure("'" + std::string(text) + "' is not a whole number (" + std::string(what) +
                      ")");
    return value;
}

// Splits at the first comma, so "10,20" gives x 10 and y 20, while "1,2,3" fails because "2,3" is
// not a whole number.
Point parsePoint(std::string_view text, std::string_view what) {
    const auto comma = text.find(',');
    if (comma == std::string_view::npos)
        throw Failure("'" + std::string(text) + "' is not X,Y (" + std::string(what) + ")");
    return {parseInt(text.substr(0, comma), what), parseInt(text.substr(comma + 1), what)};
}

const char* const Usage =
    "usage: launch-probe --title TEXT --pixel X,Y [--offset DX,DY] [--background RRGGBB]\n"
    "                    [--settle MS] [--timeout MS] [--click BX,BY:PX,PY]...\n"
    "                    -- PROGRAM [ARGUMENTS...]\n"
    "  --title       part of the caption of the window to watch\n"
    "  --pixel       client pixel that stops being the background at the first frame\n"
    "  --offset      the client area's place in the X window (a frame drawn by the\n"
    "                program itself, as Wine does without a window manager)\n"
    "  --click       press the button at BX,BY, then wait for the pixel PX,PY to change\n";

// Reads flags up to "--" and takes the rest as the program and its arguments. A repeated --click
// adds another click; another option given twice keeps its last value.
Options parseOptions(int argc, char** argv) {
    Options options;
    bool havePixel = false;
    int index = 1;
    // Steps index onto the value, and the loop's own ++index then steps past it: with the flag at
    // 1, the value is at 2 and the next flag at 3.
    auto value = [&](std::string_view flag) -> std::string_view {
        if (index + 1 >= argc)
            throw Failure(std::string(flag) + " needs a value");
        return argv[++index];
    };
    for (; index < argc; ++index) {
        const std::string_view flag = argv[index];
        // Moves past the "--" itself, so the second loop starts at the program's name and its own
        // options are never parsed here.
        if (flag == "--") {
            ++index;
            break;
        }
        if (flag == "--title") {
            options.title = value(flag);
        } else if (flag == "--pixel") {
            options.pixel = parsePoint(value(flag), "--pixel");
            havePixel = true;
        } else if (flag == "--offset") {
            options.offset = parsePoint(value(flag), "--offset");
        } else if (flag == "--background") {
            const std::string_view hex = value(flag);
            std::uint32_t rgb = 0;
            const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), rgb, 16);
            // The length test rejects short forms such as "fff", which from_chars would read as
            // 0x000fff.
            if (error != std::errc() || end != hex.data() + hex.size() || hex.size() != 6)
                throw Failure("--background wants six hex digits, such as 000000");
            options.background = rgb;
        } else if (flag == "--settle") {
            options.settle = std::chrono::milliseconds(parseInt(value(flag), "--settle"));
        } else if (flag == "--timeout") {
            options.timeout = std::chrono::milliseconds(parseInt(value(flag), "--timeout"));
        } else if (flag == "--click") {
            const std::string_view pair = value(flag);
            const auto colon = pair.find(':');
            if (colon == std::string_view::npos)
                throw Failure("--click wants BX,BY:PX,PY, not '" + std::string(pair) + "'");
            // "40,20:200,150" presses at 40,20 and watches 200,150.
            options.clicks.push_back({parsePoint(pair.substr(0, colon), "--click button"),
                                      parsePoint(pair.substr(colon + 1), "--click pixel")});
        } else {
            throw Failure("unknown option '" + std::string(flag) + "'");
        }
    }
    for (; index < argc; ++index)
        options.command.push_back(argv[index]);
    // Has to come before the closing nullptr is added, after which command is never empty.
    // havePixel is needed because 0,0 is both a valid pixel and the default.
    if (options.title.empty() || !havePixel || options.command.empty())
        throw Failure("--title, --pixel and a program after -- are required");
    // execvp finds the end of the arguments by this null pointer.
    options.command.push_back(nullptr);
    return options;
}

// XCB hands out replies, events and errors as malloc'd blocks that the caller frees, hence free
// rather than delete. A null pointer is fine and means that no answer came.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> own(T* reply) {
    return Reply<T>(reply, &std::free);
}

// Owns the X connection and hides its requests behind calls that mostly wait for the server's
// answer. It must exist before the program is started, or the map event could be missed.
class Display {
public:
    Display()
        : connection_(xcb_connect(nullptr, nullptr)) {
        // xcb_connect returns a connection object even when it fails, so the error has to be asked
        // for.
        if (xcb_connection_has_error(connection_))
            throw Failure("cannot connect to the X display named by DISPLAY");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // Looked up once here, so that reading a title or process id during the timing costs no
        // extra round trips for atoms.
        netWmName_ = atom("_NET_WM_NAME");
        netWmPid_ = atom("_NET_WM_PID");
        utf8String_ = atom("UTF8_STRING");
        // Asks for map and destroy events of the root's direct children: run finds the window by
        // the first and confirms its end by the second.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        sync();
    }
    ~Display() { xcb_disconnect(connection_); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }

    // The server handles a connection's requests in order, so once this small request is answered,
    // those sent before it have been processed. The reply itself is thrown away.
    void sync() {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    // The 0 for only_if_exists makes the server create an atom it does not know yet, so a fresh
    // display works too.
    xcb_atom_t atom(const char* name) {
        auto reply = own(xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr));
        if (!reply)
            throw Failure(std::string("the X server did not answer for the atom ") + name);
        return reply->atom;
    }

    // Tries the UTF-8 name first, then the older WM_NAME in whatever type it has. A window with
    // neither gives an empty string, which cannot match because the wanted title is never empty.
    std::string title(xcb_window_t window) {
        for (const auto& [property, type] :
             {std::pair{netWmName_, utf8String_},
              std::pair{xcb_atom_t{XCB_ATOM_WM_NAME}, xcb_atom_t{XCB_GET_PROPERTY_TYPE_ANY}}}) {
            // The limit of 1024 counts 32-bit units, so at most 4096 bytes of a title are read.
            auto reply = own(xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1024),
                nullptr));
            // Property data has no closing null, so the string is built from pointer and length.
            if (reply && xcb_get_property_value_length(reply.get()) > 0)
                return {static_cast<const char*>(xcb_get_property_value(reply.get())),
                        static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
        }
        return {};
    }

    // The process that owns the window, as it says itself; 0 if it does not.
    pid_t pid(xcb_window_t window) {
        auto reply = own(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, netWmPid_, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        // The length is in bytes, so one 32-bit value gives 4; an absent property gives 0 and is
        // turned away here.
        if (!reply || xcb_get_property_value_length(reply.get()) != sizeof(std::uint32_t))
            return 0;
        return static_cast<pid_t>(
            *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
    }

    // 0xRRGGBB, or nothing if the window is gone.
    std::optional<std::uint32_t> pixel(xcb_window_t window, Point at) {
        // Asks for an image of one pixel, with ~0u selecting all planes. The call blocks until the
        // answer arrives, which sets the pace of the polling loops in run.
        auto reply =
            own(xcb_get_image_reply(connection_,
                                    xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                                                  static_cast<std::int16_t>(at.x),
                                                  static_cast<std::int16_t>(at.y), 1, 1, ~0u),
                                    nullptr));
        if (!reply || xcb_get_image_data_length(reply.get()) < 3)
            return std::nullopt;
        // Bytes 33 22 11 (hex) become 0x112233; a fourth byte is padding and is ignored.
        const std::uint8_t* data = xcb_get_image_data(reply.get());
        // 24-bit depth in 32-bit units, least significant byte first on this server.
        return std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 | std::uint32_t{data[2]} << 16;
    }

    // A window already on screen could show through the new one before it
    // draws, and pass for its first frame.
    bool screenIsEmpty() {
        auto tree =
            own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
        if (!tree)
            throw Failure("the X server did not list its windows");
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int index = 0; index < xcb_query_tree_children_length(tree.get()); ++index) {
            // A window can vanish between the listing and this question; its null reply then
            // counts as not visible.
            auto attributes = own(xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, children[index]), nullptr));
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                return false;
        }
        return true;
    }

    // The window's top left corner in root coordinates, which synthetic pointer motion is given
    // in.
    Point origin(xcb_window_t window) {
        auto reply = own(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
        if (!reply)
            throw Failure("the window vanished before it could be clicked");
        return {reply->dst_x, reply->dst_y};
    }

    // For motion, detail 0 means that `at` is an absolute position. For a button, detail is the
    // button's number and the event happens wherever the pointer already is, so a motion has to
    // come first.
    void fakeInput(std::uint8_t type, std::uint8_t detail, Point at = {}) {
        const auto cookie = xcb_test_fake_input_checked(connection_, type, detail, XCB_CURRENT_TIME,
                                                        root_, static_cast<std::int16_t>(at.x),
                                                        static_cast<std::int16_t>(at.y), 0);
        // The check waits for the server, so the request has been processed on return; a null
        // error means success.
        if (auto error = own(xcb_request_check(connection_, cookie)))
            throw Failure("the X server refused synthetic input (is the XTEST extension on?)");
    }

    void parkPointer() {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        // On a 1920 by 1080 screen this is 1919,1079, the last pixel at the bottom right.
        fakeInput(XCB_MOTION_NOTIFY, 0,
                  {screen->width_in_pixels - 1, screen->height_in_pixels - 1});
    }

    // Waits up to `timeout` for an event; nullptr on timeout.
    Reply<xcb_generic_event_t> nextEvent(std::chrono::milliseconds timeout) {
        // Look in XCB's queue before polling: while waiting for a reply, XCB may already have read
        // events off the socket, and poll would then sleep although one is ready.
        if (auto* event = xcb_poll_for_event(connection_))
            return own(event);
        pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
        // The socket can also become readable without a complete event, so nullptr may come back
        // before the timeout is up. Callers loop and check the time themselves.
        if (::poll(&fd, 1, static_cast<int>(timeout.count())) > 0)
            if (auto* event = xcb_poll_for_event(connection_))
                return own(event);
        // Without this, a dead connection would look like a quiet one until the caller's deadline.
        if (xcb_connection_has_error(connection_))
            throw Failure("lost the connection to the X display");
        return own<xcb_generic_event_t>(nullptr);
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_atom_t netWmName_ = 0;
    xcb_atom_t netWmPid_ = 0;
    xcb_atom_t utf8String_ = 0;
};

// Owns the started process. pid_ is positive while it still has to be reaped and -1 afterwards, so
// that a number the system may have reused is never signalled.
class Child {
public:
    explicit Child(const std::vector<char*>& command) {
        pid_ = fork();
        if (pid_ < 0)
            throw Failure("cannot start a process: " + std::string(std::strerror(errno)));
        if (pid_ == 0) {
            // execvp returns only on failure. _exit then leaves without flushing the parent's
            // copied stdio buffers or running its exit handlers.
            execvp(command[0], command.data());
            std::fprintf(stderr, "launch-probe: cannot run %s: %s\n", command[0],
                         std::strerror(errno));
            _exit(127);
        }
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }

    // WNOHANG makes this a quick look that does not block. If the process has ended, the call also
    // reaps it.
    void checkAlive(std::string_view during) {
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
            // Cleared before the throw, because the destructor calls stop while the exception
            // unwinds.
            pid_ = -1;
            throw Failure(std::string("the program ended ") + std::string(during) +
                          (WIFEXITED(status)
                               ? " with exit status " + std::to_string(WEXITSTATUS(status))
                               : " on signal " + std::to_string(WTERMSIG(status))));
        }
    }

    // Asks politely first, then waits up to 200 times 10 ms, about 2 s, before it kills. Calling
    // it again does nothing, so run can stop the child early and leave the destructor idle.
    void stop() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        for (int waited = 0; waited < 200; ++waited) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(10ms);
        }
        kill(pid_, SIGKILL);
        // SIGKILL cannot be ignored, so this wait may block; it collects the process.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// A field of /proc/PID/status in KiB: RssAnon, the anonymous memory the
// process holds now (heap, pixels; what the kernel cannot just drop), or
// VmHWM, the most it ever had resident, clean file pages included.
long statusKiB(pid_t pid, std::string_view key) {
    // A line looks like "RssAnon:   1234 kB". Testing for the colon keeps a key from matching a
    // longer name that starts the same way; strtol skips the blanks and stops before the unit.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == ':')
            return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
    throw Failure("cannot read the program's " + std::string(key) + " from /proc");
}

// Time the process's main thread has spent on a CPU so far.
double cpuMs(pid_t pid) {
    // The main thread's id equals the process id, hence the number twice. The file's first field
    // is the time on the CPU in nanoseconds.
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                            "/schedstat");
    double nanoseconds = 0;
    // An unreadable file gives -1 instead of a failure, and the output then shows -1.000.
    if (!(schedstat >> nanoseconds))
        return -1;
    return nanoseconds / 1e6;
}

// Padded to six digits, so 0xff becomes "0000ff". Values come from Display::pixel and stay within
// 24 bits, so the digits and the null fit in text.
std::string hex(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "%06x", rgb);
    return text;
}

// Builds "a,b,c" without blanks, so that a list stays one value in the key=value line.
void appendItem(std::string& list, const std::string& item) {
    if (!list.empty())
        list += ',';
    list += item;
}

Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}

// Does one measured launch from start to close. Results are printed at the very end, so a failure
// on the way leaves stdout empty.
int run(const Options& options) {
    Display display;
    if (!display.screenIsEmpty())
        throw Failure("another window is already on screen; the first frame cannot be told "
                      "apart from it (close it, or use a display of your own)");
    // Every launch starts with the pointer in the same place, away from where
    // windows open, so that no launch pays for hovering and another does not.
    display.parkPointer();
    display.sync();
    // Taken before the fork, so the cost of starting the process is part of both times.
    const double start = nowMs();
    Child child(options.command);
    const double deadline = start + static_cast<double>(options.timeout.count());

    xcb_window_t window = 0;
    double mapped = 0;
    while (!window) {
        if (nowMs() > deadline)
            throw Failure("no window titled '" + options.title + "' appeared in time");
        child.checkAlive("before its window appeared");
        // The wait ends as soon as something arrives, so 20 ms does not blur the map time; it
        // limits how late an exit or the deadline is noticed.
        const auto event = display.nextEvent(20ms);
        // The top bit marks events sent by another client; masking it off leaves the event's type.
        if (!event || (event->response_type & 0x7f) != XCB_MAP_NOTIFY)
            continue;
        // Read before the title is fetched, so those round trips do not count as map time.
        const double at = nowMs();
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
        if (display.title(map->window).find(options.title) != std::string::npos) {
            window = map->window;
            mapped = at;
        }
    }

    // The window's own process: under Wine the program started here (wine,
    // then start.exe) launches the Windows process and waits for it.
    const pid_t owner = display.pid(window);
    // A window that names no process is taken to belong to the started one.
    const pid_t measured = owner > 0 ? owner : child.pid();

    double firstFrame = 0;
    double firstFrameCpu = 0;
    // Polls without a pause; the result is as fine as one round trip to the server, plus the check
    // that the child still lives.
    for (;;) {
        const auto value = display.pixel(window, options.offset + options.pixel);
        const double at = nowMs();
        // No value means that the pixel could not be read this time, and the loop tries again
        // until the deadline.
        if (value && *value != options.background) {
            firstFrame = at;
            // Read after the time was taken, so that opening the /proc file does not lengthen the
            // first frame.
            firstFrameCpu = cpuMs(measured);
            break;
        }
        if (at > deadline)
            throw Failure("the window appeared but its pixel " + std::to_string(options.pixel.x) +
                          "," + std::to_string(options.pixel.y) + " stayed the background colour");
        child.checkAlive("before its first frame");
    }

    std::this_thread::sleep_for(options.settle);
    child.checkAlive("while settling");
    // Both figures are read before the clicks, so whatever the clicks load is not in them.
    const long anonymous = statusKiB(measured, "RssAnon");
    const long peak = statusKiB(measured, "VmHWM");

    std::string clicks;
    std::string shown;
    if (!options.clicks.empty()) {
        // Asked once, so the window has to stay where it is during the clicks.
        const Point origin = display.origin(window);
        for (const Click& click : options.clicks) {
            // With the window at 100,50, an offset of 4,23 and a target of 40,20, the pointer goes
            // to 144,93.
            display.fakeInput(XCB_MOTION_NOTIFY, 0, origin + options.offset + click.target);
            std::this_thread::sleep_for(options.hover);
            // Taken after the hover pause; otherwise a hover repaint at the watched pixel could
            // pass for the answer to the click.
            const auto before = display.pixel(window, options.offset + click.watch);
            if (!before)
                throw Failure("the window vanished before a click");
            // The clock starts before the press, so the round trips of press and release are part
            // of the click's time.
            const double pressed = nowMs();
            display.fakeInput(XCB_BUTTON_PRESS, 1);
            display.fakeInput(XCB_BUTTON_RELEASE, 1);
            for (;;) {
                const auto value = display.pixel(window, options.offset + click.watch);
                const double at = nowMs();
                // Any other colour ends the wait. The colour is reported as well, so the reader of
                // the output can compare it with the one expected.
                if (value && *value != *before) {
                    appendItem(clicks, std::to_string(at - pressed));
                    appendItem(shown, hex(*value));
                    break;
                }
                if (at - pressed > static_cast<double>(options.timeout.count()))
                    throw Failure("a click at " + std::to_string(click.target.x) + "," +
                                  std::to_string(click.target.y) + " changed nothing at " +
                                  std::to_string(click.watch.x) + "," +
                                  std::to_string(click.watch.y));
                child.checkAlive("after a click");
            }
        }
    }
    // Kept because stop sets the child's pid to -1, and the comparison is needed again below.
    const pid_t started = child.pid();
    // stop signals the started process alone, so a window owned by another process needs its own
    // signal. It goes first, since a starter that waits for that process can then end by itself.
    if (measured != started)
        kill(measured, SIGTERM);
    child.stop();

    // The next launch must not see this window's pixels.
    bool destroyed = false;
    // Waits at most 2 s for this window's destroy event, passing over older events still in the
    // queue.
    for (const double until = nowMs() + 2000; !destroyed && nowMs() < until;) {
        const auto event = display.nextEvent(20ms);
        destroyed =
            event && (event->response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
            reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get())->window == window;
    }
    // A separate owner is not our child and cannot be waited for, so the missing destroy event is
    // the sign that SIGTERM was not enough. The started process was already dealt with by stop.
    if (!destroyed && measured != started)
        kill(measured, SIGKILL);

    std::printf("map_ms=%.3f first_frame_ms=%.3f main_thread_cpu_ms=%.3f anon_rss_kib=%ld "
                "peak_rss_kib=%ld",
                mapped - start, firstFrame - start, firstFrameCpu, anonymous, peak);
    if (!clicks.empty())
        std::printf(" click_ms=%s click_pixels=%s", clicks.c_str(), shown.c_str());
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Declared outside the first try so that the second can use it; the usage text is printed for
    // bad options but not for a failed run.
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "launch-probe: %s\n%s", failure.what(), Usage);
        return 2;
    }
    try {
        return run(options);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "launch-probe: %s\n", failure.what());
        return 1;
    }
}
