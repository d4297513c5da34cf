/*
 * Writes a save as a list of steps prepared in advance. plan compares the game files with the
 * disk, moves the store's values in memory on to the new save and queues the disk work. runSteps
 * carries the steps out, stopping at the first failure, and apply brings the store and the known
 * hashes in line with what reached the disk. save does all this at once, while a threaded start
 * leaves apply to poll or finish. Both finish a save in flight first, since plan builds on its
 * outcome.
 */
#include "game/persistence/SaveCycle.h"

#include <utility>

#include "engine/core/FileUtils.h"
#include "game/persistence/SavedGameCheck.h"

namespace {

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

size_t hashOf(const std::string& bytes) {
    return std::hash<std::string>{}(bytes);
}

}  // namespace

// Copies of what the steps write, so they need not read the store's live values. The steps hold a
// bare pointer to the plan, so it must stay at one address until they are done; names holds
// pointers only, whose strings must outlive the save.
struct SaveCycle::Plan {
    std::string dir;
    std::array<const char*, kFiles> names{};
    std::array<std::string, kFiles> contents;
    std::array<size_t, kFiles> hashes{};
    std::vector<std::function<bool()>> steps;
    bool filesChange = false;
    size_t flagClearedAt = 0;  // the step that writes the store with the flag false
    engine::Store::Snapshot cleared, committed;
    std::vector<std::pair<std::string, std::optional<engine::Store::Value>>> before;
};

struct SaveCycle::Job {
    std::unique_ptr<Plan> plan;
    std::thread thread;
    std::atomic<bool> done{false};
    size_t stepsDone = 0;
    std::string error;
};

namespace {

// The steps in order; the count of those that succeeded and why the next failed.
std::pair<size_t, std::string> runSteps(const std::vector<std::function<bool()>>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!steps[i]()) {
            std::string why = engine::FileUtils::lastError();
            return {i, why.empty() ? "the file could not be written" : why};
        }
    }
    return {steps.size(), ""};
}

}  // namespace

SaveCycle& SaveCycle::instance() {
    static SaveCycle* cycle = [] {
        auto* c = new SaveCycle();
        // No flush of anyone else's may land inside a save's bracket.
        engine::Store::getInstance()->setBeforeFlush([c] { c->finish(); });
        return c;
    }();
    return *cycle;
}

std::string SaveCycle::failureMessage(const std::string& reason) {
    return "The game could not be saved: " + reason + ".";
}

void SaveCycle::reset() {
    finish();
    m_dir.clear();
    m_onDisk = {};
    m_lastError.clear();
}

void SaveCycle::loaded(const std::string& dir, const std::array<std::optional<std::string>, kFiles>& contents) {
    finish();
    m_dir = dir;
    for (size_t i = 0; i < contents.size(); ++i)
        m_onDisk[i] = contents[i] ? std::optional<size_t>(hashOf(*contents[i])) : std::nullopt;
}

// True when the file already holds these contents, judged by hash. An unknown file is read and its
// hash kept; one that cannot be read counts as changed.
bool SaveCycle::known(size_t file, const std::string& dir, const char* name, size_t hash) {
    if (!m_onDisk[file]) {
        std::string bytes;
        if (!files()->getDataFromFile(dir + name, bytes, saved_game_check::kMaxUndoFileBytes)) return false;
        m_onDisk[file] = hashOf(bytes);
    }
    return *m_onDisk[file] == hash;
}

