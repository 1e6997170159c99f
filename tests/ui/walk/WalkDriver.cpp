/*
 * Plays walks on a real main window and on a model of it side by side, and reports the first point
 * where they disagree. A Session owns both: step() performs the action with simulated input while
 * a ShownWatch closes whatever would block, then applies the action to the model and compares
 * screen, focus, documents and disk. generate() draws actions from a seed and the model's state,
 * play() repeats a kept walk, and shrink() replays ever shorter ones that still end in the same
 * aspect. A session is good only up to its first disagreement, since the comparison also sets the
 * baseline for the next step.
 */
#include "ui/walk/WalkDriver.h"

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include <sys/stat.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QByteArray>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "platform/Errors.h"
#include "support/TestSupport.h"
#include "ui/QtTestSupport.h"
#include "ui/WidgetTestHelpers.h"
#include "ui/WindowFixture.h"
#include "ui/panels/ImgComposerPanel.h"
#include "ui/panels/ImgExtractorPanel.h"
#include "ui/services/FilePaths.h"
#include "ui/shell/MainWindow.h"
#include "ui/walk/WindowModel.h"

namespace walk {

namespace {

using Gesture = Action::Gesture;

// Indexed by tab, so the order is that of the tabs; compare() expects just the panel of the
// model's tab to be visible.
constexpr const char* PanelNames[] = {"Circuit_Bin_Panel", "IMG_Extractor_Panel",
                                      "IMG_Composer_Panel"};
// In the order of Key. Tab, Backtab and the page keys stand here without Ctrl, which modifiersOf()
// adds, so CtrlTab is Key_Tab with the control modifier.
constexpr Qt::Key QtKeys[] = {Qt::Key_Tab,       Qt::Key_Backtab, Qt::Key_Escape,  Qt::Key_Return,
                              Qt::Key_Backspace, Qt::Key_Delete,  Qt::Key_Home,    Qt::Key_End,
                              Qt::Key_Left,      Qt::Key_Right,   Qt::Key_Up,      Qt::Key_Down,
                              Qt::Key_Space,     Qt::Key_Tab,     Qt::Key_Backtab, Qt::Key_PageDown,
                              Qt::Key_PageUp};
// Catches a key added to one table and not the other, but not two entries in a different order.
static_assert(std::size(QtKeys) == std::size(KeyNames));
// The modifiers held with each key.
Qt::KeyboardModifiers modifiersOf(Key key) {
    // Only this key needs Shift as well; CtrlPageUp also steps back a tab, but with Ctrl alone.
    if (key == Key::CtrlShiftTab)
        return Qt::ControlModifier | Qt::ShiftModifier;
    return tabStep(key) != 0 ? Qt::ControlModifier : Qt::NoModifier;
}

std::string quoted(const QString& text) {
    return "\"" + text.toStdString() + "\"";
}

std::string describe(const ui::DialogRequest& request) {
    std::ostringstream out;
    out << (request.kind == ui::DialogKind::Open ? "open" : "save") << " ["
        << request.filters.join(QStringLiteral(", ")).toStdString() << "] selected "
        << quoted(request.selectedFilter) << " suffix " << quoted(request.defaultSuffix)
        << " (action's " << quoted(request.actionExtension) << ") in " << quoted(request.directory)
        << " proposing " << quoted(request.proposedName);
    return out.str();
}

std::string describe(const ui::BoxRequest& box) {
    // Indexed by the box's kind, so the order must follow that enum.
    const char* kinds[] = {"Error", "Information", "error display"};
    return std::string(kinds[static_cast<int>(box.kind)]) + " " + quoted(box.caption) + " " +
           quoted(box.text) + (box.detail.isEmpty() ? "" : " detail " + quoted(box.detail));
}

template <typename Item> std::string describe(const std::vector<Item>& items) {
    std::string out = "[";
    // The opening bracket makes the length 1, so the separator goes in only from the second item
    // on; an empty list gives "[]".
    for (const Item& item : items)
        out += (out.size() > 1 ? "; " : "") + describe(item);
    return out + "]";
}

std::string describe(const Focus& focus) {
    switch (focus.where) {
    case Focus::Where::Nowhere:
        return "nowhere";
    case Focus::Where::TabStrip:
        return "the tab strip";
    default:
        return info(focus.control).name;
    }
}

std::string describe(const Cursor& cursor) {
    // A selection is written as start+length and then the cursor, since the cursor may stand at
    // either end: characters 1 to 3 selected from the left read "selection 1+3 cursor 4".
    if (cursor.selectionLength > 0)
        return "selection " + std::to_string(cursor.selectionStart) + "+" +
               std::to_string(cursor.selectionLength) + " cursor " +
               std::to_string(cursor.position);
    return "cursor " + std::to_string(cursor.position);
}

// Where a document differs from another; empty when they are the same.
std::string documentDifference(const img::ImgFile* window, const img::ImgFile* model) {
    // Either side may have no document. Two nulls agree and a single one is a difference, so both
    // pointers can be followed below.
    if (!window || !model)
        return window == model ? ""
               : window        ? "the window has one, the model none"
                               : "the model has one, the window none";
    if (window->header() != model->header())
        return "header";
    if (window->palette() != model->palette())
        return "palette";
    if (window->paletteRgb() != model->paletteRgb())
        return "palette as RGB";
    if (window->paletteCount() != model->paletteCount())
        return "usable palette entries " + std::to_string(window->paletteCount()) + ", model " +
               std::to_string(model->paletteCount());
    if (window->pixels() != model->pixels())
        return "pixels";
    for (const img::NameImage which : {img::NameImage::Normal, img::NameImage::Mirrored})
        if (window->nameImage(which) != model->nameImage(which))
            return "name images";
    return "";
}

std::string describeLines(const std::vector<std::string>& lines) {
    std::string out = "[";
    for (const std::string& line : lines)
        out += (out.size() > 1 ? " | " : "") + line;
    return out + "]";
}

bool sameRequest(const ui::DialogRequest& a, const ui::DialogRequest& b) {
    // These are the same seven fields that describe() prints for a request, so a field added here
    // should be added there too, or a report could show two equal texts.
    return a.kind == b.kind && a.filters == b.filters && a.selectedFilter == b.selectedFilter &&
           a.defaultSuffix == b.defaultSuffix && a.actionExtension == b.actionExtension &&
           a.directory == b.directory && a.proposedName == b.proposedName;
}

bool sameBox(const ui::BoxRequest& a, const ui::BoxRequest& b) {
    return a.kind == b.kind && a.caption == b.caption && a.text == b.text && a.detail == b.detail;
}

// What identifies a file's version on disk: a replaced file is a new file.
struct Stamp {
    // Tells a file put in another's place from the old one even where size and time agree.
    ino_t inode = 0;
    off_t size = 0;
    // In nanoseconds since the epoch: 2 s and 5 ns are kept as 2000000005.
    std::int64_t modified = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
};

// ---- Popups and modal dialogs ----------------------------------------------------------------

// What a popup or a modal dialog shows, in one line: a menu its entries, a dialog its name.
std::string describeShown(QWidget* shown) {
    // The line is compared with the model's as plain text, so a change of wording or separator
    // here is a disagreement until the model's line changes as well.
    std::string line;
    if (auto* menu = qobject_cast<QMenu*>(shown)) {
        line = "menu " + menu->objectName().toStdString() + ":";
        // One space before the first entry and "; " before the others: "menu NAME: A; B
        // (disabled)".
        const char* separator = " ";
        for (const QAction* action : menu->actions()) {
            line += separator + action->text().toStdString() +
                    (action->isEnabled() ? "" : " (disabled)");
            separator = "; ";
        }
        return line;
    }
    if (shown->objectName() == QLatin1String("Unmatched_Colours_Dlg")) {
        const auto* file =
            shown->findChild<QLabel*>(QStringLiteral("Unmatched_Colours_File_Label"));
        const auto* heading = shown->findChild<QLabel*>(QStringLiteral("Unmatched_Colours_Label"));
        const auto* list = shown->findChild<QListWidget*>(QStringLiteral("Unmatched_Colours_List"));
        // If one of the three is not found, the dialog falls through to the plain "dialog NAME"
        // line at the end, so nothing here follows a null pointer.
        if (file && heading && list) {
            std::vector<QString> lines;
            for (int row = 0; row < list->count(); ++row)
                lines.push_back(list->item(row)->text());
            // What is said of an indexed picture's colours follows the heading.
            QString said = heading->text();
            if (const auto* note =
                    shown->findChild<QLabel*>(QStringLiteral("Unmatched_Colours_Note_Label")))
                said += QStringLiteral(" | ") + note->text();
            return colourListLine(shown->windowTitle(), file->text(), said, lines);
        }
    }
    if (shown->objectName() == QLatin1String("Fit_Preview_Dlg")) {
        const auto* file = shown->findChild<QLabel*>(QStringLiteral("Fit_Preview_File_Label"));
        const auto* dithered =
            shown->findChild<QAbstractButton*>(QStringLiteral("Fit_Preview_Dither_Radio"));
        // The line tells which of the two remaps is selected at the moment of the call, so it has
        // to be made before the radio buttons are clicked.
        if (file && dithered)
            return fitPreviewLine(file->text(), dithered->isChecked());
    }
    return "dialog " + shown->objectName().toStdString();
}

// While a step is played, closes every popup and modal dialog that shows (their exec() would
// block the walk) and records each: the circuit image's menu gets the entry that the action
// chooses, the first time it shows, and a fit's preview the action's answer, by its controls;
// anything else is left with Escape or rejected, and the comparison with the model reports it.
class ShownWatch {
public:
    // Must exist before the action is performed. A menu or dialog run with exec() spins its own
    // event loop, and this timer firing in that loop is what gets the blocked call to return.
    ShownWatch(MenuEntry entry, PreviewAnswer preview) : m_entry(entry), m_preview(preview) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    ~ShownWatch() { m_timer.stop(); }
    // The timer's lambda holds this object's address, so a watch must stay where it was built.
    ShownWatch(const ShownWatch&) = delete;
    ShownWatch& operator=(const ShownWatch&) = delete;

