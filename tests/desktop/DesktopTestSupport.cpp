/*
 * Starts and drives real programs for the desktop tests: a private X server, the game on it, and
 * xdotool acting as the user. ChildProcess does the forking, logging and reaping; runCommand uses
 * it for short commands, VirtualDisplay for Xvfb and startOnDisplay for the game. WindowTest sets
 * things up in order: temporary directory, display, Xdo, then launches. Output goes to files, not
 * pipes, so a child cannot block on a full pipe and its text can be read while it runs.
 */
#include "tests/desktop/DesktopTestSupport.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace desktop_test {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point deadlineAfter(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Steps back one newline per line wanted, after skipping a final one. For the lines a, b and c
// with a final newline and two wanted, pos goes 5, 3, 1 and the text from index 2 is returned.
// With too few lines, the whole text is.
std::string tail(const std::string& text, size_t lines) {
    size_t pos = text.size();
    if (pos > 0 && text[pos - 1] == '\n') --pos;
    for (size_t n = 0; n < lines; ++n) {
        const size_t nl = pos == 0 ? std::string::npos : text.rfind('\n', pos - 1);
        if (nl == std::string::npos) return text;
        pos = nl;
    }
    return text.substr(pos + 1);
}

// Keeps the logs of repeated commands apart: without it, each xdotool call would truncate the logs
// of the one before.
int uniqueNumber() {
    static int counter = 0;
    return ++counter;
}

}  // namespace

Environment Environment::inherited() {
    Environment env;
    for (char** e = environ; e && *e; ++e) {
        std::string entry = *e;
        const size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        env.m_vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    return env;
}

Environment& Environment::set(const std::string& name, const std::string& value) {
    m_vars[name] = value;
    return *this;
}

Environment& Environment::unset(const std::string& name) {
    m_vars.erase(name);
    return *this;
}

std::vector<std::string> Environment::entries() const {
    std::vector<std::string> out;
    for (const auto& [name, value] : m_vars) out.push_back(name + "=" + value);
    return out;
}

// The video driver is unset so that an inherited one cannot keep the window off the test display.
// The leak option goes last because the later of two equal options wins; a leak report at exit
// could change the exit codes the tests check.
Environment programEnvironment(const std::string& dataHome) {
    Environment env = Environment::inherited();
    env.set("XDG_DATA_HOME", dataHome).set("SDL_AUDIODRIVER", "dummy").unset("SDL_VIDEODRIVER");
    std::string asan;
    if (const char* a = std::getenv("ASAN_OPTIONS"); a && *a) asan = std::string(a) + ":";
    env.set("ASAN_OPTIONS", asan + "detect_leaks=0");
    return env;
}

// mkdtemp replaces the X characters in place, hence the writable, null-ended buffer. On failure
// the path stays empty, which the fixture's SetUp checks.
TempDir::TempDir(const std::string& prefix, bool keepOnFailure) : m_keepOnFailure(keepOnFailure) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) m_path = buf.data();
}

TempDir::~TempDir() {
    if (m_path.empty()) return;
    if (m_keepOnFailure && ::testing::Test::HasFailure()) {
        std::fprintf(stderr, "kept for inspection: %s\n", m_path.c_str());
        return;
    }
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

// A start that fails here leaves a start error and no pid. A child that cannot enter its directory
// or run its program counts as started, and ends with 126 or 127.
ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& env, const std::string& logDir,
                           const std::string& name, Options options)
    : m_name(name) {
    const std::string stem = logDir + "/" + name + "-" + std::to_string(uniqueNumber());
    m_outPath = stem + ".out";
    m_errPath = stem + ".err";
    if (argv.empty()) {
        m_startError = "no command";
        return;
    }
    // Everything the child needs is built before fork: after it, only
    // async-signal-safe calls.
    std::vector<std::string> envEntries = env.entries();
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (std::string& e : envEntries) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Close-on-exec keeps these descriptors out of other children; the copies that dup2 makes as
    // 0, 1 and 2 lack the flag and stay open in the program.
    const int out = open(m_outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = open(m_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out < 0 || err < 0 || devnull < 0) {
        m_startError = "cannot create the log files in " + logDir + ": " + std::strerror(errno);
        for (int fd : {out, err, devnull})
            if (fd >= 0) close(fd);
        return;
    }
    const pid_t parent = getpid();
    const char* workDir = options.workDir.empty() ? nullptr : options.workDir.c_str();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, options.deathSignal);
        // If the parent died before prctl took effect, no death signal would come, so the child
        // checks that it still has the same parent.
        if (getppid() != parent) _exit(127);
        dup2(devnull, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Done after the log files are in place as 1 and 2, since one of them may itself have been
        // descriptor 3. dup2 of 3 onto itself changes nothing, so there the close-on-exec flag is
        // cleared by hand.
        if (options.passFdAs3 >= 0) {
            if (options.passFdAs3 == 3)
                fcntl(3, F_SETFD, 0);
            else
                dup2(options.passFdAs3, 3);
        }
        if (workDir && chdir(workDir) != 0) _exit(126);
        // There is no search along PATH: args[0] has to be a path, and a relative one counts from
        // workDir.
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(out);
    close(err);
    close(devnull);
    if (pid < 0) {
        m_startError = std::string("fork: ") + std::strerror(errno);
        return;
    }
    m_pid = pid;
}

ChildProcess::~ChildProcess() {
    stop();
}

// Once reaped, the pid may be given to another process, so running() and stop() leave it alone
// when m_reaped is set.
void ChildProcess::reap(int status) {
    m_reaped = true;
    if (WIFEXITED(status)) m_exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) m_signal = WTERMSIG(status);
}

