// The window's font. The design face, "MS Sans Serif" 11 pixels high, is kept where it can be
// drawn: where the system has it, and at a display scale of 100 % unless the face is scalable (a
// bitmap face keeps its glyphs while Qt scales their advances, and the letters stand apart).
// Anywhere else the window takes a scalable face, chosen by measuring every caption against its
// control: the layout is fixed in logical pixels, so a face that fits grows with the scale and
// no caption is ever cut.
#pragma once

#include <optional>

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace ui {

// Where the window's faces come from.
struct WindowFonts {
    // The design face's file, loaded into the application; where it is missing or empty, the
    // system's own face, asked for by name (Windows has it).
    QString designFile;
    // False: the window goes without the design face, as on a system that lacks it.
    bool designFace = true;
    // Files of scalable faces that the system may not list itself, loaded into the application
    // (Wine's Tahoma). A file that is missing or no font is passed over.
    QStringList scalableFiles;
};

// This system's: on Linux the files of fonts-wine; on Windows nothing to load, but under Wine
// its Tahoma from Wine's data folder (WINEDATADIR), which a new Wine prefix does not list.
WindowFonts systemWindowFonts();

// The design font, "MS Sans Serif" 11 pixels high, from the design file or else the system (or
// its TrueType twin "Microsoft Sans Serif" where only that is listed): nothing when no such face
// can be had.
std::optional<QFont> designFont(const WindowFonts& fonts);

// The scalable faces that the window may take, best first, each one this system has: Tahoma and
// Microsoft Sans Serif (the design face's successors), DejaVu Sans, Liberation Sans, Arial, and
// last the application's own font. The files of `fonts` are loaded first. Empty on a system
// without any scalable face.
QStringList scalableFamilies(const WindowFonts& fonts);

// How the text of one caption or field fits its control, in the window's (logical) pixels.
struct CaptionFit {
    QString control; // its object name
    QString what;    // "text", "line" (a line's height), "title", "tabs", ...
    qreal needed = 0;
    qreal room = 0;
    bool fits() const { return needed <= room; }
};

// Every caption and field of `window`, measured in the fonts its widgets have now against the
// fixed geometry: button, tab and group captions, a label against the next control on its row,
// the text line of every field, the blank positions of a masked edit and the largest value of a
// spin edit. The window's dialogs are left out.
QList<CaptionFit> measureCaptions(const QWidget& window);

// The captions of measureCaptions() that do not fit, one line each ("Load_Circuit_Bin_Btn: text
// 152.3 in 150.0"); empty when everything fits.
QStringList captionMisfits(const QWidget& window);

// Gives `window` its font and returns it. At a `devicePixelRatio` of 1, or where it is scalable,
// the `design` font, when every caption fits in it; otherwise the first of `families` in which
// every caption fits at 11 pixels, and failing that the largest size (narrowed a little, down to
// 8 pixels) at which one of them fits. Should nothing fit at all, the window keeps the smallest
// font tried; with no family at all, the application's font is measured.
QFont fitWindowFont(QWidget& window, const std::optional<QFont>& design,
                    const QStringList& families, qreal devicePixelRatio);

} // namespace ui
