// The dialogs, message boxes and error display shared by every tab, without the window.
#include <cerrno>
#include <stdexcept>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/Program.h"
#include "support/TestSupport.h"
#include "ui/MainWindow.h"
#include "ui/QtTestSupport.h"
#include "ui/Services.h"
#include "ui/WindowFixture.h"

namespace {

using test::Q;

// ---- Filters ------------------------------------------------------------------------------

struct Filter_Case {
    // Passed to gtest as the suffix of the test's name by the lambda below, so it must be unique
    // in the list and hold only letters, digits and underscores.
    const char* Name;
    // Descriptions and patterns alternate, parted by "|"; several patterns for one description are
    // parted by ";".
    const char* Filter;
    // One Qt name filter for each complete pair, in the same order, with the patterns in
    // parentheses and parted by blanks.
    QStringList Expected;
};

class NameFilters : public ::testing::TestWithParam<Filter_Case> {};

// Qt takes "*.*" literally and would hide a file named "README", so that pattern has to come out
// as "*".
TEST_P(NameFilters, KeepDescriptionsAndListFilesWithoutDot) {
    EXPECT_EQ(ui::Name_Filters(QString::fromLatin1(GetParam().Filter)), GetParam().Expected);
}

// Traced for "Pictures|*.bmp;*.png": the description lacks the patterns, so they are appended as "
// (*.bmp *.png)". In "IMG File (*.img)|*.img" the description already ends with them and nothing
// is added twice.
INSTANTIATE_TEST_SUITE_P(
    Filters, NameFilters,
    ::testing::Values(
        Filter_Case{"Img",
                    "IMG File (*.img)|*.img|All Files (*.*)|*.*",
                    {"IMG File (*.img)", "All Files (*)"}},
        Filter_Case{"Raw",
                    "Raw File (*.raw)|*.raw|All Files (*.*)|*.*",
                    {"Raw File (*.raw)", "All Files (*)"}},
        // The save filter of the track list has a trailing blank and no patterns of its own.
        Filter_Case{"TrackListSave",
                    "Circuits.Bin File |*.bin|All Files (*.*)|*.*",
                    {"Circuits.Bin File (*.bin)", "All Files (*)"}},
        Filter_Case{"TrackListOpen", "Circuits.bin File|*.bin", {"Circuits.bin File (*.bin)"}},
        Filter_Case{"SeveralPatterns", "Pictures|*.bmp;*.png", {"Pictures (*.bmp *.png)"}},
        // A description naming other patterns than its own keeps them.
        Filter_Case{"OtherPatternsInDescription", "Old (*.x)|*.y", {"Old (*.x) (*.y)"}},
        Filter_Case{"NoDescription", "|*.dat", {"*.dat"}},
        // A description without patterns has nothing to list.
        Filter_Case{"Unpaired", "Text|*.txt|Dangling", {"Text (*.txt)"}}),
    [](const ::testing::TestParamInfo<Filter_Case>& info) { return info.param.Name; });

// ---- Error display and message boxes ------------------------------------------------------

class Services : public ::testing::Test {
protected:
    // ui::Last_Directory and the names and filters the dialogs remember would otherwise carry over
    // into the next test, and those tests expect a fresh start. gtest calls this before the
    // members below are destroyed, so both folders still exist during the reset.
    void TearDown() override { ui::Reset_Program_State(); }
    // Declared first, so it is set up before `files` and removed after it. Its folder is where a
    // dialog starts while no folder has been recorded.
    test::Program_Folder_Scope program;
    // Holds the files the tests choose, apart from the program folder so that the two can be told
    // apart in the checks. Path() without a name ends in a slash, the form Last_Directory is
    // compared with.
    test::Temp_Folder files;
};

struct Failure_Case {
    const char* Name;
    // Has to throw: if it returned, the step after it would run and the count would be 2.
    std::function<void()> Fail;
    // The complete text of the box, including any dot added to the exception's own message.
    const char* Shown;
};

TEST_F(Services, RunGuardedStopsAtTheFailingStepAndShowsTheErrorDisplay) {
    // The errno value picks the text, and the second constructor argument turns ENOENT from a file
    // message into a filename message. ENOSPC has no wording of its own and shows its number,
    // which is 28 on Linux.
    const Failure_Case cases[] = {
        {"missing file", [] { throw platform::EInOutError(ENOENT); }, "File not found."},
        {"missing folder", [] { throw platform::EInOutError(ENOENT, true); }, "Invalid filename."},
        {"read-only", [] { throw platform::EInOutError(EACCES); }, "File access denied."},
        {"full disk", [] { throw platform::EInOutError(ENOSPC); }, "I/O error 28."},
        {"empty number", [] { platform::Str_To_Int(""); }, "'' is not a valid integer value."},
        {"other exception", [] { throw std::runtime_error("out of memory"); }, "out of memory."},
        // Nothing is added after a message that ends in a character sorting at or below ".".
        {"ends in a dot", [] { throw std::runtime_error("stopped."); }, "stopped."},
    };
    for (const auto& failure : cases) {
        SCOPED_TRACE(failure.Name);
        // A new recorder for each case, so the count of boxes starts from zero.
        test::Box_Recorder boxes;
        int steps = 0;
        // The exception must end inside Run_Guarded: nothing may reach the caller, and the second
        // increment must be skipped.
        EXPECT_NO_THROW(ui::Run_Guarded([&] {
            ++steps;
            failure.Fail();
            ++steps;
        }));
        EXPECT_EQ(steps, 1);
        // Guards the index below. A failure here leaves the whole test, so the remaining cases do
        // not run.
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        // The error display is a kind apart from Box_Kind::Error: its caption is the program's
        // title instead of "Error".
        EXPECT_EQ(boxes.Boxes[0].Kind, ui::Box_Kind::Error_Display);
        EXPECT_EQ(boxes.Boxes[0].Caption, test::Test_Program_Title);
        EXPECT_EQ(boxes.Boxes[0].Text, QString::fromLatin1(failure.Shown));
    }
}

TEST_F(Services, RunGuardedShowsNothingWhenTheHandlerSucceeds) {
    test::Box_Recorder boxes;
    bool ran = false;
    // The flag shows that the handler was really called; an empty list of boxes alone would also
    // pass if it had been skipped.
    ui::Run_Guarded([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(Services, ImportMessagesBecomeErrorAndInformationBoxes) {
    test::Box_Recorder boxes;
    // This overload takes a whole Message and derives both the kind of box and its caption from
    // the message's kind, while the text goes through unchanged.
    ui::Show_Message_Box(Message{Message_Kind::Error, "Bad Palette.555 file"});
    ui::Show_Message_Box(Message{Message_Kind::Information, "Circuit Image succesfully loaded"});
    ASSERT_EQ(boxes.Boxes.size(), 2u);
    EXPECT_EQ(boxes.Boxes[0].Kind, ui::Box_Kind::Error);
    EXPECT_EQ(boxes.Boxes[0].Caption, "Error");
    EXPECT_EQ(boxes.Boxes[0].Text, "Bad Palette.555 file");
    EXPECT_EQ(boxes.Boxes[1].Kind, ui::Box_Kind::Information);
    EXPECT_EQ(boxes.Boxes[1].Caption, "Information");
    EXPECT_EQ(boxes.Boxes[1].Text, "Circuit Image succesfully loaded");
}

// The real boxes: icon, caption, the text exactly as passed, one OK button, Escape or Return
// closes.
struct Real_Box_Case {
    const char* Name;
    // Opens the box and comes back once it has been closed, so whatever closes it must be in place
    // beforehand.
    std::function<void()> Show;
    QMessageBox::Icon Icon;
    QString Caption;
    QString Text;
    // Varied between the cases so that both keys are covered. Escape works because QMessageBox
    // treats a sole button as its escape button.
    Qt::Key Close_Key;
};

TEST_F(Services, RealMessageBoxesShowTheirTextAsGivenWithOneOkButton) {
    // The error display is given "File not found" without a dot and must show one, while the two
    // plain boxes must leave their text alone.
    const Real_Box_Case cases[] = {
        {"error",
         [] { ui::Show_Message_Box(ui::Box_Kind::Error, "Color (R:255 G:0 B:0) not in Palette"); },
         QMessageBox::Critical, "Error", "Color (R:255 G:0 B:0) not in Palette", Qt::Key_Escape},
        // Markup stays text.
        {"information",
         [] { ui::Show_Message_Box(ui::Box_Kind::Information, "<b>bold</b> & more"); },
         QMessageBox::Information, "Information", "<b>bold</b> & more", Qt::Key_Return},
        {"error display", [] { ui::Show_Error_Display("File not found"); }, QMessageBox::Critical,
         test::Test_Program_Title, "File not found.", Qt::Key_Escape},
    };
    for (const auto& box_case : cases) {
        SCOPED_TRACE(box_case.Name);
        // Installed before Show(), since the checks and the closing key press have to happen while
        // the box is open.
        test::Modal_Handler handler([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // A failed ASSERT leaves just this lambda, not the test, and so skips the key press
            // that closes the box.
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->icon(), box_case.Icon);
            EXPECT_EQ(box->windowTitle(), box_case.Caption);
            EXPECT_EQ(box->text(), box_case.Text);
            // With Qt's default of AutoText, "<b>bold</b>" would be rendered as bold type instead
            // of being shown literally.
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            ASSERT_EQ(box->buttons().size(), 1);
            EXPECT_EQ(box->standardButton(box->buttons().constFirst()), QMessageBox::Ok);
            QTest::keyClick(box, box_case.Close_Key);
        });
        box_case.Show();
        // The checks above sit in the lambda and would silently be skipped if no box appeared;
        // this line catches that.
        EXPECT_TRUE(handler.Handled());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// ---- Dialog convention --------------------------------------------------------------------

TEST_F(Services, OpenRecordsTheFolderAndSaveNeverDoes) {
    // Answers are used up in the order given, one for each dialog shown; std::nullopt stands for a
    // cancelled dialog.
    test::Dialog_Script script;
    script.Answer(Q(files.Path("first/a.img")));
    script.Answer(Q(files.Path("elsewhere/b.raw")));
    script.Answer(std::nullopt);
    script.Answer(Q(files.Path("c.raw")));

    EXPECT_EQ(ui::Dialogs().Open("IMG File (*.img)|*.img", "img"), Q(files.Path("first/a.img")));
    // The recorded folder is the chosen path up to and including its last slash: "first/a.img"
    // gives "first/".
    EXPECT_EQ(ui::Last_Directory, Q(files.Path("first/")));
    EXPECT_EQ(ui::Dialogs().Save("Raw File (*.raw)|*.raw", "raw"),
              Q(files.Path("elsewhere/b.raw")));
    EXPECT_EQ(ui::Last_Directory, Q(files.Path("first/")));
    // A cancelled open dialog keeps the folder too.
    EXPECT_EQ(ui::Dialogs().Open("Raw File (*.raw)|*.raw", "raw"), std::nullopt);
    EXPECT_EQ(ui::Last_Directory, Q(files.Path("first/")));
    EXPECT_EQ(ui::Dialogs().Open("Raw File (*.raw)|*.raw", "raw"), Q(files.Path("c.raw")));
    // The file lies directly in the temporary folder, so an accepted open dialog moves the record
    // from "first/" up to that folder.
    EXPECT_EQ(ui::Last_Directory, Q(files.Path()));

    const auto& requests = script.Requests();
    ASSERT_EQ(requests.size(), 4u);
    // Each request holds the state before its answer. The first starts in the program folder, and
    // the last still starts in "first/" although its answer then changes the record.
    EXPECT_EQ(requests[0].Directory, Q(program.Folder().Path()));
    EXPECT_EQ(requests[1].Directory, Q(files.Path("first/")));
    EXPECT_EQ(requests[2].Directory, Q(files.Path("first/")));
    EXPECT_EQ(requests[3].Directory, Q(files.Path("first/")));
}

TEST_F(Services, EachDialogProposesItsOwnLastChosenNameUnlessTheActionGivesOne) {
    test::Dialog_Script script;
    script.Answer(Q(files.Path("a.img")));
    script.Answer(Q(files.Path("out/b.raw")));
    script.Answer(std::nullopt);
    script.Answer(std::nullopt);
    script.Answer(std::nullopt);
    script.Answer(std::nullopt);

    ui::Dialogs().Open("IMG File (*.img)|*.img", "img");
    ui::Dialogs().Save("Raw File (*.raw)|*.raw", "raw");
    ui::Dialogs().Open("Raw File (*.raw)|*.raw", "raw");
    ui::Dialogs().Save("IMG File (*.img)|*.img", "img");
    // The third argument is the name set by the action; it replaces "out/b.raw", which the save
    // dialog would have proposed.
    ui::Dialogs().Save("Circuits.Bin File |*.bin", "bin", "Circuits.bin");
    // A cancelled dialog keeps the name the action set.
    ui::Dialogs().Save("IMG File (*.img)|*.img", "img");

    const auto& requests = script.Requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].Proposed_Name, "");
    EXPECT_EQ(requests[1].Proposed_Name, "");
    // The third call is an open dialog and gets the name from the first call, not the later
    // "out/b.raw" of the save dialog. The fourth, a save dialog, gets that one even though its
    // filter is for another type.
    EXPECT_EQ(requests[2].Proposed_Name, Q(files.Path("a.img")));
    EXPECT_EQ(requests[3].Proposed_Name, Q(files.Path("out/b.raw")));
    EXPECT_EQ(requests[4].Proposed_Name, "Circuits.bin");
    EXPECT_EQ(requests[5].Proposed_Name, "Circuits.bin");
    EXPECT_EQ(requests[0].Kind, ui::Dialog_Kind::Open);
    EXPECT_EQ(requests[1].Kind, ui::Dialog_Kind::Save);
    EXPECT_EQ(requests[4].Default_Suffix, "bin");
}

TEST_F(Services, EachDialogRemembersTheFilterEntryLastChosen) {
    test::Dialog_Script script;
    // The second argument is the filter entry the user picks before closing the dialog; without it
    // the selection stays as it was.
    script.Answer(Q(files.Path("a")), QStringLiteral("All Files (*)"));
    script.Answer(Q(files.Path("b.raw")));
    script.Answer(std::nullopt);
    script.Answer(std::nullopt, QStringLiteral("IMG File (*.img)"));
    script.Answer(std::nullopt);

    ui::Dialogs().Open("IMG File (*.img)|*.img|All Files (*.*)|*.*", "img");
    ui::Dialogs().Save("Raw File (*.raw)|*.raw|All Files (*.*)|*.*", "raw");
    ui::Dialogs().Open("Raw File (*.raw)|*.raw|All Files (*.*)|*.*", "raw");
    // A choice in a cancelled dialog is not remembered.
    ui::Dialogs().Open("IMG File (*.img)|*.img|All Files (*.*)|*.*", "img");
    ui::Dialogs().Open("IMG File (*.img)|*.img|All Files (*.*)|*.*", "img");

    const auto& requests = script.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].Filters, QStringList({"IMG File (*.img)", "All Files (*)"}));
    // With nothing remembered yet, the first entry of the list is selected.
    EXPECT_EQ(requests[0].Selected_Filter, "IMG File (*.img)");
    // The open dialog has already switched to its second entry here, yet the save dialog begins
    // with its first: the two remember separately.
    EXPECT_EQ(requests[1].Selected_Filter, "Raw File (*.raw)");
    // The second entry stays chosen in the open dialog, whatever the filter list.
    EXPECT_EQ(requests[2].Selected_Filter, "All Files (*)");
    EXPECT_EQ(requests[3].Selected_Filter, "All Files (*)");
    // This is the request that proves the rule for cancelled dialogs: the one before it was
    // recorded before its own answer picked the IMG entry.
    EXPECT_EQ(requests[4].Selected_Filter, "All Files (*)");
}

// ---- The real dialogs ---------------------------------------------------------------------

void Type_Name_And_Accept(QFileDialog* dialog, const QString& name) {
    // The object name belongs to Qt's own file dialog, so this lookup works only while the native
    // dialog is switched off.
    auto* name_edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name_edit, nullptr);
    // Set rather than typed: the completer's popup would take the Return key.
    name_edit->setFocus();
    name_edit->setText(name);
    QTest::keyClick(name_edit, Qt::Key_Return);
}

