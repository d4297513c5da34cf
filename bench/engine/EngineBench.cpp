// A headless frame: scheduler, actions and the draw walk, without a window.
#include <benchmark/benchmark.h>

#include "engine/backend/headless/Harness.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"

using namespace engine;

static void BM_HeadlessFrame60SpritesWithSequences(benchmark::State& state) {
    headless::Harness harness(headless::Harness::Options::withResources(QD_RESOURCE_ROOT));
    Scene* scene = Scene::create();
    for (int i = 0; i < 60; ++i) {
        Sprite* s = Sprite::createWithSpriteFrameName("card_bg_0.png");
        s->setPosition(100.0f + 15 * i, 500);
        // Each cycle lasts 0.2 + 0.05 + 0.2 = 0.45 s, 27 frames at 1/60 s, and its two moves
        // cancel out. The sprites therefore stay around their start however many iterations the
        // benchmark runs.
        s->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.2, {30, 0}), DelayTime::create(0.05), MoveBy::create(0.2, {-30, 0})})));
        scene->addChild(s, i);
    }
    Director::getInstance()->runWithScene(scene);
    // One step ahead of the timed loop keeps work that only the first frame does out of the
    // measurement.
    harness.step();
    for (auto _ : state) harness.step(1.0f / 60);
}
BENCHMARK(BM_HeadlessFrame60SpritesWithSequences);
