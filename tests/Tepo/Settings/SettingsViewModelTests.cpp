/*
 * Checks how SettingsViewModel turns changes in the form into stored accounts: one service at a
 * time, and an account is stored only while its service is on and none of its texts is empty. The
 * tests first put accounts into the settings and then call makeModel(), because the model picks up
 * its texts and toggles when it is built. Saves are counted through objectWillChange, and the
 * outcome is read back from the settings.
 */
#include "Tepo/Settings/SettingsViewModel.h"

#include "Platform/Core/Keychain.h"
#include "Platform/Core/UserDefaults.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using WordpressInfo = UserSettings::WordpressInfo;
using MicropubInfo = UserSettings::MicropubInfo;

const WordpressInfo blog{QStringLiteral("https://blog.example"), QStringLiteral("ana"), QStringLiteral("pw")};
const MicropubInfo endpoint{QStringLiteral("https://mp.example/micropub"), QStringLiteral("tok")};

class SettingsViewModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = std::make_shared<UserSettings>(defaults);
        // The settings object is new for each test but the suite name is fixed, so accounts left
        // under it have to be removed first.
        settings->setWordpressInfo(std::nullopt);
        settings->setMicropubInfo(std::nullopt);
    }
    void TearDown() override
    {
        settings->setWordpressInfo(std::nullopt);
        settings->setMicropubInfo(std::nullopt);
    }

    // A model over the stored settings, counting its saves.
    std::unique_ptr<SettingsViewModel> makeModel()
    {
        auto model = std::make_unique<SettingsViewModel>(settings);
        subscription = model->objectWillChange.sink([this] { ++saves; });
        // Reset after subscribing, so the count covers just the changes the test makes itself.
        saves = 0;
        return model;
    }

    // Declared before the settings built over it, and so destroyed after them.
    UserDefaults defaults{QStringLiteral("settings-view-model-tests")};
    std::shared_ptr<UserSettings> settings;
    ObservableObjectPublisher::Subscription subscription;
    int saves = 0;
};

TEST_F(SettingsViewModelTest, BothStoredWordPressWinsAndTheFirstChangeRemovesMicropub)
{
    settings->setWordpressInfo(blog);
    settings->setMicropubInfo(endpoint);
    auto model = makeModel();
    EXPECT_TRUE(model->isWordpressBlog());
    EXPECT_FALSE(model->isMicropubBlog());
    // The hidden Micropub fields keep the stored texts.
    EXPECT_EQ(model->micropubURL(), endpoint.urlString);
    EXPECT_EQ(model->micropubToken(), endpoint.micropubToken);
    EXPECT_EQ(settings->micropubInfo(), endpoint) << "opening stores nothing";

    // The name equals the stored one, yet setting it still saves: WordPress is written again and
    // Micropub, being off, is removed.
    model->setWordpressUsername(QStringLiteral("ana"));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(settings->wordpressInfo(), blog);
    EXPECT_EQ(settings->micropubInfo(), std::nullopt);
}

TEST_F(SettingsViewModelTest, SwitchingServicesSavesTwiceAndStoresOnlyCompleteCredentials)
{
    settings->setMicropubInfo(endpoint);
    auto model = makeModel();
    ASSERT_TRUE(model->isMicropubBlog());

    model->setIsWordpressBlog(true);
    // One save comes from turning WordPress on, the other from Micropub being turned off in
    // response.
    EXPECT_EQ(saves, 2);
    EXPECT_FALSE(model->isMicropubBlog());
    EXPECT_EQ(settings->micropubInfo(), std::nullopt);
    EXPECT_EQ(settings->wordpressInfo(), std::nullopt) << "its texts are still empty";

    model->setWordpressURL(blog.urlString);
    model->setWordpressUsername(blog.username);
    EXPECT_EQ(settings->wordpressInfo(), std::nullopt);
    // The first character fills the last empty text, so the account is stored at once with the
    // password "p"; the next call replaces it with "pw".
    model->setWordpressPassword(QStringLiteral("p"));
    EXPECT_EQ(settings->wordpressInfo(), (WordpressInfo{blog.urlString, blog.username, QStringLiteral("p")}));
    model->setWordpressPassword(QStringLiteral("pw"));
    EXPECT_EQ(settings->wordpressInfo(), blog) << "every keystroke stores the current texts";

    // And back: Micropub on turns WordPress off and removes it.
    saves = 0;
    model->setIsMicropubBlog(true);
    EXPECT_EQ(saves, 2);
    EXPECT_FALSE(model->isWordpressBlog());
    EXPECT_EQ(settings->wordpressInfo(), std::nullopt);
    EXPECT_EQ(settings->micropubInfo(), endpoint) << "the texts stayed in the model";
}

TEST_F(SettingsViewModelTest, EmptyingAFieldOrTurningOffRemovesAndRestoringStoresAgain)
{
    settings->setWordpressInfo(blog);
    auto model = makeModel();

    // The toggle stays on, but an empty password makes the account incomplete, which removes it
    // from the settings.
    model->setWordpressPassword(QString());
    EXPECT_EQ(settings->wordpressInfo(), std::nullopt);
    // Spaces are characters: stored as typed, untrimmed.
    model->setWordpressPassword(QStringLiteral(" "));
    EXPECT_EQ(settings->wordPressPassword(), QStringLiteral(" "));

    // Turning off removes the stored account and keeps the model's texts, so turning on again
    // stores all three without retyping, the one-space password included.
    model->setIsWordpressBlog(false);
    EXPECT_EQ(settings->wordpressInfo(), std::nullopt);
    EXPECT_EQ(model->wordpressURL(), blog.urlString);
    model->setIsWordpressBlog(true);
    EXPECT_EQ(settings->wordpressInfo(), (WordpressInfo{blog.urlString, blog.username, QStringLiteral(" ")}));

    // A write of the same value still runs its rule.
    saves = 0;
    model->setWordpressURL(blog.urlString);
    EXPECT_EQ(saves, 1);
}

} // namespace
