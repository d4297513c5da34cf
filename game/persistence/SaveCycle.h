#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Store.h"

// Writes a saved game (the three game files and the store) so that a process
// killed at any instant, or a write that fails, leaves the previous complete
// save or the new one, never a mix and never nothing:
//   1. while the store on disk vouches for the game files (its save flag is
//      true), each is hard-linked as "<name>.prev": the last complete save;
//   2. the store is written with the flag false and everything else as it was
//      at that save, so a launch from here on reads the ".prev" files;
//   3. the game files that changed are replaced, each atomically;
//   4. the store is written with the new values and the flag true: the commit.
// A save in which no game file changes is one atomic write of the store. A
// failed step stops the save; the store's values in memory are then put back to
// what is on disk (so that no later flush pairs this save's statistics with the
// previous save's game: a win and the end of its game stay together), while the
// settings record keeps everything for the next save to try again.
//
// The work of steps 1-4 can run on a thread of its own (start), so that the
// fsyncs never hold up a frame; anything else that writes the store waits for it
// first. Main thread only, but for that thread.
class SaveCycle {
public:
    static constexpr int kFiles = 3;
    static constexpr const char* kPreviousSuffix = ".prev";

    struct Request {
        std::string dir;  // ends with '/'
        std::array<const char*, kFiles> names{};
        std::array<std::string, kFiles> contents;
        // Sets every store key of the save but the flag.
        std::function<void()> setKeys;
        // The keys setKeys writes, so a failed save can put them back.
        std::vector<std::string> keys;
        const char* flagKey = "";
    };

    static SaveCycle& instance();
    // What a player is told when a save failed for `reason`.
    static std::string failureMessage(const std::string& reason);

    // Saves now, on this thread; true when the save reached the disk.
    bool save(const Request& request);
    // Starts the save on a thread of its own; its outcome is known at the next
    // poll() or finish(). A save still in flight is finished first.
    void start(const Request& request);
    // Applies the outcome of a save started earlier once it is over.
    void poll();
    // Waits for a save in flight and applies its outcome.
    void finish();
    bool inFlight() const { return static_cast<bool>(m_job); }

    // A save that could not even start (no data directory, an unreadable store).
    void refuse(const std::string& why);

    // Why the last save failed, in words; "" after one that succeeded.
    const std::string& lastError() const { return m_lastError; }
    // Called on the main thread after every save, with lastError().
    void setOutcomeListener(std::function<void(const std::string& error)> listener) {
        m_listener = std::move(listener);
    }

    // What a launch found in `dir`: the contents of the game files it read
    // (nothing for a file it did not read as it is on disk): a save compares with them.
    void loaded(const std::string& dir, const std::array<std::optional<std::string>, kFiles>& contents);
    // Forgets everything known about the disk (a test switching directories).
    void reset();

private:
    struct Plan;
    struct Job;
    SaveCycle() = default;

    std::unique_ptr<Plan> plan(const Request& request);
    void apply(Plan& plan, size_t stepsDone, const std::string& error);
    bool known(size_t file, const std::string& dir, const char* name, size_t hash);

    std::unique_ptr<Job> m_job;
    // What the game files in m_dir hold, where known.
    std::string m_dir;
    std::array<std::optional<size_t>, kFiles> m_onDisk{};
    std::string m_lastError;
    std::function<void(const std::string&)> m_listener;
};
