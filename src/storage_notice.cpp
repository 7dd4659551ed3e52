/*
 * Turns the problems held by the shared StorageHealth into one text label for the player. Each
 * changed signal from there leads to _update(), which builds the whole text afresh with
 * currentText(), and shows, hides and announces the label to match. The label's own text is the
 * only record of what was last shown.
 */
#include "storage_notice.h"

#include "platform/storage_health.h"
#include "ui/live_region.h"
#include "ui/theme.h"

using Problem = platform::StorageHealth::Problem;

StorageNotice::StorageNotice(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("storageNotice"));
    // A cause is put into the text as it comes, so nothing in it may be taken for markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setContentsMargins(12, 6, 12, 6);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ui::theme::setTextRole(this, ui::theme::Role::Incorrect);
    ui::makeLiveRegion(this);
    connect(&platform::StorageHealth::instance(), &platform::StorageHealth::changed, this, &StorageNotice::_update);
    // _update() returns early when the text is still empty, so without this the label would appear
    // blank along with its parent.
    setVisible(false);
    _update();
}

QString StorageNotice::currentText()
{
    const platform::StorageHealth &health = platform::StorageHealth::instance();
    QStringList lines;
    if (const std::optional<QString> cause = health.cause(Problem::QuestionsNotSetUp))
        lines << tr("The questions could not be set up (%1). Open the game mode again to try once more.").arg(*cause);
    if (const std::optional<QString> cause = health.cause(Problem::QuestionsReplaced))
        lines << tr("The saved questions could not be used (%1). They were kept aside, and a fresh set of questions "
                    "was put in their place.")
                     .arg(*cause);
    // At most one of these three is told, the first that stands: with no data folder, a failed
    // save adds no second line.
    if (const std::optional<QString> cause = health.cause(Problem::NoDataFolder))
        lines << tr("Your progress cannot be saved: there is no folder for the game's data (%1).").arg(*cause);
    else if (const std::optional<QString> cause = health.cause(Problem::PreferencesUnreadable))
        lines << tr("Your saved score and settings could not be read (%1). You can play on, but nothing is "
                    "saved over them in this run.")
                     .arg(*cause);
    else if (const std::optional<QString> cause = health.cause(Problem::ProgressNotSaved))
        lines << tr("Your progress cannot be saved right now (%1). You can play on, but points and settings "
                    "from now on may not be kept.")
                     .arg(*cause);
    if (const std::optional<QString> cause = health.cause(Problem::NotLocked))
        lines << tr("Brainvale could not lock its data folder (%1). Your progress is saved; play in one window "
                    "at a time.")
                     .arg(*cause);
    return lines.join(u'\n');
}

void StorageNotice::_update()
{
    const QString text = currentText();
    // A change that leaves the wording alone is not announced again.
    if (text == this->text())
        return;
    setText(text);
    // Shown before announce(), which holds back the text of a line that is not visible.
    setVisible(!text.isEmpty());
    ui::announce(this, text);
}
