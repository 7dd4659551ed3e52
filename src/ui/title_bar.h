#pragma once

#include <QWidget>

class QLabel;
class QAbstractButton;

namespace ui {

class IconButton;

// The bar above every screen: a back control when the screen lies on top of another, the title, and the
// screen's icon buttons at the right end.
class TitleBar : public QWidget
{
    Q_OBJECT
public:
    TitleBar(const QString &title, bool withBack, const QList<QAbstractButton *> &actions, QWidget *parent = nullptr);

    QString title() const;
    IconButton *backButton() const { return _back; }

Q_SIGNALS:
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *_title = nullptr;
    IconButton *_back = nullptr;
};

} // namespace ui