    // Stops watching and closes whatever is still open, noting it.
    void finish() {
        // Stopped first, so that poll() does not record the same widget a second time while the
        // events below are processed.
        m_timer.stop();
        // Bounded, because a widget that refuses to close would be found again in each round.
        for (int i = 0; i < 10; ++i) {
            QWidget* open = openWidget();
            if (!open)
                break;
            shown.push_back(describeShown(open) + " (left open)");
            close(open);
            QCoreApplication::processEvents();
        }
    }

    // In the order they showed. step() takes the list only after finish(), which may still add to
    // it.
    std::vector<std::string> shown;

private:
    static QWidget* openWidget() {
        // A popup lies over a modal dialog and takes the input, so it has to go first.
        if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->isVisible())
            return popup;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
            return modal;
        return nullptr;
    }

    static void close(QWidget* open) {
        // reject() ends a dialog's exec() as Cancel does. A menu gets the key a person would
        // press, and any other widget is simply closed.
        if (auto* dialog = qobject_cast<QDialog*>(open))
            dialog->reject();
        else if (qobject_cast<QMenu*>(open))
            QTest::keyClick(open, Qt::Key_Escape);
        else
            open->close();
    }

    void poll() {
        QWidget* open = openWidget();
        if (!open)
            return;
        // Recorded before it is answered, since the line must hold the state it opened in. One
        // widget is handled at each tick; a dialog that follows waits for the next.
        shown.push_back(describeShown(open));
        auto* menu = qobject_cast<QMenu*>(open);
        // A widget that will not close is not recorded forever.
        if (shown.size() > 20) {
            // Reached at the 21st record. Hiding the widget also ends a dialog's exec(), so the
            // step can return and the long list of lines reports the trouble.
            m_timer.stop();
            open->hide();
            return;
        }
        if (open->objectName() == QLatin1String("Fit_Preview_Dlg") && !m_answered) {
            // One answer a step: a second preview, or one that stayed open after Keep, goes to
            // close() at the next tick and is rejected.
            m_answered = true;
            if (answerPreview(open))
                return;
        }
        if (menu && menu->objectName() == QLatin1String(CircuitImageMenuName) &&
            m_entry != MenuEntry::Dismiss && !m_chosen) {
            // The entry is chosen once, even if it is not found in the menu; if the menu shows
            // again in this step, it is left with Escape.
            m_chosen = true;
            auto* action = menu->findChild<QAction*>(
                QString::fromLatin1(MenuEntryObjectNames[static_cast<int>(m_entry)]));
            if (action) {
                // Return triggers the highlighted entry, so it is highlighted first; a disabled
                // entry is thereby treated as the menu itself treats it.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        close(open);
    }

    // Keep with the remap the action chose, as a person clicks; Cancel is left to close().
    bool answerPreview(QWidget* preview) const {
        // False sends the preview on to close(), which rejects it. A missing radio or Keep button
        // ends there too, so the dialog does not stay open and block the step.
        if (m_preview == PreviewAnswer::Cancel)
            return false;
        // KeepShown leaves the pointer null: no radio is touched and Keep takes the remap the
        // preview opened on.
        const char* radio = m_preview == PreviewAnswer::KeepNearest    ? "Fit_Preview_Nearest_Radio"
                            : m_preview == PreviewAnswer::KeepDithered ? "Fit_Preview_Dither_Radio"
                                                                       : nullptr;
        if (radio) {
            auto* button = preview->findChild<QAbstractButton*>(QString::fromLatin1(radio));
            if (!button)
                return false;
            button->click();
        }
        auto* keep = preview->findChild<QAbstractButton*>(QStringLiteral("Fit_Preview_Keep_Btn"));
        if (!keep)
            return false;
        keep->click();
        return true;
    }

    QTimer m_timer;
    MenuEntry m_entry;
    PreviewAnswer m_preview;
    bool m_chosen = false;
    bool m_answered = false;
};

// ---- Random choices, the same on every machine for a seed -------------------------------------

class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() {
        // Unsigned 64-bit arithmetic wraps the same way on each platform, so the sequence depends
        // on the seed alone. A change to a constant or a shift changes the walk that a seed stands
        // for.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The result is 0 to n - 1, as 17 drawn with n = 5 gives 2. n must be above zero, since it
    // divides.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // True for the draws 0 to p - 1, so percent(12) holds for 12 of the 100 values.
    bool percent(int p) { return below(100) < p; }
    // The list must not be empty. The result refers into it, so it must be used or copied before
    // the list goes.
    template <typename T> const T& of(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }

private:
    std::uint64_t m_state;
};

// ---- One window and its model ---------------------------------------------------------------

class Session {
public:
    explicit Session(int setup, BrokenRule broken = BrokenRule::None)
        : m_pool(poolEntries(setup)), m_places{m_poolFolder.path(), m_programFolder.path(),
                                               m_dataFolder.path()} {
        // The files are laid out before the window and the model are built, and both are given the
        // same places to look in.
        makePool(m_places, m_pool);
        m_window = std::make_unique<ui::MainWindow>(m_prompts, m_places.program, m_places.data);
        m_boxes = std::make_unique<test::BoxRecorder>(m_prompts);
        m_prompts.setAnswerer([this](ui::DialogRequest& request) { return answer(request); });
        // The error display's caption: this program's file name, already in lower case.
        m_model = std::make_unique<WindowModel>(
            m_places, m_pool, QStringLiteral("window_walk_tests"), m_scratch.path(), broken);
        // Keys are sent to the widget with the focus, and focus needs an active window; without
        // one each later step would mislead, so the session does not start.
        if (!test::showActive(*m_window))
            throw std::runtime_error("the window did not become active");
        QCoreApplication::processEvents();
        // Taken last, so that what the window writes while it starts belongs to the baseline and
        // is not blamed on the first step.
        m_stamps = stamps();
    }

    ~Session() {
        // The answerer's lambda holds this session, so it goes first. The recorder and the window,
        // both built on the prompts, follow while the prompts still exist.
        m_prompts.setAnswerer({});
        m_boxes.reset();
        m_window.reset();
    }

    const WindowModel& model() const { return *m_model; }
    const std::vector<PoolEntry>& pool() const { return m_pool; }

    // Plays the action on both; the first disagreement as (aspect, detail).
    std::optional<std::pair<std::string, std::string>> step(const Action& action) {
        // Kept in the session because answer() is called back from within the window's handler,
        // where the action is not at hand; compareDisk() reads it as well.
        m_action = action;
        // The button whose dialog the answer is for: clicked, or pressed with Space.
        m_actingButton.reset();
        if (action.gesture == Gesture::Click)
            m_actingButton = action.control;
        else if (action.gesture == Gesture::Press && action.key == Key::Space)
            m_actingButton = m_model->focus().control;
        // The prompts keep the requests of the whole session, so the count before the step marks
        // where this step's begin: with 4 before and 5 after, only the last is compared.
        const std::size_t asked = m_prompts.requests().size();
        m_boxes->boxes.clear();
        ShownWatch watch(action.entry, action.preview);
        // Every handler runs inside the error display: nothing may reach the event loop.
        try {
            perform(action);
            // Drops and deferred checks run from the event queue.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        } catch (const std::exception& error) {
            // The model has not been given the action here, so the two are out of step from now
            // on; play() and generate() both stop at the first finding.
            watch.finish();
            return differ("an exception escaped", error.what(), "none");
        } catch (...) {
            watch.finish();
            return differ("an exception escaped", "of an unknown type", "none");
        }
        watch.finish();
        m_shown = std::move(watch.shown);
        // On a desktop a menu never takes the activation from the window, and the window manager
        // gives it back once a modal dialog has closed; offscreen the platform activates every
        // window that shows and gives nothing back, sooner or later as the events come: the walk
        // gives it back, and the window then gives its focus back to the control that had it.
        if (!m_shown.empty() && QApplication::activeWindow() != m_window.get()) {
            m_window->activateWindow();
            // A window that stays inactive shows below as a difference in the focus.
            [[maybe_unused]] const bool active = QTest::qWaitFor(
                [this] { return QApplication::activeWindow() == m_window.get(); }, 1000);
        }
        const std::vector<ui::DialogRequest> requests(m_prompts.requests().begin() +
                                                          static_cast<std::ptrdiff_t>(asked),
                                                      m_prompts.requests().end());
        // From here on the model is in the state after the step. compare() reads that state as
        // well as the returned expectation, which covers what showed only during the step.
        const StepExpectation expected = m_model->apply(action);
        return compare(expected, requests);
    }

private:
    QWidget* widget(Ctl control) const {
        return test::findChild<QWidget>(*m_window, info(control).name);
    }
    QTabBar* tabs() const { return test::findChild<QTabBar>(*m_window, "Tab_Control_Tabs"); }

    // The line edit that shows a field's text and cursor.
    QLineEdit* lineOf(Ctl control) const {
        // A spin box edits through a line edit inside it, while the masked fields are line edits
        // themselves. A button gives null, so only fields may be asked for.
        QWidget* w = widget(control);
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            return spin->findChild<QLineEdit*>();
        return qobject_cast<QLineEdit*>(w);
    }

    std::optional<QString> answer(ui::DialogRequest& request) {
        // No answer means Cancel, which an action holds as an empty file.
        if (m_action.file.empty())
            return std::nullopt;
        // Walks draw the filter without knowing how many a dialog has, so it wraps: 5 with three
        // filters selects entry 2. The list of filters must not be empty.
        request.selectedFilter =
            request.filters[m_action.filter % static_cast<int>(request.filters.size())];
        return test::q(pathOf(m_places, m_action.file));
    }

    // The click goes to the native window at the mapped point, so Qt finds the widget under it as
    // it does for a real mouse; a widget that is covered does not get it.
    void clickAt(QWidget* target, QPoint local) {
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          target->mapTo(m_window.get(), local));
    }

    // The right clicks need a place and the two keys need the focus on the right control. play()
    // and chooseAction() ask the model's applicable() first for that reason.
    void openMenu(MenuWay way) {
        switch (way) {
        case MenuWay::RightClickField:
        case MenuWay::RightClickBrowse: {
            // Through the window, which makes a context-menu event of the right button.
            QWidget* target =
                widget(way == MenuWay::RightClickField ? Ctl::ImageEdit : Ctl::BrowseImage);
            QTest::mouseClick(m_window->windowHandle(), Qt::RightButton, Qt::NoModifier,
                              target->mapTo(m_window.get(), target->rect().center()));
            break;
        }
        case MenuWay::MenuKey: {
            // What the system sends for the context-menu key: to the focused control.
            QWidget* focused = test::focus();
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                    focused->mapToGlobal(QPoint(0, 0)));
            // sendEvent() delivers at once and returns after the handling, so the event can live
            // on the stack.
            QApplication::sendEvent(focused, &event);
            break;
        }
        case MenuWay::ShiftF10:
            QTest::keyClick(test::focus(), Qt::Key_F10, Qt::ShiftModifier);
            break;
        }
    }

