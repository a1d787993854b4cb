// Start-up benchmark: on a virtual X display of its own, starts the calculator
// and a minimal Qt Widgets program several times each and compares
//   - process start to the first window mapped and painted (the splash),
//   - end of the start-up pause to the main window shown, against the minimal
//     program's own show-to-painted time,
//   - resident memory once running.
// Both programs print "qarncalc-mark STAGE MICROSECONDS" on the monotonic
// clock; the calculator does so when QARNCALC_BENCH=1.
//
// Usage: startupbench [RUNS]   (programs are looked up beside this one)
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

constexpr int markTimeoutMs = 20000;
constexpr int settleMs = 300;
constexpr double acceptedRatio = 1.5;

long long nowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            int keepFd = -1)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    (void)keepFd;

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

    Child child;
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    child.out = pipeFds[0];
    return child;
}

// Reads lines until `until` has been seen or the time is up.
std::map<std::string, long long> readMarks(int fd, const std::string& until)
{
    std::map<std::string, long long> marks;
    std::string buffer;
    const long long deadline = nowMicros() + markTimeoutMs * 1000LL;
    while (!marks.count(until)) {
        const long long left = (deadline - nowMicros()) / 1000;
        if (left <= 0)
            break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0)
            break;
        char chunk[512];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0)
            break;
        buffer.append(chunk, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = buffer.find('\n')) != std::string::npos) {
            char stage[64];
            long long micros = 0;
            if (std::sscanf(buffer.substr(0, end).c_str(), "qarncalc-mark %63s %lld", stage,
                            &micros) == 2)
                marks[stage] = micros;
            buffer.erase(0, end + 1);
        }
    }
    return marks;
}

long residentKiB(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "VmRSS: %ld", &kib) == 1)
            break;
    }
    std::fclose(f);
    return kib;
}

void stop(Child& child)
{
    if (child.pid > 0) {
        kill(child.pid, SIGTERM);
        waitpid(child.pid, nullptr, 0);
    }
    if (child.out >= 0)
        close(child.out);
    child = {};
}

struct Run {
    double firstWindowMs = 0; // process start to first window painted
    double showMs = 0;        // main window: pause end to shown; minimal: app ready to painted
    double rssMiB = 0;
};

std::optional<Run> measure(const std::string& program, const std::string& display, bool calculator)
{
    const long long start = nowMicros();
    Child child =
        spawn({program}, {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "QARNCALC_BENCH=1"});
    if (child.pid < 0)
        return std::nullopt;
    const std::string last = calculator ? "main-shown" : "window-painted";
    auto marks = readMarks(child.out, last);
    std::optional<Run> run;
    if (marks.count(last)) {
        Run r;
        if (calculator) {
            r.firstWindowMs = (marks["splash-painted"] - start) / 1000.0;
            r.showMs = (marks["main-shown"] - marks["pause-ended"]) / 1000.0;
        } else {
            r.firstWindowMs = (marks["window-painted"] - start) / 1000.0;
            r.showMs = (marks["window-painted"] - marks["app-ready"]) / 1000.0;
        }
        usleep(settleMs * 1000);
        r.rssMiB = residentKiB(child.pid) / 1024.0;
        run = r;
    }
    stop(child);
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Starts Xvfb on a free display number of its own choosing.
std::optional<std::string> startDisplay(Child& server)
{
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    const std::string fd = std::to_string(fds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args{"/usr/bin/Xvfb", "-displayfd", fd,   "-screen", "0",
                                  "1024x768x24",   "-nolisten",  "tcp"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&server.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        server.pid = -1;
        return std::nullopt;
    }
    server.out = fds[0];
    std::string number;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    if (number.empty())
        return std::nullopt;
    return ":" + number;
}

} // namespace

int main(int argc, char* argv[])
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const auto dir = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string calculator = (dir / "qarncalc").string();
    const std::string minimal = (dir / "startup_minimal").string();

    Child server;
    const auto display = startDisplay(server);
    if (!display) {
        std::fprintf(stderr, "startupbench: could not start Xvfb\n");
        stop(server);
        return 2;
    }
    std::printf("display %s, %d runs each, medians\n", display->c_str(), runs);

    std::vector<double> calcFirst, calcShow, calcRss, minFirst, minShow, minRss;
    // A first, unmeasured start of each warms the file cache.
    (void)measure(minimal, *display, false);
    (void)measure(calculator, *display, true);
    for (int i = 0; i < runs; ++i) {
        const auto m = measure(minimal, *display, false);
        const auto c = measure(calculator, *display, true);
        if (!m || !c) {
            std::fprintf(stderr, "startupbench: a run gave no marks\n");
            stop(server);
            return 2;
        }
        minFirst.push_back(m->firstWindowMs);
        minShow.push_back(m->showMs);
        minRss.push_back(m->rssMiB);
        calcFirst.push_back(c->firstWindowMs);
        calcShow.push_back(c->showMs);
        calcRss.push_back(c->rssMiB);
    }
    stop(server);

    const double first = median(calcFirst) / median(minFirst);
    const double show = median(calcShow) / median(minShow);
    const double rss = median(calcRss) / median(minRss);
    std::printf("%-44s %10s %10s %7s\n", "", "qarncalc", "minimal", "ratio");
    std::printf("%-44s %8.1f ms %7.1f ms %7.2f\n", "start to first window painted (splash)",
                median(calcFirst), median(minFirst), first);
    std::printf("%-44s %8.1f ms %7.1f ms %7.2f\n", "pause end to main window shown / show",
                median(calcShow), median(minShow), show);
    std::printf("%-44s %7.1f MiB %6.1f MiB %7.2f\n", "resident memory once running",
                median(calcRss), median(minRss), rss);
    std::printf("splash within %.1fx: %s; memory within %.1fx: %s\n", acceptedRatio,
                first <= acceptedRatio ? "yes" : "NO", acceptedRatio,
                rss <= acceptedRatio ? "yes" : "NO");
    return 0;
}
