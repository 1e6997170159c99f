// The window program's command line, and the file it names opened on its tab.
#include <QDir>

#include "QuarnelVersion.h"

#include "img/ImgFile.h"
#include "tracklist/TrackList.h"
#include "ui/WindowFixture.h"
#include "ui/shell/ProgramArguments.h"
#include "ui/widgets/MaskedEdit.h"
#include "ui/widgets/SpinEdit.h"

namespace ui {
void PrintTo(ProgramArguments::Action action, std::ostream* out) {
    const char* const names[] = {"Run", "Help", "Version", "Error"};
    *out << names[static_cast<int>(action)];
}
} // namespace ui

namespace {

// What --version prints: the window's caption, "Quarnel Composer" and the version.
const QString VersionLine =
    QStringLiteral("Quarnel Composer ") + QLatin1String(QuarnelVersion) + QLatin1Char('\n');

using Action = ui::ProgramArguments::Action;
using test::Bytes;
using test::q;

TEST(ProgramArguments, AskForAFileHelpOrTheVersion) {
    const QString here = QDir::currentPath();
    // An absolute path stays as it is.
#ifdef _WIN32
    const QString absolute = "C:/tmp/Circuits.bin";
#else
    const QString absolute = "/tmp/Circuits.bin";
#endif
    const struct {
        QStringList arguments;
        Action action;
        QString file;
        QString text;
    } cases[] = {
        {{"Quarnel"}, Action::Run, "", ""},
        {{"Quarnel", "track.img"}, Action::Run, here + "/track.img", ""},
        {{"Quarnel", absolute}, Action::Run, absolute, ""},
        // A file whose name starts with a dash, after "--".
        {{"Quarnel", "--", "-odd.img"}, Action::Run, here + "/-odd.img", ""},
        {{"Quarnel", "--version"}, Action::Version, "", VersionLine},
        {{"Quarnel", "a.img", "b.img"},
         Action::Error,
         "",
         "Only one file can be opened: 'a.img' and 'b.img' were given."},
        {{"Quarnel", "--bogus"}, Action::Error, "", "Unknown option 'bogus'."},
        // Only what the program acts on is offered: Qt's --help-all would only open the window.
        {{"Quarnel", "--help-all"}, Action::Error, "", "Unknown option 'help-all'."},
    };
    for (const auto& line : cases) {
        SCOPED_TRACE(line.arguments.join(' ').toStdString());
        const ui::ProgramArguments parsed = ui::parseProgramArguments(line.arguments);
        EXPECT_EQ(parsed.action, line.action);
        EXPECT_EQ(parsed.file, line.file);
        EXPECT_EQ(parsed.text, line.text);
    }

    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const ui::ProgramArguments help = ui::parseProgramArguments({"Quarnel", option});
        EXPECT_EQ(help.action, Action::Help);
        EXPECT_TRUE(help.text.contains("[FILE]")) << help.text.toStdString();
        EXPECT_TRUE(help.text.contains("--version")) << help.text.toStdString();
        EXPECT_TRUE(help.text.simplified().contains("load on the Circuits.bin Composer tab"))
            << help.text.toStdString();
        EXPECT_FALSE(help.text.contains("help-all")) << help.text.toStdString();
    }
}

// Before the window's application exists, Qt's own options may still be there: they and their
// values are passed over, so that a refusal, help and the version need no display, while what is
// left is read as it will be once the application has taken them out.
TEST(ProgramArguments, QtOptionsArePassedOverBeforeTheApplicationTakesThem) {
    const QString here = QDir::currentPath();
    const struct {
        QStringList arguments;
        Action action;
        QString file;
        QString text;
    } cases[] = {
        {{"Quarnel", "-platform", "offscreen", "track.img"}, Action::Run, here + "/track.img", ""},
        {{"Quarnel", "--platform", "xcb", "-style=fusion", "-reverse", "track.img"},
         Action::Run,
         here + "/track.img",
         ""},
        {{"Quarnel", "-qwindowtitle", "Quarnel", "-widgetcount"}, Action::Run, "", ""},
        {{"Quarnel", "-platform", "offscreen", "--bogus"},
         Action::Error,
         "",
         "Unknown option 'bogus'."},
        {{"Quarnel", "-style", "fusion", "a.img", "b.img"},
         Action::Error,
         "",
         "Only one file can be opened: 'a.img' and 'b.img' were given."},
        {{"Quarnel", "-platform", "offscreen", "--version"}, Action::Version, "", VersionLine},
        // After "--" every word is a file, Qt's option names too.
        {{"Quarnel", "--", "-reverse"}, Action::Run, here + "/-reverse", ""},
    };
    for (const auto& line : cases) {
        SCOPED_TRACE(line.arguments.join(' ').toStdString());
        const ui::ProgramArguments parsed =
            ui::parseProgramArguments(line.arguments, ui::QtOptions::StillThere);
        EXPECT_EQ(parsed.action, line.action);
        EXPECT_EQ(parsed.file, line.file);
        EXPECT_EQ(parsed.text, line.text);
    }
    EXPECT_EQ(ui::parseProgramArguments({"Quarnel", "-platform", "offscreen"}).action,
              Action::Error)
        << "once the application has taken them, no option of Qt's is passed over";
}

