// Start-up benchmark, timed as a user sees it: from just before the program
// is started to its first top-level window mapped and then painted, read
// from outside the program as X events (MapNotify on the root window, and
// the first damage to the window's contents), and its resident memory one
// second after its main window is mapped. The calculator and a bare Qt
// Widgets program start in turn on one private Xvfb; medians with their
// ranges and the ratios, in one table.
//
// Usage: startupbench [RUNS] [--no-session-bus]
// (the programs are looked up beside this one). The programs run in a session
// with its own message bus, as on a desktop; --no-session-bus leaves it out.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

constexpr int defaultRuns = 9;
constexpr auto startTimeout = std::chrono::seconds(20);
constexpr auto settleTime = std::chrono::seconds(1); // before resident memory is read
// After a program is stopped, for the display server, the bus and the kernel
// to finish tearing it down before the next one starts.
constexpr auto quietTime = std::chrono::milliseconds(300);
constexpr double timeTarget = 1.2; // times the bare window
constexpr double memoryTarget = 1.15;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            int stdoutFd = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = args;
    std::vector<char*> argv;
    for (auto& a : argCopy)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void stop(pid_t pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

// Starts a server that writes the line it can be reached at to the file
// descriptor named in its arguments ("FD" stands for it); returns that line.
std::optional<std::string> startServer(std::vector<std::string> args, pid_t& server)
{
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    for (std::string& arg : args) {
        const auto at = arg.find("FD");
        if (at != std::string::npos)
            arg.replace(at, 2, std::to_string(fds[1]));
    }
    server = spawn(args, {});
    close(fds[1]);
    std::string line;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(fds[0]);
    if (server < 0 || line.empty())
        return std::nullopt;
    return line;
}

// Xvfb on a free display number of its own choosing.
std::optional<std::string> startDisplay(pid_t& server)
{
    const auto number = startServer(
        {"/usr/bin/Xvfb", "-displayfd", "FD", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        server);
    return number ? std::optional(":" + *number) : std::nullopt;
}

// A desktop session's message bus: toolkits connect to it as they start (the
// accessibility bridge asks it whether a screen reader is about). Without one
// every program would launch a bus of its own on its way to its first window.
std::optional<std::string> startSessionBus(pid_t& bus)
{
    return startServer({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=FD"},
                       bus);
}

long residentKiB(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld", &kib) == 1)
            break;
    std::fclose(f);
    return kib;
}

struct Run {
    double mappedMs = 0;  // start to the first top-level window mapped
    double paintedMs = 0; // start to that window's first contents
    double rssMiB = 0;    // one second after the main window is mapped
};

// Watches the top-level windows of the display: their creation, mapping and
// the first drawing into them.
class Watcher
{
public:
    explicit Watcher(const std::string& display)
        : m_connection(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (!damage || !damage->present)
            return;
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(m_connection,
                                            xcb_damage_query_version(m_connection, 1, 1), nullptr));
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        m_ok = true;
    }
    ~Watcher() { xcb_disconnect(m_connection); }

    bool ok() const { return m_ok; }

    // Starts the program and follows its windows. The calculator's main window
    // is the first one mapped after its splash; the bare program has one.
    std::optional<Run> measure(const std::string& program, const std::vector<std::string>& env,
                               bool hasSplash)
    {
        drain();
        const Clock::time_point start = Clock::now();
        const pid_t pid = spawn({program}, env);
        if (pid < 0)
            return std::nullopt;
        Run run;
        xcb_window_t first = XCB_NONE;
        std::optional<Clock::time_point> mainMapped;
        bool painted = false;
        while (msSince(start) < std::chrono::duration<double, std::milli>(startTimeout).count()) {
            if (mainMapped && painted && Clock::now() - *mainMapped >= settleTime)
                break;
            pollfd p{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&p, 1, 5);
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const uint8_t type = event->response_type & 0x7f;
                if (type == XCB_CREATE_NOTIFY) {
                    const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                    const xcb_damage_damage_t damage = xcb_generate_id(m_connection);
                    xcb_damage_create(m_connection, damage, created->window,
                                      XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                    m_damages.push_back(damage);
                    xcb_flush(m_connection);
                } else if (type == XCB_MAP_NOTIFY) {
                    const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
                    if (first == XCB_NONE) {
                        first = mapped->window;
                        run.mappedMs = msSince(start);
                        if (!hasSplash)
                            mainMapped = Clock::now();
                    } else if (mapped->window != first && !mainMapped) {
                        mainMapped = Clock::now();
                    }
                } else if (type == m_damageEvent) {
                    const auto* damaged = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                    if (!painted && damaged->drawable == first) {
                        painted = true;
                        run.paintedMs = msSince(start);
                    }
                }
                free(event);
            }
        }
        const bool complete = mainMapped && painted;
        if (complete)
            run.rssMiB = double(residentKiB(pid)) / 1024.0;
        stop(pid);
        std::this_thread::sleep_for(quietTime);
        for (const xcb_damage_damage_t damage : m_damages)
            xcb_damage_destroy(m_connection, damage);
        m_damages.clear();
        xcb_flush(m_connection);
        if (!complete)
            return std::nullopt;
        return run;
    }

private:
    void drain()
    {
        xcb_aux_sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            free(event);
    }
    void xcb_aux_sync()
    {
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_NONE;
    uint8_t m_damageEvent = 0;
    std::vector<xcb_damage_damage_t> m_damages;
    bool m_ok = false;
};

struct Summary {
    double median, low, high;
};

Summary summarise(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}

// One program started again and again, with what each start measured.
struct Series {
    std::string program;
    bool hasSplash;
    std::vector<double> mapped, painted, rss;

    void add(const Run& run)
    {
        mapped.push_back(run.mappedMs);
        painted.push_back(run.paintedMs);
        rss.push_back(run.rssMiB);
    }
};

void printRow(const char* what, const char* unit, const std::vector<double>& bare,
              const std::vector<double>& calc, double target)
{
    const Summary b = summarise(bare);
    const Summary c = summarise(calc);
    const double ratio = c.median / b.median;
    std::printf("| %-20s | %6.1f %-3s (%.1f-%.1f) | %6.1f %-3s (%.1f-%.1f) | %5.2f | %s |\n", what,
                b.median, unit, b.low, b.high, c.median, unit, c.low, c.high, ratio,
                ratio <= target ? "yes" : "NO");
}

void printTable(const Series& bare, const Series& other, const char* name)
{
    std::printf("| %-20s | %-24s | %-24s | %-5s | %s |\n", "", "bare Qt window", name, "ratio",
                "target met");
    std::printf("|---|---|---|---|---|\n");
    printRow("first window mapped", "ms", bare.mapped, other.mapped, timeTarget);
    printRow("first window painted", "ms", bare.painted, other.painted, timeTarget);
    printRow("resident memory", "MiB", bare.rss, other.rss, memoryTarget);
}

} // namespace

int main(int argc, char* argv[])
{
    int runs = defaultRuns;
    bool sessionBus = true;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--no-session-bus")
            sessionBus = false;
        else
            runs = std::max(1, std::atoi(argv[i]));
    }
    const auto dir = std::filesystem::canonical("/proc/self/exe").parent_path();
    Series bare{(dir / "startup_minimal").string(), false, {}, {}, {}};
    Series text{(dir / "startup_text").string(), false, {}, {}, {}};
    Series controls{(dir / "startup_controls").string(), false, {}, {}, {}};
    Series calculator{(dir / "qarncalc").string(), true, {}, {}, {}};

    pid_t server = -1;
    pid_t bus = -1;
    const auto display = startDisplay(server);
    const auto busAddress = sessionBus ? startSessionBus(bus) : std::nullopt;
    const auto stopServers = [&] {
        stop(bus);
        stop(server);
    };
    if (!display || (sessionBus && !busAddress)) {
        std::fprintf(stderr, "startupbench: could not start %s\n",
                     display ? "dbus-daemon (--no-session-bus runs without it)" : "Xvfb");
        stopServers();
        return 2;
    }
    std::vector<std::string> env{"DISPLAY=" + *display, "QT_QPA_PLATFORM=xcb"};
    env.push_back(busAddress ? "DBUS_SESSION_BUS_ADDRESS=" + *busAddress
                             : "DBUS_SESSION_BUS_ADDRESS=");
    int status = 0;
    {
        Watcher watcher(*display);
        if (!watcher.ok()) {
            std::fprintf(stderr, "startupbench: no X connection or no DAMAGE extension\n");
            stopServers();
            return 2;
        }
        Series* const order[] = {&bare, &calculator, &text, &controls};
        // A first, unmeasured start of each warms the file cache.
        for (Series* series : order)
            (void)watcher.measure(series->program, env, series->hasSplash);
        for (int i = 0; i < runs && status == 0; ++i) {
            for (Series* series : order) {
                const auto run = watcher.measure(series->program, env, series->hasSplash);
                if (!run) {
                    std::fprintf(stderr, "startupbench: %s showed no window\n",
                                 series->program.c_str());
                    status = 2;
                    break;
                }
                series->add(*run);
            }
        }
        if (status == 0) {
            std::printf("%d interleaved runs on Xvfb %s, %s; medians (ranges)\n\n", runs,
                        display->c_str(),
                        sessionBus ? "with a session bus" : "without a session bus");
            printTable(bare, calculator, "qarncalc");
            // Where any text puts the floor (fonts read, listed, matched,
            // shaped and drawn, which a window without text never pays), and
            // where the code of the calculator's kinds of controls puts it.
            std::printf("\nFor reference, the bare Qt window showing one line of text:\n\n");
            printTable(bare, text, "one line of text");
            std::printf("\nand a bare Qt main window with a menu and eight pages of captions, "
                        "edit boxes and a button:\n\n");
            printTable(bare, controls, "menu and eight pages");
        }
    }
    stopServers();
    return status;
}
