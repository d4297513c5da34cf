/*
 * Counts live objects and keeps a global pool of references to give up on drain. Each add stands
 * for one release, so an object handed over twice is released twice.
 */
#include "engine/core/Ref.h"

#include <cassert>

namespace engine {
namespace {
int64_t g_live = 0;
std::vector<Ref*>& poolObjects() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

Ref::Ref() {
    ++g_live;
}
Ref::~Ref() {
    --g_live;
}

void Ref::release() {
    assert(m_refCount > 0);
    if (--m_refCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

int64_t Ref::liveCount() {
    return g_live;
}

void AutoreleasePool::add(Ref* object) {
    poolObjects().push_back(object);
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease others.
    while (!poolObjects().empty()) {
        // The batch is taken out first, since a destructor that adds to the pool would otherwise
        // grow the vector being looped over.
        std::vector<Ref*> batch;
        batch.swap(poolObjects());
        for (Ref* r : batch) r->release();
    }
}

size_t AutoreleasePool::pending() {
    return poolObjects().size();
}

}  // namespace engine
