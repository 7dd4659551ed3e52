#pragma once

#include <QColor>
#include <QIcon>
#include <QToolButton>

namespace ui {

enum class IconKind
{
    Settings,
    Info,
    Search,
    Back
};

// One of our line icons, drawn in the given colour, sharp at every device pixel ratio.
QIcon tintedIcon(IconKind kind, const QColor &colour, int logicalSize = 24);

// The game's own icon, in its own colours.
QIcon applicationIcon();

// A flat button showing one icon, tinted from the palette's button-text colour so it reads in both themes.
// Its purpose is its accessible name and its tooltip, so a screen reader can say what it does. The tooltip is
// shown by the button itself: Qt would read a tooltip set on the widget a second time, as its description.
class IconButton : public QToolButton
{
    Q_OBJECT
public:
    IconButton(IconKind kind, const QString &purpose, QWidget *parent = nullptr);

    QString purpose() const { return _purpose; }

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _retint();
    IconKind _kind;
    QString _purpose;
};

} // namespace ui