    // May block within a call until the ShownWatch has closed what the gesture opened. Keys go to
    // whatever holds the focus, so an earlier step that moved it elsewhere changes what this one
    // does.
    void perform(const Action& action) {
        switch (action.gesture) {
        case Gesture::Tab:
            clickAt(tabs(), tabs()->tabRect(action.index).center());
            break;
        case Gesture::Click:
            test::clickInWindow(widget(action.control));
            break;
        case Gesture::Field: {
            // At the left edge: the cursor goes to the start.
            QLineEdit* line = lineOf(action.control);
            clickAt(line, QPoint(1, line->height() / 2));
            break;
        }
        case Gesture::Type:
            test::typeKeys(test::focus(), QString::fromStdString(action.text));
            break;
        case Gesture::Press:
            QTest::keyClick(test::focus(), QtKeys[static_cast<int>(action.key)],
                            modifiersOf(action.key));
            break;
        case Gesture::Drop: {
            QMimeData data;
            // A dragged file travels as a list of local URLs, as a file manager sends it.
            data.setUrls({QUrl::fromLocalFile(test::q(pathOf(m_places, action.file)))});
            QWidget* target = widget(action.control);
            test::dragAndDrop(*m_window, target->mapTo(m_window.get(), target->rect().center()),
                              data);
            break;
        }
        case Gesture::Open:
            m_window->openFile(test::q(pathOf(m_places, action.file)));
            break;
        case Gesture::Menu:
            openMenu(action.way);
            break;
        }
    }