std::unique_ptr<SaveCycle::Plan> SaveCycle::plan(const Request& request) {
    engine::Store* store = engine::Store::getInstance();
    auto p = std::make_unique<Plan>();
    Plan& plan = *p;
    plan.dir = request.dir;
    plan.names = request.names;
    plan.contents = request.contents;
    if (m_dir != plan.dir) {
        m_dir = plan.dir;
        m_onDisk = {};
    }
    for (const std::string& key : request.keys) plan.before.emplace_back(key, store->value(key));
    // Must come last: apply finds the flag's key with before.back().
    plan.before.emplace_back(request.flagKey, store->value(request.flagKey));
    std::array<bool, kFiles> changed{};
    for (size_t i = 0; i < kFiles; ++i) {
        plan.hashes[i] = hashOf(plan.contents[i]);
        changed[i] = !known(i, plan.dir, plan.names[i], plan.hashes[i]);
        plan.filesChange = plan.filesChange || changed[i];
    }
    const Plan* at = p.get();
    const std::optional<engine::Store::Value> flagOnDisk = store->valueOnDisk(request.flagKey);
    if (plan.filesChange) {
        // With the flag false on disk the game files may be a mix from a save that stopped midway,
        // so the ".prev" copies are left alone.
        if (flagOnDisk && flagOnDisk->number != 0) {
            for (size_t i = 0; i < kFiles; ++i)
                plan.steps.emplace_back([at, i] {
                    const std::string path = at->dir + at->names[i];
                    const std::string previous = path + kPreviousSuffix;
                    // A missing game file must have no copy either, or a stale one would pass for
                    // part of the last save.
                    if (files()->probe(path) == engine::FileUtils::Presence::Missing)
                        return files()->removeFile(previous);
                    return files()->linkFile(path, previous);
                });
        }
        store->setBoolForKey(request.flagKey, false);
        // Taken before setKeys runs, so it pairs the false flag with the old values.
        plan.cleared = store->snapshot();
        plan.flagClearedAt = plan.steps.size();
        // With the flag true on disk and two of the three files changed, the steps are 3 links,
        // this write, 2 files and the commit: 7 in all, with flagClearedAt at 3.
        plan.steps.emplace_back([at] { return engine::Store::writeSnapshot(at->cleared); });
        for (size_t i = 0; i < kFiles; ++i)
            if (changed[i])
                plan.steps.emplace_back(
                    [at, i] { return files()->writeFileAtomically(at->dir + at->names[i], at->contents[i]); });
    }
    request.setKeys();
    store->setBoolForKey(request.flagKey, true);
    plan.committed = store->snapshot();
    // If nothing differs there are no steps, and the save succeeds without a write.
    if (plan.filesChange || store->hasPendingChanges())
        plan.steps.emplace_back([at] { return engine::Store::writeSnapshot(at->committed); });
    return p;
}

void SaveCycle::apply(Plan& plan, size_t stepsDone, const std::string& error) {
    engine::Store* store = engine::Store::getInstance();
    const bool complete = stepsDone == plan.steps.size();
    m_lastError = complete ? "" : error;
    if (complete) {
        if (!plan.steps.empty()) store->snapshotWritten(plan.committed);
        for (size_t i = 0; i < kFiles; ++i) m_onDisk[i] = plan.hashes[i];
    } else if (plan.filesChange && stepsDone + 1 == plan.steps.size()) {
        // Every game file is new and only the commit failed: the values in
        // memory belong to the files on disk and go with the next flush.
        store->snapshotWritten(plan.cleared);
        for (size_t i = 0; i < kFiles; ++i) m_onDisk[i] = plan.hashes[i];
    } else if (plan.filesChange) {
        // Of 7 steps with flagClearedAt at 3, 4 or 5 done means the flag is false on disk; 3 or
        // fewer means the store and the game files there are still the old ones.
        const bool clearedOnDisk = stepsDone > plan.flagClearedAt;
        for (const auto& [key, value] : plan.before) store->restoreValue(key, value);
        if (clearedOnDisk) {
            store->snapshotWritten(plan.cleared);
            // The loop has put back the flag from before the save, but the disk now holds it
            // false.
            store->restoreValue(plan.before.back().first, engine::Store::Value{true, 0});
            // Some files may have been replaced, so the next save reads them again.
            m_onDisk = {};
        }
    }
    // A store-only save that failed keeps its values pending: they match the files.
    if (m_listener) m_listener(m_lastError);
}

void SaveCycle::refuse(const std::string& why) {
    // Comes first, or the outcome of the save in flight would later overwrite this reason.
    finish();
    m_lastError = why;
    if (m_listener) m_listener(m_lastError);
}

bool SaveCycle::save(const Request& request) {
    finish();
    std::unique_ptr<Plan> p = plan(request);
    const auto [done, error] = runSteps(p->steps);
    apply(*p, done, error);
    return m_lastError.empty();
}

void SaveCycle::start(const Request& request) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A web build without threads saves on the frame.
    save(request);
    return;
#endif
    finish();
    auto job = std::make_unique<Job>();
    job->plan = plan(request);
    Job* j = job.get();
    j->thread = std::thread([j] {
        const auto [done, error] = runSteps(j->plan->steps);
        j->stepsDone = done;
        j->error = error;
        // Pairs with the acquire in poll: whoever sees done as true also sees stepsDone and error.
        j->done.store(true, std::memory_order_release);
    });
    m_job = std::move(job);
}

void SaveCycle::poll() {
    if (m_job && m_job->done.load(std::memory_order_acquire)) finish();
}

void SaveCycle::finish() {
    if (!m_job) return;
    // Taken out of m_job before apply, so a listener that calls finish() or inFlight() finds no
    // save running.
    std::unique_ptr<Job> job = std::move(m_job);
    job->thread.join();
    apply(*job->plan, job->stepsDone, job->error);
}
