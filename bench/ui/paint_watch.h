#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QListView;

// Tells when a list has finished a paint that shows rows: after arm(), the first paint of its viewport with
// rows in the model, or with forNewResult, the first such paint after the model was reset.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QListView *list);

    void arm(bool forNewResult);
    bool painted() const { return _painted; }
    // Called once the paint is done, in place of polling painted().
    void whenPainted(std::function<void()> then) { _then = std::move(then); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QListView> _list;
    bool _armed = false;
    bool _painted = false;
    bool _waitsForReset = false;
    std::function<void()> _then;
};