    using Finding = std::optional<std::pair<std::string, std::string>>;
    // shrink() recognises a failure by its aspect, so the aspect must read the same from one
    // replay to the next; values that may vary, such as texts and counts, belong in the detail.
    static Finding differ(std::string aspect, const std::string& window, const std::string& model) {
        return std::pair{std::move(aspect), "window " + window + ", model " + model};
    }

    Finding compare(const StepExpectation& expected,
                    const std::vector<ui::DialogRequest>& requests) {
        if (m_shown != expected.shown)
            return differ("popups and modal dialogs", describeLines(m_shown),
                          describeLines(expected.shown));
        // The sizes are compared first because std::equal reads as many expected items as there
        // are real ones. describe() then prints both lists whole.
        if (requests.size() != expected.dialogs.size() ||
            !std::equal(requests.begin(), requests.end(), expected.dialogs.begin(), sameRequest))
            return differ("dialogs", describe(requests), describe(expected.dialogs));
        const auto& boxes = m_boxes->boxes;
        if (boxes.size() != expected.boxes.size() ||
            !std::equal(boxes.begin(), boxes.end(), expected.boxes.begin(), sameBox))
            return differ("boxes", describe(boxes), describe(expected.boxes));
        if (tabs()->currentIndex() != m_model->tab())
            return differ("tab", std::to_string(tabs()->currentIndex()),
                          std::to_string(m_model->tab()));
        // Checks all three panels, so two visible at once or none at all is found as well as the
        // wrong one.
        for (int i = 0; i < 3; ++i) {
            if (test::findChild(*m_window, PanelNames[i])->isVisible() != (i == m_model->tab()))
                return differ(std::string(PanelNames[i]) + " visible", "", "");
        }
        if (auto found = compareControls())
            return found;
        if (auto found = compareCaptions())
            return found;
        if (auto found = compareFocus())
            return found;
        if (auto found = comparePreview())
            return found;
        const auto& extractor = *test::findChild<ui::ImgExtractorPanel>(*m_window, PanelNames[1]);
        // Only the document in memory is compared here; what was written to disk is left to
        // compareDisk().
        if (auto d = documentDifference(extractor.currentImgFile(), m_model->extractorDocument());
            !d.empty())
            return differ("IMG Extractor document", d, "");
        const auto& composer = *test::findChild<ui::ImgComposerPanel>(*m_window, PanelNames[2]);
        if (auto d = documentDifference(composer.composedImgFile(), m_model->composerDocument());
            !d.empty())
            return differ("IMG Composer document", d, "");
        // Comes last because it moves the baseline of the disk forward, which may happen only when
        // all else agreed.
        return compareDisk();
    }

