#include "ui/panels/ImgExtractorPanel.h"

#include <QBuffer>
#include <QByteArray>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QToolTip>

#include "img/ImgFile.h"
#include "pictures/PictureFiles.h"
#include "pictures/Pictures.h"
#include "platform/FileSystem.h"
#include "ui/panels/ImgPanelParts.h"
#include "ui/services/FileDialogs.h"
#include "ui/services/FileDrops.h"
#include "ui/services/FilePaths.h"
#include "ui/services/MessageBoxes.h"
#include "ui/widgets/Controls.h"

namespace ui {

using namespace controls;

QString previewToolTip(const img::ImgFile& document) {
    const pictures::GuiSession gui; // the window's own application
    const QImage preview = pictures::previewPicture(document, 1, gui.hasFont());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    preview.save(&buffer, "PNG");
    return QStringLiteral("<img src=\"data:image/png;base64,") +
           QString::fromLatin1(png.toBase64()) + QStringLiteral("\">");
}

ImgExtractorPanel::ImgExtractorPanel(FileDialogs& dialogs, MessageBoxes& boxes,
                                     const colour::PalettePlaces& palettePlaces, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_boxes(boxes), m_palettePlaces(palettePlaces) {
    setObjectName(QStringLiteral("IMG_Extractor_Panel"));

    QGroupBox* source =
        group(this, "Source_IMG_File_Panel", QStringLiteral("Source IMG File"), 5, 5, 350, 55);
    m_sourceEdit = displayEdit(source, "Source_IMG_File_Edit", 10, 20, 270, 21);
    m_browseButton =
        button(source, "Browse_Source_IMG_File_Btn", QStringLiteral("Browse"), 290, 20, 50, 22);
    nameStep(*source, m_sourceEdit, m_browseButton);
    m_browseButton->installEventFilter(this);

    QGroupBox* extractions = group(this, "File_IMG_Extraction_Panel",
                                   QStringLiteral("Image Extractions"), 5, 65, 350, 90);
    m_extractImageButton = button(extractions, "Extract_Circuit_Image_From_IMG_Btn",
                                  QStringLiteral("Extract Circuit Image"), 10, 20, 160, 25);
    m_extractPaletteButton = button(extractions, "Extract_Circuit_Palette_From_IMG_Btn",
                                    QStringLiteral("Extract Circuit Palette"), 180, 20, 160, 25);
    m_extractNameButton = button(extractions, "Extract_Circuit_Name_1_From_IMG_Btn",
                                 QStringLiteral("Extract Circuit Name Normal"), 10, 55, 160, 25);
    m_extractMirroredButton =
        button(extractions, "Extract_Circuit_Name_2_From_IMG_Btn",
               QStringLiteral("Extract Circuit Name Mirrored"), 180, 55, 160, 25);

    QGroupBox* others = group(this, "Empty_IMG_Extraction_Panel",
                              QStringLiteral("Other Extractions"), 5, 160, 350, 55);
    m_createPaletteButton = button(others, "Create_New_Palette_555_Btn",
                                   QStringLiteral("Create New Palette.555"), 8, 20, 160, 25);
    m_extractPalette555Button = button(others, "Extract_Palette_555_Btn",
                                       QStringLiteral("Extract Palette.555"), 180, 20, 160, 25);

    // The palette button sits top right but comes last among the extractions.
    setTabOrder(m_sourceEdit, m_browseButton);
    setTabOrder(m_browseButton, m_extractImageButton);
    setTabOrder(m_extractImageButton, m_extractNameButton);
    setTabOrder(m_extractNameButton, m_extractMirroredButton);
    setTabOrder(m_extractMirroredButton, m_extractPaletteButton);
    setTabOrder(m_extractPaletteButton, m_createPaletteButton);
    setTabOrder(m_createPaletteButton, m_extractPalette555Button);

    connect(m_browseButton, &QPushButton::clicked, this, &ImgExtractorPanel::browseSourceImgFile);
    connect(m_extractImageButton, &QPushButton::clicked, this,
            &ImgExtractorPanel::extractCircuitImage);
    connect(m_extractPaletteButton, &QPushButton::clicked, this,
            &ImgExtractorPanel::extractCircuitPalette);
    connect(m_extractNameButton, &QPushButton::clicked, this,
            &ImgExtractorPanel::extractCircuitName1);
    connect(m_extractMirroredButton, &QPushButton::clicked, this,
            &ImgExtractorPanel::extractCircuitName2);
    connect(m_createPaletteButton, &QPushButton::clicked, this,
            &ImgExtractorPanel::createNewPalette555);
    connect(m_extractPalette555Button, &QPushButton::clicked, this,
            &ImgExtractorPanel::extractPalette555);

    updateExtractionButtons();
    setAcceptDrops(true);
}

ImgExtractorPanel::~ImgExtractorPanel() = default;

bool ImgExtractorPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_browseButton && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Once the focus has settled: a tooltip hides at any change of focus, this one's too.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            QMetaObject::invokeMethod(this, &ImgExtractorPanel::showPreviewForKeyboard,
                                      Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void ImgExtractorPanel::showPreviewForKeyboard() {
    const QString preview = m_sourceEdit->toolTip();
    if (!m_browseButton->hasFocus() || preview.isEmpty())
        return;
    // Where the field's tooltip would stand for a pointer at its bottom left corner.
    QToolTip::showText(m_sourceEdit->mapToGlobal(QPoint(0, m_sourceEdit->height())), preview,
                       m_sourceEdit);
}

void ImgExtractorPanel::updateExtractionButtons() {
    for (QPushButton* button : {m_extractImageButton, m_extractPaletteButton, m_extractNameButton,
                                m_extractMirroredButton})
        button->setEnabled(m_extraction.extractionsEnabled());
}

void ImgExtractorPanel::showSourceField() {
    const StepField& field = m_extraction.sourceField();
    if (const QString text = fromPath(field.text); m_sourceEdit->text() != text)
        m_sourceEdit->setText(text);
    // "Error : N" is all the field shows after a failed load: why is in its tooltip and
    // description.
    showReason(m_sourceEdit, field.reason);
    if (m_extraction.showsLoadedDocument())
        m_sourceEdit->setToolTip(previewToolTip(*m_extraction.document()));
}

void ImgExtractorPanel::loadChosenImgFile(const QString& path) {
    m_extraction.choose(toPath(path));
    showSourceField();
    m_extraction.load();
    showSourceField();
}

void ImgExtractorPanel::browseSourceImgFile() {
    m_boxes.runGuarded([this] {
        if (const auto path = m_dialogs.open(ImgFilter, ImgExtension)) {
            loadChosenImgFile(*path);
        } else {
            m_extraction.cancel();
            showSourceField();
        }
        // Not reached when the load raised an error: the buttons then keep their state.
        updateExtractionButtons();
    });
}

void ImgExtractorPanel::openImgFile(const QString& path) {
    m_boxes.runGuarded([this, path] {
        m_dialogs.recordChosen(path);
        loadChosenImgFile(path);
        updateExtractionButtons();
    });
}

void ImgExtractorPanel::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void ImgExtractorPanel::dragMoveEvent(QDragMoveEvent* event) {
    answerFileDrag(event);
}

void ImgExtractorPanel::dropEvent(QDropEvent* event) {
    takeFileDrop(event, this, [this](const QString& file) { openImgFile(file); });
}

void ImgExtractorPanel::extract(ImgPart part, const QString& filter) {
    m_boxes.runGuarded([this, part, filter] {
        // The buttons are only enabled once a file was chosen; before that nothing is written.
        const auto path = m_dialogs.save(filter, RawExtension);
        if (!path)
            return;
        // A part never replaces the open IMG.
        platform::refuseSameFile(toPath(*path), {m_extraction.sourceField().text});
        m_extraction.extract(part, toPath(*path), savedKind(m_dialogs, *path));
    });
}

void ImgExtractorPanel::extractCircuitImage() {
    extract(ImgPart::CircuitImage, RawFilter);
}

void ImgExtractorPanel::extractCircuitPalette() {
    extract(ImgPart::CircuitPalette, PaletteFilter);
}

void ImgExtractorPanel::extractCircuitName1() {
    extract(ImgPart::CircuitName, RawFilter);
}

void ImgExtractorPanel::extractCircuitName2() {
    extract(ImgPart::CircuitNameMirrored, RawFilter);
}

void ImgExtractorPanel::createNewPalette555() {
    m_boxes.runGuarded([this] {
        const auto path = m_dialogs.open(PaletteFilter, RawExtension);
        if (!path)
            return;
        // Read as what its bytes hold (pictures/FileKinds.h): a PNG of the wrong size, an
        // editor's palette that is not one of 256 entries (772 bytes are an Adobe table with its
        // count) or a picture of another format is refused with the reason; a file that is none
        // of these is a raw palette, which converts at 768 bytes and at any other size converts
        // nothing without a word, as it always did.
        pictures::createPalette555(toPath(*path), colour::preparePalette555ToWrite(m_palettePlaces),
                                   pictures::WrongSizeRaw::ConvertsNothing);
    });
}

void ImgExtractorPanel::extractPalette555() {
    m_boxes.runGuarded([this] {
        const auto path = m_dialogs.save(PaletteFilter, RawExtension);
        if (!path)
            return;
        // The kind of the filter entry chosen. A Palette.555 of the wrong size gives an empty
        // raw file, but no PNG or editor's palette: it is refused.
        pictures::extractPalette555(colour::palette555ToRead(m_palettePlaces), toPath(*path),
                                    savedKind(m_dialogs, *path),
                                    pictures::WrongSizeRaw::ConvertsNothing);
    });
}

} // namespace ui
