/*
 * Checks how sprite sheets, image files and fonts turn into sprites and labels on the headless
 * engine. The helpers build the inputs in code: PNG headers go to the harness's writable
 * directory, while sheet text is put together in memory and handed to the frame cache with that
 * directory. The tests then look at the cache's frame count and at the sizes of the nodes made
 * from it. The cache is reached through a single instance, so the fixture empties it before each
 * test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/backend/headless/Harness.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteFrame.h"

using namespace engine;

namespace {

// An absolute path: the label measurements need this font installed on the machine running the
// tests.
const char* kFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// Just enough of a PNG for the headless backend, which reads only the header.
void writePngHeader(const std::string& path, uint32_t w, uint32_t h) {
    // 33 bytes are the 8-byte signature, the IHDR chunk's length and type, its 13 data bytes and
    // its checksum. Whatever the list leaves out stays zero, the checksum included.
    unsigned char bytes[33] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG stores numbers with the high byte first: a width of 720 (0x02D0) becomes 0, 0, 0x02,
    // 0xD0.
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<unsigned char>(w >> (24 - 8 * i));
        bytes[20 + i] = static_cast<unsigned char>(h >> (24 - 8 * i));
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test loads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(bytes), sizeof bytes);
}

// The source size stays {10,20} whatever the rectangle, so valid frames use that size too. An
// empty texture leaves the key out, and the frame falls back on the sheet's texture.
std::string frameEntry(const std::string& name, const std::string& rect, const std::string& texture = "") {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
           "<key>sourceSize</key><string>{10,20}</string>" +
           (texture.empty() ? "" : "<key>textureFileName</key><string>" + texture + "</string>") + "</dict>";
}

std::string sheet(const std::string& frames, const std::string& texture = "sheet.png") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>" +
           texture + "</string></dict></dict></plist>";
}

struct ResourceFixture : ::testing::Test {
    headless::Harness harness;
    std::string dir;
    void SetUp() override {
        dir = harness.writableDir();
        writePngHeader(dir + "sheet.png", 64, 64);
        SpriteFrameCache::getInstance()->removeAll();
    }
};

TEST_F(ResourceFixture, SheetFramesResolveToSprites) {
    // The second rectangle has spaces after its commas; the count of 2 shows that both spellings
    // parse.
    std::string data =
        sheet(frameEntry("card_size.png", "{{2,2},{10,20}}") + frameEntry("b.png", "{{20, 2}, {10, 20}}"));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithData(data, dir));
    EXPECT_EQ(SpriteFrameCache::getInstance()->count(), 2u);
    Sprite* s = Sprite::createWithSpriteFrameName("card_size.png");
    EXPECT_EQ(s->getContentSize(), Size(10, 20));
    EXPECT_EQ(s->getSpriteFrame()->getRect(), Rect(2, 2, 10, 20));
}

// A sheet cut into pieces: each frame lies in the texture it names, and its
// rectangle is checked against that texture, not the sheet's.
TEST_F(ResourceFixture, FramesMayNameTexturesOfTheirOwn) {
    writePngHeader(dir + "band.png", 64, 24);
    // The second frame ends at x 50 and y 22, just inside the 64 by 24 band.
    std::string data =
        sheet(frameEntry("a.png", "{{2,2},{10,20}}") + frameEntry("b.png", "{{40,2},{10,20}}", "band.png"));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithData(data, dir));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    EXPECT_EQ(cache->getSpriteFrameByName("a.png")->getTexture()->getContentSize(), Size(64, 64));
    EXPECT_EQ(cache->getSpriteFrameByName("b.png")->getTexture()->getContentSize(), Size(64, 24));
}

TEST_F(ResourceFixture, MalformedSheetsAreRefusedAsAWhole) {
    writePngHeader(dir + "band.png", 64, 24);
    // This valid frame comes first in the sheets below, so a count of zero shows that it was
    // dropped along with the bad one.
    const std::string good = frameEntry("good.png", "{{0,0},{10,20}}");
    // The "outside" frame would reach 70 by 80 in a 64 by 64 texture. The "taller" one ends at y
    // 30: inside the sheet's texture, but past the band's height of 24.
    const std::string cases[] = {
        "",
        "not xml at all",
        sheet(good + frameEntry("outside.png", "{{60,60},{10,20}}")),
        sheet(good + frameEntry("bad.png", "{{0,0},{10}}")),
        sheet(good + frameEntry("neg.png", "{{0,0},{-10,20}}")),
        sheet(good, "../../etc/passwd"),
        sheet(good, "missing.png"),
        sheet(good + frameEntry("elsewhere.png", "{{0,0},{10,20}}", "missing.png")),
        sheet(good + frameEntry("escapes.png", "{{0,0},{10,20}}", "../sheet.png")),
        sheet(good + frameEntry("taller.png", "{{0,10},{10,20}}", "band.png")),
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + good + "</dict></dict></plist>",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>",
    };
    // The cache is not emptied between cases, so a frame left by one would also fail the count in
    // those after it.
    for (const auto& data : cases) {
        EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithData(data, dir)) << data;
        EXPECT_EQ(SpriteFrameCache::getInstance()->count(), 0u) << data;
    }
}

TEST_F(ResourceFixture, MissingResourcesGiveEmptyNodes) {
    Sprite* frame = Sprite::createWithSpriteFrameName("nowhere.png");
    Sprite* file = Sprite::create("nowhere.png");
    Label* label = Label::createWithTTF("Score 0", "fonts/none.ttf", 80);
    for (Node* n : {static_cast<Node*>(frame), static_cast<Node*>(file), static_cast<Node*>(label)}) {
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getContentSize(), Size());
    }
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("nowhere.plist"));
}

TEST_F(ResourceFixture, ImageFilesGiveTheirPixelSize) {
    writePngHeader(dir + "background_1.png", 720, 1280);
    Sprite* s = Sprite::create(dir + "background_1.png");
    EXPECT_EQ(s->getContentSize(), Size(720, 1280));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(ResourceFixture, LabelsAreMeasuredWithTheRealFont) {
    Label* score = Label::createWithTTF("Score 0", kFont, 80);
    Label* longer = Label::createWithTTF("Score 123456", kFont, 80);
    Label* small = Label::createWithTTF("Score 0", kFont, 40);
    // Liberation Sans: ascent + descent is about 1.15 of the size.
    EXPECT_NEAR(score->getContentSize().height, 92, 3);
    EXPECT_GT(score->getContentSize().width, 200);
    EXPECT_GT(longer->getContentSize().width, score->getContentSize().width);
    // Half the size should give half the height, about 46 against 92; doubling also doubles any
    // rounding, hence the tolerance.
    EXPECT_NEAR(small->getContentSize().height * 2, score->getContentSize().height, 3);
    // Taken before the text changes, since setString must measure the same label again; the new
    // text is two characters longer.
    float before = score->getContentSize().width;
    score->setString("Score: 10");
    EXPECT_GT(score->getContentSize().width, before);
    score->enableShadow(Color4B::black(), Size(2, -2), 0);
    EXPECT_EQ(score->getShadowOffset(), Vec2(2, -2));
}

}  // namespace
