#include <gtest/gtest.h>

#include "app/desktop/DesktopLinks.h"
#include "engine/backend/headless/Harness.h"
#include "engine/core/Platform.h"

namespace desktop_test {
namespace {

TEST(DesktopLinks, AStoreLinkSaysWhereTheStoreIsAndEveryOtherLinkGoesOn) {
    engine::headless::Harness harness;
    auto& platform = harness.backend();
    {
        DesktopLinks links;
        links.install();
        links.install();  // twice in front is once in front
        EXPECT_FALSE(engine::openURL("market://search?q=pub:Quillmoor"));
        EXPECT_FALSE(engine::openURL("market://details?id=org.quillmoor.desk"));
        EXPECT_TRUE(engine::openURL("https://example.org/"));
        engine::messageBox("text", "title");
        EXPECT_EQ(platform.openedUrls, std::vector<std::string>{"https://example.org/"});
        // Two store links and the plain "text" box make three; a box lost on its way through would
        // show here.
        ASSERT_EQ(platform.messageBoxes.size(), 3u);
        for (int i : {0, 1}) {
            EXPECT_EQ(platform.messageBoxes[i].title, DesktopLinks::kTitle);
            EXPECT_EQ(platform.messageBoxes[i].message, DesktopLinks::kStoreMessage);
        }
        EXPECT_EQ(platform.messageBoxes[2].message, "text");
    }
    // The block above has ended the life of links, so its destructor must have restored the
    // backend.
    EXPECT_EQ(engine::platformBackend(), &platform) << "the platform is handed back";
    // One name is shorter than the scheme, the other has "market" only in its host.
    EXPECT_FALSE(DesktopLinks::isStoreLink("marke"));
    EXPECT_FALSE(DesktopLinks::isStoreLink("https://market.example/"));
}

}  // namespace
}  // namespace desktop_test
