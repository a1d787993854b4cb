// Start-up benchmark, timed as a user sees it: from just before the program
// is started to its first top-level window mapped and then painted, read
// from outside the program as X events (MapNotify on the root window, and
// the first damage to the window's contents), and its resident memory one
// second after its main window is mapped. The calculator and a bare Qt
// Widgets program start in turn on one private Xvfb; medians with their
// ranges and the ratios, in one table.
//
// Usage: startupbench [RUNS]   (the programs are looked up beside this one)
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
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

constexpr int kDefaultRuns = 9;
constexpr auto kTimeout = std::chrono::seconds(20);
constexpr auto kSettle = std::chrono::seconds(1); // before resident memory is read
constexpr double kTimeTarget = 1.2;               // times the bare window
constexpr double kMemoryTarget = 1.15;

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

// Starts Xvfb on a free display number of its own choosing.
std::optional<std::string> startDisplay(pid_t& server)
{
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    server = spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                    "1280x1024x24", "-nolisten", "tcp"},
                   {});
    close(fds[1]);
    std::string number;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (server < 0 || number.empty())
        return std::nullopt;
    return ":" + number;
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
    std::optional<Run> measure(const std::string& program, const std::string& display,
                               bool hasSplash)
    {
        drain();
        const Clock::time_point start = Clock::now();
        const pid_t pid = spawn({program}, {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"});
        if (pid < 0)
            return std::nullopt;
        Run run;
        xcb_window_t first = XCB_NONE;
        std::optional<Clock::time_point> mainMapped;
        bool painted = false;
        while (msSince(start) < std::chrono::duration<double, std::milli>(kTimeout).count()) {
            if (mainMapped && painted && Clock::now() - *mainMapped >= kSettle)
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
            run.rssMiB = residentKiB(pid) / 1024.0;
        stop(pid);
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

} // namespace

int main(int argc, char* argv[])
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
    const auto dir = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string calculator = (dir / "qarncalc").string();
    const std::string bare = (dir / "startup_minimal").string();

    pid_t server = -1;
    const auto display = startDisplay(server);
    if (!display) {
        std::fprintf(stderr, "startupbench: could not start Xvfb\n");
        stop(server);
        return 2;
    }
    int status = 0;
    {
        Watcher watcher(*display);
        if (!watcher.ok()) {
            std::fprintf(stderr, "startupbench: no X connection or no DAMAGE extension\n");
            stop(server);
            return 2;
        }
        std::vector<double> bareMapped, barePainted, bareRss, calcMapped, calcPainted, calcRss;
        // A first, unmeasured start of each warms the file cache.
        (void)watcher.measure(bare, *display, false);
        (void)watcher.measure(calculator, *display, true);
        for (int i = 0; i < runs; ++i) {
            const auto b = watcher.measure(bare, *display, false);
            const auto c = watcher.measure(calculator, *display, true);
            if (!b || !c) {
                std::fprintf(stderr, "startupbench: a run showed no window\n");
                status = 2;
                break;
            }
            bareMapped.push_back(b->mappedMs);
            barePainted.push_back(b->paintedMs);
            bareRss.push_back(b->rssMiB);
            calcMapped.push_back(c->mappedMs);
            calcPainted.push_back(c->paintedMs);
            calcRss.push_back(c->rssMiB);
        }
        if (status == 0) {
            std::printf("%d interleaved runs on Xvfb %s; medians (ranges)\n\n", runs,
                        display->c_str());
            std::printf("| %-20s | %-24s | %-24s | %-5s | %s |\n", "", "bare Qt window", "qarncalc",
                        "ratio", "target met");
            std::printf("|---|---|---|---|---|\n");
            printRow("first window mapped", "ms", bareMapped, calcMapped, kTimeTarget);
            printRow("first window painted", "ms", barePainted, calcPainted, kTimeTarget);
            printRow("resident memory", "MiB", bareRss, calcRss, kMemoryTarget);
        }
    }
    stop(server);
    return status;
}
