#include "DesignedFonts.h"

#include <QFont>
#include <QWidget>

namespace ladder {

namespace {

void ApplyFontHeight(QWidget& widget) {
    const QVariant height = widget.property("fontHeight");
    if (!height.isValid()) return;
    QFont font = widget.font();
    font.setPixelSize(-height.toInt());
    widget.setFont(font);
}

}  // namespace

void ApplyDesignedFontHeights(QWidget& window) {
    ApplyFontHeight(window);
    for (QWidget* widget : window.findChildren<QWidget*>()) ApplyFontHeight(*widget);
}

void InstallFontSubstitutes() {
    // The condensed face keeps every caption inside the box its label was
    // given at the design's text widths.
    for (const char* designed : {"MS Sans Serif", "Verdana", "System"})
        QFont::insertSubstitution(QString::fromLatin1(designed), QStringLiteral("DejaVu Sans Condensed"));
}

}  // namespace ladder