// Also collects the exit status of an ended child, so the exit code and signal are known only
// after this, waitExit or stop has noticed the end.
bool ChildProcess::running() {
    if (m_pid <= 0 || m_reaped) return false;
    int status = 0;
    const pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
        reap(status);
        return false;
    }
    return r == 0;
}

bool ChildProcess::waitExit(double seconds) {
    const auto deadline = deadlineAfter(seconds);
    while (running()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_pid > 0;
}

// Asks first, then forces. The last waitpid has no time limit, because SIGKILL cannot be caught or
// ignored.
void ChildProcess::stop(double graceSeconds) {
    if (!running()) return;
    kill(m_pid, SIGTERM);
    if (waitExit(graceSeconds)) return;
    kill(m_pid, SIGKILL);
    int status = 0;
    if (waitpid(m_pid, &status, 0) == m_pid) reap(status);
}

std::string ChildProcess::stdoutText() const {
    return readFile(m_outPath);
}
std::string ChildProcess::stderrText() const {
    return readFile(m_errPath);
}

std::string ChildProcess::describe() const {
    std::ostringstream s;
    s << m_name << ": ";
    if (!m_startError.empty())
        s << "did not start (" << m_startError << ")";
    else if (!m_reaped)
        s << "still running";
    else if (m_signal)
        s << "ended by signal " << m_signal;
    else
        s << "exit " << m_exitCode;
    const std::string err = stderrText();
    if (!err.empty()) s << "\n--- last lines of its stderr (" << m_errPath << ") ---\n" << tail(err, 25);
    return s.str();
}

std::string CommandResult::describe() const {
    std::ostringstream s;
    s << (finished ? "exit " + std::to_string(exitCode) : std::string("timed out"));
    if (!err.empty()) s << "; stderr: " << tail(err, 10);
    return s.str();
}

// Waits for the end before reading the output, so that it is complete, and stops a command that
// overruns. One that cannot start returns the reason in err.
CommandResult runCommand(const std::vector<std::string>& argv, const Environment& env, const std::string& logDir,
                         double timeoutSeconds) {
    const std::string base = argv.empty() ? "command" : std::filesystem::path(argv[0]).filename().string();
    ChildProcess child(argv, env, logDir, base);
    CommandResult r;
    if (!child.started()) {
        r.err = child.startError();
        return r;
    }
    r.finished = child.waitExit(timeoutSeconds);
    if (!r.finished) child.stop(1);
    r.exitCode = child.exitCode();
    r.out = child.stdoutText();
    r.err = child.stderrText();
    return r;
}

// With SIGKILL the server's clients just see their connection break. The wait reaps the server, so
// it is normally gone on return.
void VirtualDisplay::killServer() {
    if (!m_server || !m_server->started()) return;
    kill(m_server->pid(), SIGKILL);
    m_server->waitExit(5);
}

// Launches again, up to three times in all, only when the program ended within two seconds saying
// it cannot open a display. A program that keeps running is returned after the full two seconds.
// Each try has its own logs, such as killed-retry2, so an old message is not taken for a new one.
std::unique_ptr<ChildProcess> startOnDisplay(const std::vector<std::string>& argv, const Environment& env,
                                             const std::string& logDir, const std::string& name) {
    std::unique_ptr<ChildProcess> child;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        child = std::make_unique<ChildProcess>(argv, env, logDir,
                                               name + (attempt > 1 ? "-retry" + std::to_string(attempt) : ""));
        const auto settled = deadlineAfter(2);
        while (child->running() && Clock::now() < settled) sleepSeconds(0.05);
        if (child->running() || child->stderrText().find("cannot open a display") == std::string::npos) break;
    }
    return child;
}

