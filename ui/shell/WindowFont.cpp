#include "ui/shell/WindowFont.h"

#include <algorithm>
#include <limits>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSpinBox>
#include <QTabBar>

#include "ui/widgets/MaskedEdit.h"
#include "ui/widgets/SpinEdit.h"

namespace ui {

namespace {

// "MS Sans Serif" 8 point at 96 pixels per inch: characters 11 pixels high.
constexpr int DesignPixelSize = 11;
const QString DesignFamily = QStringLiteral("MS Sans Serif");
// Windows' TrueType twin of the design face.
const QString DesignTwinFamily = QStringLiteral("Microsoft Sans Serif");

// What a line edit keeps free around its text inside its frame (QLineEdit's own margins).
constexpr qreal EditHorizontalMargin = 2;
constexpr qreal EditVerticalMargin = 1;
// Room a button's caption leaves to the frame on each side, and above and below.
constexpr qreal ButtonMargin = 4;
constexpr qreal ButtonVerticalMargin = 2;
// Room between a label's text and the control after it.
constexpr qreal LabelGap = 2;

// The sizes tried once the design font is out, largest text first: a face at 11 pixels, then
// narrowed, then smaller.
struct FontStep {
    int pixelSize;
    int stretch;
};
constexpr FontStep FontSteps[] = {{11, 100}, {11, 94}, {10, 100}, {10, 94}, {9, 100},
                                  {9, 94},   {8, 100}, {8, 94},   {8, 88}};

// The families in a font file, loaded once for the whole program: Qt keeps application fonts
// until it ends, and each load makes it rebuild its font lists.
QStringList loadFontFile(const QString& file) {
    static QHash<QString, QStringList> loaded;
    const auto found = loaded.constFind(file);
    if (found != loaded.constEnd())
        return *found;
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families =
        id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    loaded.insert(file, families);
    return families;
}

bool hasFamily(const QString& family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QFont pixelFont(const QString& family, int pixelSize) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// The controls of `window` of one kind, leaving out those of the dialogs it owns and those
// hidden for good (a tab bar's scroll buttons).
template <typename Control> QList<const Control*> controlsOf(const QWidget& window) {
    QList<const Control*> controls;
    for (const Control* control : window.findChildren<Control*>()) {
        if (control->window() == &window && !control->isHidden())
            controls << control;
    }
    return controls;
}

CaptionFit fit(const QWidget& widget, const char* what, qreal needed, qreal room) {
    return {widget.objectName(), QLatin1String(what), needed, room};
}

// The area inside a line edit's frame.
QRect editContents(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    return edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
}

// The room a label has on its row: up to the nearest control to its right that shares the
// row, or else up to the inner edge of its parent.
qreal labelRoom(const QLabel& label, qreal lineHeight) {
    const QWidget* parent = label.parentWidget();
    if (!parent)
        return std::numeric_limits<qreal>::max();
    qreal room = parent->contentsRect().right() + 1 - label.x();
    const qreal top = label.y();
    const qreal bottom = label.y() + lineHeight;
    for (const QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (sibling == &label || sibling->isWindow() || sibling->x() <= label.x())
            continue;
        if (sibling->y() < bottom && sibling->y() + sibling->height() > top)
            room = std::min<qreal>(room, sibling->x() - label.x() - LabelGap);
    }
    return room;
}

void measureButton(const QAbstractButton& button, QList<CaptionFit>& fits) {
    const QFontMetricsF metrics(button.font(), &button);
    const qreal width = metrics.horizontalAdvance(button.text()) + 2 * ButtonMargin;
    fits << fit(button, "text", width, button.width());
    const qreal height = metrics.height() + 2 * ButtonVerticalMargin;
    fits << fit(button, "line", height, button.height());
}

void measureLabel(const QLabel& label, QList<CaptionFit>& fits) {
    const QFontMetricsF metrics(label.font(), &label);
    const qreal width = metrics.horizontalAdvance(label.text());
    const qreal room = labelRoom(label, metrics.height());
    fits << fit(label, "text", width, room);
}

void measureGroup(const QGroupBox& group, QList<CaptionFit>& fits) {
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.lineWidth = 1;
    option.textAlignment = group.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect title = group.style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                      QStyle::SC_GroupBoxLabel, &group);
    const QFontMetricsF metrics(group.font(), &group);
    // The title stands where the style puts it, as wide as its text; it must end inside the
    // frame, and above the group's controls.
    const qreal right = title.x() + metrics.horizontalAdvance(group.title());
    fits << fit(group, "title", right, group.width() - 2);
    int firstControl = group.height();
    for (const QWidget* child : group.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        firstControl = std::min(firstControl, child->y());
    const qreal bottom = std::max<qreal>(group.contentsRect().top(), title.y() + metrics.height());
    fits << fit(group, "title line", bottom, firstControl);
}

void measureTabs(const QWidget& window, const QTabBar& tabs, QList<CaptionFit>& fits) {
    // The bar is as wide as its tabs, each as wide as its caption: it must end inside the
    // window and above whatever stands under it.
    const QRect bar = tabs.geometry();
    const int right = tabs.mapTo(&window, QPoint(bar.width(), 0)).x();
    fits << fit(tabs, "tabs", right, window.width());
    const QWidget* parent = tabs.parentWidget();
    if (!parent)
        return;
    int below = parent->height();
    for (const QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (sibling != &tabs && !sibling->isWindow())
            below = std::min(below, sibling->y());
    }
    fits << fit(tabs, "tab line", bar.bottom() + 1, below);
    for (int i = 0; i < tabs.count(); ++i) {
        const QFontMetricsF metrics(tabs.font(), &tabs);
        const qreal width = metrics.horizontalAdvance(tabs.tabText(i)) + 2 * ButtonMargin;
        fits << fit(tabs, "tab", width, tabs.tabRect(i).width());
    }
}

// A field's text line and the text it is made to hold (`widest`) inside the area its frame
// leaves (`contents`): the line edit keeps a margin around its text, the text starts after the
// left one.
void measureField(const QWidget& field, const QRect& contents, const QString& widest,
                  QList<CaptionFit>& fits) {
    const QFontMetricsF metrics(field.font(), &field);
    const qreal height = metrics.height() + 2 * EditVerticalMargin;
    fits << fit(field, "line", height, contents.height());
    if (widest.isEmpty())
        return;
    const qreal width = metrics.horizontalAdvance(widest) + EditHorizontalMargin;
    fits << fit(field, "text", width, contents.width());
}

// A line edit: a masked edit holds its blank positions; other edits show whatever the program
// puts there, and scroll.
void measureEdit(const QLineEdit& edit, QList<CaptionFit>& fits) {
    // A spin box's own edit is measured with the spin box.
    if (qobject_cast<const QAbstractSpinBox*>(edit.parentWidget()))
        return;
    const auto* masked = qobject_cast<const MaskedEdit*>(&edit);
    const QString widest =
        masked ? QString(static_cast<qsizetype>(masked->field().size()), QLatin1Char('_'))
               : QString();
    measureField(edit, editContents(edit), widest, fits);
}

// A spin box holds its largest value in the field its arrows leave, as the style places it
// (its own edit gets that place only once it is shown).
void measureSpin(const QAbstractSpinBox& spin, QList<CaptionFit>& fits) {
    QStyleOptionSpinBox option;
    option.initFrom(&spin);
    option.rect = spin.rect();
    option.frame = spin.hasFrame();
    option.buttonSymbols = spin.buttonSymbols();
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField |
                         QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    const QRect field = spin.style()->subControlRect(QStyle::CC_SpinBox, &option,
                                                     QStyle::SC_SpinBoxEditField, &spin);
    const auto* spinEdit = qobject_cast<const SpinEdit*>(&spin);
    measureField(spin, field, spinEdit ? QString::number(spinEdit->maximum()) : QString(), fits);
}

} // namespace

WindowFonts systemWindowFonts() {
    WindowFonts fonts;
#ifdef _WIN32
    // Windows has the faces itself. Wine keeps its own in its data folder, which Qt does not
    // look into: in a new Wine prefix it lists neither "MS Sans Serif" (a bitmap font, which it
    // cannot load from a file either) nor Tahoma, the face after it.
    QString wineData = qEnvironmentVariable("WINEDATADIR");
    if (wineData.startsWith(QLatin1String("\\??\\")))
        wineData.remove(0, 4);
    if (!wineData.isEmpty())
        fonts.scalableFiles = {wineData + QLatin1String("\\fonts\\tahoma.ttf")};
#else
    // fontconfig does not look into Wine's font folder (and leaves out bitmap faces anyway): the
    // design face and Tahoma come from fonts-wine's files.
    fonts.designFile = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
    fonts.scalableFiles = {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")};
#endif
    return fonts;
}

std::optional<QFont> designFont(const WindowFonts& fonts) {
    if (!fonts.designFace)
        return std::nullopt;
    if (!fonts.designFile.isEmpty() &&
        loadFontFile(fonts.designFile).contains(DesignFamily, Qt::CaseInsensitive))
        return pixelFont(DesignFamily, DesignPixelSize);
    // The system's own. "MS Sans Serif" is a bitmap face that Qt may leave out of its list;
    // Windows has the same face in TrueType.
    for (const QString& family : {DesignFamily, DesignTwinFamily}) {
        if (!hasFamily(family))
            continue;
        QFont font = pixelFont(family, DesignPixelSize);
        // Glyph widths as designed: advances rounded to whole pixels by full hinting make the
        // longest captions wider than on Linux.
        font.setHintingPreference(QFont::PreferVerticalHinting);
        return font;
    }
    return std::nullopt;
}

QStringList scalableFamilies(const WindowFonts& fonts) {
    for (const QString& file : fonts.scalableFiles)
        loadFontFile(file);
    QStringList families;
    for (const QString& family : {QStringLiteral("Tahoma"), DesignTwinFamily,
                                  QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                                  QStringLiteral("Arial"), QApplication::font().family()}) {
        if (!hasFamily(family) || !QFontDatabase::isSmoothlyScalable(family))
            continue;
        // An alias ("Sans Serif") counts as the face it stands for.
        const QString face = QFontInfo(QFont(family)).family();
        if (!families.contains(face, Qt::CaseInsensitive))
            families << face;
    }
    return families;
}

QList<CaptionFit> measureCaptions(const QWidget& window) {
    QList<CaptionFit> fits;
    for (const auto* button : controlsOf<QAbstractButton>(window))
        measureButton(*button, fits);
    for (const auto* label : controlsOf<QLabel>(window))
        measureLabel(*label, fits);
    for (const auto* group : controlsOf<QGroupBox>(window))
        measureGroup(*group, fits);
    for (const auto* tabs : controlsOf<QTabBar>(window))
        measureTabs(window, *tabs, fits);
    for (const auto* edit : controlsOf<QLineEdit>(window))
        measureEdit(*edit, fits);
    for (const auto* spin : controlsOf<QAbstractSpinBox>(window))
        measureSpin(*spin, fits);
    return fits;
}

QStringList captionMisfits(const QWidget& window) {
    QStringList misfits;
    for (const CaptionFit& caption : measureCaptions(window)) {
        if (!caption.fits())
            misfits << QStringLiteral("%1: %2 %3 in %4")
                           .arg(caption.control, caption.what)
                           .arg(caption.needed, 0, 'f', 1)
                           .arg(caption.room, 0, 'f', 1);
    }
    return misfits;
}

QFont fitWindowFont(QWidget& window, const std::optional<QFont>& design,
                    const QStringList& families, qreal devicePixelRatio) {
    const auto fits = [&window](const QFont& font) {
        window.setFont(font);
        return captionMisfits(window).isEmpty();
    };
    if (design) {
        const bool drawable =
            devicePixelRatio == 1.0 || QFontDatabase::isSmoothlyScalable(design->family());
        if (drawable && fits(*design))
            return *design;
    }
    const QStringList tried =
        families.isEmpty() ? QStringList{QApplication::font().family()} : families;
    QFont font;
    for (const FontStep& step : FontSteps) {
        for (const QString& family : tried) {
            font = pixelFont(family, step.pixelSize);
            font.setStretch(step.stretch);
            // Advances as the face gives them, at every scale alike: hinted to whole pixels
            // they would change with the scale.
            font.setHintingPreference(QFont::PreferVerticalHinting);
            if (fits(font))
                return font;
        }
    }
    return font;
}

} // namespace ui
