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
#include "ui/FileDialogs.h"
#include "ui/QtTestSupport.h"
#include "ui/WindowFixture.h"

namespace {

using test::Q;

// ---- Filters ------------------------------------------------------------------------------

struct Filter_Case {
    const char* Name;
    const char* Filter;
    QStringList Expected;
};

class NameFilters : public ::testing::TestWithParam<Filter_Case> {};

TEST_P(NameFilters, KeepDescriptionsAndListFilesWithoutDot) {
    EXPECT_EQ(ui::Name_Filters(QString::fromLatin1(GetParam().Filter)), GetParam().Expected);
}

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

// ---- Dialog convention --------------------------------------------------------------------

class File_Dialogs_Test : public ::testing::Test {
protected:
    // The program folder, the first initial folder.
    test::Temp_Folder program;
    test::Temp_Folder files;
    ui::FileDialogs dialogs{program.Path(), nullptr};
};

TEST_F(File_Dialogs_Test, OpenRecordsTheFolderAndSaveNeverDoes) {
    test::Dialog_Script script{dialogs};
    script.Answer(Q(files.Path("first/a.img")));
    script.Answer(Q(files.Path("elsewhere/b.raw")));
    script.Answer(std::nullopt);
    script.Answer(Q(files.Path("c.raw")));

    EXPECT_EQ(dialogs.Open("IMG File (*.img)|*.img", "img"), Q(files.Path("first/a.img")));
    EXPECT_EQ(dialogs.Last_Directory(), Q(files.Path("first/")));
    EXPECT_EQ(dialogs.Save("Raw File (*.raw)|*.raw", "raw"), Q(files.Path("elsewhere/b.raw")));
    EXPECT_EQ(dialogs.Last_Directory(), Q(files.Path("first/")));
    // A cancelled open dialog keeps the folder too.
    EXPECT_EQ(dialogs.Open("Raw File (*.raw)|*.raw", "raw"), std::nullopt);
    EXPECT_EQ(dialogs.Last_Directory(), Q(files.Path("first/")));
    EXPECT_EQ(dialogs.Open("Raw File (*.raw)|*.raw", "raw"), Q(files.Path("c.raw")));
    EXPECT_EQ(dialogs.Last_Directory(), Q(files.Path()));

    const auto& requests = script.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].Directory, Q(program.Path()));
    EXPECT_EQ(requests[1].Directory, Q(files.Path("first/")));
    EXPECT_EQ(requests[2].Directory, Q(files.Path("first/")));
    EXPECT_EQ(requests[3].Directory, Q(files.Path("first/")));
}

TEST_F(File_Dialogs_Test, EachDialogProposesItsOwnLastChosenNameUnlessTheActionGivesOne) {
    test::Dialog_Script script{dialogs};
    script.Answer(Q(files.Path("a.img")));
    script.Answer(Q(files.Path("out/b.raw")));
    script.Answer(std::nullopt);
    script.Answer(std::nullopt);
    script.Answer(std::nullopt);
    script.Answer(std::nullopt);

    dialogs.Open("IMG File (*.img)|*.img", "img");
    dialogs.Save("Raw File (*.raw)|*.raw", "raw");
    dialogs.Open("Raw File (*.raw)|*.raw", "raw");
    dialogs.Save("IMG File (*.img)|*.img", "img");
    dialogs.Save("Circuits.Bin File |*.bin", "bin", "Circuits.bin");
    // A cancelled dialog keeps the name the action set.
    dialogs.Save("IMG File (*.img)|*.img", "img");

    const auto& requests = script.Requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].Proposed_Name, "");
    EXPECT_EQ(requests[1].Proposed_Name, "");
    EXPECT_EQ(requests[2].Proposed_Name, Q(files.Path("a.img")));
    EXPECT_EQ(requests[3].Proposed_Name, Q(files.Path("out/b.raw")));
    EXPECT_EQ(requests[4].Proposed_Name, "Circuits.bin");
    EXPECT_EQ(requests[5].Proposed_Name, "Circuits.bin");
    EXPECT_EQ(requests[0].Kind, ui::Dialog_Kind::Open);
    EXPECT_EQ(requests[1].Kind, ui::Dialog_Kind::Save);
    EXPECT_EQ(requests[4].Default_Suffix, "bin");
}

