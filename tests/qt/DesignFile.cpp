/*
 * Walks a Designer XML file with a pull parser and flattens its widget tree into the list of a
 * DesignedWindow, ending the process when the file cannot be used. ReadDesign hands the top widget
 * to ReadWidget, which calls itself for nested widgets and passes font and palette down by value,
 * so siblings never see each other's settings. The reading helpers each consume the element they
 * are called on up to its end tag, and the callers' loops depend on that to stay at their own
 * depth.
 */
#include "DesignFile.h"

#include <QFile>
#include <QPoint>
#include <QSize>
#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>

namespace {

// Ends the whole process, not just the running test, so callers need no error path after a failed
// check.
[[noreturn]] void Fail(const QString& message) {
    std::fprintf(stderr, "DesignFile: %s\n", qPrintable(message));
    std::exit(EXIT_FAILURE);
}

// The text of the current element's children named in order, e.g. rect's
// x, y, width, height.
QVariantMap ChildTexts(QXmlStreamReader& xml) {
    QVariantMap values;
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        // Text inside nested elements is joined in; without this mode a nested element would raise
        // a parse error. A repeated name keeps its last text.
        values.insert(name, xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return values;
}

// A palette: the colour of each role in the active group.
QVariantMap Palette(QXmlStreamReader& xml) {
    QVariantMap roles;
    while (xml.readNextStartElement()) {  // active, inactive, disabled
        const bool active = xml.name() == QLatin1String("active");
        // The inactive and disabled groups are walked in full too, so that the reader leaves each
        // at its end tag; their colours are then dropped.
        while (xml.readNextStartElement()) {  // colorrole
            const QString role = xml.attributes().value("role").toString();
            QColor colour;
            while (xml.readNextStartElement()) {  // brush
                while (xml.readNextStartElement()) {  // color
                    const QVariantMap c = ChildTexts(xml);
                    // A missing component counts as 0, since toInt on an absent entry gives 0.
                    colour = QColor(c["red"].toInt(), c["green"].toInt(), c["blue"].toInt());
                }
            }
            if (active) roles.insert(role, colour);
        }
    }
    return roles;
}

// A property's value as a QVariant of the matching type.
QVariant PropertyValue(QXmlStreamReader& xml) {
    QVariant value;
    while (xml.readNextStartElement()) {
        // This is a view into the reader's own data, so it is compared before a branch reads on
        // and not used afterwards.
        const auto type = xml.name();
        if (type == QLatin1String("rect")) {
            const QVariantMap r = ChildTexts(xml);
            value = QRect(r["x"].toInt(), r["y"].toInt(), r["width"].toInt(), r["height"].toInt());
        } else if (type == QLatin1String("point")) {
            const QVariantMap p = ChildTexts(xml);
            value = QPoint(p["x"].toInt(), p["y"].toInt());
        } else if (type == QLatin1String("size")) {
            const QVariantMap s = ChildTexts(xml);
            value = QSize(s["width"].toInt(), s["height"].toInt());
        } else if (type == QLatin1String("font")) {
            // The parts of a font stay texts here, which is why ReadWidget compares bold and
            // italic with "true".
            value = ChildTexts(xml);
        } else if (type == QLatin1String("palette")) {
            value = Palette(xml);
        } else if (type == QLatin1String("number")) {
            value = xml.readElementText().toInt();
        } else if (type == QLatin1String("bool")) {
            value = xml.readElementText() == QLatin1String("true");
        } else {  // string, enum, set, pixmap
            value = xml.readElementText();
        }
    }
    return value;
}

// Handed on by value: a nested widget changes its own copy, and the enclosing widget's font stays
// as it was.
struct Inherited {
    QString family;
    int pixelSize = 0;
    bool bold = false;
    bool italic = false;
};

// Fonts and palette colours pass from a widget to the widgets within it,
// each setting of a widget's own overriding its parent's.
void ReadWidget(QXmlStreamReader& xml, const QString& parent, Inherited font, QVariantMap palette,
                DesignedWindow& window, bool isWindow) {
    DesignedComponent component;
    component.name = xml.attributes().value("name").toString();
    component.kind = xml.attributes().value("class").toString();
    component.parent = parent;
    bool autoFill = false;
    // Child widgets come after the widget's own properties in a .ui file.
    const qsizetype firstChild = window.components.size();
    bool added = false;
    // Its own entry goes before its children's, and is brought up to date
    // with what follows them (a menu's items come after its widgets).
    const auto addSelf = [&] {
        // The window gets no entry in the list, but its font and palette still reach its children
        // through ReadWidget's arguments.
        if (isWindow) return;
        component.family = font.family;
        component.pixelSize = font.pixelSize;
        component.bold = font.bold;
        component.italic = font.italic;
        component.colour = palette.value("WindowText").value<QColor>();
        if (autoFill) component.background = palette.value("Window").value<QColor>();
        // With 5 entries on arrival, the widget goes in at index 5 and its children from 6 on; a
        // later call overwrites index 5 instead of inserting a second copy.
        if (added) window.components[firstChild] = component;
        else window.components.insert(firstChild, component);
        added = true;
    };
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("property")) {
            const QString name = xml.attributes().value("name").toString();
            const bool dynamic = xml.attributes().value("stdset") == QLatin1String("0");
            // Read for every property, used or not, because this call also moves the reader past
            // the element.
            const QVariant value = PropertyValue(xml);
            if (dynamic) component.dynamic.insert(name, value);
            // A dynamic property goes through these names as well. Inserting a palette map
            // replaces the roles it names and keeps the inherited rest; a fontHeight of -13
            // becomes 13 pixels.
            if (name == QLatin1String("geometry")) component.geometry = value.toRect();
            else if (name == QLatin1String("text") || name == QLatin1String("title")) component.text = value.toString();
            else if (name == QLatin1String("windowTitle")) window.caption = value.toString();
            else if (name == QLatin1String("toolTip")) component.hint = value.toString();
            else if (name == QLatin1String("accessibleName")) component.accessibleName = value.toString();
            else if (name == QLatin1String("alignment")) component.alignment = value.toString();
            else if (name == QLatin1String("checked")) component.checked = value.toBool();
            else if (name == QLatin1String("autoFillBackground")) autoFill = value.toBool();
            else if (name == QLatin1String("palette")) palette.insert(value.toMap());
            else if (name == QLatin1String("fontHeight")) font.pixelSize = -value.toInt();
            else if (name == QLatin1String("font")) {
                // Only the parts the font element names override; the others keep the inherited
                // value.
                const QVariantMap f = value.toMap();
                if (f.contains("family")) font.family = f["family"].toString();
                if (f.contains("bold")) font.bold = f["bold"].toString() == QLatin1String("true");
                if (f.contains("italic")) font.italic = f["italic"].toString() == QLatin1String("true");
            }
        } else if (xml.name() == QLatin1String("addaction")) {
            component.actions << xml.attributes().value("name").toString();
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("action")) {
            const QString action = xml.attributes().value("name").toString();
            while (xml.readNextStartElement()) {
                const bool text = xml.attributes().value("name") == QLatin1String("text");
                const QVariant value = PropertyValue(xml);
                if (text) window.actionTexts.insert(action, value.toString());
            }
        } else if (xml.name() == QLatin1String("widget")) {
            // Must run before the recursion, which appends the children to the same list.
            if (!added) addSelf();
            ReadWidget(xml, isWindow ? QString() : component.name, font, palette, window, false);
        } else {
            xml.skipCurrentElement();
        }
    }
    // Inserts a widget without child widgets for the first time, and refreshes one already in the
    // list.
    addSelf();
    if (isWindow) {
        window.name = component.name;
        window.geometry = component.geometry;
        window.dynamic = component.dynamic;
    }
}

}  // namespace

