#pragma once
// The About window: product line, contact lines, the program's icon and "Ok".
// Created once, hidden; "Sobre" shows it, "Ok" and the close box hide it.

#include <QPointer>
#include <QWidget>

#include "ui_About.h"

class TAboutForm : public QWidget, public Ui::TAboutForm {
    Q_OBJECT

public:
    // Owned by the main window: it carries no task-bar entry of its own and
    // ends with the program.
    explicit TAboutForm(QWidget* owner);

public slots:
    // Bound by name in the window description.
    void Button1Click();
};

// The program's About window, set when start-up creates it.
extern QPointer<TAboutForm> AboutForm;
