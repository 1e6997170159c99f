/*
 * Lays out, in its constructor alone, a dialog that shows each unmatched colour as a list row: an
 * icon with two swatches, the colour and its nearest palette entry, beside a line of text. The
 * path and heading come above the list; a note and a marked picture are added only when the caller
 * gives them. Nothing is stored in members, so a change to the arguments after construction does
 * not show. The size is worked out last, because it is measured from the finished rows and layout.
 */
#include "ui/panels/ColourListDialog.h"

#include <algorithm>

#include <QColor>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include "colour/Rgb555.h"

namespace ui {

namespace {

// An icon is 2 * 24 + 6 = 54 pixels wide and 16 high. The list's icon size is built from the same
// constants, so the swatches are not scaled to fit it.
constexpr int SwatchWidth = 24;
constexpr int SwatchHeight = 16;
constexpr int SwatchGap = 6;

// The colour's swatch, then the nearest entry's (left empty when no entry can match), each with
// a thin dark border so that a swatch close to the list's background still shows.
QIcon swatches(const colour::RgbTriple& own, const colour::RgbTriple* nearest) {
    QPixmap pixmap(2 * SwatchWidth + SwatchGap, SwatchHeight);
    // A new pixmap's pixels are undefined; the fill lets the list's background show in the gap and
    // in a second swatch that is not drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(64, 64, 64));
    const auto swatch = [&painter](int left, const colour::RgbTriple& rgb) {
        painter.setBrush(QColor(rgb.red, rgb.green, rgb.blue));
        // An outline one pixel wide reaches one pixel beyond the given size, hence the - 1: the
        // second swatch starts at 30 and ends in column 53, the pixmap's last.
        painter.drawRect(left, 0, SwatchWidth - 1, SwatchHeight - 1);
    };
    swatch(0, own);
    if (nearest)
        swatch(SwatchWidth + SwatchGap, *nearest);
    // Ended before the icon takes its copy, so that no painter is active on the pixmap then.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

ColourListDialog::ColourListDialog(const QString& picture,
                                   const std::vector<img::UnmatchedColour>& colours,
                                   const std::array<std::uint16_t, 256>& palette,
                                   std::int32_t paletteCount, QWidget* parent, const QString& note,
                                   const QImage& marked)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Unmatched_Colours_Dlg"));
    setWindowTitle(QStringLiteral("Colours not in Palette.555"));

    auto* file = new QLabel(picture, this);
    file->setObjectName(QStringLiteral("Unmatched_Colours_File_Label"));
    file->setTextFormat(Qt::PlainText);
    auto* heading = new QLabel(
        QString::fromStdString(img::colourReportHeading(colours.size(), paletteCount)), this);
    heading->setObjectName(QStringLiteral("Unmatched_Colours_Label"));
    heading->setTextFormat(Qt::PlainText);

    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("Unmatched_Colours_List"));
    list->setIconSize(QSize(2 * SwatchWidth + SwatchGap, SwatchHeight));
    list->setUniformItemSizes(true);
    list->setAccessibleName(heading->text());
    heading->setBuddy(list);
    for (const img::UnmatchedColour& colour : colours) {
        colour::RgbTriple entry{};
        // The test also keeps the index inside the 256 words: 255 is the last one used, while -1
        // or 256 leaves the second swatch out.
        const bool hasEntry = colour.nearest >= 0 && colour.nearest < 256;
        if (hasEntry)
            entry = colour::color555ToRgb(palette[static_cast<std::size_t>(colour.nearest)]);
        list->addItem(
            new QListWidgetItem(swatches(colour.colour, hasEntry ? &entry : nullptr),
                                QString::fromStdString(img::unmatchedColourText(colour, palette))));
    }
    if (list->count() > 0)
        list->setCurrentRow(0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("Unmatched_Colours_Buttons"));
    // Close has the reject role, so the button and Escape both end in reject().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file);
    layout->addWidget(heading);
    if (!note.isEmpty()) {
        auto* noteLabel = new QLabel(note, this);
        noteLabel->setObjectName(QStringLiteral("Unmatched_Colours_Note_Label"));
        noteLabel->setTextFormat(Qt::PlainText);
        noteLabel->setWordWrap(true);
        layout->addWidget(noteLabel);
    }
    layout->addWidget(list);
    int markedHeight = 0;
    if (!marked.isNull()) {
        // Reached by Tab after the list, and by Alt+W, so that a screen reader reads its name.
        auto* caption = new QLabel(QStringLiteral("&Where they are, marked in magenta:"), this);
        caption->setObjectName(QStringLiteral("Unmatched_Colours_Marked_Label"));
        // Inside this block `picture` is the label and hides the path parameter of the same name.
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("Unmatched_Colours_Marked_Picture"));
        picture->setPixmap(QPixmap::fromImage(marked));
        picture->setFixedSize(marked.size());
        // A label takes no focus by default; without this, neither the Tab key nor the caption's
        // shortcut could land on the picture.
        picture->setFocusPolicy(Qt::StrongFocus);
        picture->setAccessibleName(QStringLiteral("The picture, its pixels of these colours marked "
                                                  "in magenta"));
        caption->setBuddy(picture);
        layout->addWidget(caption);
        layout->addWidget(picture, 0, Qt::AlignLeft);
        // The two spacings are those that the caption and the picture add to the layout.
        markedHeight = caption->sizeHint().height() + marked.height() + 2 * layout->spacing();
        // The picture is made after the button box, so without these two calls Tab would reach it
        // after Close.
        setTabOrder(list, picture);
        setTabOrder(picture, buttons);
    }
    layout->addWidget(buttons);
    // Wide enough for the longest line, so that the distance at its end is read without
    // scrolling, as far as the screen allows.
    int widest = 0;
    for (int row = 0; row < list->count(); ++row)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->item(row)->text()));
    const int chrome = list->iconSize().width() + 4 * list->spacing() + 2 * list->frameWidth() +
                       list->verticalScrollBar()->sizeHint().width() + 24;
    const QMargins margins = layout->contentsMargins();
    const int wanted = widest + chrome + margins.left() + margins.right();
    const int available = screen()->availableGeometry().width() * 9 / 10;
    // The inner max keeps the upper bound from falling below 620, which std::clamp requires. With
    // 1920 pixels available the bound is 1728: 500 wanted gives 620, 900 stays 900 and 2000 gives
    // 1728. With 600 available both bounds are 620.
    resize(std::clamp(wanted, 620, std::max(620, available)), 360 + markedHeight);
}

} // namespace ui
