/*
 * Exercises the settings dialog and its radio groups on their own, then the controller that
 * carries choices between an ini file, memory, the dialog and the input switches. Most controller
 * tests write a file, call load(), replace showDialog with a function that edits the dialog and
 * returns a result code, then call open(). Afterwards they compare the places a choice can live:
 * the controller, the dialog, the file read back and, for joystick and vibration, the recorded
 * input calls. One test leaves showDialog alone and drives the modal dialog with queued mouse and
 * key events. Tests that depend on keyboard focus in their own window first wait for it to become
 * active.
 */
#include "ui/settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/input_switches.h"
#include "ui/key_capture_button.h"
#include "ui/radio_group.h"
#include "ui/settings_dialog.h"

namespace slidora {
namespace {

// The optionals stay empty until a setter is called, so a test can tell "switched off" from "not
// touched at all".
struct RecordingInput : InputSwitches {
    std::optional<bool> joystick, forceFeedback;
    int calls = 0;
    void setJoystickEnabled(bool enabled) override { joystick = enabled, ++calls; }
    void setForceFeedback(bool enabled) override { forceFeedback = enabled, ++calls; }
};

// The index counts radio buttons in child order, so this relies on a group creating its buttons in
// item order. at() requires an index within the list.
QRadioButton* item(RadioGroup* group, int index) { return group->findChildren<QRadioButton*>().at(index); }

// On the round mark: a radio button's own widget is wider than what it reacts to.
void click(QRadioButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

// What the dialog displays, kept apart from SettingChoices because the two may differ: data1=5 is
// held in memory as 5 while the group shows its last item, 1.
struct Shown {
    int se, bgm, joystick, vibration;
    bool vibrationEnabled;
};

// Member order matters here: path is built from dir, and controller is given the dialog, the input
// and the path, so all of these must be constructed before it.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Collects error texts, so a test can require that there were none or look at the one it
        // provoked.
        controller.reportError = [this](const QString& text) { errors.push_back(text); };
    }
    // Replaces the whole file. The QFile destructor closes it on return, so the contents are on
    // disk before the next load(). A failed ASSERT leaves only this helper; the calling test runs
    // on.
    void writeFile(const char* contents) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }
    SettingChoices choices() const { return controller.choices(); }
    Shown shown() const {
        return {dialog.soundEffects->itemIndex(), dialog.music->itemIndex(), dialog.joystick->itemIndex(),
                dialog.vibration->itemIndex(), dialog.vibration->isEnabled()};
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("slidora.ini"));
    SettingsDialog dialog;
    RecordingInput input;
    SettingsController controller{dialog, &input, path};
    std::vector<QString> errors;
};

// Being a macro, it reports failures at the line of the calling test. Each argument is evaluated
// once into a local copy. A braced Shown has to be wrapped in parentheses by the caller, since the
// preprocessor would split it at its commas, and an expected expression must not use an outer
// variable called a or e.
#define EXPECT_SHOWN(actual, expected, what)                                   \
    do {                                                                       \
        const Shown a = (actual), e = (expected);                              \
        EXPECT_EQ(a.se, e.se) << what;                                         \
        EXPECT_EQ(a.bgm, e.bgm) << what;                                       \
        EXPECT_EQ(a.joystick, e.joystick) << what;                             \
        EXPECT_EQ(a.vibration, e.vibration) << what;                           \
        EXPECT_EQ(a.vibrationEnabled, e.vibrationEnabled) << what;             \
    } while (false)

