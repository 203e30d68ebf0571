#pragma once
// A result box of the main window: a label whose caption only the Process
// command writes. Screen readers get its value as its text, its row and
// column as its name, and hear of every value a run writes.

#include <QLabel>

class TResultLabel : public QLabel {
    Q_OBJECT

public:
    explicit TResultLabel(QWidget* parent = nullptr);

    // Shows a written result exactly as written and announces it.
    void ShowResult(const QString& text);
};
