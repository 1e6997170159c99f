// The message boxes and the error display that every tab shows, without the window.
#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "ui/QtTestSupport.h"
#include "ui/WindowFixture.h"
#include "ui/services/MessageBoxes.h"

namespace {

// Feeds failures and messages to message boxes that have no parent window and checks the kind,
// caption and text that result. Most tests attach a recorder to the shared prompts, so no box
// opens and the requests can be read afterwards. The last test attaches none: real boxes open, and
// a handler set up beforehand inspects and closes them.
class MessageBoxesTest : public ::testing::Test {
protected:
    // Declared before the message boxes, which are constructed with it: members are initialised in
    // the order of declaration and destroyed in reverse.
    test::TestPrompts m_prompts;
    ui::MessageBoxes m_messageBoxes{m_prompts, nullptr};
};

struct FailureCase {
    const char* name;
    std::function<void()> fail;
    const char* shown;
};

TEST_F(MessageBoxesTest, RunGuardedStopsAtTheFailingStepAndShowsTheErrorDisplay) {
    // The system's own error numbers.
#ifdef _WIN32
    constexpr int NotFound = 2, FolderNotFound = 3, Denied = 5, DiskFull = 112;
    const char* const fullDisk = "I/O error 112.";
#else
    // Here a missing file and a missing folder share one number, so only the second argument of
    // the folder case tells them apart. On Windows the numbers differ as well.
    constexpr int NotFound = ENOENT, FolderNotFound = ENOENT, Denied = EACCES, DiskFull = ENOSPC;
    const char* const fullDisk = "I/O error 28.";
#endif
    // The expected texts include the full stop the error display adds: "out of memory" ends in
    // "y", which sorts above ".", and gains one, while "stopped." stays as it is. A full disk has
    // no wording of its own and shows its number.
    const FailureCase cases[] = {
        {"missing file", [] { throw platform::IoError(NotFound); }, "File not found."},
        {"missing folder", [] { throw platform::IoError(FolderNotFound, true); },
         "Invalid filename."},
        {"read-only", [] { throw platform::IoError(Denied); }, "File access denied."},
        {"full disk", [] { throw platform::IoError(DiskFull); }, fullDisk},
        {"empty number", [] { platform::strToInt(""); }, "'' is not a valid integer value."},
        {"other exception", [] { throw std::runtime_error("out of memory"); }, "out of memory."},
        // Nothing is added after a message that ends in a character sorting at or below ".".
        {"ends in a dot", [] { throw std::runtime_error("stopped."); }, "stopped."},
    };
    for (const auto& failure : cases) {
        SCOPED_TRACE(failure.name);
        // A new recorder for each case, so the count of one box below refers to this failure
        // alone.
        test::BoxRecorder boxes{m_prompts};
        int steps = 0;
        EXPECT_NO_THROW(m_messageBoxes.runGuarded([&] {
            ++steps;
            failure.fail();
            ++steps;
        }));
        // The first increment ran and the throw skipped the second. A 2 would mean the handler
        // went on after the failure, a 0 that it never started.
        EXPECT_EQ(steps, 1);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, ui::BoxKind::ErrorDisplay);
        EXPECT_EQ(boxes.boxes[0].caption, test::TestProgramTitle);
        EXPECT_EQ(boxes.boxes[0].text, QString::fromLatin1(failure.shown));
    }
}

TEST_F(MessageBoxesTest, RunGuardedShowsNothingWhenTheHandlerSucceeds) {
    test::BoxRecorder boxes{m_prompts};
    bool ran = false;
    m_messageBoxes.runGuarded([&] { ran = true; });
    // Without this, a guard that never called its handler would pass too, as it would show no box
    // either.
    EXPECT_TRUE(ran);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(MessageBoxesTest, ImportMessagesBecomeErrorAndInformationBoxes) {
    test::BoxRecorder boxes{m_prompts};
    m_messageBoxes.showMessageBox(img::Message{img::MessageKind::Error, "Bad Palette.555 file"});
    m_messageBoxes.showMessageBox(
        img::Message{img::MessageKind::Information, "Circuit Image succesfully loaded"});
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].kind, ui::BoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
    // Passed on unchanged: unlike the error display, an import message gains no full stop.
    EXPECT_EQ(boxes.boxes[0].text, "Bad Palette.555 file");
    EXPECT_EQ(boxes.boxes[1].kind, ui::BoxKind::Information);
    EXPECT_EQ(boxes.boxes[1].caption, "Information");
    EXPECT_EQ(boxes.boxes[1].text, "Circuit Image succesfully loaded");
}

// The real boxes: icon, caption, the text exactly as passed, one OK button, Escape or Return
// closes.
struct RealBoxCase {
    const char* name;
    std::function<void()> show;
    QMessageBox::Icon icon;
    QString caption;
    QString text;
    Qt::Key closeKey;
};

// Opens each real box and checks it from inside the handler, since it can only be inspected while
// it is open.
TEST_F(MessageBoxesTest, RealMessageBoxesShowTheirTextAsGivenWithOneOkButton) {
    const RealBoxCase cases[] = {
        {"error",
         [&] {
             m_messageBoxes.showMessageBox(ui::BoxKind::Error,
                                           "Color (R:255 G:0 B:0) not in Palette");
         },
         QMessageBox::Critical, "Error", "Color (R:255 G:0 B:0) not in Palette", Qt::Key_Escape},
        // Markup stays text.
        {"information",
         [&] { m_messageBoxes.showMessageBox(ui::BoxKind::Information, "<b>bold</b> & more"); },
         QMessageBox::Information, "Information", "<b>bold</b> & more", Qt::Key_Return},
        {"error display", [&] { m_messageBoxes.showErrorDisplay("File not found"); },
         QMessageBox::Critical, test::TestProgramTitle, "File not found.", Qt::Key_Escape},
    };
    for (const auto& boxCase : cases) {
        SCOPED_TRACE(boxCase.name);
        test::ModalHandler handler([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->icon(), boxCase.icon);
            EXPECT_EQ(box->windowTitle(), boxCase.caption);
            EXPECT_EQ(box->text(), boxCase.text);
            // With Qt's automatic format the markup in the second case would be drawn as bold
            // text, although text() would still return the same string.
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            // Fatal, because taking the first element of an empty list on the next line would be
            // invalid.
            ASSERT_EQ(box->buttons().size(), 1);
            EXPECT_EQ(box->standardButton(box->buttons().constFirst()), QMessageBox::Ok);
            // Sent last: it closes the box, and with that the call that showed it can return.
            QTest::keyClick(box, boxCase.closeKey);
        });
        boxCase.show();
        EXPECT_TRUE(handler.handled());
        // Shows that the key really closed the box, so none is left open to disturb the next case.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

} // namespace