TEST(SettingsDialog, LooksAsDesigned) {
    SettingsDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("設定"));
    // The masked value is zero only when none of the four hints is set, so a single one of these
    // title bar buttons is enough to fail.
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(dialog.tabs->currentIndex(), 0);
    EXPECT_EQ(dialog.tabs->tabText(0), QStringLiteral("音の設定"));
    EXPECT_EQ(dialog.tabs->tabText(1), QStringLiteral("コントローラの設定"));
    EXPECT_EQ(dialog.tabs->tabText(2), QStringLiteral("表示"));
    EXPECT_EQ(dialog.tabs->tabText(3), QStringLiteral("言語"));
    EXPECT_EQ(dialog.language->title(), QStringLiteral("言語 / Language"));
    EXPECT_EQ(dialog.language->itemCount(), 3);
    EXPECT_EQ(item(dialog.language, 1)->text(), QStringLiteral("日本語"));
    EXPECT_EQ(item(dialog.language, 2)->text(), QStringLiteral("English"));
    // Every tab in sight, the language one included, and the choices where they always were.
    EXPECT_LE(dialog.tabs->tabBar()->sizeHint().width(), dialog.tabs->width());
    EXPECT_EQ(dialog.soundEffects->geometry(), QRect(0, 0, 247, 50));
    EXPECT_EQ(dialog.zoom->title(), QStringLiteral("表示倍率"));
    EXPECT_EQ(dialog.zoom->itemCount(), 5);
    EXPECT_EQ(item(dialog.zoom, 0)->text(), QStringLiteral("自動"));
    EXPECT_EQ(item(dialog.zoom, 4)->text(), QStringLiteral("4"));
    EXPECT_EQ(dialog.zoom->itemIndex(), 0);
    EXPECT_FALSE(dialog.music->isEnabled());
    EXPECT_FALSE(dialog.vibration->isEnabled());
    EXPECT_EQ(dialog.vibration->itemIndex(), 1);
    // The trailing space belongs to the label, and the comparison is exact.
    EXPECT_EQ(item(dialog.vibration, 1)->text(), QStringLiteral("無し "));
    EXPECT_EQ(item(dialog.joystick, 0)->text(), QStringLiteral("使用しない"));
    EXPECT_TRUE(dialog.okButton->isDefault());
    EXPECT_EQ(dialog.cancelButton->text(), QStringLiteral("キャンセル"));
    // An index past the items shows the last one.
    dialog.soundEffects->setItemIndex(200);
    // The group has two items, so 200 ends up at index 1.
    EXPECT_EQ(dialog.soundEffects->itemIndex(), 1);
}

TEST(SettingsDialog, JoystickChoiceGatesVibration) {
    SettingsDialog dialog;
    // The joystick and vibration groups are on page 1, which has to be current for them to be
    // visible and take focus.
    dialog.tabs->setCurrentIndex(1);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    click(item(dialog.joystick, 1));
    EXPECT_TRUE(dialog.vibration->isEnabled());
    click(item(dialog.vibration, 0));
    EXPECT_EQ(dialog.vibration->itemIndex(), 0);
    click(item(dialog.joystick, 0));
    EXPECT_FALSE(dialog.vibration->isEnabled());
    // Switching the joystick off also moves vibration from the 0 just clicked to 1, its "off"
    // item.
    EXPECT_EQ(dialog.vibration->itemIndex(), 1);
    // The keyboard moves the choice as well.
    item(dialog.joystick, 0)->setFocus();
    QTest::keyClick(item(dialog.joystick, 0), Qt::Key_Right);
    EXPECT_EQ(dialog.joystick->itemIndex(), 1);
    EXPECT_TRUE(dialog.vibration->isEnabled());
}

// Tab enters a radio group at its checked item, whichever it is and however it was chosen; Tab
// leaves the group after it, Shift+Tab comes back to it.
TEST(RadioGroup, TabEntersAtTheCheckedItem) {
    // First, middle and last item, so that entering at a fixed end of the group would fail for at
    // least one of them.
    for (int chosen : {0, 1, 2}) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QLineEdit(&window);
        auto* group = new RadioGroup(QStringLiteral("g"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, &window);
        auto* after = new QLineEdit(&window);
        // The casts give the braced list a single element type; without them the range-for could
        // not deduce one.
        for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(group), static_cast<QWidget*>(after)})
            layout->addWidget(w);
        group->setItemIndex(chosen);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        EXPECT_TRUE(item(group, chosen)->hasFocus()) << chosen;
        // Sent to whichever widget has focus now, which should be the checked button. One Tab must
        // leave the group instead of stepping to the next radio button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(after->hasFocus()) << chosen;
        QTest::keyClick(after, Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_TRUE(item(group, chosen)->hasFocus()) << chosen;
    }
}

