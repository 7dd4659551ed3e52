#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QPromise>
#include <QString>
#include <QWidget>

#include <optional>

#include <QFrame>

namespace ui {

struct DialogAction
{
    QString text;   // what the button says
    QString result; // what the dialog yields when this button closes it
};

// A dialog drawn inside the main window: a scrim over the whole window and a card above it. A click on the
// scrim or the Escape key closes it with no result; an action button closes it with that action's result.
// The keyboard focus stays inside the card while it is open, and Enter confirms nothing by itself. While
// the card is up, the rest of the window is disabled; only one card is open at a time.
class ModalDialog : public QWidget
{
    Q_OBJECT
public:
    // Shows the dialog over host's window and completes with the result once it closes. The content widget
    // is taken over by the dialog and deleted with it.
    static QCoro::Task<std::optional<QString>> open(QWidget *host, QString title, QWidget *content,
                                                    QList<DialogAction> actions);

    ~ModalDialog() override;

    QString title() const { return _title; }
    bool isFinished() const { return _finished; }
    QWidget *card() const { return _card; }

    // Closes with this result (none for a dismissal).
    void finish(const std::optional<QString> &result);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    ModalDialog(QWidget *window, const QString &title, QWidget *content, const QList<DialogAction> &actions);
    void _keepFocusInside(QWidget *now);
    void _placeCard();
    void _restoreBehind();

    QString _title;
    QFrame *_card;
    QPromise<std::optional<QString>> _result;
    bool _finished = false;
    QList<QPointer<QWidget>> _madeInert;
    QPointer<QWidget> _returnFocus;
    QMetaObject::Connection _focusWatch;
};

} // namespace ui
