// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/localization/AppLanguage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sim/SimUserDefaults.h"

namespace corvel {
namespace {

TEST(AppLanguageTest, FirstStartFollowsTheSystemAndWritesNothing) {
    SimUserDefaults defaults;
    AppLanguage language(defaults);
    EXPECT_EQ(language.choice.get(), LanguageChoice::system);
    EXPECT_EQ(defaults.writeCount(), 0);
}

TEST(AppLanguageTest, ReadsTheStoredChoice) {
    const std::pair<const char*, LanguageChoice> cases[] = {
        {"es", LanguageChoice::spanish},
        {"en", LanguageChoice::english},
        {"system", LanguageChoice::system},
        {"klingon", LanguageChoice::system},
    };
    for (const auto& [stored, expected] : cases) {
        SimUserDefaults defaults;
        defaults.setString("CorvelLanguage", stored);
        AppLanguage language(defaults);
        EXPECT_EQ(language.choice.get(), expected) << stored;
        EXPECT_EQ(defaults.writeCount(), 1) << "construction must not write back " << stored;
    }
}

TEST(AppLanguageTest, EveryAssignmentIsStoredAfterObserversHearOfIt) {
    SimUserDefaults defaults;
    AppLanguage language(defaults);
    std::vector<std::string> storedWhenNotified;
    auto subscription = language.choice.subscribe([&](const LanguageChoice&) {
        storedWhenNotified.push_back(defaults.string("CorvelLanguage").value_or("<none>"));
    });

    language.choice = LanguageChoice::spanish;
    EXPECT_EQ(defaults.string("CorvelLanguage"), "es");
    language.choice = LanguageChoice::spanish;  // the same value is written again
    language.choice = LanguageChoice::system;

    EXPECT_EQ(defaults.string("CorvelLanguage"), "system");
    EXPECT_EQ(defaults.writeCount(), 3);
    EXPECT_EQ(storedWhenNotified, (std::vector<std::string>{"<none>", "es", "es"}));
    EXPECT_EQ(AppLanguage(defaults).choice.get(), LanguageChoice::system);
}

}  // namespace
}  // namespace corvel
