// The small procedures of start-up on their own: title, number conversion, desktop, presence check.

#include "app/application_title.h"
#include "app/desktop_folder.h"
#include "app/integer_text.h"
#include "app/presence_check.h"
#include "kernel/failure.h"
#include "platform/no_editor_factory.h"

#include <gtest/gtest.h>

#include <vector>

using namespace stampwell;

namespace {

// Records every box shown; plain stays true only while every box had just an Ok button and no
// icon. Each box answers Ok.
class RecordingMessages : public platform::MessageBoxes {
public:
    platform::MessageAnswer show(const QString& text, const QString& caption, platform::MessageButtons buttons,
                                 platform::MessageIcon icon) override {
        texts.push_back(text);
        captions.push_back(caption);
        plain = plain && buttons == platform::MessageButtons::Ok && icon == platform::MessageIcon::None;
        return platform::MessageAnswer::Ok;
    }
    std::vector<QString> texts, captions;
    bool plain = true;
};

// Only quit matters: it counts each call and, when told to, throws failure 1000. The other members
// throw or do nothing.
class QuittingEditor : public platform::EditorApplication {
public:
    QuittingEditor(int& quits, bool fails) : quits_(quits), fails_(fails) {}
    platform::EditorPreferences& preferences() override { throw Failure(5, "unused"); }
    platform::DialogMode displayDialogs() const override { return platform::DialogMode::All; }
    void setDisplayDialogs(platform::DialogMode) override {}
    platform::DocumentHandle open(const std::string&) override { throw Failure(5, "unused"); }
    void setActiveDocument(const platform::DocumentHandle&) override {}
    void quit() override {
        ++quits_;
        if (fails_) throw Failure(1000, "the editor would not quit");
    }

private:
    int& quits_;
    bool fails_;
};

class PresentEditor : public platform::ImageEditorFactory {
public:
    explicit PresentEditor(bool quitFails) : quitFails_(quitFails) {}
    // Each editor created shares the factory's quits counter.
    std::unique_ptr<platform::EditorApplication> createApplication() override {
        return std::make_unique<QuittingEditor>(quits, quitFails_);
    }
    int quits = 0;

private:
    bool quitFails_;
};

// Gives the number of the failure the conversion throws, or 0 if it converts.
int conversionFailure(const QString& text) {
    try {
        app::toInteger16(text);
    } catch (const Failure& failure) {
        return failure.number();
    }
    return 0;
}

}  // namespace

// A title of up to 40 characters is kept whole. A longer one is cut back to the last whole word
// that fits: the 41-character name loses "123456" and becomes 34 characters.
TEST(ApplicationTitle, LongNamesLoseWholeWordsUntilTheyFit) {
    EXPECT_EQ(app::applicationTitleFrom("Stampwell"), "Stampwell");
    const QString forty = "Stampwell the batch watermark tool 12345";
    ASSERT_EQ(forty.size(), 40);
    EXPECT_EQ(app::applicationTitleFrom(forty), forty);
    EXPECT_EQ(app::applicationTitleFrom(forty + " more words here"), forty);
    EXPECT_EQ(app::applicationTitleFrom("Stampwell the batch watermark tool 123456"),
              "Stampwell the batch watermark tool");
    EXPECT_EQ(app::applicationTitleFrom(QString(45, 'x')), QString(40, 'x'));  // no blank to cut at
}

// Blanks are trimmed, halves round to even, and the range is -32768 to 32767. Non-numbers fail
// with 13 and numbers out of range with 6.
TEST(ToInteger16, ReadsStoredNumbersAndRefusesTheRest) {
    EXPECT_EQ(app::toInteger16("0"), 0);
    EXPECT_EQ(app::toInteger16("8"), 8);
    EXPECT_EQ(app::toInteger16("-1"), -1);
    EXPECT_EQ(app::toInteger16(" 7 "), 7);
    EXPECT_EQ(app::toInteger16("2.5"), 2);  // half to even
    EXPECT_EQ(app::toInteger16("3.5"), 4);
    EXPECT_EQ(app::toInteger16("-32768"), -32768);
    EXPECT_EQ(app::toInteger16("32767"), 32767);
    EXPECT_EQ(conversionFailure("abc"), 13);
    EXPECT_EQ(conversionFailure(""), 13);
    EXPECT_EQ(conversionFailure("8x"), 13);
    EXPECT_EQ(conversionFailure("32768"), 6);
    EXPECT_EQ(conversionFailure("-40000"), 6);
}

// A separator is added only when the folder does not already end in one; an empty desktop fails
// with 5.
TEST(GetDesktopFolder, AddsTheSeparatorOrFailsWithoutADesktop) {
    EXPECT_EQ(app::getDesktopFolder([] { return QString("/home/ana/Desktop"); }), "/home/ana/Desktop/");
    EXPECT_EQ(app::getDesktopFolder([] { return QString("/"); }), "/");
    try {
        app::getDesktopFolder([] { return QString(); });
        ADD_FAILURE() << "no desktop was accepted";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), 5);
    }
}

// A missing editor gets one plain box of exactly 200 characters with an empty caption.
TEST(TestEditorPresence, MissingEditorGetsTheExactMessage) {
    platform::NoEditorFactory noEditor;
    RecordingMessages messages;
    app::testEditorPresence(noEditor, messages);
    ASSERT_EQ(messages.texts.size(), 1u);
    const QString expected =
        "Photoshop is not installed on this computer. You need to have it installed to use this software without "
        "error. Unfortunately due to changes made by Adobe, this software does not work with Photoshop CC";
    EXPECT_EQ(messages.texts[0], expected);
    EXPECT_EQ(messages.texts[0].size(), 200);
    EXPECT_TRUE(messages.captions[0].isEmpty());  // the application title
    EXPECT_TRUE(messages.plain);
}

// Quit is called exactly once whether or not it throws, and a failing quit shows no message.
TEST(TestEditorPresence, PresentEditorIsToldToQuitEvenIfQuittingFails) {
    for (const bool quitFails : {false, true}) {
        PresentEditor editor(quitFails);
        RecordingMessages messages;
        app::testEditorPresence(editor, messages);
        EXPECT_EQ(editor.quits, 1);
        EXPECT_TRUE(messages.texts.empty());
    }
}