// The vibration choice the dialog makes itself ("Off") is where Tab lands once the joystick allows it.
TEST(SettingsDialog, TabReachesTheVibrationChoice) {
    SettingsDialog dialog;
    dialog.tabs->setCurrentIndex(1);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    click(item(dialog.joystick, 1));
    // The Tab below starts from this button, so the test stops here if the click did not give it
    // focus.
    ASSERT_TRUE(item(dialog.joystick, 1)->hasFocus());
    QTest::keyClick(item(dialog.joystick, 1), Qt::Key_Tab);
    EXPECT_TRUE(item(dialog.vibration, 1)->hasFocus());
}

// The ini keys data1 to data4 map in order to sound effects, music, joystick and vibration. The
// two switches read opposite ways: joystick choice 1 means enabled, whereas vibration choice 0
// means force feedback on. So data3=0 with data4=0 gives joystick false and force feedback true.
TEST_F(SettingsTest, LoadSetsChoicesDialogAndInput) {
    const struct {
        const char* name;
        const char* file;  // nullptr: no settings file
        SettingChoices choices;
        Shown shown;
        // nullopt means load() must not call that setter, as with data3=2 and data4=7, which match
        // neither item.
        std::optional<bool> joystick, forceFeedback;
        // The text load() returns: the file's version entry, or "3" when the file or the entry is
        // absent.
        const char* version;
    } cases[] = {
        {"no file", nullptr, {0, 0, 0, 1}, {0, 0, 0, 1, false}, false, false, "3"},
        {"joystick with vibration", "[Setting]\ndata1=1\ndata3=1\ndata4=0\nversion=3.1\n", {1, 0, 1, 0},
         {1, 0, 1, 0, true}, true, true, "3.1"},
        // Vibration stays chosen in memory while the dialog shows "無し ".
        {"vibration without joystick", "[Setting]\ndata3=0\ndata4=0\n", {0, 0, 0, 0}, {0, 0, 0, 1, false}, false,
         true, "3"},
        // Out-of-range values are kept; the input and the vibration group are left alone.
        {"out of range", "[Setting]\ndata1=5\ndata3=2\ndata4=7\n", {5, 0, 2, 7}, {1, 0, 1, 1, false}, std::nullopt,
         std::nullopt, "3"},
    };
    // Until the file is read every choice is its first item: sound and vibration on.
    EXPECT_EQ(choices(), (SettingChoices{0, 0, 0, 0}));
    // The cases share one controller and one dialog, so the file, the enabled state of the
    // vibration group and the recorder are reset before each load.
    for (const auto& c : cases) {
        QFile::remove(path);
        if (c.file) writeFile(c.file);
        // The out-of-range case expects the group to be left as it was, so its enabled state has
        // to be known beforehand.
        dialog.vibration->setEnabled(false);
        // Assigned in place, because the controller was given the address of this object.
        input = RecordingInput();
        EXPECT_EQ(controller.load(), QString::fromUtf8(c.version)) << c.name;
        EXPECT_EQ(choices(), c.choices) << c.name;
        EXPECT_SHOWN(shown(), c.shown, c.name);
        EXPECT_EQ(input.joystick, c.joystick) << c.name;
        EXPECT_EQ(input.forceFeedback, c.forceFeedback) << c.name;
        // Fails only when a case that began without a file has one after load().
        EXPECT_FALSE(QFile::exists(path) && !c.file) << c.name << ": loading must not write";
    }
}