VirtualDisplay::VirtualDisplay(const std::string& xvfb, const std::string& xdotool, const std::string& logDir,
                               int width, int height) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        m_error = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    ChildProcess::Options options;
    // With -displayfd Xvfb picks a free display number itself and writes it to this descriptor, so
    // displays running side by side do not collide.
    options.passFdAs3 = fds[1];
    options.deathSignal = SIGKILL;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    m_server.emplace(std::vector<std::string>{xvfb, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"},
                     Environment::inherited(), logDir, "Xvfb", options);
    // While this copy of the write end stayed open, the death of the server would not show as end
    // of file on the pipe.
    close(fds[1]);
    if (!m_server->started()) {
        close(fds[0]);
        m_error = "Xvfb did not start: " + m_server->startError();
        return;
    }

    // Xvfb writes the number once it listens.
    std::string number;
    const auto deadline = deadlineAfter(15);
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        // Waits a tenth of a second at a time, to notice a server that ended without writing and
        // to keep to the deadline.
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) {
            if (!m_server->running()) break;
            continue;
        }
        char buf[32];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        m_error = "Xvfb gave no display number within 15 s; " + m_server->describe();
        return;
    }
    m_name = ":" + number;

    // A client has to get an answer too before the display counts as ready. Since one try may last
    // 3 s, the wait can run past 10 s.
    Xdo xdo(xdotool, m_name, logDir);
    const auto answerBy = deadlineAfter(10);
    while (!xdo.run({"getdisplaygeometry"}, 3).ok()) {
        if (Clock::now() >= answerBy || !m_server->running()) {
            m_error = "display " + m_name + " does not answer; " + m_server->describe();
            return;
        }
        sleepSeconds(0.05);
    }
}

Xdo::Xdo(std::string xdotool, std::string display, std::string logDir)
    : m_xdotool(std::move(xdotool)), m_logDir(std::move(logDir)), m_env(Environment::inherited()) {
    m_env.set("DISPLAY", display);
}

CommandResult Xdo::run(const std::vector<std::string>& args, double timeoutSeconds) const {
    std::vector<std::string> argv{m_xdotool};
    argv.insert(argv.end(), args.begin(), args.end());
    return runCommand(argv, m_env, m_logDir, timeoutSeconds);
}

// The title is used as a regular expression. The anchors keep a search for Quillmoor Desk from
// finding the box titled Quillmoor Desk is already open. Of several matches the first is taken.
std::optional<unsigned long> Xdo::findWindow(const std::string& exactTitle) const {
    CommandResult r = run({"search", "--onlyvisible", "--name", "^" + exactTitle + "$"});
    if (!r.ok()) return std::nullopt;
    std::istringstream lines(r.out);
    unsigned long id = 0;
    if (lines >> id) return id;
    return std::nullopt;
}

std::optional<WindowGeometry> Xdo::geometry(unsigned long window) const {
    CommandResult r = run({"getwindowgeometry", "--shell", std::to_string(window)});
    if (!r.ok()) return std::nullopt;
    WindowGeometry g;
    int found = 0;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X")
            g.x = value, ++found;
        else if (key == "Y")
            g.y = value, ++found;
        else if (key == "WIDTH")
            g.width = value, ++found;
        else if (key == "HEIGHT")
            g.height = value, ++found;
    }
    if (found != 4 || g.width <= 0 || g.height <= 0) return std::nullopt;
    return g;
}

bool Xdo::key(unsigned long window, const std::string& keysym) const {
    // With no window manager, focus is whatever XSetInputFocus last set.
    return run({"windowfocus", "--sync", std::to_string(window), "key", "--clearmodifiers", keysym}).ok();
}

// x and y count from the window's top left corner. The pauses give the program time to handle the
// move before the press and the press before the release.
bool Xdo::click(unsigned long window, int x, int y) const {
    const std::string w = std::to_string(window);
    return run({"mousemove", "--window", w, std::to_string(x), std::to_string(y), "sleep", "0.05", "mousedown", "1",
                "sleep", "0.05", "mouseup", "1"})
        .ok();
}

