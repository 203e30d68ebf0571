#pragma once
// The About window: product line, contact lines, the program's icon and "Ok".
// Created once, hidden; "Sobre" shows it, "Ok" and the close box hide it.

#include <QPointer>
#include <QWidget>

#include "ui_About.h"

class TAboutForm : public QWidget, public Ui::TAboutForm {
    Q_OBJECT

public:
    // Owned by the main window, which destroys it and hides and shows it
    // with itself; not tied to it on screen, so either may be in front.
    explicit TAboutForm(QWidget* owner);

public slots:
    // Bound by name in the window description.
    void Button1Click();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

// The program's About window, set when start-up creates it.
extern QPointer<TAboutForm> AboutForm;
