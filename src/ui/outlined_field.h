#pragma once

#include <QLineEdit>
#include <QWidget>

class QLabel;

namespace ui {

// A single-line text field drawn with an outlined border in the palette's colours; the outline turns to
// the highlight colour while the field has the keyboard focus.
class OutlinedLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit OutlinedLineEdit(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// An outlined field with its label above it; the label names the field for screen readers too.
class OutlinedField : public QWidget
{
    Q_OBJECT
public:
    explicit OutlinedField(const QString &label, QWidget *parent = nullptr);

    OutlinedLineEdit *lineEdit() const { return _edit; }
    QString text() const;

private:
    QLabel *_label;
    OutlinedLineEdit *_edit;
};

} // namespace ui