TEST_F(SettingsTest, ClosingTheDialogCommitsOrRestoresAndAlwaysWrites) {
    // OK takes what the dialog shows, so a hidden vibration 0 becomes the displayed 1. Cancel
    // keeps the loaded 0, yet still limits values to existing items: 9, 3, 4 and 200 all become 1.
    const struct {
        const char* name;
        const char* file;
        // Plays the user's part while the dialog is open; result is the code the dialog then
        // returns.
        std::function<void(SettingsDialog&)> edit;
        int result;
        SettingChoices choices;
        Shown shown;
    } cases[] = {
        {"OK takes the edits", nullptr,
         [](SettingsDialog& d) {
             d.soundEffects->setItemIndex(1);
             // The joystick is changed first, as a user would have to do, because the vibration
             // group is disabled until the joystick choice is 1.
             d.joystick->setItemIndex(1);
             d.joystickChoiceChanged();
             d.vibration->setItemIndex(0);
         },
         QDialog::Accepted, {1, 0, 1, 0}, {1, 0, 1, 0, true}},
        {"cancel restores the choices and still creates the file", nullptr,
         [](SettingsDialog& d) {
             d.soundEffects->setItemIndex(1);
             d.joystick->setItemIndex(1);
             d.joystickChoiceChanged();
         },
         QDialog::Rejected, {0, 0, 0, 1}, {0, 0, 0, 1, false}},
        {"OK brings hidden vibration back to off", "[Setting]\ndata3=0\ndata4=0\n", [](SettingsDialog&) {},
         QDialog::Accepted, {0, 0, 0, 1}, {0, 0, 0, 1, false}},
        {"cancel keeps hidden vibration", "[Setting]\ndata3=0\ndata4=0\n", [](SettingsDialog&) {}, QDialog::Rejected,
         {0, 0, 0, 0}, {0, 0, 0, 1, false}},
        {"either button brings values into range", "[Setting]\ndata1=9\ndata2=3\ndata3=4\ndata4=200\n",
         [](SettingsDialog&) {}, QDialog::Rejected, {1, 1, 1, 1}, {1, 1, 1, 1, true}},
        {"joystick switched off disables vibration", "[Setting]\ndata3=1\ndata4=0\n",
         [](SettingsDialog& d) {
             // The file starts with vibration on. joystickChoiceChanged() moves it to 1, and OK
             // then stores that, which gives {0, 0, 0, 1}.
             d.joystick->setItemIndex(0);
             d.joystickChoiceChanged();
         },
         QDialog::Accepted, {0, 0, 0, 1}, {0, 0, 0, 1, false}},
    };
    for (const auto& c : cases) {
        QFile::remove(path);
        if (c.file) writeFile(c.file);
        controller.load();
        // Removed again after loading, so whatever is read back below can only have been written
        // by open().
        QFile::remove(path);
        controller.showDialog = [&] {
            c.edit(dialog);
            return c.result;
        };
        // Forgets the calls made by load(), leaving only those from open().
        input = RecordingInput();
        controller.open();
        EXPECT_EQ(choices(), c.choices) << c.name;
        EXPECT_SHOWN(shown(), c.shown, c.name);
        EXPECT_EQ(readSettingsFile(path).choices, c.choices) << c.name;
        // An empty optional equals neither true nor false, so this also proves that the setter was
        // called.
        EXPECT_EQ(input.joystick, c.choices.JoystickChoice == 1) << c.name;
        EXPECT_EQ(input.forceFeedback, c.choices.VibrationChoice == 0) << c.name;
        EXPECT_TRUE(errors.empty()) << c.name;
    }
}

