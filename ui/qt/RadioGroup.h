#pragma once
// A framed group of mutually exclusive items, as the status groups need: no
// caption, the items placed by the window description, one always selected.

#include <QGroupBox>
#include <QRadioButton>

class TRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    using QGroupBox::QGroupBox;

    // The selected item's index among the group's radio buttons, -1 if none.
    int ItemIndex() const;

protected:
    bool event(QEvent* event) override;
    // An etched frame whose top sits half a text line down, caption or not.
    void paintEvent(QPaintEvent* event) override;
};

// One item of a TRadioGroup: its whole box takes the click (and is what
// screen readers are told it covers), and its focus mark shows on the black
// of the window.
class TRadioItem : public QRadioButton {
    Q_OBJECT

public:
    explicit TRadioItem(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
