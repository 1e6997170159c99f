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
#include "ui/MessageBoxes.h"
#include "ui/QtTestSupport.h"
#include "ui/WindowFixture.h"

namespace {

class Message_Boxes_Test : public ::testing::Test {
protected:
    ui::MessageBoxes message_boxes{nullptr};
};

struct Failure_Case {
    const char* Name;
    std::function<void()> Fail;
    const char* Shown;
};

TEST_F(Message_Boxes_Test, RunGuardedStopsAtTheFailingStepAndShowsTheErrorDisplay) {
    const Failure_Case cases[] = {
        {"missing file", [] { throw platform::IoError(ENOENT); }, "File not found."},
        {"missing folder", [] { throw platform::IoError(ENOENT, true); }, "Invalid filename."},
        {"read-only", [] { throw platform::IoError(EACCES); }, "File access denied."},
        {"full disk", [] { throw platform::IoError(ENOSPC); }, "I/O error 28."},
        {"empty number", [] { platform::Str_To_Int(""); }, "'' is not a valid integer value."},
        {"other exception", [] { throw std::runtime_error("out of memory"); }, "out of memory."},
        // Nothing is added after a message that ends in a character sorting at or below ".".
        {"ends in a dot", [] { throw std::runtime_error("stopped."); }, "stopped."},
    };
    for (const auto& failure : cases) {
        SCOPED_TRACE(failure.Name);
        test::Box_Recorder boxes{message_boxes};
        int steps = 0;
        EXPECT_NO_THROW(message_boxes.Run_Guarded([&] {
            ++steps;
            failure.Fail();
            ++steps;
        }));
        EXPECT_EQ(steps, 1);
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Kind, ui::Box_Kind::Error_Display);
        EXPECT_EQ(boxes.Boxes[0].Caption, test::Test_Program_Title);
        EXPECT_EQ(boxes.Boxes[0].Text, QString::fromLatin1(failure.Shown));
    }
}

TEST_F(Message_Boxes_Test, RunGuardedShowsNothingWhenTheHandlerSucceeds) {
    test::Box_Recorder boxes{message_boxes};
    bool ran = false;
    message_boxes.Run_Guarded([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(Message_Boxes_Test, ImportMessagesBecomeErrorAndInformationBoxes) {
    test::Box_Recorder boxes{message_boxes};
    message_boxes.Show_Message_Box(Message{Message_Kind::Error, "Bad Palette.555 file"});
    message_boxes.Show_Message_Box(
        Message{Message_Kind::Information, "Circuit Image succesfully loaded"});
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
    std::function<void()> Show;
    QMessageBox::Icon Icon;
    QString Caption;
    QString Text;
    Qt::Key Close_Key;
};

TEST_F(Message_Boxes_Test, RealMessageBoxesShowTheirTextAsGivenWithOneOkButton) {
    const Real_Box_Case cases[] = {
        {"error",
         [&] {
             message_boxes.Show_Message_Box(ui::Box_Kind::Error,
                                            "Color (R:255 G:0 B:0) not in Palette");
         },
         QMessageBox::Critical, "Error", "Color (R:255 G:0 B:0) not in Palette", Qt::Key_Escape},
        // Markup stays text.
        {"information",
         [&] { message_boxes.Show_Message_Box(ui::Box_Kind::Information, "<b>bold</b> & more"); },
         QMessageBox::Information, "Information", "<b>bold</b> & more", Qt::Key_Return},
        {"error display", [&] { message_boxes.Show_Error_Display("File not found"); },
         QMessageBox::Critical, test::Test_Program_Title, "File not found.", Qt::Key_Escape},
    };
    for (const auto& box_case : cases) {
        SCOPED_TRACE(box_case.Name);
        test::Modal_Handler handler([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->icon(), box_case.Icon);
            EXPECT_EQ(box->windowTitle(), box_case.Caption);
            EXPECT_EQ(box->text(), box_case.Text);
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            ASSERT_EQ(box->buttons().size(), 1);
            EXPECT_EQ(box->standardButton(box->buttons().constFirst()), QMessageBox::Ok);
            QTest::keyClick(box, box_case.Close_Key);
        });
        box_case.Show();
        EXPECT_TRUE(handler.Handled());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

} // namespace