    Finding compareControls() {
        for (const ControlInfo& control : Controls) {
            QWidget* w = widget(control.id);
            if (w->isEnabled() != m_model->enabled(control.id))
                return differ(std::string(control.name) + " enabled", w->isEnabled() ? "yes" : "no",
                              m_model->enabled(control.id) ? "yes" : "no");
            // A button has no text that changes with the state; its caption is checked in
            // compareCaptions().
            if (control.kind == Kind::Button)
                continue;
            // A spin box's text() includes its prefix and suffix, so the model must give the text
            // as shown and not the bare number.
            const QString shown = control.kind == Kind::Spin
                                      ? qobject_cast<QAbstractSpinBox*>(w)->text()
                                      : qobject_cast<QLineEdit*>(w)->text();
            if (shown != m_model->text(control.id))
                return differ(std::string(control.name) + " text", quoted(shown),
                              quoted(m_model->text(control.id)));
        }
        // A screen reader hears what a step's edit shows on its Browse button, where the keyboard
        // is.
        for (auto [edit, browse] : {std::pair{Ctl::SourceImg, Ctl::BrowseImg},
                                    std::pair{Ctl::ImageEdit, Ctl::BrowseImage},
                                    std::pair{Ctl::NameEdit, Ctl::BrowseName},
                                    std::pair{Ctl::MirroredEdit, Ctl::BrowseMirrored}}) {
            const QString described = widget(browse)->accessibleDescription();
            if (described != m_model->text(edit))
                return differ(std::string(info(browse).name) + " accessible description",
                              quoted(described), quoted(m_model->text(edit)));
        }
        return std::nullopt;
    }

    // The texts that no action changes: captions, titles and labels, the tabs' and the window's.
    Finding compareCaptions() {
        for (const Caption& caption : captions()) {
            const QObject* control = test::findChild<QObject>(*m_window, caption.control);
            QString shown;
            // Each of the three classes keeps its caption under a different property. A control of
            // another class is itself a finding, so a new caption of another kind needs a branch
            // here.
            if (const auto* button = qobject_cast<const QAbstractButton*>(control))
                shown = button->text();
            else if (const auto* group = qobject_cast<const QGroupBox*>(control))
                shown = group->title();
            else if (const auto* label = qobject_cast<const QLabel*>(control))
                shown = label->text();
            else
                return differ(std::string(caption.control) + " caption", "no caption", "one");
            if (shown != QString::fromUtf8(caption.text))
                return differ(std::string(caption.control) + " caption", quoted(shown),
                              quoted(QString::fromUtf8(caption.text)));
        }
        QStringList titles;
        for (int i = 0; i < tabs()->count(); ++i)
            titles << tabs()->tabText(i);
        if (titles != tabTitles())
            return differ("tab titles", quoted(titles.join(QStringLiteral(" | "))),
                          quoted(tabTitles().join(QStringLiteral(" | "))));
        if (m_window->windowTitle() != windowTitle())
            return differ("window title", quoted(m_window->windowTitle()), quoted(windowTitle()));
        return std::nullopt;
    }

    // What hovering the source field shows: the picture the tooltip holds, pixel for pixel. The
    // preview counts as shown only when the tooltip holds a picture; a failed load's tooltip says
    // why in words.
    Finding comparePreview() {
        // Each field has its own record of the last agreed picture, so a change in one does not
        // make the others decode theirs again.
        if (Finding found = comparePreview(Ctl::SourceImg, m_model->preview(), m_previewChecked))
            return found;
        // The composer's rows: the document as it holds now, where the row's import succeeded.
        const Ctl rows[] = {Ctl::ImageEdit, Ctl::NameEdit, Ctl::MirroredEdit};
        for (int row = 0; row < 3; ++row) {
            if (Finding found = comparePreview(rows[row], m_model->composerPreview(row),
                                               m_rowPreviewChecked[row]))
                return found;
        }
        return std::nullopt;
    }

    Finding comparePreview(Ctl field, const QImage& expected, std::pair<QString, qint64>& checked) {
        const std::string name = std::string(info(field).name);
        const QString toolTip = widget(field)->toolTip();
        const bool shown = toolTip.startsWith(QLatin1String("<img src="));
        // Equal flags mean disagreement: one says that a picture shows, the other that the model
        // has none.
        if (shown == expected.isNull())
            return differ(name + " preview", shown ? "shown" : "none",
                          expected.isNull() ? "none" : "shown");
        if (!shown)
            return std::nullopt;
        // Decoded again only when the tooltip or the model's picture has changed.
        if (toolTip == checked.first && expected.cacheKey() == checked.second)
            return std::nullopt;
        // Anchored at both ends, so the tooltip must be the picture and nothing besides; the group
        // captures the base64 text alone. Static, so the pattern is built once.
        static const QRegularExpression Picture(
            QStringLiteral("^<img src=\"data:image/png;base64,([A-Za-z0-9+/=]+)\">$"));
        const QRegularExpressionMatch match = Picture.match(toolTip);
        if (!match.hasMatch())
            return differ(name + " preview", "a tooltip of no picture", "a PNG picture");
        const QImage picture =
            QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG");
        // Both pictures are brought to one format before they are compared, because the format
        // that a PNG decodes to need not be the one the model holds.
        const QImage wanted = expected.convertToFormat(QImage::Format_ARGB32);
        if (picture.size() != wanted.size())
            return differ(name + " preview size",
                          std::to_string(picture.width()) + " x " +
                              std::to_string(picture.height()),
                          std::to_string(wanted.width()) + " x " + std::to_string(wanted.height()));
        if (picture.convertToFormat(QImage::Format_ARGB32) != wanted)
            return differ(name + " preview pixels", "other pixels", "the document's preview");
        // Stored only after full agreement, so a picture that differs is never passed over later
        // as already checked.
        checked = {toolTip, expected.cacheKey()};
        return std::nullopt;
    }

    Finding compareFocus() {
        Focus focus;
        // The focus may sit on an inner widget without a name of its own, such as the line edit of
        // a spin box, so the search climbs to the first ancestor the walk knows.
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
            if (w->objectName() == QLatin1String("Tab_Control_Tabs")) {
                focus = {Focus::Where::TabStrip};
                break;
            }
            if (const auto control = controlNamed(w->objectName().toStdString())) {
                focus = Focus::on(*control);
                break;
            }
            // Reaching a window without meeting a known name means the focus is on something the
            // model cannot name, which is a finding in itself.
            if (w->isWindow()) {
                return differ("focus", "on " + w->objectName().toStdString(),
                              describe(m_model->focus()));
            }
        }
        if (!(focus == m_model->focus()))
            return differ("focus", describe(focus), describe(m_model->focus()));
        // Asked only once the focus agrees, so the cursor is read from the same field the model
        // means. The model gives none where there is no cursor to compare.
        if (const auto expected = m_model->cursor()) {
            const QLineEdit* line = lineOf(focus.control);
            // The fields are position, selection start and length. Without a selection the start
            // repeats the position, since Qt would report -1 there; characters 1 to 3 selected
            // from the left give 4, 1, 3.
            Cursor shown{line->cursorPosition(), line->cursorPosition(), 0};
            if (line->hasSelectedText())
                shown = {line->cursorPosition(), line->selectionStart(),
                         static_cast<int>(line->selectedText().size())};
            if (!(shown == *expected))
                return differ(std::string(info(focus.control).name) + " cursor", describe(shown),
                              describe(*expected));
        }
        return std::nullopt;
    }

