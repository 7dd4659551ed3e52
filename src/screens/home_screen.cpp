#include "screens/home_screen.h"

#include "platform/detached.h"
#include "product_info.h"
#include "screens/quiz_screen.h"
#include "screens/settings_screen.h"
#include "ui/buttons.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/modal_dialog.h"
#include "ui/navigation_stack.h"
#include "ui/outlined_field.h"
#include "ui/theme.h"

#include <QDate>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {
QPushButton *modeButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new ui::RaisedButton(text, parent);
    button->setObjectName(name);
    button->setMinimumSize(300, 56);
    ui::theme::setTextStyle(button, ui::theme::TextStyle::ModeButton);
    return button;
}

// The game's icon, 112 pixels high where there is room and smaller where there is not (a laptop at 200 %
// leaves the home screen little more than its two buttons).
class Logo : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return QSize(112, 112); }
    QSize minimumSizeHint() const override { return QSize(32, 32); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const int side = qMin(qMin(width(), height()), 112);
        QPainter painter(this);
        ui::applicationIcon().paint(&painter, QRect((width() - side) / 2, (height() - side) / 2, side, side));
    }
};

// A line of the About dialog that can be selected and copied: while it holds the keyboard focus it wears the
// game's focus ring, so the focus shows as more than a caret.
class SelectableLine : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        ui::theme::paintFocusRing(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 4);
    }
};

QLabel *aboutLine(const QString &text, bool selectable, QWidget *parent)
{
    QLabel *label = selectable ? new SelectableLine(text, parent) : new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (selectable) {
        // Reached with Tab too, then selected with Shift and the arrows (or Ctrl+A) and copied with Ctrl+C.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setCursor(Qt::IBeamCursor);
        label->setFocusPolicy(Qt::StrongFocus);
        label->setContentsMargins(6, 4, 6, 4);
    }
    return label;
}
} // namespace

HomeScreen::HomeScreen(ToggleDarkMode toggle, QWidget *parent)
    : Screen(parent), toggleDarkMode(std::move(toggle)), currentYear(QDate::currentDate().year())
{
    setObjectName(QStringLiteral("homeScreen"));

    auto *settings = new ui::IconButton(ui::IconKind::Settings, tr("Settings"));
    settings->setObjectName(QStringLiteral("settingsButton"));
    connect(settings, &QAbstractButton::clicked, this, &HomeScreen::_openSettings);
    addTitleAction(settings);

    auto *info = new ui::IconButton(ui::IconKind::Info, tr("About Brainvale"));
    info->setObjectName(QStringLiteral("aboutButton"));
    connect(info, &QAbstractButton::clicked, this, &HomeScreen::_showAboutDialog);
    addTitleAction(info);

    auto *single = modeButton(tr("Single Player Mode"), QStringLiteral("singlePlayerButton"), this);
    connect(single, &QPushButton::clicked, this, &HomeScreen::_startSinglePlayer);
    auto *vs = modeButton(tr("VS Mode"), QStringLiteral("vsButton"), this);
    connect(vs, &QPushButton::clicked, this, [this] { platform::startDetached(_startVsGame()); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto *logo = new Logo(this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setAccessibleName(tr("Brainvale logo"));

    column->addStretch(1);
    logo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(logo);
    column->addSpacing(20);
    column->addWidget(single, 0, Qt::AlignHCenter);
    column->addWidget(vs, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

QString HomeScreen::title() const
{
    return QStringLiteral("Brainvale");
}

void HomeScreen::_openSettings()
{
    navigator()->push(new SettingsScreen(toggleDarkMode));
}

void HomeScreen::_startSinglePlayer()
{
    navigator()->push(new QuizScreen(QStringLiteral("single"), std::nullopt, std::nullopt, toggleDarkMode));
}

QCoro::Task<void> HomeScreen::_startVsGame()
{
    QPointer<HomeScreen> self(this);
    const std::optional<QString> player1 = co_await _getPlayerName(tr("Player 1"));
    if (!player1 || !self)
        co_return;
    const std::optional<QString> player2 = co_await _getPlayerName(tr("Player 2"));
    if (!player2 || !self)
        co_return;
    navigator()->push(new QuizScreen(QStringLiteral("vs"), player1, player2, toggleDarkMode));
}

QCoro::Task<std::optional<QString>> HomeScreen::_getPlayerName(QString label)
{
    // A fresh field for every prompt; its text is kept here, since the dialog takes the field with it.
    auto *field = new ui::OutlinedLineEdit;
    field->setObjectName(QStringLiteral("playerNameField"));
    field->setAccessibleName(tr("Enter %1 Name").arg(label));
    auto typed = std::make_shared<QString>();
    connect(field, &QLineEdit::textChanged, field, [typed](const QString &text) { *typed = text; });

    // GCC 12 cannot take a braced list inside a co_await expression: build it first.
    const QList<ui::DialogAction> actions{{tr("Cancel"), QStringLiteral("cancel")}, {tr("OK"), QStringLiteral("ok")}};
    //: The title of a name prompt; %1 is "Player 1" or "Player 2".
    const QString title = tr("Enter %1 Name").arg(label);
    const std::optional<QString> choice = co_await ui::ModalDialog::open(this, title, field, actions);
    if (choice == QStringLiteral("ok"))
        co_return *typed;
    co_return std::nullopt;
}

void HomeScreen::_showAboutDialog()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("aboutContent"));
    auto *lines = new QVBoxLayout(content);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    //: %1 is the year, %2 the studio's name.
    lines->addWidget(aboutLine(tr("© %1 %2").arg(QString::number(currentYear), QString::fromUtf8(product::studioName)),
                               false, content));
    lines->addWidget(aboutLine(tr("Contact:"), false, content));
    auto *email = aboutLine(QString::fromUtf8(product::contactEmail), true, content);
    email->setObjectName(QStringLiteral("contactEmail"));
    lines->addWidget(email);
    lines->addWidget(
        aboutLine(tr("If you want to help develop more offline games/apps, here is my BTC address:"), false, content));
    auto *address = aboutLine(QString::fromUtf8(product::donationAddress), true, content);
    address->setObjectName(QStringLiteral("donationAddress"));
    lines->addWidget(address);

    platform::startDetached(
        ui::ModalDialog::open(this, tr("About Brainvale"), content, {{tr("OK"), QStringLiteral("ok")}}));
}
