#include "DesignedFonts.h"

#include <QFile>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <stdexcept>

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
    // DesignedFonts.json, shared with the page: its substitute is a condensed
    // face, which keeps every caption inside the box its label was given at
    // the design's text widths.
    QFile file(QStringLiteral(":/fonts/DesignedFonts.json"));
    if (!file.open(QIODevice::ReadOnly)) throw std::logic_error("the designed fonts are not built in");
    const QJsonObject fonts = QJsonDocument::fromJson(file.readAll()).object();
    const QString substitute = fonts.value(QLatin1String("substitute")).toString();
    const QJsonArray families = fonts.value(QLatin1String("families")).toArray();
    if (substitute.isEmpty() || families.isEmpty()) throw std::logic_error("DesignedFonts.json names no fonts");
    for (const QJsonValue designed : families) QFont::insertSubstitution(designed.toString(), substitute);
}

}  // namespace ladder