    // Every file of the walk's folders as stamped now.
    std::map<std::string, Stamp> stamps() const {
        std::map<std::string, Stamp> found;
        for (const std::string& folder :
             {m_places.pool, m_places.pool + "folder/", m_places.program, m_places.data}) {
            std::error_code error;
            // Lists one level only, which is why the pool's inner folder is named separately
            // above. With the error argument a folder that cannot be opened gives no entries
            // instead of an exception.
            for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
                struct stat info {};
                const std::string path = item.path().string();
                // Looks at a link itself and not at its target. A file gone since the listing is
                // left out and then counts as absent.
                if (::lstat(path.c_str(), &info) == 0)
                    found[path] = {info.st_ino, info.st_size,
                                   static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                                       info.st_mtim.tv_nsec};
            }
        }
        return found;
    }

    // A path of the walk's folders by its place: "pool/x.raw", "program/Palette.555".
    std::string nameOf(const std::string& path) const {
        // The temporary folders' own paths differ from run to run. Cutting them off keeps the
        // aspect the same in each replay, which shrink() depends on.
        for (const auto& [folder, name] :
             {std::pair{m_places.pool, "pool/"}, std::pair{m_places.program, "program/"},
              std::pair{m_places.data, "data/"}}) {
            if (path.compare(0, folder.size(), folder) == 0)
                return name + path.substr(folder.size());
        }
        return path;
    }

    // Judges the disk twice: against the previous step by stamps, which needs no word from the
    // model, and against the model's own list by presence, kind, permission, owner and bytes.
    Finding compareDisk() {
        const std::map<std::string, Stamp> now = stamps();
        // Whatever the model says: only the destination the person chose may change, and
        // Palette.555 only by Create New Palette.555.
        std::set<std::string> allowed;
        // With no acting button, or with Cancel, the set stays empty and no file may change at
        // all. That covers drops, opened files and menus.
        if (m_actingButton && !m_action.file.empty()) {
            allowed.insert(pathOf(m_places, m_action.file));
            if (*m_actingButton == Ctl::CreatePalette)
                allowed.insert(pathOf(m_places, "Palette.555"));
        }
        for (const auto& [path, stamp] : now) {
            // A file that is new and one whose stamp changed are treated alike: both must be in
            // the allowed set.
            const auto before = m_stamps.find(path);
            if ((before == m_stamps.end() || !(before->second == stamp)) && !allowed.count(path))
                return differ("changed " + nameOf(path), "changed", "only the chosen destination");
        }
        // No exception here: even the chosen destination must still exist after the step.
        for (const auto& [path, stamp] : m_stamps) {
            if (!now.count(path))
                return differ("removed " + nameOf(path), "removed", "present");
        }
        const auto& disk = m_model->disk();
        // This loop finds files the model does not know and the next one files it misses; neither
        // alone would show both.
        for (const auto& [path, stamp] : now) {
            if (!disk.count(path))
                return differ("unexpected " + nameOf(path), "present", "absent");
        }
        for (const auto& [path, expected] : disk) {
            const auto found = now.find(path);
            if (found == now.end())
                return differ("missing " + nameOf(path), "absent", "present");
            struct stat info {};
            ::lstat(path.c_str(), &info);
            const bool folder = S_ISDIR(info.st_mode);
            if (folder != (expected.type == PoolEntry::Type::Folder))
                return differ(nameOf(path) + " kind", folder ? "folder" : "file",
                              expected.type == PoolEntry::Type::Folder ? "folder" : "file");
            if (folder)
                continue;
            // Read from the owner's write bit, not by trying to write, so the answer does not
            // depend on who runs the test.
            const bool readOnly = (info.st_mode & S_IWUSR) == 0;
            if (readOnly != expected.readOnly)
                return differ(nameOf(path) + " read-only", readOnly ? "yes" : "no",
                              expected.readOnly ? "yes" : "no");
            if ((info.st_uid == OtherUserId) != expected.otherUser)
                return differ(nameOf(path) + " owner", std::to_string(info.st_uid), "");
            // Bytes are read again only if the stamp or the model's version moved. The version is
            // needed too: when the model expects new contents and the window wrote nothing, the
            // stamp alone would hide it.
            const auto checked = m_checked.find(path);
            if (checked != m_checked.end() && checked->second.first == found->second &&
                checked->second.second == expected.version)
                continue;
            const auto bytes = test::bytesEqual(expected.bytes, test::readBytes(path));
            if (!bytes)
                return differ(nameOf(path) + " bytes", bytes.message(), "");
            m_checked[path] = {found->second, expected.version};
        }
        // Reached only when everything agreed, so the next step is measured against a state known
        // to match the model.
        m_stamps = now;
        return std::nullopt;
    }

    // Held by reference, so the list that poolEntries() returns must outlive the session.
    const std::vector<PoolEntry>& m_pool;
    // The folders stand before the places built from their paths, because members are initialised
    // in this order. They are destroyed in the reverse order, so they also outlast the window.
    test::TempFolder m_poolFolder;
    test::TempFolder m_programFolder;
    test::TempFolder m_dataFolder;
    test::TempFolder m_scratch;
    Places m_places;
    // The window's dialogs answered with the action's file, its boxes recorded.
    test::TestPrompts m_prompts;
    std::unique_ptr<ui::MainWindow> m_window;
    std::unique_ptr<test::BoxRecorder> m_boxes;
    std::unique_ptr<WindowModel> m_model;
    Action m_action;
    // Empty for gestures other than a click or Space. It is taken before the model applies the
    // step, while the model's focus is still where Space was pressed.
    std::optional<Ctl> m_actingButton;
    std::vector<std::string> m_shown; // the popups and modal dialogs of the step
    // The tooltip whose picture last agreed with the model's, and the model's picture then.
    std::pair<QString, qint64> m_previewChecked;
    std::pair<QString, qint64> m_rowPreviewChecked[3];
    std::map<std::string, Stamp> m_stamps;
    // Files whose bytes were compared, with the stamp and the model's version then.
    std::map<std::string, std::pair<Stamp, int>> m_checked;
};

// ---- Choosing the next action ---------------------------------------------------------------

