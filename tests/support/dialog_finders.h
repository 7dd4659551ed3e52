#pragma once

// Finding the in-window dialogs and their actions, for every test that drives one.

#include "ui/modal_dialog.h"

#include <QPushButton>
#include <QWidget>

namespace testsupport {

// The dialog that is open now in this window (one that has closed may linger until it is deleted).
inline ui::ModalDialog *openDialog(const QWidget *window)
{
    if (!window)
        return nullptr;
    for (auto *d : window->findChildren<ui::ModalDialog *>())
        if (d->isVisible())
            return d;
    return nullptr;
}

// The action button with this text in a dialog.
inline QPushButton *dialogButton(const ui::ModalDialog *dialog, const QString &text)
{
    if (!dialog)
        return nullptr;
    for (auto *button : dialog->findChildren<QPushButton *>(QStringLiteral("dialogAction")))
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace testsupport