// The zoom choice: read with the others, taken by OK, put back by cancel, and told at once.
TEST_F(SettingsTest, ZoomChoiceIsLoadedCommittedAndTold) {
    int told = 0;
    controller.zoomChanged = [&] { ++told; };
    writeFile("[Setting]\nzoom=2\n");
    controller.load();
    EXPECT_EQ(controller.zoom(), 2);
    EXPECT_EQ(dialog.zoom->itemIndex(), 2);
    EXPECT_EQ(told, 1);
    controller.load();  // the same choice again: nothing to tell
    EXPECT_EQ(told, 1);

    controller.showDialog = [&] {
        dialog.zoom->setItemIndex(4);
        // The edit to 4 is dropped: the dialog returns to 2 and, as the choice in effect never
        // changed, told stays at 1.
        return int(QDialog::Rejected);
    };
    controller.open();
    EXPECT_EQ(controller.zoom(), 2);
    EXPECT_EQ(dialog.zoom->itemIndex(), 2);
    EXPECT_EQ(told, 1);

    controller.showDialog = [&] {
        dialog.zoom->setItemIndex(0);
        return int(QDialog::Accepted);
    };
    controller.open();
    EXPECT_EQ(controller.zoom(), 0);
    // Going from 2 to 0 is a real change, so the count rises from 1 to 2.
    EXPECT_EQ(told, 2);
    EXPECT_EQ(readSettingsFile(path).zoom, 0);
    EXPECT_TRUE(errors.empty());
}

// The language choice: read with the others, taken by OK (for the next start), put back by cancel.
TEST_F(SettingsTest, LanguageChoiceIsLoadedAndCommitted) {
    writeFile("[Setting]\nlanguage=2\n");
    controller.load();
    // The number in the file is also the item index: 2 is English and 1 is Japanese.
    EXPECT_EQ(controller.language(), languageEnglish);
    EXPECT_EQ(dialog.language->itemIndex(), 2);

    controller.showDialog = [&] {
        dialog.language->setItemIndex(1);
        return int(QDialog::Rejected);
    };
    controller.open();
    EXPECT_EQ(controller.language(), languageEnglish);
    EXPECT_EQ(dialog.language->itemIndex(), 2);

    controller.showDialog = [&] {
        dialog.language->setItemIndex(1);
        return int(QDialog::Accepted);
    };
    controller.open();
    EXPECT_EQ(controller.language(), languageJapanese);
    EXPECT_EQ(readSettingsFile(path).language, languageJapanese);
    EXPECT_TRUE(errors.empty());
}

// The slide speed and the chosen keys: read with the others, told when they change, taken by OK,
// put back by cancel. A key is chosen by pressing it on its button.
TEST_F(SettingsTest, SlideSpeedAndKeysAreLoadedCommittedAndTold) {
    int speedTold = 0, keysTold = 0;
    controller.slideSpeedChanged = [&] { ++speedTold; };
    controller.keysChanged = [&] { ++keysTold; };
    writeFile("[Setting]\nspeed=1\nkeyUp=Z\n");
    controller.load();
    EXPECT_EQ(controller.slideSpeed(), slideSpeedFast);
    EXPECT_EQ(dialog.slideSpeed->itemIndex(), 1);
    EXPECT_EQ(controller.chosenKeys()[0], "Z");
    EXPECT_EQ(dialog.keyButtons[0]->text(), QStringLiteral("Z"));
    // One load that changes both settings tells each listener once.
    EXPECT_EQ(std::pair(speedTold, keysTold), std::pair(1, 1));

    // Run once before cancel and once before OK, so both outcomes start from the same edits.
    // Clicking a key button starts capturing, and the next key press on it is taken as the choice.
    auto chooseInTheDialog = [&] {
        dialog.slideSpeed->setItemIndex(2);
        dialog.keyButtons[6]->click();
        EXPECT_TRUE(dialog.keyButtons[6]->capturing());
        QTest::keyClick(dialog.keyButtons[6], Qt::Key_F5);
        QTest::keyClick(dialog.keyButtons[0], Qt::Key_Delete);  // not capturing: nothing changes
        dialog.keyButtons[0]->click();
        QTest::keyClick(dialog.keyButtons[0], Qt::Key_Backspace);  // back to the game's own
    };
    controller.showDialog = [&] {
        chooseInTheDialog();
        return int(QDialog::Rejected);
    };
    controller.open();
    EXPECT_EQ(controller.slideSpeed(), slideSpeedFast);
    EXPECT_EQ(dialog.slideSpeed->itemIndex(), 1);
    // Covers both key edits: F5 on button 6 must be gone and Z on button 0 must be back.
    EXPECT_EQ(dialog.chosenKeys(), controller.chosenKeys());
    EXPECT_EQ(std::pair(speedTold, keysTold), std::pair(1, 1));

    controller.showDialog = [&] {
        chooseInTheDialog();
        return int(QDialog::Accepted);
    };
    controller.open();
    EXPECT_EQ(controller.slideSpeed(), slideSpeedInstant);
    // Only entry 6 is filled in, so the Z loaded into entry 0 must have been cleared by Backspace.
    ChosenKeys expected{};
    expected[6] = "F5";
    EXPECT_EQ(controller.chosenKeys(), expected);
    // Two keys changed, but OK tells the listener once for the whole set, so keysTold goes from 1
    // to 2.
    EXPECT_EQ(std::pair(speedTold, keysTold), std::pair(2, 2));
    const SettingsFileContents file = readSettingsFile(path);
    EXPECT_EQ(file.slideSpeed, slideSpeedInstant);
    EXPECT_EQ(file.keys, expected);
    EXPECT_TRUE(errors.empty());
}

