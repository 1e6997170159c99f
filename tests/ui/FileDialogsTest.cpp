// The file dialogs that every tab shares, without the window: the filters, the remembered
// folder, names and filter entries, and the real dialogs.
#include <optional>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "ui/QtTestSupport.h"
#include "ui/WindowFixture.h"
#include "ui/services/FileDialogs.h"

namespace {

using test::native;
using test::q;

// ---- Filters ------------------------------------------------------------------------------

struct FilterCase {
    const char* name;
    // Description and patterns in pairs, all parted by bars, in the form the callers of open() and
    // save() pass.
    const char* filter;
    // One entry for each complete pair, in the order of the filter.
    QStringList expected;
};

class NameFilters : public ::testing::TestWithParam<FilterCase> {};

// The expected lists show the rules: "*.*" turns into "*", since a pattern with a dot would hide
// names that have none, and patterns are added in brackets unless the description already ends
// with them. So "Pictures|*.bmp;*.png" gives "Pictures (*.bmp *.png)", while "IMG File
// (*.img)|*.img" keeps its description unchanged.
TEST_P(NameFilters, KeepDescriptionsAndListFilesWithoutDot) {
    EXPECT_EQ(ui::nameFilters(QString::fromLatin1(GetParam().filter)), GetParam().expected);
}

// The last argument names each test after its case, so a failure reads as NameFilters with, say,
// "/Img" at the end. GoogleTest needs these names to be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Filters, NameFilters,
    ::testing::Values(
        FilterCase{"Img",
                   "IMG File (*.img)|*.img|All Files (*.*)|*.*",
                   {"IMG File (*.img)", "All Files (*)"}},
        FilterCase{"Raw",
                   "Raw File (*.raw)|*.raw|All Files (*.*)|*.*",
                   {"Raw File (*.raw)", "All Files (*)"}},
        FilterCase{"RawOrPng",
                   "Raw File (*.raw)|*.raw|PNG Images (*.png)|*.png|All Files (*.*)|*.*",
                   {"Raw File (*.raw)", "PNG Images (*.png)", "All Files (*)"}},
        // The save filter of the track list has a trailing blank and no patterns of its own.
        FilterCase{"TrackListSave",
                   "Circuits.Bin File |*.bin|All Files (*.*)|*.*",
                   {"Circuits.Bin File (*.bin)", "All Files (*)"}},
        FilterCase{"TrackListOpen", "Circuits.bin File|*.bin", {"Circuits.bin File (*.bin)"}},
        FilterCase{"SeveralPatterns", "Pictures|*.bmp;*.png", {"Pictures (*.bmp *.png)"}},
        // A description naming other patterns than its own keeps them.
        FilterCase{"OtherPatternsInDescription", "Old (*.x)|*.y", {"Old (*.x) (*.y)"}},
        FilterCase{"NoDescription", "|*.dat", {"*.dat"}},
        // A description without patterns has nothing to list.
        FilterCase{"Unpaired", "Text|*.txt|Dangling", {"Text (*.txt)"}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

// The second argument is the fallback, and "action" is no extension of any entry here, so getting
// it back proves that the entry gave none. Only a single bracketed pattern with an extension
// counts: two patterns, a bare "*", a pattern without brackets and an empty entry all fall back.
TEST(EntryExtension, IsTheOnePatternsExtensionOrTheActions) {
    const struct {
        const char* entry;
        const char* expected;
    } cases[] = {
        {"PNG Images (*.png)", "png"}, {"Raw File (*.raw)", "raw"},
        {"IMG File (*.img)", "img"},   {"Circuits.Bin File (*.bin)", "bin"},
        {"All Files (*)", "action"},   {"Pictures (*.bmp *.png)", "action"},
        {"*.dat", "action"},           {"", "action"},
    };
    for (const auto& entry : cases) {
        // Puts the entry in the failure message, which would otherwise not tell which turn of the
        // loop failed.
        SCOPED_TRACE(entry.entry);
        EXPECT_EQ(ui::entryExtension(QString::fromLatin1(entry.entry), QStringLiteral("action")),
                  entry.expected);
    }
}

// ---- Dialog convention --------------------------------------------------------------------

class FileDialogsTest : public ::testing::Test {
protected:
    // The program folder, the first initial folder.
    test::TempFolder m_program;
    // A second folder, so that a remembered folder can be told from the initial one.
    test::TempFolder m_files;
    // Must stay above m_dialogs, which is built from it: members are constructed in the order they
    // are declared and destroyed in reverse.
    test::TestPrompts m_prompts;
    // The null last argument is the same one that the real open dialog test gives to fileDialog()
    // to get hold of this object's dialog.
    ui::FileDialogs m_dialogs{m_prompts, m_program.path(), nullptr};
};

TEST_F(FileDialogsTest, OpenRecordsTheFolderAndSaveNeverDoes) {
    // The script stands in for the dialogs: each open() or save() takes the next answer, and
    // std::nullopt is a cancel. The answers must therefore be in the order of the calls below.
    // None of these paths exists on disk, so remembering a folder does not depend on the file
    // being there.
    test::DialogScript script{m_prompts};
    script.answer(q(m_files.path("first/a.img")));
    script.answer(q(m_files.path("elsewhere/b.raw")));
    script.answer(std::nullopt);
    script.answer(q(m_files.path("c.raw")));

    EXPECT_EQ(m_dialogs.open("IMG File (*.img)|*.img", "img"), q(m_files.path("first/a.img")));
    // The folder is kept with its closing separator, so the expected path needs one too.
    EXPECT_EQ(m_dialogs.lastDirectory(), q(m_files.path("first/")));
    // The answer lies in another folder on purpose: if save() recorded it, the next line would
    // find "elsewhere/".
    EXPECT_EQ(m_dialogs.save("Raw File (*.raw)|*.raw", "raw"), q(m_files.path("elsewhere/b.raw")));
    EXPECT_EQ(m_dialogs.lastDirectory(), q(m_files.path("first/")));
    // A cancelled open dialog keeps the folder too.
    EXPECT_EQ(m_dialogs.open("Raw File (*.raw)|*.raw", "raw"), std::nullopt);
    EXPECT_EQ(m_dialogs.lastDirectory(), q(m_files.path("first/")));
    EXPECT_EQ(m_dialogs.open("Raw File (*.raw)|*.raw", "raw"), q(m_files.path("c.raw")));
    EXPECT_EQ(m_dialogs.lastDirectory(), q(m_files.path()));

    const auto& requests = script.requests();
    // Fatal, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(requests.size(), 4u);
    // A request holds what the dialog was given before it was answered. The first one gets the
    // program folder, as nothing has been opened yet, and the last still gets "first/", although
    // its own answer then moves the folder on.
    EXPECT_EQ(requests[0].directory, native(m_program.path()));
    EXPECT_EQ(requests[1].directory, q(m_files.path("first/")));
    EXPECT_EQ(requests[2].directory, q(m_files.path("first/")));
    EXPECT_EQ(requests[3].directory, q(m_files.path("first/")));
}

TEST_F(FileDialogsTest, EachDialogProposesItsOwnLastChosenNameUnlessTheActionGivesOne) {
    test::DialogScript script{m_prompts};
    script.answer(q(m_files.path("a.img")));
    script.answer(q(m_files.path("out/b.raw")));
    script.answer(std::nullopt);
    script.answer(std::nullopt);
    script.answer(std::nullopt);
    script.answer(std::nullopt);

    // The results are ignored here: this test is about what each dialog was given, which the
    // script has recorded.
    m_dialogs.open("IMG File (*.img)|*.img", "img");
    m_dialogs.save("Raw File (*.raw)|*.raw", "raw");
    m_dialogs.open("Raw File (*.raw)|*.raw", "raw");
    m_dialogs.save("IMG File (*.img)|*.img", "img");
    // The third argument is the name the action gives. It replaces "out/b.raw", which the save
    // dialog would otherwise propose again.
    m_dialogs.save("Circuits.Bin File |*.bin", "bin", "Circuits.bin");
    // A cancelled dialog keeps the name the action set.
    m_dialogs.save("IMG File (*.img)|*.img", "img");

    const auto& requests = script.requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].proposedName, "");
    EXPECT_EQ(requests[1].proposedName, "");
    // The open dialog proposes a.img although b.raw was chosen later, because the open and save
    // dialogs each keep a name of their own.
    EXPECT_EQ(requests[2].proposedName, q(m_files.path("a.img")));
    EXPECT_EQ(requests[3].proposedName, q(m_files.path("out/b.raw")));
    EXPECT_EQ(requests[4].proposedName, "Circuits.bin");
    // The call before this one was cancelled, yet its name has taken the place of "out/b.raw" for
    // good.
    EXPECT_EQ(requests[5].proposedName, "Circuits.bin");
    EXPECT_EQ(requests[0].kind, ui::DialogKind::Open);
    EXPECT_EQ(requests[1].kind, ui::DialogKind::Save);
    EXPECT_EQ(requests[4].defaultSuffix, "bin");
}

TEST_F(FileDialogsTest, EachDialogRemembersTheFilterEntryLastChosen) {
    test::DialogScript script{m_prompts};
    // The second part of an answer is the filter entry that the user leaves selected; without it
    // the selection stays as the dialog proposed it.
    script.answer(q(m_files.path("a")), QStringLiteral("All Files (*)"));
    script.answer(q(m_files.path("b.raw")));
    script.answer(std::nullopt);
    // Picks the other entry and then cancels, so the request after this one shows whether the
    // choice was kept.
    script.answer(std::nullopt, QStringLiteral("IMG File (*.img)"));
    script.answer(std::nullopt);

    m_dialogs.open("IMG File (*.img)|*.img|All Files (*.*)|*.*", "img");
    m_dialogs.save("Raw File (*.raw)|*.raw|All Files (*.*)|*.*", "raw");
    m_dialogs.open("Raw File (*.raw)|*.raw|All Files (*.*)|*.*", "raw");
    // A choice in a cancelled dialog is not remembered.
    m_dialogs.open("IMG File (*.img)|*.img|All Files (*.*)|*.*", "img");
    m_dialogs.open("IMG File (*.img)|*.img|All Files (*.*)|*.*", "img");

    const auto& requests = script.requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].filters, QStringList({"IMG File (*.img)", "All Files (*)"}));
    // With nothing remembered, the first entry of the filter is selected.
    EXPECT_EQ(requests[0].selectedFilter, "IMG File (*.img)");
    // The open dialog already has "All Files" chosen by now, but the save dialog keeps its own
    // choice and still starts at the first entry.
    EXPECT_EQ(requests[1].selectedFilter, "Raw File (*.raw)");
    // The second entry stays chosen in the open dialog, whatever the filter list.
    EXPECT_EQ(requests[2].selectedFilter, "All Files (*)");
    EXPECT_EQ(requests[3].selectedFilter, "All Files (*)");
    // This would be "IMG File (*.img)" if the cancelled choice had counted. "All Files" is second
    // in both lists used here, so this test cannot tell a match by text from one by place; the
    // next test can.
    EXPECT_EQ(requests[4].selectedFilter, "All Files (*)");
}