TEST_F(File_Dialogs_Test, EachDialogRemembersTheFilterEntryLastChosen) {
    test::Dialog_Script script{dialogs};
    script.Answer(Q(files.Path("a")), QStringLiteral("All Files (*)"));
    script.Answer(Q(files.Path("b.raw")));
    script.Answer(std::nullopt);
    script.Answer(std::nullopt, QStringLiteral("IMG File (*.img)"));
    script.Answer(std::nullopt);

    dialogs.Open("IMG File (*.img)|*.img|All Files (*.*)|*.*", "img");
    dialogs.Save("Raw File (*.raw)|*.raw|All Files (*.*)|*.*", "raw");
    dialogs.Open("Raw File (*.raw)|*.raw|All Files (*.*)|*.*", "raw");
    // A choice in a cancelled dialog is not remembered.
    dialogs.Open("IMG File (*.img)|*.img|All Files (*.*)|*.*", "img");
    dialogs.Open("IMG File (*.img)|*.img|All Files (*.*)|*.*", "img");

    const auto& requests = script.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].Filters, QStringList({"IMG File (*.img)", "All Files (*)"}));
    EXPECT_EQ(requests[0].Selected_Filter, "IMG File (*.img)");
    EXPECT_EQ(requests[1].Selected_Filter, "Raw File (*.raw)");
    // The second entry stays chosen in the open dialog, whatever the filter list.
    EXPECT_EQ(requests[2].Selected_Filter, "All Files (*)");
    EXPECT_EQ(requests[3].Selected_Filter, "All Files (*)");
    EXPECT_EQ(requests[4].Selected_Filter, "All Files (*)");
}

// ---- The real dialogs ---------------------------------------------------------------------

void Type_Name_And_Accept(QFileDialog* dialog, const QString& name) {
    auto* name_edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name_edit, nullptr);
    // Set rather than typed: the completer's popup would take the Return key.
    name_edit->setFocus();
    name_edit->setText(name);
    QTest::keyClick(name_edit, Qt::Key_Return);
}

TEST_F(File_Dialogs_Test, RealOpenDialogTakesATypedMissingNameWithItsDefaultExtension) {
    std::optional<QString> chosen;
    {
        test::Modal_Handler handler([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(dialog->nameFilters(), QStringList({"IMG File (*.img)", "All Files (*)"}));
            EXPECT_EQ(dialog->selectedNameFilter(), "IMG File (*.img)");
            EXPECT_EQ(dialog->defaultSuffix(), "img");
            EXPECT_EQ(dialog->directory().absolutePath() + "/", Q(program.Path()));
            // Another filter entry, chosen as a user would.
            dialog->selectNameFilter(QStringLiteral("All Files (*)"));
            Type_Name_And_Accept(dialog, Q(files.Path("missing")));
        });
        chosen = dialogs.Open("IMG File (*.img)|*.img|All Files (*.*)|*.*", "img");
        EXPECT_TRUE(handler.Handled());
    }
    EXPECT_EQ(chosen, Q(files.Path("missing.img")));
    EXPECT_EQ(dialogs.Last_Directory(), Q(files.Path()));

    // Shown again: the remembered folder, name and filter entry.
    test::Modal_Handler handler([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog, dialogs.Open_Dialog());
        EXPECT_EQ(dialog->directory().absolutePath() + "/", Q(files.Path()));
        EXPECT_EQ(dialog->selectedNameFilter(), "All Files (*)");
        auto* name_edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name_edit, nullptr);
        EXPECT_EQ(name_edit->text(), "missing.img");
        dialog->reject();
    });
    EXPECT_EQ(dialogs.Open("Raw File (*.raw)|*.raw|All Files (*.*)|*.*", "raw"), std::nullopt);
    EXPECT_TRUE(handler.Handled());
    EXPECT_EQ(dialogs.Last_Directory(), Q(files.Path()));
}

TEST_F(File_Dialogs_Test, RealSaveDialogReplacesAnExistingFileWithoutAsking) {
    test::Write_Bytes(files.Path("old.raw"), {1, 2, 3});
    {
        // An open dialog records the folder.
        test::Dialog_Script script{dialogs, {Q(files.Path("old.raw"))}};
        ASSERT_EQ(dialogs.Open("Raw File (*.raw)|*.raw", "raw"), Q(files.Path("old.raw")));
    }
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
    EXPECT_EQ(dialogs.Save("Raw File (*.raw)|*.raw|All Files (*.*)|*.*", "raw"),
              Q(files.Path("old.raw")));
    EXPECT_TRUE(handler.Handled());
    EXPECT_EQ(dialogs.Last_Directory(), Q(files.Path()));
    EXPECT_EQ(dialogs.Save_File_Name(), Q(files.Path("old.raw")));
}

} // namespace
