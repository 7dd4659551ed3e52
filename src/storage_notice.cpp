#include "storage_notice.h"

#include "platform/storage_health.h"
#include "ui/live_region.h"
#include "ui/theme.h"

using Problem = platform::StorageHealth::Problem;

StorageNotice::StorageNotice(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("storageNotice"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setContentsMargins(12, 6, 12, 6);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ui::theme::setTextRole(this, ui::theme::Role::Incorrect);
    ui::makeLiveRegion(this);
    connect(&platform::StorageHealth::instance(), &platform::StorageHealth::changed, this, &StorageNotice::_update);
    setVisible(false);
    _update();
}

QString StorageNotice::currentText()
{
    const platform::StorageHealth &health = platform::StorageHealth::instance();
    QStringList lines;
    if (const std::optional<QString> cause = health.cause(Problem::QuestionsNotSetUp))
        lines << tr("The questions could not be set up (%1). Make room on the disk, then open the game mode "
                    "again.")
                     .arg(*cause);
    if (const std::optional<QString> cause = health.cause(Problem::ProgressNotSaved))
        lines << tr("Your progress cannot be saved right now (%1). You can play on, but points and settings "
                    "from now on may not be kept.")
                     .arg(*cause);
    return lines.join(u'\n');
}

void StorageNotice::_update()
{
    const QString text = currentText();
    if (text == this->text())
        return;
    setText(text);
    setVisible(!text.isEmpty());
    ui::announce(this, text);
}