// The two lists differ in length so that text and place give different results: "All Files" is
// third in the raw list and second in the other. An entry is looked up by its text first, and only
// when the list lacks it does its place decide. The default suffix then follows the selected
// entry, or the action's extension where the entry has none.
TEST_F(FileDialogsTest, AChosenEntryStaysChosenWhereTheFilterHasItAndBringsItsExtension) {
    const QString raw =
        QStringLiteral("Raw File (*.raw)|*.raw|PNG Images (*.png)|*.png|All Files (*.*)|*.*");
    const QString imgFilter = QStringLiteral("IMG File (*.img)|*.img|All Files (*.*)|*.*");
    test::DialogScript script{m_prompts};
    script.answer(q(m_files.path("a.png")), QStringLiteral("PNG Images (*.png)"));
    // Leaves the entry alone, so PNG, second in its list, is what the next call with the other
    // filter starts from.
    script.answer(q(m_files.path("b.png")));
    script.answer(q(m_files.path("c")), QStringLiteral("All Files (*)"));
    script.answer(std::nullopt);
    script.answer(q(m_files.path("d.img")), QStringLiteral("IMG File (*.img)"));
    script.answer(std::nullopt);

    m_dialogs.save(raw, "raw");
    m_dialogs.save(raw, "raw");
    // Another filter list: PNG is not in it, so the entry at its place is chosen.
    m_dialogs.save(imgFilter, "img");
    // "All Files" chosen last is in this list too, at another place.
    m_dialogs.save(raw, "raw");
    // The open dialog has had no choice yet, so it starts at its first entry whatever was chosen
    // for saving.
    m_dialogs.open(imgFilter, "img");
    m_dialogs.open(raw, "raw");

    const auto& requests = script.requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].selectedFilter, "Raw File (*.raw)");
    EXPECT_EQ(requests[0].defaultSuffix, "raw");
    // Remembered from the first answer, and the suffix changes with it: the action asked for
    // "raw", but the entry says "png".
    EXPECT_EQ(requests[1].selectedFilter, "PNG Images (*.png)");
    EXPECT_EQ(requests[1].defaultSuffix, "png");
    // PNG is missing from this list, and the second place holds "All Files". That entry has no
    // extension, so the suffix is the action's "img".
    EXPECT_EQ(requests[2].selectedFilter, "All Files (*)");
    EXPECT_EQ(requests[2].defaultSuffix, "img");
    // Found by its text at the third place. Going by place alone, the second entry, PNG, would be
    // selected and the suffix would be "png".
    EXPECT_EQ(requests[3].selectedFilter, "All Files (*)");
    EXPECT_EQ(requests[3].defaultSuffix, "raw");
    // The open dialog keeps its own entry.
    EXPECT_EQ(requests[4].selectedFilter, "IMG File (*.img)");
    // "IMG File" is not in the raw list, so the first place decides, which is the raw entry.
    EXPECT_EQ(requests[5].selectedFilter, "Raw File (*.raw)");
    EXPECT_EQ(requests[5].defaultSuffix, "raw");
}

