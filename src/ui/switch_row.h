#pragma once

#include <QAbstractButton>

namespace ui {

// A list row with a title, a subtitle and a switch at its right end. The whole row works as the switch,
// but it never moves by itself: a click, Space, Return, or a screen reader's Press or Toggle action asks
// for the other position (switchRequested), and the row shows a position only once its owner sets it.
class SwitchRow : public QAbstractButton
{
    Q_OBJECT
public:
    explicit SwitchRow(const QString &title, QWidget *parent = nullptr);

    void setSubtitle(const QString &subtitle);
    QString subtitle() const { return _subtitle; }
    QString title() const { return text(); }
    void setOn(bool on);
    bool isOn() const { return isChecked(); }

    QSize sizeHint() const override;

Q_SIGNALS:
    void switchRequested(bool on);

protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _onToggled(bool on);

    QString _subtitle;
    bool _ownerSetting = false;
};

} // namespace ui
