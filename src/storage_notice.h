#pragma once

#include <QLabel>

// The line above every screen that tells the player, in plain words, what cannot be saved or set up in the
// data folder now, and why. Hidden while all is well; a screen reader hears it as it appears or changes.
class StorageNotice : public QLabel
{
    Q_OBJECT
public:
    explicit StorageNotice(QWidget *parent = nullptr);

    // What the line says for the problems that stand now; empty when there are none.
    static QString currentText();

private:
    void _update();
};
