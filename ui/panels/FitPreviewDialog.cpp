/*
 * Shows a picture beside its fit and redraws both whenever the remap or the zoom changes. The
 * constructor takes in both fits at once, so a switch only picks another stored fit to draw. The
 * radio buttons and the zoom box call setMode and setZoom; these store the new value, bring the
 * control into line with it and end in showPictures, which reads everything from the members. A
 * caller may use the same setters directly. The dialog answers through m_mode, which holds the
 * remap last shown when Keep closes it.
 */
#include "ui/panels/FitPreviewDialog.h"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include "pictures/Pictures.h"

namespace ui {

namespace {

QString text(const std::string& line) {
    return QString::fromStdString(line);
}

// Every picture pixel a square of `zoom` logical pixels, drawn in the screen's own pixels so
// that no scale blurs it.
QPixmap zoomed(const QImage& image, int zoom, qreal devicePixelRatio) {
    // A null image gives a null pixmap, which leaves the label empty.
    if (image.isNull())
        return {};
    // `side` is the whole number of device pixels that one picture pixel covers, at least 1. At
    // zoom 2 on a screen with ratio 1.5 it is 3, and the ratio set below, 3 / 2 = 1.5, makes those
    // 3 device pixels count as 2 logical ones again.
    const int side = std::max(1, qRound(zoom * devicePixelRatio));
    QPixmap pixmap =
        QPixmap::fromImage(image.scaled(image.width() * side, image.height() * side,
                                        Qt::IgnoreAspectRatio, Qt::FastTransformation));
    pixmap.setDevicePixelRatio(static_cast<qreal>(side) / zoom);
    return pixmap;
}

// Plain text keeps a path or caption that holds characters such as < from being read as markup.
QLabel* plainLabel(const QString& content, const char* name, QWidget* parent) {
    auto* label = new QLabel(content, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// `fits` is moved from in the initialiser list, so the body must read m_fits.
FitPreviewDialog::FitPreviewDialog(const QString& picture, img::CircuitImageFits fits,
                                   img::RemapMode mode, QWidget* parent)
    : QDialog(parent), m_fits(std::move(fits)), m_mode(mode) {
    setObjectName(QStringLiteral("Fit_Preview_Dlg"));
    setWindowTitle(QStringLiteral("Fit to Palette.555"));

    auto* file = plainLabel(picture, "Fit_Preview_File_Label", this);

    // The switch between the two fits, and the zoom.
    auto* nearest = new QRadioButton(QStringLiteral("&Nearest"), this);
    nearest->setObjectName(QStringLiteral("Fit_Preview_Nearest_Radio"));
    nearest->setAccessibleDescription(QStringLiteral("Each pixel gets the palette entry nearest "
                                                     "to its colour"));
    auto* dithered = new QRadioButton(QStringLiteral("&Dithered"), this);
    dithered->setObjectName(QStringLiteral("Fit_Preview_Dither_Radio"));
    dithered->setAccessibleDescription(
        QStringLiteral("The differences are spread over the neighbouring pixels, so that areas "
                       "keep their average colour"));
    m_modes = new QButtonGroup(this);
    // The button ids are the enum's own values: idToggled can be cast straight back to a mode, and
    // setMode finds its button by the same cast.
    m_modes->addButton(nearest, static_cast<int>(img::RemapMode::Nearest));
    m_modes->addButton(dithered, static_cast<int>(img::RemapMode::Dither));
    (mode == img::RemapMode::Dither ? dithered : nearest)->setChecked(true);
    // Connected only after the first button is checked. Otherwise that check would run setMode and
    // showPictures while the picture labels are still null.
    connect(m_modes, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // One switch toggles two buttons, the old one off and the new one on; acting on the second
        // alone draws once.
        if (checked)
            setMode(static_cast<img::RemapMode>(id));
    });

    auto* zoomLabel = plainLabel(QStringLiteral("&Zoom:"), "Fit_Preview_Zoom_Label", this);
    zoomLabel->setTextFormat(Qt::AutoText);
    m_zoomChoice = new QComboBox(this);
    m_zoomChoice->setObjectName(QStringLiteral("Fit_Preview_Zoom_Combo"));
    // Zoom `step` sits at index step - 1, which the connection below and setZoom both count on.
    for (int step = 1; step <= LargestZoom; ++step)
        m_zoomChoice->addItem(QStringLiteral("%1x").arg(step), step);
    m_zoomChoice->setAccessibleName(QStringLiteral("Zoom"));
    zoomLabel->setBuddy(m_zoomChoice);
    // Connected after the items are in, since adding the first one makes index 0 current and emits
    // the signal before the picture labels exist.
    connect(m_zoomChoice, &QComboBox::currentIndexChanged, this,
            [this](int index) { setZoom(index + 1); });

    auto* controls = new QHBoxLayout;
    controls->addWidget(nearest);
    controls->addWidget(dithered);
    controls->addSpacing(24);
    controls->addWidget(zoomLabel);
    controls->addWidget(m_zoomChoice);
    controls->addStretch();

    // The two pictures with their captions, in a scrolled area: three times the picture is
    // wider than many screens.
    auto* pictures = new QWidget;
    pictures->setObjectName(QStringLiteral("Fit_Preview_Pictures"));
    // `pictures::` still means the namespace here, although a local variable has the same name:
    // the lookup before :: passes over variables.
    auto* paintedCaption =
        plainLabel(text(pictures::paintedTitle(m_fits)), "Fit_Preview_Painted_Caption", pictures);
    m_fittedCaption = plainLabel(QString(), "Fit_Preview_Fitted_Caption", pictures);
    m_painted = plainLabel(QString(), "Fit_Preview_Painted_Picture", pictures);
    m_painted->setAccessibleName(QStringLiteral("The picture as painted"));
    m_fitted = plainLabel(QString(), "Fit_Preview_Fitted_Picture", pictures);
    for (QLabel* label : {m_painted, m_fitted})
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* grid = new QGridLayout(pictures);
    grid->addWidget(paintedCaption, 0, 0);
    grid->addWidget(m_fittedCaption, 0, 1);
    grid->addWidget(m_painted, 1, 0);
    grid->addWidget(m_fitted, 1, 1);
    // The empty third column and row take up the spare room, so that the two pictures stay
    // together at the top left when the area is larger than they are.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("Fit_Preview_Scroll"));
    scroll->setAccessibleName(QStringLiteral("The picture and its fit"));
    // `pictures` was made without a parent; from here the scroll area owns it.
    scroll->setWidget(pictures);
    scroll->setWidgetResizable(true);

    // Both remaps' numbers, whichever is shown: they are what tells them apart.
    auto* nearestNumbers = plainLabel(text(m_fits.fit(img::RemapMode::Nearest).summaryText()),
                                      "Fit_Preview_Nearest_Numbers", this);
    auto* ditherNumbers = plainLabel(text(m_fits.fit(img::RemapMode::Dither).summaryText()),
                                     "Fit_Preview_Dither_Numbers", this);
    for (QLabel* numbers : {nearestNumbers, ditherNumbers}) {
        numbers->setWordWrap(true);
        numbers->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    // Added here and not where the buttons are made, because the numbers come from labels that did
    // not exist yet.
    nearest->setAccessibleDescription(nearest->accessibleDescription() + ". " +
                                      nearestNumbers->text());
    dithered->setAccessibleDescription(dithered->accessibleDescription() + ". " +
                                       ditherNumbers->text());

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("Fit_Preview_Buttons"));
    QPushButton* keep = buttons->addButton(QStringLiteral("&Keep"), QDialogButtonBox::AcceptRole);
    keep->setObjectName(QStringLiteral("Fit_Preview_Keep_Btn"));
    keep->setAccessibleDescription(QStringLiteral("Import the picture with the fit shown"));
    keep->setDefault(true);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("Fit_Preview_Cancel_Btn"));
    cancel->setAccessibleDescription(QStringLiteral("Leave everything as it was"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file);
    layout->addLayout(controls);
    layout->addWidget(scroll, 1);
    layout->addWidget(nearestNumbers);
    layout->addWidget(ditherNumbers);
    layout->addWidget(buttons);

    setTabOrder(nearest, dithered);
    setTabOrder(dithered, m_zoomChoice);
    setTabOrder(m_zoomChoice, scroll);
    setTabOrder(scroll, keep);
    setTabOrder(keep, cancel);
    (mode == img::RemapMode::Dither ? dithered : nearest)->setFocus();

    // Has to come before the measuring below: until the labels hold their pixmaps, the size hint
    // of `pictures` has no room for them.
    showPictures();
    // Both pictures whole at 1x, as far as the screen allows; the area scrolls beyond.
    const QSize pictureArea =
        pictures->sizeHint() + QSize(2 * scroll->frameWidth() + 4, 2 * scroll->frameWidth() + 4);
    // A small picture asks for no more than its own size and a large one for 640 by 200 at most,
    // so that the dialog can still be made smaller.
    scroll->setMinimumSize(std::min(pictureArea.width(), 640), std::min(pictureArea.height(), 200));
    const QMargins margins = layout->contentsMargins();
    const QRect available = screen()->availableGeometry();
    const int wanted = pictureArea.width() + margins.left() + margins.right();
    // The wider of the pictures and the dialog's own hint wins, up to nine tenths of the screen:
    // 700 against a hint of 650 gives 700 on a screen 1280 wide, where the limit is 1152.
    resize(std::min(std::max(wanted, sizeHint().width()), available.width() * 9 / 10),
           std::min(sizeHint().height(), available.height() * 9 / 10));
}

// `mode` must be one of the two that have a button. When a caller sets a mode whose button is not
// checked, setChecked comes back here through idToggled; the button is checked by then, so the
// inner call only draws. m_mode is stored first so that this inner call already shows the new fit.
void FitPreviewDialog::setMode(img::RemapMode mode) {
    m_mode = mode;
    if (QAbstractButton* button = m_modes->button(static_cast<int>(mode)); !button->isChecked())
        button->setChecked(true);
    showPictures();
}

void FitPreviewDialog::setZoom(int zoom) {
    // Values out of range are pulled in, not refused: 0 becomes 1, and 5 becomes 3, at index 2.
    // Setting the index calls this method again through the signal, and the comparison below ends
    // that after one round.
    m_zoom = std::clamp(zoom, 1, LargestZoom);
    if (m_zoomChoice->currentIndex() != m_zoom - 1)
        m_zoomChoice->setCurrentIndex(m_zoom - 1);
    showPictures();
}

void FitPreviewDialog::showPictures() {
    // Read at each redraw, so the pixmaps suit the screen that the dialog is on at that moment.
    const qreal ratio = devicePixelRatioF();
    m_painted->setPixmap(zoomed(pictures::paintedImage(m_fits), m_zoom, ratio));
    m_fitted->setPixmap(zoomed(pictures::fitImage(m_fits, m_mode), m_zoom, ratio));
    const QString title = text(pictures::fitTitle(m_mode));
    m_fittedCaption->setText(title);
    // A screen reader cannot tell the two fits apart by their pixels, so the name and the
    // description change along with the pixmap.
    m_fitted->setAccessibleName(QStringLiteral("The picture fitted: ") + title.toLower());
    m_fitted->setAccessibleDescription(text(m_fits.fit(m_mode).summaryText()));
}

} // namespace ui