// Multiplying before dividing keeps the steps even: from 100 to 200 in 8 steps, step 3 is at 100 +
// 300 / 8 = 137, and the last step lands exactly on the target.
bool Xdo::drag(unsigned long window, int fromX, int fromY, int toX, int toY, int steps) const {
    const std::string w = std::to_string(window);
    std::vector<std::string> args{"mousemove", "--window",  w,  std::to_string(fromX), std::to_string(fromY), "sleep",
                                  "0.05",      "mousedown", "1"};
    for (int i = 1; i <= steps; ++i) {
        const int x = fromX + (toX - fromX) * i / steps;
        const int y = fromY + (toY - fromY) * i / steps;
        args.insert(args.end(), {"sleep", "0.03", "mousemove", "--window", w, std::to_string(x), std::to_string(y)});
    }
    args.insert(args.end(), {"sleep", "0.05", "mouseup", "1"});
    return run(args, 10).ok();
}

// RGBA32 means the bytes R, G, B, A in memory order whatever the byte order of the machine. Rows
// are copied one by one because a surface's pitch may be larger than its width in bytes.
std::optional<Picture> Picture::load(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    Picture p;
    p.width = rgba->w;
    p.height = rgba->h;
    p.rgba.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&p.rgba[static_cast<size_t>(y) * static_cast<size_t>(p.width) * 4],
                    static_cast<const unsigned char*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    static_cast<size_t>(p.width) * 4);
    SDL_FreeSurface(rgba);
    return p;
}

// The tolerance is inclusive and applies to each channel alone; alpha is ignored. With 2 of 8
// pixels near, the result is 0.25.
double Picture::shareNear(int r, int g, int b, int tolerance) const {
    if (rgba.empty()) return 0;
    size_t near = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (std::abs(rgba[i] - r) <= tolerance && std::abs(rgba[i + 1] - g) <= tolerance &&
            std::abs(rgba[i + 2] - b) <= tolerance)
            ++near;
    return static_cast<double>(near) / static_cast<double>(rgba.size() / 4);
}

// Packs each pixel into one number without its alpha, so 255, 128, 0 becomes 0xFF8000.
size_t Picture::distinctColours() const {
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        colours.insert(static_cast<uint32_t>(rgba[i]) << 16 | static_cast<uint32_t>(rgba[i + 1]) << 8 | rgba[i + 2]);
    return colours.size();
}

bool writeSolidPng(const std::string& path, int width, int height, int r, int g, int b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    SDL_FillRect(s, nullptr,
                 SDL_MapRGBA(s->format, static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b), 255));
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// A missing file and an empty one both give an empty string, so readStore reports the two cases as
// one.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool isExecutable(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Reads just the header: 8 bytes of signature, 4 of chunk length, the name IHDR, then width at 16
// and height at 20, both big-endian. Bytes 00 00 04 38 give 4 * 256 + 56 = 1080.
std::optional<std::pair<int, int>> pngSize(const std::string& path) {
    const std::string data = readFile(path);
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (data.size() < 24 || data.compare(0, 8, signature, 8) != 0 || data.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    auto be32 = [&data](size_t at) {
        return (static_cast<unsigned char>(data[at]) << 24) | (static_cast<unsigned char>(data[at + 1]) << 16) |
               (static_cast<unsigned char>(data[at + 2]) << 8) | static_cast<unsigned char>(data[at + 3]);
    };
    return std::make_pair(static_cast<int>(be32(16)), static_cast<int>(be32(20)));
}

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The order matters: missing tools skip the test before anything can fail, the directory must
// exist because the display's logs go there, and Xdo needs the display's name.
void WindowTest::SetUp() {
    if (!isExecutable(QD_XVFB) || !isExecutable(QD_XDOTOOL))
        GTEST_SKIP() << "needs Xvfb and xdotool (scripts/setup installs the packages xvfb and xdotool)";
    ASSERT_FALSE(work.path().empty()) << "cannot create a temporary directory";
    display.emplace(QD_XVFB, QD_XDOTOOL, work.path(), 1080, 1920);
    ASSERT_EQ(display->error(), "") << "step 'start Xvfb'";
    xdo.emplace(QD_XDOTOOL, display->name(), work.path());
    if (!m_withCapture) return;
    capture.emplace(display->name());
    ASSERT_TRUE(capture->connected()) << "cannot open display " << display->name();
}

// Unsetting WAYLAND_DISPLAY keeps a Wayland session of the desktop from being used instead of the
// test display.
Environment WindowTest::onDisplay(Environment env) const {
    env.set("DISPLAY", display->name()).unset("WAYLAND_DISPLAY");
    return env;
}

std::unique_ptr<ChildProcess> WindowTest::launchWith(const std::string& name, Environment env) {
    return startOnDisplay({QD_DESK_BINARY}, onDisplay(std::move(env)), work.path(), name);
}

}  // namespace desktop_test
