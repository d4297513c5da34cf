#pragma once

#include "engine/core/Node.h"

namespace engine {

// The root of what the director shows; as large as the design resolution.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

// A full-screen container node for a part of a screen.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

// Replaces one scene by another through a fade to a colour and back.
class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* scene, Color3B color = {0, 0, 0});
    Scene* getInScene() const { return m_in.get(); }
    void onEnter() override;
    void onExit() override;
    void draw(RenderBackend& renderer, const Transform& world, uint8_t opacity) override;
    void update(float dt) override;
    bool isFinished() const { return m_elapsed >= m_duration; }
    // The colour over the scene shown now, its alpha the fade's.
    Color4B cover() const;
    // Makes the next scene's pictures for a slice of time while the old one
    // still shows; draw() does it too, so a frame that draws nothing calls this.
    void warmUp(RenderBackend& renderer);

private:
    TransitionFade(float d, Scene* in, Color3B c) : m_duration(d), m_in(in), m_color(c) {}
    friend class Director;
    void setOutScene(Scene* out) { m_out = out; }
    bool inFirstHalf() const { return m_elapsed < m_duration / 2 && m_out; }

    float m_duration;
    float m_elapsed = 0;
    RefPtr<Scene> m_in;
    RefPtr<Scene> m_out;
    Color3B m_color;
};

}  // namespace engine