// The files each action's dialog offers first.
unsigned roleOf(Ctl button) {
    // The edit fields are listed with their Browse buttons because a drop may land on either, and
    // chooseAction() asks for the role of the control it drops on.
    switch (button) {
    case Ctl::LoadBin:
        return TrackRole;
    case Ctl::BrowseImg:
        return ImgRole;
    case Ctl::CreatePalette:
        return PaletteRole;
    case Ctl::BrowseImage:
    case Ctl::ImageEdit:
        return ImageRole;
    case Ctl::BrowseName:
    case Ctl::NameEdit:
    case Ctl::BrowseMirrored:
    case Ctl::MirroredEdit:
        return NameRole;
    default:
        return DestinationRole;
    }
}

std::string chooseFile(Random& random, const std::vector<PoolEntry>& pool, unsigned role) {
    std::vector<std::string> preferred;
    for (const PoolEntry& entry : pool) {
        if (entry.roles & role)
            preferred.push_back(entry.name);
    }
    // One draw in five comes from the whole pool, so files of the wrong kind reach each handler
    // too. It may still hit a preferred one: with 3 preferred files of 10 the chance is 0.8 + 0.2
    // * 0.3, or 86 in 100.
    if (!preferred.empty() && random.percent(80))
        return random.of(preferred);
    return pool[static_cast<std::size_t>(random.below(static_cast<int>(pool.size())))].name;
}

// The answer to the dialog that `button` may open: Cancel now and then, else a file and a filter
// entry.
void chooseAnswer(Random& random, const std::vector<PoolEntry>& pool, Ctl button, Action& action) {
    // Returning with the file still empty is the Cancel answer, so the action must arrive with no
    // file set.
    if (random.percent(12))
        return;
    action.file = chooseFile(random, pool, roleOf(button));
    // Drawn from 0 to 5 whatever the dialog offers; the session and the model's side must both
    // take it modulo the number of filters.
    action.filter = random.below(6);
}

// What is done with the circuit image's menu: mostly a fit.
MenuEntry chooseEntry(Random& random) {
    // One roll split by rising limits: 0 and 1 leave the menu, 2 to 4 take the nearest fit, 5 to 7
    // the dithered one, 8 and 9 the list.
    const int roll = random.below(10);
    return roll < 2   ? MenuEntry::Dismiss
           : roll < 5 ? MenuEntry::Nearest
           : roll < 8 ? MenuEntry::Dithered
                      : MenuEntry::List;
}

// What is done with a fit's preview: keep either remap, or cancel.
PreviewAnswer choosePreview(Random& random) {
    // Four in ten for each remap and two for Cancel. KeepShown is not drawn, so it occurs only in
    // kept lines that name no preview answer.
    const int roll = random.below(10);
    return roll < 4   ? PreviewAnswer::KeepNearest
           : roll < 8 ? PreviewAnswer::KeepDithered
                      : PreviewAnswer::Cancel;
}

// Characters a person might type into the fields: letters (accented ones too), digits, blanks,
// signs, the separators, the field's blank "_", and characters that no field takes.
const std::vector<std::string> Letters = {"a",        "k",        "Z",        "m",       "\xC3\xA9",
                                          "\xC3\x9C", "\xC3\x9F", "\xC5\xA0", "\xC2\xAA"};
// Strings and not single chars, since a character outside ASCII takes several bytes in UTF-8 and
// must be added whole.
const std::vector<std::string> Others = {
    " ", "_", "-", "+", ".", ",", "!", "\xE2\x82\xAC", "\xE6\x97\xA5", "\xC3\x97", "'"};

std::string chooseText(Random& random, bool numeric) {
    std::string text;
    // One to three characters as a rule, and one to seven in a fifth of the draws, which gives
    // longer input a chance to run past a field's end.
    const int length = 1 + random.below(random.percent(20) ? 7 : 3);
    for (int i = 0; i < length; ++i) {
        const int kind = random.below(10);
        // For a numeric field six kinds in ten are digits and two are letters; for others it is
        // three and five. The remaining two are signs and blanks in both cases.
        if (kind < (numeric ? 6 : 3))
            text += static_cast<char>('0' + random.below(10));
        else if (kind < 8)
            text += random.of(Letters);
        else
            text += random.of(Others);
    }
    return text;
}

Action chooseAction(Random& random, const WindowModel& model, const std::vector<PoolEntry>& pool) {
    Action action;
    const Focus& focus = model.focus();
    const bool onField = focus.onField();
    // One roll is tested against rising limits, and a branch that does not apply passes it on. On
    // the first tab with the focus in a field, 16 to 49 types, 50 to 74 presses a key, 75 to 87
    // clicks a field and the rest click a button. Adding, removing or reordering draws changes the
    // walk of each seed.
    const int roll = random.below(100);
    std::vector<Ctl> onTab;
    for (const ControlInfo& control : Controls) {
        if (control.tab == model.tab())
            onTab.push_back(control.id);
    }
    if (roll < 8) {
        action.gesture = Gesture::Tab;
        action.index = random.below(3);
    } else if (roll < 11) {
        action.gesture = Gesture::Open;
        action.file = chooseFile(random, pool, random.percent(50) ? ImgRole : TrackRole);
    } else if (roll < 16) {
        action.gesture = Gesture::Drop;
        // Any control of the tab can be the target, buttons included, so drops also land where the
        // file may not be wanted.
        action.control = random.of(onTab);
        action.file = chooseFile(random, pool,
                                 model.tab() == 0   ? TrackRole
                                 : model.tab() == 1 ? ImgRole
                                                    : roleOf(action.control));
        // The answer to the menu that a picture not in the palette brings.
        if (info(action.control).row == 0)
            action.entry = chooseEntry(random);
        // The entry is still Dismiss for the other rows, so they get no preview answer, which
        // parse() would refuse on a line without a fit.
        if (isFit(action.entry))
            action.preview = choosePreview(random);
    } else if (model.tab() == 2 && roll < 24) {
        action.gesture = Gesture::Menu;
        // The action itself serves as the probe: each way is written into it and the model asked,
        // and the draw below then overwrites the last one tried.
        std::vector<MenuWay> ways;
        for (MenuWay way : {MenuWay::RightClickField, MenuWay::RightClickBrowse, MenuWay::MenuKey,
                            MenuWay::ShiftF10}) {
            action.way = way;
            if (model.applicable(action))
                ways.push_back(way);
        }
        action.way = random.of(ways);
        action.entry = chooseEntry(random);
        // Escape opens no file dialog, and toString() prints no answer for it, so one drawn here
        // would be lost when the line is read back.
        if (action.entry != MenuEntry::Dismiss)
            chooseAnswer(random, pool, Ctl::BrowseImage, action);
        if (isFit(action.entry))
            action.preview = choosePreview(random);
    } else if (model.tab() == 0 && onField && roll < 50) {
        action.gesture = Gesture::Type;
        action.text = chooseText(random, info(focus.control).kind == Kind::Spin ||
                                             focus.control == Ctl::Length);
    } else if (focus.where != Focus::Where::Nowhere && roll < 75 &&
               (model.tab() == 0 || random.percent(30))) {
        action.gesture = Gesture::Press;
        // A key that does something where the focus is: Space only on a button.
        std::vector<Key> keys;
        for (int k = 0; k < static_cast<int>(std::size(KeyNames)); ++k) {
            action.key = static_cast<Key>(k);
            if (model.applicable(action) && (action.key != Key::Space || !onField))
                keys.push_back(action.key);
        }
        // Nothing fits the present focus, so a whole new action is drawn. The generator has moved
        // on, so the new roll need not lead back here.
        if (keys.empty())
            return chooseAction(random, model, pool);
        action.key = random.of(keys);
        if (action.key == Key::Space)
            chooseAnswer(random, pool, focus.control, action);
    } else if (model.tab() == 0 && roll < 88) {
        action.gesture = Gesture::Field;
        const Ctl fields[] = {Ctl::FileName, Ctl::MenuName, Ctl::Length, Ctl::Laps,
                              Ctl::Level,    Ctl::Id1,      Ctl::Id2};
        action.control = fields[random.below(static_cast<int>(std::size(fields)))];
    } else {
        action.gesture = Gesture::Click;
        // Disabled buttons are drawn too: a click on one must do nothing in the window and in the
        // model alike.
        std::vector<Ctl> buttons;
        for (Ctl id : onTab) {
            if (info(id).kind == Kind::Button)
                buttons.push_back(id);
        }
        action.control = random.of(buttons);
        chooseAnswer(random, pool, action.control, action);
    }
    return action;
}