// The real modal dialog, driven by the mouse and keyboard while exec() runs.
TEST_F(SettingsTest, ModalDialogOkAndEscape) {
    controller.load();
    // Queued before open(), which blocks until the dialog closes; the zero timer fires once the
    // dialog's event loop is running.
    QTimer::singleShot(0, &dialog, [this] {
        dialog.tabs->setCurrentIndex(1);
        click(item(dialog.joystick, 1));
        click(item(dialog.vibration, 0));
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    });
    controller.open();
    EXPECT_EQ(choices(), (SettingChoices{0, 0, 1, 0}));
    EXPECT_EQ(readSettingsFile(path).choices, (SettingChoices{0, 0, 1, 0}));
    EXPECT_EQ(dialog.tabs->currentIndex(), 1) << "the page is kept between showings";

    // No page change is needed this time, since the controller page is still current. Esc must
    // undo the joystick click together with its effect on vibration, which returns to 0 and
    // enabled.
    QTimer::singleShot(0, &dialog, [this] {
        click(item(dialog.joystick, 0));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    controller.open();
    EXPECT_EQ(choices(), (SettingChoices{0, 0, 1, 0}));
    EXPECT_SHOWN(shown(), (Shown{0, 0, 1, 0, true}), "after Esc");

    // Return reaches OK as the default button; with nothing edited, accepting must leave the
    // choices as they are.
    QTimer::singleShot(0, &dialog, [this] { QTest::keyClick(&dialog, Qt::Key_Return); });
    controller.open();
    EXPECT_EQ(choices(), (SettingChoices{0, 0, 1, 0}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsTest, FailedWriteIsReportedWithThePathAndChoicesStayInEffect) {
    // The temporary folder exists but the subfolder does not, so the file cannot be created.
    const QString unwritable = dir.filePath(QStringLiteral("missing-folder/slidora.ini"));
    // A second controller on the same dialog and input. It has its own callbacks, so reportError
    // must be set again.
    SettingsController elsewhere(dialog, &input, unwritable);
    elsewhere.reportError = [this](const QString& text) { errors.push_back(text); };
    elsewhere.showDialog = [this] {
        dialog.soundEffects->setItemIndex(1);
        return int(QDialog::Accepted);
    };
    elsewhere.open();
    // Must stop the test on failure, because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], QStringLiteral("%1 に書き込めません\nファイルまたはフォルダがありません").arg(unwritable));
    // The accepted choice stays in memory even though it could not be saved.
    EXPECT_EQ(elsewhere.choices().SeChoice, 1);
}

}  // namespace
}  // namespace slidora