class OpenFileTest : public test::WindowTest {};

TEST_F(OpenFileTest, AnImgOpensOnTheExtractorTabAsIfChosenWithBrowse) {
    const std::string good = m_files.path("track.IMG");
    test::writeBytes(good, test::makeImgBytes(170, 3));
    ASSERT_EQ(tabs()->currentIndex(), 0);

    m_window->openFile(q(good));
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_TRUE(extractor().isVisible());
    EXPECT_EQ(findEdit("Source_IMG_File_Edit")->text(), q(good));
    ASSERT_NE(extractor().currentImgFile(), nullptr);
    EXPECT_EQ(extractor().currentImgFile()->height(), 170);
    EXPECT_TRUE(findButton("Extract_Circuit_Name_2_From_IMG_Btn")->isEnabled());
    EXPECT_EQ(dialogs().lastDirectory(), q(m_files.path()));

    // A missing file shows its code, as a typed name in the dialog does.
    m_window->openFile(q(m_files.path("missing.img")));
    EXPECT_EQ(findEdit("Source_IMG_File_Edit")->text(), "Error : 1");
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(OpenFileTest, NamesBeyondAsciiReachTheFile) {
    // The folder too: the remembered folder is made from the path the file layer was given.
    const std::string folder = m_files.path("Pistes \u00e9t\u00e9 \u65e5\u672c");
    ASSERT_TRUE(test::makeFolder(folder));
    const std::string path = folder + "/Circuit \u00e9 \u65e5\u672c.img";
    test::writeBytes(path, test::makeImgBytes(168, 5));
    // The text as a dialog would give it, made without the window's own conversions.
    const QString chosen = QString::fromUtf8(path.c_str());

    m_window->openFile(chosen);
    EXPECT_EQ(findEdit("Source_IMG_File_Edit")->text(), chosen);
    ASSERT_NE(extractor().currentImgFile(), nullptr);
    EXPECT_EQ(extractor().currentImgFile()->height(), 168);
    EXPECT_EQ(dialogs().lastDirectory(), QString::fromUtf8((folder + "/").c_str()));
}

TEST_F(OpenFileTest, ATrackListLoadsOnTheCircuitsBinTab) {
    tracklist::TrackRecord record;
    record.fileName = "Alder";
    record.menuName = "Alderwood";
    record.tga1 = "sm_Alder.tga";
    record.length = 1200;
    record.laps = 7;
    const std::string path = m_files.path("CIRCUITS.BIN");
    tracklist::writeTrackList(path, record);
    selectTab(2);

    m_window->openFile(q(path));
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(find<ui::MaskedEdit>("Circuit_Bin_File_Name_MEdit")->fieldText(), "Alder");
    EXPECT_EQ(find<ui::MaskedEdit>("Circuit_Bin_Name_MEdit")->fieldText(), "Alderwood");
    EXPECT_EQ(find<ui::MaskedEdit>("Circuit_Bin_Length_MEdit")->fieldText(), "1200");
    EXPECT_EQ(find<ui::SpinEdit>("Circuit_Bin_Nbr_Laps_Spin")->value(), 7);
    EXPECT_EQ(dialogs().lastDirectory(), q(m_files.path()));

    // A file that cannot be read: the error display, the fields as they were.
    m_window->openFile(q(m_files.path("gone.bin")));
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].kind, ui::BoxKind::ErrorDisplay);
    EXPECT_EQ(m_boxes.boxes[0].text, "File not found.");
    EXPECT_EQ(find<ui::MaskedEdit>("Circuit_Bin_Name_MEdit")->fieldText(), "Alderwood");
}

} // namespace