// ---- The real dialogs ---------------------------------------------------------------------

void typeNameAndAccept(QFileDialog* dialog, const QString& name) {
    // This is the object name that Qt's own file dialog gives its name field. A native dialog has
    // no such child widget, so the helper works only with DontUseNativeDialog.
    auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameEdit, nullptr);
    // Set rather than typed: the completer's popup would take the Return key.
    nameEdit->setFocus();
    nameEdit->setText(name);
    // The key is handled before this call returns, so the caller can check right after it whether
    // the dialog has closed.
    QTest::keyClick(nameEdit, Qt::Key_Return);
}

TEST_F(FileDialogsTest, RealOpenDialogTakesATypedMissingNameWithItsDefaultExtension) {
    std::optional<QString> chosen;
    {
        // The handler must exist before open() is called, since open() blocks until the dialog
        // closes and the checks run from inside that wait.
        test::ModalHandler handler([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
            // With ExistingFile, Qt would refuse a missing name with a message of its own and keep
            // the dialog open.
            EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(dialog->nameFilters(), QStringList({"IMG File (*.img)", "All Files (*)"}));
            EXPECT_EQ(dialog->selectedNameFilter(), "IMG File (*.img)");
            EXPECT_EQ(dialog->defaultSuffix(), "img");
            // absolutePath() has no closing separator, while the folder's path has one.
            EXPECT_EQ(dialog->directory().absolutePath() + "/", q(m_program.path()));
            // Another filter entry, chosen as a user would.
            dialog->selectNameFilter(QStringLiteral("All Files (*)"));
            typeNameAndAccept(dialog, q(m_files.path("missing")));
        });
        chosen = m_dialogs.open("IMG File (*.img)|*.img|All Files (*.*)|*.*", "img");
        EXPECT_TRUE(handler.handled());
    }
    // "missing" was typed without an extension, so the default suffix makes it "missing.img", even
    // though "All Files" was selected by then.
    EXPECT_EQ(chosen, q(m_files.path("missing.img")));
    EXPECT_EQ(m_dialogs.lastDirectory(), q(m_files.path()));

    // Shown again: the remembered folder, name and filter entry.
    test::ModalHandler handler([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The same dialog object is shown again rather than a new one, so all that an earlier use
        // left in it must be set anew for each request.
        EXPECT_EQ(dialog, m_prompts.real().fileDialog(ui::DialogKind::Open, nullptr));
        EXPECT_EQ(dialog->directory().absolutePath() + "/", q(m_files.path()));
        EXPECT_EQ(dialog->selectedNameFilter(), "All Files (*)");
        auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameEdit, nullptr);
        // The field shows the bare name, as the folder part is already the dialog's directory.
        EXPECT_EQ(nameEdit->text(), "missing.img");
        dialog->reject();
    });
    EXPECT_EQ(m_dialogs.open("Raw File (*.raw)|*.raw|All Files (*.*)|*.*", "raw"), std::nullopt);
    EXPECT_TRUE(handler.handled());
    EXPECT_EQ(m_dialogs.lastDirectory(), q(m_files.path()));
}