// The pointer leads into components and holds only while that list is unchanged. Null when no name
// matches.
const DesignedComponent* DesignedWindow::Find(const QString& name) const {
    for (const DesignedComponent& c : components)
        if (c.name == name) return &c;
    return nullptr;
}

QList<DesignedComponent> DesignedWindow::ChildrenOf(const QString& parent) const {
    QList<DesignedComponent> children;
    for (const DesignedComponent& c : components)
        if (c.parent == parent) children << c;
    return children;
}

DesignedWindow ReadDesign(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) Fail("cannot read " + path);
    QXmlStreamReader xml(&file);
    DesignedWindow window;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("ui")) Fail(path + " is not a Designer file");
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("widget")) ReadWidget(xml, {}, {}, {}, window, true);
        else xml.skipCurrentElement();
    }
    // Checked after the loop, because readNextStartElement returns false for broken XML just as it
    // does at a normal end.
    if (xml.hasError()) Fail(path + ": " + xml.errorString());
    if (window.components.isEmpty()) Fail(path + " describes no components");
    return window;
}

// LADDER_UI_DIR has to be a string literal, as it is joined to the file name at compile time.
QString MainWindowDesign() { return QStringLiteral(LADDER_UI_DIR "/MainWindow.ui"); }
QString AboutWindowDesign() { return QStringLiteral(LADDER_UI_DIR "/About.ui"); }
