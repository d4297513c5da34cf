/*
 * Builds the title screen and hands over to the game. createScene wraps the layer in a scene, init
 * places the title and starts a delayed action, and that action calls loadGameScene, which
 * replaces the scene through a half-second fade.
 */
#include "game/screens/SplashScene.h"

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Platform.h"
#include "game/screens/KlondikeGameScene.h"

using namespace engine;

Scene* SplashScene::createScene() {
    Scene* scene = Scene::create();
    SplashScene* layer = create();
    // Null if either object could not be made, so the caller must check the result.
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

SplashScene* SplashScene::create() {
    return createAndInit<SplashScene>();
}

bool SplashScene::init() {
    if (!Layer::init()) return false;
    Device::setKeepScreenOn(true);
    Director* director = Director::getInstance();
    visibleOrigin = director->getVisibleOrigin();
    visibleSize = director->getVisibleSize();

    Label* title = Label::createWithTTF("Solitaire", "fonts/arial.ttf", 200);
    title->enableShadow(Color4B::black(), Size(4, -4), 0);
    // Half the size alone would miss the centre when the visible area does not start at zero.
    title->setPosition(visibleOrigin + visibleSize / 2);
    addChild(title);

    // The action belongs to this layer, so it dies with the splash scene.
    runAction(Sequence::create({DelayTime::create(0.25), CallFunc::create([this] { loadGameScene(); })}));
    return true;
}

void SplashScene::loadGameScene() {
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, KlondikeGameScene::createScene()));
}
