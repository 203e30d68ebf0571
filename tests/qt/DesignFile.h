#pragma once
// The windows' Designer files read on their own, without uic: what the tests
// compare the built windows with. Only what the windows' files use is read.

#include <QColor>
#include <QList>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariantMap>

struct DesignedComponent {
    QString name;
    QString kind;     // the designed class: QLabel, TResultLabel, TRadioGroup...
    QString parent;   // the widget it stands in
    QRect geometry;
    QString text;     // its text, or a group's title
    // The font it draws with: its own settings over its parent's. The
    // height as designed is negative; this is the pixel size.
    QString family;
    int pixelSize = 0;
    bool bold = false;
    bool italic = false;
    // Colours as the palette passes them down from the enclosing widgets.
    QColor colour;      // text colour; invalid for the system's
    QColor background;  // filled background; invalid when see-through
    QString alignment;  // e.g. "Qt::AlignHCenter|Qt::AlignTop"
    QString hint;
    QString accessibleName;
    bool checked = false;
    QStringList actions;  // a menu bar's menus, a menu's items, in order
    // Dynamic properties: role, sheetRow, sheetField, fontHeight...
    QVariantMap dynamic;
};

struct DesignedWindow {
    QString name;
    QString caption;
    QRect geometry;
    QVariantMap dynamic;  // screenPosition...
    QMap<QString, QString> actionTexts;  // menu items' captions by name
    QList<DesignedComponent> components;  // every widget below the window, in file order

    const DesignedComponent* Find(const QString& name) const;
    // The components whose parent is this one.
    QList<DesignedComponent> ChildrenOf(const QString& parent) const;
};

// Reads a .ui file; fails the test run with a message when it cannot.
DesignedWindow ReadDesign(const QString& path);

// The windows' Designer files, as the build found them.
QString MainWindowDesign();
QString AboutWindowDesign();
