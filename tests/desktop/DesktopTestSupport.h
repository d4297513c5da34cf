#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/desktop/WindowCapture.h"

namespace desktop_test {

// The environment a child starts with: ours, with changes.
class Environment {
public:
    static Environment inherited();
    Environment& set(const std::string& name, const std::string& value);
    Environment& unset(const std::string& name);
    std::vector<std::string> entries() const;

private:
    std::map<std::string, std::string> m_vars;
};

// The environment for running quillmoor-desk itself. Sound goes to SDL's dummy
// device (a test must not play cards aloud on a developer's speakers), and in a
// sanitizer build leak checking is off for the program: the system libraries
// it loads through SDL (D-Bus, Mesa's GL and EGL) keep allocations past exit
// and unload before the report, so they cannot be suppressed by name. The
// game's own leaks are caught by the headless suites; memory errors still
// abort the program and fail the test.
Environment programEnvironment(const std::string& dataHome);

// A fresh directory under $TMPDIR (or /tmp), removed when this goes; with
// `keepOnFailure`, a failed test keeps it (the logs of the programs it ran)
// and prints its path.
class TempDir {
public:
    explicit TempDir(const std::string& prefix, bool keepOnFailure = false);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
    bool m_keepOnFailure = false;
};

// A child process whose standard output and error go to files in `logDir`.
// It is stopped (SIGTERM, then SIGKILL) when this goes, and the kernel
// delivers `deathSignal` to it should the test process die first.
class ChildProcess {
public:
    struct Options {
        std::string workDir;
        // An inherited descriptor handed to the child as descriptor 3.
        int passFdAs3 = -1;
        int deathSignal = 15;  // SIGTERM
    };

    ChildProcess(const std::vector<std::string>& argv, const Environment& env, const std::string& logDir,
                 const std::string& name, Options options);
    ChildProcess(const std::vector<std::string>& argv, const Environment& env, const std::string& logDir,
                 const std::string& name)
        : ChildProcess(argv, env, logDir, name, Options{}) {}
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    const std::string& startError() const { return m_startError; }
    pid_t pid() const { return m_pid; }
    // Reaps the child when it has ended.
    bool running();
    // True when the child ended within `seconds`.
    bool waitExit(double seconds);
    // SIGTERM, up to `graceSeconds` to end, then SIGKILL.
    void stop(double graceSeconds = 3);

    bool exited() const { return m_reaped && m_exitCode >= 0; }
    // -1 until it has exited by itself (or when a signal ended it).
    int exitCode() const { return m_exitCode; }
    int termSignal() const { return m_signal; }
    std::string stdoutText() const;
    std::string stderrText() const;
    // "exit 0", "killed by signal 9", "still running", with the tail of stderr.
    std::string describe() const;

private:
    void reap(int status);

    std::string m_name;
    std::string m_outPath, m_errPath;
    std::string m_startError;
    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_exitCode = -1;
    int m_signal = 0;
};

struct CommandResult {
    bool finished = false;  // false: it overran its time and was killed
    int exitCode = -1;
    std::string out, err;
    bool ok() const { return finished && exitCode == 0; }
    std::string describe() const;
};

// Runs a command to its end (or kills it after `timeoutSeconds`).
CommandResult runCommand(const std::vector<std::string>& argv, const Environment& env, const std::string& logDir,
                         double timeoutSeconds);

// An X server of our own, on whatever display number is free: Xvfb picks it
// itself (-displayfd), so no number is guessed and none can be taken.
// Starts the desktop program on a display that answered. On a machine starting
// many X servers at once the program now and then cannot connect to one that
// already answered another client; that start is retried (three in all),
// since it says nothing about the program.
std::unique_ptr<ChildProcess> startOnDisplay(const std::vector<std::string>& argv, const Environment& env,
                                             const std::string& logDir, const std::string& name);

class VirtualDisplay {
public:
    VirtualDisplay(const std::string& xvfb, const std::string& xdotool, const std::string& logDir, int width,
                   int height);
    ~VirtualDisplay() = default;

    // Empty when the server is up and answers; else what went wrong.
    const std::string& error() const { return m_error; }
    const std::string& name() const { return m_name; }  // ":N"
    // The server dies at once (SIGKILL), as a crashed X server or a lost connection would.
    void killServer();

private:
    std::string m_error;
    std::string m_name;
    std::optional<ChildProcess> m_server;
};

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// xdotool against one display. Every call has a time limit; pointer and key
// input go through XTEST, as a real mouse and keyboard would.
class Xdo {
public:
    Xdo(std::string xdotool, std::string display, std::string logDir);

    CommandResult run(const std::vector<std::string>& args, double timeoutSeconds = 5) const;
    std::optional<unsigned long> findWindow(const std::string& exactTitle) const;
    std::optional<WindowGeometry> geometry(unsigned long window) const;
    // Focus, then one key (an X keysym name: "Escape", "Return").
    bool key(unsigned long window, const std::string& keysym) const;
    bool click(unsigned long window, int x, int y) const;
    // Press at `from`, `steps` moves along the line, release at `to`.
    bool drag(unsigned long window, int fromX, int fromY, int toX, int toY, int steps) const;

private:
    std::string m_xdotool;
    std::string m_logDir;
    Environment m_env;
};

// A decoded image, 8-bit RGBA rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    static std::optional<Picture> load(const std::string& path);
    // The share of pixels within `tolerance` of the colour in each channel.
    double shareNear(int r, int g, int b, int tolerance) const;
    size_t distinctColours() const;
};
bool writeSolidPng(const std::string& path, int width, int height, int r, int g, int b);

std::string readFile(const std::string& path);
bool isExecutable(const std::string& path);
// Width and height from a PNG's header; nothing when it is not a PNG.
std::optional<std::pair<int, int>> pngSize(const std::string& path);
void sleepSeconds(double seconds);

// A window test: an X server of its own (1080 x 1920) and xdotool on it, in a
// work directory kept when the test fails; skipped where either tool is
// missing. With `withCapture`, what the windows show is read as well.
class WindowTest : public ::testing::Test {
protected:
    WindowTest(const std::string& workPrefix, bool withCapture) : work(workPrefix, true), m_withCapture(withCapture) {}
    void SetUp() override;

    std::string dataHome() const { return work / "data"; }
    std::string saveDir() const { return dataHome() + "/quillmoor-desk"; }
    // `env` pointed at this display alone.
    Environment onDisplay(Environment env) const;
    // The program started on this display (startOnDisplay), saving under
    // dataHome() or with an environment of the test's own.
    std::unique_ptr<ChildProcess> launch(const std::string& name) {
        return launchWith(name, programEnvironment(dataHome()));
    }
    std::unique_ptr<ChildProcess> launchWith(const std::string& name, Environment env);

    TempDir work;
    std::optional<VirtualDisplay> display;
    std::optional<Xdo> xdo;
    std::optional<WindowCapture> capture;

private:
    bool m_withCapture;
};

}  // namespace desktop_test