TEST_F(FileDialogsTest, RealSaveDialogReplacesAnExistingFileWithoutAsking) {
    // The file has to exist, or no question about replacing it could come up at all.
    test::writeBytes(m_files.path("old.raw"), {1, 2, 3});
    {
        // An open dialog records the folder.
        test::DialogScript script{m_prompts, {q(m_files.path("old.raw"))}};
        // Gives the save dialog a folder to start in, as save() records none itself. The block
        // ends the script here, so that the save() below shows the real dialog.
        ASSERT_EQ(m_dialogs.open("Raw File (*.raw)|*.raw", "raw"), q(m_files.path("old.raw")));
    }
    test::ModalHandler handler([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // Without this option Qt asks before replacing a file, and that second modal box would
        // hold up the key press in typeNameAndAccept().
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog->directory().absolutePath() + "/", q(m_files.path()));
        // A bare name is enough, as the dialog completes it with the directory checked above.
        typeNameAndAccept(dialog, QStringLiteral("old.raw"));
        // No question followed: the dialog is gone and nothing else is modal.
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    });
    EXPECT_EQ(m_dialogs.save("Raw File (*.raw)|*.raw|All Files (*.*)|*.*", "raw"),
              q(m_files.path("old.raw")));
    EXPECT_TRUE(handler.handled());
    EXPECT_EQ(m_dialogs.lastDirectory(), q(m_files.path()));
    // The full path is kept, not the bare name typed, and it is what the next save dialog
    // proposes.
    EXPECT_EQ(m_dialogs.saveFileName(), q(m_files.path("old.raw")));
}

} // namespace