int setupOf(const WalkCase& walk) {
    // A kept walk names its setup, not its number, so the list of setups can be reordered without
    // touching the cases. An unknown name is an error and not a disagreement.
    const int setup = paletteSetupNamed(walk.palette);
    if (setup < 0)
        throw std::invalid_argument("no Palette.555 setup named " + walk.palette);
    return setup;
}

} // namespace

std::string WalkCase::toString() const {
    std::string out = "{\"" + palette + "\",\n {";
    for (std::size_t i = 0; i < actions.size(); ++i) {
        std::string line = actions[i].toString();
        std::string escaped;
        // Quotes are escaped because the line is printed inside a C++ string literal, ready to
        // paste as a case: the action type "ab" becomes "type \"ab\"".
        for (char c : line)
            escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
        out += (i ? ",\n  \"" : "\"") + escaped + "\"";
    }
    return out + "}},";
}

std::string Divergence::toString(const WalkCase& walk) const {
    // Steps count from 0 inside and from 1 in the text. The walk must be the one the divergence
    // was found in, since the step indexes its actions.
    return "after step " + std::to_string(step + 1) + " (" + walk.actions[step].toString() +
           "): " + aspect + ": " + detail;
}

std::optional<Divergence> play(const WalkCase& walk, BrokenRule broken) {
    Session session(setupOf(walk), broken);
    for (std::size_t i = 0; i < walk.actions.size(); ++i) {
        // A kept or shortened walk may hold an action that no longer fits the state, such as a key
        // with the focus elsewhere. It is skipped on both sides but still counted, so the step
        // reported remains an index into the walk.
        if (!session.model().applicable(walk.actions[i]))
            continue;
        if (auto found = session.step(walk.actions[i]))
            return Divergence{i, found->first, found->second};
    }
    return std::nullopt;
}

Generated generate(std::uint64_t seed, std::size_t steps, BrokenRule broken) {
    Random random(seed);
    // The setup is the first draw from the seed, so the number of setups also decides which walk a
    // seed gives.
    const int setup = random.below(static_cast<int>(paletteSetups().size()));
    Generated generated;
    generated.walk.palette = paletteSetups()[static_cast<std::size_t>(setup)].name;
    Session session(setup, broken);
    for (std::size_t i = 0; i < steps; ++i) {
        const Action action = chooseAction(random, session.model(), session.pool());
        // Recorded before it is played, so a failing walk ends with the action that failed and the
        // divergence's step is its last index.
        generated.walk.actions.push_back(action);
        if (auto found = session.step(action)) {
            generated.divergence = Divergence{i, found->first, found->second};
            break;
        }
    }
    return generated;
}

WalkCase shrink(WalkCase walk, const Divergence& divergence, int replays, BrokenRule broken) {
    // What follows the failing step cannot matter. The divergence must belong to this walk, or the
    // resize would add default actions.
    walk.actions.resize(divergence.step + 1);
    std::size_t chunk = std::max<std::size_t>(1, walk.actions.size() / 2);
    while (replays > 0) {
        bool shorter = false;
        // With chunk 1 and A B C D, where D fails only after B: dropping A still fails and leaves
        // B C D, dropping B does not, dropping C leaves B D. The start stays put after a success,
        // because the next actions have moved into that place.
        for (std::size_t start = 0; start < walk.actions.size() && replays > 0;) {
            WalkCase candidate = walk;
            const auto from = candidate.actions.begin() + static_cast<std::ptrdiff_t>(start);
            candidate.actions.erase(from, from + static_cast<std::ptrdiff_t>(std::min(
                                                     chunk, candidate.actions.size() - start)));
            // Each candidate costs a whole new session, so the budget counts replays and not
            // rounds; when it runs out, the shortest walk so far is returned.
            --replays;
            const auto found = play(candidate, broken);
            // Another aspect is taken for another failure, and the chunk is kept. An emptied walk
            // finds nothing, so at least one action remains.
            if (found && found->aspect == divergence.aspect) {
                // The shorter walk may fail earlier than its end, and the actions after that point
                // go at once without another replay.
                candidate.actions.resize(found->step + 1);
                walk = std::move(candidate);
                shorter = true;
            } else {
                start += chunk;
            }
        }
        // The chunk is halved only after a pass that removed nothing: 8 actions start with 4, then
        // 2, then 1. At 1 such a pass ends the search, since no single action can be spared.
        if (!shorter) {
            if (chunk == 1)
                break;
            chunk = std::max<std::size_t>(1, chunk / 2);
        }
    }
    return walk;
}

} // namespace walk