TEST_F(Services, RealOpenDialogTakesATypedMissingNameWithItsDefaultExtension) {
    std::optional<QString> chosen;
    {
        // The block ends this handler's life before the second one is installed for the next
        // dialog.
        test::Modal_Handler handler([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
            // AnyFile lets a name through that does not exist; ExistingFile would refuse it and
            // keep the dialog open.
            EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(dialog->nameFilters(), QStringList({"IMG File (*.img)", "All Files (*)"}));
            EXPECT_EQ(dialog->selectedNameFilter(), "IMG File (*.img)");
            EXPECT_EQ(dialog->defaultSuffix(), "img");
            // absolutePath() has no trailing slash, so one is added to match the form of Path().
            EXPECT_EQ(dialog->directory().absolutePath() + "/", Q(program.Folder().Path()));
            // Another filter entry, chosen as a user would.
            dialog->selectNameFilter(QStringLiteral("All Files (*)"));
            Type_Name_And_Accept(dialog, Q(files.Path("missing")));
        });
        chosen = ui::Dialogs().Open("IMG File (*.img)|*.img|All Files (*.*)|*.*", "img");
        EXPECT_TRUE(handler.Handled());
    }
    // "missing" was typed without an extension, so the default suffix "img" is appended even
    // though "All Files (*)" is selected.
    EXPECT_EQ(chosen, Q(files.Path("missing.img")));
    EXPECT_EQ(ui::Last_Directory, Q(files.Path()));

    // Shown again: the remembered folder, name and filter entry.
    test::Modal_Handler handler([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The same dialog object is shown again rather than a new one.
        EXPECT_EQ(dialog, ui::Dialogs().Open_Dialog());
        EXPECT_EQ(dialog->directory().absolutePath() + "/", Q(files.Path()));
        EXPECT_EQ(dialog->selectedNameFilter(), "All Files (*)");
        auto* name_edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name_edit, nullptr);
        // The edit shows the bare name, as the folder part has gone into the dialog's directory.
        EXPECT_EQ(name_edit->text(), "missing.img");
        dialog->reject();
    });
    EXPECT_EQ(ui::Dialogs().Open("Raw File (*.raw)|*.raw|All Files (*.*)|*.*", "raw"),
              std::nullopt);
    EXPECT_TRUE(handler.Handled());
    EXPECT_EQ(ui::Last_Directory, Q(files.Path()));
}

TEST_F(Services, RealSaveDialogReplacesAnExistingFileWithoutAsking) {
    // The file must exist before the dialog is accepted, or there would be nothing to ask about.
    test::Write_Bytes(files.Path("old.raw"), {1, 2, 3});
    // Sets the starting folder directly, so that the bare name typed below resolves to the
    // existing file.
    ui::Last_Directory = Q(files.Path());
    test::Modal_Handler handler([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog->directory().absolutePath() + "/", Q(files.Path()));
        Type_Name_And_Accept(dialog, QStringLiteral("old.raw"));
        // No question followed: the dialog is gone and nothing else is modal.
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    });
    EXPECT_EQ(ui::Dialogs().Save("Raw File (*.raw)|*.raw|All Files (*.*)|*.*", "raw"),
              Q(files.Path("old.raw")));
    EXPECT_TRUE(handler.Handled());
    EXPECT_EQ(ui::Last_Directory, Q(files.Path()));
    // The save dialog keeps the full path, not just the typed name.
    EXPECT_EQ(ui::Dialogs().Save_File_Name(), Q(files.Path("old.raw")));
}

} // namespace
