/*
 * Drives decideStart with a scripted link and a counting pause, checking for each case the role it
 * picks, how many pauses it took and which paths it handed over.
 */
#include "app/single_window.h"

#include <gtest/gtest.h>

#include <deque>

using namespace stampwell;

namespace {

// Answers each try from a script: whether the claim succeeds, and whether a hand-over is taken.
class ScriptedLink : public platform::InstanceLink {
public:
    // Answers are used front first; an exhausted script answers false.
    std::deque<bool> claims, handOvers;
    QStringList handedPaths;

    bool claim() override { return next(claims); }
    bool handOver(const QStringList& paths) override {
        handedPaths = paths;
        return next(handOvers);
    }

private:
    static bool next(std::deque<bool>& answers) {
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace

// The cases imply that each try claims, then hands over, then pauses. In "the window is still
// starting" two failed tries take two pauses and the third hand-over succeeds. In "the window
// never answers" the fourth pause is refused and the start stays unlinked.
TEST(SingleWindow, AStartKeepsTheWindowHandsOverOrGivesUp) {
    struct Case {
        const char* what;
        std::deque<bool> claims, handOvers;
        int pausesAllowed;
        app::StartRole expected;
        int pausesTaken;
    } cases[] = {
        {"nobody runs", {true}, {}, 3, app::StartRole::FirstWindow, 0},
        {"a window runs and takes the paths", {false}, {true}, 3, app::StartRole::HandedOver, 0},
        {"the window is still starting", {false, false, false}, {false, false, true}, 3, app::StartRole::HandedOver, 2},
        {"the window ended meanwhile", {false, true}, {false}, 3, app::StartRole::FirstWindow, 1},
        {"the window never answers", {}, {}, 3, app::StartRole::UnlinkedWindow, 4},
    };
    for (Case& c : cases) {
        ScriptedLink link;
        link.claims = c.claims;
        link.handOvers = c.handOvers;
        int pauses = 0;
        const app::StartRole role =
            app::decideStart(link, {"/a.psd", "/b"}, [&] { return ++pauses <= c.pausesAllowed; });
        EXPECT_EQ(role, c.expected) << c.what;
        EXPECT_EQ(pauses, c.pausesTaken) << c.what;
        // Only a hand-over has paths to check.
        if (role == app::StartRole::HandedOver) {
            EXPECT_EQ(link.handedPaths, QStringList({"/a.psd", "/b"})) << c.what;
        }
    }
}
